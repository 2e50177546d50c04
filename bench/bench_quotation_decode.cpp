// Decoding quote frames (five bid and ask levels) from memory through the
// response factory, beside bare loops of the same big-endian reads.
//
// The stream holds 100,000 frames, read through the library's memory source,
// whose bytes are at hand as the receive thread's buffered socket stream has
// the bytes it received. BM_FactoryDecode reads them with
// Quotation_ResponseVO::readFrame, one record per frame, as the receive
// thread does. BM_DataInputStreamReads makes the same typed reads through the
// same DataInputStream over the same source and keeps nothing: what the reads
// alone cost. BM_PointerReads decodes the same fields straight from the bytes
// with no stream at all, the floor any reader could reach. Target: the
// factory within 2x the pointer reads.
#include <benchmark/benchmark.h>

#include <bit>
#include <string>
#include <string_view>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "util/DataStream/DataStream.h"

namespace {

// Encodes a run of quote frames into one string with Writer, then times three ways of walking it
// from start to end. The field order written in quoteStream() is repeated by hand in
// BM_DataInputStreamReads and BM_PointerReads, and the response factory has to accept it too, so a
// change to the layout must be made in each of them. Every pass checks that it consumed what was
// written, and reports an error through the benchmark state if it did not.
[[maybe_unused]] const bool benchDecodeCompares = [] {
  // Runs during static initialisation, before the benchmarks start, so the text is in place when
  // the report's context is printed. The lambda returns a value just so that a variable can be
  // initialised by it.
  benchmark::AddCustomContext("compares",
                              "BM_FactoryDecode: 100,000 quote frames read into records by the response factory vs "
                              "BM_PointerReads: the same fields read by pointer, nothing kept (target 2x); "
                              "BM_DataInputStreamReads: the same typed reads through the stream, nothing kept");
  return true;
}();

constexpr int kFrames = 100000;
constexpr int kLevels = 5;

// Appends fields to a growing byte string, most significant byte first. Signed values pass through
// an unsigned 64-bit integer and keep their low bytes, so i32(-3) writes FF FF FF FD;
// floating-point values are written as their bit patterns.
class Writer {
 public:
  void u8(unsigned v) { bytes.push_back(static_cast<char>(v)); }
  void i32(std::int64_t v) { put(static_cast<std::uint64_t>(v), 4); }
  void i64(std::int64_t v) { put(static_cast<std::uint64_t>(v), 8); }
  void f32(float v) { put(std::bit_cast<std::uint32_t>(v), 4); }
  void f64(double v) { put(std::bit_cast<std::uint64_t>(v), 8); }
  // A two-byte length, then the bytes with no terminator: "AG1501" becomes 00 06 and six
  // characters, an empty string just 00 00. The length field limits a string to 65535 bytes.
  void str(std::string_view t) {
    put(t.size(), 2);
    bytes.append(t);
  }
  std::string bytes;

