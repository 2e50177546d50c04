#pragma once

// What the member centre's and the economic observer's screens share: their
// storyboard names, the grading rules (a missing grade counts as "5.0"), the
// member orders, the share link, the star count of a tap, the profile rows
// of a "hygywm" reply, the markets of a "hykhfw" reply, the application
// form's rules, the sharing of a page to the social clients and its settings.

#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV_FrameWork/Records/MemberCentreRecords.h"
#include "QV_FrameWork/Records/MemberListRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"

namespace platform::ui {
class Image;
class NavigationController;
class ViewController;
}

namespace membercenter {

// ---- storyboards ----
inline constexpr const char* kMemberCenterStoryboard = "Framework_MemberCenterStoryboard";
inline constexpr const char* kEconomicObserverStoryboard = "Framework_EconomicObserverStoryboard";
inline constexpr const char* kMemberListVC = "Framework_MemberListVC";
inline constexpr const char* kMemberDetailVC = "Framework_MemberDetailVC";
inline constexpr const char* kMemberAboutUsVC = "Framework_MemberAboutUsVC";
inline constexpr const char* kMemberRangeOfMarketVC = "Framework_MemberRangeOfMarketVC_FrameWork";
inline constexpr const char* kMemberOpenAccountVC = "Framework_MemberOpenAccountVC";
inline constexpr const char* kOpenAccountOnlineVC = "Framework_OpenAccountOnlineVC";
inline constexpr const char* kMemberSetGradingVC = "Framework_MemberSetGradingVC";
inline constexpr const char* kMemberShareVC = "Framework_MemberShareVC";
// The picture an observer news item shows (and shares) while it has none of its own.
inline constexpr const char* kEconomicStandIn = "defaut_economic.jpg";
inline constexpr const char* kEconomicObserverVC = "Framework_EconomicObserverVC";
inline constexpr const char* kEconomicObserverMemberVC = "Framework_EconomicObserverMemberVC";
inline constexpr const char* kEconomicObserverFoucsMemberVC = "Framework_EconomicObserverFoucsMemberVC";
inline constexpr const char* kEconomicObserverDetilVC = "Framework_EconomicObserverDetilVC";

using Member = Framework_QureyAllMemberInfoResponseRecVO;
using GradingDic = std::map<std::string, std::string>;

// The main bundle's text of `key`.
QString text(std::string_view key);
// The navigation stack that `screen` or the first of its parents is on
// (the member pages are often children of another page).
platform::ui::NavigationController* navigationOf(const platform::ui::ViewController* screen);
// The main bundle's picture `name` (a drawing when there is no bitmap).
platform::ui::Image bundleImage(std::string_view name);

// ---- grades ----

inline constexpr const char* kDefaultGrade = "5.0";
// The grade of `memberID` as a number: a missing entry, or one of 0 or less,
// counts as 5.0.
double gradeOf(const GradingDic& gradings, const std::string& memberID);
// Whether the member has a grade of its own (present and above 0).
bool hasOwnGrade(const GradingDic& gradings, const std::string& memberID);
// "(%@分)" filled with `grade`.
QString gradeLabelText(const std::string& grade);

// ---- orders ----

// Ascending integer value of sort (a text that reads as no number counts as 0).
void sortByDefault(std::vector<Member>& members);
// Highest grade first (gradeOf); equal grades by sort ascending.
void sortByGrade(std::vector<Member>& members, const GradingDic& gradings);

// ---- member page ----

// The member's share link: "%@?memberID=%@" with the store's shareUrl.
std::string memberShareLink(const std::string& shareUrl, const std::string& memberID);

// The stars a tap at `x` selects on a row `width` wide of `stars` stars:
// x ÷ (width ÷ stars) rounded up in single precision, within [0, stars].
int starsForTap(double x, double width, int stars);

// ---- profile ----

// One row of the profile: its label key and its value.
struct ProfileRow {
  std::string labelKey;
  std::string value;
};
// Whether a profile value is shown: present and neither "" nor "null".
bool isProfileValuePresent(const std::optional<std::string>& value);
// The rows of a "hygywm" reply in display order (introduction, web site,
// phone, contact, capital, address), each only when present.
std::vector<ProfileRow> profileRows(const Framework_MemberAboutUsInfoResponseResultVO& result);
inline constexpr const char* kIntroduceLabel = "Intoduce Label";
inline constexpr const char* kWebsiteLabel = "Website Label";
inline constexpr const char* kPhoneNumberLabel = "Phone Number Label";
// Width over which a profile label is spread.
inline constexpr double kLabelSpreadWidth = 52;
// The letter spacing that spreads `characters` characters each `charWidth`
// wide over `spreadWidth`; 0 for fewer than two characters, and never less
// than 0 (a text wider than the spread is not squeezed).
double spreadKerning(double charWidth, int characters, double spreadWidth = kLabelSpreadWidth);

// ---- markets ----

using MarketDic = std::map<std::string, Orvane_MarketResponseRecVO>;
MarketDic marketDicOf(const std::vector<Orvane_MarketResponseRecVO>& markets);
// The rows whose market the store knows, in reply order.
std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> knownMarketRows(
    const std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>& rows, const MarketDic& markets);
// The rows the application form offers: known markets with a non-empty
// address, or whose market's trade type is "2".
std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> applicableMarketRows(
    const std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>& rows, const MarketDic& markets);

// ---- application form ----

// The grid's height for `markets` markets, four a row: 70 for one row, 140
// for two, 190 for three or more; nothing for none.
std::optional<int> applicationGridHeight(std::size_t markets);
// The key of the first failed check (phone empty, phone not "^1\d{10}$",
// code empty, no market ticked); nothing when the form passes.
std::optional<std::string> validateApplication(const std::string& phone, const std::string& code,
                                               const std::vector<std::string>& marketIDs);
// Whether a state of an earlier application blocks ticking the market and
// the mark it shows: "1" "待审核", "2" "已申请".
std::optional<QString> applicationStateMark(const std::optional<std::string>& state);

// ---- sharing ----

// What a page shares.
struct ShareContent {
  std::string url;
  std::string title;
  std::string description;
  QImage picture;  // none: no picture data
};
// JPEG at quality 1.0; empty for an image without pixels.
std::string jpegData(const QImage& image);
// Sends `content` to the channel `type` (0 WeChat chat, 1 moments, 2 Weibo,
// 3 QQ friend, 4 QQ zone; others nothing). A WeChat or QQ client that is not
// installed gives the "NOWEIXIN" or "NOQQ" alert over `screen`.
void shareToChannel(int type, const ShareContent& content, platform::ui::ViewController* screen);

// ---- the observer ----

// The focus members found in the store's list, in the stored order; ids
// without a member are left out.
std::vector<Member> focusMembersOf(const std::vector<std::string>& ids, const std::vector<Member>& all);
// The grid of the focus choice: the chosen members in stored order, then the
// rest in the store's order.
std::vector<Member> focusGridOrder(const std::vector<std::string>& ids, const std::vector<Member>& all);
// The ids of `chosen` in the grid's order (ids without a member dropped).
std::vector<std::string> chosenInGridOrder(const std::vector<std::string>& chosen, const std::vector<Member>& grid);
// The introduction shortened to its first line and 60 % of its second
// followed by "..." (lines as the row's label breaks them).
QString cutIntroduction(const QStringList& lines);

}  // namespace membercenter
