// The frame's user-defaults keys and the quotation module's per-user list
// writers: key names, absent values, per-user separation, the widget suite,
// clean-up, and durability across a restart (a second instance on the file).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "StoreFixture.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using KeyTools = Framework_NSUserDefaultsTools;
using platform::UserDefaults;

// A fresh instance on the standard file: what the next run of the app reads.
UserDefaults reopenedStandard() { return UserDefaults(UserDefaults::standard()->file()); }
// The second instance is built from the file path alone, so it sees only what the suite's own
// instance has already written to disk.
UserDefaults reopenedSuite() { return UserDefaults(UserDefaults::suite("group.sarvolen")->file()); }

// Values are written through the tools and mostly read back through a second instance on the same
// file, which shows that they reached the disk. The stores are shared by the whole process, so
// they are emptied before and after each test; some tests compare complete key lists and would
// fail on leftovers.
class UserDefaultsKeysTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    clear(*UserDefaults::standard());
    clear(*UserDefaults::suite("group.sarvolen"));
  }
  void TearDown() override {
    clear(*UserDefaults::standard());
    clear(*UserDefaults::suite("group.sarvolen"));
    // The quotation module's user ID is static and separate from the logged-on user. It is reset
    // here so that "u9" or "u10" does not carry over into the next test.
    Quotation_NSUserDefaultsTools::setUserID(std::nullopt);
    StoreFixture::TearDown();
  }
  static void clear(UserDefaults& defaults) {
    for (const std::string& key : defaults.keys()) defaults.remove(key);
  }
  // Logs `userID` on in the (new or current) store.
  static void logOnAs(const std::string& userID) { logOn(*Framework_MemoryData::GetInstance(), userID); }
};

TEST_F(UserDefaultsKeysTest, NothingStoredReadsAsDefaults) {
  logOnAs("u1");
  // Both first-load flags read as true when absent, so a fresh installation needs no stored value
  // to count as a first start.
  EXPECT_TRUE(KeyTools::isFirstLoad());
  EXPECT_TRUE(KeyTools::isFirstLoadMainPage());
  EXPECT_EQ(KeyTools::activeCode(), std::nullopt);
  EXPECT_TRUE(KeyTools::selectedMemberID().empty());
  EXPECT_EQ(KeyTools::lastSelectedEconomicMemberID(), std::nullopt);
  EXPECT_EQ(KeyTools::getUserName(), std::nullopt);
  EXPECT_TRUE(UserDefaults::standard()->keys().empty());  // reading stores nothing
}

TEST_F(UserDefaultsKeysTest, TextKeysAreNamedAsTheSystemNamesThemAndSurviveARestart) {
  logOnAs("u7");
  // `key` is the literal name expected in the file. It is spelled out here because renaming a key
  // would make values stored by an earlier run unreadable.
  struct Case {
    std::function<void(const std::optional<std::string>&)> set;
    std::function<std::optional<std::string>()> get;
    std::string key;
  };
  // The names of a pair do not always match: what setMarketID stores is read by getTraderID. One
  // key ends in "_u7" and therefore depends on the logon above.
  const Case cases[] = {
      {KeyTools::setActiveCode, KeyTools::activeCode, "ActiveCode"},
      {[](auto& v) { KeyTools::setMarketID("1001", v); }, [] { return KeyTools::getTraderID("1001"); },
       "Market1001TraderID"},
      {[](auto& v) { KeyTools::setTradeServerName(v, "3", "1001"); },
       [] { return KeyTools::getTradeServerName("3", "1001"); }, "TradeServerNameMarketID3_1001"},
      {KeyTools::setTrackViewURL, KeyTools::getTrackViewURL, "trackViewURL"},
      {KeyTools::setAllMemberInfoUpdateTime, KeyTools::getAllMemberInfoUpdateTime, "AllMemberUpdateTime_3.0.0"},
      {KeyTools::setAllMarketUpdateTime, KeyTools::getAllMarketUpdateTime, "AllMarketUpdateTime_3.0.0"},
      {KeyTools::setZMarketUpdateTime, KeyTools::getZMarketUpdateTime, "sarvolen_Market_UpdateTime_3.0.3"},
      {KeyTools::setFuncationAreaImageUpdateTime, KeyTools::getFuncationAreaImageUpdateTime,
       "AllFuncationImageUpdateTime_3.0.0"},
      {KeyTools::setCurrentWelcomeADIndex, KeyTools::getCurrentWelcomeADIndex, "CurrentWelcomeADindex_3.0.0"},
      {KeyTools::setLastSelectedEconomicMemberID, KeyTools::lastSelectedEconomicMemberID,
       "lastSelectedEconomicMemberID_u7"},
      {KeyTools::setToken, KeyTools::getToken, "token"},
      {KeyTools::setUserName, KeyTools::getUserName, "userNameForTodayExtension_3.0.0"},
  };
  for (const Case& c : cases) {
    // The value contains the key's name, so a getter that reads another entry's key cannot pass by
    // chance.
    const std::string value = "value of " + c.key;
    c.set(value);
    // The file is checked before the getter, and no explicit save is called in between: the setter
    // alone has to make the value durable.
    EXPECT_EQ(reopenedStandard().getString(c.key), value) << c.key;
    EXPECT_EQ(c.get(), value) << c.key;
    c.set(std::nullopt);  // storing nothing removes the key
    EXPECT_FALSE(reopenedStandard().contains(c.key)) << c.key;
    EXPECT_EQ(c.get(), std::nullopt) << c.key;
  }

  KeyTools::setFirstLoad(false);
  KeyTools::setFirstLoadMainPage(false);
  // Because an absent flag reads as true, the false returned by the getters below can only come
  // from the stored value.
  EXPECT_EQ(reopenedStandard().getBool("isFirstLoad_3.0.0"), false);
  EXPECT_EQ(reopenedStandard().getBool("isFirstLoadMainPage_3.0.0"), false);
  EXPECT_FALSE(KeyTools::isFirstLoad());
  EXPECT_FALSE(KeyTools::isFirstLoadMainPage());

  KeyTools::setSelectedMemberID(std::vector<std::string>{"M2", "M1"});
  // The list keeps the order in which it was given, "M2" before "M1"; it is not sorted on the way.
  EXPECT_EQ(reopenedStandard().getStringList("SelectedMemberID_u7"), (std::vector<std::string>{"M2", "M1"}));
}

