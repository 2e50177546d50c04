#pragma once

// The panels of the trading home page, one per trade mode of the current
// trader's market: issue ("1", "8"), quote ("3"), time-bargain ("4"),
// turn-date ("9") and bank ("6"). A button makes sure the current trader has
// a live session on the mode's trading server, then asks the module's entry
// for a screen and pushes it onto the navigation stack of the panel's
// delegate (the home page). The button's tag chooses the tab.
//
// The preparation and the session check run on a global queue with the
// panel and the home page's content locked, and there too the set-up of
// the time-bargain and turn-date modules (their three loading requests);
// the module's entry, which builds screens, runs on the main queue
// afterwards: the main thread is never held by an exchange.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ViewController.h"

class TradeManager_TradeMainPanel : public platform::ui::View {
  Q_OBJECT
 public:
  // The home page (any screen with a navigation controller), not owned.
  void setDelegate(const std::shared_ptr<platform::ui::ViewController>& delegate) { delegate_ = delegate; }
  std::shared_ptr<platform::ui::ViewController> delegate() const { return delegate_.lock(); }

  // Locks the panel and its superview and shows the indicator over the
  // window's root screen; stop undoes it.
  void activityIndicatorViewStartAnimating();
  void activityIndicatorViewStopAnimating();
  bool isActivityIndicatorAnimating() const;

  // The buttons of the panel, by tag, for tests and layouts.
  platform::ui::Button* buttonWithTag(int tag, const QString& groupName = {}) const;

 protected:
  explicit TradeManager_TradeMainPanel(QWidget* parent);
  ~TradeManager_TradeMainPanel() override;

  // A screen maker run on the main queue with the live trader record and
  // address; returns the module's screen or nothing.
  using ScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(const TraderVO&, const std::string&)>;
  // A module's session set-up with the live trader record and address, run
  // on the global queue; false when refused (the module told the user).
  using SessionSetUp = std::function<bool(const TraderVO&, const std::string&)>;
  // The tap's work: address and session of `tradeMode` (and `setUp`, when
  // given) on a global queue, then `make` on the main queue; the screen is
  // pushed on the delegate's navigation stack. `lock` false: the bank's
  // funds-password action.
  void openModuleScreen(std::string tradeMode, ScreenMaker make, bool lock = true, bool billRecord = false,
                        SessionSetUp setUp = {});

  // A titled group of buttons (title, tags and texts) laid out in rows of
  // five; `groupName` names the buttons "<group>Button<tag>".
  int addGroup(int top, const QString& title, const QString& groupName, const std::vector<std::pair<int, QString>>& buttons,
               const std::function<void(platform::ui::Button&)>& action);

 private:
  std::weak_ptr<platform::ui::ViewController> delegate_;
  QPointer<platform::ui::ActivityIndicator> activityIndicatorView_;
};

class TradeManager_TradeMainIssueView final : public TradeManager_TradeMainPanel {
  Q_OBJECT
 public:
  explicit TradeManager_TradeMainIssueView(QWidget* parent = nullptr);
  // "8" when the current trader entered through "8", else "1".
  static std::string issueTradeMode();
  void IssueTradeButtonClick(platform::ui::Button& sender);
  void IssueissueButtonClick(platform::ui::Button& sender);
  void IssueBillButtonClick(platform::ui::Button& sender);
  // Shows the four bill buttons, asks the issue module for a web delivery
  // address (when the trader holds an address for the mode) and, when there
  // is one, shows the single registration button in their place.
  void TradeManager_TradeMainIssueViewViewShow();
  bool showsOnlyRegistration() const;

 private:
  // The four bill buttons with their group title, or else the single
  // registration button with its label and arrow.
  void showBillButtons(bool shown);

  std::vector<QPointer<QWidget>> billViews_;  // the four bill buttons with their labels
  QPointer<platform::ui::Label> onlyZhuCeLabel_;
  QPointer<platform::ui::Button> onlyZhuCeButton_;
  QPointer<platform::ui::ImageView> rightImage_;
  int showGeneration_ = 0;
};

class TradeManager_TradeMainQuoteView final : public TradeManager_TradeMainPanel {
  Q_OBJECT
 public:
  explicit TradeManager_TradeMainQuoteView(QWidget* parent = nullptr);
  void quoteMainbuttonClick(platform::ui::Button& sender);
};

// A panel with a trading group (tags 0-4) and a delivery group (tags 5-7):
// time-bargain ("4") and turn-date ("9").
class TradeManager_TradeMainDeliveryPanel : public TradeManager_TradeMainPanel {
  Q_OBJECT
 public:
  // The trading group's tap; the tag is the module's function key.
  void mainButtonClick(platform::ui::Button& sender);
  // The delivery group's tap.
  void fanXingSenGouButtonClick(platform::ui::Button& sender);

 protected:
  // The module's opening in two steps: the set-up (global queue), then the
  // container on the tab of the key (main queue); `delivery` chooses the
  // delivery opening.
  using ModuleSetUp = bool (*)(const TraderVO&, const std::string&, bool delivery);
  using ModuleContainer = std::shared_ptr<platform::ui::ViewController> (*)(std::int64_t functionKey, bool delivery);
  struct Module {
    std::string tradeMode;
    const char* objectName;
    const char* titleKey;
    const char* groupName;
    std::vector<std::pair<int, QString>> tradeButtons;
    ModuleSetUp setUp;
    ModuleContainer container;
  };
  void openContainer(std::int64_t functionKey, bool delivery);
  TradeManager_TradeMainDeliveryPanel(QWidget* parent, const Module& module);

 private:
  Module module_;
};

class TradeManager_TradeMainTimeBargainView final : public TradeManager_TradeMainDeliveryPanel {
  Q_OBJECT
 public:
  explicit TradeManager_TradeMainTimeBargainView(QWidget* parent = nullptr);
  void timeBargainButtonClick(platform::ui::Button& sender) { mainButtonClick(sender); }
};

class TradeManager_TradeMainTurndateView final : public TradeManager_TradeMainDeliveryPanel {
  Q_OBJECT
 public:
  explicit TradeManager_TradeMainTurndateView(QWidget* parent = nullptr);
  void turnDateButtonClick(platform::ui::Button& sender) { mainButtonClick(sender); }
};

class TradeManager_TradeMainBankView final : public TradeManager_TradeMainPanel {
  Q_OBJECT
 public:
  explicit TradeManager_TradeMainBankView(QWidget* parent = nullptr);
  void bankButtonClick(platform::ui::Button& sender);
  void changPasswordButtonClick(platform::ui::Button& sender);
};
