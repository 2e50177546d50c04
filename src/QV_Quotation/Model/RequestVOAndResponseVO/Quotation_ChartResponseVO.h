#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"

// Answers that carry a commodity's price history: minute-line points, bills
// (single trades with running totals) and K-line bars.

// One minute-line point as the server sends it (28 bytes on the wire).
struct Quotation_MinData {
  static constexpr std::size_t kMinWireBytes = 4 + 4 + 4 + 8 + 4 + 4;
  std::int32_t tradeDate = 0;  // yyyyMMdd
  std::int32_t tradeTime = 0;  // HHmmss
  float curPrice = 0;
  std::int64_t totalAmount = 0;
  float averPrice = 0;
  std::int32_t reserveCount = 0;
  std::string description() const;
  void read(DataInputStream& in);
};

// One point of a commodity's cached minute line; built from minute data and
// bills, never read from the wire.
struct Quotation_MinLineData {
  std::int32_t tradeDate = 0;
  std::int32_t time = 0;  // HHmmss
  float curPrice = 0;
  double totalMoney = 0;
  std::int64_t totalAmount = 0;
  float averPrice = 0;
  std::int32_t reserveCount = 0;
  std::string description() const;
};

// One bill: 60 bytes of numbers on the wire, then its text.
struct Quotation_BillData {
  static constexpr std::size_t kMinWireBytes = 4 + 4 + 8 + 4 + 4 + 4 + 4 + 8 + 8 + 4 + 4 + 4 + 2;
  std::int32_t tradeDate = 0;
  std::int32_t tradeTime = 0;
  std::int32_t num = 0;  // 64-bit on the wire; the low 32 bits are kept
  std::int32_t reserveCount = 0;
  float buyPrice = 0;
  float curPrice = 0;
  float sellPrice = 0;
  std::int64_t totalAmount = 0;
  double totalMoney = 0;
  std::int32_t openAmount = 0;
  std::int32_t closeAmount = 0;
  float balancePrice = 0;
  std::optional<std::string> moreStr;
  void read(DataInputStream& in);
};

// One K-line bar (52 bytes on the wire). `date` is yyyyMMdd for day bars,
// yyyyMM for month bars and yyyyMMddHHmm for five-minute bars. The history
// files hold the same fields in another order and fill the bar by name.
struct Quotation_KLineData {
  static constexpr std::size_t kMinWireBytes = 8 + 4 * 4 + 8 + 8 + 4 + 8;
  std::int64_t date = 0;
  float openPrice = 0;
  float closePrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  float balancePrice = 0;
  std::int64_t totalAmount = 0;
  double totalMoney = 0;
  std::int64_t reserveCount = 0;
  friend bool operator==(const Quotation_KLineData&, const Quotation_KLineData&) = default;
  std::string description() const;
  void read(DataInputStream& in);  // the feed's wire order
};

// Type 6: one commodity's minute-line points. `type`, `date` and `time` are
// not on the wire and stay 0.
struct Quotation_MinDataResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 6;
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
  std::uint8_t type = 0;
  std::int32_t date = 0;
  std::int32_t time = 0;
  std::vector<Quotation_MinData> minDataArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 7: bills, with the request's flag and range echoed.
struct Quotation_BillDataResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 7;
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
  bool isJoinCalculate = false;  // the byte 1; any other byte is false
  std::int64_t startNum = 0;
  std::int64_t endNum = 0;
  std::optional<std::string> moreStr;
  std::vector<Quotation_BillData> billDataArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 21: K-line bars of kind 0 (day), 2 (month) or 5 (five minutes).
struct Quotation_KLineResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 21;
  Quotation_CommodityInfo commodityInfo;
  std::int64_t kLineType = 0;  // 32-bit on the wire
  std::int16_t preFileNO = 0;  // history file holding the bars before these
  std::vector<Quotation_KLineData> kLineDataArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};
