/*
 * Reads and writes files of K-line bars: a big-endian 32-bit count followed by fixed-size records,
 * compressed as a zlib or gzip stream. readHistoryData is the whole reading path, inflateInto for
 * the bytes and then parseBars for the records, and encodeBars writes the uncompressed layout that
 * parseBars reads. The other functions check the parts of a download address and join them, and
 * fill in missing balance prices. Output size is bounded by the caller's maxOutput, and the count
 * in the data is treated as a hint that the real sizes limit.
 */
#include "QV_Quotation/History/Quotation_HistoryFile.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/foundation/NumberText.h"

namespace Quotation_HistoryFile {

namespace {

// Shifting byte by byte makes the result independent of the machine's byte order: 00 00 01 02
// reads as 258. The bits are then reinterpreted, which is how floats and doubles pass through
// unchanged. T has to be 4 or 8 bytes wide.
template <class T>
T readBE(const unsigned char* p) {
  using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  U value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value = (value << 8) | p[i];
  return std::bit_cast<T>(value);
}

template <class T>
void writeBE(std::string& out, T v) {
  using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  const U value = std::bit_cast<U>(v);
  // Counts down from the highest byte, the reverse of readBE, so 258 is written as 00 00 01 02.
  for (std::size_t i = sizeof(T); i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isIPv6(std::string_view host) {
  // The colon separates this case from dotted IPv4 addresses and names, which go through
  // isHostChar. The test looks at characters, not at the grammar of the address.
  if (host.find(':') == std::string_view::npos) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
  });
}

// Deflate never makes more than 1032 bytes of one input byte (a 258-byte copy
// in two bits): no honest stream holds more.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Room for the next inflate call once `out` is full: the whole file when its
// count is known (no more than the input could hold), else twice the room.
std::size_t grownRoom(const std::string& out, std::size_t inputSize, std::size_t maxOutput) {
  std::uint64_t wanted = std::max<std::uint64_t>(out.size() * 2u, 4u + kBarBytes);
  if (out.size() >= 4) {
    const auto count = readBE<std::int32_t>(reinterpret_cast<const unsigned char*>(out.data()));
    const std::uint64_t whole = 4u + static_cast<std::uint64_t>(count > 0 ? count : 0) * kBarBytes;
    // A count alone cannot force a large allocation: 1000 input bytes allow at most 1,032,000
    // bytes here, whatever the count says. A zero or negative count makes whole 4, which is not
    // above the present size, so the doubling stands.
    const std::uint64_t hinted = std::min(whole, static_cast<std::uint64_t>(inputSize) * kMaxInflateRatio);
    if (hinted > out.size()) wanted = hinted;
  }
  return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, maxOutput));
}

}  // namespace

bool inflateInto(std::string& out, std::string_view data, std::size_t maxOutput) {
  out.clear();
  // Empty input is a success with empty output, not a failed stream.
  if (data.empty()) return true;
  if (data.size() > std::numeric_limits<uInt>::max()) return false;
  z_stream stream{};
  // 15 is the largest window, and adding 32 has zlib recognise a zlib or a gzip header by itself.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());

  // First the room `out` already has (no more than the input could fill), at
  // least the count and one bar; then the size the count gives (few stops
  // for room: zlib slows down when it has to stop often).
  const std::uint64_t possible = static_cast<std::uint64_t>(data.size()) * kMaxInflateRatio;
  const std::uint64_t first = std::max<std::uint64_t>(std::min<std::uint64_t>(out.capacity(), possible), 4 + kBarBytes);
  out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(first, maxOutput)));
  std::size_t produced = 0;
  int status = Z_OK;
  // Z_OK means there is more to do. A truncated stream runs out of input with room to spare,
  // inflate then returns an error status, and the loop ends without Z_STREAM_END.
  while (status == Z_OK) {
    if (produced == out.size()) {
      if (out.size() >= maxOutput) {
        // Full at the cap: the stream may only have its end left to report.
        unsigned char scratch = 0;
        stream.next_out = &scratch;
        stream.avail_out = 1;
        // One spare byte tells exact fit from overflow: a stream of exactly maxOutput bytes ends
        // with the byte unused and is accepted, while one byte more fills it and is refused.
        status = inflate(&stream, Z_SYNC_FLUSH);
        if (stream.avail_out == 0) status = Z_BUF_ERROR;  // more output than allowed
        break;
      }
      out.resize(grownRoom(out, data.size(), maxOutput));
    }
    // zlib counts room in uInt, so a larger buffer is filled over several calls.
    const std::size_t room = std::min<std::size_t>(out.size() - produced, std::numeric_limits<uInt>::max());
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_SYNC_FLUSH);
    produced += room - stream.avail_out;
  }
  const bool ended = status == Z_STREAM_END;
  // inflateEnd stands first in the condition so that zlib's state is released on failure as well.
  // A failed stream leaves no partial output behind.
  if (inflateEnd(&stream) != Z_OK || !ended) {
    out.clear();
    return false;
  }
  out.resize(produced);
  return true;
}

std::optional<std::string> uncompressZippedData(std::string_view data, std::size_t maxOutput) {
  std::string out;
  if (!inflateInto(out, data, maxOutput)) return std::nullopt;
  return out;
}

