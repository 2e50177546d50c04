#pragma once

// The refresh thread of one chart page. It asks the page for its data once;
// then, when the server pushes (a negative refresh interval), it tells the
// server which page is shown and ends; otherwise it asks again after every
// interval (3 seconds for an interval of 0) until it is stopped. The sleep
// ends at once on pleaseStop, so a page left while it waits a day ("on
// request", 86400 s) leaves no thread behind.
//
// The page is held weakly: a page that is gone is never called.

#include <chrono>
#include <memory>
#include <mutex>

#include "platform/foundation/VelkThread.h"

class Quotation_PageMain;

class Quotation_AskDataThread final : public platform::VelkThread {
 public:
  static constexpr const char* kThreadName = "Quotation_AskDataThread";
  // The interval used when the store's is 0.
  static constexpr std::chrono::seconds kDefaultInterval{3};

  // initWithPageMain: `clock` null takes the default clock.
  explicit Quotation_AskDataThread(std::weak_ptr<Quotation_PageMain> page,
                                   std::shared_ptr<platform::Clock> clock = nullptr);
  ~Quotation_AskDataThread() override;

  // Forgets the page, cancels the thread and wakes its sleep. Never waits.
  void pleaseStop() override;
  std::shared_ptr<Quotation_PageMain> pageMain() const;

 protected:
  void main() override;

 private:
  mutable std::mutex mutex_;  // guards page_
  std::weak_ptr<Quotation_PageMain> page_;
};
