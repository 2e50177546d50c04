#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "QV_TradeManager/Controller/MyFund/TradeManager_FundItemVO.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class TradeManager_MemoryData;

// Sums one account's funds over its trade modes ("1"/"8" issue, "3" quote,
// "4" time-bargain, "9" turn-date) into a TradeManager_FundItemVO. Blocks
// the calling thread for its exchanges: run it off the main thread.
class TradeManager_FundAmountTools {
 public:
  // Trading-server address of the account for one trade mode (absent or
  // empty when there is none).
  using PrepareTradeServer = std::function<std::optional<std::string>(
      const std::optional<std::string>& marketID, const std::string& tradeModelID,
      const std::optional<std::string>& traderID)>;
  // Return code of the session check on that server (negative: refused).
  using CheckUser = std::function<std::int64_t(const std::optional<std::string>& tradeServer,
                                               const std::optional<std::string>& marketID,
                                               const std::optional<std::string>& traderID,
                                               const std::string& tradeModelID)>;

  // Codes of the session check that leave a trade mode out of the sums.
  static constexpr std::int64_t kNoRightInTradeMode = -1009;
  static constexpr std::int64_t kNoTraderInTradeMode = -8;

  // One trade mode's funds as its module answered them.
  struct ModeFunds {
    std::string tradeModeID;
    std::optional<std::string> zjcID;  // funds pool
    FundVO fund;
  };

  // Works on `store` (the current store by default), preparing servers and
  // checking sessions through the trade-server preparation of the logon.
  explicit TradeManager_FundAmountTools(std::shared_ptr<TradeManager_MemoryData> store = nullptr);
  // Replace the trade-server preparation and the session check (tests); both
  // must be set.
  void setPrepareTradeServer(PrepareTradeServer prepare) { prepareTradeServer_ = std::move(prepare); }
  void setCheckUser(CheckUser check) { checkUser_ = std::move(check); }

  // The summary of `account` (its marketID and traderID select it) with the
  // trading session `trader`, or nothing when none can be made: the asset
  // list ("wdzc") cannot be had or is refused, or a trade mode's server,
  // session check (other than -1009 / -8) or funds fail.
  std::optional<TradeManager_FundItemVO> getFundItem(const TraderVO& trader,
                                                     const TradeManager_BaseTraderInfoVO& account);

  // The arithmetic: equity adds each mode's capital and takes off the
  // available funds of a mode whose pool was already counted; profit and held
  // funds add the last answer of each module ("1" and "8" are one module).
  static TradeManager_FundItemVO summarize(const std::optional<std::string>& traderID,
                                           const std::vector<ModeFunds>& modes);
  // Asset rows ordered by trade mode, numbers compared as numbers ("3" < "8" < "10").
  static std::vector<myAssetsList> sortedAssets(std::vector<myAssetsList> rows);
  // Whether the mode is one whose funds are summed.
  static bool isFundsTradeMode(const std::string& tradeModeID);

 private:
  std::optional<std::vector<myAssetsList>> assetList(const TradeManager_BaseTraderInfoVO& account);
  std::optional<FundVO> moduleFunds(const std::string& tradeModeID, const TraderVO& trader,
                                    const std::optional<std::string>& address) const;

  std::shared_ptr<TradeManager_MemoryData> store_;
  PrepareTradeServer prepareTradeServer_;
  CheckUser checkUser_;
};
