/*
 * Supplies the non-template helpers for the comment list: the size of its pinned head, row times
 * as numbers, the reference times for requests and the filter for comment text.
 */
#include "QV_Quotation/Comment/Quotation_CommentMerge.h"

#include <algorithm>

#include "platform/foundation/NumberText.h"
#include "platform/text/Regex.h"

// Counts only up to the first unpinned row, so pinned rows must stay together at the head; if all
// are pinned, the result is the full size.
std::size_t Quotation_CommentList::pinnedCount() const {
  const auto firstOther = std::find_if(rows.begin(), rows.end(), [](const Row& row) { return !row.isPinned(); });
  return static_cast<std::size_t>(firstOther - rows.begin());
}

namespace Quotation_CommentMerge {

long long timeOf(const Quotation_CommentList::Row& row) {
  return platform::numtext::longLongValue(row.time.value_or(""));
}

std::string newestUnpinnedTime(const std::vector<Quotation_CommentList::Row>& rows) {
  // Relies on the newest-first order: the first unpinned row is taken without comparing times.
  for (const auto& row : rows)
    if (!row.isPinned()) return row.time.value_or("0");
  return "0";
}

std::string oldestUnpinnedTime(const std::vector<Quotation_CommentList::Row>& rows) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (!it->isPinned()) return it->time.value_or("0");
  return "0";
}

std::string disableEmoji(const std::string& utf8) {
  // The pattern as the board has always used it: 109 characters, its last
  // two a carriage return and a line feed inside the class.
  static const platform::text::Regex refused(
      "[^\\u0020-\\u007E\\u00A0-\\u00BE\\u2E80-\\uA4CF\\uF900-\\uFAFF\\uFE30-\\uFE4F\\uFF00-\\uFFEF\\u0080-\\u009F"
      "\\u2000-\\u201f\r\n]",
      platform::text::Regex::CaseInsensitive);
  // If the replacement yields no value, the text is returned unfiltered.
  return refused.replaceAll(utf8, "").value_or(utf8);
}

}  // namespace Quotation_CommentMerge
