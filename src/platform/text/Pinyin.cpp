#include "platform/text/Pinyin.h"

#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace platform::text {
namespace {

// The transliterator is built once (parsing its rules takes most of a
// second) and used under a lock; the cache in front of it makes the lock
// rare.
class ReadingTable {
 public:
  // The transliterator, built on the first call; a caller that comes while
  // another thread builds it waits for that build. Null when ICU has none.
  icu::Transliterator* transliterator() {
    std::call_once(created_, [this] {
      UErrorCode status = U_ZERO_ERROR;
      translit_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
      if (U_FAILURE(status)) translit_.reset();
    });
    return translit_.get();
  }

  std::optional<std::string> reading(char32_t c) {
    {
      std::shared_lock lock(cacheMutex_);
      auto it = cache_.find(c);
      if (it != cache_.end()) return toOptional(it->second);
    }
    std::string found = transliterate(c);
    std::unique_lock lock(cacheMutex_);
    auto [it, inserted] = cache_.emplace(c, std::move(found));
    (void)inserted;
    return toOptional(it->second);
  }

 private:
  static std::optional<std::string> toOptional(const std::string& r) {
    if (r.empty()) return std::nullopt;
    return r;
  }

  // The reading of `c`, or empty when ICU has none (it then leaves the
  // character as it was, which is not plain letters).
  std::string transliterate(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    UErrorCode status = U_ZERO_ERROR;
    if (uscript_getScript(cp, &status) != USCRIPT_HAN || U_FAILURE(status)) return {};
    icu::UnicodeString text(cp);
    icu::Transliterator* const translit = transliterator();
    if (!translit) return {};
    {
      std::lock_guard lock(translitMutex_);
      translit->transliterate(text);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    std::string out;
    for (char ch : utf8) {
      if (ch == ' ') continue;
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      if (ch < 'a' || ch > 'z') return {};
      out.push_back(ch);
    }
    return out;
  }

  std::shared_mutex cacheMutex_;
  std::unordered_map<char32_t, std::string> cache_;
  std::once_flag created_;
  std::unique_ptr<icu::Transliterator> translit_;  // set once, in transliterator()
  std::mutex translitMutex_;                       // one transliteration at a time
};

ReadingTable& table() {
  static ReadingTable instance;
  return instance;
}

bool isAsciiAlnum(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Calls `f(codePoint, bytes)` for each well-formed UTF-8 sequence; ill-formed
// ones are skipped.
template <typename F>
void forEachCodePoint(std::string_view utf8, F&& f) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto n = static_cast<int64_t>(utf8.size());
  int64_t i = 0;
  while (i < n) {
    const int64_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) continue;
    f(static_cast<char32_t>(c), utf8.substr(static_cast<std::size_t>(start),
                                            static_cast<std::size_t>(i - start)));
  }
}

}  // namespace

void preparePinyin() { table().transliterator(); }

std::optional<std::string> pinyinOf(char32_t c) {
  if (c < 0x80) return std::nullopt;  // no ASCII character is Han
  return table().reading(c);
}

std::string pinyinInitials(std::string_view utf8) {
  std::string out;
  forEachCodePoint(utf8, [&](char32_t c, std::string_view) {
    if (isAsciiAlnum(c)) {
      out.push_back(static_cast<char>(c));
    } else if (auto r = pinyinOf(c)) {
      out.push_back(r->front());
    }
  });
  return out;
}

std::string fullPinyin(std::string_view utf8) {
  std::string out;
  forEachCodePoint(utf8, [&](char32_t c, std::string_view bytes) {
    if (auto r = pinyinOf(c)) {
      out += *r;
    } else {
      out += bytes;
    }
  });
  return out;
}

bool containsChineseCharacter(std::string_view utf8) {
  bool found = false;
  forEachCodePoint(utf8, [&](char32_t c, std::string_view) {
    if (c >= 0x4E01 && c <= 0x9FFE) found = true;
  });
  return found;
}

}  // namespace platform::text
