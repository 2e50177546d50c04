#pragma once

// Base of a trading module's screens: the two-line market and trader title,
// a busy indicator that blocks touches, a view for empty lists, one keyboard
// accessory bar for every text input, and lifting the key window's content so
// that a remembered field stays 32 points above the keyboard. A module
// derives its own base from it and names its bundle and its session.
// Main thread.

#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewController.h"
#include "util/Views/FormScreenSupport.h"
#include "util/Views/UIKeyboardCustomView.h"

class TradeKit_ErrorTool;

// What a module gives its screens: its bundle (holding the text `noDataKey`
// and the image "no_data" of the empty-list view), its live session and its
// commodity names, its state and its error tool.
struct TradeKit_ScreenModule {
  std::string bundleName;
  std::string noDataKey;
  std::function<TradeKit_TraderSession()> session;                     // empty when none is open
  std::function<std::string(const std::string&)> commodityName;     // the code when unknown
  std::function<std::shared_ptr<TradeKit_ModuleState>()> state;      // null when none is open
  const TradeKit_ErrorTool* errors = nullptr;                         // lives as long as the process
};

class TradeKit_BaseViewController : public platform::ui::ViewController, public UIKeyboardViewDelegate {
 public:
  // Points kept between the remembered field's top and the keyboard's top.
  static constexpr double kKeyboardMargin = 32;
  // Object names tests and the layout check find the parts by.
  static constexpr const char* kMarketLabelName = "logoMarketName";
  static constexpr const char* kTraderLabelName = "logoTraderID";
  static constexpr const char* kNoDataViewName = "dataNullHeaderView";

  explicit TradeKit_BaseViewController(TradeKit_ScreenModule module);
  ~TradeKit_BaseViewController() override;

  const TradeKit_ScreenModule& module() const { return module_; }

  // Without a title: a title view with the session's market name over its
  // trader ID; with one: the plain title.
  void setLogoTitle(const std::optional<QString>& title = std::nullopt);
  // The two title lines shown (empty when the plain title is used).
  QString logoMarketText() const;
  QString logoTraderText() const;

  void showActivityIndicatorView();
  // Nothing when it was never shown.
  void hideActivityIndicatorView();
  bool isActivityIndicatorShown() const { return form_.isActivityIndicatorShown(); }

  // The empty-list view: made at load, hidden; screens show it for an empty list.
  QWidget* headerView() const { return headerView_; }

  void addToolbarToKeyboard();
  UIKeyboardCustomView* keyboardBar() const { return form_.keyboardBar(); }
  void toolbarButtonTap(platform::ui::Button& button) override;
  static std::vector<QWidget*> allSubviews(QWidget* view) { return FormScreenSupport::allSubviews(view); }

  // The field the next keyboard appearance keeps visible (once); with the
  // keyboard up already, at once.
  void adaptKeyboardHeightByTextField(QWidget* field) { form_.rememberFieldAndLift(field, kKeyboardMargin); }
  // Return in the form's last field clicks `button`, and each field of the
  // form stays clear of the keyboard while edited (FormScreenSupport).
  void setFormMainButton(QWidget* form, QAbstractButton* button) { form_.setMainButton(form, button, kKeyboardMargin); }
  // Moves the key window's root view up by fieldTop - (keyboardTop - 32)
  // when that is 1 or more, then forgets the field.
  void keyboardWasShown(const QRect& keyboardEndFrame);
  void recoverViewFrame() { FormScreenSupport::recoverViewFrame(); }
  // The root view back at (0, 0), the editing left alone (a field's end of
  // editing, the next field may be taking over).
  static void lowerRootView() { FormScreenSupport::lowerRootView(); }

  // The commodity's name, or the code itself when there is no code or the
  // module does not know it.
  std::string getCommodityNameWithCommodityID(const std::string& commodityID) const;

  // `image` drawn stretched into a new picture of `size` points.
  static platform::ui::Image scaleToSize(const platform::ui::Image& image, QSizeF size) { return image.scaled(size); }

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void dataNullHeaderView();

  TradeKit_ScreenModule module_;
  FormScreenSupport form_;
  QPointer<QWidget> headerView_;
  QPointer<QWidget> logoView_;
};
