// Trader archives and their migration to the trade account manager's classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ListsTestSupport.h"
#include "QV_FrameWork/Utils/Cache/Framework_ListArchive.h"
#include "QV_FrameWork/Utils/Migration/Framework_TransitionTools.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"

namespace {

namespace fs = std::filesystem;

// T picks the class under which the record is archived, which is what the migration changes. The
// market and trader IDs form the key, as in "1002+t2".
template <class T>
std::shared_ptr<T> trader(const std::string& market, const std::string& traderID, const std::string& member = "m") {
  auto record = std::make_shared<T>();
  record->marketID = market;
  record->traderID = traderID;
  record->memberID = member;
  return record;
}

// A binding in the class used before the migration. The password is stored just as given, so tests
// can compare it character for character.
std::shared_ptr<BindingTraderInfoVO> bound(const std::string& market, const std::string& traderID,
                                           const std::string& member, const std::string& password) {
  auto record = trader<BindingTraderInfoVO>(market, traderID, member);
  record->traderPWD = password;
  return record;
}

// Looks for the class that the migration produces. A record of another class gives the marker text
// instead of nullopt, so a failed conversion is not mistaken for a binding without a password.
std::optional<std::string> passwordOf(const std::shared_ptr<Framework_TraderRecord>& record) {
  const auto* binding = dynamic_cast<const TradeManager_BindingTraderInfoVO*>(record.get());
  return binding ? binding->traderPWD : std::optional<std::string>("(not a binding)");
}

// The class names in file order; comparing the whole list checks both which records were converted
// and that none moved.
std::vector<std::string> classesOf(const Framework_TraderArray& traders) {
  std::vector<std::string> out;
  for (const auto& t : traders) out.push_back(t->archiveClassName());
  return out;
}

// Keys have the form market+trader. The order is kept, so a comparison also fails when records are
// merely rearranged.
std::vector<std::string> migrationTraderKeys(const Framework_TraderArray& traders) {
  std::vector<std::string> out;
  for (const auto& t : traders) out.push_back(t->getKey());
  return out;
}

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened gives an
// empty string, so two missing files would compare equal.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The store lists the demo markets 1001 and 1002; the user is "u1001".
class MigrationTest : public frametest::FrameStoreTest {
 protected:
  // The base class sets up first, since the market list goes into the store that comes from it. A
  // test may replace the list later.
  void SetUp() override {
    FrameStoreTest::SetUp();
    Orvane_MarketResponseRecVO a, b;
    a.marketID = "1001";
    b.marketID = "1002";
    store->setAllMarketInfoArray(Framework_MemoryData::MarketList{a, b});
  }
};

// The list mixes two classes and is deliberately unsorted: 1002+t2, 1001+t9, 1001+t1. Only the
// HistoryTraderInfoVO records change class; the plain Framework_TraderInfoVO in the middle keeps
// its own class and its place.
TEST_F(MigrationTest, HistoryIsRewrittenInTheManagersClassInTheSameOrder) {
  ASSERT_TRUE(Framework_TransitionTools::writeHistoryTraders(
      "u1001", {trader<HistoryTraderInfoVO>("1002", "t2", "m2"), trader<Framework_TraderInfoVO>("1001", "t9", ""),
                trader<HistoryTraderInfoVO>("1001", "t1", "m1")}));

  // Takes no user: it works on the files of the user set in the store, here u1001.
  Framework_TransitionTools::transitionBegin();

  const auto after = Framework_TransitionTools::readHistoryTraders("u1001");
  EXPECT_EQ(classesOf(after), (std::vector<std::string>{"TradeManager_HistoryTraderInfoVO", "Framework_TraderInfoVO",
                                                        "TradeManager_HistoryTraderInfoVO"}));
  EXPECT_EQ(migrationTraderKeys(after), (std::vector<std::string>{"1002+t2", "1001+t9", "1001+t1"}));
  EXPECT_EQ(after[0]->memberID, "m2");
  EXPECT_EQ(after[1]->memberID, "");

  // A second run finds nothing to convert and leaves the file alone.
  const std::string bytes = bytesOf(Framework_TransitionTools::historyFile("u1001"));
  Framework_TransitionTools::transitionBegin();
  EXPECT_EQ(bytesOf(Framework_TransitionTools::historyFile("u1001")), bytes);
}

// The password is opaque text to the migration. It must come back identical, with the trailing
// "==", while the class around it changes; key and member ID must survive too.
TEST_F(MigrationTest, BindingPasswordSurvivesTheMigrationUnchanged) {
  ASSERT_TRUE(Framework_TransitionTools::writeBindingTraders(
      "u1001", {bound("1001", "t1", "m1", "Q2xbwMCiOKR8aG==")}));
  Framework_TransitionTools::transitionBegin();
  const auto after = Framework_TransitionTools::readBindingTraders("u1001");
  // Stops the test here if the record was lost, since the lines below index after[0].
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0]->archiveClassName(), "TradeManager_BindingTraderInfoVO");
  EXPECT_EQ(passwordOf(after[0]), "Q2xbwMCiOKR8aG==");
  EXPECT_EQ(after[0]->getKey(), "1001+t1");
  EXPECT_EQ(after[0]->memberID, "m1");
}

