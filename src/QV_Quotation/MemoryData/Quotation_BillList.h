#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"

// A commodity's bills ordered by num, as an immutable snapshot.
//
// Bills arrive a few at a time all day, so the list is built to grow at its
// end: snapshots share one buffer, each seeing its own first size() bills.
// A merge of bills that all come after the last one writes them past the end
// of the newest snapshot (no reader ever looks there) and returns a longer
// snapshot of the same buffer; only when the buffer is full, or the new bills
// fall among the cached ones, is a new buffer made. So a day of small answers
// costs about one copy of its bills, and readers never lock: a snapshot they
// hold never changes.
class Quotation_BillList {
 public:
  using value_type = Quotation_BillData;
  using const_iterator = const Quotation_BillData*;
  using Bills = std::vector<Quotation_BillData>;

  Quotation_BillList() = default;
  // A list of these bills, which must be ordered by num.
  explicit Quotation_BillList(const Bills& bills);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Quotation_BillData& operator[](std::size_t i) const { return data_[i]; }
  const Quotation_BillData& front() const { return data_[0]; }
  const Quotation_BillData& back() const { return data_[size_ - 1]; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  Bills toVector() const { return Bills(begin(), end()); }

  // `existing` (none: empty) with `newBills` merged in by num: a new bill
  // whose num is already there is dropped (the cached one stays), and so is
  // a repeat within the answer. Costs the bills added when they all come
  // after the last cached one, a full copy otherwise.
  static std::shared_ptr<const Quotation_BillList> merged(const std::shared_ptr<const Quotation_BillList>& existing,
                                                          const Bills& newBills);

 private:
  // Bills in place in [0, used); each snapshot reads only its own prefix.
  struct Storage {
    explicit Storage(std::size_t capacity);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    Quotation_BillData* items;
    std::size_t capacity;
    std::atomic<std::size_t> used{0};
  };

  Quotation_BillList(std::shared_ptr<Storage> storage, std::size_t size);
  // This list followed by the bills of `newBills` not numbered at or below
  // back() and not repeating the one before; `newBills` ordered by num.
  std::shared_ptr<const Quotation_BillList> appended(const Bills& newBills) const;

  std::shared_ptr<Storage> storage_;
  const Quotation_BillData* data_ = nullptr;
  std::size_t size_ = 0;
};
