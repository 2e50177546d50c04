/*
 * Gives the session code its server choice, trading channels, failure reports and alerts as free
 * functions. Apart from a random engine per thread they keep no state here. A failed exchange goes
 * two ways, to the central services and to the user, while plain alerts are queued for the main
 * queue.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_SessionSupport.h"

#include <random>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace tm_sessions {

// Both bounds are inclusive, so a count of 3 gives 0, 1 or 2. A count of 0 would wrap count - 1 to
// the largest size_t. Each thread seeds its own engine once, so no lock is needed.
std::size_t randomServerIndex(std::size_t count) {
  thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
}

std::shared_ptr<HttpTrade> tradingChannel(const std::string& address) {
  if (address.empty()) return nullptr;
  return std::make_shared<HttpTrade>(std::optional<std::string>(address));
}

std::string errorText(const VelkError& error) { return HttpTrade::errorTextForCode(error.code()); }

void reportFailedExchange(TradeManager_MemoryData& store, const std::string& stepText, const std::string& address,
                          const RequestVO& request, const VelkError& error) {
  // The report carries the request with every secret element replaced.
  auto report = std::make_shared<Framework_InfoErrorRequestVO>(
      Framework_InfoErrorRequestVO::sendErrorInfo(stepText, address, request, error.code()));
  // Without a central channel the report is skipped, but the user still gets the alert below.
  if (auto central = store.httpTrade()) central->sendAsynchronousRequestVO(report, nullptr);
  TradeManager_SystemTools::processNSError(&error, errorText(error));
}

void showPlainAlert(AlertTexts source, const std::string& title, const std::string& message, bool messageIsKey,
                    const std::string& button, bool cancelStyle) {
  // The block runs later, so it captures copies; the caller's strings may be gone by then.
  platform::dispatch::mainQueue().async([=] {
    const auto textOf = [source](const std::string& value) {
      switch (source) {
        case AlertTexts::TradeManagerBundle:
          return platform::ui::Bundle::named(TradeManager_SystemTools::kBundleName).text(value);
        case AlertTexts::MainBundle:
          return platform::ui::Bundle::main().text(value);
        case AlertTexts::Literal:
          break;
      }
      return QString::fromStdString(value);
    };
    auto alert = platform::ui::AlertController::alertControllerWithTitle(
        textOf(title), messageIsKey ? textOf(message) : QString::fromStdString(message));
    alert->addAction(textOf(button),
                     cancelStyle ? platform::ui::AlertActionStyle::Cancel : platform::ui::AlertActionStyle::Default);
    // With no window to present on, the alert is not shown and only the log keeps the message, as
    // passed in and not looked up.
    if (!platform::ui::Window::presentOnKeyWindow(alert, true))
      VLOG_WARN("no window for the alert: %s", message.c_str());
  });
}

}  // namespace tm_sessions
