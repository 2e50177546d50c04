/*
 * Registers a factory for each of seven query screens, passing over the pairs of storyboard and
 * identifier that the caller already holds. The enquiry and holdings screens share the module's
 * storyboard; the other five each use their identifier as the storyboard name.
 */
#include "QV_Issue/Controller/Issue_QueryScreens.h"

#include "QV_Issue/Controller/Issue_EnquiryViewController.h"
#include "QV_Issue/Controller/Issue_FirmInfoVC.h"
#include "QV_Issue/Controller/Issue_HoldingDetailsQueryVC.h"
#include "QV_Issue/Controller/Issue_HoldingQueryVC.h"
#include "QV_Issue/Controller/Issue_OrderQueryVC.h"
#include "QV_Issue/Controller/Issue_QueryCommodityVC.h"
#include "QV_Issue/Controller/Issue_TradeQueryVC.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/ui/Storyboard.h"

namespace {

// Screen appears in no parameter, so each call must name it. The factory makes a new screen every
// time it runs.
template <class Screen>
void issueRegisterQuery(const std::set<std::pair<std::string, std::string>>& taken, const std::string& storyboard,
                        const std::string& identifier) {
  // Both halves of the pair must match: another identifier in the same storyboard does not block
  // this one. The set is only read, so registering here does not add to it.
  if (taken.count({storyboard, identifier})) return;
  platform::ui::Storyboard::registerScreen(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void Issue_registerQueryScreens(const std::set<std::pair<std::string, std::string>>& taken) {
  issueRegisterQuery<Issue_EnquiryViewController>(taken, IssueTrade::kStoryboard, "Issue_EnquiryViewController");
  issueRegisterQuery<Issue_HoldingQueryVC>(taken, IssueTrade::kStoryboard, "Issue_HoldingQueryVC");
  issueRegisterQuery<Issue_OrderQueryVC>(taken, "Issue_OrderQueryVC", "Issue_OrderQueryVC");
  issueRegisterQuery<Issue_TradeQueryVC>(taken, "Issue_TradeQueryVC", "Issue_TradeQueryVC");
  issueRegisterQuery<Issue_FirmInfoVC>(taken, "Issue_FirmInfoVC", "Issue_FirmInfoVC");
  issueRegisterQuery<Issue_HoldingDetailsQueryVC>(taken, "Issue_HoldingDetailsQueryVC", "Issue_HoldingDetailsQueryVC");
  issueRegisterQuery<Issue_QueryCommodityVC>(taken, "Issue_QueryCommodityVC", "Issue_QueryCommodityVC");
}
