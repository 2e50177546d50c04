// The user centre's input rules, limits and link forms, as tables.

#include <gtest/gtest.h>

#include <string>

#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "QV_FrameWork/Controller/UserCenter/FeedbackAbout/Framework_FeedbackAboutScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_SettingsSync.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterVC.h"
#include "QV_FrameWork/Controller/UserCenter/QuotationSettings/Framework_QuotationSettingsScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Security/Framework_SecurityScreens.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"

namespace {

// Counts pieces, not bytes, so the tables can state their limits in characters: repeat("张", 32) is
// 32 characters but 96 bytes of UTF-8. A count of zero gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(UserCenterRules, PasswordFormReportsTheFirstBrokenRule) {
  struct Case {
    std::string oldPassword, newPassword, confirmation;
    const char* error;  // nullptr: passes
  };
  // The rows pin the order of the checks. With all three fields empty the old password is
  // reported, an empty new password is reported before the mismatch with "abc", and an empty
  // confirmation before the mismatch with "abcd1234". The txPasswordError rows repeat the new
  // password as confirmation, so that rule alone can fail. sixteen times "a1" is 32 characters and
  // passes; one more makes 33 and fails.
  const Case cases[] = {
      {"", "", "", "txOrdPasswordIsNil"},
      {"old", "", "abc", "txNewPasswordIsNil"},
      {"old", "abcd1234", "", "txConfirmPasswordIsNil"},
      {"old", "12345678", "12345678", "txPasswordError"},             // only digits
      {"old", "abcdefgh", "abcdefgh", "txPasswordError"},             // only letters
      {"old", "abc1234", "abc1234", "txPasswordError"},               // 7 characters
      {"old", repeat("a1", 16) + "b", repeat("a1", 16) + "b", "txPasswordError"},  // 33
      {"old", "abcd 1234", "abcd 1234", "txPasswordError"},           // a blank
      {"old", "abcd1234", "abcd1235", "txConfirmPasswordError"},
      {"old", "abcd1234", "abcd1234", nullptr},
      {"old", repeat("a1", 16), repeat("a1", 16), nullptr},           // 32
  };
  for (const auto& c : cases) {
    const auto error = usercenter::passwordFormError(c.oldPassword, c.newPassword, c.confirmation);
    // A null entry stands for a form that passes, so it is checked as an empty optional and not
    // compared as text.
    if (c.error) EXPECT_EQ(error, c.error) << c.newPassword;
    else EXPECT_FALSE(error) << c.newPassword << " -> " << error.value_or("");
  }
}

TEST(UserCenterRules, SecurityAnswerTakesCjkLettersAndDigitsUpTo32) {
  // The limit counts characters, not bytes: 32 times "张" takes 96 bytes and is still valid. A
  // blank or a punctuation mark spoils an answer whose other characters are all allowed, and an
  // empty answer is invalid too.
  const std::pair<std::string, bool> cases[] = {
      {"张三abc123", true},
      {repeat("张", 32), true},
      {repeat("张", 33), false},
      {"张 三", false},
      {"张三!", false},
      {"", false},
      {"\xF0\x9F\x98\x80", false},  // an emoji
      {"龥", true},                  // U+9FA5, the last one taken
      {"\xE9\xBE\xA6", false},       // U+9FA6
  };
  for (const auto& [answer, valid] : cases) EXPECT_EQ(framework_account::validateAnswer(answer), valid) << answer;
}

TEST(UserCenterRules, FeedbackTextIsCutAt256Utf16UnitsNeverInsideACharacter) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct Case {
    std::string text;
    std::size_t length;
    bool cut;
  };
  // Lengths are in UTF-16 units: 300 "汉" are 900 bytes and are cut to 256 units, while 128 emoji
  // make exactly 256 and stay whole. 255 letters plus an emoji come to 257, and since half a pair
  // cannot be kept, the result is 255, one short of the limit.
  const Case cases[] = {
      {repeat("a", 255), 255, false},
      {repeat("a", 256), 256, false},
      {repeat("a", 300), 256, true},
      {repeat("汉", 300), 256, true},
      {repeat("a", 255) + emoji, 255, true},  // the pair would straddle the limit: left out
      {repeat(emoji, 128), 256, false},
  };
  for (const auto& c : cases) {
    const auto limited = usercenter::limitFeedbackText(c.text);
    EXPECT_EQ(limited.length, c.length);
    EXPECT_EQ(limited.cut, c.cut);
    EXPECT_LE(limited.text.size(), c.text.size());
    // What is kept must match the start of the input byte for byte: the cut may drop the end but
    // must not alter or re-encode the rest.
    EXPECT_TRUE(c.text.starts_with(limited.text));
  }
  EXPECT_EQ(usercenter::feedbackCounter(256), "256/256");
  EXPECT_EQ(usercenter::feedbackCounter(0), "0/256");
}

