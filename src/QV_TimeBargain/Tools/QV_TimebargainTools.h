#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookOptionLists.h"
#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"
#include "platform/foundation/UserDefaults.h"

// Where the time-bargain screens send refusals and failures: -101, -103 and
// -1008 hand the trader back to the trade account manager and end the
// module's state, without an alert; any other code shows the server's message
// in the module's alert. Main thread (an alert asked for elsewhere is shown
// on the main thread).
class QV_TimebargainTools {
 public:
  static const TradeKit_ErrorTool& tool();
  static bool endsSession(std::int64_t code) { return tool().endsSession(code); }
  // A refused reply of the live state's session.
  static void processErrorResponse(std::int64_t code, const std::string& message);
  // A transport failure: the channel's text for its code.
  static void processNSError(const std::string& message) { tool().processNSError(message); }
  // Holds nothing to drop; called when the module is left.
  static void dispose() {}
};

// The time-bargain screens' settings (shared with the turn-date module) and
// the commodity information query's last commodity.
class QV_TimebargainNSUserDefaultsTools : public TradeKit_OrderBookDefaults {
 public:
  static constexpr const char* kCommodityInfoKey = "commodityInfoForCommodityInfoQuery";
  // {"commodityIDForCommodityInfoQuery", "tradeIDForCommodityInfoQuery"}; nothing when never written.
  static std::optional<platform::UserDefaults::StringMap> commodityInfoDicForCommodityInfoQuery();
  // Nothing removes the key.
  static void setCommodityInfoDicForCommodityInfoQuery(const std::optional<platform::UserDefaults::StringMap>& value);
  static std::optional<std::string> lastOrderCommodity(const std::string& traderID) {
    return lastCommodity(kLastOrderKey, traderID);
  }
  static std::optional<std::string> lastConditionOrderCommodity(const std::string& traderID) {
    return lastCommodity(kLastConditionOrderKey, traderID);
  }
};

// The time-bargain option lists: built by each load of the state, absent
// after logout.
class QV_TimebargainSelectItemsUtil {
 public:
  static TradeKit_OrderBookOptionLists& lists();
  static void dispose() { lists().dispose(); }
};

// The input rules of the time-bargain forms (prices: isDoubleValue).
using QV_TimebargainValidatorRules = TradeKit_ValidatorRulesTool;
