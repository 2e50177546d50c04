#include "platform/foundation/RequestCount.h"

#include <mutex>

namespace platform {

namespace {
// Never destroyed: the data-request threads may still count while the
// process ends and its static objects go.
std::mutex& requestCountMutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}
std::map<std::string, std::uint64_t>& requestCountTable() {
  static auto* const table = new std::map<std::string, std::uint64_t>;
  return *table;
}
}  // namespace

void noteRequestSent(std::string_view kind) {
  std::lock_guard lock(requestCountMutex());
  auto& table = requestCountTable();
  if (auto it = table.find(std::string(kind)); it != table.end()) {
    ++it->second;
    return;
  }
  table.emplace(std::string(kind), 1);
}

std::map<std::string, std::uint64_t> requestsSent() {
  std::lock_guard lock(requestCountMutex());
  return requestCountTable();
}

}  // namespace platform
