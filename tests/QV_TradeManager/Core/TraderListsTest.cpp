/*
 * Exercises the per-user lists of history accounts, bound accounts, chosen markets and funds,
 * together with the files behind them. Most tests write through the cache tools, then switch or
 * recreate the store to prove that the data came from disk. An account is identified by market and
 * trader together, and entries outside the offered markets are filtered on reading. Removing the
 * last account of a list also removes the files that depend on it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "platform/foundation/Paths.h"
#include "QV_TradeManager/Core/CoreTestSupport.h"

namespace {

using namespace coretest;
using Cache = TradeManager_MemoryDataCacheTools;
using ListFiles = TradeManager_WriteToFile;
using Keys = std::vector<std::string>;

// A funds summary stand-in: archived with its market under "marketID".
class CoreTestFundItem : public platform::Archivable {
 public:
  std::optional<std::string> marketID;
  double capital = 0;
  // This name is written as the item's class and has to match the registered one, or the archive
  // could not be turned back into this type.
  std::string archiveClassName() const override { return "CoreTestFundItem"; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override {
    coder.encodeString("marketID", marketID);
    coder.encodeDouble("currentCapital", capital);
  }
  void initWithCoder(platform::KeyedUnarchiver& coder) override {
    marketID = coder.decodeString("marketID");
    capital = coder.decodeDouble("currentCapital");
  }
};
// Registration lets the unarchiver create the item from its class name alone. The funds file test
// relies on it when it casts the result back.
VELK_REGISTER_ARCHIVABLE(CoreTestFundItem);

std::shared_ptr<platform::Archivable> fund(const std::string& market, double capital) {
  auto item = std::make_shared<CoreTestFundItem>();
  item->marketID = market;
  item->capital = capital;
  return item;
}

class TraderLists : public ::testing::Test {
 protected:
  // Files go first, so the new store cannot pick up lists left by an earlier test.
  void SetUp() override {
    wipeFiles();
    store_ = useUser("u1");
  }
  void TearDown() override {
    TradeManager_MemoryData::cleanInstance();
    wipeFiles();
  }
  std::shared_ptr<TradeManager_MemoryData> store_;
};

// u1 saves two history accounts, one of them bound, and a market order. u2 must see none of it,
// and u2's own write must not change what u1 finds on return.
TEST_F(TraderLists, EachUserKeepsOwnFiles) {
  EXPECT_TRUE(Cache::getHistoryTradesArray().empty());
  EXPECT_TRUE(Cache::getBindingTradesArray().empty());
  EXPECT_TRUE(ListFiles::getMarketHistoryArray().empty());
  EXPECT_FALSE(ListFiles::getFundItemsDic());
  EXPECT_FALSE(store_->isOpenBinding());

  Cache::setTraderToHistoryFile(history("M1", "T1"));
  Cache::setTraderToHistoryFile(history("M2", "T2"));
  // Binding the first account is enough to turn isOpenBinding() from false to true.
  Cache::setTraderToBindingFile(binding("M2", "T2", "pwd-2"));
  ListFiles::setMarketHistoryArray(markets({"M2", "M1"}));
  EXPECT_TRUE(store_->isOpenBinding());

  useUser("u2");
  EXPECT_TRUE(Cache::getHistoryTradesArray().empty());
  EXPECT_FALSE(TradeManager_MemoryData::GetInstance()->isOpenBinding());
  Cache::setTraderToHistoryFile(history("M1", "X9"));

  useUser("u1");
  EXPECT_EQ(keys(Cache::getHistoryTradesArray()), (Keys{"M1+T1", "M2+T2"}));
  const auto bound = Cache::getBindingTradesArray();
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0].traderPWD, "pwd-2");
  EXPECT_EQ(bound[0].memberID, "B1");
  const auto chosen = ListFiles::getMarketHistoryArray();
  ASSERT_EQ(chosen.size(), 2u);
  // The chosen markets come back in the order they were saved, M2 before M1, not in the order
  // offered.
  EXPECT_EQ(chosen[0].marketID, "M2");
  EXPECT_EQ(chosen[0].marketName, "market M2");
  // The unbound list is the history without the bound accounts: M2+T2 is bound, so M1+T1 remains.
  EXPECT_EQ(keys(Cache::getUnBindingTradesArray()), (Keys{"M1+T1"}));
}

TEST_F(TraderLists, UserIDCannotLeaveTheFolder) {
  // The names cover path steps, an absolute path and characters an escape might use itself. "a/b"
  // and "a%2Fb" must stay apart: escaping the slash but not the percent sign would give both the
  // same file.
  const std::vector<std::string> hostile = {"../evil", "a/b", "..", "/abs", "a+b", "a%2Fb"};
  for (const auto& user : hostile) {
    useUser(user);
    Cache::setTraderToHistoryFile(history("M1", "T-" + user));
  }
  // Every file is a direct child of the folder, one per user.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ListFiles::folder())) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(entry.path().parent_path(), ListFiles::folder()) << entry.path();
    ++files;
  }
  // Six names must give six files. A smaller number would mean that two users share one, or that a
  // file was written elsewhere.
  EXPECT_EQ(files, hostile.size());
  // This is where "../evil" would land if it were joined to the folder as it stands, and the next
  // check does the same for "a/b".
  EXPECT_FALSE(fileExists(platform::paths::documents() / "evilHistoryTradesInfos"));
  EXPECT_FALSE(fileExists(ListFiles::folder() / "a" / "bHistoryTradesInfos"));
  for (const auto& user : hostile) {
    // Reading back shows that the file name is built the same way each time and that no user sees
    // another's account.
    useUser(user);
    EXPECT_EQ(keys(Cache::getHistoryTradesArray()), (Keys{"M1+T-" + user})) << user;
  }
}

TEST_F(TraderLists, OnlyOfferedMarketsAreReturnedAndKept) {
  useUser("u1", {"M1", "M9"});
  Cache::setTraderToHistoryFile(history("M1", "T1"));
  Cache::setTraderToHistoryFile(history("M9", "T9"));
  Cache::setTraderToBindingFile(binding("M9", "T9"));

  useUser("u1", {"M1"});  // M9 is no longer offered
  EXPECT_EQ(keys(Cache::getHistoryTradesArray()), (Keys{"M1+T1"}));
  EXPECT_TRUE(Cache::getBindingTradesArray().empty());
  // A write saves the filtered list plus the new account. M9+T9 is hidden at this point, so it is
  // lost from the file and does not return when M9 is offered again.
  Cache::setTraderToHistoryFile(history("M1", "T2"));

  useUser("u1", {"M1", "M9"});
  EXPECT_EQ(keys(Cache::getHistoryTradesArray()), (Keys{"M1+T1", "M1+T2"}));
}

// A second logon of the same market and trader updates the entry where it stands. M1+T1 stays at
// index 0 and only its member changes, from B1 to B7.
TEST_F(TraderLists, LogonAgainReplacesInPlace) {
  Cache::setTraderToHistoryFile(history("M1", "T1", "B1"));
  Cache::setTraderToHistoryFile(history("M2", "T1", "B1"));  // same trader ID, other market: another account
  Cache::setTraderToHistoryFile(history("M1", "T1", "B7"));
  const auto list = Cache::getHistoryTradesArray();
  EXPECT_EQ(keys(list), (Keys{"M1+T1", "M2+T1"}));
  EXPECT_EQ(list[0].memberID, "B7");
  // A new store has no list in memory, so B7 must now come from the file.
  useUser("u1");
  EXPECT_EQ(Cache::getHistoryTradesArray()[0].memberID, "B7");
}

// The flag rises only when an addition takes the list from one account to two. Adding B to {A}
// sets it; adding A to {A} leaves one account, and adding C to {A, B} goes from two to three, so
// neither does.
TEST_F(TraderLists, FirstLogonTowTraderOnlyWhenGrowingFromOneToTwo) {
  struct Case {
    std::vector<std::string> before;  // traders already in the file (market M1); empty: no file
    std::string added;
    bool expected;
  };
  const Case cases[] = {
      {{}, "A", false},         {{"A"}, "B", true},       {{"A"}, "A", false},
      {{"A", "B"}, "C", false}, {{"A", "B"}, "A", false},
  };
  for (const auto& c : cases) {
    wipeFiles();
    useUser("u1");
    for (const auto& trader : c.before) Cache::setTraderToHistoryFile(history("M1", trader));
    // Seeding two accounts already raises the flag, so it has to be cleared after the loop and
    // just before the call under test.
    TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(false);
    Cache::setTraderToHistoryFile(history("M1", c.added));
    EXPECT_EQ(TraderManager_NSUserDefaultTools::isFirstLogonTowTrader(), c.expected)
        << c.before.size() << " then " << c.added;
  }
}

// Binding closes only with the last bound account. Until then the binding file, the funds file and
// the password all remain.
TEST_F(TraderLists, UnbindingTheLastAccountClosesBinding) {
  Cache::setTraderToHistoryFile(history("M1", "T1"));
  Cache::setTraderToHistoryFile(history("M1", "T2"));
  Cache::setTraderToBindingFile(binding("M1", "T1"));
  Cache::setTraderToBindingFile(binding("M1", "T2"));
  ListFiles::setFundItemsArray(ListFiles::FundItems{{"M1+T1", fund("M1", 10)}});
  store_->setBindingPassword(std::string("123456"));
  const auto bindingFile = ListFiles::bindingFile("u1");
  const auto fundFile = ListFiles::fundFile("u1");

  // T1 is bound in M1 only. The same trader ID in M2 is another account, so a match on the ID
  // alone would unbind the wrong one.
  Cache::unbindingOneTraders(history("M2", "T1"));  // not bound: nothing changes
  EXPECT_EQ(keys(Cache::getBindingTradesArray()), (Keys{"M1+T1", "M1+T2"}));

  // T2 is still bound, so both files and the password stay, even though the only funds entry
  // belongs to T1.
  Cache::unbindingOneTraders(history("M1", "T1"));
  EXPECT_TRUE(fileExists(bindingFile));
  EXPECT_TRUE(fileExists(fundFile));
  EXPECT_EQ(store_->bindingPassword(), "123456");

  Cache::unbindingOneTraders(history("M1", "T2"));
  EXPECT_FALSE(fileExists(bindingFile));
  EXPECT_FALSE(fileExists(fundFile));
  EXPECT_FALSE(store_->isOpenBinding());
  EXPECT_EQ(store_->bindingPassword(), std::nullopt);
  // Unbinding leaves the history alone, so both accounts are still listed.
  EXPECT_EQ(keys(Cache::getHistoryTradesArray()), (Keys{"M1+T1", "M1+T2"}));
}

TEST_F(TraderLists, DeletingTheLastHistoryAccountForgetsEverything) {
  Cache::setTraderToHistoryFile(history("M1", "T1"));
  Cache::setTraderToBindingFile(binding("M1", "T1"));
  ListFiles::setFundItemsArray(ListFiles::FundItems{{"M1+T1", fund("M1", 10)}});
  // T9 is not in the list, and an unknown account leaves it as it was.
  Cache::deleteOneHistoryTrader(history("M1", "T9"));
  EXPECT_EQ(Cache::getHistoryTradesArray().size(), 1u);

  // Despite its name, this call also takes the account out of the history. That was the last
  // entry, so the history, binding and funds files are all removed.
  Cache::deleteOneBindingTrader(history("M1", "T1"));
  for (const auto& file : {ListFiles::historyFile("u1"), ListFiles::bindingFile("u1"), ListFiles::fundFile("u1")})
    EXPECT_FALSE(fileExists(file)) << file;
  EXPECT_TRUE(Cache::getHistoryTradesArray().empty());
  EXPECT_TRUE(store_->historyTradersArray().empty());
}

// What replacing does depends on whether the account is bound. Both cases copy the member into the
// history, but only a bound account gets the new password.
TEST_F(TraderLists, ReplacingAnUnboundAccountOnlyCopiesTheMember) {
  Cache::setTraderToHistoryFile(history("M1", "T1", "B1"));
  Cache::setTraderToHistoryFile(history("M1", "T2", "B1"));
  Cache::setTraderToBindingFile(binding("M1", "T1", "old"));

  // T2 is in the history only. It must not become bound through this call, so the binding list
  // keeps its single entry.
  Cache::replaceBindingTraderVO(binding("M1", "T2", "new", "B5"));
  EXPECT_EQ(keys(Cache::getBindingTradesArray()), (Keys{"M1+T1"}));
  EXPECT_EQ(Cache::getHistoryTradesArray()[1].memberID, "B5");

  Cache::replaceBindingTraderVO(binding("M1", "T1", "new", "B6"));
  // Recreating the store makes the checks below read the files, which shows that both lists were
  // saved.
  useUser("u1");
  const auto bound = Cache::getBindingTradesArray();
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0].traderPWD, "new");
  EXPECT_EQ(Cache::getHistoryTradesArray()[0].memberID, "B6");
}

// Fixes the file layout from both sides: a handwritten archive must be readable, and a written one
// must match field by field.
TEST_F(TraderLists, FilesKeepTheSharedLayout) {
  // A history file as the frame writes it at a first logon: its own item
  // class, a count above the records present.
  const nlohmann::json framed = {
      {"$class", "TradeManager_HistoryTradesArchive"},
      {"$values",
       {{"HistoryTradesCount", 3},
        {"rec0",
         {{"$class", "Framework_TraderInfoVO"},
          {"$values", {{"keyTraderID", "T1"}, {"keyMemberID", "B1"}, {"keyMarketID", "M1"}}}}},
        {"rec1",
         {{"$class", "TradeManager_HistoryTraderInfoVO"},
          {"$values", {{"keyTraderID", "T2"}, {"keyMarketID", "M2"}}}}}}}};
  // The count says 3 but only rec0 and rec1 exist, so reading has to skip the gap. It also has to
  // accept two item classes and a record without a member.
  ASSERT_TRUE(platform::paths::writeFileAtomically(ListFiles::historyFile("u1"), framed.dump()));
  EXPECT_EQ(keys(ListFiles::getHistoryTradersInformation()), (Keys{"M1+T1", "M2+T2"}));

  // What we write: the same root class, count key, item class and keys.
  Cache::setTraderToBindingFile(binding("M1", "T1", "pwd"));
  std::string text;
  ASSERT_TRUE(platform::paths::readFile(ListFiles::bindingFile("u1"), text));
  const auto written = nlohmann::json::parse(text);
  EXPECT_EQ(written["$class"], "TradeManager_BindingTradesArchive");
  EXPECT_EQ(written["$values"]["BindingTradesCount"], 1);
  EXPECT_EQ(written["$values"]["rec0"]["$class"], "TradeManager_BindingTraderInfoVO");
  // Compares the whole object, so an extra key in the record fails as surely as a missing one.
  EXPECT_EQ(written["$values"]["rec0"]["$values"],
            (nlohmann::json{{"keyTraderID", "T1"}, {"keyTraderPWD", "pwd"}, {"keyMemberID", "B1"}, {"keyMarketID", "M1"}}));

  // A file that does not decode reads as empty.
  ASSERT_TRUE(platform::paths::writeFileAtomically(ListFiles::historyFile("u1"), "{\"$class\": tru"));
  EXPECT_TRUE(ListFiles::getHistoryTradersInformation().empty());
}

// The store offers M1 and M2, so of the two saved items only the one from M1 is returned.
TEST_F(TraderLists, FundsFileKeepsOfferedMarkets) {
  ListFiles::setFundItemsArray(ListFiles::FundItems{{"M1+T1", fund("M1", 12.5)}, {"M9+T2", fund("M9", 3)}});
  const auto read = ListFiles::getFundItemsDic();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 1u);
  // The cast succeeds only if the item was rebuilt as its registered class. The capital then shows
  // that its fields were decoded too.
  const auto* item = dynamic_cast<const CoreTestFundItem*>(read->at("M1+T1").get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->capital, 12.5);

  // Passing nullopt removes the funds, so the next read gives no map at all instead of an empty
  // one.
  ListFiles::setFundItemsArray(std::nullopt);
  EXPECT_FALSE(ListFiles::getFundItemsDic());
}

TEST(TraderUserDefaults, LastRefreshTimeDropsTheFraction) {
  using namespace std::chrono;
  // 999 ms is as close to the next second as whole milliseconds allow. Rounding would give
  // 1700000001, while dropping the fraction gives 1700000000.
  const system_clock::time_point when{seconds(1700000000) + milliseconds(999)};
  TraderManager_NSUserDefaultTools::setLastRefreshTime(when);
  EXPECT_EQ(TraderManager_NSUserDefaultTools::getLastRefreshTime(), system_clock::time_point{seconds(1700000000)});
  TraderManager_NSUserDefaultTools::setRandomKey(std::string("rk"), std::string("M1"), std::string("T1"));
  EXPECT_EQ(TraderManager_NSUserDefaultTools::getRandomKeyWithMarketID(std::string("M1"), std::string("T1")), "rk");
  // The random key belongs to market and trader together. The same market with T2 finds nothing,
  // although a key is stored for T1.
  EXPECT_EQ(TraderManager_NSUserDefaultTools::getRandomKeyWithMarketID(std::string("M1"), std::string("T2")),
            std::nullopt);
}

}  // namespace
