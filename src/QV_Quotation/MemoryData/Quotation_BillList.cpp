#include "QV_Quotation/MemoryData/Quotation_BillList.h"

#include <algorithm>
#include <memory>

#include "QV_Quotation/Tools/Quotation_FeedMerge.h"

namespace {

constexpr std::size_t kBillListMinSlots = 16;

bool billNumBefore(const Quotation_BillData& a, const Quotation_BillData& b) { return a.num < b.num; }

}  // namespace

Quotation_BillList::Block::Block() : items(std::allocator<Quotation_BillData>().allocate(kBlockSize)) {}

Quotation_BillList::Block::~Block() {
  std::destroy_n(items, made.load(std::memory_order_acquire));
  std::allocator<Quotation_BillData>().deallocate(items, kBlockSize);
}

Quotation_BillList::Storage::Storage(std::size_t slotCount)
    : blocks(std::make_unique<std::shared_ptr<Block>[]>(slotCount)), slots(slotCount) {}

void Quotation_BillList::place(Storage& storage, std::size_t at, const std::vector<const Quotation_BillData*>& bills) {
  for (const Quotation_BillData* bill : bills) {
    std::shared_ptr<Block>& block = storage.blocks[at >> kBlockBits];
    if (!block) block = std::make_shared<Block>();
    const std::size_t offset = at & (kBlockSize - 1);
    std::construct_at(block->items + offset, *bill);
    block->made.store(offset + 1, std::memory_order_release);
    ++at;
  }
}

Quotation_BillList::Quotation_BillList(const Bills& bills) {
  if (bills.empty()) return;
  const std::size_t blocks = (bills.size() + kBlockSize - 1) >> kBlockBits;
  storage_ = std::make_shared<Storage>(std::max(kBillListMinSlots, 2 * blocks));
  std::vector<const Quotation_BillData*> all;
  all.reserve(bills.size());
  for (const auto& bill : bills) all.push_back(&bill);
  place(*storage_, 0, all);
  storage_->used.store(bills.size(), std::memory_order_release);
  size_ = bills.size();
}

std::shared_ptr<Quotation_BillList::Storage> Quotation_BillList::roomyCopy(std::size_t more) const {
  const std::size_t blocks = (size_ + more + kBlockSize - 1) >> kBlockBits;
  auto storage = std::make_shared<Storage>(std::max(kBillListMinSlots, 2 * blocks));
  const std::size_t full = size_ >> kBlockBits;
  for (std::size_t b = 0; b < full; ++b) storage->blocks[b] = storage_->blocks[b];
  // The last block may have been written past this list by a newer one.
  std::vector<const Quotation_BillData*> rest;
  for (std::size_t i = full << kBlockBits; i < size_; ++i) rest.push_back(&(*this)[i]);
  place(*storage, full << kBlockBits, rest);
  storage->used.store(size_, std::memory_order_release);
  return storage;
}

std::shared_ptr<const Quotation_BillList> Quotation_BillList::appended(const Bills& newBills) const {
  // The bills that go in: each after the last one kept.
  std::vector<const Quotation_BillData*> added;
  added.reserve(newBills.size());
  const Quotation_BillData* last = empty() ? nullptr : &back();
  for (const auto& bill : newBills) {
    if (last && bill.num <= last->num) continue;
    added.push_back(&bill);
    last = &bill;
  }
  std::shared_ptr<Storage> storage = storage_;
  const std::size_t total = size_ + added.size();
  // Write past the end of the shared blocks when this is their newest
  // snapshot and the table has room; the claim keeps a second writer off.
  std::size_t expected = size_;
  const bool claimed = storage && ((total + kBlockSize - 1) >> kBlockBits) <= storage->slots &&
                       storage->used.compare_exchange_strong(expected, total, std::memory_order_acq_rel);
  if (!claimed) {
    storage = roomyCopy(added.size());
    storage->used.store(total, std::memory_order_release);
  }
  place(*storage, size_, added);
  return std::shared_ptr<const Quotation_BillList>(new Quotation_BillList(std::move(storage), total));
}

std::shared_ptr<const Quotation_BillList> Quotation_BillList::merged(
    const std::shared_ptr<const Quotation_BillList>& existing, const Bills& newBills) {
  static const Quotation_BillList kNoBills;
  const Quotation_BillList& cached = existing ? *existing : kNoBills;
  if (newBills.empty()) return existing ? existing : std::make_shared<const Quotation_BillList>();
  const bool inOrder = std::is_sorted(newBills.begin(), newBills.end(), billNumBefore);
  if (inOrder && (cached.empty() || newBills.front().num > cached.back().num)) return cached.appended(newBills);
  // New bills among the cached ones (paging back, a resent range): merge whole.
  return std::make_shared<const Quotation_BillList>(
      Quotation_BillList(Quotation_FeedMerge::addBillData(cached.toVector(), newBills)));
}
