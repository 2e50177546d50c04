/*
 * Builds one funds summary from two exchanges: the shared reader runs the queries and passes each
 * reply to a function here, which copies the firm's figures or adds up the holdings.
 */
#include "QV_Issue/Entry/IssueFund.h"

#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_TradeKit/TradeKit_FundReader.h"

namespace {

void addFirm(const Issue_FirmInfoResponseVO& firm, FundVO& fund) {
  // Needs a reply that carries a result, as the pointer is not tested here.
  fund.realfunds = firm.result->realFund();
  fund.capital = firm.result->jysqy();
}

void addHoldings(const Issue_HoldingQueryResponseVO& holdings, FundVO& fund) {
  // A reply without a list adds nothing to the sums.
  if (!holdings.resultList || !holdings.resultList->holdingArray) return;
  for (const auto& row : *holdings.resultList->holdingArray) {
    fund.holdfunds += row.Bail();
    fund.floatPL += row.newPriceLP();
    fund.marketValue += row.mv();
  }
}

}  // namespace

std::optional<FundVO> IssueFund::getIssueFundByTrader(const TraderVO& trader, const SharedText& commodityURL) {
  return TradeKit_FundReader::read<Issue_FirmInfoRequestVO, Issue_HoldingQueryRequestVO>(trader, commodityURL,
                                                                                        addFirm, addHoldings);
}
