// First-logon synchronisation: the "bmi" traders, the flag, and the
// conversion of the device-wide quotation settings.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "ListsTestSupport.h"
#include "QV_FrameWork/Utils/Migration/Framework_TransitionTools.h"
#include "QV_FrameWork/Utils/Sync/Framework_GetTarloBandingTraderInfoTools.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using frametest::kCentralPath;
using SyncTools = Framework_GetTarloBandingTraderInfoTools;
using Entries = std::vector<Framework_MyCommodityEntry>;
using Strings = std::vector<std::string>;

// Records what the conversions hand to the quotation settings.
class RecordingWriter : public Framework_QuotationSettingsWriter {
 public:
  // Only this market setter counts, so marketCalls goes up by one per market conversion, not by
  // one per list handed over.
  void setIssueDisplayMarket(const Strings& ids) override {
    issueMarkets = ids;
    ++marketCalls;
  }
  void setQuoteDisplayMarket(const Strings& ids) override { quoteMarkets = ids; }
  void setTimebargainDisplayMarket(const Strings& ids) override { timeBargainMarkets = ids; }
  // Likewise the one commodity setter that counts. The lists are overwritten on each call, so a
  // repeated conversion with the same result shows up only in the counters.
  void setMyIssueCommodity(const Entries& list) override {
    issue = list;
    ++commodityCalls;
  }
  void setMyQuoteCommodity(const Entries& list) override { quote = list; }
  void setMyTimebargainCommodity(const Entries& list) override { timeBargain = list; }

  Strings issueMarkets, quoteMarkets, timeBargainMarkets;
  Entries issue, quote, timeBargain;
  int marketCalls = 0;
  int commodityCalls = 0;
};

// Builds the XML reply to the "hqgxhxx" request. Code "0" is success and carries an empty message.
// Passing nullopt leaves the value unset, which is a different case from an empty string.
sim::Reply bmiReply(const std::string& code, const std::optional<std::string>& value) {
  Framework_SyncCustomInfoFromServerResponseVO reply;
  auto& result = reply.result.emplace();
  result.RETCODE = code;
  result.MESSAGE = code == "0" ? "" : "会话已失效";
  result.value = value;
  return sim::Reply::xml(reply.getXmlString("hqgxhxx"));
}

// Renders each trader as key, slash, member ID. An unset member ID prints as "(null)", so an
// expected "11+501/" also asserts that the member ID is set and empty.
std::vector<std::string> syncTraderKeys(const Framework_TraderArray& traders) {
  std::vector<std::string> out;
  for (const auto& t : traders) out.push_back(t->getKey() + "/" + t->memberID.value_or("(null)"));
  return out;
}

class SyncTest : public frametest::FrameStoreTest {
 protected:
  void SetUp() override {
    FrameStoreTest::SetUp();
    writer = std::make_shared<RecordingWriter>();
    // Must be in place before a test runs a conversion, as the results then land in memory instead
    // of the stored user settings.
    SyncTools::setQuotationSettingsWriter(writer);
    auto defaults = platform::UserDefaults::standard();
    // The tests expect 11, 12, 13 and 14 to become 1001, 1002, 1003 and 1004. Market 99 turns up
    // in none of the expected lists, so it stands for an ID that is dropped.
    defaults->setStringList("displayMarket", {"11", "12", "99", "13", "14"});
    // Covers a plain entry per market kind, a malformed one ("11_X_Y") and one of the dropped
    // market ("99_C").
    defaults->setStringList("setMyCommodity", {"12_AB", "11_X_Y", "99_C", "13_D", "11_G"});
  }
  void TearDown() override {
    // The writer is held by the tools class, not by the fixture, so without this it would stay
    // installed for later tests. Null selects the default writer.
    SyncTools::setQuotationSettingsWriter(nullptr);
    FrameStoreTest::TearDown();
  }

  std::shared_ptr<RecordingWriter> writer;
};

