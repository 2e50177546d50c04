// Per-user settings and the module's tools: keys per user, the stored
// dictionaries, defaults, the markets that have notices and the network type.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NewsFixture.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"

namespace {

using Tool = News_NoticeNSUserDefaultsTool;
using newstest::NewsFixture;
using TextIds = std::vector<std::string>;

// Switches the current user by copying the session, changing the name and setting the copy. The
// settings keys are made from this name, so the calls that follow read and write another user's
// values.
void becomeUser(const std::string& name) {
  auto state = News_NoticeMemoryData::GetInstance();
  auto session = *state->session();
  session.userName = name;
  state->setSession(session);
}

Notice_MarketInfo marketNamed(const char* id) {
  Notice_MarketInfo market;
  market.marketID = id;
  market.marketName = std::string("市场") + id;
  return market;
}

// Reduces markets to their ids, in order, for comparison. Each market must have an id, since it is
// dereferenced unchecked.
std::vector<std::string> idsOf(const std::vector<Notice_MarketInfo>& markets) {
  std::vector<std::string> ids;
  for (const auto& m : markets) ids.push_back(*m.marketID);
  return ids;
}

// The state is disposed on both sides of a test, so no user name carries over. The user defaults
// are not cleared here, which is why the tests work with user names of their own.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { News_NoticeMemoryData::dispose(); }
  void TearDown() override { News_NoticeMemoryData::dispose(); }
};

TEST_F(SettingsTest, TwoUsersKeepTheirOwnChoices) {
  becomeUser("alice");
  Tool::setSelectNewsModelID(TextIds{"3", "1"});
  Tool::setSelectedMarketID(TextIds{"1001"});
  Tool::setLastSelectedNoticeMarketID(std::string("1001"));
  becomeUser("bob");
  // The defaults differ: the chosen modes and the last market are nothing when unset, while the
  // selected markets come back as an empty list.
  EXPECT_EQ(Tool::selectNewsModelID(), std::nullopt);
  EXPECT_EQ(Tool::selectedMarketID(), TextIds{}) << "an empty list when nothing is stored";
  EXPECT_EQ(Tool::lastSelectedNoticeMarketID(), std::nullopt);
  Tool::setSelectNewsModelID(TextIds{"2"});
  becomeUser("alice");
  EXPECT_EQ(Tool::selectNewsModelID(), (TextIds{"3", "1"}));
  EXPECT_EQ(Tool::selectedMarketID(), TextIds{"1001"});
  EXPECT_EQ(platform::UserDefaults::standard()->getStringList("selectNewsModelID_alice"), (TextIds{"3", "1"}))
      << "the key as the system names it";
  // Setting nothing removes the key, so the value reads as never chosen and not as an empty
  // choice.
  Tool::setSelectNewsModelID(std::nullopt);
  EXPECT_FALSE(platform::UserDefaults::standard()->contains("selectNewsModelID_alice"));
}

TEST_F(SettingsTest, ModesAndTypesAreStoredWithTheirUpdateTimes) {
  becomeUser("carol");
  EXPECT_EQ(Tool::newsMode(), std::nullopt);
  Tool::setNewsModeArray({}, std::string("t1"));
  ASSERT_TRUE(Tool::newsMode());
  EXPECT_TRUE(Tool::newsMode()->modes.empty()) << "an empty list is a stored value";
  EXPECT_EQ(Tool::newsMode()->uptime, "t1");

  NoticeTypeInfo type;
  // The quotation marks in the name check that the stored text escapes them and gives them back
  // unchanged.
  type.noticetTypeName = "交易\"公告\"";
  type.noticeTypeID = "7";
  // The update time is left out, and must come back as nothing instead of an empty string.
  Tool::setNoticeTypeArray({type}, std::nullopt);
  const auto stored = Tool::noticeType();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->uptime, std::nullopt);
  ASSERT_EQ(stored->types.size(), 1u);
  EXPECT_EQ(stored->types[0].noticetTypeName, "交易\"公告\"");
  EXPECT_EQ(stored->types[0].noticeTypeID, "7");
  const auto text = platform::UserDefaults::standard()->getString("NoticeType_carol");
  ASSERT_TRUE(text);
  // The list of notice types is stored under the name "News_TypeArray" inside the text, and values
  // already stored depend on that name.
  EXPECT_NE(text->find("News_TypeArray"), std::string::npos);

  // Written past the tool, straight to the user's key, to put a value there that the tool itself
  // would not write.
  platform::UserDefaults::standard()->setString("NewsMode_carol", "not json");
  EXPECT_EQ(Tool::newsMode(), std::nullopt) << "a value that does not read is nothing";
}

