/*
 * Supplies the configurations that turn the shared quote list into the issue, quote and
 * time-bargain lists. Each makeConfig() fills the structure by position, so the order of the
 * values matters, and the constructors hand the result straight to the base, which does the rest.
 */
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteLists.h"

#include "QV_Quotation/QuoteList/Quotation_MultiQuoteItemInfo.h"

Quotation_QuoteListConfig Quotation_MultiQuoteIssueVC::makeConfig() {
  return {"1",
          QStringLiteral("IssueContentCell"),
          Quotation_MultiQuoteItemInfo::getAllIssueMultiQuoteItem(),
          {"Code", "CurPrice", "UpValue", "UpRate", "TotalMoney", "TotalAmount", "AmountRate", "ConsignRate",
           "ChangeRate"},
          "syncMovingIssueScroller_title",
          "syncMovingIssueScroller_cell",
          "syncMovingIssueScroller",
          "Quotation_IssueAskDataThread"};
}

Quotation_QuoteListConfig Quotation_MultiQuoteQuoteVC::makeConfig() {
  // One name serves all three notifications here, as in the time-bargain list, while the issue
  // list uses a separate name for each.
  return {"3",
          QStringLiteral("QuoteContentCell"),
          Quotation_MultiQuoteItemInfo::getAllQuoteMultiQuoteItem(),
          {"Code", "CurPrice", "UpValue", "UpRate"},
          "syncMovingQuoteScroller",
          "syncMovingQuoteScroller",
          "syncMovingQuoteScroller",
          "Quotation_QuoteAskDataThread"};
}

Quotation_QuoteListConfig Quotation_MultiQuoteTimeBargainVC::makeConfig() {
  return {"4",
          QStringLiteral("TimeBargainContentCell"),
          Quotation_MultiQuoteItemInfo::getAllTimebargainMultiQuoteItem(),
          {"Code", "CurPrice", "UpValue", "UpRate", "TotalMoney", "TotalAmount", "AmountRate", "ConsignRate"},
          "syncMovingTimebargainScroller",
          "syncMovingTimebargainScroller",
          "syncMovingTimebargainScroller",
          "Quotation_TimeBargainAskDataThread"};
}

// makeConfig() is static because it runs before the base is constructed, when there is no finished
// object to call it on.
Quotation_MultiQuoteIssueVC::Quotation_MultiQuoteIssueVC() : Quotation_MultiQuoteBaseVC(makeConfig()) {}
Quotation_MultiQuoteQuoteVC::Quotation_MultiQuoteQuoteVC() : Quotation_MultiQuoteBaseVC(makeConfig()) {}
Quotation_MultiQuoteTimeBargainVC::Quotation_MultiQuoteTimeBargainVC() : Quotation_MultiQuoteBaseVC(makeConfig()) {}
