/*
 * Turns tables of demo rows into three list replies. The two ranking builders first cut the table
 * to the length the request asks for, while the upcoming-issue builder takes every row. Each one
 * sets a success result, creates the row list, copies the columns across field by field and
 * serialises the record under its request name. Nothing is sorted here, so rows go out in table
 * order.
 */
#include "central/CentralDemoRows.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "QV_FrameWork/Records/MainPageRecords.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "RecordReplies.h"
#include "platform/foundation/NumberText.h"

namespace sim {
namespace {

// The result never exceeds `available`. A missing N is read as -1 and so selects the whole table.
// With six rows, N=4 gives 4, while N=9 and N=0 both give 6. The test for a positive count matters
// for zero, which would otherwise pass the size comparison and yield an empty list.
std::size_t demoRowsWanted(std::size_t available, const RecordedRequest& request) {
  const auto count = platform::numtext::intValue(request.element("N").value_or("-1"));
  return count > 0 && static_cast<std::size_t>(count) < available ? static_cast<std::size_t>(count) : available;
}

}  // namespace

Reply issueRankingReply(std::span<const IssueRankDemo> demos, const RecordedRequest& request) {
  Orvane_ChartsIssueResponseVO reply;
  reply.result = okResult<Orvane_ChartsIssueResponseVOResultVO>();
  // Both optional levels are created before the loop, so an empty table still produces a list that
  // is present but has no rows.
  auto& rows = reply.resultList.emplace().recs.emplace();
  // span::first requires a count no larger than the span, which demoRowsWanted guarantees. Because
  // it keeps the leading rows, tables must already be in rank order.
  for (const IssueRankDemo& d : demos.first(demoRowsWanted(demos.size(), request))) {
    Orvane_ChartsIssueResponseRecVO row;
    row.marketID = d.market;
    row.marketValue = d.value;
    row.increase = d.increase;
    row.tradeMoney = d.money;
    row.tradeQuantity = d.quantity;
    row.status = d.status;
    row.newsIncrease = d.noIncrease;
    row.commodyID = d.commodity;
    rows.push_back(std::move(row));
  }
  return Reply::xml(reply.getXmlString("tzprank"));
}

Reply orderRankingReply(std::span<const OrderRankDemo> demos, const RecordedRequest& request) {
  Orvane_ChartsTimebargainResponseVO reply;
  reply.result = okResult<Orvane_ChartsTimebargainResponseVOResultVO>();
  auto& rows = reply.resultList.emplace().recs.emplace();
  for (const OrderRankDemo& d : demos.first(demoRowsWanted(demos.size(), request))) {
    Orvane_ChartsTimebargainResponseRecVO row;
    row.marketID = d.market;
    row.tradeQuantity = d.traded;
    row.tradeMoney = d.money;
    // The table's `ordered` column is sent as holdQuantity.
    row.holdQuantity = d.ordered;
    row.status = d.status;
    rows.push_back(std::move(row));
  }
  return Reply::xml(reply.getXmlString("ddrank"));
}

Reply upcomingIssuesReply(std::span<const UpcomingIssueDemo> demos) {
  Framework_WillSubscribeCommodityResponseVO reply;
  reply.result.emplace(okResult<Framework_WillSubscribeCommodityResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  for (const UpcomingIssueDemo& item : demos) {
    // The reference is valid only until the next emplace_back, which may reallocate the vector, so
    // it must not be kept beyond this iteration.
    auto& row = rows.emplace_back();
    row.marketID = item.market;
    row.commodityID = item.code;
    row.commodityName = item.name;
    row.issuePrice = item.price;
    // The `open` column feeds issueQTY, and `subscribe` below feeds issueDate.
    row.issueQTY = item.open;
    row.storageQTY = item.storage;
    row.issueDate = item.subscribe;
    row.listingDate = item.listing;
  }
  return Reply::xml(reply.getXmlString("jjsgsp"));
}

}  // namespace sim
