#pragma once

// Registers the news module as the frame's news entry, in place of the
// recording stand-in, together with its screens: tab 4 then shows the
// module's own notice controller.
void Framework_registerNewsNoticeModule();
