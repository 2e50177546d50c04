/*
 * Turns the two server rankings into lists of named markets and formats their figures for the
 * cells. A caller takes a Framework_RankingSource from the store, then queryRanking picks the
 * request, reply and joining function for the trade mode and blocks until the server answers. The
 * reply's rows are matched with the source's market list, which supplies name and logo. An empty
 * list means the server answered and nothing could be shown, while no value at all means that the
 * query failed or the mode is unknown.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageRankings.h"

#include <exception>

#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_FormatTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/NavigationController.h"

// The issue row wins if both rows are set. The result is a reference into this item, so it must
// not be kept after the item or its row is gone.
const SharedText& Framework_ChartsItemVO::marketID() const {
  // Static, because the reference returned for an item without rows has to outlive the call.
  static const SharedText none;
  if (chartsIssue) return chartsIssue->marketID;
  return chartsTimebarigain ? chartsTimebarigain->marketID : none;
}

const SharedText& Framework_ChartsItemVO::status() const {
  static const SharedText none;
  if (chartsIssue) return chartsIssue->status;
  return chartsTimebarigain ? chartsTimebarigain->status : none;
}

const SharedText& Framework_ChartsItemVO::tradeMoney() const {
  static const SharedText none;
  if (chartsIssue) return chartsIssue->tradeMoney;
  return chartsTimebarigain ? chartsTimebarigain->tradeMoney : none;
}

namespace mainpage {

namespace {

// The pointer leads into `markets` and holds only while that vector stays alive and unchanged.
const Orvane_MarketResponseRecVO* rankedMarket(const SharedText& marketID,
                                               const std::vector<Orvane_MarketResponseRecVO>& markets) {
  // Two absent IDs compare equal, so without this test a row without an ID would match a market
  // without one.
  if (!marketID) return nullptr;
  for (const auto& market : markets)
    if (market.marketID == marketID) return &market;
  return nullptr;
}

// Joins rows of either kind: `place` stores the row in the field of its mode, the rest is shared.
// With rows A, X, B and markets B, A the result is A, B, because the order comes from the rows and
// X has no market.
template <class Row, class Place>
Framework_ChartsList joinRankingRows(const std::vector<Row>& rows, const std::vector<Orvane_MarketResponseRecVO>& markets,
                                     Place place) {
  Framework_ChartsList items;
  for (const Row& row : rows) {
    const Orvane_MarketResponseRecVO* market = rankedMarket(row.marketID, markets);
    if (!market) continue;
    Framework_ChartsItemVO item;
    item.marketName = market->marketName;
    item.logo = market->logo;
    place(item, row);
    items.push_back(std::move(item));
  }
  return items;
}

// Expects the unrounded change, so the colour can differ from black even where the text rounds to
// zero.
QColor rankColourOf(double increase) {
  if (increase < 0) return kFallGreen;
  if (increase > 0) return kRiseRed;
  return QColor(Qt::black);
}

// The checks run in a fixed order: channel, transport, refusal, then list. Only the first three
// give no value, so a caller can tell a failed query from an empty ranking.
template <class Reply, class Request>
std::optional<Framework_ChartsList> askRanking(const Framework_RankingSource& source, const std::string& count,
                                               const char* failureLog) {
  std::shared_ptr<HttpTrade> channel;
  try {
    // The try block covers the building of the channel only. A std::exception thrown there is
    // logged and ends the query instead of leaving the calling thread's function.
    channel = std::make_shared<HttpTrade>(std::make_shared<HTTPCommunicate>(source.server));
  } catch (const std::exception& error) {
    VLOG_ERROR("%s%s", failureLog, error.what());
    return std::nullopt;
  }
  auto request = std::make_shared<Request>();
  request->count = count;
  const std::shared_ptr<ResponseVO> reply = channel->sendSynchronousRequestVO(request);
  // `answer` points into the object that `reply` owns, so `reply` has to stay in scope until the
  // rows are joined.
  const auto* answer = dynamic_cast<const Reply*>(reply.get());
  if (!reply || reply->error() || !answer) {
    // A reply of another type that carries no error is logged as "(no reply)" too.
    VLOG_ERROR("%s%s", failureLog, reply && reply->error()
                               ? HttpTrade::errorTextForCode(reply->error()->code()).c_str()
                               : "(no reply)");
    return std::nullopt;
  }
  if (answer->result && postRefusal(reply, answer->result->retCode(), answer->result->retMessage().value_or("")))
    return std::nullopt;
  // A named vector keeps both branches below lvalues, so the store's list is bound by reference. A
  // temporary in its place would make the conditional copy the whole list. Without markets every
  // row is dropped and the ranking is empty.
  static const std::vector<Orvane_MarketResponseRecVO> kNoMarkets;
  const auto& markets = source.markets ? *source.markets : kNoMarkets;
  if (!answer->resultList || !answer->resultList->recs) return Framework_ChartsList{};
  // The choice has to be made at compile time: the two replies hold different row types, and the
  // branch not taken would not compile for the other one.
  if constexpr (std::is_same_v<Reply, Orvane_ChartsIssueResponseVO>)
    return processDataWithIssueArray(*answer->resultList->recs, markets);
  else
    return processDataWithOrdersArray(*answer->resultList->recs, markets);
}

}  // namespace

Framework_ChartsList processDataWithIssueArray(const std::vector<Orvane_ChartsIssueResponseRecVO>& rows,
                                               const std::vector<Orvane_MarketResponseRecVO>& markets) {
  return joinRankingRows(rows, markets, [](Framework_ChartsItemVO& item, const Orvane_ChartsIssueResponseRecVO& row) {
    item.chartsIssue = row;
  });
}

Framework_ChartsList processDataWithOrdersArray(const std::vector<Orvane_ChartsTimebargainResponseRecVO>& rows,
                                                const std::vector<Orvane_MarketResponseRecVO>& markets) {
  return joinRankingRows(rows, markets,
                         [](Framework_ChartsItemVO& item, const Orvane_ChartsTimebargainResponseRecVO& row) {
                           item.chartsTimebarigain = row;
                         });
}

// A change of "0.0523" is passed on as 5.23 before the "%" is added. An absent change counts as 0
// and gives "0.00%" in black.
Framework_RankChange top5Change(const Orvane_ChartsIssueResponseRecVO& row) {
  if (row.newsIncrease == "N") return {QStringLiteral("--"), QColor(Qt::black)};
  const double increase = numberOf(row.increase);
  if (increase == 0) return {QStringLiteral("0.00%"), QColor(Qt::black)};
  return {QString::fromStdString(Framework_FormatTools::numberShortDisplay(increase * 100)) + QLatin1Char('%'),
          rankColourOf(increase)};
}

// "-0.012" gives "-1.20%" in green. A change of 0.00001 gives "0.00%" but in red, since the colour
// is taken before rounding.
Framework_RankChange chartsChange(const Orvane_ChartsIssueResponseRecVO& row) {
  if (row.newsIncrease == "N") return {QStringLiteral("--"), QColor(Qt::black)};
  const double increase = platform::numtext::floatValue(row.increase.value_or(""));
  return {QString::fromStdString(platform::numtext::formatC("%.2f%%", increase * 100)), rankColourOf(increase)};
}

QString shortNumber(const SharedText& text) {
  return QString::fromStdString(
      Framework_FormatTools::numberShortDisplay(platform::numtext::floatValue(text.value_or(""))));
}

// The shared pointer keeps this market list alive for as long as the query runs, whatever list the
// store holds by then.
Framework_RankingSource Framework_RankingSource::of(Framework_MemoryData& store) {
  return {store.hq_tradewebServer(), store.allMarketInfoArray()};
}

// A mode other than the two constants sends no request and returns no value, without a log line.
std::optional<Framework_ChartsList> queryRanking(const Framework_RankingSource& source, const std::string& tradeMode,
                                                 const std::string& count) {
  if (tradeMode == kIssueMode)
    return askRanking<Orvane_ChartsIssueResponseVO, Orvane_ChartsIssueRequestVO>(source, count,
                                                                                   "请求投资品排行榜数据出错,");
  if (tradeMode == kOrderMode)
    return askRanking<Orvane_ChartsTimebargainResponseVO, Orvane_ChartsTimebargainRequestVO>(
        source, count, "请求订单排行榜数据出错,");
  return std::nullopt;
}

void openRankedCommodity(platform::ui::ViewController& screen, const Orvane_ChartsIssueResponseRecVO& row) {
  // An absent ID and an empty one are treated alike.
  if (row.commodyID.value_or("").empty()) {
    framework_account::presentPrompt(&screen, text("noCommodityID"));
    return;
  }
  CommodityVO commodity;
  commodity.marketId = row.marketID;
  commodity.commodityID = row.commodyID;
  // The mode is fixed because only rows of the issue ranking reach this function.
  commodity.tradeModeID.emplace(kIssueMode);
  commodity.kLine = true;
  const auto quotation = Framework_MemoryData::GetInstance()->quotationCommunicate();
  auto chart = quotation ? quotation->getTime_KLineView(commodity) : nullptr;
  auto* navigation = screen.navigationController();
  if (!chart || !navigation) return;
  // Has to come before the push, which moves the chart away and leaves `chart` empty.
  chart->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(std::move(chart), true);
}

}  // namespace mainpage
