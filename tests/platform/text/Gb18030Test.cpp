#include <gtest/gtest.h>

#include <string>

#include "platform/text/Gb18030.h"

namespace text = platform::text;
using namespace std::string_literals;

namespace {

TEST(Gb18030, RoundTripsKnownEncodings) {
  struct Case {
    std::string utf8;
    std::string gb;
  };
  const Case cases[] = {
      {"", ""},
      {"<RETCODE>0</RETCODE>", "<RETCODE>0</RETCODE>"},
      {"中文测试", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"},             // two-byte range
      {"\xF0\xA0\x80\x80", "\x95\x32\x82\x36"},                     // U+20000, four bytes
      {"\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},                     // U+1F600 (emoji)
      {"\xE2\x82\xAC", "\xA2\xE3"},                                 // euro sign
      {"\xC2\x80", "\x81\x30\x81\x30"},                             // U+0080, four bytes
      {"a\0b"s, "a\0b"s},                                           // zero bytes pass through
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(text::utf8ToGb18030(c.utf8), c.gb);
    EXPECT_EQ(text::gb18030ToUtf8(c.gb), c.utf8);
  }
}

TEST(Gb18030, InvalidInputGivesNothingNotSubstitutes) {
  for (const std::string& bad : {"\x81\x20"s,              // lead byte then a non-trail byte
                                 "\x81"s,                  // lone lead byte at the end
                                 "ok\xD6"s,                // two-byte sequence cut short
                                 "\x81\x30\x81"s,          // four-byte sequence cut short
                                 "\xFF"s,                  // never a valid byte
                                 "\x81\x30\x20\x30"s}) {   // broken four-byte sequence
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_FALSE(text::gb18030ToUtf8(bad));
  }
  for (const std::string& bad : {"\xD6\xD0"s, "\xC0\x80"s, "\xED\xA0\x80"s, "abc\xE4\xB8"s}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_FALSE(text::utf8ToGb18030(bad));
  }
}

TEST(Utf8, Validity) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"中文", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},    // U+10FFFF
      {"\xF4\x90\x80\x80", false},   // above U+10FFFF
      {"\xC0\xAF", false},           // overlong
      {"\xE0\x80\xAF", false},       // overlong
      {"\xED\xA0\x80", false},       // surrogate
      {"\x80", false},               // stray trail byte
      {"\xE4\xB8", false},           // cut short
      {"\xD6\xD0\xCE\xC4", false},   // GB18030 bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(text::isValidUtf8(c.bytes), c.valid);
  }
}

}  // namespace
