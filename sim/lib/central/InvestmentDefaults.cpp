/*
 * Answers investment-page requests with demo data. The two ranking handlers pass constant tables
 * to the shared builders, which apply the row limit from the request; the assets handler echoes
 * the requested market, and the remaining ones ignore the request. Each reply is built afresh and
 * no changing state is shared, so handlers can run concurrently.
 */
#include "central/InvestmentDefaults.h"

#include <string>

#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "SimServer.h"
#include "central/CentralDemoRows.h"
#include "RecordReplies.h"

namespace sim {
namespace {

Reply investReply(const RecordedRequest&) {
  Orvane_InvestResponseVO reply;
  reply.result = okResult<Orvane_InvestResponseVOResultVO>();
  reply.result->uptime = "2024-01-02 09:00:00";
  auto& rows = reply.resultList.emplace().REC.emplace();
  const char* names[] = {"现货行情周报", "贵金属投资指南", "农产品市场观察"};
  // The bound must match the length of `names`. Every other value is derived from i: the second
  // row (i = 1) gets market ID 102, invest2.png, 102.html and sort "2".
  for (int i = 0; i < 3; ++i) {
    Orvane_InvestResponseRecVO row;
    row.marketID = std::to_string(101 + i);
    row.marketName = names[i];
    row.marketLogo = "http://127.0.0.1/images/invest" + std::to_string(i + 1) + ".png";
    row.marketURL = "http://127.0.0.1/invest/" + std::to_string(101 + i) + ".html";
    row.status = "1";
    row.sort = std::to_string(i + 1);
    rows.push_back(std::move(row));
  }
  return Reply::xml(reply.getXmlString("iinfo"));
}

Reply issueRankReply(const RecordedRequest& request) {
  // Rows stand in descending order of the second column, the value. The builder only keeps the
  // leading rows, so N=2 returns 600001 and 600002; insert a new row at the place its value calls
  // for.
  static const IssueRankDemo demos[] = {
      {"11", "1250000.00", "0.0523", "380000.00", "1200", "交易中", "Y", "600001"},
      {"12", "980000.50", "0.0311", "210500.00", "860", "交易中", "Y", "600002"},
      {"13", "760000.00", "0.0105", "99000.00", "410", "节间休息", "Y", "600003"},
      {"11", "540000.00", "0", "0.00", "0", "交易结束", "N", "600004"},
      {"14", "420000.00", "-0.0082", "45800.00", "230", "交易中", "Y", "600005"},
      {"12", "310000.00", "-0.0214", "12600.00", "75", "交易中", "Y", "600006"},
  };
  return issueRankingReply(demos, request);
}

Reply orderRankReply(const RecordedRequest& request) {
  // Traded quantity, money and ordered quantity all fall from row to row, so the table reads as a
  // ranking by any of the three. Keep that order when adding rows, because the builder does not
  // sort.
  static const OrderRankDemo demos[] = {
      {"21", "5400", "2160000.00", "12000", "交易中"}, {"22", "3100", "930000.00", "8800", "交易中"},
      {"23", "1800", "540000.00", "6100", "节间休息"}, {"21", "950", "190000.00", "4000", "交易中"},
      {"24", "620", "93000.00", "2500", "交易结束"},   {"22", "140", "14000.00", "900", "交易中"},
  };
  return orderRankingReply(demos, request);
}

Reply hyperchannelReply(const RecordedRequest&) {
  Orvane_GethyperchannelResponseVO reply;
  reply.result = okResult<Orvane_GethyperchannelResult>();
  auto& rows = reply.resultList.emplace().kstdArray.emplace();
  // Counts from 1 because i goes straight into the addresses: channel1.png with 1.html, then
  // channel2.png with 2.html.
  for (int i = 1; i <= 2; ++i) {
    Orvane_GethyperchannelResultListRec row;
    row.imageURL = "http://127.0.0.1/images/channel" + std::to_string(i) + ".png";
    row.jumpURL = "http://127.0.0.1/channel/" + std::to_string(i) + ".html";
    rows.push_back(std::move(row));
  }
  return Reply::xml(reply.getXmlString("gethyperchannel"));
}

// One entry per trade mode of the asked market, deliberately not in trade-mode order.
Reply assetsReply(const RecordedRequest& request) {
  // Copied into every row below; a request without SCBH gets rows with an empty market ID.
  const std::string market = request.element("SCBH").value_or("");
  Orvane_ZMyAssetsResponseVO reply;
  reply.result = okResult<Orvane_ZMyAssetsResponseResultVO>();
  auto& rows = reply.resultList.emplace().list.emplace();
  // Each pair is jymsID followed by zjcID.
  const char* modes[][2] = {{"4", "2"}, {"1", "1"}, {"8", "3"}};
  int number = 1;
  for (const auto& mode : modes) {
    myAssetsList row;
    // Numbers follow the table's order, not the trade mode: mode 4 gets "1", mode 1 gets "2" and
    // mode 8 gets "3".
    row.number = std::to_string(number++);
    row.marketID = market;
    row.jymsID = mode[0];
    row.zjcID = mode[1];
    rows.push_back(std::move(row));
  }
  return Reply::xml(reply.getXmlString("wdzc"));
}

// Describes a single item, so its fields sit directly in the result and no result list is created.
Reply bondReply(const RecordedRequest&) {
  Orvane_GetbondinfoResponseVO reply;
  auto& result = reply.result.emplace(okResult<Orvane_GetbondinfoResponseVOResult>());
  result.name = "债券信息";
  result.imageURL = "http://127.0.0.1/images/bond.png";
  result.jumpURL = "http://127.0.0.1/bond/index.html";
  result.status = "1";
  return Reply::xml(reply.getXmlString("getbondinfo"));
}

}  // namespace

// Each name must equal the one its builder gives to getXmlString; for "tzprank" and "ddrank" that
// call is in CentralDemoRows.cpp. Installing again simply replaces the handlers.
void installInvestmentDefaults(Servlet& servlet) {
  servlet.on("iinfo", investReply);
  servlet.on("tzprank", issueRankReply);
  servlet.on("ddrank", orderRankReply);
  servlet.on("gethyperchannel", hyperchannelReply);
  servlet.on("wdzc", assetsReply);
  servlet.on("getbondinfo", bondReply);
}

}  // namespace sim
