#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

class DataOutputStream;
class OutputStream;

// Requests to the quotation server. A frame is one type byte and a body whose
// layout the type alone fixes; numbers are big-endian, texts a 16-bit byte
// count and UTF-8 (an absent text goes as the empty one). There is no length
// field, so a frame must be written whole or not at all.
//
// Every record is a plain value: callers fill the fields and hand it to the
// send queue, which writes it with sendRequest().
class Quotation_RequestVO {
 public:
  virtual ~Quotation_RequestVO() = default;

  virtual std::uint8_t getProtocolType() const = 0;
  // Writes the body (no type byte, no flush). Throws IllegalArgumentException
  // for a field the wire cannot carry: a text over 65535 bytes, more keys than
  // a count field holds.
  virtual void writeData(DataOutputStream& out) const = 0;
  // The log text: "Class{field:value,...}" over the record's own fields.
  virtual std::string description() const = 0;

  // The whole frame: type byte, then body. Throws as writeData() does.
  std::string frameBytes() const;
  // Hands one frame to the sink in a single write. A record whose body cannot
  // be written sends nothing at all (a partial frame would desynchronise the
  // server's reader) and returns false; a sink that fails also gives false.
  bool sendRequest(OutputStream& sink) const;

 protected:
  Quotation_RequestVO() = default;
  Quotation_RequestVO(const Quotation_RequestVO&) = default;
  Quotation_RequestVO& operator=(const Quotation_RequestVO&) = default;
};

// Type 0: empty body.
struct Quotation_HeartRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream&) const override {}
  std::string description() const override;
};

// Type 3: commodity code table of a market; no commodity asks for all of them,
// date and time 0 for the whole table.
struct Quotation_CommodityPropertyRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 3;
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
  std::int32_t date = 0;
  std::int32_t time = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 4: quote of one commodity. `time` is the held quote's "yyyyMMddHHmmss",
// or "0" when none is held.
struct Quotation_QuoteRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 4;
  Quotation_CommodityInfo commodityInfo;
  std::optional<std::string> time;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 6: minute-line points. The key count is one byte: more than 255 keys
// cannot be sent.
struct Quotation_MinDataRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 6;
  static constexpr std::size_t kMaxCommodities = 255;
  std::uint8_t oneOrManyType = 0;
  std::vector<Quotation_CommodityInfo> commodityArray;
  std::int32_t date = 0;
  std::int32_t time = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 7: bills. (-1, N) the newest N, (k, -1) from k on, (a, b) a to b.
struct Quotation_BillDataRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 7;
  Quotation_CommodityInfo commodityInfo;
  bool isJoinCalculate = false;
  std::int64_t startNum = 0;
  std::int64_t endNum = 0;
  std::optional<std::string> moreStr;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 8: trade sections of a market.
struct Quotation_TradeSectionRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 8;
  std::optional<std::string> marketID;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 9: a market's trading date and time.
struct Quotation_DateTimeRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 9;
  std::optional<std::string> marketID;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Types 12, 15 and 16: empty bodies; nothing sends them.
struct Quotation_MinLineIntervalRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 12;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream&) const override {}
  std::string description() const override;
};

struct Quotation_IndustryDictRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 15;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream&) const override {}
  std::string description() const override;
};

struct Quotation_RegionDictRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 16;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream&) const override {}
  std::string description() const override;
};

// Type 13: the page the client shows, so that the server pushes its data.
// Written as 32 bits (its low half).
struct Quotation_SetPageRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 13;
  static constexpr std::int64_t kQuoteList = 0;
  static constexpr std::int64_t kMinLine = 1;
  static constexpr std::int64_t kKLine = 2;
  static constexpr std::int64_t kBill = 4;
  static constexpr std::int64_t kMyCommodity = 7;
  static constexpr std::int64_t kLeft = -100;  // a screen was left
  std::uint64_t curPage = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 19: quotes of a list of commodities. An empty list writes no body at
// all, not even the count.
struct Quotation_MyCommodityRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 19;
  std::vector<Quotation_CommodityInfo> commodityArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 21: K-line bars of kind 0 (day), 2 (month) or 5 (five minutes) after
// `startTime` (0 for all).
struct Quotation_KLineRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 21;
  Quotation_CommodityInfo commodityInfo;
  std::int32_t kLintType = 0;
  std::int64_t startTime = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 22: empty body; goes with every heartbeat.
struct Quotation_ServerNameRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 22;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream&) const override {}
  std::string description() const override;
};

// Type 26: a server-sorted slice of a market's quote list. The four 64-bit
// fields go as 32 bits (their low halves).
struct Quotation_SortRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 26;
  std::optional<std::string> marketID;
  std::int32_t typeID = 0;
  std::uint8_t sortType = 0;
  std::uint8_t sequenceType = 0;
  std::int64_t startNum = 0;
  std::int64_t endNum = 0;
  std::int64_t date = 0;
  std::int64_t time = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};

// Type 27: rankings of a trade mode. Written as tradeMode, then num, each as
// 32 bits.
struct Quotation_MarketSortRequestVO final : Quotation_RequestVO {
  static constexpr std::uint8_t kProtocolType = 27;
  std::int64_t num = 0;
  std::int64_t tradeMode = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void writeData(DataOutputStream& out) const override;
  std::string description() const override;
};
