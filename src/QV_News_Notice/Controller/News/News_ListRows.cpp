/*
 * Turns raw news, headline and advertisement records into what a news list and its carousel show.
 * The functions keep no state and use QString only for text work. carouselFor lays out the
 * carousel's items, and carouselTap turns a tapped position back into an index of those same
 * lists, so both depend on headlines coming before advertisements.
 */
#include "QV_News_Notice/Controller/News/News_ListRows.h"

#include <QString>
#include <cctype>

namespace News_ListRows {

std::string briefText(const std::string& brief) {
  if (brief.empty()) return brief;
  // The limit counts code points, while brief.size() would count UTF-8 bytes and cut a Chinese
  // text after about ten characters.
  const std::u32string points = QString::fromStdString(brief).toStdU32String();
  if (points.size() < kBriefLimit) return brief + "\n";
  return (QString::fromStdU32String(points.substr(0, kBriefLimit)) + QStringLiteral("…")).toStdString() + "\n";
}

int leadingInteger(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is skipped by hand.
  if (start < text.size() && text[start] == '+') ++start;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  (void)end;
  // Text without a number and a number too large for int both give 0; trailing text is ignored, so
  // "12a" gives 12.
  return ec == std::errc() ? value : 0;
}

Carousel carouselFor(const std::string& modeID, const std::vector<News_TopLineInfo>& headlines,
                     const std::vector<News_AdvertisementInfo>& ads, const std::string& fileBase) {
  const auto address = [&](const std::optional<std::string>& path) {
    return QString::fromStdString(fileBase + path.value_or("")).trimmed().toStdString();
  };
  Carousel carousel;
  for (const auto& headline : headlines) {
    if (headline.newsModelID.value_or("") != modeID) continue;
    carousel.headlines.push_back(headline);
    carousel.images.push_back(address(headline.imageURL));
    carousel.titles.push_back(headline.title.value_or(""));
  }
  for (const auto& ad : ads) {
    if (ad.adMid.value_or("") != modeID) continue;
    carousel.ads.push_back(ad);
    carousel.images.push_back(address(ad.adImgUrl));
    // The empty title keeps titles and images the same length, so one position fits both.
    carousel.titles.emplace_back();
  }
  return carousel;
}

std::vector<News_AdvertisementInfo> listAdsFor(const std::string& modeID, const std::vector<News_AdvertisementInfo>& ads) {
  std::vector<News_AdvertisementInfo> out;
  for (const auto& ad : ads)
    if (ad.adMid.value_or("") == modeID) out.push_back(ad);
  return out;
}

CarouselTap carouselTap(std::size_t position, std::size_t headlines, std::size_t ads) {
  const std::size_t total = headlines + ads;
  if (total == 0 || position > total) return {};
  // With 3 headlines and 2 advertisements, position 0 becomes 5, which is advertisement index 5 -
  // 3 - 1 = 1.
  if (position == 0) position = total;
  if (position > headlines) return {CarouselTap::Kind::Advertisement, position - headlines - 1};
  return {CarouselTap::Kind::Headline, position - 1};
}

bool isWebLink(const std::optional<std::string>& link) {
  if (!link) return false;
  const QString text = QString::fromStdString(*link).trimmed();
  return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

}  // namespace News_ListRows
