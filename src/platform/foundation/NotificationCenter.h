#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// The phone's notification centre: named notifications delivered synchronously,
// on the posting thread, to every observer registered for the name.
namespace platform {

struct Notification {
  using UserInfo = std::map<std::string, std::any>;

  std::string name;
  const void* object = nullptr;  // the sender, compared by address only
  UserInfo userInfo;

  // The userInfo value under `key` if it holds a T, else nullptr.
  template <class T>
  const T* value(const std::string& key) const {
    const auto it = userInfo.find(key);
    return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
  }
};

// The notification as a log line shows it: "{name = N; object = 0x...;
// userInfo keys = (a, b)}", the sender by address and only the keys of the
// user information (its values may be anything, secrets included).
std::string describe(const Notification& notification);

class NotificationCenter;

// Keeps an observer registered; destroying or resetting it removes the
// observer. Once removal returns, the callback is not running on any other
// thread and is never called again (it waits for calls in flight). Removal from
// inside the observer's own callback is allowed and does not wait for itself.
class ObserverToken {
 public:
  ObserverToken() = default;
  ~ObserverToken() { reset(); }
  ObserverToken(ObserverToken&& other) noexcept;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;

  void reset();
  bool isActive() const { return id_ != 0; }

 private:
  friend class NotificationCenter;
  struct Registry;
  ObserverToken(std::weak_ptr<Registry> registry, std::uint64_t id) : registry_(std::move(registry)), id_(id) {}

  std::weak_ptr<Registry> registry_;
  std::uint64_t id_ = 0;
};

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  static NotificationCenter& defaultCenter();

  // Observes notifications named `name` (every name when empty) and, when
  // `object` is set, only those posted with that object. Observers are called
  // in the order they were added. The callback must not throw: an exception is
  // written to stderr and the other observers still run.
  [[nodiscard]] ObserverToken addObserver(std::string name, Callback callback, const void* object = nullptr);
  void removeObserver(ObserverToken& token) { token.reset(); }

  // From any thread; returns after every matching observer has run. Callbacks
  // may post, add and remove observers.
  void post(std::string name, const void* object = nullptr, Notification::UserInfo userInfo = {});
  void post(const Notification& notification);

 private:
  std::shared_ptr<ObserverToken::Registry> registry_;
};

}  // namespace platform
