/*
 * Lets the quotation module and the trade account manager reach the frame's screens. Nothing is
 * kept between calls: the store is looked up afresh, and its bridges and tab root may be null,
 * which the callers see as nullptr or false. Both trade entry points end in installTradeTab, which
 * swaps one controller in the tab root's list; they differ in where the controller comes from and
 * in whether the tab is selected before or after the swap.
 */
#include "QV_FrameWork/SupportingFiles/FrameWorkCommunicate.h"

#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"

namespace {

// Puts `controller` at the trade tab of `tabRoot` with the trade tab item
// (no title font, as the modules' own trade screens show it).
// False when the tab root has no trade tab (taken apart at logout).
bool installTradeTab(platform::ui::TabBarController& tabRoot, std::shared_ptr<platform::ui::ViewController> controller) {
  auto list = tabRoot.viewControllers();
  // The list must be longer than the index: with an index of 3, a list of 3 controllers is refused
  // and one of 4 accepted.
  const auto index = static_cast<std::size_t>(Framework_MainTabBarVC::kTradeIndex);
  if (list.size() <= index) return false;
  controller->setTabBarItem(Framework_MainTabBarVC::makeTabItem(Framework_MainTabBarVC::kTradeIndex, false));
  list[index] = std::move(controller);
  // The edited list has to be handed back, because the change was made to a local copy.
  tabRoot.setViewControllers(std::move(list));
  return true;
}

bool hasTradeTab(const platform::ui::TabBarController& tabRoot) {
  return tabRoot.viewControllers().size() > static_cast<std::size_t>(Framework_MainTabBarVC::kTradeIndex);
}

}  // namespace

std::shared_ptr<platform::ui::ViewController> FrameWorkCommunicate::getSelectedMemberVC() {
  return platform::ui::Storyboard(framework_storyboards::kMainPage)
      .instantiateViewControllerWithIdentifier(framework_storyboards::kMainPageOpenVC);
}

std::shared_ptr<platform::ui::ViewController> FrameWorkCommunicate::gotoQuotationView(const CommodityVO& commodity) {
  auto quotation = Framework_MemoryData::GetInstance()->quotationCommunicate();
  return quotation ? quotation->getTimeLineView(commodity) : nullptr;
}

bool FrameWorkCommunicate::gotoTradeViewByTradeVO(const TradeVO& trade) {
  auto store = Framework_MemoryData::GetInstance();
  auto manager = store->tradeManagerCommunicate();
  auto controller = manager ? manager->gotoTradeView(trade) : nullptr;
  auto tabRoot = store->mainTabBarController();
  // The manager may give no screen, so the tab root is touched only after both are known to exist.
  // Selecting follows a successful install, so a failure leaves the user's current tab alone.
  if (!controller || !tabRoot || !installTradeTab(*tabRoot, std::move(controller))) return false;
  tabRoot->setSelectedIndex(Framework_MainTabBarVC::kTradeIndex);
  return true;
}

std::shared_ptr<ProtocolQuotationCommunicate> FrameWorkCommunicate::QuotationCommunicateDelegate() {
  return Framework_MemoryData::GetInstance()->quotationCommunicate();
}

std::shared_ptr<ProtocolTradeManagerCommunicate> FrameWorkCommunicate::TradeManagerCommunicateDelegate() {
  return Framework_MemoryData::GetInstance()->tradeManagerCommunicate();
}

bool FrameWorkCommunicate::gotoTradeViewByNavicationController(
    std::shared_ptr<platform::ui::NavigationController> controller) {
  auto tabRoot = Framework_MemoryData::GetInstance()->mainTabBarController();
  // The tab is selected before the controller goes in, so its presence is checked first; otherwise
  // a failed install could come after the selection had already moved.
  if (!controller || !tabRoot || !hasTradeTab(*tabRoot)) return false;
  tabRoot->setSelectedIndex(Framework_MainTabBarVC::kTradeIndex);
  return installTradeTab(*tabRoot, std::move(controller));
}

void FrameWorkCommunicate::registerAsFrameBridge() {
  Framework_ModuleEntries::setFrameWorkCommunicateMaker(
      []() -> std::shared_ptr<ProtocolFrameWorkCommunicate> { return std::make_shared<FrameWorkCommunicate>(); });
}
