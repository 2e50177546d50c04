#include "platform/text/Gb18030.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace platform::text {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A GB18030 converter that stops at the first invalid or unmappable
// character instead of substituting it. Converters are not shared between
// threads; opening one is cheap once ICU has loaded the table.
Converter openGb18030() {
  UErrorCode status = U_ZERO_ERROR;
  Converter conv(ucnv_open("GB18030", &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

// Strict UTF-8 to UTF-16: nothing on any ill-formed sequence.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8) {
  if (utf8.size() > INT32_MAX) return std::nullopt;
  std::u16string out(utf8.size(), u'\0');  // never more UTF-16 units than bytes
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view utf16) {
  std::string out(utf16.size() * 3, '\0');  // at most 3 bytes per UTF-16 unit
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
              static_cast<int32_t>(utf16.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

std::optional<std::string> utf8ToGb18030(std::string_view utf8) {
  auto utf16 = utf8ToUtf16(utf8);
  if (!utf16) return std::nullopt;
  if (utf16->empty()) return std::string();
  Converter conv = openGb18030();
  if (!conv) return std::nullopt;
  const auto units = static_cast<int32_t>(utf16->size());
  std::string out(static_cast<std::size_t>(
                      UCNV_GET_MAX_BYTES_FOR_STRING(units, ucnv_getMaxCharSize(conv.get()))),
                  '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                         utf16->data(), units, &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

void loadGb18030Table() { (void)openGb18030(); }

std::optional<std::string> gb18030ToUtf8(std::string_view gb) {
  if (gb.empty()) return std::string();
  if (gb.size() > INT32_MAX / 2) return std::nullopt;
  Converter conv = openGb18030();
  if (!conv) return std::nullopt;
  // Every GB18030 byte gives at most one UTF-16 unit (a 4-byte sequence
  // gives at most a surrogate pair).
  std::u16string utf16(gb.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(conv.get(), utf16.data(), static_cast<int32_t>(utf16.size()),
                                       gb.data(), static_cast<int32_t>(gb.size()), &status);
  // A sequence cut short at the end reports U_TRUNCATED_CHAR_FOUND.
  if (U_FAILURE(status)) return std::nullopt;
  utf16.resize(static_cast<std::size_t>(length));
  return utf16ToUtf8(utf16);
}

bool isValidUtf8(std::string_view bytes) {
  // Strict UTF-8, as ICU's U8_NEXT reads it: no overlong forms, surrogates
  // or values above U+10FFFF. ASCII, most of any text here, is skipped
  // eight bytes at a time.
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = s + bytes.size();
  const auto trail = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  while (s < end) {
    while (end - s >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s, 8);
      if (word & 0x8080808080808080ULL) break;
      s += 8;
    }
    if (s == end) break;
    const unsigned char c = *s;
    if (c < 0x80) {
      ++s;
      continue;
    }
    const auto left = end - s;
    if (c >= 0xC2 && c <= 0xDF) {
      if (left < 2 || !trail(s[1])) return false;
      s += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // E0 needs A0..BF next (no overlong form), ED 80..9F (no surrogate).
      const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned char high = c == 0xED ? 0x9F : 0xBF;
      if (left < 3 || s[1] < low || s[1] > high || !trail(s[2])) return false;
      s += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // F0 needs 90..BF next (no overlong form), F4 80..8F (at most U+10FFFF).
      const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
      if (left < 4 || s[1] < low || s[1] > high || !trail(s[2]) || !trail(s[3])) return false;
      s += 4;
    } else {
      return false;  // a trail byte, C0, C1 or F5..FF
    }
  }
  return true;
}

}  // namespace platform::text
