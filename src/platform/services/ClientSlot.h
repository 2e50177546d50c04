#pragma once

// One installed client per service interface (the social and payment
// clients): the desktop one until a test installs another. Thread-safe.

#include <memory>
#include <mutex>

namespace platform::services {

template <class Client, class Desktop>
class ClientSlot {
 public:
  std::shared_ptr<Client> get() {
    std::lock_guard lock(mutex_);
    if (!client_) client_ = std::make_shared<Desktop>();
    return client_;
  }
  void set(std::shared_ptr<Client> client) {
    std::lock_guard lock(mutex_);
    client_ = std::move(client);
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<Client> client_;
};

}  // namespace platform::services
