#pragma once

// Registers the screens of "Framework_UserCenterStoryboard": the user centre
// (its initial screen), the options list, the security settings, password
// and security-question forms, feedback, about, and the quotation style and
// refresh-time choosers. Main thread; registering again replaces the entries.
void Framework_registerUserCenterScreens();
