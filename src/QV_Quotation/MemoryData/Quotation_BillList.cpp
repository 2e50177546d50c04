/*
 * Builds and extends the shared block storage behind bill snapshots. merged is the way in: it
 * hands bills that follow the cached ones to appended and sends the others through a full merge
 * into a new list. appended either claims the free places after its own last bill by moving the
 * storage's `used` forward, or takes a new table from roomyCopy; in both cases place then writes
 * the bills. The claim has to come before the write, since it decides which of several writers
 * owns those places.
 */
#include "QV_Quotation/MemoryData/Quotation_BillList.h"

#include <algorithm>
#include <memory>

#include "QV_Quotation/Tools/Quotation_FeedMerge.h"

namespace {

constexpr std::size_t kBillListMinSlots = 16;

// Equal numbers do not count as out of order, so an answer with repeats still passes the is_sorted
// check in merged; appended removes them.
bool billNumBefore(const Quotation_BillData& a, const Quotation_BillData& b) { return a.num < b.num; }

}  // namespace

Quotation_BillList::Block::Block() : items(std::allocator<Quotation_BillData>().allocate(kBlockSize)) {}

Quotation_BillList::Block::~Block() {
  // The block is raw memory, so only the places counted in `made` hold bills that may be
  // destroyed.
  std::destroy_n(items, made.load(std::memory_order_acquire));
  std::allocator<Quotation_BillData>().deallocate(items, kBlockSize);
}

Quotation_BillList::Storage::Storage(std::size_t slotCount)
    : blocks(std::make_unique<std::shared_ptr<Block>[]>(slotCount)), blockCapacity(slotCount) {}

void Quotation_BillList::place(Storage& storage, std::size_t at, const Quotation_BillData* first,
                               const Quotation_BillData* last) {
  while (first != last) {
    std::shared_ptr<Block>& slot = storage.blocks[at >> kBlockBits];
    if (!slot) slot = std::make_shared<Block>();
    const std::size_t offset = at & (kBlockSize - 1);
    const auto count = std::min(kBlockSize - offset, static_cast<std::size_t>(last - first));
    std::uninitialized_copy_n(first, count, slot->items + offset);
    // `made` becomes the end of the written run, which is right only if all places before `offset`
    // are filled: callers must write without gaps. Five bills at 510 put two in block 0 (made =
    // 512) and three in block 1 (made = 3).
    slot->made.store(offset + count, std::memory_order_release);
    first += count;
    at += count;
  }
}

Quotation_BillList::Quotation_BillList(const Bills& bills) {
  if (bills.empty()) return;
  const std::size_t blocks = (bills.size() + kBlockSize - 1) >> kBlockBits;
  // Twice the blocks needed leaves room to append. 5,000 bills need (5000 + 511) >> 9 = 10 blocks
  // and get a table of 20. An empty list returns earlier and has no storage at all.
  storage_ = std::make_shared<Storage>(std::max(kBillListMinSlots, 2 * blocks));
  place(*storage_, 0, bills.data(), bills.data() + bills.size());
  storage_->used.store(bills.size(), std::memory_order_release);
  size_ = bills.size();
}

std::shared_ptr<Quotation_BillList::Storage> Quotation_BillList::roomyCopy(std::size_t more) const {
  const std::size_t blocks = (size_ + more + kBlockSize - 1) >> kBlockBits;
  auto storage = std::make_shared<Storage>(std::max(kBillListMinSlots, 2 * blocks));
  // For 1,000 bills, block 0 is shared and the 488 bills in block 1 are copied. An empty list
  // gives 0 here and no rest, so its null storage_ is not touched.
  const std::size_t full = size_ >> kBlockBits;
  for (std::size_t b = 0; b < full; ++b) storage->blocks[b] = storage_->blocks[b];
  // The last block may have been written past this list by a newer one: copied.
  if (const std::size_t rest = size_ & (kBlockSize - 1); rest > 0) {
    const Quotation_BillData* items = storage_->blocks[full]->items;
    place(*storage, full << kBlockBits, items, items + rest);
  }
  storage->used.store(size_, std::memory_order_release);
  return storage;
}

std::shared_ptr<const Quotation_BillList> Quotation_BillList::appended(const Bills& newBills) const {
  // The answer without repeats of one number (the first one stays).
  const auto sameNum = [](const Quotation_BillData& a, const Quotation_BillData& b) { return a.num == b.num; };
  Bills unique;
  const Bills* adding = &newBills;
  if (std::adjacent_find(newBills.begin(), newBills.end(), sameNum) != newBills.end()) {
    std::unique_copy(newBills.begin(), newBills.end(), std::back_inserter(unique), sameNum);
    adding = &unique;
  }
  std::shared_ptr<Storage> storage = storage_;
  const std::size_t total = size_ + adding->size();
  // Write past the end of the shared blocks when this is their newest
  // snapshot and the table has room; the claim keeps a second writer off.
  std::size_t expected = size_;
  // `used` equals size_ only while no longer snapshot has been made in this storage. If two
  // threads append to the same snapshot, one exchange succeeds and the other thread falls back to
  // a copy.
  const bool claimed = storage && ((total + kBlockSize - 1) >> kBlockBits) <= storage->blockCapacity &&
                       storage->used.compare_exchange_strong(expected, total, std::memory_order_acq_rel);
  if (!claimed) {
    storage = roomyCopy(adding->size());
    storage->used.store(total, std::memory_order_release);
  }
  place(*storage, size_, adding->data(), adding->data() + adding->size());
  return std::shared_ptr<const Quotation_BillList>(new Quotation_BillList(std::move(storage), total));
}

std::shared_ptr<const Quotation_BillList> Quotation_BillList::merged(
    const std::shared_ptr<const Quotation_BillList>& existing, const Bills& newBills) {
  static const Quotation_BillList kNoBills;
  const Quotation_BillList& cached = existing ? *existing : kNoBills;
  if (newBills.empty()) return existing ? existing : std::make_shared<const Quotation_BillList>();
  const bool inOrder = std::is_sorted(newBills.begin(), newBills.end(), billNumBefore);
  // A first number equal to the last cached one is not enough: with 50 cached last, 51 and 52 are
  // appended, while 50 and 51 take the full merge, where the cached 50 stays.
  if (inOrder && (cached.empty() || newBills.front().num > cached.back().num)) return cached.appended(newBills);
  // New bills among the cached ones (paging back, a resent range): merge whole.
  return std::make_shared<const Quotation_BillList>(
      Quotation_BillList(Quotation_FeedMerge::addBillData(cached.toVector(), newBills)));
}
