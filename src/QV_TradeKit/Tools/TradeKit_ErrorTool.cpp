/*
 * Decides what the user sees when a trading server refuses a request or the transport fails. A
 * code from the session-loss list makes the module state leave trading; other messages become an
 * alert, shown on the main thread and held back when it would stack on a matching one. Polls ask
 * whether to go on, and their session losses are passed to the main queue rather than handled on
 * their own thread.
 */
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

#include <QString>
#include <algorithm>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

bool TradeKit_SessionLoss::endsSession(std::int64_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

namespace {

// The messages of the alerts the key window shows now, bottom first.
std::vector<QString> tradeKitAlertsShown() {
  // Follows the chain of presented controllers up from the key window's root; with no key window
  // the list is empty.
  std::vector<QString> shown;
  auto* window = platform::ui::Window::key();
  for (auto* c = window ? window->rootViewController().get() : nullptr; c; c = c->presentedViewController())
    if (const auto* alert = dynamic_cast<const platform::ui::AlertController*>(c)) shown.push_back(alert->message());
  return shown;
}

}  // namespace

void TradeKit_presentAlert(const std::string& bundleName, const std::string& message, bool onlyAlone) {
  // Holds copies of the strings, since it may run on the main queue after the caller has returned.
  auto present = [bundleName, message, onlyAlone] {
    // One failure, one alert: the same text is not shown twice at once, and a
    // failure of the transport waits for no one (it is logged when dropped).
    const auto shown = tradeKitAlertsShown();
    const QString text = QString::fromStdString(message);
    // With onlyAlone any alert blocks this one; without it only an equal text does, so two
    // different messages can stack.
    if ((onlyAlone && !shown.empty()) || std::find(shown.begin(), shown.end(), text) != shown.end()) {
      VLOG_WARN("alert not stacked: %s", message.c_str());
      return;
    }
    const auto bundle = platform::ui::Bundle::named(bundleName);
    auto alert = platform::ui::AlertController::alertControllerWithTitle(bundle.text("promptInfo"), text);
    alert->addAction(bundle.text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
    if (!platform::ui::Window::presentOnKeyWindow(alert, true)) VLOG_WARN("no window for the alert: %s", message.c_str());
  };
  if (platform::dispatch::isMainThread())
    present();
  else
    platform::dispatch::mainQueue().async(std::move(present));
}

TradeKit_ErrorTool::TradeKit_ErrorTool(std::string bundleName, TradeKit_SessionLoss loss)
    : bundleName_(std::move(bundleName)), loss_(std::move(loss)) {}

void TradeKit_ErrorTool::processErrorResponse(const std::shared_ptr<TradeKit_ModuleState>& state,
                                              std::int64_t code, const std::string& message) const {
  // Only a listed code reaches the state; for the others the state may be null.
  if (!endsSession(code)) {
    showAlert(message);
    return;
  }
  if (state) state->leaveTrading(message);
}

void TradeKit_ErrorTool::processErrorResponseLater(const std::weak_ptr<TradeKit_ModuleState>& state,
                                                   std::int64_t code, const std::string& message) const {
  // The tool is copied into the closure, so it need not outlive the call. When two polls report
  // the same loss, the second finds the state disposed by the first and does nothing.
  platform::dispatch::mainQueue().async([tool = *this, state, code, message] {
    const auto held = state.lock();
    if (!held || held->isDisposed()) return;
    tool.processErrorResponse(held, code, message);
  });
}

bool TradeKit_ErrorTool::pollGoesOn(TradeKit_Outcome outcome, std::int64_t code, const std::string& message,
                                    const std::shared_ptr<TradeKit_ModuleState>& state, const char* pollName) const {
  switch (outcome) {
    case TradeKit_Outcome::Accepted:
      return true;
    case TradeKit_Outcome::Dropped:
      return false;
    case TradeKit_Outcome::Failed:
      // A transport failure is taken as passing: it is logged without an alert and the poll tries
      // again on a later tick.
      VLOG_ERROR("%s occur error=%s", pollName, message.c_str());
      return true;
    case TradeKit_Outcome::Refused:
      // A refusal that leaves the session alive is neither logged nor shown here.
      if (!endsSession(code)) return true;
      // Only posted here; the false below ends the poll without waiting for the main queue to
      // handle the loss.
      processErrorResponseLater(state, code, message);
      return false;
  }
  return true;
}

std::vector<std::string> TradeKit_ErrorTool::sortArrayStringForNumber(std::vector<std::string> texts,
                                                                       std::string_view fieldType) {
  namespace numtext = platform::numtext;
  // Compares the numbers read from the texts, not the texts: "10", "9", "2" as "int" come out as
  // "2", "9", "10", where a plain text sort would give "10", "2", "9". The stable sort keeps texts
  // of equal value in the order they came.
  const auto sortBy = [&](auto value) {
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const std::string& a, const std::string& b) { return value(a) < value(b); });
  };
  if (fieldType == "int")
    sortBy([](const std::string& t) { return numtext::intValue(t); });
  else if (fieldType == "long" || fieldType == "longlong")
    sortBy([](const std::string& t) { return numtext::longLongValue(t); });
  else if (fieldType == "float")
    sortBy([](const std::string& t) { return numtext::floatValue(t); });
  return texts;
}
