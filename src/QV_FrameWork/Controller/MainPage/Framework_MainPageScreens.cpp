/*
 * Ties storyboard and identifier names to factories, so that other code can ask for a screen by
 * name without including its class. Framework_registerMainPageScreens is the only entry point. It
 * registers the navigation controller with its own factory, the remaining screens through one
 * template, and then hands over to the member centre's registration. Registering stores factories
 * only, and a screen is built when its factory runs.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageScreens.h"

#include <memory>

#include "QV_FrameWork/Controller/Issue/Framework_IssueLists.h"
#include "QV_FrameWork/Controller/Issue/Framework_IssueMainVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageChartsVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageFuncationAreaVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageInvestInfoVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageOpenVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageTop5RankListVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterScreens.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace {

// The main page tab's navigation bar: the operator's red with white items.
std::shared_ptr<platform::ui::ViewController> makeMainPageNavigation() {
  // The main page is constructed here directly, not looked up by its identifier, so each call
  // yields a new controller with a new main page at its root.
  auto navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<Framework_MainPageVC>());
  navigation->navigationBar()->setBarTintColor(QColor(235, 37, 33));
  navigation->navigationBar()->setTintColor(Qt::white);
  navigation->navigationBar()->setTitleColor(Qt::white);
  return navigation;
}

// `Screen` needs a default constructor and must derive from the platform's view controller. Both
// names are plain C strings, so swapping them would still compile and file the screen under the
// wrong key.
template <class Screen>
void registerMainPageScreen(const char* storyboard, const char* identifier) {
  // The lambda captures nothing and makes a new screen on each call, so two requests for the same
  // name never share state.
  platform::ui::Storyboard::registerScreen(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void Framework_registerMainPageScreens() {
  namespace names = mainpage;
  // Takes its own factory instead of the template, because a navigation controller needs a root
  // screen and its bar colours.
  platform::ui::Storyboard::registerScreen(names::kMainPageStoryboard, names::kNavigation, makeMainPageNavigation);
  // The initial screen is the navigation controller and not the bare main page, so that pages
  // opened from it have a stack to be pushed on.
  platform::ui::Storyboard::setInitialScreen(names::kMainPageStoryboard, names::kNavigation);
  // The same class as the navigation root, here without a navigation controller around it.
  registerMainPageScreen<Framework_MainPageVC>(names::kMainPageStoryboard, names::kMainPageVC);
  registerMainPageScreen<Framework_MainPageFuncationAreaVC>(names::kMainPageStoryboard, names::kFuncationAreaVC);
  registerMainPageScreen<Framework_MainPageTop5RankListVC>(names::kMainPageStoryboard, names::kTop5RankListVC);
  registerMainPageScreen<Framework_MainPageChartsVC>(names::kMainPageStoryboard, names::kChartsVC);
  registerMainPageScreen<Framework_MainPageOpenVC>(names::kMainPageStoryboard, names::kOpenVC);
  registerMainPageScreen<Framework_MainPageMarketAddUserOnLineVC>(names::kMainPageStoryboard, names::kMarketAddUserVC);
  registerMainPageScreen<Framework_MainPageADDUserVC>(names::kMainPageStoryboard, names::kADDUserVC);
  registerMainPageScreen<Framework_MainPageRemoteNotificationVC>(names::kMainPageStoryboard,
                                                                 names::kRemoteNotificationVC);
  registerMainPageScreen<Framework_MainPageIssueShopMarketListVC>(names::kMainPageStoryboard,
                                                                  names::kShopMarketListVC);
  registerMainPageScreen<Framework_MainPageSecurityAndIssueShopWebVC>(names::kMainPageStoryboard, names::kShopWebVC);
  registerMainPageScreen<Framework_CustomerServiceVC>(names::kCustomerServiceStoryboard, names::kCustomerServiceVC);
  registerMainPageScreen<Framework_ActivityVC>(names::kActiveStoryboard, names::kActivityVC);
  registerMainPageScreen<Framework_MainPageInvestInfoVC>(names::kInvestInfoStoryboard, names::kInvestInfoVC);
  registerMainPageScreen<Framework_MainPageInvestDetailVC>(names::kInvestInfoStoryboard, names::kInvestDetailVC);
  registerMainPageScreen<Framework_IssueMainVC>(names::kIssueStoryboard, names::kIssueMainVC);
  registerMainPageScreen<Framework_IssueUpcomingSubscribeVC>(names::kIssueStoryboard, names::kIssueUpcomingVC);
  registerMainPageScreen<Framework_IssueNowSubscribeVC>(names::kIssueStoryboard, names::kIssueNowVC);
  registerMainPageScreen<Framework_IssuePerformanceVC>(names::kIssueStoryboard, names::kIssuePerformanceVC);
  // The account-opening page looks up its member list by storyboard name in the member centre, so
  // those entries belong to this registration as well.
  Framework_registerMemberCenterScreens();
}
