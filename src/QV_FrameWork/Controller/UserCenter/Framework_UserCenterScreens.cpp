/*
 * Fills the storyboard's table with a factory for each user-centre screen, so that other code can
 * create a screen from its identifier alone. The strings must match those that the options list
 * and the user centre ask for: a row whose screen comes back null does nothing when tapped.
 * Registration therefore has to run before the user centre is first instantiated.
 */
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterScreens.h"

#include <memory>

#include "QV_FrameWork/Controller/UserCenter/FeedbackAbout/Framework_FeedbackAboutScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterVC.h"
#include "QV_FrameWork/Controller/UserCenter/QuotationSettings/Framework_QuotationSettingsScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Security/Framework_SecurityScreens.h"
#include "platform/ui/Storyboard.h"

namespace {
// The factory captures nothing and makes a new object at each call, handing over the sole
// reference to it.
template <class Screen>
void add(const char* identifier) {
  platform::ui::Storyboard::registerScreen(usercenter::kStoryboard, identifier,
                                           [] { return std::make_shared<Screen>(); });
}
}  // namespace

void Framework_registerUserCenterScreens() {
  add<Framework_UserCenterVC>("Framework_UserCenterVC");
  add<Framework_OptionsListTableViewController>("Framework_OptionsListTableViewController");
  add<Framework_SecuritySettingsTableViewVC>("Framework_SecuritySettingsTableViewVC");
  add<Framework_ModifyPasswordVC>("Framework_ModifyPasswordVC");
  add<Framework_ModifyProtectionQuestionsVC>("Framework_ModifyProtectionQuestionsVC");
  add<Framework_FeedBackVC>("Framework_FeedBackVC");
  add<Framework_AboutVC>("Framework_AboutVC");
  add<Framework_HQStyleSetVC>("Framework_HQStyleSetVC");
  add<Framework_HQRefreshTimeVC>("Framework_HQRefreshTimeVC");
  platform::ui::Storyboard::setInitialScreen(usercenter::kStoryboard, "Framework_UserCenterVC");
}
