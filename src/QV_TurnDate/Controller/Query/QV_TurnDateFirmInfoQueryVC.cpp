/*
 * Shows the firm's funds as three panels of captions and values. loadView() builds the table from
 * tdFirmPanels(), queryFirmInfo() asks for the figures, and reloadFirmInfoWith() writes them into
 * the table by label name. Queries start on loading, from the refresh button, after order, trade
 * and delay-order notifications, and on a return to the screen when refreshRule_ says so. The
 * shared alive_ flag goes with the query and the observers, since both can call back late.
 */
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

// Built on the first call and then returned by reference, so the captions keep the text looked up
// at that time. The second string of a row is the name reloadFirmInfoWith() uses to find the value
// label; a rename has to be made in both places.
const std::vector<TradeKit_CaptionValueTable::Panel>& tdFirmPanels() {
  static const std::vector<TradeKit_CaptionValueTable::Panel> kPanels = [] {
    const auto row = [](const char* key, const char* name) {
      return TradeKit_CaptionValueTable::Row{QV_TurnDate_text(key), name};
    };
    return std::vector<TradeKit_CaptionValueTable::Panel>{
        {row("firmFirm", "firmInfoLabel"), row("firmRight", "rightLabel"), row("firmUseFunds", "useFundsLabel"),
         row("firmFundsRisk", "fundsRiskLabel"), row("firmTurnSafety", "turnFundsRiskLabel"),
         row("firmGetOrderProfit", "getOrderProfitLabel"), row("firmPledgeFunds", "pledgeFundsLabel")},
        {row("firmLastBalance", "lastBalanceLabel"), row("firmMoneyInOut", "moneyInOutLabel"),
         row("firmLastMargin", "lastMarginLabel"), row("firmLastFloat", "lastFloatLabel"),
         row("firmTodayMargin", "todayMarginLabel"), row("firmTodayFloat", "todayFloatLabel")},
        {row("firmTodayTransferProfit", "todayTransferProfitLabel"),
         row("firmOrderFrozenFunds", "orderFrozenFundsLabel"), row("firmOtherFrozenFunds", "otherFrozenFundsLabel"),
         row("firmTodayFee", "todayFeeLabel"), row("firmTurnFee", "turnFuWuFeeLabel"),
         row("firmOtherChange", "otherChangeLabel")}};
  }();
  return kPanels;
}

}  // namespace

QV_TurnDateFirmInfoQueryVC::QV_TurnDateFirmInfoQueryVC(std::shared_ptr<platform::Clock> clock)
    : state_(QV_TurnDate_MemoryData::current()), refreshRule_(std::move(clock)) {}

// Lowers the flag that the query and the observers were handed, which is how a late callback can
// tell that the captured screen is gone.
QV_TurnDateFirmInfoQueryVC::~QV_TurnDateFirmInfoQueryVC() { *alive_ = false; }

// The figure is taken as a percentage already and is not multiplied: 12.5 becomes "12.50%". The
// doubled percent sign in the format prints one.
std::string QV_TurnDateFirmInfoQueryVC::turnSafetyText(const velk::Text& turnSafety) {
  return platform::numtext::formatC("%.2f%%", TradeKit_doubleOf(turnSafety));
}

void QV_TurnDateFirmInfoQueryVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("turnDateFirmInfo"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  // Has to exist before the first answer, because reloadFirmInfoWith() writes through table_
  // without a check. viewDidLoad(), which sends the first query, runs after loadView().
  table_ = std::make_unique<TradeKit_CaptionValueTable>(root, tdFirmPanels(), QColor(203, 204, 204));
  setView(root);
}

void QV_TurnDateFirmInfoQueryVC::viewDidLoad() {
  QV_TurnDateBaseVC::viewDidLoad();
  setLogoTitle(QV_TurnDate_text("QV_TurnDateFirmInfo"));
  platform::ui::BarButtonItem refresh;
  refresh.title = QV_TurnDate_text("queryRefresh");
  refresh.action = [this] { queryFirmInfo(); };
  navigationItem().setRightBarButtonItem(refresh);
  // The observers share refreshRule_ with viewDidAppear() and viewDidDisappear(), so one rule
  // weighs both the notifications and the screen's visibility.
  tokens_ = TradeKit_observeForRefresh({QV_TurnDate_Module::kOrderNotification, QV_TurnDate_Module::kTradeNotification,
                                        QV_TurnDate_Module::kDelayOrderNotification},
                                       refreshRule_, alive_, [this] { queryFirmInfo(); });
  queryFirmInfo();
}

void QV_TurnDateFirmInfoQueryVC::viewDidAppear(bool animated) {
  QV_TurnDateBaseVC::viewDidAppear(animated);
  if (refreshRule_.shouldReloadOnAppear()) queryFirmInfo();
}

void QV_TurnDateFirmInfoQueryVC::viewDidDisappear(bool animated) {
  QV_TurnDateBaseVC::viewDidDisappear(animated);
  refreshRule_.didDisappear();
}

void QV_TurnDateFirmInfoQueryVC::queryFirmInfo() {
  if (!state_) return;
  TradeKit_sendQuery<QV_TurnDateFirmInfoResponseVO>(
      QV_TurnDateTools::tool(), state_, state_->newRequest<QV_TurnDateFirmInfoRequsetVO>(), alive_,
      "QV_TurnDateFirmInfoQueryVC", [this](const TradeKit_Exchange<QV_TurnDateFirmInfoResponseVO>& answer) {
        // A refused answer, or one without a result, leaves the figures already shown in place.
        // The indicator is hidden in either case, so a failed query does not leave it turning.
        if (answer.accepted() && answer.reply->result) reloadFirmInfoWith(*answer.reply->result);
        hideActivityIndicatorView();
      });
  showActivityIndicatorView();
}

void QV_TurnDateFirmInfoQueryVC::reloadFirmInfoWith(const QV_TurnDateFirmInfoResponseResultVO& funds) {
  // Turns an amount from text to a number and back to money text, so the amounts below share one
  // format.
  const auto money = [&](const char* name, const velk::Text& value) {
    table_->setValue(name, QV_TurnDate_qs(TradeKit_moneyText(TradeKit_doubleOf(value), TradeKit_MinusZero::Kept)));
  };
  // ID "0001" with name "Alpha" shows as "0001(Alpha)"; a missing part leaves its place empty,
  // down to "()" when both are absent.
  table_->setValue("firmInfoLabel", QV_TurnDate_qs(funds.firmID.value_or("") + "(" + funds.firmName.value_or("") + ")"));
  money("rightLabel", funds.right);
  money("lastBalanceLabel", funds.lastBalance);
  money("useFundsLabel", funds.useFunds);
  money("getOrderProfitLabel", funds.getOrderProfit);
  money("pledgeFundsLabel", funds.pledgeFunds);
  // Worked out here from today's margin and the usable funds, whereas the turn safety further down
  // arrives as a finished figure.
  table_->setValue("fundsRiskLabel", QV_TurnDate_qs(TradeKit_fundsRiskText(funds.todayMargin, funds.useFunds)));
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
  table_->setValue("turnFundsRiskLabel", QV_TurnDate_qs(turnSafetyText(funds.turnSafety)));
  money("turnFuWuFeeLabel", funds.turndateFee);
}
