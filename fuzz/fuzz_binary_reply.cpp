// The binary reply reader over arbitrary bytes: the reply header, then a
// payload shaped like the quotation reply (a count of rows, each a code, a
// few numbers and a name), read until the bytes run out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HttpTrade/Binary/BinaryResponseVO.h"
#include "util/DataStream/DataStream.h"

namespace {

class RowsReply : public BinaryResponseVO {
 public:
  void readData(DataInputStream& in) override {
    const std::int32_t count = in.readInt();
    for (std::int32_t i = 0; i < count && !in.truncated(); ++i) {
      // Unsigned: the checksum wraps instead of overflowing.
      sum += static_cast<std::uint64_t>(in.readShort());
      sum += in.readDouble() == 0.0 ? 1u : 0u;
      const auto code = in.readUTF();
      sum += code ? code->size() : 0u;
      sum += static_cast<std::uint64_t>(in.readLong());
      sum += static_cast<std::uint64_t>(in.readByte());
    }
  }
  std::uint64_t sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  RowsReply reply;
  const bool complete = reply.readByData(body);
  // A complete read must have taken a whole header.
  if (complete && size < 12) __builtin_trap();
  BinaryResponseVO bare;
  bare.readByData(body);
  return 0;
}
