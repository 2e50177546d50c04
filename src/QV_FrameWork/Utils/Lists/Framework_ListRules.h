#pragma once

// What the member and market lists share: the listing test, the order and
// the merge of changed rows. Internal to the lists.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/NumberText.h"

namespace framework_lists {

// The sort number of a row: the leading decimal integer of its text, 0 when none.
template <class Row>
int sortNumber(const Row& row) {
  return row.sort ? platform::numtext::intValue(*row.sort) : 0;
}

// Ascending by sort number. std::stable_sort with a strict weak order: rows
// with equal numbers keep the order they had.
template <class Row>
void sortRows(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return sortNumber(a) < sortNumber(b); });
}

// `list` after the changed rows, in reply order: each row removes every entry
// equal to it (same ID) and, when `isListed`, is appended again as a copy.
// The result is sorted.
template <class Row, class IsListed>
std::vector<Row> mergeRows(std::vector<Row> list, const std::vector<Row>& rows, IsListed isListed) {
  for (const Row& row : rows) {
    std::erase_if(list, [&row](const Row& entry) { return entry == row; });
    if (isListed(row)) list.push_back(row.copy());
  }
  sortRows(list);
  return list;
}

// The listed rows of a seed reply, copied, in file order, then sorted.
template <class Row, class IsListed>
std::vector<Row> seedRows(const std::vector<Row>& rows, IsListed isListed) {
  std::vector<Row> list;
  for (const Row& row : rows)
    if (isListed(row)) list.push_back(row.copy());
  sortRows(list);
  return list;
}

// Blanks and line ends trimmed from both ends.
std::string trimmedAddress(const std::string& text);

}  // namespace framework_lists
