#include "platform/foundation/RequestCount.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<std::uint64_t> gRequestsSent{0};
}

void noteRequestSent() { gRequestsSent.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t requestsSent() { return gRequestsSent.load(std::memory_order_relaxed); }

}  // namespace platform
