// Reads arbitrary bytes as a stream of typed values: each selector byte picks
// the next read. Texts that decode are written back and must read back equal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/DataStream/DataStream.h"

namespace {

void checkUtfRoundTrip(const std::string& text) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeUTF(text);
  out.flush();
  NSDataInputStream source(sink.getData());
  DataInputStream in(source);
  const auto again = in.readUTF();
  if (!again || *again != text || in.truncated() || source.remaining() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NSDataInputStream source(std::string(reinterpret_cast<const char*>(data), size));
  DataInputStream in(source);
  std::int64_t before = source.remaining();
  while (true) {
    const int selector = in.readByte();
    if (in.truncated()) break;
    switch (selector % 8) {
      case 0: {
        const int v = in.readByte();
        if (v < 0 || v > 255) __builtin_trap();
        break;
      }
      case 1: {
        const int v = in.read();
        if (v < -128 || v > 127) __builtin_trap();
        break;
      }
      case 2: in.readShort(); break;
      case 3: in.readInt(); break;
      case 4: in.readLong(); break;
      case 5: in.readFloat(); break;
      case 6: in.readDouble(); break;
      case 7: {
        const auto text = in.readUTF();
        if (text && text->size() > 65535) __builtin_trap();
        if (text) checkUtfRoundTrip(*text);
        break;
      }
    }
    // Every read moves forward, and never past the end.
    const std::int64_t now = source.remaining();
    if (now < 0 || now >= before) __builtin_trap();
    before = now;
    if (in.truncated()) {
      if (now != 0) __builtin_trap();
      break;
    }
  }
  return 0;
}
