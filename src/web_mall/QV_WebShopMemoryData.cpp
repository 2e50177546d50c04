/*
 * Creates the shared state on first use and hands every caller a pointer to that same object.
 */
#include "web_mall/QV_WebShopMemoryData.h"

#include <atomic>
#include <mutex>

std::shared_ptr<QV_WebShopMemoryData> QV_WebShopMemoryData::getInstance() {
  static std::mutex creation;
  static std::shared_ptr<QV_WebShopMemoryData> instance;
  static std::atomic<bool> made{false};
  if (made.load(std::memory_order_acquire)) return instance;
  std::lock_guard lock(creation);
  if (!instance) {
    instance = std::make_shared<QV_WebShopMemoryData>();
    // Set only after the assignment, so a reader that skips the lock sees the finished pointer.
    made.store(true, std::memory_order_release);
  }
  return instance;
}
