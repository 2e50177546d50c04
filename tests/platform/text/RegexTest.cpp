/*
 * Pins down how the Regex wrapper treats patterns, UTF-8 text and failures. Tables compare a whole
 * match with a search, and further tests cover counting, byte offsets, groups and replacement. An
 * invalid pattern does not throw but leaves an object that reports its error and matches nothing.
 * The last test shares one const object between threads without a lock.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/text/Regex.h"

using platform::text::Regex;

namespace {

TEST(Regex, WholeMatchAndContainsTable) {
  struct Case {
    const char* pattern;
    unsigned options;
    const char* text;
    bool whole;
    bool contains;
  };
  // Where whole is true contains is true as well; the rows with only contains true show a match
  // that covers part of the text.
  const Case cases[] = {
      {R"(^1\d{10}$)", Regex::None, "13800138000", true, true},
      {R"(^1\d{10}$)", Regex::None, "23800138000", false, false},
      {R"(^1\d{10}$)", Regex::None, " 13800138000", false, false},
      {R"(\d{3})", Regex::None, "a123b", false, true},
      {"abc", Regex::CaseInsensitive, "ABC", true, true},
      {"abc", Regex::None, "ABC", false, false},
      // Possessive quantifiers do not give back: a++a can never match.
      {"a++a", Regex::None, "aaaa", false, false},
      {"a+a", Regex::None, "aaaa", true, true},
      // Lookahead: at least one digit and one letter, six to twelve characters.
      {R"((?=.*\d)(?=.*[A-Za-z])[A-Za-z0-9]{6,12})", Regex::None, "abc123", true, true},
      {R"((?=.*\d)(?=.*[A-Za-z])[A-Za-z0-9]{6,12})", Regex::None, "abcdef", false, false},
      {R"((?!000)\d{3})", Regex::None, "000", false, false},
      {R"((?!000)\d{3})", Regex::None, "0001", false, true},  // found from the second digit
      // CJK ranges written as \u escapes.
      {R"([\u4e00-\u9fa5]+)", Regex::None, "中文测试", true, true},
      {R"([\u4e00-\u9fa5]+)", Regex::None, "中文abc", false, true},
      {R"([\u4e00-\u9fa5]{2,4})", Regex::None, "中", false, false},
      {"^.$", Regex::None, "\xF0\x9F\x98\x80", true, true},  // one code point, four bytes
      {"^a$", Regex::None, "x\na", false, false},
      {"^a$", Regex::Multiline, "x\na", false, true},
      {"a.b", Regex::None, "a\nb", false, false},
      {"a.b", Regex::DotAll, "a\nb", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    Regex re(c.pattern, c.options);
    // Ends the test at the first pattern that does not compile, since both answers would then be
    // false and hide the cause.
    ASSERT_TRUE(re.isValid()) << re.error();
    EXPECT_EQ(re.matchesWhole(c.text), c.whole);
    EXPECT_EQ(re.contains(c.text), c.contains);
  }
}

TEST(Regex, CountsNonOverlappingMatches) {
  // The search goes on where the last match ended: bytes 0-2 and 2-4 match and one \"a\" is left
  // over. Overlapping matches would give 4.
  EXPECT_EQ(Regex("aa").countMatches("aaaaa"), 2u);
  EXPECT_EQ(Regex(R"(\d+)").countMatches("1,22,333,x"), 3u);
  EXPECT_EQ(Regex("[\\u4e00-\\u9fa5]").countMatches("中a文b测试"), 4u);
  EXPECT_EQ(Regex("x", Regex::CaseInsensitive).countMatches("xXyX"), 3u);
  EXPECT_EQ(Regex("q").countMatches(""), 0u);
  EXPECT_EQ(Regex("a*").countMatches("b"), 2u);  // empty matches before and after "b"
}

TEST(Regex, FirstMatchGivesByteOffsetsAndGroups) {
  Regex re(R"((\d+)(?:\.(\d+))?)");
  auto m = re.firstMatch("价格12.50元");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->begin, 6u);  // after two three-byte characters
  EXPECT_EQ(m->end, 11u);
  EXPECT_EQ(m->text, "12.50");
  // Groups leave out the whole match, which is in text: index 0 is what the pattern calls $1.
  ASSERT_EQ(m->groups.size(), 2u);
  EXPECT_EQ(m->groups[0], "12");
  EXPECT_EQ(m->groups[1], "50");

  auto noFraction = re.firstMatch("x7");
  ASSERT_TRUE(noFraction);
  EXPECT_EQ(noFraction->groups[1], std::nullopt);  // absent, not empty
  EXPECT_FALSE(re.firstMatch("none"));

  auto all = Regex("[\\u4e00-\\u9fa5]+").allMatches("ab中文cd测试");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].text, "测试");
  // Counted in bytes: 2 for \"ab\", 6 for two three-byte characters and 2 for \"cd\" make 10.
  EXPECT_EQ(all[1].begin, 10u);
}

TEST(Regex, ReplaceAll) {
  EXPECT_EQ(Regex(R"(\s+)").replaceAll(" a  b\tc ", ""), "abc");
  // The groups take 138 and 8000, and the 0013 between them is replaced by the stars.
  EXPECT_EQ(Regex(R"((\d{3})\d{4}(\d{4}))").replaceAll("13800138000", "$1****$2"),
            "138****8000");
  EXPECT_FALSE(Regex("a").replaceAll("a", "$9"));  // names a group that does not exist
}

TEST(Regex, InvalidPatternIsReportedAndMatchesNothing) {
  // Each pattern also serves as the text, and the last one fails because it is not UTF-8.
  for (const char* bad : {"(", "[a-", "a{2,1}", "*a", "(?<name", "\xFF"}) {
    SCOPED_TRACE(bad);
    Regex re(bad);
    EXPECT_FALSE(re.isValid());
    EXPECT_FALSE(re.error().empty());
    EXPECT_FALSE(re.matchesWhole(bad));
    EXPECT_FALSE(re.contains(bad));
    EXPECT_EQ(re.countMatches(bad), 0u);
    EXPECT_FALSE(re.firstMatch(bad));
    // The result is empty rather than the unchanged text, so a caller can tell failure from
    // \"nothing replaced\".
    EXPECT_FALSE(re.replaceAll(bad, "x"));
  }
}

TEST(Regex, InvalidUtf8TextIsSearchedWithoutFailing) {
  // The literal is split because \\xFF followed by cd would be read as one longer hex escape.
  const std::string text = "ab\xFF" "cd";
  auto m = Regex("cd").firstMatch(text);
  ASSERT_TRUE(m);
  // The ill-formed byte counts as one, so offsets still fit the original string: 2 + 1 = 3.
  EXPECT_EQ(m->begin, 3u);
  // The bad byte is not skipped; otherwise \"abcd\" would match as a whole.
  EXPECT_FALSE(Regex("^[a-z]+$").matchesWhole(text));
}

TEST(Regex, OneCompiledPatternServesManyThreads) {
  const Regex re(R"([\u4e00-\u9fa5]+\d++)", Regex::CaseInsensitive);
  std::vector<std::thread> threads;
  std::vector<std::size_t> counts(8);
  for (std::size_t t = 0; t < counts.size(); ++t) {
    threads.emplace_back([&, t] {
      // Summed locally and stored once in the thread's own slot, so the vector needs no lock; it
      // is read after the joins.
      std::size_t total = 0;
      // Three matches a round, 中文12, 测试3 and 银行567, as x4 has no Chinese character before its
      // digit. 500 rounds give 1500.
      for (int i = 0; i < 500; ++i) total += re.countMatches("中文12 测试3 x4 银行567");
      counts[t] = total;
    });
  }
  for (auto& th : threads) th.join();
  for (std::size_t c : counts) EXPECT_EQ(c, 1500u);
}

}  // namespace
