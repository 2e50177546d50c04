#pragma once

// Record classes that appear as items of the per-user trader archives
// "TradeManagerFile/<userID>HistoryTradesInfos" and "...BindingTradesInfos".
// Every item is archived with its class name; these are the only classes
// (with FundItemVO) that the registry lets such an archive name. Readers use
// every trader class alike through marketID, memberID, traderID, getKey and,
// for bindings, traderPWD.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/KeyedArchive.h"

// Base of every trader item. Keys: "keyTraderID", "keyTraderPWD" (binding
// classes only), "keyMemberID", "keyMarketID", written in that order.
class Framework_TraderRecord : public platform::Archivable {
 public:
  std::optional<std::string> marketID;
  std::optional<std::string> memberID;
  std::optional<std::string> traderID;
  // The protected trader password (binding classes); copied as it stands.
  std::optional<std::string> traderPWD;

  // "<marketID>+<traderID>".
  std::string getKey() const;
  // Whether this class archives traderPWD.
  virtual bool hasPassword() const { return false; }

  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Earlier frame classes, rewritten by the migration.
class HistoryTraderInfoVO : public Framework_TraderRecord {
 public:
  std::string archiveClassName() const override { return "HistoryTraderInfoVO"; }
};
class BindingTraderInfoVO : public Framework_TraderRecord {
 public:
  std::string archiveClassName() const override { return "BindingTraderInfoVO"; }
  bool hasPassword() const override { return true; }
};

// A history entry added by the first-logon synchronisation; kept as it is.
class Framework_TraderInfoVO : public Framework_TraderRecord {
 public:
  std::string archiveClassName() const override { return "Framework_TraderInfoVO"; }
};

// The trade account manager's classes, which the migration writes.
class TradeManager_HistoryTraderInfoVO : public Framework_TraderRecord {
 public:
  std::string archiveClassName() const override { return "TradeManager_HistoryTraderInfoVO"; }
};
class TradeManager_BindingTraderInfoVO : public Framework_TraderRecord {
 public:
  std::string archiveClassName() const override { return "TradeManager_BindingTraderInfoVO"; }
  bool hasPassword() const override { return true; }
};

// A fund summary of one account; only ever decoded from an archive.
class FundItemVO : public platform::Archivable {
 public:
  std::optional<std::string> tradeID;
  std::optional<std::string> memberID;
  std::optional<std::string> marketID;
  double currentCapital = 0;
  double allProfit = 0;
  double profitLossRatio = 0;
  double holdfunds = 0;
  bool isJoinFund = false;
  bool isSuccess = false;
  std::int32_t sort = 0;

  std::string archiveClassName() const override { return "FundItemVO"; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

using Framework_TraderArray = std::vector<std::shared_ptr<Framework_TraderRecord>>;
