/*
 * Compiles UTF-8 patterns with ICU and runs them over UTF-8 text. The constructor ends with either
 * a compiled pattern or an error text, and every query tests for the pattern before using it.
 * Searches open a UText on the caller's bytes and a matcher for that call alone, so offsets come
 * back in bytes and no match state is shared. Replacing goes through UTF-16 copies instead and
 * converts the result back.
 */
#include "platform/text/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>

#include "platform/text/Gb18030.h"

namespace platform::text {

// Keeps the ICU type out of the header. Copies of a Regex share one compiled pattern through the
// pointer to it.
struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

struct UTextCloser {
  void operator()(UText* t) const { utext_close(t); }
};
using UTextPtr = std::unique_ptr<UText, UTextCloser>;

// A matcher of its own over the UTF-8 bytes, without copying them. Native
// indexes of a UTF-8 UText are byte offsets, so match offsets come out in
// bytes. The UText must outlive the matcher.
struct Scan {
  // Declared before the matcher because members are destroyed in reverse order, so the matcher
  // goes first.
  UTextPtr input;
  std::unique_ptr<icu::RegexMatcher> matcher;
};

std::optional<Scan> scan(const icu::RegexPattern& pattern, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  Scan s;
  s.input.reset(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
  if (U_FAILURE(status)) return std::nullopt;
  s.matcher.reset(pattern.matcher(status));
  if (U_FAILURE(status) || !s.matcher) return std::nullopt;
  s.matcher->reset(s.input.get());
  return s;
}

// Valid only right after a successful find on `m`, over the same `text`. For the pattern "中" in
// "a中b" it gives begin 1 and end 4, as the character takes three bytes.
RegexMatch currentMatch(icu::RegexMatcher& m, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  RegexMatch match;
  match.begin = static_cast<std::size_t>(m.start64(status));
  match.end = static_cast<std::size_t>(m.end64(status));
  match.text = std::string(text.substr(match.begin, match.end - match.begin));
  const int32_t groups = m.groupCount();
  match.groups.reserve(static_cast<std::size_t>(groups));
  for (int32_t g = 1; g <= groups; ++g) {
    const int64_t b = m.start64(g, status);
    const int64_t e = m.end64(g, status);
    // ICU gives -1 for a group that took no part: "(a)|(b)" on "b" leaves group 1 absent and sets
    // group 2 to "b".
    if (U_FAILURE(status) || b < 0 || e < b) {
      match.groups.emplace_back(std::nullopt);
    } else {
      match.groups.emplace_back(std::string(
          text.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b))));
    }
  }
  return match;
}

// Next match of the scan; false at the end or when ICU stops with an error
// (for example its backtracking stack limit), which counts as no match.
bool next(icu::RegexMatcher& m) {
  UErrorCode status = U_ZERO_ERROR;
  const bool found = m.find(status);
  return found && U_SUCCESS(status);
}

}  // namespace

Regex::Regex() : Regex(std::string_view()) {}

Regex::Regex(std::string_view pattern, unsigned options) : pattern_(pattern) {
  // ICU takes the length as an int32_t, so the size is checked before the cast below.
  if (!isValidUtf8(pattern) || pattern.size() > INT32_MAX) {
    error_ = "pattern is not valid UTF-8";
    return;
  }
  uint32_t flags = 0;
  if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & Multiline) flags |= UREGEX_MULTILINE;
  if (options & DotAll) flags |= UREGEX_DOTALL;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(),
                                                    static_cast<int32_t>(pattern.size()))),
      flags, parseError, status));
  if (U_FAILURE(status) || !compiled) {
    error_ = std::string(u_errorName(status)) + " at offset " + std::to_string(parseError.offset);
    return;
  }
  auto impl = std::make_shared<Impl>();
  impl->pattern = std::move(compiled);
  // Set only here, so each early return above leaves the object invalid.
  impl_ = std::move(impl);
}

bool Regex::matchesWhole(std::string_view text) const {
  if (!impl_) return false;
  auto s = scan(*impl_->pattern, text);
  if (!s) return false;
  UErrorCode status = U_ZERO_ERROR;
  // The match must reach the end of the text. "^a$" is found in "a" followed by a newline, since $
  // may stand before a last line break, but does not match it whole.
  const bool matched = s->matcher->matches(status);
  return matched && U_SUCCESS(status);
}

bool Regex::contains(std::string_view text) const {
  if (!impl_) return false;
  auto s = scan(*impl_->pattern, text);
  return s && next(*s->matcher);
}

std::size_t Regex::countMatches(std::string_view text) const {
  if (!impl_) return 0;
  auto s = scan(*impl_->pattern, text);
  if (!s) return 0;
  // Each find goes on from the end of the last match, so "aa" counts twice in "aaaaa". ICU steps
  // past an empty match, so the loop ends.
  std::size_t count = 0;
  while (next(*s->matcher)) ++count;
  return count;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
  if (!impl_) return std::nullopt;
  auto s = scan(*impl_->pattern, text);
  if (!s || !next(*s->matcher)) return std::nullopt;
  return currentMatch(*s->matcher, text);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
  std::vector<RegexMatch> matches;
  if (!impl_) return matches;
  auto s = scan(*impl_->pattern, text);
  if (!s) return matches;
  while (next(*s->matcher)) matches.push_back(currentMatch(*s->matcher, text));
  return matches;
}

std::optional<std::string> Regex::replaceAll(std::string_view text,
                                             std::string_view replacement) const {
  if (!impl_ || !isValidUtf8(replacement)) return std::nullopt;
  if (text.size() > INT32_MAX || replacement.size() > INT32_MAX) return std::nullopt;
  // Ill-formed bytes become U+FFFD here and stay so in the result. The matcher refers to this
  // string without copying it, so it must be a named object that outlives the matcher.
  const auto input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status) || !matcher) return std::nullopt;
  // A group number the pattern lacks is reported only when a match is actually replaced.
  const icu::UnicodeString result = matcher->replaceAll(
      icu::UnicodeString::fromUTF8(
          icu::StringPiece(replacement.data(), static_cast<int32_t>(replacement.size()))),
      status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string out;
  result.toUTF8String(out);
  return out;
}

}  // namespace platform::text
