#pragma once

// The trading home page: the screen the trade tab shows while a trader is the
// store's current trader. It shows the account (market logo and name, trader
// ID), three funds figures, one panel per trade mode of the account's market,
// and rows to change the trader password and to log every trader off. Every
// successful trader logon replaces the trade tab's stack by a new home page
// (storyboard "TradeManager_MainPageStoryboard", "TradeManager_TradeMainPageVC");
// other screens find it as the first screen of that stack and call initData()
// and fundAmount() after they change the current trader. Main thread; the
// funds summary, a bound account's logon and the log-offs run on global queues.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollView.h"

class TradeManager_TradeMainPanel;
class TradeManager_TradeMainIssueView;
class TradeManager_TradeMainQuoteView;
class TradeManager_TradeMainTimeBargainView;
class TradeManager_TradeMainBankView;
class TradeManager_TradeMainTurndateView;

class TradeManager_TradeMainPageVC : public TradeManagerBaseVC {
 public:
  static constexpr const char* kStoryboard = "TradeManager_MainPageStoryboard";
  static constexpr const char* kIdentifier = "TradeManager_TradeMainPageVC";

  TradeManager_TradeMainPageVC();
  ~TradeManager_TradeMainPageVC() override;

  // Re-reads the current trader from the store and rebuilds the page.
  void initData() override;
  // Refreshes the three funds figures (summary on a global queue).
  void fundAmount();
  // Makes a chosen account current: a history record is logged on through
  // the binding-or-logon screen, a bound record with the stored protection
  // password; nullptr means the switcher already made a logged-on account
  // current. A failed logon restores the account current before.
  void switchTrader(std::shared_ptr<TradeManager_BaseTraderInfoVO> record);
  // The order (subscription) screen of the trading module for `trade`, or
  // nullptr. `trade` may be rewritten from mode "1" to "8".
  std::shared_ptr<platform::ui::ViewController> getTradeVC(TradeVO& trade);
  std::shared_ptr<platform::ui::ViewController> getSubscribeVC(TradeVO& trade);
  // Pushes the binding-or-logon screen in logon mode for `record`.
  void gotoLogon(const TradeManager_BaseTraderInfoVO& record);

  // Actions.
  void moreTradersBtnClicks();
  void changePasswordBtnClick();
  void exitTradeBtnClick();

  // State read by tests and by the jumps.
  const std::vector<ZTradeModel>& tradeModelArray() const { return tradeModelArray_; }
  const std::optional<MarketVO>& selectedMarket() const { return selectedMarket_; }
  bool hasFundItem() const { return hasFundItem_; }
  const std::string& oldKey() const { return oldKey_; }
  const TradeManager_HomeLayout& lastLayout() const { return layout_; }

  // Views.
  platform::ui::Button* moreTradersBtn() const { return moreTradersBtn_; }
  platform::ui::Label* marketNameLabel() const { return marketNameLabel_; }
  platform::ui::Label* traderIDLabel() const { return traderIDLabel_; }
  platform::ui::Label* currentCapital() const { return currentCapital_; }
  platform::ui::Label* allProfit() const { return allProfit_; }
  platform::ui::Label* profitLossRatio() const { return profitLossRatio_; }
  QWidget* contentView() const;
  int contentViewHeight() const { return contentHeight_; }
  TradeManager_TradeMainPanel* panel(TradeManager_PanelKind kind) const;
  QWidget* changePasswordView() const { return changePasswordView_; }
  QWidget* exitTradeView() const { return exitTradeView_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

 private:
  void layoutPage();
  void haveCommodityInfoGotoTrade();
  void haveCommodityInfoGotoIssue();
  // The pending order (false) or subscription (true) request of a jump.
  void openPendingRequest(bool subscribe);
  // The three figures of a summary; nothing shows "--".
  void showFunds(bool has, double capital, double profit, double ratio);
  void offerMultipleAccounts();
  void logOffEveryTrader();

  std::vector<ZTradeModel> tradeModelArray_;
  std::optional<MarketVO> selectedMarket_;
  bool hasFundItem_ = false;
  std::string oldKey_;
  TradeManager_HomeLayout layout_;
  int contentHeight_ = 0;

  QPointer<platform::ui::ScrollView> scrollView_;
  QPointer<platform::ui::ImageView> marketImageView_;
  QPointer<platform::ui::Label> marketNameLabel_;
  QPointer<platform::ui::Label> traderIDLabel_;
  QPointer<platform::ui::Label> memberNameLabel_;
  QPointer<platform::ui::Label> currentCapital_;
  QPointer<platform::ui::Label> allProfit_;
  QPointer<platform::ui::Label> profitLossRatio_;
  QPointer<platform::ui::Button> moreTradersBtn_;
  QPointer<TradeManager_TradeMainIssueView> issueView_;
  QPointer<TradeManager_TradeMainQuoteView> quoteView_;
  QPointer<TradeManager_TradeMainTimeBargainView> timeBargain_;
  QPointer<TradeManager_TradeMainBankView> bankView_;
  QPointer<TradeManager_TradeMainTurndateView> turnDateView_;
  QPointer<QWidget> changePasswordView_;
  QPointer<QWidget> exitTradeView_;
  bool appeared_ = false;  // shown once already
};
