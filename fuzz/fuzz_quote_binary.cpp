// The quote module's two binary reply readers over arbitrary bytes: the
// quotations (type 16) and the system time with its trades (type 17). The
// first byte picks the reader; the rest is the reply body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QV_Quote/Quotations/Quote_BinaryRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    Quote_BinaryQuotationResponseVO reply;
    // A reply read whole holds no more quotations than its bytes can carry.
    if (reply.readByData(body) &&
        reply.commodityQuotaionArray.size() * Quote_BinaryQuotationResponseVO::kMinQuotationBytes > body.size())
      __builtin_trap();
  } else {
    Quote_BinarySysTimeResponseVO reply;
    if (reply.readByData(body) && reply.tradeArray.size() * Quote_BinarySysTimeResponseVO::kMinTradeBytes > body.size())
      __builtin_trap();
  }
  return 0;
}
