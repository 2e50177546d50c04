#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"

// K-line history files: addresses, inflation and reading.
//
// A file is zlib data (zlib or gzip header) that inflates to a big-endian
// count (i32) and that many 52-byte bars: date i64 (yyyyMMdd or
// yyyyMMddHHmm), open, high, low, close, average (f32), volume i64,
// turnover f64, holding i64. Bars are oldest first.
namespace Quotation_HistoryFile {

enum class Kind : int { Day = 100, FiveMin = 101 };

inline constexpr std::size_t kBarBytes = 52;
// Inflated output beyond this fails the file (a 5,000-bar file is 260 kB).
inline constexpr std::size_t kDefaultMaxInflatedBytes = 16u * 1024u * 1024u;

// The inflated bytes; nothing unless the stream ends cleanly within
// `maxOutput` bytes. Empty input is returned as it is. The output buffer
// grows with what the stream gives (a small file costs a small buffer).
std::optional<std::string> uncompressZippedData(std::string_view data,
                                                std::size_t maxOutput = kDefaultMaxInflatedBytes);
// The same into `out` (its contents replaced, its capacity reused); false
// when uncompressZippedData gives nothing, `out` then left empty.
bool inflateInto(std::string& out, std::string_view data, std::size_t maxOutput = kDefaultMaxInflatedBytes);

// Bars of inflated data: none for a count of 0 or less; a file cut short
// gives the whole bars before the cut. Never allocates by the count.
std::vector<Quotation_KLineData> parseBars(std::string_view inflated);

// Inflate and read; empty for missing, empty or damaged data.
std::vector<Quotation_KLineData> readHistoryData(const std::optional<std::string>& compressed,
                                                 std::size_t maxOutput = kDefaultMaxInflatedBytes);

// The file's bytes as written by the server (tests, the loopback operator).
std::string encodeBars(const std::vector<Quotation_KLineData>& bars);

// A market or commodity ID usable as one path segment of an address and of
// its cache file: 1 to 64 of [A-Za-z0-9._-], not "." or "..".
bool isValidID(std::string_view id);

// The HTTP base of the quotation server, "<scheme>://<host>:<port>": the
// scheme is "https" when empty, else "http" or "https"; the host a name or
// IPv4 address of [A-Za-z0-9.-], or an IPv6 address (bracketed); the port
// 0 to 65535. Nothing otherwise.
std::optional<std::string> httpURLPath(std::string_view httpType, std::string_view host, std::int64_t port);

// "<base>/<market>/<commodity>/day/<n>.zip" or ".../5min/<n>.zip"; nothing
// for an empty base or an ID that isValidID refuses.
std::optional<std::string> historyAddress(std::string_view base, std::string_view marketID,
                                          std::string_view commodityID, Kind kind, std::int32_t fileNo);

// Gives every bar whose average is not above 0 one, oldest first: without
// volume the bar before's average (the first bar its own close), otherwise
// turnover / volume.
void repairMin5Balance(std::vector<Quotation_KLineData>& bars);

}  // namespace Quotation_HistoryFile
