/*
 * Ties each screen class to the storyboard and identifier under which it can be created. One call
 * to the public function hands over a factory per screen through the template helper; no screen is
 * built during registration. The names come from the constants in the membercenter namespace, so a
 * renamed identifier has to be changed there and stay in step with whoever looks it up.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterScreens.h"

#include <memory>

#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDetilVC.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverFoucsMemberVC.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverMemberVC.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberDetailVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberListVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberOpenAccountVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberPages.h"
#include "platform/ui/Storyboard.h"
#include "util/Views/SharePanel.h"

namespace {

// Screen appears in no parameter, so each call has to name it. The class needs a constructor that
// takes no arguments, because the factory passes none. The lambda captures nothing and makes a new
// object each time it runs, so two creations never share a screen's state.
template <class Screen>
void registerMemberCenterScreen(const char* storyboard, const char* identifier) {
  platform::ui::Storyboard::registerScreen(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void Framework_registerMemberCenterScreens() {
  namespace names = membercenter;
  registerMemberCenterScreen<Framework_MemberListVC>(names::kMemberCenterStoryboard, names::kMemberListVC);
  registerMemberCenterScreen<Framework_MemberDetailVC>(names::kMemberCenterStoryboard, names::kMemberDetailVC);
  registerMemberCenterScreen<Framework_MemberAboutUsVC>(names::kMemberCenterStoryboard, names::kMemberAboutUsVC);
  registerMemberCenterScreen<Framework_MemberRangeOfMarketVC_FrameWork>(names::kMemberCenterStoryboard,
                                                                        names::kMemberRangeOfMarketVC);
  registerMemberCenterScreen<Framework_MemberOpenAccountVC>(names::kMemberCenterStoryboard,
                                                            names::kMemberOpenAccountVC);
  registerMemberCenterScreen<Framework_OpenAccountOnlineVC>(names::kMemberCenterStoryboard,
                                                            names::kOpenAccountOnlineVC);
  registerMemberCenterScreen<Framework_MemberSetGradingVC>(names::kMemberCenterStoryboard,
                                                           names::kMemberSetGradingVC);
  // The class name and the identifier differ here: the general share panel is registered under the
  // member centre's share name.
  registerMemberCenterScreen<SharePanelViewController>(names::kMemberCenterStoryboard, names::kMemberShareVC);
  // This observer screen belongs to the member centre's storyboard, unlike the three below.
  // Looking it up takes that storyboard's name together with this identifier.
  registerMemberCenterScreen<Framework_EconomicObserverDetilVC>(names::kMemberCenterStoryboard,
                                                                names::kEconomicObserverDetilVC);
  registerMemberCenterScreen<Framework_EconomicObserverVC>(names::kEconomicObserverStoryboard,
                                                           names::kEconomicObserverVC);
  registerMemberCenterScreen<Framework_EconomicObserverMemberVC>(names::kEconomicObserverStoryboard,
                                                                 names::kEconomicObserverMemberVC);
  registerMemberCenterScreen<Framework_EconomicObserverFoucsMemberVC>(names::kEconomicObserverStoryboard,
                                                                      names::kEconomicObserverFoucsMemberVC);
}
