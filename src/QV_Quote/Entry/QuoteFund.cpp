/*
 * Builds one funds summary by giving TradeKit_FundReader two request types and a callback for each
 * reply, both writing to the same FundVO. The firm callback overwrites its three fields from the
 * first row, the holdings callback adds to holdfunds, and either leaves the fund untouched when
 * its reply has no list.
 */
#include "QV_Quote/Entry/QuoteFund.h"

#include "QV_Quote/Records/Quote_AccountRecords.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "QV_TradeKit/TradeKit_FundReader.h"

namespace {

constexpr std::int64_t kNothingToList = -202;

void addFirm(const Quote_FirmInfoResponseVO& firm, FundVO& fund) {
  if (!firm.resultList || !firm.resultList->firmInfoArray || firm.resultList->firmInfoArray->empty()) return;
  const Quote_FirmInfo& row = firm.resultList->firmInfoArray->front();
  fund.realfunds = row.realFund();
  fund.capital = row.currentRight();
  fund.floatPL = row.holdingPL();
}

void addHoldings(const Quote_HoldingQueryResponseVO& holdings, FundVO& fund) {
  if (!holdings.resultList || !holdings.resultList->holdingArray) return;
  // Adds to what holdfunds already contains: 2 at 10.5 and 3 at 20 add 21 + 60 = 81.
  for (const auto& row : *holdings.resultList->holdingArray)
    fund.holdfunds += row.openAveragePrice() * static_cast<double>(row.quantity());
}

}  // namespace

std::optional<FundVO> QuoteFund::getQuoteFundByTrader(const TraderVO& trader, const SharedText& commodityURL) {
  return TradeKit_FundReader::read<Quote_FirmInfoRequestVO, Quote_HoldingQueryRequestVO>(
      trader, commodityURL, addFirm, addHoldings, kNothingToList);
}
