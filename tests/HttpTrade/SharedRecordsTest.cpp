// Records handed between modules: the TradeVO copy rule and the keyed
// archives of members and markets.
#include "HttpTrade/Shared/SharedRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"

namespace {

using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

// Only the copy turns an absent text into an empty one; the numbers go over unchanged.
TEST(TradeVOCopy, AbsentTextsBecomeEmptyAndTheCopyIsIndependent) {
  TradeVO original;
  original.tradeModeID = "4";
  original.marketID = "";  // empty stays empty
  original.buyOrSell = 1;
  original.buyOrSellExitedFlag = 7;

  TradeVO copy = original.copy();
  EXPECT_EQ(copy.tradeModeID, "4");
  EXPECT_EQ(copy.marketID, "");
  EXPECT_EQ(copy.commodityID, "") << "an absent text is the empty text in the copy";
  EXPECT_EQ(copy.buyOrSell, 1u);
  EXPECT_EQ(copy.buyOrSellExitedFlag, 7u);
  EXPECT_FALSE(original.commodityID) << "copying leaves the original as it was";

  // Both sides are changed after copying. append() alters the original's text in place, to "49",
  // so storage shared between the two records would show up in the copy, which must still read
  // "4".
  original.commodityID = "AG";
  original.tradeModeID->append("9");
  copy.marketID = "M2";
  EXPECT_EQ(copy.commodityID, "");
  EXPECT_EQ(copy.tradeModeID, "4");
  EXPECT_EQ(original.marketID, "");
}

// Archives `record`, checks the stored keys, and restores it by class name.
template <class Record>
std::unique_ptr<Record> roundTrip(const Record& record, const std::vector<std::string>& storedKeys) {
  // at() throws when a key is missing, so an archive without "$class" or "$values" fails the test
  // right here.
  const nlohmann::json archive = KeyedArchiver::archive(record);
  EXPECT_EQ(archive.at("$class"), record.archiveClassName());
  std::vector<std::string> keys;
  for (const auto& [key, value] : archive.at("$values").items()) keys.push_back(key);
  std::vector<std::string> expected = storedKeys;
  // The callers list keys in field order, which need not be the order of the JSON object, so both
  // lists are sorted. Comparing whole lists catches an extra key as well as a missing one.
  std::sort(keys.begin(), keys.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);

  std::string error;
  auto restored = KeyedUnarchiver::unarchive(archive, &error);
  EXPECT_EQ(error, "");
  // `restored` keeps ownership until the type is known. If the cast fails, the object is freed on
  // return and the caller gets null. release() comes only after a successful cast, so exactly one
  // pointer owns the record.
  auto* typed = dynamic_cast<Record*>(restored.get());
  if (!typed) return nullptr;
  restored.release();
  return std::unique_ptr<Record>(typed);
}

// An absent text writes no key, while an empty one writes its key with an empty value. That is how
// the two stay distinct after restoring.
TEST(MarketVOArchive, KeepsAllNineTextsIncludingAbsentAndEmptyOnes) {
  MarketVO market;
  market.marketID = "101";
  market.marketName = "贵金属 & <现货>";
  market.logo = "";  // empty, not absent
  market.marketURL = "https://m.example/101";
  // addUserURL absent
  market.status = "1";
  market.sort = "3";
  // hqi absent
  market.isShow = "Y";

  // Seven keys for nine fields: keyLogo is listed although the logo is empty, while keyAddUserURL
  // and keyhqi are left out because their fields are absent.
  auto restored = roundTrip(market, {"keyMarketID", "keyMarketName", "keyLogo", "keyMarketURL", "keyStatus",
                                     "keySort", "keyisShow"});
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->marketID, "101");
  EXPECT_EQ(restored->marketName, "贵金属 & <现货>");
  EXPECT_EQ(restored->logo, "");
  EXPECT_EQ(restored->marketURL, "https://m.example/101");
  EXPECT_FALSE(restored->addUserURL);
  EXPECT_EQ(restored->status, "1");
  EXPECT_EQ(restored->sort, "3");
  EXPECT_FALSE(restored->hqi);
  EXPECT_EQ(restored->isShow, "Y");

  // Every field under its own key.
  MarketVO full;
  // Nine different values, so a field restored from another field's key would be noticed.
  full.marketID = "a", full.marketName = "b", full.logo = "c", full.marketURL = "d", full.addUserURL = "e";
  full.status = "f", full.sort = "g", full.hqi = "h", full.isShow = "i";
  auto all = roundTrip(full, {"keyMarketID", "keyMarketName", "keyLogo", "keyMarketURL", "keyAddUserURL",
                              "keyStatus", "keySort", "keyhqi", "keyisShow"});
  ASSERT_TRUE(all);
  EXPECT_EQ((std::vector<SharedText>{all->marketID, all->marketName, all->logo, all->marketURL, all->addUserURL,
                                     all->status, all->sort, all->hqi, all->isShow}),
            (std::vector<SharedText>{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
}

// The record goes through roundTrip() in memory first and then through a file, so a failure in the
// second half points to the file handling. Keys are compared as exact text, so changing even the
// case of one breaks the test.
TEST(AllMemberInfoVOArchive, KeepsEveryFieldUnderItsKeyThroughAFile) {
  AllMemberInfoVO member;
  member.memberID = "m1", member.name = "n", member.logo = "l", member.status = "s", member.sort = "o";
  member.isShow = "1", member.marketIDs = "101,102", member.memeberLongName = "全称", member.shortName = "简称";
  member.barcodeUrl = "b";
  // publicityPicture absent

  auto restored = roundTrip(member, {"keymemberID", "keyname", "keylogo", "keystatus", "keysort", "keyisShow",
                                     "keymarketIDs", "keymemeberLongName", "keyshortName", "keybarcodeUrl"});
  ASSERT_TRUE(restored);
  EXPECT_FALSE(restored->publicityPicture);

  const auto file = platform::paths::documents() / "member.archive";
  // Writing is asserted before reading, so a failed write is not reported as a failed read.
  ASSERT_TRUE(KeyedArchiver::archiveToFile(member, file));
  std::string error;
  // The caller names the type here, so no cast is needed, unlike in roundTrip().
  auto fromFile = KeyedUnarchiver::unarchiveAs<AllMemberInfoVO>(file, &error);
  ASSERT_TRUE(fromFile) << error;
  // The last entry is std::nullopt: the absent picture must come back from the file as absent, not
  // as an empty text.
  EXPECT_EQ((std::vector<SharedText>{fromFile->memberID, fromFile->name, fromFile->logo, fromFile->status,
                                     fromFile->sort, fromFile->isShow, fromFile->marketIDs,
                                     fromFile->memeberLongName, fromFile->shortName, fromFile->barcodeUrl,
                                     fromFile->publicityPicture}),
            (std::vector<SharedText>{"m1", "n", "l", "s", "o", "1", "101,102", "全称", "简称", "b", std::nullopt}));
}

}  // namespace
