#pragma once

// The account switcher: a small panel over the trading home page listing the
// user's accounts (bound accounts first while binding is open, then the
// other history accounts). Picking an account already logged on makes it
// current at once and hands back nothing; otherwise the record is handed
// back for the home page to log on (a bound record only while the protection
// password is known: the unlock keypad asks for it first). A tap on the
// dimmed background (tag 1000) closes the panel without a call-back.
// Storyboard "TradeManager_MainPageStoryboard", "TradeManager_ChangeTraderVC".

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/TableView.h"

class TradeManager_ChangeTraderCell final : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  TradeManager_ChangeTraderCell();
  platform::ui::Label* marketName() const { return marketName_; }
  platform::ui::ImageView* memberLogo() const { return memberLogo_; }
  platform::ui::Label* isbindingLabel() const { return isbindingLabel_; }
  platform::ui::Button* currentShowTrader() const { return currentShowTrader_; }
  platform::ui::Label* traderID() const { return traderID_; }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::Label* marketName_;
  platform::ui::ImageView* memberLogo_;
  platform::ui::Label* isbindingLabel_;
  platform::ui::Button* currentShowTrader_;
  platform::ui::Label* traderID_;
};

class TradeManager_ChangeTraderVC final : public TradeManagerBaseVC,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "TradeManager_ChangeTraderVC";
  static constexpr int kShortHeight = 207;
  static constexpr int kTallHeight = 267;

  using TraderRecord = std::shared_ptr<TradeManager_BaseTraderInfoVO>;
  // nullptr: the picked account was logged on and is now current.
  void setReturnTraderBlock(std::function<void(TraderRecord)> block) { returnTraderBlock_ = std::move(block); }
  void setAddNewTraderblock(std::function<void()> block) { addNewTraderblock_ = std::move(block); }

  const std::optional<std::vector<TradeManager_BindingTraderInfoVO>>& bindingArray() const { return bindingArray_; }
  const std::vector<TradeManager_HistoryTraderInfoVO>& hisOrunbindArray() const { return hisOrunbindArray_; }
  int viewHeight() const { return viewHeight_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::TapGestureRecognizer* tapRecognizer() const { return tap_; }
  platform::ui::Button* addNewTraderButton() const { return addButton_; }

  // Actions.
  void addNewTrader();
  void event();

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return 50; }

 protected:
  // The public event() above closes the chooser; Qt's event handler stays as it is.
  using TradeManagerBaseVC::event;
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  const TradeManager_BaseTraderInfoVO* recordAt(platform::ui::IndexPath indexPath) const;
  // Makes a logged-on account current; false when it is not logged on.
  bool switchToLoggedOn(const TradeManager_BaseTraderInfoVO& record);
  void finish(TraderRecord record);
  void askProtectionPassword(const TradeManager_BindingTraderInfoVO& bound);

  std::optional<std::vector<TradeManager_BindingTraderInfoVO>> bindingArray_;
  std::vector<TradeManager_HistoryTraderInfoVO> hisOrunbindArray_;
  TradeManager_AccountViews::MarketIndex markets_;
  std::function<void(TraderRecord)> returnTraderBlock_;
  std::function<void()> addNewTraderblock_;
  int viewHeight_ = kShortHeight;
  bool done_ = false;
  QPointer<QWidget> background_;
  QPointer<QWidget> panel_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Button> addButton_;
  QPointer<platform::ui::TapGestureRecognizer> tap_;
};
