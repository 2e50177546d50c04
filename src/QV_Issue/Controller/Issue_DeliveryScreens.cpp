/*
 * Offers the bill storyboard three screen factories, each of which makes a new controller whenever
 * it is called.
 */
#include "QV_Issue/Controller/Issue_DeliveryScreens.h"

#include "QV_Issue/Controller/Issue_DeliverDetailViewController.h"
#include "QV_Issue/Controller/Issue_DeliverOnlineViewController.h"
#include "QV_Issue/Controller/Issue_DeliveryWebViewController.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/ui/Storyboard.h"

void Issue_registerDeliveryScreens(const std::set<std::pair<std::string, std::string>>& taken) {
  using platform::ui::Storyboard;
  const auto add = [&taken](const char* identifier, Storyboard::Factory factory) {
    // The lookup matches storyboard and identifier as a pair, so the same identifier taken in
    // another storyboard does not hold back a screen here.
    if (!taken.count({IssueTrade::kBillStoryboard, identifier}))
      Storyboard::registerScreen(IssueTrade::kBillStoryboard, identifier, std::move(factory));
  };
  add("Issue_OnlineDeliverViewController", [] { return std::make_shared<Issue_DeliverOnlineViewController>(); });
  add("Issue_DeliverDetailViewController", [] { return std::make_shared<Issue_DeliverDetailViewController>(); });
  add(IssueTrade::kDeliveryWebIdentifier, [] { return std::make_shared<Issue_DeliveryWebViewController>(); });
}
