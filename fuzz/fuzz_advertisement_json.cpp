// The JSON text of "getad" replies (advertisements of the news lists, the
// main page's banners and the welcome screen), as it comes off the wire.
#include <cstddef>
#include <cstdint>
#include <string>

#include "HttpTrade/CommonRequests/CommonRequests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const AdvertisementList list = parseAdvertisementJSON(text);
  // Every advertisement came from an object of the array: never more than the bytes allow.
  if (list.ads.size() > size) __builtin_trap();
  if (list.error && !list.ads.empty()) __builtin_trap();
  return 0;
}
