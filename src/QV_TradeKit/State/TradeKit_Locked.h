#pragma once

#include <mutex>
#include <utility>

// A value of a module state read and replaced whole from any thread; readers
// get a copy (or a shared_ptr to an immutable value).
template <class T>
class TradeKit_Locked {
 public:
  TradeKit_Locked() = default;
  explicit TradeKit_Locked(T value) : value_(std::move(value)) {}
  TradeKit_Locked(const TradeKit_Locked&) = delete;
  TradeKit_Locked& operator=(const TradeKit_Locked&) = delete;

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  // Replaces the value; returns the one before.
  T exchange(T value) {
    std::lock_guard lock(mutex_);
    return std::exchange(value_, std::move(value));
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};
