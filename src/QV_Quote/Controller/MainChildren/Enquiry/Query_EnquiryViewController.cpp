/*
 * Supplies the rows of a query menu and the factories behind some of them. A static table gives
 * each row a title key, a storyboard name and a screen identifier; the constructor flattens its
 * groups into the single list the base menu takes. The registration function binds storyboard and
 * identifier pairs to lambdas that build the screens, so it has to run before a row that relies on
 * it is opened.
 */
#include "QV_Quote/Controller/MainChildren/Enquiry/Query_EnquiryViewController.h"

#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_FirmInfoVC.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_HoldingDetailsQueryVC.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryCommodityVC.h"
#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "QV_Quote/Controller/Quote_LogoTableViewController.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "platform/ui/Storyboard.h"

const std::vector<std::vector<Query_EnquiryViewController::Entry>>& Query_EnquiryViewController::entries() {
  // Built once, on the first call, so the returned reference stays valid. The storyboard and
  // identifier strings have to match those given to registerScreen to the letter, or the row finds
  // no screen.
  static const std::vector<std::vector<Entry>> all = {
      {{"commodityInfoQueryTitle", "Quote_QueryCommodityStoryboard", "Quote_QueryCommodityVC"},
       {"firmInfoTitle", "Quote_FirmInfoStoryboard", "Quote_FirmInfoVC"}},
      {{"tradeQueryTitle", "Quote_TradeQueryStoryboard", "Quote_TradeQueryVC"},
       {"orderQueryTitle", "Quote_OrderQueryStoryboard", "Quote_OrderQueryVC"}},
      {{"holdingQueryTitle", "Quote_HoldingQuery", "Quote_HoldingQueryVC"},
       {"holdingDetailsQueryTitle", "Quote_HoldingDetailsQueryStoryboard", "Quote_HoldingDetailsQueryVC"}},
  };
  return all;
}

Query_EnquiryViewController::Query_EnquiryViewController()
    : TradeKit_QueryMenuVC(
          Quote_screenModule(),
          [] {
            // Group order is kept but the boundaries are lost: with two entries to a group,
            // section 1 row 0 lands at index 2.
            std::vector<Entry> all;
            for (const auto& section : entries()) all.insert(all.end(), section.begin(), section.end());
            return all;
          }(),
          "quoteEnquiry", "enquiryTable") {}

void Quote_registerEnquiryScreens() {
  using platform::ui::Storyboard;
  Storyboard::registerScreen(QuoteTrade::kStoryboard, "Query_EnquiryViewController",
                             [] { return std::make_shared<Query_EnquiryViewController>(); });
  Storyboard::registerScreen("Quote_QueryCommodityStoryboard", "Quote_QueryCommodityVC",
                             [] { return std::make_shared<Quote_QueryCommodityVC>(); });
  Storyboard::registerScreen("Quote_FirmInfoStoryboard", "Quote_FirmInfoVC",
                             [] { return std::make_shared<Quote_FirmInfoVC>(); });
  Storyboard::registerScreen("Quote_HoldingDetailsQueryStoryboard", "Quote_HoldingDetailsQueryVC",
                             [] { return std::make_shared<Quote_HoldingDetailsQueryVC>(); });
  Quote_LogoTableViewController::registerScreen();  // only with the developer setting on
}
