#pragma once

// The rows of a news list as it shows them: the brief's cut, and the list
// advertisements placed among the news rows by their `index` (1 is the first
// row). No widgets.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

namespace News_ListRows {

inline constexpr std::size_t kBriefLimit = 30;

// The brief as a row shows it: up to 29 characters unchanged, 30 or more cut
// to the first 30 followed by "…"; a line feed appended. An empty brief stays
// empty. Characters are code points, so no character is split.
std::string briefText(const std::string& brief);

// The integer at the start of `text` (leading blanks and a sign allowed); 0
// when it does not start with one.
int leadingInteger(const std::string& text);

// Inserts one row per advertisement: ordered by the integer value of its
// index, each goes to row index - 1 when that is within 0 and the current row
// count, else to the end (beyond the end, 0, negative or not a number).
template <class Row, class Ad, class IndexOf, class RowOf>
void placeAdvertisements(std::vector<Row>& rows, std::vector<Ad> ads, IndexOf indexOf, RowOf rowOf) {
  std::stable_sort(ads.begin(), ads.end(), [&](const Ad& a, const Ad& b) {
    return leadingInteger(indexOf(a)) < leadingInteger(indexOf(b));
  });
  for (const auto& ad : ads) {
    const long long position = static_cast<long long>(leadingInteger(indexOf(ad))) - 1;
    if (position >= 0 && position <= static_cast<long long>(rows.size()))
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position), rowOf(ad));
    else
      rows.push_back(rowOf(ad));
  }
}

}  // namespace News_ListRows
