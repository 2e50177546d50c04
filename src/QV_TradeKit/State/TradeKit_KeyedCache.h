#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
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

  // Merges `rows` as above. An empty list changes nothing. `onRepeat` sees
  // each cached row that a given row replaces (a repeat), before it goes;
  // returns how many were replaced.
  std::size_t merge(std::vector<Row> rows, const std::function<void(const Row&)>& onRepeat = {}) {
    if (rows.empty()) return 0;
    std::size_t repeats = 0;
    const Entries incoming = sortedUnique(rows);
    const auto block = std::make_shared<const std::vector<Row>>(std::move(rows));
    std::lock_guard change(changeMutex_);
    const Snapshot base = snapshot();
    const std::vector<typename Rows::Item>& old = base->items();
    std::vector<typename Rows::Item> merged;
    merged.reserve(old.size() + incoming.size());
    Keys keys;
    keys.reserve(old.size() + incoming.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < old.size() || j < incoming.size()) {
      int order = 0;  // > 0: the cached row goes first; < 0: the given one; 0: the given one replaces it
      if (j == incoming.size()) {
        order = 1;
      } else if (i == old.size()) {
        order = -1;
      } else {
        order = compare(keys_[i], *old[i], incoming[j].key(), (*block)[incoming[j].index]);
      }
      if (order > 0) {
        merged.push_back(old[i]);
        keys.push(keys_[i++]);
        continue;
      }
      merged.emplace_back(block, &(*block)[incoming[j].index]);
      keys.push(incoming[j++].key());
      if (order == 0) {
        ++repeats;
        if (onRepeat) onRepeat(*old[i]);
        ++i;
      }
    }
    publish(std::move(merged), std::move(keys));
    return repeats;
  }

  // The cache becomes `rows` (one per key, sorted), as read back from a file.
  void replace(std::vector<Row> rows) {
    const Entries entries = sortedUnique(rows);
    const auto block = std::make_shared<const std::vector<Row>>(std::move(rows));
    std::vector<typename Rows::Item> sorted;
    sorted.reserve(entries.size());
    Keys keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries) {
      sorted.emplace_back(block, &(*block)[entry.index]);
      keys.push(entry.key());
    }
    std::lock_guard change(changeMutex_);
    publish(std::move(sorted), std::move(keys));
  }

  void clear() { replace({}); }

 private:
  // A key's number, and whether its text is that number's plain decimal
  // form: two plain keys of one number are the same key without reading
  // their texts, which keeps a merge from going back to every row it
  // replaces (rows that are far apart in memory once a reply is large).
  struct KeyNumber {
    std::int64_t number;
    bool plain;
  };
  // A key per cached row, compact: a merge streams through them all.
  struct Keys {
    std::vector<std::int64_t> numbers;
    std::vector<bool> plain;
    void reserve(std::size_t n) {
      numbers.reserve(n);
      plain.reserve(n);
    }
    void push(KeyNumber key) {
      numbers.push_back(key.number);
      plain.push_back(key.plain);
    }
    KeyNumber operator[](std::size_t i) const { return {numbers[i], plain[i]}; }
  };
  // A given row's key and place in the reply.
  struct Entry {
    std::int64_t number;
    std::uint32_t index;
    bool plain;
    KeyNumber key() const { return {number, plain}; }
  };
  using Entries = std::vector<Entry>;

  // Under changeMutex_.
  void publish(std::vector<typename Rows::Item> rows, Keys keys) {
    keys_ = std::move(keys);
    auto next = std::make_shared<const Rows>(std::move(rows));
    std::lock_guard lock(mutex_);
    rows_ = std::move(next);
  }
  std::string_view textOf(const Row& row) const {
    const velk::Text& text = row.*key_;
    return text ? std::string_view(*text) : std::string_view();
  }
  // A plain text ("0", or an optional "-" and up to 18 digits without a
  // leading zero, so the number cannot saturate) is read here in place;
  // any other through the field reading.
  KeyNumber keyOf(const Row& row) const {
    const std::string_view text = textOf(row);
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (!digits.empty() && digits.size() <= 18 && (digits[0] != '0' || (digits.size() == 1 && !negative))) {
      std::int64_t number = 0;
      bool plain = true;
      for (const char c : digits) {
        plain = plain && c >= '0' && c <= '9';
        number = number * 10 + (c - '0');
      }
      if (plain) return {negative ? -number : number, true};
    }
    return {TradeKit_int64Of(row.*key_), false};
  }
  // > 0 when row `ra` of key `a` goes before row `rb` of key `b`: the higher
  // number, then the higher text (read only for equal numbers unless both
  // texts are plain, and then equal).
  int compare(KeyNumber a, const Row& ra, KeyNumber b, const Row& rb) const {
    if (a.number != b.number) return a.number > b.number ? 1 : -1;
    if (a.plain && b.plain) return 0;
    const int byText = textOf(ra).compare(textOf(rb));
    return byText > 0 ? 1 : (byText < 0 ? -1 : 0);
  }
  // The positions of `rows` in cache order, one per key (the last given wins).
  Entries sortedUnique(const std::vector<Row>& rows) const {
    Entries entries;
    entries.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // The rows of a large reply have left the cache: fetch keys ahead.
      if (k + 8 < rows.size()) __builtin_prefetch(&(rows[k + 8].*key_));
      const KeyNumber key = keyOf(rows[k]);
      entries.push_back({key.number, static_cast<std::uint32_t>(k), key.plain});
    }
    const auto before = [&](const Entry& a, const Entry& b) {
      const int order = compare(a.key(), rows[a.index], b.key(), rows[b.index]);
      return order != 0 ? order > 0 : a.index > b.index;  // equal keys: the later row first
    };
    // Replies come in order as a rule; check before sorting.
    if (!std::is_sorted(entries.begin(), entries.end(), before)) std::sort(entries.begin(), entries.end(), before);
    // Of equal keys the first now is the one given last.
    const auto sameKey = [&](const Entry& a, const Entry& b) {
      return compare(a.key(), rows[a.index], b.key(), rows[b.index]) == 0;
    };
    entries.erase(std::unique(entries.begin(), entries.end(), sameKey), entries.end());
    return entries;
  }

  const Key key_;
  std::mutex changeMutex_;    // one change at a time; guards keys_
  mutable std::mutex mutex_;  // guards rows_
  Snapshot rows_ = std::make_shared<const Rows>();
  Keys keys_;  // the keys of *rows_, in order
};
