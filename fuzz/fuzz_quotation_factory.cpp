// The quotation response factory over arbitrary bytes from memory: frames are
// read one after another until the factory reports the end or a fatal error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"
#include "util/DataStream/DataStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NSDataInputStream source(std::string(reinterpret_cast<const char*>(data), size));
  for (;;) {
    const std::int64_t before = source.remaining();
    const Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
    if (!frame.ok()) {
      // No record is handed on with a failure, and the end means no byte was left.
      if (frame.response) __builtin_trap();
      if (frame.status == Quotation_FrameStatus::End && before != 0) __builtin_trap();
      break;
    }
    // A record is of its frame's type, and every frame takes at least its type byte.
    if (!frame.response || frame.response->getProtocolType() != frame.protocolType)
      __builtin_trap();
    if (source.remaining() >= before) __builtin_trap();
  }
  return 0;
}
