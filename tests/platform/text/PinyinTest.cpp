#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/text/Pinyin.h"

namespace text = platform::text;

namespace {

// First in the program: the transliterator is prepared on one thread while
// readings are asked on others, which wait for that one build rather than
// read a half-made one (ThreadSanitizer watches the hand-over).
TEST(Pinyin, ReadingsAskedWhileAnotherThreadPreparesWaitForItsBuild) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(4);
  threads.emplace_back([] { text::preparePinyin(); });
  for (std::size_t t = 0; t < results.size(); ++t)
    threads.emplace_back([&, t] { results[t] = text::pinyinInitials("中国银行"); });
  for (auto& th : threads) th.join();
  for (const auto& r : results) EXPECT_EQ(r, "zgyx");
  text::preparePinyin();  // prepared already: nothing to do
  EXPECT_EQ(text::fullPinyin("中国"), "zhongguo");
}

TEST(Pinyin, InitialsTable) {
  struct Case {
    std::string in;
    std::string initials;
  };
  const Case cases[] = {
      {"", ""},
      {"中国ABc12-银行", "zgABc12yx"},   // 行 read by its first reading, xing
      {"801白糖", "801bt"},                  // code then name, as search keys are built
      {"A01苹果", "A01pg"},
      {"  上海 (黄金) T+D ", "shhjTD"},       // blanks and punctuation dropped
      {"绿", "l"},                           // ü-readings give plain letters
      {"\xF0\xA0\x80\x80", "h"},             // beyond the BMP
      {"café€中", "cafz"},                   // non-ASCII letters and symbols dropped
      {"ｂ１中", "z"},                        // full-width forms are not ASCII
      {"中\xFF国", "zg"},                    // ill-formed bytes dropped
      {"々〃", ""},                          // Han-script marks without a reading
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(text::pinyinInitials(c.in), c.initials);
  }
}

TEST(Pinyin, FullPinyinAndReadings) {
  EXPECT_EQ(text::fullPinyin("中国A股"), "zhongguoAgu");
  EXPECT_EQ(text::fullPinyin("苹果 1kg"), "pingguo 1kg");
  EXPECT_EQ(text::pinyinOf(U'中'), "zhong");
  EXPECT_EQ(text::pinyinOf(U'绿'), "lu");
  EXPECT_EQ(text::pinyinOf(U'a'), std::nullopt);
  EXPECT_EQ(text::pinyinOf(U'€'), std::nullopt);
}

TEST(Pinyin, ContainsChineseCharacter) {
  EXPECT_TRUE(text::containsChineseCharacter("abc中"));
  EXPECT_TRUE(text::containsChineseCharacter("\xE9\xBE\xA5"));   // U+9FA5
  EXPECT_FALSE(text::containsChineseCharacter("\xE4\xB8\x80"));  // U+4E00, outside the range
  EXPECT_FALSE(text::containsChineseCharacter("abc 123 ！"));
  EXPECT_FALSE(text::containsChineseCharacter(""));
}

TEST(Pinyin, ConcurrentCallersAgree) {
  const std::string name = "大连豆粕黄大豆一号玉米淀粉棕榈油";
  const std::string expected = text::pinyinInitials(name);
  EXPECT_EQ(expected.size(), 16u);
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (std::size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      // Fresh characters too, so threads race to fill the cache.
      std::string s = name + std::string("\xE6\x9D") + static_cast<char>(0x80 + t);
      results[t] = text::pinyinInitials(s).substr(0, expected.size());
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
