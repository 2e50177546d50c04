#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ICU regular expressions over UTF-8 text: the dialect of the phone's
// regular expressions (possessive quantifiers, look-around, \uhhhh escapes,
// Unicode properties).
namespace platform::text {

// One match. Offsets are byte offsets into the UTF-8 text that was searched.
struct RegexMatch {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
  // Capture groups 1..n; a group that took no part in the match is absent.
  std::vector<std::optional<std::string>> groups;
};

// A pattern compiled once. A pattern that does not compile gives an invalid
// object (isValid() false, error() says why) that matches nothing; nothing is
// thrown. Every operation is const and safe to call from several threads at
// once: each call runs its own matcher over the shared compiled pattern.
// Text that is not valid UTF-8 is searched with U+FFFD in place of each
// ill-formed sequence (offsets still refer to the original bytes).
class Regex {
 public:
  enum Option : unsigned {
    None = 0,
    CaseInsensitive = 1u << 0,
    Multiline = 1u << 1,  // ^ and $ match at line breaks
    DotAll = 1u << 2,     // . matches line breaks
  };

  Regex();  // an empty pattern; matches the empty string
  explicit Regex(std::string_view pattern, unsigned options = None);

  bool isValid() const { return impl_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& pattern() const { return pattern_; }

  // Whether the whole text matches (as if the pattern were anchored at both ends).
  bool matchesWhole(std::string_view text) const;
  // Whether any part of the text matches.
  bool contains(std::string_view text) const;
  // Number of non-overlapping matches, scanning left to right.
  std::size_t countMatches(std::string_view text) const;
  // The first match, or nothing.
  std::optional<RegexMatch> firstMatch(std::string_view text) const;
  // Every non-overlapping match, in order.
  std::vector<RegexMatch> allMatches(std::string_view text) const;
  // The text with every match replaced; `$1` etc. in the replacement name
  // groups, `\$` is a literal dollar. Nothing when the pattern is invalid or
  // the replacement is malformed.
  std::optional<std::string> replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
  std::string pattern_;
  std::string error_;
};

}  // namespace platform::text
