#pragma once

#include <optional>
#include <string>
#include <string_view>

// Chinese-to-pinyin conversion for searching commodities, members and
// markets. Readings come from ICU's "Han-Latin" transliteration (one reading
// per character, its first), made plain ASCII by "Latin-ASCII"; each
// character is transliterated once and its reading cached. Safe to call from
// any thread.
namespace platform::text {

// Builds the transliterator now, on the calling thread, unless that is done
// already; it takes most of a second. A reading asked meanwhile waits for
// this build instead of making its own. The client calls it off the main
// thread once the tab root is made, so that the market pickers and
// searches, some of which make their keys on the main thread, find it
// ready. Without it the first reading builds it.
void preparePinyin();

// The toneless pinyin reading of one character in lower case ("zhong" for
// 中); nothing for a character that is not Han or that has no reading.
std::optional<std::string> pinyinOf(char32_t c);

// Initials form of UTF-8 text: each character with a pinyin reading becomes
// the first letter of its reading in lower case; ASCII letters and digits
// stay as they are, case included; every other character is dropped.
// "中国ABc12-银行" gives "zgABc12yx" (行 by its first reading, xing). The
// result holds only ASCII letters and digits; searches over it compare
// ignoring case.
std::string pinyinInitials(std::string_view utf8);

// Full pinyin of UTF-8 text: each character with a reading becomes its
// lower-case toneless reading, with no separator; every other character
// stays as it is. "中国A股" gives "zhongguoAgu". Ill-formed UTF-8 sequences
// are dropped.
std::string fullPinyin(std::string_view utf8);

// Whether the text holds a Chinese character, here any code point from
// U+4E01 to U+9FFE.
bool containsChineseCharacter(std::string_view utf8);

}  // namespace platform::text
