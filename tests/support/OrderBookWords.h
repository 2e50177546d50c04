#pragma once

// The words the order-book modules (time-bargain, turn-date) never name an
// order type by: a position opened or closed. Their types are 订立, 转让 and
// 调期, in every text of theirs, whether a bundle holds it or code builds it.

#include <QString>
#include <optional>

namespace testsupport {

inline constexpr const char* kOrderBookOtherWords[] = {"开仓", "平仓", "买开", "卖开", "买平", "卖平", "可开", "可平"};

// The first of those words in `text`, or nothing.
inline std::optional<QString> orderBookOtherWordIn(const QString& text) {
  for (const char* word : kOrderBookOtherWords)
    if (text.contains(QString::fromUtf8(word))) return QString::fromUtf8(word);
  return std::nullopt;
}

}  // namespace testsupport
