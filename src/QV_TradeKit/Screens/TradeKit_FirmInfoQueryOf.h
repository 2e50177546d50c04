/*
 * Queries a firm's funds and writes each figure into a caption / value table by row name.
 * loadView() builds the table from panels(), viewDidLoad() starts observing and sends the first
 * query, and the refresh button, the notifications and a late reappearance lead to the same
 * queryFirmInfo(). An accepted reply goes to reloadFirmInfoWith(), whose names must match those
 * given in panels(). Both test Traits::kTurnFigures, so the two extra rows exist exactly when they
 * are filled.
 */
#pragma once

// The firm funds query of an order-book module ("firm_info"): the firm's
// funds figures in three panels of caption / value rows, with a refresh
// button; again on orders, trades, declarations and when shown again after
// 21 s. `Traits` gives:
//   Base, State, Module (the notifications), Tools (the error tool),
//   Request, Reply (whose `result` is the funds), text(key) (the module's
//   bundle text), kIdentifier (also the query's log name), kObjectName (the
//   root view's), kTitleKey (the title's text) and kTurnFigures: the turn
//   safety ratio after the funds risk and the swap fees after today's fee
//   (the turn-date module's funds).
// Main thread.

#include <QColor>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

template <class Traits>
class TradeKit_FirmInfoQueryOf : public Traits::Base {
 public:
  static constexpr const char* kIdentifier = Traits::kIdentifier;

  // The state is taken once, here, and the screen keeps sharing it for its whole life, even if
  // current() later gives another.
  explicit TradeKit_FirmInfoQueryOf(std::shared_ptr<platform::Clock> clock = nullptr)
      : state_(Traits::State::current()), refreshRule_(std::move(clock)) {}
  // The flag is shared with the query and the observers, whose callbacks hold a bare `this`;
  // clearing it tells its holders that the screen is gone.
  ~TradeKit_FirmInfoQueryOf() override { *alive_ = false; }

  void queryFirmInfo() {
    // Without a state there is no request to build, and the activity indicator is not shown
    // either.
    if (!state_) return;
    using Reply = typename Traits::Reply;
    TradeKit_sendQuery<Reply>(Traits::Tools::tool(), state_,
                              state_->template newRequest<typename Traits::Request>(), alive_, Traits::kIdentifier,
                              [this](const TradeKit_Exchange<Reply>& answer) {
                                // A refused or empty answer leaves the figures of the last good
                                // one in place. The indicator is hidden whatever the outcome.
                                if (answer.accepted() && answer.reply->result) reloadFirmInfoWith(*answer.reply->result);
                                this->hideActivityIndicatorView();
                              });
    this->showActivityIndicatorView();
  }

  // The value shown under `name` ("firmInfoLabel", "rightLabel", ...).
  QString value(const std::string& name) const { return table_ ? table_->value(name) : QString(); }

  // The turn safety ratio's text: "%.2f%%" of QZS.
  static std::string turnSafetyText(const velk::Text& turnSafety) {
    // The number is taken as a percentage already, with no scaling by 100: 85.5 becomes "85.50%".
    return platform::numtext::formatC("%.2f%%", TradeKit_doubleOf(turnSafety));
  }

 protected:
  void loadView() override {
    auto* root = new platform::ui::View;
    root->setObjectName(QString::fromLatin1(Traits::kObjectName));
    root->setBackgroundColor(QColor(248, 247, 247));
    root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
    // The table has to exist before viewDidLoad() sends the first query, since the reply is
    // written straight into it.
    table_ = std::make_unique<TradeKit_CaptionValueTable>(root, panels(), QColor(203, 204, 204));
    this->setView(root);
  }

  void viewDidLoad() override {
    Traits::Base::viewDidLoad();
    this->setLogoTitle(Traits::text(Traits::kTitleKey));
    platform::ui::BarButtonItem refresh;
    refresh.title = Traits::text("queryRefresh");
    refresh.action = [this] { queryFirmInfo(); };
    this->navigationItem().setRightBarButtonItem(refresh);
    // The three notifications share one refresh action. The tokens are kept in a member so that
    // the observation lasts beyond this method.
    tokens_ = TradeKit_observeForRefresh({Traits::Module::kOrderNotification, Traits::Module::kTradeNotification,
                                          Traits::Module::kDelayOrderNotification},
                                         refreshRule_, alive_, [this] { queryFirmInfo(); });
    queryFirmInfo();
  }

  void viewDidAppear(bool animated) override {
    Traits::Base::viewDidAppear(animated);
    // Works as a pair with viewDidDisappear(): the rule is told there that the screen went away,
    // and decides here whether the figures are due again.
    if (refreshRule_.shouldReloadOnAppear()) queryFirmInfo();
  }

  void viewDidDisappear(bool animated) override {
    Traits::Base::viewDidDisappear(animated);
    refreshRule_.didDisappear();
  }

