#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"

// Answers that carry live prices: one commodity's quote with its bid and ask
// levels, the quotes of a list, a server-sorted slice of a market's list and
// the rankings of a trade mode. They hold the server's numbers only.

// One bid and ask level.
struct Quotation_BSPriceAmount {
  static constexpr std::size_t kMinWireBytes = 16;
  float buyPrice = 0;
  std::int32_t buyAmount = 0;
  float sellPrice = 0;
  std::int32_t sellAmount = 0;
};

struct Quotation_Quote {
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
  std::int32_t tradeDate = 0;  // yyyyMMdd
  std::int32_t tradeTime = 0;  // HHmmss
  float closePrice = 0;
  float openPrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  float curPrice = 0;
  std::int64_t totalAmount = 0;
  double totalMoney = 0;
  std::int32_t curAmount = 0;
  float consignRate = 0;
  float amountRate = 0;
  float balancePrice = 0;
  std::int32_t reserveCount = 0;
  float yesterBalancePrice = 0;
  std::int32_t reserveChange = 0;
  std::int32_t inAmount = 0;
  std::int32_t outAmount = 0;
  std::vector<Quotation_BSPriceAmount> bsArray;  // best level first
  std::optional<std::string> moreStr;

  // The quote's instant: tradeDate and tradeTime in the device's time zone,
  // or none when they are no valid date and time. Computed when asked, so
  // reading a quote costs no time-zone work.
  std::optional<std::chrono::system_clock::time_point> time() const;
  void read(DataInputStream& in, const InputStream& source);
};

// One row of a list of quotes. The same record with only the two IDs filled
// is an entry of the stored my-commodity lists.
struct Quotation_MyCommodityQuote {
  static constexpr std::size_t kMinWireBytes =
      2 + 2 + 6 * 4 + 8 + 8 + 4 + 3 * 4 + 3 * 4 + 2 * 4 + 2;
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
  float yesterBalancePrice = 0;
  float closePrice = 0;
  float openPrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  float curPrice = 0;
  std::int64_t totalAmount = 0;
  double totalMoney = 0;
  std::int32_t curAmount = 0;
  float consignRate = 0;
  float amountRate = 0;
  float balancePrice = 0;
  std::int32_t reserveCount = 0;
  std::int32_t buyAmount = 0;
  std::int32_t sellAmount = 0;
  float buyPrice = 0;
  float sellPrice = 0;
  std::optional<std::string> moreStr;
  std::int32_t hightLightTime = 0;  // not on the wire
  void read(DataInputStream& in);
};

// One row of a sorted list: the fields of Quotation_MyCommodityQuote with the
// volumes and the open interest 64-bit, on the wire too.
struct Quotation_Sort {
  static constexpr std::size_t kMinWireBytes =
      2 + 2 + 6 * 4 + 8 + 8 + 8 + 3 * 4 + 3 * 8 + 2 * 4 + 2;
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
  float yesterBalancePrice = 0;
  float closePrice = 0;
  float openPrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  float curPrice = 0;
  std::int64_t totalAmount = 0;
  double totalMoney = 0;
  std::int64_t curAmount = 0;
  float consignRate = 0;
  float amountRate = 0;
  float balancePrice = 0;
  std::int64_t reserveCount = 0;
  std::int64_t buyAmount = 0;
  std::int64_t sellAmount = 0;
  float buyPrice = 0;
  float sellPrice = 0;
  std::optional<std::string> moreStr;
  void read(DataInputStream& in);
  friend bool operator==(const Quotation_Sort&, const Quotation_Sort&) = default;
};

// One ranking row.
struct Quotation_MarketSort {
  static constexpr std::size_t kMinWireBytes = 2 + 2 + 2 + 4 + 1 + 4;
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
  std::optional<std::string> commodotyName;
  float curPrice = 0;
  std::uint8_t status = 0;  // 0 rising, 1 falling, other unchanged
  float value = 0;
  void read(DataInputStream& in);
};

// Type 4: one commodity's quote.
struct Quotation_QuoteResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 4;
  Quotation_Quote quote;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 19: quotes of the my-commodity list.
struct Quotation_MyCommodityResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 19;
  std::vector<Quotation_MyCommodityQuote> myCommodityArray;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 26: a sorted slice of a market's quote list. The four header numbers
// are 32-bit on the wire; the totals follow the rows, also when there are none.
struct Quotation_SortResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 26;
  std::optional<std::string> marketID;
  std::int32_t typeID = 0;
  std::uint8_t flag = 0;
  std::uint8_t sortType = 0;
  std::uint8_t sequenceType = 0;
  std::int64_t startNum = 0;
  std::int64_t endNum = 0;
  std::int64_t totalNum = 0;
  std::int64_t returnNum = 0;
  std::vector<Quotation_Sort> sortArray;
  double totalTradeMoney = 0;
  std::int64_t totalAmount = 0;
  std::int64_t storageNum = 0;
  std::int32_t date = 0;
  std::int32_t time = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};

// Type 27: the rows of all rankings of a trade mode, ranking after ranking.
struct Quotation_MarketSortResponseVO final : Quotation_ResponseVO {
  static constexpr std::uint8_t kProtocolType = 27;
  std::int32_t num = 0;
  std::vector<Quotation_MarketSort> marketSortArray;
  std::int32_t tradeMode = 0;
  std::uint8_t getProtocolType() const override { return kProtocolType; }
  void readData(DataInputStream& in, const InputStream& source) override;
  std::string describe() const override;
};