TEST(SyncParseTest, BindingMarketInfoTable) {
  struct Case {
    const char* value;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {";11|501;12|502;", {"11+501/", "12+502/"}},
      {"11|501", {"11+501/"}},
      {"11", {"11+11/"}},                          // no "|": the whole entry is both IDs
      {"11|x|501", {"11+501/"}},                   // first and last part
      {"11|501;;12|502", {"11+501/", "12+502/"}},  // an empty entry is no trader
      {"", {}},
      {";;;", {}},
      {"|501", {"+501/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto traders = SyncTools::parseBindingMarketInfo(c.value);
    EXPECT_EQ(syncTraderKeys(traders), c.keys);
    for (const auto& t : traders) EXPECT_EQ(t->archiveClassName(), "Framework_TraderInfoVO");
  }
}

TEST(SyncParseTest, ServerCommodityGroupsFlattenInOrder) {
  // A group with two commodities yields two entries with the same market ID, and the empty group
  // 1002 yields none.
  const auto list = SyncTools::getTradeModeMyCommodityArrayWithArray({{"1001", {"A", "B"}}, {"1002", {}}, {"1003", {"C"}}});
  EXPECT_EQ(list, (Entries{{"1001", "A"}, {"1001", "B"}, {"1003", "C"}}));
}

// The stored trader 12+502 has member "m", while the parsed one has an empty member. It still
// counts as known, so duplicates are judged by market and trader ID alone, and the stored record
// with its member wins.
TEST_F(SyncTest, BmiTradersAreAddedAfterTheHistoryWithoutDuplicates) {
  auto existing = std::make_shared<TradeManager_HistoryTraderInfoVO>();
  existing->marketID = "12";
  existing->traderID = "502";
  existing->memberID = "m";
  ASSERT_TRUE(Framework_TransitionTools::writeHistoryTraders("u1001", {existing}));
  server.servlet(kCentralPath).script("hqgxhxx", {bmiReply("0", std::string(";11|501;12|502;"))});

  SyncTools::getTarloBindingMarketInfo();

  // at(0) throws when no request was sent, which fails the test here instead of reading past the
  // end.
  const auto request = server.requestsNamed("hqgxhxx").at(0);
  EXPECT_EQ(request.path, kCentralPath);
  EXPECT_EQ(request.element("SFSBM"), "PINS-u1001");
  EXPECT_EQ(request.element("SESSIONID"), "880001");
  EXPECT_EQ(request.element("HYBH"), "-1");
  EXPECT_EQ(request.element("MKH"), "-1");
  EXPECT_EQ(request.element("KEY"), "bmi");
  // Every record is kept, whatever its market, and the known trader is not repeated.
  EXPECT_EQ(syncTraderKeys(SyncTools::getHistoryTradersInformation()), (std::vector<std::string>{"12+502/m", "11+501/"}));
  EXPECT_FALSE(SyncTools::isFirstLogin());
}

// No reply is scripted here: the test server has to keep the saved value and return it to the
// later query. User, session and key are the same ones the query sends.
TEST_F(SyncTest, SavedSettingIsReadBack) {
  auto save = std::make_shared<Framework_SyncCustomInfoToServerRequestVO>();
  save->pinsCode = "PINS-u1001";
  save->sessionID = "880001";
  save->memberID = "-1";
  save->modelID = "100";
  save->key = "bmi";
  save->value = "1002|777";
  const auto saved = store->httpTrade()->sendSynchronousRequestVO(save);
  // The call returns a base pointer, and the cast gives null for any other reply type. The
  // assertion below stops the test before that null is dereferenced.
  const auto* reply = dynamic_cast<const Framework_SyncCustomInfoToServerResponseVO*>(saved.get());
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(memberlist::succeeded(*reply));

  SyncTools::getTarloBindingMarketInfo();
  EXPECT_EQ(syncTraderKeys(SyncTools::getHistoryTradersInformation()), (std::vector<std::string>{"1002+777/"}));
}

// The return code decides, not the value: a success without a value clears the flag, while a
// refusal that does carry a trader leaves it set.
TEST_F(SyncTest, FlagIsClearedOnlyWhenTheExchangeSucceeds) {
  struct Case {
    const char* name;
    sim::Reply reply;
    bool cleared;
  };
  const Case cases[] = {
      {"transport failure", sim::Reply::withStatus(500), false},
      {"refusal", bmiReply("-1", std::string("11|501")), false},
      {"success without a value", bmiReply("0", std::nullopt), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An absent key reads as a first logon. Removing it makes each case independent of what the
    // previous one did to the flag.
    platform::UserDefaults::standard()->remove("isFirstLoginu1001");
    ASSERT_TRUE(SyncTools::isFirstLogin());
    server.servlet(kCentralPath).script("hqgxhxx", {c.reply});
    SyncTools::getTarloBindingMarketInfo();
    EXPECT_EQ(SyncTools::isFirstLogin(), !c.cleared);
    // The refusal carries "11|501", so an empty history shows that the value of a refused reply is
    // not stored.
    EXPECT_TRUE(SyncTools::getHistoryTradersInformation().empty());
  }
}

// Two states are tracked separately: whether the exchange succeeded, and whether this user's
// settings were converted. A failing exchange is repeated at each start-up, but the conversion is
// not, as it would overwrite the user's later changes.
TEST_F(SyncTest, ConversionsRunOnceWhileTheExchangeKeepsFailing) {
  // The replies are used in order: the first run meets the transport failure, the second the
  // refusal.
  server.servlet(kCentralPath).script("hqgxhxx", {sim::Reply::withStatus(500), bmiReply("-1", std::nullopt)});
  std::vector<std::string> quotationUsers;
  const auto setUser = [&](const std::string& user) { quotationUsers.push_back(user); };

  // The result is true although the exchange failed, so it does not report the outcome of the
  // exchange.
  EXPECT_TRUE(SyncTools::runFirstLogonSynchronisation(setUser));
  EXPECT_EQ(writer->marketCalls, 1);
  EXPECT_EQ(writer->issueMarkets, (Strings{"1001"}));
  // Markets 12 and 14 both belong to this list and keep their order from displayMarket.
  EXPECT_EQ(writer->quoteMarkets, (Strings{"1002", "1004"}));
  EXPECT_EQ(writer->timeBargainMarkets, (Strings{"1003"}));
  EXPECT_EQ(writer->quote, (Entries{{"1002", "AB"}}));  // "11_X_Y" has two "_": skipped
  EXPECT_EQ(writer->timeBargain, (Entries{{"1003", "D"}}));
  EXPECT_EQ(writer->issue, (Entries{{"1001", "G"}}));

  // The next start-up asks again, but leaves the user's quotation lists alone.
  EXPECT_TRUE(SyncTools::runFirstLogonSynchronisation(setUser));
  // The server's count is cumulative: one request for each of the two runs so far.
  EXPECT_EQ(server.requestsNamed("hqgxhxx").size(), 2u);
  EXPECT_EQ(writer->marketCalls, 1);
  EXPECT_EQ(writer->commodityCalls, 1);
  EXPECT_TRUE(SyncTools::isFirstLogin());
  // The callback receives the user on each run, including the one that converts nothing.
  EXPECT_EQ(quotationUsers, (std::vector<std::string>{"u1001", "u1001"}));

  // Success clears the flag; after that nothing is asked at all.
  server.servlet(kCentralPath).script("hqgxhxx", {bmiReply("0", std::string("11|501"))});
  EXPECT_TRUE(SyncTools::runFirstLogonSynchronisation(setUser));
  EXPECT_FALSE(SyncTools::isFirstLogin());
  EXPECT_TRUE(SyncTools::runFirstLogonSynchronisation(setUser));
  // Two more runs add only one request, because the flag was already cleared when the last one
  // started.
  EXPECT_EQ(server.requestsNamed("hqgxhxx").size(), 3u);
  EXPECT_EQ(writer->marketCalls, 1);

  // Another user on the device gets the device-wide settings converted for him.
  logOn("u2002");
  server.servlet(kCentralPath).script("hqgxhxx", {bmiReply("0", std::nullopt)});
  EXPECT_TRUE(SyncTools::runFirstLogonSynchronisation(setUser));
  // The count rises from 1 to 2, so the record of a finished conversion belongs to the user, not
  // to the device.
  EXPECT_EQ(writer->marketCalls, 2);
}

TEST_F(SyncTest, MissingConversionTableEndsTheSynchronisationAndIsRetried) {
  QTemporaryDir resources;
  ASSERT_TRUE(resources.isValid());
  const std::filesystem::path bundle = std::filesystem::path(resources.path().toStdString()) / "Main.bundle";
  std::filesystem::create_directories(bundle);
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // tables are loaded.
  std::ofstream(bundle / "zsM3ToM6.txt") << R"({"11": "1001"})";  // zsM6ToModel is missing
  ::setenv("VELK_RESOURCES", resources.path().toUtf8().constData(), 1);
  server.servlet(kCentralPath).script("hqgxhxx", {sim::Reply::withStatus(500)});
  // The result is kept and checked only after the environment variable is unset. A null callback
  // is accepted.
  const bool finished = SyncTools::runFirstLogonSynchronisation(nullptr);
  // Has to run while the variable still points to the incomplete bundle. Loading the table
  // directly throws, whereas the synchronisation reports the same condition as false.
  EXPECT_ANY_THROW(SyncTools::loadModelTable());
  ::unsetenv("VELK_RESOURCES");

  EXPECT_FALSE(finished);
  // Nothing reaches the writer, even though the first table was present and maps market 11.
  EXPECT_EQ(writer->marketCalls, 0);
  // With the tables back, the next start-up converts.
  server.servlet(kCentralPath).script("hqgxhxx", {sim::Reply::withStatus(500)});
  EXPECT_TRUE(SyncTools::runFirstLogonSynchronisation(nullptr));
  // The aborted run did not mark the conversion as done, otherwise the count would still be 0.
  EXPECT_EQ(writer->marketCalls, 1);
}

TEST_F(SyncTest, DefaultWriterStoresTheQuotationModulesKeysForTheUser) {
  SyncTools::setQuotationSettingsWriter(nullptr);  // the default
  server.servlet(kCentralPath).script("hqgxhxx", {bmiReply("-1", std::nullopt)});
  // The exchange is refused, so the keys checked below come from the conversion alone.
  SyncTools::runFirstLogonSynchronisation(nullptr);
  auto defaults = platform::UserDefaults::standard();
  auto suite = platform::UserDefaults::suite("group.sarvolen");
  EXPECT_EQ(defaults->getStringList("issueDisplayMarket_u1001"), (Strings{"1001"}));
  EXPECT_EQ(defaults->getStringList("quoteDisplayMarket_u1001"), (Strings{"1002", "1004"}));
  // An entry is stored as market and commodity joined by "_", and the user is appended to the key
  // in the same way.
  EXPECT_EQ(defaults->getStringList("myQuoteCommodity_u1001"), (Strings{"1002_AB"}));
  EXPECT_EQ(suite->getStringList("myQuoteCommodity_u1001"), (Strings{"1002_AB"}));
  // The device-wide settings stay.
  EXPECT_TRUE(defaults->contains("displayMarket"));
  // They have to survive, since another user logging on later is converted from the same settings.
  EXPECT_TRUE(defaults->contains("setMyCommodity"));
}

}  // namespace
