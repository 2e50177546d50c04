#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/foundation/VelkThread.h"

// Every time-out, period and limit of the quotation connection and its
// threads. The defaults are the feed's own; tests shorten them or hand in a
// ManualClock.
struct Quotation_FeedSettings {
  // Kernel time-outs of the socket (real time, whatever the clock).
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds receiveTimeout{11000};

  // The most requests the send queue holds; a burst drops the oldest.
  std::size_t bufferMaxCount = 20;

  // Periods measured on `clock`.
  platform::Clock::Duration reconnectInterval = std::chrono::milliseconds(500);
  platform::Clock::Duration streamSettle = std::chrono::milliseconds(100);
  platform::Clock::Duration heartbeatInterval = std::chrono::seconds(10);
  platform::Clock::Duration silenceLimit = std::chrono::seconds(20);
  // A request written and nothing heard since for longer than this: the
  // screens mark their quotes as not current, long before the receive
  // time-out or the silence limit closes the connection.
  platform::Clock::Duration stallLimit = std::chrono::seconds(4);
  platform::Clock::Duration codeTableTick = std::chrono::seconds(1);
  int codeTableTicks = 60;  // ticks between two date and code-table requests

  // The clock of the connection and of every feed thread; null: the default
  // clock. Silence is measured on it, so all of them must share one.
  std::shared_ptr<platform::Clock> clock;
};
