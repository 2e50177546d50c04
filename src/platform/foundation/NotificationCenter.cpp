#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Observer {
  std::uint64_t id;
  std::string name;
  const void* object;
  NotificationCenter::Callback callback;
  // Guarded by the registry mutex:
  bool removed = false;
  int inFlight = 0;  // calls running now, on any thread

  bool matches(const Notification& n) const {
    return (name.empty() || name == n.name) && (!object || object == n.object);
  }
};

// Observers whose callbacks run on this thread now (innermost last), so a
// callback that removes its own observer does not wait for itself.
thread_local std::vector<const Observer*> tRunning;

}  // namespace

struct ObserverToken::Registry {
  std::mutex mutex;
  std::condition_variable callFinished;
  std::map<std::uint64_t, std::shared_ptr<Observer>> observers;  // by id = order added
  std::uint64_t nextId = 1;

  void remove(std::uint64_t id) {
    std::unique_lock lock(mutex);
    const auto it = observers.find(id);
    if (it == observers.end()) return;
    std::shared_ptr<Observer> observer = std::move(it->second);
    observers.erase(it);
    observer->removed = true;  // no call starts after this
    const auto own = std::count(tRunning.begin(), tRunning.end(), observer.get());
    callFinished.wait(lock, [&] { return observer->inFlight == own; });
    if (own != 0) return;  // still running below us on this thread: keep the callback alive
    NotificationCenter::Callback callback = std::move(observer->callback);
    lock.unlock();
    // `callback` (and what it captured) is destroyed here, by the remover.
  }
};

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    reset();
    registry_ = std::move(other.registry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ObserverToken::reset() {
  if (id_ == 0) return;
  if (auto registry = registry_.lock()) registry->remove(id_);
  registry_.reset();
  id_ = 0;
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<ObserverToken::Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

std::string describe(const Notification& notification) {
  std::string text = "{name = " + notification.name + "; object = ";
  if (notification.object) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", notification.object);
    text += address;
  } else {
    text += "(null)";
  }
  if (!notification.userInfo.empty()) {
    text += "; userInfo keys = (";
    bool first = true;
    for (const auto& entry : notification.userInfo) {
      if (!first) text += ", ";
      text += entry.first;
      first = false;
    }
    text += ")";
  }
  return text + "}";
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* const center = new NotificationCenter;  // never destroyed: threads may post at exit
  return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, Callback callback, const void* object) {
  auto observer = std::make_shared<Observer>(Observer{0, std::move(name), object, std::move(callback)});
  std::lock_guard lock(registry_->mutex);
  observer->id = registry_->nextId++;
  registry_->observers.emplace(observer->id, observer);
  return ObserverToken(registry_, observer->id);
}

void NotificationCenter::post(std::string name, const void* object, Notification::UserInfo userInfo) {
  post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
  auto& registry = *registry_;
  std::vector<std::shared_ptr<Observer>> targets;
  {
    std::lock_guard lock(registry.mutex);
    for (const auto& [id, observer] : registry.observers) {
      if (observer->matches(notification)) targets.push_back(observer);
    }
  }
  // The registry lock is not held while callbacks run: they may post, add or
  // remove observers. Each call is counted so removal can wait for it.
  for (const auto& observer : targets) {
    {
      std::lock_guard lock(registry.mutex);
      if (observer->removed) continue;
      ++observer->inFlight;
    }
    tRunning.push_back(observer.get());
    try {
      observer->callback(notification);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "NotificationCenter: an observer of \"%s\" threw: %s\n", notification.name.c_str(),
                   e.what());
    } catch (...) {
      std::fprintf(stderr, "NotificationCenter: an observer of \"%s\" threw a non-standard exception\n",
                   notification.name.c_str());
    }
    tRunning.pop_back();
    std::lock_guard lock(registry.mutex);
    --observer->inFlight;
    if (observer->removed) registry.callFinished.notify_all();
  }
}

}  // namespace platform
