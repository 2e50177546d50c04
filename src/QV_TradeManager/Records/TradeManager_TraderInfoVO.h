#pragma once

// The trader records of the trade account manager: an account's identity,
// the history and binding list entries (keyed-archivable) and a logged-on
// account with its sessions.
//
// The classes are declared in namespace tm_records (some headers
// forward-declare them there) and brought into the global namespace by
// using-declarations: write them unqualified. They are the only trader list
// records of the program; the frame's first-logon migration writes them too.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "platform/foundation/KeyedArchive.h"

namespace tm_records {

using Text = std::optional<std::string>;

// The identity of an account: market ID and trader ID together.
class TradeManager_BaseTraderInfoVO {
 public:
  virtual ~TradeManager_BaseTraderInfoVO() = default;

  Text marketID;
  Text memberID;
  Text traderID;

  // "<marketID>+<traderID>"; an absent part is written "(null)".
  std::string getKey() const;
  // Same market ID and trader ID (texts compared exactly; absent equals absent).
  bool isSameAccount(const TradeManager_BaseTraderInfoVO& other) const;
};

// "<marketID>+<traderID>" for loose IDs.
std::string traderKey(const Text& marketID, const Text& traderID);

// An account as the trader list files keep it, under its class name.
// Archive keys: "keyTraderID", "keyMemberID", "keyMarketID".
class TradeManager_StoredTraderInfoVO : public TradeManager_BaseTraderInfoVO, public platform::Archivable {
 public:
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// An account of the history list.
class TradeManager_HistoryTraderInfoVO : public TradeManager_StoredTraderInfoVO {
 public:
  static constexpr const char* kClassName = "TradeManager_HistoryTraderInfoVO";
  std::string archiveClassName() const override;
};

// A bound account. `traderPWD` is the Base64 cipher text of
// "<traderID>,<password>" under the protection password (see DES).
// Archive keys: those of a stored account and "keyTraderPWD".
class TradeManager_BindingTraderInfoVO : public TradeManager_StoredTraderInfoVO {
 public:
  static constexpr const char* kClassName = "TradeManager_BindingTraderInfoVO";
  Text traderPWD;

  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A logged-on account (and the store's current trader). A plain value: a
// copy is the "mutable copy" (maps and lists copied, rows are values).
class TradeManager_CurrentTraderInfoVO : public TradeManager_BaseTraderInfoVO {
 public:
  Text entranceTradeModelID;    // trade mode of the logon ("8", "1", "3", "4", "9")
  Text sessionID;               // the logon reply's positive code, decimal
  Text entranceTradeServerURL;  // trading server of that logon
  Text entranceModelID;         // MODULE_ID returned at logon
  // Trade-mode ID -> trading-server address, per mode with a session.
  std::map<std::string, std::string> tradeServerDic;
  // Trade-mode ID -> time of the last accepted session check ("%f" seconds since 1970).
  std::map<std::string, std::string> checkTimeDic;
  // The market's trade modes, "8" first, then numerically.
  std::vector<ZTradeModel> tradeModelsArray;
  // The account's asset rows ("wdzc"), sorted by trade mode.
  std::vector<myAssetsList> fundArray;
  // Empty while the session is taken as alive; the refusal message once it is gone.
  Text retMessage;

  TradeManager_CurrentTraderInfoVO mutableCopy() const { return *this; }
};

}  // namespace tm_records

using tm_records::TradeManager_BaseTraderInfoVO;
using tm_records::TradeManager_BindingTraderInfoVO;
using tm_records::TradeManager_CurrentTraderInfoVO;
using tm_records::TradeManager_HistoryTraderInfoVO;
using tm_records::TradeManager_StoredTraderInfoVO;