std::vector<Quotation_KLineData> parseBars(std::string_view inflated) {
  std::vector<Quotation_KLineData> bars;
  if (inflated.size() < 4) return bars;
  const auto* p = reinterpret_cast<const unsigned char*>(inflated.data());
  const auto count = readBE<std::int32_t>(p);
  // Checked before the cast below, where a negative count would turn into a huge unsigned one.
  if (count <= 0) return bars;
  const std::size_t whole = (inflated.size() - 4) / kBarBytes;
  // A short file gives the bars it holds in full: a count of 10 with three whole records and a few
  // stray bytes gives 3 bars.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), whole);
  bars.reserve(n);
  p += 4;
  for (std::size_t i = 0; i < n; ++i, p += kBarBytes) {
    Quotation_KLineData bar;
    // The offsets are fixed by the format and cover 52 bytes. They have to change together with
    // the write order in encodeBars.
    bar.date = readBE<std::int64_t>(p);
    bar.openPrice = readBE<float>(p + 8);
    bar.highPrice = readBE<float>(p + 12);
    bar.lowPrice = readBE<float>(p + 16);
    bar.closePrice = readBE<float>(p + 20);
    bar.balancePrice = readBE<float>(p + 24);
    bar.totalAmount = readBE<std::int64_t>(p + 28);
    bar.totalMoney = readBE<double>(p + 36);
    bar.reserveCount = readBE<std::int64_t>(p + 44);
    bars.push_back(bar);
  }
  return bars;
}

std::vector<Quotation_KLineData> readHistoryData(const std::optional<std::string>& compressed,
                                                 std::size_t maxOutput) {
  if (!compressed || compressed->empty()) return {};
  // The inflated bytes live only until parsed: a buffer kept per thread saves
  // mapping fresh pages for every file (a large one is let go afterwards).
  thread_local std::string scratch;
  std::vector<Quotation_KLineData> bars;
  // A failed inflate gives an empty list, so callers cannot tell it from a file without bars.
  if (inflateInto(scratch, *compressed, maxOutput)) bars = parseBars(scratch);
  // Swapping with an empty string gives the memory back, while clear would keep the capacity. The
  // limit is 4 MiB.
  if (scratch.capacity() > 4u * 1024u * 1024u) std::string().swap(scratch);
  return bars;
}

std::string encodeBars(const std::vector<Quotation_KLineData>& bars) {
  std::string out;
  out.reserve(4 + bars.size() * kBarBytes);
  writeBE(out, static_cast<std::int32_t>(bars.size()));
  for (const auto& b : bars) {
    writeBE(out, b.date);
    writeBE(out, b.openPrice);
    writeBE(out, b.highPrice);
    writeBE(out, b.lowPrice);
    writeBE(out, b.closePrice);
    writeBE(out, b.balancePrice);
    writeBE(out, b.totalAmount);
    writeBE(out, b.totalMoney);
    writeBE(out, b.reserveCount);
  }
  return out;
}

// Without slashes, and with the two dot names refused, an id stays a single path segment in
// historyAddress. 64 characters pass and 65 do not.
bool isValidID(std::string_view id) {
  if (id.empty() || id.size() > 64 || id == "." || id == "..") return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

std::optional<std::string> httpURLPath(std::string_view httpType, std::string_view host, std::int64_t port) {
  std::string scheme = httpType.empty() ? "https" : std::string(httpType);
  // Lower-cases ASCII letters without regard to the locale, so "HTTP" is accepted as http. An
  // empty type has already become https.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (scheme != "http" && scheme != "https") return std::nullopt;
  if (port < 0 || port > 65535 || host.empty() || host.size() > 253) return std::nullopt;
  std::string hostPart;
  if (isIPv6(host)) {
    // Brackets keep the colons of the address apart from the one before the port.
    hostPart = "[" + std::string(host) + "]";
  } else if (std::all_of(host.begin(), host.end(), isHostChar) && host.front() != '.' && host.front() != '-') {
    hostPart = std::string(host);
  } else {
    return std::nullopt;
  }
  return scheme + "://" + hostPart + ":" + platform::numtext::integerText(port);
}

std::optional<std::string> historyAddress(std::string_view base, std::string_view marketID,
                                          std::string_view commodityID, Kind kind, std::int32_t fileNo) {
  // Both ids are checked here because they go into the path unescaped. The base gets its slash
  // here, so it is given without one at the end. Day file 3 ends in /day/3.zip.
  if (base.empty() || !isValidID(marketID) || !isValidID(commodityID)) return std::nullopt;
  return std::string(base) + "/" + std::string(marketID) + "/" + std::string(commodityID) +
         (kind == Kind::Day ? "/day/" : "/5min/") + platform::numtext::integerText(fileNo) + ".zip";
}

void repairMin5Balance(std::vector<Quotation_KLineData>& bars) {
  // Front to back matters, since a bar without trades copies the balance of the one before it,
  // which has been repaired by then.
  for (std::size_t i = 0; i < bars.size(); ++i) {
    auto& bar = bars[i];
    if (bar.balancePrice > 0) continue;
    if (bar.totalAmount < 1) {
      // The first bar has no predecessor and takes its own close. With a close of 10 and no trades
      // in the first two bars, both get 10.
      bar.balancePrice = i == 0 ? bar.closePrice : bars[i - 1].balancePrice;
    } else {
      // The average price of the bar's trades: money of 5000 over an amount of 20 gives 250. The
      // branch above keeps the divisor at 1 or more.
      bar.balancePrice = static_cast<float>(bar.totalMoney / static_cast<double>(bar.totalAmount));
    }
  }
}

}  // namespace Quotation_HistoryFile
