#pragma once

// Base of every screen of the trade account manager: a white navigation
// title, one keyboard accessory bar shared by every text input of the screen,
// lifting the window content above the keyboard for one remembered field, a
// busy indicator that locks the screen, and remote images with a placeholder.
// Main thread, except the image download (global queue).

#include <QPointer>
#include <QRect>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ViewController.h"
#include "util/Views/FormScreenSupport.h"
#include "util/Views/UIKeyboardCustomView.h"

namespace platform::ui {
class NavigationController;
}

class TradeManagerBaseVC : public platform::ui::ViewController, public UIKeyboardViewDelegate {
 public:
  // Points kept between the remembered field's top and the keyboard's top.
  static constexpr double kKeyboardMargin = 64;
  // Object name of the title label (tests find the title by it).
  static constexpr const char* kTitleLabelName = "tradeManagerTitle";

  TradeManagerBaseVC();
  ~TradeManagerBaseVC() override;

  // Folder name of the trade account manager's resource bundle.
  static constexpr const char* kBundleName = "QV_TradeManagerBundle.bundle";
  // The text of `key` in that bundle's string table ("" when missing).
  static QString bundleText(std::string_view key);
  // The text of `key` in the application's own string table ("" when missing).
  static QString appText(std::string_view key);

  // Shows the indicator (made on first use, blue, large) and locks the view.
  void showActivityIndicatorView();
  // Hides it and unlocks the view; nothing when it was never shown.
  void hideActivityIndicatorView();
  platform::ui::BusyIndicator* activityIndicatorView() const { return form_.activityIndicator(); }
  bool isActivityIndicatorShown() const;

  // A clear 150 x 44 title view with a white, centred 18-point label.
  void setNavigationItemTitle(const QString& title);
  // The text of the title view set above (empty when none).
  QString navigationItemTitleText();

  // One accessory bar (0, 0, view width, 38) for every text field and text
  // view now in the screen's view; its done button (tag 3) runs recoverViewFrame().
  void addToolbarToKeyboard();
  UIKeyboardCustomView* keyboardBar() const { return form_.keyboardBar(); }
  void toolbarButtonTap(platform::ui::Button& button) override;

  // Every view below `view`: its direct subviews in order, then for each of
  // them in turn its own list.
  static std::vector<QWidget*> allSubviews(QWidget* view);

  // Keeps the field above the keyboard: at once when the keyboard is up
  // already, else when it comes up.
  void adaptKeyboardHeightByTextField(QWidget* field);
  // Return in the form's last field clicks `button`, and each field of the
  // form stays clear of the keyboard while edited (FormScreenSupport).
  void setFormMainButton(QWidget* form, QAbstractButton* button) { form_.setMainButton(form, button, kKeyboardMargin); }
  // Keyboard avoidance for a keyboard whose final frame is `keyboardEndFrame`
  // (window coordinates): moves the key window's root view up by
  // fieldTop - (keyboardTop - 64) when that is positive, then forgets the field.
  void keyboardWasShown(const QRect& keyboardEndFrame);
  // Ends editing in the key window and puts its root view back at (0, 0).
  void recoverViewFrame();

  // Shows the image at trim(fileUrl + url): from the cache at once, else the
  // application's "Placeholder" while it downloads on a global queue. Nothing
  // when `url` is missing or empty. A view asked for another address
  // meanwhile (a reused cell) keeps the newer one.
  // The store's markets by market ID.
  static std::map<std::string, MarketVO> allMarketDic();
  // Whether `screen` is the trading home page ("TradeManager_TradeMainPageVC").
  static bool isTradeMainPage(const platform::ui::ViewController* screen);
  // Makes a new trading home page the only screen of `nav` (nothing when the
  // home page is not registered).
  static void gotoTraderMainPageVC(platform::ui::NavigationController* nav);
  // The name of the market `marketID` ("" when it is not offered).
  static QString marketName(const std::map<std::string, MarketVO>& markets, const std::optional<std::string>& marketID);

  // Reloads the screen's data; the trading home page overrides it (binding
  // completion asks the home page at the root of the stack to reload).
  virtual void initData() {}

  static void setImageWithImageView(platform::ui::ImageView* imageView, const std::optional<std::string>& url,
                                    const std::optional<std::string>& fileUrl);

 protected:
  void viewDidLoad() override;

 private:
  FormScreenSupport form_;
};
