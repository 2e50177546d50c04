#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Binary/BinaryRequestVO.h"
#include "HttpTrade/Binary/BinaryResponseVO.h"

// The two binary records of the quote trading servlet, sent synchronously
// over the module's channel: protocol type 16 asks for the quotations that
// changed since an update time; type 17 for the server's time, trade day,
// system status and trade count, its answer listing the trader's new trades.
//
// Payloads are big-endian; a text is a 16-bit byte count and UTF-8 (an unset
// text is count 0). A reply of another protocol type, or one whose count of
// rows needs more bytes than it holds, fails whole: nothing of it is taken
// and nothing is allocated by the count.

// One commodity's quotation: the trader buys at `buyPrice` and sells at
// `sellPrice`.
class BinaryCommodtityQuotaion {
 public:
  std::optional<std::string> commodtityID;
  double highPrice = 0;
  double lowPrice = 0;
  double curPrice = 0;
  double buyPrice = 0;
  double sellPrice = 0;
  std::optional<std::string> time;

  std::string description() const;
};

class Quote_BinaryQuotationResponseVO : public BinaryResponseVO {
 public:
  static constexpr std::int16_t kProtocolType = 16;
  // The least bytes one quotation takes: two empty texts and five doubles.
  static constexpr std::int64_t kMinQuotationBytes = 2 + 5 * 8 + 2;

  std::int64_t updateTime = 0;
  // In the order received.
  std::vector<BinaryCommodtityQuotaion> commodityQuotaionArray;

  // Throws when the reply is of another type or its count cannot be met.
  void readData(DataInputStream& in) override;
};

// `updateTime`: the time of the previous answer (0 at first); the server
// answers the quotations changed since. `agencyNO` and `agencyPWD` are
// always sent empty.
class Quote_BinaryQuotationResquestVO : public BinaryRequestVO {
 public:
  std::optional<std::string> userID;
  std::optional<std::string> commodityID;
  std::int64_t sessionID = 0;
  std::optional<std::string> agencyNO;
  std::optional<std::string> agencyPWD;
  std::int64_t updateTime = 0;

  std::unique_ptr<BinaryResponseVO> getResponseVO() const override;
  void writeData(DataOutputStream& out) const override;
  std::int16_t getProtocolType() const override { return Quote_BinaryQuotationResponseVO::kProtocolType; }
  // The agency password shows as "***".
  std::string description() const;
};

// One of the trader's new trades.
class Quote_BinaryTradeInfo {
 public:
  std::int64_t orderNum = 0;
  std::optional<std::string> commodtityID;
  std::int64_t tradeQty = 0;
  std::int16_t orderType = 0;
  std::int16_t BSFlag = 0;
  std::int16_t tradeType = 0;

  std::string description() const;
};

class Quote_BinarySysTimeResponseVO : public BinaryResponseVO {
 public:
  static constexpr std::int16_t kProtocolType = 17;
  // The least bytes one trade takes: an empty text, two 64-bit and three 16-bit numbers.
  static constexpr std::int64_t kMinTradeBytes = 8 + 2 + 8 + 3 * 2;

  std::optional<std::string> nowTime;
  std::optional<std::string> nowDate;
  std::int64_t microsecond = 0;
  std::int64_t lastBroadcastID = 0;
  std::uint8_t hasTrade = 0;
  std::int64_t tradecount = 0;
  std::optional<std::string> tradeDay;
  std::uint8_t systemSatus = 0;
  // In the order received.
  std::vector<Quote_BinaryTradeInfo> tradeArray;

  // Throws when the reply is of another type or its count cannot be met.
  void readData(DataInputStream& in) override;
};

// `isLongNow` 1 at session start, 0 from the poll. The proxy fields are
// always sent empty. On the wire `tradeCount` comes before `sessionID`.
class Quote_BinarySysTimeRequestVO : public BinaryRequestVO {
 public:
  std::optional<std::string> userID;
  std::int64_t lastBroadcastID = 0;
  std::int64_t sessionID = 0;
  std::int64_t tradeCount = 0;
  std::uint8_t isLongNow = 0;
  std::optional<std::string> proxyUserID;
  std::optional<std::string> proxyUserPhonePassword;

  std::unique_ptr<BinaryResponseVO> getResponseVO() const override;
  void writeData(DataOutputStream& out) const override;
  std::int16_t getProtocolType() const override { return Quote_BinarySysTimeResponseVO::kProtocolType; }
  // The proxy password shows as "***".
  std::string description() const;
};