// Two ways of reading are compared: one filters by the store's market list, the other returns all
// that the file holds. Market 3003 is not among 1001 and 1002, so its trader appears only in the
// second.
TEST_F(MigrationTest, TradersOfUnlistedMarketsAreHiddenNotDeleted) {
  ASSERT_TRUE(Framework_TransitionTools::writeBindingTraders(
      "u1001", {bound("1001", "t1", "m", "PWD1"), bound("3003", "t3", "m", "PWD3")}));
  Framework_TransitionTools::transitionBegin();

  // For display only the listed market's trader shows.
  EXPECT_EQ(migrationTraderKeys(Framework_TransitionTools::getBindingTradersInformation()), (std::vector<std::string>{"1001+t1"}));
  // The file still holds the other one, password included, converted too.
  const auto all = Framework_TransitionTools::getAllBindingTradersInformation();
  ASSERT_EQ(migrationTraderKeys(all), (std::vector<std::string>{"1001+t1", "3003+t3"}));
  EXPECT_EQ(passwordOf(all[1]), "PWD3");
  EXPECT_EQ(all[1]->archiveClassName(), "TradeManager_BindingTraderInfoVO");

  // With no market listed at all the migration still converts and keeps everything.
  store->setAllMarketInfoArray(Framework_MemoryData::MarketList{});
  // Written after the market list was emptied, so a migration that filtered by listed markets
  // would lose this record.
  ASSERT_TRUE(Framework_TransitionTools::writeHistoryTraders("u1001", {trader<HistoryTraderInfoVO>("3003", "t3")}));
  Framework_TransitionTools::transitionBegin();
  // The filtered reading is empty because no market is listed; the next check finds the same
  // trader still on file, and converted.
  EXPECT_TRUE(Framework_TransitionTools::getHistoryTradersInformation().empty());
  EXPECT_EQ(classesOf(Framework_TransitionTools::getAllHistoryTradersInformation()),
            (std::vector<std::string>{"TradeManager_HistoryTraderInfoVO"}));
}

// The trade account manager's own reader is pointed at the files that the migration wrote, which
// shows that both modules agree on file location and format.
TEST_F(MigrationTest, MigratedFilesAreTheTradeManagersLists) {
  ASSERT_TRUE(Framework_TransitionTools::writeBindingTraders(
      "u1001", {bound("1001", "t1", "m1", "PWD1"), bound("3003", "t3", "m", "PWD3")}));
  Framework_TransitionTools::transitionBegin();

  // Discards any instance left from before, so the user and the markets come only from the lines
  // below.
  TradeManager_MemoryData::cleanInstance();
  auto manager = TradeManager_MemoryData::GetInstance();
  manager->setUserName("u1001");
  MarketVO offered;
  offered.marketID = "1001";
  // Only 1001 is offered, so of the two traders on file the reader returns one, 1001+t1. The user
  // name set above must be the one the files were written for.
  manager->setAllMarketInfoArray({offered});
  const auto read = TradeManager_WriteToFile::getBindingTradersInformation();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].getKey(), "1001+t1");
  EXPECT_EQ(read[0].memberID, "m1");
  EXPECT_EQ(read[0].traderPWD, "PWD1");

  // The migration kept the account of the market no longer offered; the
  // trade account manager's next change to the list drops it.
  TradeManager_MemoryDataCacheTools::replaceBindingTraderVO(read[0]);
  EXPECT_EQ(migrationTraderKeys(Framework_TransitionTools::readBindingTraders("u1001")), (std::vector<std::string>{"1001+t1"}));
  // Releases this test's hold before the instance is discarded, so that a later test does not find
  // this user and market list.
  manager.reset();
  TradeManager_MemoryData::cleanInstance();
}

