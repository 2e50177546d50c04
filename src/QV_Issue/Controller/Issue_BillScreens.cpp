/*
 * Ties pairs of storyboard and identifier to factories, so a bill screen is built when its factory
 * runs and not at registration. Every pair passes through one local helper, which skips those the
 * caller lists. The password and label number screens sit under a different storyboard name from
 * the rest, so a lookup has to use the matching pair.
 */
#include "QV_Issue/Controller/Issue_BillScreens.h"

#include "QV_Issue/Controller/Issue_BIllLoadingCostViewController.h"
#include "QV_Issue/Controller/Issue_BillQueryViewController.h"
#include "QV_Issue/Controller/Issue_BillRegisterViewController.h"
#include "QV_Issue/Controller/Issue_ChangBillOwnerViewController.h"
#include "QV_Issue/Controller/Issue_ChooseLabelViewController.h"
#include "QV_Issue/Controller/Issue_SetBillPasswordViewController.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/ui/Storyboard.h"

void Issue_registerBillScreens(const std::set<std::pair<std::string, std::string>>& taken) {
  using platform::ui::Storyboard;
  // `taken` is captured by reference, which suffices because `add` runs only within this call; the
  // factories capture nothing and may outlive it.
  const auto add = [&taken](const char* storyboard, const char* identifier, Storyboard::Factory factory) {
    if (!taken.count({storyboard, identifier})) Storyboard::registerScreen(storyboard, identifier, std::move(factory));
  };
  add(IssueTrade::kStoryboard, "Issue_BillQueryViewController",
      [] { return std::make_shared<Issue_BillQueryViewController>(); });
  add(IssueTrade::kStoryboard, "Issue_BillRegisterViewController",
      [] { return std::make_shared<Issue_BillRegisterViewController>(); });
  add(IssueTrade::kBillStoryboard, "Issue_SetBillPasswordViewController",
      [] { return std::make_shared<Issue_SetBillPasswordViewController>(); });
  // Loading costs and transfer (bill hub tabs), label numbers (bill query control 7).
  add(IssueTrade::kStoryboard, "Issue_BIllLoadingCostViewController",
      [] { return std::make_shared<Issue_BIllLoadingCostViewController>(); });
  add(IssueTrade::kStoryboard, "Issue_ChangBillOwnerViewController",
      [] { return std::make_shared<Issue_ChangBillOwnerViewController>(); });
  // The identifier differs from the class: Issue_ChooseNumberViewController yields an
  // Issue_ChooseLabelViewController.
  add(IssueTrade::kBillStoryboard, "Issue_ChooseNumberViewController",
      [] { return std::make_shared<Issue_ChooseLabelViewController>(); });
}
