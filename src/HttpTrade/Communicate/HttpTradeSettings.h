#pragma once

#include <string>

// Settings of the communication core. Every built-in address, time-out and key
// is a setting with that default; tests and the loopback operator override them.
struct HttpTradeSettings {
  // Page fetched after a failed exchange to tell a busy server (it answers)
  // from an unavailable network (it does not).
  std::string probeURL = "https://www.baidu.com/";
  int probeTimeoutSeconds = 5;
  // Time-out of each exchange of a channel made without one.
  int defaultTimeoutSeconds = 20;
  // Extra CA certificates trusted for TLS peers (PEM file); empty: the system's.
  std::string caFile;
  // DES key of the shipped return-message table.
  std::string returnMessageKey = "velk2026";

  static HttpTradeSettings current();
  static void set(const HttpTradeSettings& settings);
  static void reset();  // back to the defaults
};