TEST_F(SettingsTest, TheFirstVisitFlagIsOneValueFalseUntilWritten) {
  // This key holds no user name, so a value written by another test would still be there. It is
  // removed before the first check and again at the end.
  platform::UserDefaults::standard()->remove(Tool::kFirstGotoNoticeKey);
  EXPECT_FALSE(Tool::firstGotoNotice());
  becomeUser("dave");
  Tool::setFirstGotoNotice(true);
  becomeUser("erin");
  EXPECT_TRUE(Tool::firstGotoNotice());
  platform::UserDefaults::standard()->remove(Tool::kFirstGotoNoticeKey);
}

// The order comes from the module's markets and not from the list: "1003,1001" gives 1001 before
// 1003. The second 1002 among the markets adds nothing, so "1002,1002" gives it once.
TEST(NewsTools, MarketsNamedInTheListFollowTheModulesOrderOnce) {
  const std::vector<Notice_MarketInfo> all = {marketNamed("1001"), marketNamed("1002"), marketNamed("1003"),
                                              marketNamed("1002")};
  // An id the module doesn't know is dropped, as 9999 is, and the empty piece after the comma of
  // "1001," adds no market. No list and an empty list both give no markets.
  struct Case {
    std::optional<std::string> list;
    TextIds expected;
  };
  const Case cases[] = {
      {"1001,1003", {"1001", "1003"}},
      {"1003,1001", {"1001", "1003"}},
      {"1002,1002", {"1002"}},
      {"9999,1001", {"1001"}},
      {"", {}},
      {std::nullopt, {}},
      {"1001,", {"1001"}},
  };
  for (const auto& c : cases) EXPECT_EQ(idsOf(News_NoticeTools::marketsNamedIn(c.list, all)), c.expected) << c.list.value_or("(none)");
}

using AvailableMarketsTest = NewsFixture;

TEST_F(AvailableMarketsTest, TheServersListIsReadInTheModulesOrder) {
  // Set in an order that is not ascending, so the result shows whose order is kept. 1005 drops out
  // because the server's list doesn't name it, which leaves 1002 and 1001.
  state()->setAllMarketInfo({marketNamed("1002"), marketNamed("1005"), marketNamed("1001")});
  const auto markets = News_NoticeTools::getNoticeAvailableMarket();
  ASSERT_TRUE(markets);
  EXPECT_EQ(idsOf(*markets), (TextIds{"1002", "1001"}));
  EXPECT_EQ(server.requestsNamed("supportnoticemarket")[0].element("PINSCODE"), "DEMOPINS0001");

  // One scripted reply for each of the two calls below: first a refusal, then a reply without an
  // envelope. Both give nothing instead of an empty list, so a caller can tell a failure from a
  // server that names no markets.
  servlet().script("supportnoticemarket", {sim::Envelope("supportnoticemarket").retcode(-1).message("x").reply(),
                                           sim::Reply::empty()});
  EXPECT_EQ(News_NoticeTools::getNoticeAvailableMarket(), std::nullopt);
  EXPECT_EQ(News_NoticeTools::getNoticeAvailableMarket(), std::nullopt);
}

}  // namespace
