#pragma once

// The market rankings shared by the main page's top five and the full
// rankings page: the ranking rows of "tzprank" (issue commodities, trade
// mode "1") and "ddrank" (order commodities, trade mode "4") joined with the
// store's markets, the texts and colours their cells show, and the query.

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"

class Framework_MemoryData;
namespace platform::ui {
class ViewController;
}

// One ranked market: its name and logo from the store's market list and the
// ranking row of its mode (one of the two is set).
class Framework_ChartsItemVO {
 public:
  SharedText marketName;
  SharedText logo;
  std::optional<Orvane_ChartsIssueResponseRecVO> chartsIssue;
  std::optional<Orvane_ChartsTimebargainResponseRecVO> chartsTimebarigain;

  // The row of either mode.
  const SharedText& marketID() const;
  const SharedText& status() const;
  const SharedText& tradeMoney() const;
};

using Framework_ChartsList = std::vector<Framework_ChartsItemVO>;

namespace mainpage {

inline constexpr const char* kIssueMode = "1";
inline constexpr const char* kOrderMode = "4";

// Each row, in reply order, with the first market of the same ID; a row of
// a market the list does not hold is dropped.
Framework_ChartsList processDataWithIssueArray(const std::vector<Orvane_ChartsIssueResponseRecVO>& rows,
                                               const std::vector<Orvane_MarketResponseRecVO>& markets);
Framework_ChartsList processDataWithOrdersArray(const std::vector<Orvane_ChartsTimebargainResponseRecVO>& rows,
                                                const std::vector<Orvane_MarketResponseRecVO>& markets);

// The change of an issue row and the colour of it and of its amount: "--" in
// black when UN is "N"; otherwise red above 0, green below, black for 0.
struct Framework_RankChange {
  QString text;
  QColor colour;
};
// The top five: numberShortDisplay of the change in per cent, then "%";
// exactly 0 shows "0.00%".
Framework_RankChange top5Change(const Orvane_ChartsIssueResponseRecVO& row);
// The full page: the change in per cent with two decimals, then "%".
Framework_RankChange chartsChange(const Orvane_ChartsIssueResponseRecVO& row);
// A number of a ranking row in short form ("1.23亿"), the text read as a
// single-precision number.
QString shortNumber(const SharedText& text);

// What a ranking query needs of the store, taken on the main thread so that
// a worker never holds the store itself.
struct Framework_RankingSource {
  std::optional<std::string> server;  // the store's hq_tradewebServer
  std::shared_ptr<const std::vector<Orvane_MarketResponseRecVO>> markets;
  static Framework_RankingSource of(Framework_MemoryData& store);
};

// Asks the ranking of `tradeMode` ("1" or "4"), `count` rows ("5", or "-1"
// for all), synchronously on the calling thread over a new channel to the
// quotation web server. The joined list, or nothing after a failure: a
// transport error is logged, a refusal shown in the frame's alert (posted
// to the main queue). Never touches a screen.
std::optional<Framework_ChartsList> queryRanking(const Framework_RankingSource& source, const std::string& tradeMode,
                                                 const std::string& count);

// A tap on an issue entry: its commodity's K-line chart from the quotation
// module, pushed on `screen`'s navigation stack (nothing when the module
// gives none); without a commodity the "noCommodityID" alert.
void openRankedCommodity(platform::ui::ViewController& screen, const Orvane_ChartsIssueResponseRecVO& row);

}  // namespace mainpage
