#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "util/DataStream/DataStream.h"

struct Quotation_Frame;

// Answers of the quotation server. A frame is one type byte and a body whose
// layout the type alone fixes; there is no length field, so the only way to
// the next frame is to read this one field by field. A frame of unknown type,
// a read that fails inside a body, and a count that the frame cannot hold
// therefore all end the connection: nothing can find the next frame.
//
// Every record is a plain value with its fields named as on the wire. The
// factory makes one record per frame and hands it on only when its whole body
// was read.
class Quotation_ResponseVO {
 public:
  virtual ~Quotation_ResponseVO() = default;

  virtual std::uint8_t getProtocolType() const = 0;
  // Reads exactly the body from `in`. `source` is the byte source under `in`:
  // counts off the wire are checked against what it still holds before
  // anything is allocated. A count over its cap, or beyond those bytes, throws
  // Quotation_CountRefusedException; a cut-short memory source sets
  // in.truncated(); a socket source throws when a receive fails.
  virtual void readData(DataInputStream& in, const InputStream& source) = 0;

  // The log text, "Class{field:value,...}" over the record's own fields. It
  // is also written to the log, as "@@@@@@@@@@@@@@返回包:" and the text.
  std::string description() const;
  // The text alone.
  virtual std::string describe() const = 0;

  // The record as T when the frame was of T's type, else null.
  template <typename T>
  T* as() {
    return getProtocolType() == T::kProtocolType ? static_cast<T*>(this) : nullptr;
  }
  template <typename T>
  const T* as() const {
    return getProtocolType() == T::kProtocolType ? static_cast<const T*>(this) : nullptr;
  }

  // A new empty record of the type, or null for a type without one.
  static std::unique_ptr<Quotation_ResponseVO> makeResponseVO(int protocolType);

  // The factory. Reads the body of a frame whose type byte was already taken
  // from `source`. An unknown type logs "%d Is Invalid Data!", reads nothing
  // and is fatal; a body that could not be read whole is fatal and its record
  // is dropped.
  static Quotation_Frame getResponseVOByProtocolType(int protocolType, InputStream& source);
  // Reads a type byte, then the body. End when the source gives no type byte
  // (a memory source ran out; a socket closed or failed between frames).
  static Quotation_Frame readFrame(InputStream& source);

 protected:
  Quotation_ResponseVO() = default;
  Quotation_ResponseVO(const Quotation_ResponseVO&) = default;
  Quotation_ResponseVO& operator=(const Quotation_ResponseVO&) = default;
};

enum class Quotation_FrameStatus {
  Ok,            // `response` holds the record
  End,           // no type byte: the source ended between frames
  UnknownType,   // fatal: the type has no record
  ReadFailed,    // fatal: the body was cut short or a receive failed
  CountRefused,  // fatal: a count over its cap or beyond what the frame can hold
};

struct Quotation_Frame {
  Quotation_FrameStatus status = Quotation_FrameStatus::End;
  int protocolType = -1;                           // the type byte, -1 when none was read
  std::unique_ptr<Quotation_ResponseVO> response;  // only with Ok

  bool ok() const { return status == Quotation_FrameStatus::Ok; }
  // The connection must be closed: the stream cannot be read on.
  bool fatal() const {
    return status != Quotation_FrameStatus::Ok && status != Quotation_FrameStatus::End;
  }
};

// Thrown by a body reader for a count it will not allocate for.
class Quotation_CountRefusedException : public platform::Exception {
 public:
  explicit Quotation_CountRefusedException(std::string reason)
      : platform::Exception("Quotation_CountRefusedException", std::move(reason)) {}
};

// The most items a list of each kind may claim. A memory source is further
// held to the bytes it still has; a socket source to these caps, and its
// lists grow as items arrive rather than by the claimed count.
struct Quotation_ListCaps {
  static constexpr std::size_t kMarkets = 4096;
  static constexpr std::size_t kCommodityProperties = 100000;
  static constexpr std::size_t kPinyins = 256;
  static constexpr std::size_t kTradeSectionNumbers = 256;
  static constexpr std::size_t kTradeSections = 1024;
  static constexpr std::size_t kDictEntries = 100000;
  static constexpr std::size_t kQuoteLevels = 100;
  static constexpr std::size_t kMyCommodities = 10000;
  static constexpr std::size_t kSortRows = 100000;
  static constexpr std::size_t kMarketSortRows = 10000;
  static constexpr std::size_t kMinDataPoints = 200000;
  static constexpr std::size_t kBills = 500000;
  static constexpr std::size_t kKLineBars = 500000;
};

namespace quotation_wire {

// Most items reserved ahead when the source cannot tell what it holds.
inline constexpr std::size_t kReserveWithoutBound = 1024;

// Items to read for a count off the wire: 0 for a count of 0 or below. Throws
// Quotation_CountRefusedException for a count over `cap`, or one whose items
// (each at least `minItemBytes` on the wire) the source cannot still hold.
std::size_t checkedCount(std::int64_t count, std::size_t minItemBytes, std::size_t cap,
                         const InputStream& source);

// Reads `count` items into `list` (cleared first) with `readItem(T&)`,
// stopping at a cut-short source.
template <typename T, typename ReadItem>
void readList(DataInputStream& in, const InputStream& source, std::int64_t count,
              std::size_t minItemBytes, std::size_t cap, std::vector<T>& list,
              ReadItem&& readItem) {
  const std::size_t n = checkedCount(count, minItemBytes, cap, source);
  list.clear();
  list.reserve(source.available() >= 0 ? n : std::min(n, kReserveWithoutBound));
  for (std::size_t i = 0; i < n; ++i) {
    T item{};
    readItem(item);
    if (in.truncated()) return;
    list.push_back(std::move(item));
  }
}

}  // namespace quotation_wire