 private:
  static const std::vector<TradeKit_CaptionValueTable::Panel>& panels() {
    // Built on first use and then shared by every screen of the same Traits, so the captions keep
    // the bundle texts read at that moment.
    static const std::vector<TradeKit_CaptionValueTable::Panel> kPanels = [] {
      const auto row = [](const char* key, const char* name) {
        return TradeKit_CaptionValueTable::Row{Traits::text(key), name};
      };
      std::vector<TradeKit_CaptionValueTable::Panel> out{
          {row("firmFirm", "firmInfoLabel"), row("firmRight", "rightLabel"), row("firmUseFunds", "useFundsLabel"),
           row("firmFundsRisk", "fundsRiskLabel")},
          {row("firmLastBalance", "lastBalanceLabel"), row("firmMoneyInOut", "moneyInOutLabel"),
           row("firmLastMargin", "lastMarginLabel"), row("firmLastFloat", "lastFloatLabel"),
           row("firmTodayMargin", "todayMarginLabel"), row("firmTodayFloat", "todayFloatLabel")},
          {row("firmTodayTransferProfit", "todayTransferProfitLabel"),
           row("firmOrderFrozenFunds", "orderFrozenFundsLabel"), row("firmOtherFrozenFunds", "otherFrozenFundsLabel"),
           row("firmTodayFee", "todayFeeLabel")}};
      // Rows appear in the order they are pushed, so the rows after an optional one are added here
      // and not in the list above. With the turn figures the first panel has 7 rows and the third
      // 6; without them they have 6 and 5.
      if constexpr (Traits::kTurnFigures) out[0].push_back(row("firmTurnSafety", "turnFundsRiskLabel"));
      out[0].push_back(row("firmGetOrderProfit", "getOrderProfitLabel"));
      out[0].push_back(row("firmPledgeFunds", "pledgeFundsLabel"));
      if constexpr (Traits::kTurnFigures) out[2].push_back(row("firmTurnFee", "turnFuWuFeeLabel"));
      out[2].push_back(row("firmOtherChange", "otherChangeLabel"));
      return out;
    }();
    return kPanels;
  }

  // The funds type is deduced from the reply, so a module's record only needs fields of these
  // names.
  template <class Funds>
  void reloadFirmInfoWith(const Funds& funds) {
    const auto qs = [](const std::string& text) { return QString::fromStdString(text); };
    // Formats one amount and stores it under its row name; the amounts go through here, while the
    // firm and the two ratios have their own texts.
    const auto money = [&](const char* name, const velk::Text& value) {
      table_->setValue(name, qs(TradeKit_moneyText(TradeKit_doubleOf(value), TradeKit_MinusZero::Kept)));
    };
    // Firm "F1" named "Alpha" shows as "F1(Alpha)"; with neither value set, only "()" remains.
    table_->setValue("firmInfoLabel", qs(funds.firmID.value_or("") + "(" + funds.firmName.value_or("") + ")"));
    money("rightLabel", funds.right);
    money("lastBalanceLabel", funds.lastBalance);
    money("useFundsLabel", funds.useFunds);
    money("getOrderProfitLabel", funds.getOrderProfit);
    money("pledgeFundsLabel", funds.pledgeFunds);
    // The risk is worked out here from today's margin and the usable funds rather than read from a
    // field of its own.
    table_->setValue("fundsRiskLabel", qs(TradeKit_fundsRiskText(funds.todayMargin, funds.useFunds)));
    money("moneyInOutLabel", funds.moneyInOut);
    money("lastMarginLabel", funds.lastMargin);
    money("lastFloatLabel", funds.lastFloat);
    money("todayMarginLabel", funds.todayMargin);
    money("todayFloatLabel", funds.todayFloat);
    money("todayTransferProfitLabel", funds.todayTransferProfit);
    money("orderFrozenFundsLabel", funds.orderFrozenFunds);
    money("otherFrozenFundsLabel", funds.otherFrozenFunds);
    money("todayFeeLabel", funds.todayFee);
    money("otherChangeLabel", funds.otherChange);
    // Has to be `if constexpr`: the branch is then not instantiated for other modules, whose funds
    // may lack turnSafety and turndateFee.
    if constexpr (Traits::kTurnFigures) {
      table_->setValue("turnFundsRiskLabel", qs(turnSafetyText(funds.turnSafety)));
      money("turnFuWuFeeLabel", funds.turndateFee);
    }
  }

  std::shared_ptr<typename Traits::State> state_;
  TradeKit_RefreshRule refreshRule_;
  // Null until loadView().
  std::unique_ptr<TradeKit_CaptionValueTable> table_;
  // Held by shared pointer so that a callback can still read the flag after the screen has been
  // destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Declared last and therefore destroyed first, before the flag, the table and the rule that the
  // refresh action relies on.
  std::vector<platform::ObserverToken> tokens_;
};
