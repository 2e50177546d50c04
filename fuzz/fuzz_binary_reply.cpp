// Binary reply bodies off the wire, read as the transport reads them: each
// reply record class of the client, made empty, fills itself through
// readByData (the reply header, then its own payload reader). The quote
// trading module's reply records join the table as they are written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "HttpTrade/Binary/BinaryResponseVO.h"
#include "util/DataStream/DataStream.h"

namespace {

using MakeReply = std::unique_ptr<BinaryResponseVO> (*)();

const MakeReply kReplyRecords[] = {
    [] { return std::make_unique<BinaryResponseVO>(); },
};

// A header read whole writes back to the bytes it was read from.
void checkHeaderRoundTrip(const BinaryResponseVO& reply, std::string_view body) {
  if (!reply.retMessage) return;  // a message that is no UTF-8 is dropped
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeShort(reply.protocolType);
  out.writeLong(reply.retCode);
  out.writeUTF(reply.retMessage);
  if (body.substr(0, out.buffer().size()) != out.buffer()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  for (const MakeReply make : kReplyRecords) {
    const std::unique_ptr<BinaryResponseVO> reply = make();
    if (!reply->readByData(body)) continue;
    // A complete read took a whole header: type, return code and message count.
    if (size < 12) __builtin_trap();
    checkHeaderRoundTrip(*reply, body);
  }
  return 0;
}
