#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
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
    explicit const_iterator(const Item* at) : at_(at) {}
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
    const Item* at_ = nullptr;
  };

  TradeKit_Rows() = default;
  // The `size` items from `first`, which `owner` keeps.
  TradeKit_Rows(std::shared_ptr<const void> owner, const Item* first, std::size_t size)
      : owner_(std::move(owner)), first_(first), size_(size) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Row& operator[](std::size_t i) const { return *first_[i]; }
  const Row& front() const { return *first_[0]; }
  const Row& back() const { return *first_[size_ - 1]; }
  const_iterator begin() const { return const_iterator(first_); }
  const_iterator end() const { return const_iterator(first_ + size_); }
  // The rows as values.
  std::vector<Row> copy() const { return std::vector<Row>(begin(), end()); }

 private:
  std::shared_ptr<const void> owner_;
  const Item* first_ = nullptr;
  std::size_t size_ = 0;
};

// Rows kept by a number text (an order or trade number): one row per key,
// highest number first, the number read as a 64-bit integer (equal numbers
// ordered by their text). A merge puts each given row in place of the cached
// row of its key or adds it; the row given last wins for a key. Changes run
// one at a time under one lock; readers take snapshots, which never change,
// and are not held up by a merge in progress. Thread-safe.
//
// A merge whose rows all go above the first cached row or below the last (a
// page of newer or older trades) costs what the page costs, whatever the
// cache's size: the list lies in a run of slots with free slots on both
// sides, and the new rows fill the free slots next to the run, which no
// snapshot sees, so the earlier snapshots stay as they were. Any other merge
// (a row between cached ones or on a cached key, or more rows than the free
// slots on their side hold) builds a new run beside the old, sharing its
// unchanged rows, with a quarter of its rows' number free on each side: pages
// move the list once per quarter it grows by, a cost per page that does not
// grow with the cache.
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
    const Entries incoming = sortedUnique(rows);
    const auto block = std::make_shared<const std::vector<Row>>(std::move(rows));
    std::lock_guard change(changeMutex_);
    if (addAtEnds(incoming, block)) return 0;
    return mergeAll(incoming, block, onRepeat);
  }

  // The cache becomes `rows` (one per key, sorted), as read back from a file.
  void replace(std::vector<Row> rows) {
    const Entries entries = sortedUnique(rows);
    const auto block = std::make_shared<const std::vector<Row>>(std::move(rows));
    std::shared_ptr<Slots> next;
    if (!entries.empty()) {
      next = Slots::around(entries.size());
      for (const Entry& entry : entries) next->push_back(Item(block, &(*block)[entry.index]), entry.key());
    }
    std::lock_guard change(changeMutex_);
    slots_ = std::move(next);
    publish();
  }

  void clear() { replace({}); }

 private:
  using Item = typename Rows::Item;
  using Block = std::shared_ptr<const std::vector<Row>>;

  // A key's number, and whether its text is that number's plain decimal
  // form: two plain keys of one number are the same key without reading
  // their texts, which keeps a merge from going back to every row it
  // replaces (rows that are far apart in memory once a reply is large).
  struct KeyNumber {
    std::int64_t number;
    bool plain;
  };
  // A given row's key and place in the reply.
  struct Entry {
    std::int64_t number;
    std::uint32_t index;
    bool plain;
    KeyNumber key() const { return {number, plain}; }
  };
  using Entries = std::vector<Entry>;

  // Slots for rows and their keys, of which [lo, hi) are filled: the cache's
  // list. Snapshots see parts of that run; a slot once filled is never
  // written again, and the run only grows (lo down, hi up) while it is the
  // cache's. The keys (compact, as a merge streams through them all) are
  // read under the cache's change lock only.
  class Slots {
   public:
    explicit Slots(std::size_t capacity)
        : numbers_(new std::int64_t[capacity]),
          plain_(new bool[capacity]),
          capacity_(capacity),
          items_(std::allocator<Item>().allocate(capacity)) {}
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots() {
      std::destroy(items_ + lo_, items_ + hi_);
      std::allocator<Item>().deallocate(items_, capacity_);
    }

    // Room for `count` rows with a quarter of them (at least 16) free on
    // each side, the run empty in the middle.
    static std::shared_ptr<Slots> around(std::size_t count) {
      const std::size_t spare = std::max<std::size_t>(16, count / 4);
      auto space = std::make_shared<Slots>(count + 2 * spare);
      space->lo_ = space->hi_ = spare;
      return space;
    }

    std::size_t size() const { return hi_ - lo_; }
    std::size_t freeBefore() const { return lo_; }
    std::size_t freeAfter() const { return capacity_ - hi_; }
    const Item* run() const { return items_ + lo_; }
    const Row& row(std::size_t i) const { return *items_[lo_ + i]; }
    KeyNumber key(std::size_t i) const { return {numbers_[lo_ + i], plain_[lo_ + i]}; }
    const Item& item(std::size_t i) const { return items_[lo_ + i]; }

    void push_front(Item item, KeyNumber key) { fill(--lo_, std::move(item), key); }
    void push_back(Item item, KeyNumber key) { fill(hi_++, std::move(item), key); }

   private:
    void fill(std::size_t at, Item item, KeyNumber key) {
      ::new (static_cast<void*>(items_ + at)) Item(std::move(item));
      numbers_[at] = key.number;
      plain_[at] = key.plain;
    }

    const std::unique_ptr<std::int64_t[]> numbers_;
    const std::unique_ptr<bool[]> plain_;
    const std::size_t capacity_;
    Item* const items_;  // raw: only [lo_, hi_) hold items
    std::size_t lo_ = 0;
    std::size_t hi_ = 0;
  };

  // Under changeMutex_: when every given row goes above the first cached
  // row or below the last and the free slots on those sides hold them, puts
  // them there and says so.
  bool addAtEnds(const Entries& incoming, const Block& block) {
    Slots* const space = slots_.get();
    if (!space || space->size() == 0) return false;
    const auto given = [&](std::size_t k) -> const Row& { return (*block)[incoming[k].index]; };
    const std::size_t last = space->size() - 1;
    std::size_t above = 0;  // the highest given rows, above the first cached one
    while (above < incoming.size() &&
           compare(incoming[above].key(), given(above), space->key(0), space->row(0)) > 0)
      ++above;
    std::size_t below = 0;  // the lowest given rows, below the last cached one
    while (above + below < incoming.size() &&
           compare(incoming[incoming.size() - 1 - below].key(), given(incoming.size() - 1 - below),
                   space->key(last), space->row(last)) < 0)
      ++below;
    if (above + below != incoming.size() || space->freeBefore() < above || space->freeAfter() < below)
      return false;
    for (std::size_t k = above; k-- > 0;) space->push_front(Item(block, &given(k)), incoming[k].key());
    for (std::size_t k = above; k < incoming.size(); ++k) space->push_back(Item(block, &given(k)), incoming[k].key());
    publish();
    return true;
  }

  // Under changeMutex_: a two-way merge of the cached rows and the given
  // ones into new slots.
  std::size_t mergeAll(const Entries& incoming, const Block& block, const std::function<void(const Row&)>& onRepeat) {
    const std::shared_ptr<Slots> old = slots_;
    const std::size_t cached = old ? old->size() : 0;
    const auto next = Slots::around(cached + incoming.size());
    std::size_t repeats = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < cached || j < incoming.size()) {
      int order = 0;  // > 0: the cached row goes first; < 0: the given one; 0: the given one replaces it
      if (j == incoming.size()) {
        order = 1;
      } else if (i == cached) {
        order = -1;
      } else {
        order = compare(old->key(i), old->row(i), incoming[j].key(), (*block)[incoming[j].index]);
      }
      if (order > 0) {
        next->push_back(old->item(i), old->key(i));
        ++i;
        continue;
      }
      next->push_back(Item(block, &(*block)[incoming[j].index]), incoming[j].key());
      ++j;
      if (order == 0) {
        ++repeats;
        if (onRepeat) onRepeat(old->row(i));
        ++i;
      }
    }
    slots_ = next;
    publish();
    return repeats;
  }

  // Under changeMutex_: the cache's run becomes the current snapshot. The
  // one it replaces (and the rows only it held) goes after the lock.
  void publish() {
    auto next = slots_ ? std::make_shared<const Rows>(slots_, slots_->run(), slots_->size())
                       : std::make_shared<const Rows>();
    std::lock_guard lock(mutex_);
    rows_.swap(next);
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
  std::mutex changeMutex_;           // one change at a time; guards slots_
  std::shared_ptr<Slots> slots_;     // the run *rows_ shows; none while empty
  mutable std::mutex mutex_;         // guards rows_
  Snapshot rows_ = std::make_shared<const Rows>();
};
