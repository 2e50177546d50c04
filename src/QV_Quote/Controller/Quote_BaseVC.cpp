/*
 * Supplies what the quote module's screens share: the description of the module for the base
 * screen, its texts, its alert and confirmation card, and the handling of a sent change. The
 * module description looks up the current state at each call, so screens follow a new session
 * without being rebuilt. Quote_sendChangeWith() turns a screen's actions into the three outcome
 * handlers of the kit, and each handler ends with the action that runs whatever the outcome.
 */
#include "QV_Quote/Controller/Quote_BaseVC.h"

#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

TradeKit_ScreenModule Quote_screenModule() {
  TradeKit_ScreenModule module;
  module.bundleName = QuoteTrade::kBundleName;
  module.noDataKey = "issue_no_data";
  // Asks for the state on each call instead of capturing it. With no state, the session is an
  // empty one.
  module.session = [] {
    const auto state = Quote_MemoryData::current();
    return state ? state->session() : TradeKit_TraderSession{};
  };
  module.commodityName = [](const std::string& commodityID) {
    const auto state = Quote_MemoryData::current();
    const auto name = state ? state->getCommodityNameWith(commodityID) : std::nullopt;
    // Falls back to the ID when there is no state or the state has no name for it, so a caller
    // always gets text to show.
    return name.value_or(commodityID);
  };
  module.state = []() -> std::shared_ptr<TradeKit_ModuleState> { return Quote_MemoryData::current(); };
  module.errors = &Quote_ProcessErrorTool::tool();
  return module;
}

QString Quote_text(const char* key) { return platform::ui::Bundle::named(QuoteTrade::kBundleName).text(key); }

void Quote_showAlert(const QString& message, std::function<void()> confirmed) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(Quote_text("promptInfo"), message);
  alert->addAction(Quote_text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   [confirmed = std::move(confirmed)] {
                     // `confirmed` is empty by default, and calling an empty std::function throws.
                     if (confirmed) confirmed();
                   });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

UtilAlertDemo Quote_cardRow(const char* key, const QString& value) {
  return UtilAlertDemo::initWithKey(Quote_text(key), value);
}

std::shared_ptr<UtilTradeOrderAlertViewController> Quote_presentCard(
    const QString& title, std::vector<UtilAlertDemo> rows, const QString& confirmTitle, const QColor& confirmColour,
    std::function<void()> confirmed, Quote_CardLayout layout) {
  // Both quick-close layouts use the same card, and the last argument is true only for the one
  // that sells.
  auto card = layout == Quote_CardLayout::Order
                  ? UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
                        title, rows, Quote_text("cancelButtonTitile"), nullptr, confirmTitle, confirmColour,
                        std::move(confirmed))
                  : UtilTradeOrderAlertViewController::initWithTitleWithQuickSellMutableArray(
                        title, rows, Quote_text("cancelButtonTitile"), nullptr, confirmTitle, confirmColour,
                        std::move(confirmed), layout == Quote_CardLayout::QuickCloseSelling);
  platform::ui::Window::presentOnKeyWindow(card, false);
  return card;
}

// The handlers run later and hold copies of `actions`, but its text keys are plain pointers, so
// they must outlive the request, as string literals do.
bool Quote_sendChangeWith(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                          const std::function<bool(TradeKit_ChangeExchanger::Done)>& send, const char* changed,
                          Quote_SendActions actions) {
  TradeKit_ChangeActions kit;
  kit.screen = actions.who;
  kit.errors = &Quote_ProcessErrorTool::tool();
  // Has to be set before the failed handler is built, because that handler copies kit.state at
  // that moment and reports with the state the change was sent under.
  kit.state = Quote_MemoryData::current();
  // Copied so the later comparison doesn't depend on the caller's pointer. Null becomes "", which
  // equals neither status name.
  const std::string changedName = changed ? changed : "";
  kit.accepted = [actions](const TradeKit_ChangeResult&) {
    if (actions.successKey) Quote_showAlert(Quote_text(actions.successKey));
    if (actions.accepted) actions.accepted();
    if (actions.afterwards) actions.afterwards();
  };
  kit.unknown = [actions, changedName](const TradeKit_ChangeResult&) {
    // The exchanger posted `changed`; the other list asks again too.
    for (const char* name : {Quote_MemoryData::kOrderStatusNotification, Quote_MemoryData::kHoldStatusNotification})
      if (changedName != name) platform::NotificationCenter::defaultCenter().post(name);
    Quote_ProcessErrorTool::processMessage(Quote_text(actions.unknownKey).toStdString());
    if (actions.afterwards) actions.afterwards();
  };
  kit.failed = [actions, state = kit.state](const TradeKit_ChangeResult& result) {
    // Only a refusal goes to the screen's own handler. Other failures, and refusals without such a
    // handler, are shown through the error tool.
    if (actions.refused && result.outcome == TradeKit_ChangeOutcome::Refused)
      actions.refused(result);
    else
      TradeKit_showFailure(Quote_ProcessErrorTool::tool(), state, result);
    if (actions.afterwards) actions.afterwards();
  };
  return TradeKit_sendChange(screen, alive, send, std::move(kit));
}
