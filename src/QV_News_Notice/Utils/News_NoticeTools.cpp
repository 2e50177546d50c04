/*
 * Looks up the module's texts, reads the network type, shows error messages and asks the server
 * which markets have notices. Both error handlers pass their message to one alert helper, which
 * moves itself to the main thread. The market query blocks its calling thread on a synchronous
 * request, built from the user in the shared News_NoticeMemoryData state, and filters that state's
 * market list by the IDs in the reply. Its failures are logged and returned as nullopt, without an
 * alert.
 */
#include "QV_News_Notice/Utils/News_NoticeTools.h"

#include <set>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kNewsToolsClassName = "News_NoticeTools";

void showNewsNoticeAlert(const std::string& message) {
  // The message is captured by value because the block may run after the caller's string is gone.
  auto present = [message] {
    auto alert = std::make_shared<platform::ui::AlertController>(News_NoticeTools::bundleText("promptInfo"),
                                                                 QString::fromStdString(message));
    alert->addAction(News_NoticeTools::bundleText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel);
    platform::ui::Window::presentOnKeyWindow(alert, true);
  };
  // On the main thread the alert is presented before this returns; from another thread it is only
  // queued, so the caller goes on before it shows.
  if (platform::dispatch::isMainThread()) present();
  else platform::dispatch::mainQueue().async(present);
}

}  // namespace

QString News_NoticeTools::bundleText(std::string_view key) { return platform::ui::Bundle::named(kBundleName).text(key); }

std::string News_NoticeTools::netWorkType() {
  using platform::services::Reachability;
  // Off the main thread the start is queued, and the type returned below does not wait for it.
  if (platform::dispatch::isMainThread()) Reachability::startNotifier();
  else platform::dispatch::mainQueue().async([] { Reachability::startNotifier(); });
  return platform::services::DeviceServices::networkType();
}

void News_NoticeTools::processErrorResponse(const platform::ui::ViewController* /*screen*/, std::int64_t /*errorCode*/,
                                            const std::string& errorMsg) {
  showNewsNoticeAlert(errorMsg);
}

void News_NoticeTools::processNSError(const VelkError* /*error*/, const std::string& errorMsg) {
  showNewsNoticeAlert(errorMsg);
}

std::vector<Notice_MarketInfo> News_NoticeTools::marketsNamedIn(const std::optional<std::string>& marketList,
                                                                 const std::vector<Notice_MarketInfo>& all) {
  std::set<std::string> named;
  if (marketList) {
    // For "A,BC" the first pass finds the comma at 1, stores "A" and moves start to 2; the second
    // finds none, stores the rest "BC" and ends. Spaces are not trimmed, and an empty part counts
    // as an empty name.
    std::string::size_type start = 0;
    for (;;) {
      const auto comma = marketList->find(',', start);
      named.insert(marketList->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  std::vector<Notice_MarketInfo> markets;
  std::set<std::string> taken;
  for (const auto& market : all) {
    if (!market.marketID || !named.count(*market.marketID)) continue;
    // The second member is false when the ID was taken before, so the first record of a duplicated
    // ID wins.
    if (!taken.insert(*market.marketID).second) continue;
    markets.push_back(market);
  }
  return markets;
}

std::optional<std::vector<Notice_MarketInfo>> News_NoticeTools::getNoticeAvailableMarket() {
  auto state = News_NoticeMemoryData::GetInstance();
  auto channel = state->httpTrade();
  if (!channel) {
    VLOG_ERROR("%s occur error=%s", kNewsToolsClassName, "no channel");
    return std::nullopt;
  }
  auto request = std::make_shared<Notice_AvailableMarketRequestVO>();
  const News_NoticeUserInfo user = state->userInfo();
  request->pinsCode = user.pinsCode;
  request->sessionID = user.sessionID;
  const auto reply = channel->sendSynchronousRequestVO(request);
  if (!reply || reply->error()) {
    // With no reply at all there is no error object to ask, so code 0 selects the text.
    const std::string text = HttpTrade::errorTextForCode(reply && reply->error() ? reply->error()->code() : 0);
    VLOG_ERROR("%s occur error=%s", kNewsToolsClassName, text.c_str());
    return std::nullopt;
  }
  // The result pointer stays null when the reply has another type or carries no result; it points
  // into the reply, which must outlive its use below.
  const auto* answer = dynamic_cast<const Notice_AvailableMarketResponseVO*>(reply.get());
  const auto* result = answer && answer->result ? &*answer->result : nullptr;
  // A reply without RESULT reads as return code 0 and no markets.
  if (result && result->retCode() != 0) {
    VLOG_ERROR("%s occur error=%s", kNewsToolsClassName, result->message().value_or("(null)").c_str());
    return std::nullopt;
  }
  // Here an empty vector means the request succeeded but named no known market, unlike the nullopt
  // of a failure.
  return marketsNamedIn(result ? result->marketList : std::nullopt, *state->allMarketInfo());
}