 private:
  void put(std::uint64_t v, int width) {
    // With width 2, the value 0x0102 is shifted by 8 to give 01, then by 0 to give 02; the cast
    // drops the higher bits.
    for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  }
};

// Built on the first call and shared afterwards. Callers fetch it ahead of their timed loops, so
// encoding is not measured.
const std::string& quoteStream() {
  static const std::string stream = [] {
    Writer w;
    for (int i = 0; i < kFrames; ++i) {
      const float p = 4000.0f + static_cast<float>(i % 100);
      w.u8(4);
      w.str("1");
      // Both codes have six characters, so each frame takes 178 bytes and the whole stream
      // 17,800,000.
      w.str(i % 2 ? "AG1501" : "CU1503");
      w.i32(20240105);
      w.i32(93000 + i % 60);
      for (int k = 0; k < 5; ++k) w.f32(p + static_cast<float>(k));
      w.i64(1000000 + i);
      w.f64(4.2e9 + i);
      w.i32(i);
      w.f32(0.5f);
      w.f32(1.5f);
      w.f32(p);
      w.i32(5000 + i);
      w.f32(p - 1);
      w.i32(-3);
      w.i32(40);
      w.i32(60);
      // The count goes ahead of the rows because the readers loop as many times as it says.
      w.i32(kLevels);
      for (int k = 0; k < kLevels; ++k) {
        w.f32(p - static_cast<float>(k));
        w.i32(10 * k + 1);
        w.f32(p + 1 + static_cast<float>(k));
        w.i32(10 * k + 2);
      }
      w.str("");
    }
    return w.bytes;
  }();
  return stream;
}

void BM_FactoryDecode(benchmark::State& state) {
  const std::string& stream = quoteStream();
  for (auto _ : state) {
    // A new source for each pass, so that reading starts again at the first byte.
    NSDataInputStream source = NSDataInputStream::over(stream);
    int quotes = 0;
    for (;;) {
      Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
      // The end of the stream and a frame that fails to decode both leave the loop here; the count
      // below tells them apart.
      if (!frame.ok()) break;
      benchmark::DoNotOptimize(frame.response->as<Quotation_QuoteResponseVO>()->quote.curPrice);
      ++quotes;
    }
    if (quotes != kFrames) state.SkipWithError("stream not decoded whole");
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void BM_DataInputStreamReads(benchmark::State& state) {
  const std::string& stream = quoteStream();
  for (auto _ : state) {
    NSDataInputStream source = NSDataInputStream::over(stream);
    DataInputStream in(source);
    // Adding up prices, dates and string lengths means nothing in itself; it uses each result so
    // that the reads cannot be optimised away.
    double sum = 0;
    for (int i = 0; i < kFrames; ++i) {
      sum += in.readByte();
      sum += static_cast<double>(in.readUTF()->size());
      sum += static_cast<double>(in.readUTF()->size());
      sum += in.readInt();
      sum += in.readInt();
      for (int k = 0; k < 5; ++k) sum += in.readFloat();
      sum += static_cast<double>(in.readLong());
      sum += in.readDouble();
      sum += in.readInt();
      for (int k = 0; k < 3; ++k) sum += in.readFloat();
      sum += in.readInt();
      sum += in.readFloat();
      for (int k = 0; k < 3; ++k) sum += in.readInt();
      const int levels = in.readInt();
      for (int k = 0; k < levels; ++k) {
        sum += in.readFloat();
        sum += in.readInt();
        sum += in.readFloat();
        sum += in.readInt();
      }
      sum += static_cast<double>(in.readUTF()->size());
    }
    benchmark::DoNotOptimize(sum);
    // Catches both kinds of mismatch with quoteStream(): reading too much truncates the stream,
    // reading too little leaves bytes available.
    if (in.truncated() || source.available() != 0) state.SkipWithError("stream not read whole");
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(quoteStream().size()));
}

template <typename T>
T load(const char*& p) {
  std::uint64_t v = 0;
  // Without the unsigned cast, a byte such as 0x90 could be sign-extended where char is signed,
  // and would set all the higher bits of v.
  for (std::size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | static_cast<unsigned char>(*p++);
  if constexpr (std::is_floating_point_v<T>) {
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    // bit_cast needs equal sizes, so v is first narrowed to the integer as wide as T.
    return std::bit_cast<T>(static_cast<Bits>(v));
  } else {
    return static_cast<T>(v);
  }
}

void BM_PointerReads(benchmark::State& state) {
  const std::string& stream = quoteStream();
  for (auto _ : state) {
    const char* p = stream.data();
    double sum = 0;
    for (int i = 0; i < kFrames; ++i) {
      sum += load<std::uint8_t>(p);
      for (int t = 0; t < 2; ++t) {
        const auto n = load<std::uint16_t>(p);
        // The view copies no characters; only its length is used, and the pointer is then moved
        // over the text.
        sum += std::string_view(p, n).size();
        p += n;
      }
      sum += load<std::int32_t>(p);
      sum += load<std::int32_t>(p);
      for (int k = 0; k < 5; ++k) sum += load<float>(p);
      sum += static_cast<double>(load<std::int64_t>(p));
      sum += load<double>(p);
      sum += load<std::int32_t>(p);
      for (int k = 0; k < 3; ++k) sum += load<float>(p);
      sum += load<std::int32_t>(p);
      sum += load<float>(p);
      for (int k = 0; k < 3; ++k) sum += load<std::int32_t>(p);
      const auto levels = load<std::int32_t>(p);
      for (int k = 0; k < levels; ++k) {
        sum += load<float>(p);
        sum += load<std::int32_t>(p);
        sum += load<float>(p);
        sum += load<std::int32_t>(p);
      }
      const auto n = load<std::uint16_t>(p);
      p += n;
    }
    benchmark::DoNotOptimize(sum);
    // Any difference from the written layout leaves p short of the end or beyond it.
    if (p != stream.data() + stream.size()) state.SkipWithError("stream not read whole");
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

BENCHMARK(BM_FactoryDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataInputStreamReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerReads)->Unit(benchmark::kMillisecond);

}  // namespace
