#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"

// Answers that describe markets and their static data, with the records they
// carry. Field order is declaration order; the wire order is in readData().

struct Quotation_MarketInfo {
  static constexpr std::size_t kMinWireBytes = 2 + 2 + 4 + 4;
  std::optional<std::string> marketID;
  std::optional<std::string> marketName;
  std::int32_t marketType = 0;  // 1 time bargain, 2 issue, 3 quote
  std::int32_t commodityNum = 0;
  void read(DataInputStream& in);
};

struct Quotation_CommodityProperty {
  static constexpr std::size_t kMinWireBytes = 2 + 2 + 4 + 2 + 4 + 2 + 2 + 4 + 4 + 4;
  std::optional<std::string> marketID;
  std::optional<std::string> marketName;  // not on the wire
  std::optional<std::string> commodityID;
  float unit = 0;
  std::optional<std::string> commodityName;
  std::int32_t status = 0;  // 2 and 3: index commodities
  std::optional<std::string> industry;
  std::optional<std::string> region;
  std::vector<std::optional<std::string>> pinyinArray;
  std::vector<std::int32_t> tradeSecNoArray;
  double minFloat = 0;  // a float32 on the wire

  // Decimals to show for prices: 2 for index commodities; otherwise the
  // significant decimals of `minFloat` written with six decimals, and 0 for a
  // step of 1 or more.
  std::int64_t getPrecision() const;
  void read(DataInputStream& in, const InputStream& source);
};

struct Quotation_TradeSection {
  static constexpr std::size_t kMinWireBytes = 7 * 4;
  std::int32_t orderID = 0;
  std::int32_t beginDate = 0;  // yyyyMMdd
  std::int32_t beginTime = 0;  // HHmm
  std::int32_t endDate = 0;
  std::int32_t endTime = 0;
  std::int32_t tradeDate = 0;
  std::int32_t status = 0;  // 1 normal, 0 invalid
  std::string description() const;
  void read(DataInputStream& in);
};

struct Quotation_IndustryDict {
  static constexpr std::size_t kMinWireBytes = 2 + 2;
  std::optional<std::string> industryCode;
  std::optional<std::string> industryName;
};

struct Quotation_RegionDict {
  static constexpr std::size_t kMinWireBytes = 2 + 2;
  std::optional<std::string> regionCode;
  std::optional<std::string> regionName;
};

// Type 0: empty body.
struct Quotation_HeartResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream&, const InputStream&) override {}
  std::string describe() const override;
};

// Type 1: the server's markets, sent unasked on every new connection.
struct Quotation_MarketInfoResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 1;
  std::int32_t timeInterval = 0;
  std::vector<Quotation_MarketInfo> marketInfoArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 3: commodity code table of a market.
struct Quotation_CommodityPropertyResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 3;
  std::int32_t date = 0;
  std::int32_t time = 0;
  std::vector<Quotation_CommodityProperty> commodityPropertyArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 8: trade sections of a market.
struct Quotation_TradeSectionResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 8;
  std::optional<std::string> marketID;
  std::vector<Quotation_TradeSection> tradeSetionArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 9: a market's trading date and time of day.
struct Quotation_DateTimeResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 9;
  std::optional<std::string> marketID;
  std::int32_t date = 0;
  std::int32_t time = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 12: minute-line interval.
struct Quotation_MinLineIntervalResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 12;
  std::int32_t timeInterval = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 14: clear a market's cached data.
struct Quotation_ClearResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 14;
  std::optional<std::string> marketID;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 15: industry dictionary.
struct Quotation_IndustryDictResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 15;
  std::vector<Quotation_IndustryDict> industryDictArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 16: region dictionary.
struct Quotation_RegionDictResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 16;
  std::vector<Quotation_RegionDict> regionDictArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 22: the server's display name.
struct Quotation_ServerNameResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 22;
  std::optional<std::string> serverName;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};
