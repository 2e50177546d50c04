#include "QV_News_Notice/Controller/News/News_ListRows.h"

#include <QString>
#include <cctype>

namespace News_ListRows {

std::string briefText(const std::string& brief) {
  if (brief.empty()) return brief;
  const std::u32string points = QString::fromStdString(brief).toStdU32String();
  if (points.size() < kBriefLimit) return brief + "\n";
  return (QString::fromStdU32String(points.substr(0, kBriefLimit)) + QStringLiteral("…")).toStdString() + "\n";
}

int leadingInteger(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  if (start < text.size() && text[start] == '+') ++start;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  (void)end;
  return ec == std::errc() ? value : 0;
}

}  // namespace News_ListRows
