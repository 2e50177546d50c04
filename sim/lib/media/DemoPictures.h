#pragma once

// Pictures of the loopback operator's demo: the markets' and member firms'
// logos, the trade modes' icons and the welcome advertisement, drawn here as
// PNG files and served where the demo addresses point:
//   market logo        FILESERVER + the market's LOGO ("/files/images/market1001.png")
//   member logo        MUS + the member's logo         ("/memberfiles/member/logo/1001.png")
//   trade-mode icon    the ICOURL of "ztrademodelinfo" ("/images/trademode3.png")
//   welcome advert     DS + its "imgurl"                ("/detail/ad/welcome1.png")
//
// Drawing needs a Qt GUI application object (for the fonts); operator-sim
// makes one, the tests have theirs.

#include <string>
#include <string_view>
#include <vector>

#include <QColor>

#include "QV_FrameWork/Records/MemberListRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"

namespace sim {

class LoopbackServer;
struct UserMarketDemo;

// A logo: a rounded square of `colour` with `mark` (one or two characters)
// in white, `pixels` wide and high, as PNG bytes.
std::string demoLogoPng(std::string_view mark, const QColor& colour, int pixels = 120);

// The welcome advertisement (750 x 1334 pixels, a phone screen at two pixels
// per point), as PNG bytes.
std::string demoWelcomeAdvertPng();

// The welcome advertisement the demo's "getad" of type "1" lists.
inline constexpr const char* kDemoWelcomeAdvertPath = "ad/welcome1.png";
inline constexpr int kDemoWelcomeAdvertSeconds = 3;

// Serves every picture above on `server` for the markets of `demo` and the
// member firms `members` (the addresses of "getsa" as the demo answers them).
void installDemoPictures(LoopbackServer& server, const UserMarketDemo& demo,
                         const std::vector<Framework_QureyAllMemberInfoResponseRecVO>& members);

// The JSON list "getad" of type "1" (the welcome page) answers: the welcome
// advertisement above.
std::string demoWelcomeAdvertList();

}  // namespace sim
