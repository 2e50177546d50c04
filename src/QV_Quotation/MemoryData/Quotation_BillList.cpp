#include "QV_Quotation/MemoryData/Quotation_BillList.h"

#include <algorithm>
#include <memory>

#include "QV_Quotation/Tools/Quotation_FeedMerge.h"

namespace {

constexpr std::size_t kBillListMinCapacity = 256;

bool billNumBefore(const Quotation_BillData& a, const Quotation_BillData& b) { return a.num < b.num; }

}  // namespace

Quotation_BillList::Storage::Storage(std::size_t size)
    : items(std::allocator<Quotation_BillData>().allocate(size)), capacity(size) {}

Quotation_BillList::Storage::~Storage() {
  std::destroy_n(items, used.load(std::memory_order_acquire));
  std::allocator<Quotation_BillData>().deallocate(items, capacity);
}

Quotation_BillList::Quotation_BillList(std::shared_ptr<Storage> storage, std::size_t size)
    : storage_(std::move(storage)), data_(storage_ ? storage_->items : nullptr), size_(size) {}

Quotation_BillList::Quotation_BillList(const Bills& bills) {
  if (bills.empty()) return;
  storage_ = std::make_shared<Storage>(std::max(kBillListMinCapacity, bills.size()));
  std::uninitialized_copy(bills.begin(), bills.end(), storage_->items);
  storage_->used.store(bills.size(), std::memory_order_release);
  data_ = storage_->items;
  size_ = bills.size();
}

std::shared_ptr<const Quotation_BillList> Quotation_BillList::appended(const Bills& newBills) const {
  // The bills that go in: each after the last one kept.
  std::size_t added = 0;
  const Quotation_BillData* last = empty() ? nullptr : &back();
  for (const auto& bill : newBills) {
    if (last && bill.num <= last->num) continue;
    last = &bill;
    ++added;
  }
  if (added == 0) return std::shared_ptr<const Quotation_BillList>(new Quotation_BillList(storage_, size_));

  const auto copyNew = [&](Quotation_BillData* to) {
    std::int32_t lastNum = 0;
    bool any = !empty();
    if (any) lastNum = back().num;
    for (const auto& bill : newBills) {
      if (any && bill.num <= lastNum) continue;
      std::construct_at(to++, bill);
      lastNum = bill.num;
      any = true;
    }
  };

  // Write past the end of the shared buffer when this is its newest snapshot
  // and the bills fit; the claim keeps a second writer off the same places.
  std::size_t expected = size_;
  if (storage_ && size_ + added <= storage_->capacity &&
      storage_->used.compare_exchange_strong(expected, size_ + added, std::memory_order_acq_rel)) {
    copyNew(storage_->items + size_);
    return std::shared_ptr<const Quotation_BillList>(new Quotation_BillList(storage_, size_ + added));
  }

  // A new buffer of twice the size, so growing costs one more copy in all.
  auto storage = std::make_shared<Storage>(std::max(kBillListMinCapacity, 2 * (size_ + added)));
  std::uninitialized_copy(begin(), end(), storage->items);
  copyNew(storage->items + size_);
  storage->used.store(size_ + added, std::memory_order_release);
  return std::shared_ptr<const Quotation_BillList>(new Quotation_BillList(std::move(storage), size_ + added));
}

std::shared_ptr<const Quotation_BillList> Quotation_BillList::merged(
    const std::shared_ptr<const Quotation_BillList>& existing, const Bills& newBills) {
  static const Quotation_BillList kEmpty;
  const Quotation_BillList& cached = existing ? *existing : kEmpty;
  if (newBills.empty()) return existing ? existing : std::make_shared<const Quotation_BillList>();
  const bool inOrder = std::is_sorted(newBills.begin(), newBills.end(), billNumBefore);
  if (inOrder && (cached.empty() || newBills.front().num > cached.back().num)) return cached.appended(newBills);
  // New bills among the cached ones (paging back, a resent range): merge whole.
  return std::make_shared<const Quotation_BillList>(
      Quotation_BillList(Quotation_FeedMerge::addBillData(cached.toVector(), newBills)));
}
