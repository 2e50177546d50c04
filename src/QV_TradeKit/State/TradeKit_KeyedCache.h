#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "HttpTrade/Record/VelkRecord.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"

// Rows kept by a number text (an order or trade number): one row per key,
// highest number first, the number read as a 64-bit integer (equal numbers
// ordered by their text). A merge puts each given row in place of the cached
// row of its key or adds it; the row given last wins for a key. Changes run
// one at a time under one lock and build a new list beside the old; readers
// take snapshots, which never change, and are not held up by a merge in
// progress. Thread-safe.
//
//   TradeKit_KeyedCache<Issue_OrderInfo> orders(&Issue_OrderInfo::orderNO);
//   orders.merge(reply.rows);               // any thread
//   for (const auto& row : *orders.snapshot()) ...
template <class Row>
class TradeKit_KeyedCache {
 public:
  using Rows = std::vector<Row>;
  using Snapshot = std::shared_ptr<const Rows>;
  using Key = velk::Text Row::*;

  explicit TradeKit_KeyedCache(Key key) : key_(key) {}

  Snapshot snapshot() const {
    std::lock_guard lock(mutex_);
    return rows_;
  }
  std::size_t size() const { return snapshot()->size(); }

  // Merges `rows` as above. An empty list changes nothing.
  void merge(Rows rows) {
    if (rows.empty()) return;
    Entries incoming = sortedUnique(rows);
    std::lock_guard change(changeMutex_);
    const Snapshot base = snapshot();
    const Rows& old = *base;
    auto merged = std::make_shared<Rows>();
    merged->reserve(old.size() + incoming.size());
    std::vector<std::int64_t> numbers;
    numbers.reserve(old.size() + incoming.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < old.size() || j < incoming.size()) {
      int order = 0;  // > 0: the cached row goes first; < 0: the given one; 0: the given one replaces it
      if (j == incoming.size()) {
        order = 1;
      } else if (i == old.size()) {
        order = -1;
      } else {
        order = compare(numbers_[i], textOf(old[i]), incoming[j].number, textOf(rows[incoming[j].index]));
      }
      if (order > 0) {
        merged->push_back(old[i]);
        numbers.push_back(numbers_[i++]);
        continue;
      }
      merged->push_back(std::move(rows[incoming[j].index]));
      numbers.push_back(incoming[j++].number);
      if (order == 0) ++i;
    }
    numbers_ = std::move(numbers);
    std::lock_guard lock(mutex_);
    rows_ = std::move(merged);
  }

  // The cache becomes `rows` (one per key, sorted), as read back from a file.
  void replace(Rows rows) {
    Entries entries = sortedUnique(rows);
    auto sorted = std::make_shared<Rows>();
    sorted->reserve(entries.size());
    std::vector<std::int64_t> numbers;
    numbers.reserve(entries.size());
    for (const Entry& entry : entries) {
      sorted->push_back(std::move(rows[entry.index]));
      numbers.push_back(entry.number);
    }
    std::lock_guard change(changeMutex_);
    numbers_ = std::move(numbers);
    std::lock_guard lock(mutex_);
    rows_ = std::move(sorted);
  }

  void clear() { replace({}); }

 private:
  struct Entry {
    std::int64_t number;
    std::size_t index;
  };
  using Entries = std::vector<Entry>;

  std::string_view textOf(const Row& row) const {
    const velk::Text& text = row.*key_;
    return text ? std::string_view(*text) : std::string_view();
  }
  // > 0 when (a, aText) goes before (b, bText): the higher number, then the higher text.
  static int compare(std::int64_t a, std::string_view aText, std::int64_t b, std::string_view bText) {
    if (a != b) return a > b ? 1 : -1;
    const int byText = aText.compare(bText);
    return byText > 0 ? 1 : (byText < 0 ? -1 : 0);
  }
  // The positions of `rows` in cache order, one per key (the last given wins).
  Entries sortedUnique(const Rows& rows) const {
    Entries entries;
    entries.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) entries.push_back({TradeKit_int64Of(rows[k].*key_), k});
    const auto before = [&](const Entry& a, const Entry& b) {
      const int order = compare(a.number, textOf(rows[a.index]), b.number, textOf(rows[b.index]));
      return order != 0 ? order > 0 : a.index > b.index;  // equal keys: the later row first
    };
    // Replies come in order as a rule; check before sorting.
    if (!std::is_sorted(entries.begin(), entries.end(), before)) std::sort(entries.begin(), entries.end(), before);
    // Of equal keys the first now is the one given last.
    const auto sameKey = [&](const Entry& a, const Entry& b) {
      return a.number == b.number && textOf(rows[a.index]) == textOf(rows[b.index]);
    };
    entries.erase(std::unique(entries.begin(), entries.end(), sameKey), entries.end());
    return entries;
  }

  const Key key_;
  std::mutex changeMutex_;  // one change at a time; guards numbers_
  mutable std::mutex mutex_;  // guards rows_
  Snapshot rows_ = std::make_shared<const Rows>();
  std::vector<std::int64_t> numbers_;  // the key numbers of *rows_, in order
};
