#pragma once

// The three market quote lists of the quotation tab, one per trade mode, and
// where the quote-list container finds them: storyboard and identifier.

#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteBaseVC.h"

namespace quotation_list_storyboards {
inline constexpr const char* kIssue = "Quotation_IssueVC";
inline constexpr const char* kIssueList = "Quotation_MultiQuoteIssueVC";
inline constexpr const char* kQuote = "Quotation_QuoteVC";
inline constexpr const char* kQuoteList = "Quotation_MultiQuoteQuoteVC";
inline constexpr const char* kTimeBargain = "Quotation_TimeBargainVC";
inline constexpr const char* kTimeBargainList = "Quotation_MultiQuoteTimeBargainVC";
}  // namespace quotation_list_storyboards

// Trade mode "1": 20 columns, nine sortable titles.
class Quotation_MultiQuoteIssueVC final : public Quotation_MultiQuoteBaseVC {
 public:
  Quotation_MultiQuoteIssueVC();
  static Quotation_QuoteListConfig makeConfig();
};

// Trade mode "3": ten columns, four sortable titles.
class Quotation_MultiQuoteQuoteVC final : public Quotation_MultiQuoteBaseVC {
 public:
  Quotation_MultiQuoteQuoteVC();
  static Quotation_QuoteListConfig makeConfig();
};

// Trade mode "4": the issue columns without the turnover rate, eight sortable titles.
class Quotation_MultiQuoteTimeBargainVC final : public Quotation_MultiQuoteBaseVC {
 public:
  Quotation_MultiQuoteTimeBargainVC();
  static Quotation_QuoteListConfig makeConfig();
};