// Covers three cases: a valid list without traders, a list holding a record of an unknown class,
// and a user without a file. The files are compared byte for byte, because rewriting an unreadable
// list as an empty one would destroy its contents.
TEST_F(MigrationTest, EmptyUnreadableOrMissingFilesAreLeftAlone) {
  const fs::path history = Framework_TransitionTools::historyFile("u1001");
  const fs::path binding = Framework_TransitionTools::bindingFile("u1001");
  ASSERT_TRUE(Framework_TransitionTools::writeHistoryTraders("u1001", {}));
  // The outer class is the archive's own and the count matches; only the class of rec0 is unknown.
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // bytesOf reads it.
  std::ofstream(binding) << R"({"$class":"TradeManager_BindingTradesArchive","$values":{"BindingTradesCount":1,)"
                            R"("rec0":{"$class":"SomethingElse","$values":{}}}})";
  const std::string historyBytes = bytesOf(history);
  const std::string bindingBytes = bytesOf(binding);

  Framework_TransitionTools::transitionBegin();

  EXPECT_EQ(bytesOf(history), historyBytes);
  EXPECT_EQ(bytesOf(binding), bindingBytes);
  EXPECT_TRUE(Framework_TransitionTools::readHistoryTraders("u1001").empty());
  EXPECT_TRUE(Framework_TransitionTools::readBindingTraders("u1001").empty());  // an unknown class is refused
  // Asking for a user's path must not create a file there.
  EXPECT_FALSE(fs::exists(Framework_TransitionTools::historyFile("nobody")));
}

// Both users start with records of the class used before the migration. Only the current user's
// file may change, so the other's is compared byte for byte.
TEST_F(MigrationTest, EachUserHasFilesOfHisOwn) {
  ASSERT_TRUE(Framework_TransitionTools::writeHistoryTraders("u2002", {trader<HistoryTraderInfoVO>("1001", "other")}));
  const std::string otherBytes = bytesOf(Framework_TransitionTools::historyFile("u2002"));
  ASSERT_TRUE(Framework_TransitionTools::writeHistoryTraders("u1001", {trader<HistoryTraderInfoVO>("1001", "mine")}));

  Framework_TransitionTools::transitionBegin();  // for u1001

  // The file name is the user ID followed by a fixed ending, which is what keeps the users apart
  // inside the one folder.
  EXPECT_EQ(Framework_TransitionTools::historyFile("u1001").filename(), "u1001HistoryTradesInfos");
  EXPECT_EQ(Framework_TransitionTools::historyFile("u1001").parent_path().filename(), "TradeManagerFile");
  EXPECT_EQ(bytesOf(Framework_TransitionTools::historyFile("u2002")), otherBytes);
  EXPECT_EQ(classesOf(Framework_TransitionTools::getHistoryTradersInformation()),
            (std::vector<std::string>{"TradeManager_HistoryTraderInfoVO"}));

  // A user ID from the server cannot lead out of the folder.
  const fs::path escaped = Framework_TransitionTools::historyFile("../../evil");
  EXPECT_EQ(escaped.parent_path(), documents() / "TradeManagerFile");
}

// Writes and reads one item through the list archive directly, without the migration. The set
// fields cover text, a fraction, a flag and a whole number; isSuccess is left alone and must come
// back false.
TEST_F(MigrationTest, FundItemsAreArchivedWithTheirFields) {
  auto fund = std::make_shared<FundItemVO>();
  fund->item.tradeID = "t1";
  fund->item.marketID = "1001";
  fund->item.currentCapital = 1234.5;
  fund->item.isJoinFund = true;
  fund->item.sort = 7;
  const fs::path file = documents() / "funds";
  ASSERT_TRUE(Framework_ListArchive::write(Framework_ListArchive::kZMarkets, file, {fund}));
  const auto items = Framework_ListArchive::read(Framework_ListArchive::kZMarkets, file);
  // The result is tested before its size is read, since a failed read yields no list at all.
  ASSERT_TRUE(items && items->size() == 1);
  const auto* back = dynamic_cast<const FundItemVO*>(items->front().get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->item.tradeID, "t1");
  EXPECT_DOUBLE_EQ(back->item.currentCapital, 1234.5);
  EXPECT_TRUE(back->item.isJoinFund);
  EXPECT_FALSE(back->item.isSuccess);
  EXPECT_EQ(back->item.sort, 7);
}

}  // namespace
