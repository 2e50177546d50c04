/*
 * Shows the trader's funds in three panels of captions and values. A query goes out when the
 * screen loads, on the refresh button, and when order, trade or delay-order notices or a return to
 * the screen call for it under the refresh rule. An accepted reply with a result rewrites all
 * values in place. The row names in the panels are the keys used for that writing, so both ends
 * must spell them alike.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

// Built on first use and kept from then on, captions included. The names given here are the ones
// reloadFirmInfoWith writes to: a row added here without a matching write there would stay without
// a value.
const std::vector<TradeKit_CaptionValueTable::Panel>& tbFirmPanels() {
  static const std::vector<TradeKit_CaptionValueTable::Panel> kPanels = [] {
    const auto row = [](const char* key, const char* name) {
      return TradeKit_CaptionValueTable::Row{Timebargain_queryText(key), name};
    };
    return std::vector<TradeKit_CaptionValueTable::Panel>{
        {row("firmFirm", "firmInfoLabel"), row("firmRight", "rightLabel"), row("firmUseFunds", "useFundsLabel"),
         row("firmFundsRisk", "fundsRiskLabel"), row("firmGetOrderProfit", "getOrderProfitLabel"),
         row("firmPledgeFunds", "pledgeFundsLabel")},
        {row("firmLastBalance", "lastBalanceLabel"), row("firmMoneyInOut", "moneyInOutLabel"),
         row("firmLastMargin", "lastMarginLabel"), row("firmLastFloat", "lastFloatLabel"),
         row("firmTodayMargin", "todayMarginLabel"), row("firmTodayFloat", "todayFloatLabel")},
        {row("firmTodayTransferProfit", "todayTransferProfitLabel"),
         row("firmOrderFrozenFunds", "orderFrozenFundsLabel"), row("firmOtherFrozenFunds", "otherFrozenFundsLabel"),
         row("firmTodayFee", "todayFeeLabel"), row("firmOtherChange", "otherChangeLabel")}};
  }();
  return kPanels;
}

}  // namespace

QV_TimebargainFirmInfoQueryVC::QV_TimebargainFirmInfoQueryVC(std::shared_ptr<platform::Clock> clock)
    : QV_TimebargainBaseVC(), state_(Timebargain_MemoryData::current()), refreshRule_(std::move(clock)) {}

// The flag is shared with the notification observers and with pending queries, both of which
// capture this screen; clearing it marks the screen as gone for them.
QV_TimebargainFirmInfoQueryVC::~QV_TimebargainFirmInfoQueryVC() { *alive_ = false; }

void QV_TimebargainFirmInfoQueryVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("timebargainFirmInfo"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  table_ = std::make_unique<TradeKit_CaptionValueTable>(root, tbFirmPanels(), QColor(203, 204, 204));
  setView(root);
}

void QV_TimebargainFirmInfoQueryVC::viewDidLoad() {
  QV_TimebargainBaseVC::viewDidLoad();
  setLogoTitle(Timebargain_queryText("Timebargain_FirmInfo"));
  platform::ui::BarButtonItem refresh;
  refresh.title = Timebargain_queryText("queryRefresh");
  refresh.action = [this] { queryFirmInfo(); };
  navigationItem().setRightBarButtonItem(refresh);
  // The observers share refreshRule_ with the appear and disappear methods below, so a notice is
  // judged by whether the screen is showing. The returned tokens are kept in a member so that the
  // registration lasts as long as the screen.
  tokens_ = TradeKit_observeForRefresh({Timebargain_Module::kOrderNotification, Timebargain_Module::kTradeNotification,
                                        Timebargain_Module::kDelayOrderNotification},
                                       refreshRule_, alive_, [this] { queryFirmInfo(); });
  queryFirmInfo();
}

void QV_TimebargainFirmInfoQueryVC::viewDidAppear(bool animated) {
  QV_TimebargainBaseVC::viewDidAppear(animated);
  // Catches up on a reload the rule asks for when the screen is shown again.
  if (refreshRule_.shouldReloadOnAppear()) queryFirmInfo();
}

void QV_TimebargainFirmInfoQueryVC::viewDidDisappear(bool animated) {
  QV_TimebargainBaseVC::viewDidDisappear(animated);
  // The rule learns here that the screen is out of sight; without this call it could not tell a
  // hidden screen from a shown one.
  refreshRule_.didDisappear();
}

void QV_TimebargainFirmInfoQueryVC::queryFirmInfo() {
  if (!state_) return;
  TradeKit_sendQuery<QV_TimebargainFirmInfoResponseVO>(
      QV_TimebargainTools::tool(), state_, state_->newRequest<QV_TimebargainFirmInfoRequsetVO>(), alive_,
      "QV_TimebargainFirmInfoQueryVC", [this](const TradeKit_Exchange<QV_TimebargainFirmInfoResponseVO>& answer) {
        // A reply can be accepted and still carry no result, so both are tested before the record
        // is read. Otherwise the former figures stay, and the indicator is hidden in either case.
        if (answer.accepted() && answer.reply->result) reloadFirmInfoWith(*answer.reply->result);
        hideActivityIndicatorView();
      });
  showActivityIndicatorView();
}

// Writes one funds record into the table. The amounts arrive as text and pass through a double
// into the kit's money format, with the minus sign of a negative zero kept.
void QV_TimebargainFirmInfoQueryVC::reloadFirmInfoWith(const Timebargain_FirmInfoResponseResultVO& funds) {
  const auto money = [&](const char* name, const velk::Text& value) {
    table_->setValue(name, Timebargain_qs(TradeKit_moneyText(TradeKit_doubleOf(value), TradeKit_MinusZero::Kept)));
  };
  // The ID is followed by the name in brackets: "F01" and "Alpha" give "F01(Alpha)". An absent
  // part is left empty but the brackets stay.
  table_->setValue("firmInfoLabel", Timebargain_qs(funds.firmID.value_or("") + "(" + funds.firmName.value_or("") + ")"));
  money("rightLabel", funds.right);
  money("lastBalanceLabel", funds.lastBalance);
  money("useFundsLabel", funds.useFunds);
  money("getOrderProfitLabel", funds.getOrderProfit);
  money("pledgeFundsLabel", funds.pledgeFunds);
  // The risk is not a field of the record: it is worked out from today's margin and the usable
  // funds of the same reply, and formatted by its own rule instead of the money format.
  table_->setValue("fundsRiskLabel", Timebargain_qs(TradeKit_fundsRiskText(funds.todayMargin, funds.useFunds)));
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
}
