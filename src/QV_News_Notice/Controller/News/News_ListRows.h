#pragma once

// The rows of a news list as it shows them: the brief's cut, and the list
// advertisements placed among the news rows by their `index` (1 is the first
// row). No widgets.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "QV_News_Notice/News_NoticeRecords.h"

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

// The carousel of one mode: its headlines first, then its carousel
// advertisements, with one picture address and one title per item (an
// advertisement has an empty title).
struct Carousel {
  std::vector<News_TopLineInfo> headlines;
  std::vector<News_AdvertisementInfo> ads;
  std::vector<std::string> images;
  std::vector<std::string> titles;
};
// `fileBase` prefixes every picture path (the module's News_NoticeFileServerURL).
Carousel carouselFor(const std::string& modeID, const std::vector<News_TopLineInfo>& headlines,
                     const std::vector<News_AdvertisementInfo>& ads, const std::string& fileBase);
// The list advertisements of one mode, in the given order.
std::vector<News_AdvertisementInfo> listAdsFor(const std::string& modeID, const std::vector<News_AdvertisementInfo>& ads);

// What a tap on carousel position `position` opens, with `headlines`
// headlines and `ads` advertisements: positions 1..headlines the headlines,
// the next ones the advertisements; 0 (the leading copy of the last picture)
// what that picture shows; anything past the last picture nothing.
struct CarouselTap {
  enum class Kind { Nothing, Headline, Advertisement };
  Kind kind = Kind::Nothing;
  std::size_t index = 0;
  friend bool operator==(const CarouselTap&, const CarouselTap&) = default;
};
CarouselTap carouselTap(std::size_t position, std::size_t headlines, std::size_t ads);

// Whether an advertisement's link may be opened outside the application.
bool isWebLink(const std::optional<std::string>& link);

}  // namespace News_ListRows
