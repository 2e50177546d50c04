/*
 * Feeds the kit's query menu from one flat table of rows and cuts the same table into sections of
 * two for screenIdentifiers.
 */
#include "QV_Issue/Controller/Issue_EnquiryViewController.h"

#include "QV_Issue/Controller/Issue_BaseViewController.h"

namespace {

// Text key and screen of each row, two to a section.
const std::vector<TradeKit_QueryMenuVC::Entry> kIssueEnquiryRows = {
    {"commodityInfoQueryTitle", "Issue_QueryCommodityVC"}, {"firmInfoTitle", "Issue_FirmInfoVC"},
    {"tradeQueryTitle", "Issue_TradeQueryVC"},             {"orderQueryTitle", "Issue_OrderQueryVC"},
    {"holdingDetailsQueryTitle", "Issue_HoldingDetailsQueryVC"},
};

}  // namespace

const std::vector<std::vector<std::string>>& Issue_EnquiryViewController::screenIdentifiers() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<std::vector<std::string>> identifiers = [] {
    std::vector<std::vector<std::string>> all;
    for (std::size_t i = 0; i < kIssueEnquiryRows.size(); ++i) {
      // Index 0 opens the first section before back() is used; five rows give sections of 2, 2 and
      // 1.
      if (i % 2 == 0) all.emplace_back();
      all.back().push_back(kIssueEnquiryRows[i].storyboard);
    }
    return all;
  }();
  return identifiers;
}

Issue_EnquiryViewController::Issue_EnquiryViewController()
    : TradeKit_QueryMenuVC(Issue_screenModule(), kIssueEnquiryRows, "issueEnquiry", "enquiryTable") {}
