#pragma once

// Registers the main page's storyboards: "Framework_MainPageStoryboard"
// (the tab's navigation controller "MainPageNavigationController" with the
// main page at its root, the function area, rankings, account-opening entry,
// market sign-up, shop and notification pages), "Framework_IssueStoryboard",
// "Framework_InvestInfoStoryboard", "Framework_CustomerServiceStoryboard"
// and "Framework_ActiveStoryboard". Main thread; registering again replaces
// the entries.
void Framework_registerMainPageScreens();
