#pragma once

// How the comment board's list takes a "cxpl" answer, and which characters a
// comment may hold. Pure functions.
//
// The list is newest first. Pinned comments ("ZD" "Y") form a group of their
// own at its head: an answer that carries pinned rows replaces that group,
// and the time comparison that places the other rows never drops it. The
// other rows of an answer go in front of the list's unpinned rows when they
// are newer, behind them when they are older, and nowhere when they overlap;
// an answer with "SF" "Y", or a list without unpinned rows, replaces them.
// Each row keeps its height beside it.

#include <string>
#include <vector>

#include "QV_Quotation/Comment/Quotation_CommentRecords.h"

struct Quotation_CommentList {
  using Row = Quotation_QueryCommentsResponseResultListRecVO;
  std::vector<Row> rows;         // pinned rows first, then the others
  std::vector<double> heights;   // one per row, same order

  std::size_t pinnedCount() const;
  bool empty() const { return rows.empty(); }
};

namespace Quotation_CommentMerge {

enum class Outcome { Replaced, Prepended, Appended, Unchanged };

// Merges an answer's rows; `heightOf` gives a row's height.
template <class HeightOf>
Outcome merge(Quotation_CommentList& list, const std::vector<Quotation_CommentList::Row>& answer, bool cleanCache,
              HeightOf heightOf);

// A comment time (milliseconds since 1970 as decimal text) as a number.
long long timeOf(const Quotation_CommentList::Row& row);

// The reference times of the requests: the newest unpinned row's time for a
// refresh, the oldest one's for a load-more; "0" when there is no unpinned row.
std::string newestUnpinnedTime(const std::vector<Quotation_CommentList::Row>& rows);
std::string oldestUnpinnedTime(const std::vector<Quotation_CommentList::Row>& rows);

// The text without the characters a comment may not hold: every match of the
// board's ICU pattern, compiled case-insensitively, is removed. Kept:
// printable ASCII, U+0080 to U+00BE, U+2000 to U+201F, the CJK blocks
// U+2E80 to U+A4CF, U+F900 to U+FAFF, U+FE30 to U+FE4F, U+FF00 to U+FFEF,
// carriage return and line feed; gone: everything else, emoji among them.
std::string disableEmoji(const std::string& utf8);

}  // namespace Quotation_CommentMerge

// ---- template ---------------------------------------------------------------

template <class HeightOf>
Quotation_CommentMerge::Outcome Quotation_CommentMerge::merge(Quotation_CommentList& list,
                                                             const std::vector<Quotation_CommentList::Row>& answer,
                                                             bool cleanCache, HeightOf heightOf) {
  using Row = Quotation_CommentList::Row;
  std::vector<Row> pinned, others;
  for (const Row& row : answer) (row.isPinned() ? pinned : others).push_back(row);
  const auto heightsOf = [&](const std::vector<Row>& rows) {
    std::vector<double> heights;
    heights.reserve(rows.size());
    for (const Row& row : rows) heights.push_back(heightOf(row));
    return heights;
  };

  const std::size_t keptPinned = list.pinnedCount();
  std::vector<Row> headRows(list.rows.begin(), list.rows.begin() + static_cast<std::ptrdiff_t>(keptPinned));
  std::vector<double> headHeights(list.heights.begin(), list.heights.begin() + static_cast<std::ptrdiff_t>(keptPinned));
  std::vector<Row> bodyRows(list.rows.begin() + static_cast<std::ptrdiff_t>(keptPinned), list.rows.end());
  std::vector<double> bodyHeights(list.heights.begin() + static_cast<std::ptrdiff_t>(keptPinned), list.heights.end());

  bool changed = false;
  if (!pinned.empty() || cleanCache) {
    changed = changed || !pinned.empty() || !headRows.empty();
    headRows = pinned;
    headHeights = heightsOf(pinned);
  }
  Outcome outcome = Outcome::Unchanged;
  if (cleanCache || bodyRows.empty()) {
    if (cleanCache || !others.empty()) {
      bodyRows = others;
      bodyHeights = heightsOf(others);
      outcome = Outcome::Replaced;
    }
  } else if (!others.empty()) {
    if (timeOf(others.front()) < timeOf(bodyRows.back())) {
      bodyRows.insert(bodyRows.end(), others.begin(), others.end());
      const auto heights = heightsOf(others);
      bodyHeights.insert(bodyHeights.end(), heights.begin(), heights.end());
      outcome = Outcome::Appended;
    } else if (timeOf(bodyRows.front()) < timeOf(others.back())) {
      bodyRows.insert(bodyRows.begin(), others.begin(), others.end());
      const auto heights = heightsOf(others);
      bodyHeights.insert(bodyHeights.begin(), heights.begin(), heights.end());
      outcome = Outcome::Prepended;
    }
  }
  if (outcome == Outcome::Unchanged && changed) outcome = Outcome::Replaced;

  list.rows = std::move(headRows);
  list.rows.insert(list.rows.end(), bodyRows.begin(), bodyRows.end());
  list.heights = std::move(headHeights);
  list.heights.insert(list.heights.end(), bodyHeights.begin(), bodyHeights.end());
  return outcome;
}
