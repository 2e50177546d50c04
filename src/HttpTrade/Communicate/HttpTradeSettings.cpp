#include "HttpTrade/Communicate/HttpTradeSettings.h"

#include <cstdlib>
#include <mutex>

namespace {

// The defaults, with the running client's environment overrides applied:
// VELK_PROBE_URL (a probe page; empty text switches the probe off) and
// VELK_CA_FILE (extra trusted CA certificates).
HttpTradeSettings defaults() {
  HttpTradeSettings settings;
  if (const char* probe = std::getenv("VELK_PROBE_URL")) settings.probeURL = probe;
  if (const char* ca = std::getenv("VELK_CA_FILE")) settings.caFile = ca;
  return settings;
}

std::mutex& settingsMutex() {
  static std::mutex mutex;
  return mutex;
}

HttpTradeSettings& stored() {
  static HttpTradeSettings settings = defaults();
  return settings;
}

}  // namespace

HttpTradeSettings HttpTradeSettings::current() {
  std::lock_guard lock(settingsMutex());
  return stored();
}

void HttpTradeSettings::set(const HttpTradeSettings& settings) {
  std::lock_guard lock(settingsMutex());
  stored() = settings;
}

void HttpTradeSettings::reset() {
  std::lock_guard lock(settingsMutex());
  stored() = defaults();
}
