/*
 * Holds the rules and small services that the member and observer screens call, as free functions
 * that keep no state of their own. Most take store or reply data and return new lists, texts or
 * numbers; the two sorts reorder the caller's vector in place. Grades pass through gradeOf so that
 * sorting and display agree on what a missing grade means. Sharing is the part with outside
 * effects: it packs the content for one social client and sends it, or shows a prompt.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/NumberText.h"
#include "platform/services/ShareClients.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewController.h"

namespace membercenter {

QString text(std::string_view key) { return platform::ui::Bundle::main().text(key); }

// Climbs from the screen itself through its parents and stops at the first navigation controller.
// A null screen skips the loop and gives null, as does a chain without any.
platform::ui::NavigationController* navigationOf(const platform::ui::ViewController* screen) {
  for (auto* up = screen; up; up = up->parentViewController())
    if (auto* navigation = up->navigationController()) return navigation;
  return nullptr;
}

platform::ui::Image bundleImage(std::string_view name) {
  const auto file = platform::ui::Bundle::main().pathForResource(name);
  return file ? platform::ui::Image::fromFile(*file) : platform::ui::Image();
}

double gradeOf(const GradingDic& gradings, const std::string& memberID) {
  const auto found = gradings.find(memberID);
  if (found == gradings.end()) return 5.0;
  const double grade = platform::numtext::floatValue(found->second);
  // The test also turns NaN into 5.0, so sortByGrade can rely on grades that compare consistently.
  return grade > 0 ? grade : 5.0;
}

// Tells a real grade from the fallback: for a stored "0" gradeOf gives 5.0, while this gives
// false.
bool hasOwnGrade(const GradingDic& gradings, const std::string& memberID) {
  const auto found = gradings.find(memberID);
  return found != gradings.end() && platform::numtext::doubleValue(found->second) > 0;
}

QString gradeLabelText(const std::string& grade) {
  return QStringLiteral("(%1分)").arg(QString::fromStdString(grade));
}

// The stable sort keeps members with equal sort values in the order they came in. A member without
// a sort value is compared as an empty text.
void sortByDefault(std::vector<Member>& members) {
  std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
    return platform::numtext::longLongValue(a.sort.value_or("")) <
           platform::numtext::longLongValue(b.sort.value_or(""));
  });
}

void sortByGrade(std::vector<Member>& members, const GradingDic& gradings) {
  std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
    const double ga = gradeOf(gradings, a.memberID.value_or(""));
    const double gb = gradeOf(gradings, b.memberID.value_or(""));
    // Members without a grade count as 5.0 and so mix with those graded 5.0, ordered by sort. With
    // grades 4.8, none and 5.0, the last two come first and 4.8 ends the list.
    if (ga != gb) return ga > gb;
    return platform::numtext::longLongValue(a.sort.value_or("")) <
           platform::numtext::longLongValue(b.sort.value_or(""));
  });
}

std::string memberShareLink(const std::string& shareUrl, const std::string& memberID) {
  return shareUrl + "?memberID=" + memberID;
}

int starsForTap(double x, double width, int stars) {
  // The negated comparisons also catch NaN, which would pass a plain "<= 0" test.
  if (stars <= 0 || !(width > 0) || !(x > 0)) return 0;
  // On a row 110 wide with five stars a cell is 22: x = 44 gives exactly 2 stars, x = 45 gives
  // 2.05 and so 3. A tap at 130 would give 6 and is clamped to 5.
  const float share = static_cast<float>(x) / (static_cast<float>(width) / static_cast<float>(stars));
  const int whole = static_cast<int>(std::ceil(share));
  return std::clamp(whole, 0, stars);
}

bool isProfileValuePresent(const std::optional<std::string>& value) {
  return value && !value->empty() && *value != "null";
}

std::vector<ProfileRow> profileRows(const Framework_MemberAboutUsInfoResponseResultVO& result) {
  // The order of this table is the order on screen. It holds pointers into result, which outlives
  // it; the rows returned below own copies of the texts.
  const std::pair<const char*, const std::optional<std::string>*> fields[] = {
      {kIntroduceLabel, &result.introduce},         {kWebsiteLabel, &result.website},
      {kPhoneNumberLabel, &result.phoneNumber},     {"Contact Name Label", &result.contactName},
      {"Moeny Label", &result.moeny},               {"Company Address Label", &result.companyAddress},
  };
  std::vector<ProfileRow> rows;
  for (const auto& [key, value] : fields)
    if (isProfileValuePresent(*value)) rows.push_back(ProfileRow{key, **value});
  return rows;
}

double spreadKerning(double charWidth, int characters, double spreadWidth) {
  // With n characters there are n - 1 gaps, so a single character would divide by zero. Four
  // characters of 12 over 52 leave 4 to share among 3 gaps, about 1.33 each.
  if (characters < 2) return 0;
  // A text wider than the spread keeps its own spacing: a negative kerning
  // would lay its characters over each other.
  return std::max(0.0, (spreadWidth - charWidth * characters) / (characters - 1));
}

// Markets without an ID are skipped. When an ID occurs twice, emplace keeps the first entry.
MarketDic marketDicOf(const std::vector<Orvane_MarketResponseRecVO>& markets) {
  MarketDic dic;
  for (const auto& market : markets)
    if (market.marketID) dic.emplace(*market.marketID, market);
  return dic;
}

std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> knownMarketRows(
    const std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>& rows, const MarketDic& markets) {
  std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> known;
  for (const auto& row : rows)
    if (markets.count(row.marketID.value_or(""))) known.push_back(row);
  return known;
}

std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> applicableMarketRows(
    const std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>& rows, const MarketDic& markets) {
  std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> offered;
  for (const auto& row : rows) {
    const auto market = markets.find(row.marketID.value_or(""));
    // Has to come before the trade type is read, since the end iterator points to no market.
    if (market == markets.end()) continue;
    if (!row.address.value_or("").empty() || market->second.tradeType.value_or("") == "2") offered.push_back(row);
  }
  return offered;
}

std::optional<int> applicationGridHeight(std::size_t markets) {
  if (markets == 0) return std::nullopt;
  // Rounds up to full rows of four: 4 markets make 1 row, 5 make 2, 9 make 3. From three rows on
  // the height stays at 190, so it no longer grows with the number of markets.
  const std::size_t rows = (markets + 3) / 4;
  if (rows == 1) return 70;
  if (rows == 2) return 140;
  return 190;
}

// The order of the checks decides which message the user sees when several fields are wrong. The
// result is a text key, not the text itself.
std::optional<std::string> validateApplication(const std::string& phone, const std::string& code,
                                               const std::vector<std::string>& marketIDs) {
  if (phone.empty()) return "logonPhoneNumPlaceholder";
  if (!Framework_SystemTools::isValidatePhoneNumber(phone)) return "txPhoneNumError";
  if (code.empty()) return "txVerifyCodeIsNil";
  if (marketIDs.empty()) return "pleaseSelectedMarket";
  return std::nullopt;
}

// An absent state equals neither value, so it gives no mark, like any other state.
std::optional<QString> applicationStateMark(const std::optional<std::string>& state) {
  if (state == "1") return QStringLiteral("待审核");
  if (state == "2") return QStringLiteral("已申请");
  return std::nullopt;
}

std::string jpegData(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG has no alpha channel, so the image is first converted to a format without one. A failed
  // save returns empty data rather than whatever was written so far.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 100)) return {};
  return bytes.toStdString();
}

// WeChat and QQ each serve two types that differ only in the target. Both need an installed client
// and prompt when there is none; Weibo returns silently without a client and does not check for
// installation.
void shareToChannel(int type, const ShareContent& content, platform::ui::ViewController* screen) {
  using namespace platform::services;
  if (type == 0 || type == 1) {
    const auto client = WeChatClient::shared();
    if (!client || !client->isWXAppInstalled()) {
      framework_account::presentPrompt(screen, text("NOWEIXIN"));
      return;
    }
    client->sendReq(platform::services::weChatWebPageRequest(content.title, content.description,
                                                             jpegData(content.picture), content.url,
                                                             type == 0 ? WeChatScene::Session : WeChatScene::Timeline));
  } else if (type == 2) {
    const auto client = WeiboClient::shared();
    if (!client) return;
    WeiboMessage message;
    // The link travels inside the text here, and the title is not sent.
    message.text = content.description + ",了解点击" + content.url;
    message.imageData = jpegData(content.picture);
    WeiboAuthorizeRequest authorize;
    authorize.redirectURI = platform::services::WeiboSettings::current().redirectURI;
    authorize.scope = "all";
    client->sendMessage(message, authorize, std::nullopt);
  } else if (type == 3 || type == 4) {
    const auto client = QQClient::shared();
    if (!client || !client->isQQInstalled()) {
      framework_account::presentPrompt(screen, text("NOQQ"));
      return;
    }
    QQNewsMessage message;
    message.url = content.url;
    message.title = content.title;
    message.description = content.description;
    message.previewImageData = jpegData(content.picture);
    client->sendNews(message, type == 3 ? QQTarget::Friend : QQTarget::Zone);
  }
}

// The outer loop runs over the ids, which gives the result their order; an id listed twice yields
// its member twice. A member without an ID matches nothing.
std::vector<Member> focusMembersOf(const std::vector<std::string>& ids, const std::vector<Member>& all) {
  std::vector<Member> found;
  for (const auto& id : ids) {
    const auto member = std::find_if(all.begin(), all.end(), [&](const Member& m) { return m.memberID == id; });
    if (member != all.end()) found.push_back(*member);
  }
  return found;
}

// With ids C, A and members A, B, C, D the grid is C, A, B, D.
std::vector<Member> focusGridOrder(const std::vector<std::string>& ids, const std::vector<Member>& all) {
  std::vector<Member> grid = focusMembersOf(ids, all);
  for (const auto& member : all)
    if (std::find(ids.begin(), ids.end(), member.memberID.value_or("")) == ids.end()) grid.push_back(member);
  return grid;
}

std::vector<std::string> chosenInGridOrder(const std::vector<std::string>& chosen, const std::vector<Member>& grid) {
  std::vector<std::string> ordered;
  for (const auto& member : grid) {
    const std::string id = member.memberID.value_or("");
    // The second search keeps an id from being added twice when the grid repeats a member. Chosen
    // D, A over the grid C, A, B, D gives A, D.
    if (std::find(chosen.begin(), chosen.end(), id) != chosen.end() &&
        std::find(ordered.begin(), ordered.end(), id) == ordered.end())
      ordered.push_back(id);
  }
  return ordered;
}

QString cutIntroduction(const QStringList& lines) {
  if (lines.isEmpty()) return {};
  if (lines.size() == 1) return lines.front();
  const QString& second = lines.at(1);
  // Rounds down: a second line of 18 characters keeps 10. Later lines are dropped, and a text of
  // one line is returned whole, without dots.
  const auto keep = static_cast<qsizetype>(std::floor(0.6 * static_cast<double>(second.size())));
  return lines.front() + second.left(keep) + QStringLiteral("...");
}

}  // namespace membercenter
