#pragma once

// Registers the screens of "Framework_MemberCenterStoryboard" and
// "Framework_EconomicObserverStoryboard".
void Framework_registerMemberCenterScreens();
