/*
 * Guards the way into a trading module's screens: a trader record and servlet address are tested,
 * the session is loaded, and a failure of either ends in a log line and an alert. Both entry paths
 * share the rules of refusal(). check() only tests and shows the plain alert, while run() also
 * loads and shows the alert that can hand the trader back. Nothing is kept between calls.
 */
#include "QV_TradeKit/TradeKit_SetUp.h"

#include <exception>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/foundation/NumberText.h"

namespace {

bool hasText(const SharedText& text) { return text && !text->empty(); }

}  // namespace

// The first failing test decides the text, so a record without market and trader reports only the
// market.
std::optional<std::string> TradeKit_SetUp::refusal(const TraderVO& trader, const SharedText& communicateURL) {
  if (!hasText(trader.marketID)) return "市场代码不能为空";
  if (!hasText(trader.traderID)) return "交易员代码不能为空";
  // The ID is text but compared as a number: "1" passes, "0" and "-3" are refused.
  if (platform::numtext::longLongValue(trader.sessionID.value_or("")) < 1) return "sessionID不能小于0";
  if (!hasText(communicateURL)) return "通讯地址不能为空";
  return std::nullopt;
}

bool TradeKit_SetUp::check(const TraderVO& trader, const SharedText& communicateURL) const {
  const auto refused = refusal(trader, communicateURL);
  if (!refused) return true;
  VLOG_INFO("%s set-up refused: %s", logName, refused->c_str());
  showAlert(*refused);
  return false;
}

void TradeKit_SetUp::showAlert(const std::string& message) const {
  TradeKit_presentAlert(bundleName, message, false, keyPrefix);
}

bool TradeKit_SetUp::run(const TraderVO& trader, const SharedText& communicateURL,
                         std::weak_ptr<ProtocolTradeManagerCommunicate> bridge, const std::function<void()>& load,
                         std::function<void()> logout) const {
  std::optional<std::string> refused = refusal(trader, communicateURL);
  if (!refused) {
    // `load` can count on a usable record and address here. Only std::exception becomes an alert;
    // anything else thrown passes through to the caller.
    try {
      load();
      return true;
    } catch (const std::exception& failure) {
      // Copied at once, because the text of what() belongs to the exception.
      refused = failure.what();
    }
  }
  VLOG_INFO("%s set-up refused: %s", logName, refused->c_str());
  showSetUpAlert(*refused, std::move(bridge), std::move(logout));
  return false;
}

void TradeKit_SetUp::showSetUpAlert(const std::string& message, std::weak_ptr<ProtocolTradeManagerCommunicate> bridge,
                                    std::function<void()> logout) const {
  // The closure may run after this call has returned, so it owns copies of the names and the
  // message.
  auto present = [bundleName = std::string(bundleName), prefix = std::string(keyPrefix), message,
                  bridge = std::move(bridge), logout = std::move(logout)] {
    const auto bundle = platform::ui::Bundle::named(bundleName);
    const auto text = [&](const char* key) { return bundle.text((prefix + key).c_str()); };
    auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"),
                                                                         QString::fromStdString(message));
    alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                     [message, bridge, logout] {
                       // The bridge is locked at the tap, so the open alert does not keep the
                       // manager alive; if it is gone, `logout` still runs.
                       if (const auto live = bridge.lock()) live->exitTradeManagerwithTradeError(message);
                       if (logout) logout();
                     });
    alert->addAction(text("cancelButtonTitile"), platform::ui::AlertActionStyle::Cancel);
    if (!platform::ui::Window::presentOnKeyWindow(alert, true)) VLOG_WARN("no window for the alert: %s", message.c_str());
  };
  if (platform::dispatch::isMainThread())
    present();
  else
    platform::dispatch::mainQueue().async(std::move(present));
}
