#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "HttpTrade/Record/VelkRecord.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"

// An immutable list of rows that list versions share: a merge makes a new
// list that holds the unchanged rows of the old one, not copies of them (the
// rows of one reply live in one block, kept while any of them is listed).
// Reads like a vector of rows.
template <class Row>
class TradeKit_Rows {
 public:
  using Item = std::shared_ptr<const Row>;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = const Row*;
    using reference = const Row&;

    const_iterator() = default;
    explicit const_iterator(typename std::vector<Item>::const_iterator at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return at_->get(); }
    reference operator[](difference_type n) const { return *at_[n]; }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator operator++(int) { return const_iterator(at_++); }
    const_iterator& operator--() { --at_; return *this; }
    const_iterator operator--(int) { return const_iterator(at_--); }
    const_iterator& operator+=(difference_type n) { at_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { at_ -= n; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

   private:
    typename std::vector<Item>::const_iterator at_;
  };

  TradeKit_Rows() = default;
  explicit TradeKit_Rows(std::vector<Item> items) : items_(std::move(items)) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Row& operator[](std::size_t i) const { return *items_[i]; }
  const Row& front() const { return *items_.front(); }
  const Row& back() const { return *items_.back(); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }
  // The rows as values.
  std::vector<Row> copy() const { return std::vector<Row>(begin(), end()); }
  const std::vector<Item>& items() const { return items_; }

 private:
  std::vector<Item> items_;
};

// Rows kept by a number text (an order or trade number): one row per key,
// highest number first, the number read as a 64-bit integer (equal numbers
// ordered by their text). A merge puts each given row in place of the cached
// row of its key or adds it; the row given last wins for a key. Changes run
// one at a time under one lock and build a new list beside the old, sharing
// its unchanged rows; readers take snapshots, which never change, and are not
// held up by a merge in progress. Thread-safe.
//
//   TradeKit_KeyedCache<Issue_OrderInfo> orders(&Issue_OrderInfo::orderNO);
//   orders.merge(std::move(replyRows));       // any thread
//   for (const Issue_OrderInfo& row : *orders.snapshot()) ...
template <class Row>
class TradeKit_KeyedCache {
 public:
  using Rows = TradeKit_Rows<Row>;
  using Snapshot = std::shared_ptr<const Rows>;
  using Key = velk::Text Row::*;

  explicit TradeKit_KeyedCache(Key key) : key_(key) {}

  Snapshot snapshot() const {
    std::lock_guard lock(mutex_);
    return rows_;
  }
  std::size_t size() const { return snapshot()->size(); }

  // Merges `rows` as above. An empty list changes nothing.
  void merge(std::vector<Row> rows) {
    if (rows.empty()) return;
    const Entries incoming = sortedUnique(rows);
    auto given = shared(std::move(rows), incoming);
    std::lock_guard change(changeMutex_);
    const Snapshot base = snapshot();
    const std::vector<typename Rows::Item>& old = base->items();
    std::vector<typename Rows::Item> merged;
    merged.reserve(old.size() + given.size());
    std::vector<std::int64_t> numbers;
    numbers.reserve(old.size() + given.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < old.size() || j < given.size()) {
      int order = 0;  // > 0: the cached row goes first; < 0: the given one; 0: the given one replaces it
      if (j == given.size()) {
        order = 1;
      } else if (i == old.size()) {
        order = -1;
      } else {
        order = compare(numbers_[i], *old[i], incoming[j].number, *given[j]);  // given[j] not moved yet
      }
      if (order > 0) {
        merged.push_back(old[i]);
        numbers.push_back(numbers_[i++]);
        continue;
      }
      merged.push_back(std::move(given[j]));
      numbers.push_back(incoming[j++].number);
      if (order == 0) ++i;
    }
    publish(std::move(merged), std::move(numbers));
  }

  // The cache becomes `rows` (one per key, sorted), as read back from a file.
  void replace(std::vector<Row> rows) {
    const Entries entries = sortedUnique(rows);
    auto sorted = shared(std::move(rows), entries);
    std::vector<std::int64_t> numbers;
    numbers.reserve(entries.size());
    for (const Entry& entry : entries) numbers.push_back(entry.number);
    std::lock_guard change(changeMutex_);
    publish(std::move(sorted), std::move(numbers));
  }

  void clear() { replace({}); }

 private:
  struct Entry {
    std::int64_t number;
    std::size_t index;
  };
  using Entries = std::vector<Entry>;

  // The rows at `entries`, in that order; the reply's rows stay where they
  // are, in one block that the returned pointers share.
  static std::vector<typename Rows::Item> shared(std::vector<Row> rows, const Entries& entries) {
    const auto block = std::make_shared<const std::vector<Row>>(std::move(rows));
    std::vector<typename Rows::Item> items;
    items.reserve(entries.size());
    for (const Entry& entry : entries) items.emplace_back(block, &(*block)[entry.index]);
    return items;
  }
  // Under changeMutex_.
  void publish(std::vector<typename Rows::Item> rows, std::vector<std::int64_t> numbers) {
    numbers_ = std::move(numbers);
    auto next = std::make_shared<const Rows>(std::move(rows));
    std::lock_guard lock(mutex_);
    rows_ = std::move(next);
  }
  std::string_view textOf(const Row& row) const {
    const velk::Text& text = row.*key_;
    return text ? std::string_view(*text) : std::string_view();
  }
  // > 0 when row `ra` of number `a` goes before row `rb` of number `b`: the
  // higher number, then the higher text (read only for equal numbers).
  int compare(std::int64_t a, const Row& ra, std::int64_t b, const Row& rb) const {
    if (a != b) return a > b ? 1 : -1;
    const int byText = textOf(ra).compare(textOf(rb));
    return byText > 0 ? 1 : (byText < 0 ? -1 : 0);
  }
  // The positions of `rows` in cache order, one per key (the last given wins).
  Entries sortedUnique(const std::vector<Row>& rows) const {
    Entries entries;
    entries.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) entries.push_back({TradeKit_int64Of(rows[k].*key_), k});
    const auto before = [&](const Entry& a, const Entry& b) {
      const int order = compare(a.number, rows[a.index], b.number, rows[b.index]);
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
  std::mutex changeMutex_;    // one change at a time; guards numbers_
  mutable std::mutex mutex_;  // guards rows_
  Snapshot rows_ = std::make_shared<const Rows>();
  std::vector<std::int64_t> numbers_;  // the key numbers of *rows_, in order
};
