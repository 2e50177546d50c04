/*
 * Checks isMobilePhoneNumber on a table: eleven digits beginning with 1 pass, while a wrong
 * length, a country prefix, a blank or line end at either side, a letter or nothing fails.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/text/PhoneNumber.h"

namespace {

TEST(PhoneNumberTest, ElevenDigitsBeginningWithOne) {
  const std::pair<const char*, bool> cases[] = {
      {"13800000000", true},   {"19912345678", true},    {"23800000000", false}, {"1380000000", false},
      {"138000000000", false}, {"+8613800000000", false}, {" 13800000000", false}, {"13800000000 ", false},
      {"13800000000\n", false}, {"1380000000a", false},   {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(platform::text::isMobilePhoneNumber(text), valid) << text;
}

}  // namespace
