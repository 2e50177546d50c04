#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"

// A commodity's bills ordered by num, as an immutable snapshot.
//
// Bills arrive a few at a time all day, so the list is built to grow at its
// end. Bills lie in fixed blocks that never move; snapshots share the blocks,
// each seeing its own first size() bills. A merge of bills that all come
// after the last one writes them past the end of the newest snapshot (no
// reader ever looks there) and returns a longer snapshot of the same blocks;
// only when the new bills fall among the cached ones is the list copied. So a
// day of small answers costs one copy of its bills, and readers never lock: a
// snapshot they hold never changes.
class Quotation_BillList {
 public:
  using value_type = Quotation_BillData;
  using Bills = std::vector<Quotation_BillData>;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Quotation_BillData;
    using difference_type = std::ptrdiff_t;
    using pointer = const Quotation_BillData*;
    using reference = const Quotation_BillData&;

    const_iterator() = default;
    const_iterator(const Quotation_BillList* list, std::size_t index) : list_(list), index_(index) {}
    reference operator*() const { return (*list_)[index_]; }
    pointer operator->() const { return &(*list_)[index_]; }
    reference operator[](difference_type n) const { return (*list_)[index_ + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() { return ++index_, *this; }
    const_iterator operator++(int) { return {list_, index_++}; }
    const_iterator& operator--() { return --index_, *this; }
    const_iterator operator--(int) { return {list_, index_--}; }
    const_iterator& operator+=(difference_type n) { return index_ += static_cast<std::size_t>(n), *this; }
    const_iterator& operator-=(difference_type n) { return index_ -= static_cast<std::size_t>(n), *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

   private:
    const Quotation_BillList* list_ = nullptr;
    std::size_t index_ = 0;
  };

  Quotation_BillList() = default;
  // A list of these bills, which must be ordered by num.
  explicit Quotation_BillList(const Bills& bills);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Quotation_BillData& operator[](std::size_t i) const {
    return storage_->blocks[i >> kBlockBits]->items[i & (kBlockSize - 1)];
  }
  const Quotation_BillData& front() const { return (*this)[0]; }
  const Quotation_BillData& back() const { return (*this)[size_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }
  Bills toVector() const { return Bills(begin(), end()); }

  // `existing` (none: empty) with `newBills` merged in by num: a new bill
  // whose num is already there is dropped (the cached one stays), and so is
  // a repeat within the answer. Costs the bills added when they all come
  // after the last cached one, a full copy otherwise.
  static std::shared_ptr<const Quotation_BillList> merged(const std::shared_ptr<const Quotation_BillList>& existing,
                                                          const Bills& newBills);

 private:
  static constexpr std::size_t kBlockBits = 9;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;

  // kBlockSize places for bills, the first `made` of them constructed. A full
  // block never changes again and may be shared by several storages.
  struct Block {
    Block();
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Quotation_BillData* items;
    std::atomic<std::size_t> made{0};
  };
  // A table of blocks with room for `blockCapacity` of them; bills [0, used) are in
  // place. Only the snapshot whose size is `used` may write past it.
  struct Storage {
    explicit Storage(std::size_t slotCount);
    std::unique_ptr<std::shared_ptr<Block>[]> blocks;
    std::size_t blockCapacity;
    std::atomic<std::size_t> used{0};
  };

  Quotation_BillList(std::shared_ptr<Storage> storage, std::size_t size)
      : storage_(std::move(storage)), size_(size) {}
  // A storage holding this list's bills, with room for `more` after them;
  // full blocks are shared, a part-filled last one is copied.
  std::shared_ptr<Storage> roomyCopy(std::size_t more) const;
  // Writes the bills [first, last) at `at` onwards in `storage`, in places
  // not yet written.
  static void place(Storage& storage, std::size_t at, const Quotation_BillData* first, const Quotation_BillData* last);
  // This list followed by the bills of `newBills` numbered after back() and
  // not repeating the one before; `newBills` ordered by num.
  std::shared_ptr<const Quotation_BillList> appended(const Bills& newBills) const;

  std::shared_ptr<Storage> storage_;
  std::size_t size_ = 0;
};
