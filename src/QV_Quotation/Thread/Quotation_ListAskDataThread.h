#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/VelkThread.h"

// The refresh thread of a quotation list: it only keeps time. It waits one
// interval, then calls its tick every interval until pleaseStop(), which also
// cuts a sleep short. The tick of a list posts the list's refresh to the main
// thread, where the request is built from the visible rows; the thread never
// touches a screen and never waits for the main thread.
//
// The interval is the user's refresh setting in whole seconds, read once when
// the thread begins; 0 or below counts as 3 seconds. A tick that throws is
// logged as an error and the loop goes on.
class Quotation_ListAskDataThread final : public platform::VelkThread {
 public:
  using Tick = std::function<void()>;
  using IntervalSource = std::function<std::int64_t()>;

  static constexpr std::chrono::seconds kDefaultInterval{3};

  // `name` names the thread ("Quotation_QuoteAskDataThread", ...); `clock`
  // null: the default clock.
  Quotation_ListAskDataThread(std::string name, IntervalSource interval, Tick tick,
                          std::shared_ptr<platform::Clock> clock = nullptr);
  ~Quotation_ListAskDataThread() override;  // pleaseStop() and join()

  // Starts the refresh thread of a list screen: each tick posts `refresh` to
  // the main thread (a throw there is logged under `name`); the interval is
  // the refresh setting of the current quotation store.
  static std::shared_ptr<Quotation_ListAskDataThread> startRefreshingOnMainQueue(
      std::string name, std::function<void()> refresh, std::shared_ptr<platform::Clock> clock);

  // The period of a refresh setting.
  static platform::Clock::Duration periodOf(std::int64_t seconds);

 protected:
  void main() override;

 private:
  const IntervalSource interval_;
  const Tick tick_;
};
