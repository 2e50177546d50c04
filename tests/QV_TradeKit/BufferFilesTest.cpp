// The kit's buffer files and list archives, on the fake module.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "FakeModule.h"
#include "platform/foundation/Paths.h"

namespace {

using namespace fake;
namespace fs = std::filesystem;

// Checks how the kit names, deletes, writes and reads its day files, working in the real buffer
// folder, which is emptied before each test. A file's name comes from the module prefix, the
// owner's parts, the kind and the day; deletion goes by those names, while saving and reading go
// through the list archive of fills. The tests judge results by the names left in the folder and
// by the rows read back.
class FakeBufferFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removes the folder itself along with its contents, so it has to be made again before a test
    // can write into it.
    fs::remove_all(platform::paths::buffer());
    platform::paths::ensureDirectory(platform::paths::buffer());
  }
  // For tests where only the file's existence counts: the content is no list archive. Returning
  // the path lets a caller create the file and keep its name in one expression.
  static fs::path touch(const fs::path& file) {
    platform::paths::writeFileAtomically(file, "x");
    return file;
  }
  // A set, because a directory iterator gives its entries in no fixed order.
  static std::set<std::string> namesInFolder() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(platform::paths::buffer()))
      names.insert(entry.path().filename().string());
    return names;
  }
  static std::vector<Fake_FillInfo> fills(int count) {
    std::vector<Fake_FillInfo> rows;
    // Numbers run up from 100, so three rows are "100", "101" and "102". The commodity stays
    // unset, which the round-trip test relies on.
    for (int i = 0; i < count; ++i) rows.push_back(fill(std::to_string(100 + i).c_str(), "2.5"));
    return rows;
  }
};

TEST_F(FakeBufferFiles, PartsNameFilesApartAndOnlyPlainDaysNameThem) {
  // Joined without separators, both owners would read "7123". Their files must still differ, or
  // one trader would load another's rows.
  const TradeKit_BufferOwner first{"7", "1", "23"};
  const TradeKit_BufferOwner second{"7", "12", "3"};
  const auto a = files().fileOf(first, kFillKind, "20240102");
  const auto b = files().fileOf(second, kFillKind, "20240102");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->parent_path(), platform::paths::buffer());
  EXPECT_NE(files().fileOf(first, kPositionKind, "20240102"), a);
  EXPECT_NE(files().fileOf(first, kFillKind, "2024-01-03"), a);

  // Server text cannot leave the folder.
  const auto odd = files().fileOf({"7", "../..", "a/b"}, kFillKind, "20240102");
  // A slash kept from the owner's parts would make the parent a subfolder or a folder further up,
  // so an equal parent shows that the whole text became one file name.
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->parent_path(), platform::paths::buffer());

  // Path text, an empty day, seven and nine digits, a one-digit month and a letter among the
  // digits. Eight digits or the dashed form with two-digit month and day are accepted; for the
  // rest no path is given at all.
  for (const char* day : {"../x", "", "2024/01/02", "2024010", "202401021", "2024-1-02", "20240a02"}) {
    SCOPED_TRACE(day);
    EXPECT_FALSE(TradeKit_BufferFiles::isPlainDay(day));
    EXPECT_FALSE(files().fileOf(first, kFillKind, day));
  }
  EXPECT_TRUE(TradeKit_BufferFiles::isPlainDay("2024-01-02"));
}