TEST_F(UserDefaultsKeysTest, RememberedCodeIsInAPrivateFile) {
  KeyTools::setActiveCode("SECRET-PINS");
  const auto permissions = std::filesystem::status(UserDefaults::standard()->file()).permissions();
  // Masking with the group and others bits must leave nothing. Mode 0600 gives 0 and passes, while
  // 0644 leaves 044 and fails. The owner's bits are not looked at.
  EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST_F(UserDefaultsKeysTest, UsersOnOneDeviceKeepSeparateChoices) {
  logOnAs("alice");
  KeyTools::setSelectedMemberID(std::vector<std::string>{"A1"});
  KeyTools::setLastSelectedEconomicMemberID("A1");
  // Dropping the in-memory store between users means that what alice reads later must come from
  // the user defaults, under the key with her ID.
  Framework_MemoryData::cleanInstance();
  logOnAs("bob");
  // Alice's list is in the same file at this point, yet bob reads an empty one, because the user
  // ID is part of the key.
  EXPECT_TRUE(KeyTools::selectedMemberID().empty());
  KeyTools::setSelectedMemberID(std::vector<std::string>{"B1", "B2"});
  KeyTools::setLastSelectedEconomicMemberID("B2");

  Framework_MemoryData::cleanInstance();
  logOnAs("alice");
  EXPECT_EQ(KeyTools::selectedMemberID(), (std::vector<std::string>{"A1"}));
  EXPECT_EQ(KeyTools::lastSelectedEconomicMemberID(), "A1");

  // Without a logged-on user nothing is read or written under a user-less key.
  Framework_MemoryData::GetInstance()->setLogonUserInfo(nullptr);
  KeyTools::setSelectedMemberID(std::vector<std::string>{"X"});
  EXPECT_TRUE(KeyTools::selectedMemberID().empty());
  // This is the key that an empty user ID would produce. If it were written, choices made without
  // a logon would be shared by whoever comes next.
  EXPECT_FALSE(reopenedStandard().contains("SelectedMemberID_"));
}

TEST_F(UserDefaultsKeysTest, UserNameGoesToTheWidgetSuiteButIsReadFromTheStandardStore) {
  KeyTools::setUserName("demo");
  // One call writes two stores. Both are checked because the getter alone would not notice a
  // missing copy in the suite.
  EXPECT_EQ(reopenedSuite().getString("userNameForTodayExtension_3.0.0"), "demo");
  EXPECT_EQ(reopenedStandard().getString("userNameForTodayExtension_3.0.0"), "demo");

  // Only the suite's copy changes here. The getter still returning "demo" shows that it reads the
  // standard store.
  reopenedSuite().setString("userNameForTodayExtension_3.0.0", "written by the widget");
  EXPECT_EQ(KeyTools::getUserName(), "demo");
}

TEST_F(UserDefaultsKeysTest, CleanUpRemovesSessionKeysOnly) {
  logOnAs("u1");
  // A value is stored for each kind of key first, so that the comparison below shows both what
  // cleanUp() removes and what it leaves.
  KeyTools::setFirstLoad(false);
  KeyTools::setFirstLoadMainPage(false);
  KeyTools::setActiveCode("pins");
  KeyTools::setTrackViewURL("url");
  KeyTools::setAllMarketUpdateTime("t1");
  KeyTools::setAllMemberInfoUpdateTime("t2");
  KeyTools::setCurrentWelcomeADIndex("2");
  KeyTools::setToken("tok");
  KeyTools::setFuncationAreaImageUpdateTime("t3");
  KeyTools::setZMarketUpdateTime("t4");
  KeyTools::setUserName("u1");
  KeyTools::setSelectedMemberID(std::vector<std::string>{"M"});
  KeyTools::setLastSelectedEconomicMemberID("M");
  KeyTools::setMarketID("1001", "T1");

  KeyTools::cleanUp();

  // The whole list is compared, so a newly added key that survives cleanUp() fails here too. The
  // selected members of the user are removed while the last selected economic member stays. The
  // names are in byte order, which puts "isFirstLoadM" before "isFirstLoad_".
  EXPECT_EQ(reopenedStandard().keys(),
            (std::vector<std::string>{"Market1001TraderID", "isFirstLoadMainPage_3.0.0", "isFirstLoad_3.0.0",
                                      "lastSelectedEconomicMemberID_u1"}));
  // cleanUp() removes the user name from the standard store only; the copy for the widget remains.
  EXPECT_EQ(reopenedSuite().getString("userNameForTodayExtension_3.0.0"), "u1");
}

// ---- the quotation module's lists ----

Quotation_MyCommodityQuote commodity(const char* market, const char* code) {
  // Only the two fields that make up the stored text are filled in.
  Quotation_MyCommodityQuote quote;
  quote.marketID = market;
  quote.commodityID = code;
  return quote;
}

TEST_F(UserDefaultsKeysTest, QuotationListsAreKeptPerQuotationUser) {
  using Q = Quotation_NSUserDefaultsTools;
  // Nobody is logged on in this test: the ID set here is what ends up in the key names.
  Q::setUserID("u9");
  Q::setIssueDisplayMarket({"1001", "1002"});
  Q::setQuoteDisplayMarket({"1003"});
  Q::setTimebargainDisplayMarket({});
  EXPECT_EQ(reopenedStandard().getStringList("issueDisplayMarket_u9"), (std::vector<std::string>{"1001", "1002"}));
  EXPECT_EQ(reopenedStandard().getStringList("quoteDisplayMarket_u9"), (std::vector<std::string>{"1003"}));
  // An empty list replaces the stored one.
  EXPECT_EQ(reopenedStandard().getStringList("timebargainDisplayMarket_u9"), std::vector<std::string>{});
  Q::setIssueDisplayMarket({});
  // The result is a list that is present but empty, which differs from the nullopt read at the end
  // for a user who stored nothing.
  EXPECT_EQ(Q::issueDisplayMarket(), std::vector<std::string>{});

  // These three writers go to both the standard store and the suite, and the loop puts them
  // through the same checks.
  const std::pair<std::function<void(const std::vector<Quotation_MyCommodityQuote>&)>, std::string> writers[] = {
      {Q::setMyIssueCommodity, "myIssueCommodity_u9"},
      {Q::setMyQuoteCommodity, "myQuoteCommodity_u9"},
      {Q::setMyTimebargainCommodity, "myTimebargainCommodity_u9"},
  };
  for (const auto& [write, key] : writers) {
    write({commodity("1001", "A"), commodity("1002", "B")});
    // A commodity is stored as market, underscore and code: "1001" and "A" become "1001_A".
    const std::vector<std::string> expected{"1001_A", "1002_B"};
    EXPECT_EQ(reopenedStandard().getStringList(key), expected) << key;
    EXPECT_EQ(reopenedSuite().getStringList(key), expected) << key;
    // Here an empty list removes the key from both stores, unlike the display markets above, where
    // an empty list is stored as such.
    write({});
    EXPECT_FALSE(reopenedStandard().contains(key)) << key;
    EXPECT_FALSE(reopenedSuite().contains(key)) << key;
  }

  Q::setUserID("u10");
  // The list stored for u9 still holds "1003", but changing the user changes the key, so u10 reads
  // nothing.
  EXPECT_EQ(Q::quoteDisplayMarket(), std::nullopt);
}

}  // namespace
