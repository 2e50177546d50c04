/*
 * Answers six main-page requests with fixed demo data. Each handler ignores what the request asks
 * for, fills a response record with an okResult header and its rows, and serialises it with
 * getXmlString under the name installMainPageDefaults binds it to; the upcoming issues instead go
 * as a table to the shared upcomingIssuesReply. The handlers keep no changing state, so the
 * installer can run on several servlets and repeated requests get the same rows.
 */
#include "central/MainPageDefaults.h"

#include <string>

#include "QV_FrameWork/Records/MainPageRecords.h"
#include "SimServer.h"
#include "central/CentralDemoRows.h"
#include "RecordReplies.h"

namespace sim {
namespace {

Reply functionAreaReply(const RecordedRequest&) {
  Framework_GetFuncationAreaImageResponseVO reply;
  // emplace returns a reference to the record now stored in the reply, so UPTIME lands in the
  // reply itself and not in a temporary copy.
  reply.result.emplace(okResult<Framwork_GetFuncationAreaImageResponseResultVO>()).UPTIME = "2024-03-01 08:00:00";
  auto& rows = reply.resultList.emplace().recs.emplace();
  for (const char* key : {"OPENACCOUNT", "TRADE", "MYFUND", "COMPREHENSIVERANK", "NEWS", "OMBRIXSHOP", "MALL",
                          "INVEST", "ACTIVITY", "OBSERVE", "NOTICE"}) {
    auto& row = rows.emplace_back();
    row.modelName = key;
    row.modelImgUrl = std::string("http://127.0.0.1/images/function/") + key + ".png";
    // Wrapping the key in std::string makes == compare characters; two const char* values would be
    // compared by address.
    row.status = std::string(key) == "ACTIVITY" ? "N" : "Y";
  }
  return Reply::xml(reply.getXmlString("hqmktpdz"));
}

Reply subscribingReply(const RecordedRequest&) {
  Framework_SubscribingCommodityResponseVO reply;
  reply.result.emplace(okResult<Framework_SubscribingCommodityResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  struct Item { const char *market, *code, *name, *price, *quantity, *listing; };
  for (const Item& item : {Item{"12", "600101", "福建白茶", "86.00", "200000", "2024-03-20"},
                           Item{"13", "700201", "景德镇青花瓷", "128.50", "50000", "2024-03-22"},
                           Item{"12", "600102", "武夷岩茶", "99.00", "150000", "2024-03-25"}}) {
    auto& row = rows.emplace_back();
    row.marketID = item.market;
    row.commodityID = item.code;
    row.commodityName = item.name;
    row.price = item.price;
    row.quantity = item.quantity;
    row.listingDate = item.listing;
  }
  return Reply::xml(reply.getXmlString("zzsgsp"));
}

Reply tradedReply(const RecordedRequest&) {
  Framework_TradedCommoditiesResponseVO reply;
  reply.result.emplace(okResult<Framework_TradedCommoditiesResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  // The rise is the settlement price against the issue price, written as text with its percent
  // sign: 96.80 / 60.00 gives 61.33%, and 245.30 / 210.00 gives 16.81%. Keep the three values in
  // step when editing a row.
  struct Item { const char *market, *code, *name, *issue, *settle, *limits, *rise, *listing; };
  for (const Item& item : {Item{"12", "600088", "安溪铁观音", "60.00", "96.80", "5", "61.33%", "2024-02-01"},
                           Item{"13", "700150", "宜兴紫砂壶", "210.00", "245.30", "2", "16.81%", "2024-02-18"}}) {
    auto& row = rows.emplace_back();
    row.marketID = item.market;
    row.commodityID = item.code;
    row.commodityName = item.name;
    row.issuePrice = item.issue;
    row.yestodayBlancePrice = item.settle;
    row.limitCount = item.limits;
    row.uprange = item.rise;
    row.listingDate = item.listing;
  }
  return Reply::xml(reply.getXmlString("sssp"));
}

Reply willSubscribeReply(const RecordedRequest&) {
  // Rows are not in date order: the one dated 2024-04-02 stands between two dated 2024-04-08.
  static const UpcomingIssueDemo demos[] = {
      {"12", "600110", "云南普洱", "75.00", "300000", "500000", "2024-04-08", "2024-04-15"},
      {"13", "700210", "苏绣屏风", "560.00", "20000", "30000", "2024-04-02", "2024-04-10"},
      {"12", "600111", "西湖龙井", "118.00", "100000", "160000", "2024-04-08", "2024-04-16"},
  };
  return upcomingIssuesReply(demos);
}

Reply frontServerReply(const RecordedRequest&) {
  Framework_GetCurrentQZJNameResponseVO reply;
  reply.result.emplace(okResult<Framework_GetCurrentQZJNameResponseResultVO>()).serverName = "-华东前置01";
  return Reply::xml(reply.getXmlString("hqqzjmc"));
}

Reply advertisementReply(const RecordedRequest&) {
  Framework_QueryAdvertisementResponseVO reply;
  reply.result.emplace(okResult<Framework_QueryAdvertisementResponseResultVO>()).jsonStr =
      R"([{"title":"春季新品发售","url":"http://127.0.0.1/ad/spring.png"}])";
  return Reply::xml(reply.getXmlString("cxgg"));
}

}  // namespace

// The name given to on() has to equal the one its handler passes to getXmlString, or a request
// would be answered under another name.
void installMainPageDefaults(Servlet& servlet) {
  servlet.on("hqmktpdz", functionAreaReply);
  servlet.on("zzsgsp", subscribingReply);
  servlet.on("sssp", tradedReply);
  servlet.on("jjsgsp", willSubscribeReply);
  servlet.on("hqqzjmc", frontServerReply);
  servlet.on("cxgg", advertisementReply);
}

}  // namespace sim