TEST_F(FakeBufferFiles, ALoadDeletesOnlyItsOwnFilesOfOtherDays) {
  const TradeKit_BufferOwner me{"7", "M1", "T1"};
  const TradeKit_BufferOwner other{"7", "M2", "T9"};
  const fs::path today = touch(*files().fileOf(me, kFillKind, "20240103"));
  const fs::path othersToday = touch(*files().fileOf(other, kPositionKind, "20240103"));
  const fs::path yesterday = touch(*files().fileOf(me, kFillKind, "20240102"));
  const fs::path othersYesterday = touch(*files().fileOf(other, kPositionKind, "20240102"));
  // Same owner, kind and day as a file that will be deleted, but under another module's prefix.
  // The next file has no prefix at all. Both must outlive the clean-up although their day is an
  // old one.
  const TradeKit_BufferFiles issue("Issue");
  const fs::path anotherModule = touch(*issue.fileOf(me, kFillKind, "20240102"));
  const fs::path plainName = touch(platform::paths::buffer() / "7M1T1fillBuffer20240102");

  // Goes by day across all owners of the module: the two files of 20240102 are deleted, one of
  // each owner, and both of 20240103 stay.
  EXPECT_EQ(files().deleteOtherDays("20240103"), 2u);
  EXPECT_EQ(namesInFolder(), (std::set<std::string>{today.filename(), othersToday.filename(),
                                                    anotherModule.filename(), plainName.filename()}));

  // A wipe keeps the named kinds, and again only this module's files.
  touch(*files().fileOf(me, kPositionKind, "20240103"));
  // Unlike the deletion by day, this ignores the day: today's fill file goes too, while the
  // position files of both owners stay.
  files().wipe({kPositionKind});
  EXPECT_EQ(namesInFolder(),
            (std::set<std::string>{othersToday.filename(), files().fileOf(me, kPositionKind, "20240103")->filename(),
                                   anotherModule.filename(), plainName.filename()}));
}

TEST_F(FakeBufferFiles, ListsRoundTripAndShortListsAreNotWritten) {
  const fs::path file = *files().fileOf({"7", "M1", "T1"}, kFillKind, "20240102");
  // Five rows are refused and six are written, so the limit lies between these two counts.
  EXPECT_EQ(fillFile().save(file, fills(5)), TradeKit_Saved::TooShort);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fillFile().read(file)) << "no file, no list";

  auto six = fills(6);
  six[2].commodityID = "";  // empty stays empty, unset stays unset
  EXPECT_EQ(fillFile().save(file, six), TradeKit_Saved::Written);
  const auto back = fillFile().read(file);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 6u);
  EXPECT_EQ(numbers(*back), numbers(six));
  EXPECT_EQ((*back)[2].commodityID, std::optional<std::string>(""));
  EXPECT_EQ((*back)[3].commodityID, std::nullopt);
  EXPECT_DOUBLE_EQ((*back)[5].price(), 2.5);
  // Compares all permission bits, so any access for the group or for others fails the test as
  // well.
  EXPECT_EQ((fs::status(file).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

  // Five rows later: the earlier file stays.
  EXPECT_EQ(fillFile().save(file, fills(5)), TradeKit_Saved::TooShort);
  EXPECT_EQ(fillFile().read(file)->size(), 6u);
}

TEST_F(FakeBufferFiles, UnreadableFilesAreDiscarded) {
  const fs::path file = *files().fileOf({"7", "M1", "T1"}, kFillKind, "20240102");
  // Written by hand with the names the fill archive was set up with: the list class, the count
  // field, and rows under "fill" plus their index.
  const std::string whole = R"({"$class":"Fake_FillBuffer","$values":{"fillCount":2,)"
                            R"("fill0":{"$class":"Fake_FillInfo","$values":{"F_N":"1"}},)"
                            R"("fill1":{"$class":"Fake_FillInfo","$values":{"F_N":"2"}}}})";
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> rows;  // nothing: discarded
  };
  // Each damaged text changes one thing in the whole one. The first "2," is the count, and raising
  // it far beyond the rows still yields the two that are there. The lengths 13 and 15 are those of
  // the class names replaced. Only the first row's class is changed, yet the entire file is given
  // up, not just that row.
  const Case cases[] = {
      {"whole", whole, 2},
      {"cut short", whole.substr(0, whole.size() / 2), std::nullopt},
      {"count beyond the rows", std::string(whole).replace(whole.find("2,"), 2, "99999999999,"), 2},
      {"unknown row class", std::string(whole).replace(whole.find("Fake_FillInfo"), 13, "Evil_Row_Class"),
       std::nullopt},
      {"unknown list class", std::string(whole).replace(whole.find("Fake_FillBuffer"), 15, "Evil_ListBuffer"),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since reading a damaged file deletes it.
    platform::paths::writeFileAtomically(file, c.bytes);
    const auto rows = fillFile().read(file);
    EXPECT_EQ(rows ? std::optional<std::size_t>(rows->size()) : std::nullopt, c.rows);
    EXPECT_EQ(fs::exists(file), c.rows.has_value()) << "an unreadable file is deleted";
  }
}

}  // namespace