TEST(UserCenterRules, ContactStopsAt36Utf16Units) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  struct Case {
    std::string current;
    std::size_t replaced;
    std::string replacement;
    bool allowed;
  };
  // The length after the change decides: current minus replaced plus replacement, at most 36. So
  // 36 - 1 + 1 = 36 passes, 35 + 20 = 55 does not, 10 + 26 = 36 just fits, and an emoji fits after
  // 34 letters (36) but not after 35 (37). The answer is yes or no for the whole change; a paste
  // that is too long is not shortened to fit.
  const Case cases[] = {
      {repeat("a", 35), 0, "b", true},
      {repeat("a", 36), 0, "b", false},          // typing stops
      {repeat("a", 36), 1, "", true},            // deleting always works
      {repeat("a", 36), 1, "b", true},           // replacing one by one
      {repeat("a", 35), 0, repeat("b", 20), false},  // a paste that would pass 36
      {repeat("a", 10), 0, repeat("b", 26), true},
      {repeat("a", 35), 0, emoji, false},        // two units
      {repeat("a", 34), 0, emoji, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(usercenter::contactAllowsChange(c.current, c.replaced, c.replacement), c.allowed)
        << c.current.size() << " + " << c.replacement;
}

TEST(UserCenterRules, LinksOpenOnlyHttpSitesAndWellFormedMailAndPhone) {
  const std::pair<const char*, const char*> sites[] = {
      {"http://example.com/", "http://example.com/"},
      {"HTTPS://example.com/a?b=1", "https://example.com/a?b=1"},
      {"www.example.com", nullptr},
      {"ftp://example.com", nullptr},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http://", nullptr},
      {"", nullptr},
  };
  for (const auto& [site, expected] : sites) {
    const auto url = usercenter::websiteURL(site);
    if (expected) {
      // ASSERT leaves the test here when there is no URL, so the next line does not dereference an
      // empty optional.
      ASSERT_TRUE(url) << site;
      EXPECT_EQ(url->toString(), expected);
    } else {
      EXPECT_FALSE(url) << site;
    }
  }

  // Both sides of the "@" must be there, and exactly one "@" is accepted. A "?" is percent-encoded
  // into the address; left bare it would start the mailto header fields, and "subject=hi" would
  // become a subject line instead of part of the address.
  const std::pair<const char*, const char*> mails[] = {
      {"service@example.com", "mailto:service@example.com"},
      {"a b@example.com", "mailto:a%20b@example.com"},
      {"x@example.com?cc=evil@example.com", nullptr},          // a second "@"
      {"x@example.com?subject=hi", "mailto:x@example.com%3Fsubject%3Dhi"},
      {"客服@example.com", "mailto:%E5%AE%A2%E6%9C%8D@example.com"},
      {"no-at-sign", nullptr},
      {"@example.com", nullptr},
      {"x@", nullptr},
  };
  for (const auto& [mail, expected] : mails) {
    const auto url = usercenter::mailtoURL(mail);
    if (expected) {
      ASSERT_TRUE(url) << mail;
      // FullyEncoded is needed to see the escapes: QUrl's default form shows "%20" and the encoded
      // Chinese characters decoded again, and would not match the table.
      EXPECT_EQ(url->toString(QUrl::FullyEncoded), expected);
      EXPECT_EQ(url->scheme(), "mailto");
    } else {
      EXPECT_FALSE(url) << mail;
    }
  }

  ASSERT_TRUE(usercenter::telURL("400-000 0000"));
  // Blanks are dropped while hyphens and a leading plus stay. "#" must be encoded as %23, because
  // a bare one would begin the URL's fragment and cut the number short. Text made of letters gives
  // no URL.
  EXPECT_EQ(usercenter::telURL("400-000 0000")->toString(QUrl::FullyEncoded), "tel:400-0000000");
  EXPECT_EQ(usercenter::telURL("+86 10#1")->toString(QUrl::FullyEncoded), "tel:+8610%231");
  EXPECT_FALSE(usercenter::telURL("call us"));
}

TEST(UserCenterRules, DownloadedStyleKeepsOnlyZeroToFiveAndNeverAnEmptyValue) {
  // The leading number is read and then checked against 0 to 5: " 2x" skips the blank, stops at
  // the x and gives "2", while "6" and "-1" are numbers but out of range. Empty and absent values
  // both give nothing, unlike "abc", so neither of them can reset the style to 0.
  const std::pair<SharedText, std::optional<std::string>> cases[] = {
      {"3", "3"}, {"0", "0"}, {"5", "5"}, {" 2x", "2"}, {"6", std::nullopt}, {"-1", std::nullopt},
      {"abc", "0"},              // no leading digits reads as 0
      {"", std::nullopt},        // empty: the style stays as it is
      {std::nullopt, std::nullopt},
  };
  for (const auto& [value, style] : cases)
    EXPECT_EQ(Framework_SettingsSync::styleFromValue(value), style) << value.value_or("(absent)");
  // Leading, trailing and doubled separators yield no empty members, so the five pieces of
  // ";1001;;1002;" come down to two.
  EXPECT_EQ(Framework_SettingsSync::splitMembers(";1001;;1002;"), (std::vector<std::string>{"1001", "1002"}));
}

TEST(UserCenterRules, UploadSkipsSettingsWithoutAValue) {
  using Items = std::vector<std::pair<std::string, std::string>>;
  QuotationSyncWithServerVO settings;
  settings.style = "2";
  settings.refreshTime = "";
  settings.selectMarket = "1|2";
  // The empty refreshTime is left out, not sent as an empty value. The order of the items is part
  // of the expectation, and the members are joined with ";", the separator that splitMembers takes
  // apart.
  EXPECT_EQ(Framework_SettingsSync::uploadItems(settings, {"1001", "1002"}),
            (Items{{"style", "2"}, {"selectMarket", "1|2"}, {"focusMember", "1001;1002"}}));
  // Members are uploaded even when there are no settings at all; with neither, the list is empty
  // and there is nothing to send.
  EXPECT_EQ(Framework_SettingsSync::uploadItems(std::nullopt, {"1001"}), (Items{{"focusMember", "1001"}}));
  EXPECT_TRUE(Framework_SettingsSync::uploadItems(std::nullopt, {}).empty());
}

TEST(UserCenterRules, ChooserTablesAndGeometry) {
  // Each pair is checked in both directions, so the two lookups must stay exact inverses. A tag or
  // a number of seconds outside the table gives an empty result and not the nearest entry.
  const std::pair<int, std::int64_t> refresh[] = {{1, -1}, {2, 3}, {3, 5}, {4, 10}, {5, 15}, {6, 86400}};
  for (const auto& [tag, seconds] : refresh) {
    EXPECT_EQ(usercenter::refreshSecondsForTag(tag), seconds);
    EXPECT_EQ(usercenter::tagForRefreshSeconds(seconds), tag);
  }
  EXPECT_FALSE(usercenter::refreshSecondsForTag(7));
  EXPECT_FALSE(usercenter::tagForRefreshSeconds(2));
  const QSizeF card = usercenter::styleItemSize(320);
  EXPECT_DOUBLE_EQ(card.width(), 130);
  // The height is four thirds of the width, 130 * 4 / 3 = 173.33..., which has no exact decimal
  // form, hence the tolerance.
  EXPECT_NEAR(card.height(), 173.33, 0.01);

  using Options = Framework_OptionsListTableViewController;
  // For index 0 the row shows only when the value is "1"; "0" and an absent value both collapse it
  // to 0. Index 3 keeps its 50 even without a value, so the switch must not be applied to it.
  EXPECT_EQ(Options::rowHeight(0, "1"), 50);
  EXPECT_EQ(Options::rowHeight(0, "0"), 0);
  EXPECT_EQ(Options::rowHeight(0, std::nullopt), 0);
  EXPECT_EQ(Options::rowHeight(3, std::nullopt), 50);
  EXPECT_EQ(Options::headerHeight(0, "1"), 10);
  // The hidden header shrinks to 0.1, not to 0 as the row does.
  EXPECT_DOUBLE_EQ(Options::headerHeight(0, std::nullopt), 0.1);
  EXPECT_EQ(Options::headerHeight(4, "1"), 18);
  EXPECT_EQ(Options::headerHeight(2, "1"), 40);
}

TEST(UserCenterRules, HeaderShowsIdWithoutNameAndDashesWithoutMail) {
  Framework_LogonUserInfoVO user;
  user.userID = "demo";
  // The name falls back to the ID only when it is absent, not when it is empty, so the check must
  // be on presence and not on length.
  EXPECT_EQ(Framework_UserCenterVC::headerName(&user), "demo");
  EXPECT_EQ(Framework_UserCenterVC::headerMail(&user), "--");
  user.name = "";  // present though empty: shown as it is
  user.mail = "a@b.c";
  EXPECT_EQ(Framework_UserCenterVC::headerName(&user), "");
  EXPECT_EQ(Framework_UserCenterVC::headerMail(&user), "a@b.c");
}

}  // namespace
