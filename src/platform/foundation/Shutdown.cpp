/*
 * Holds one process-wide atomic flag, which begin() raises and hasBegun() reads without locking.
 */
#include "platform/foundation/Shutdown.h"

#include <atomic>

namespace platform::shutdown {
namespace {

std::atomic<bool> gBegun{false};

}  // namespace

void begin() { gBegun.store(true); }

bool hasBegun() { return gBegun.load(); }

}  // namespace platform::shutdown
