#pragma once

// Items of the per-user trader archives "TradeManagerFile/<userID>HistoryTradesInfos"
// and "...BindingTradesInfos". Every item is archived with its class name.
// Current items are the trade account manager's records
// (TradeManager_HistoryTraderInfoVO, TradeManager_BindingTraderInfoVO); the
// classes below are the other names such files hold, each the manager's
// record (same fields, same keys) under its own archive name, registered so
// that such files still read.

#include <memory>
#include <string>
#include <vector>

#include "QV_TradeManager/Services/TradeManager_TraderArchives.h"

// Earlier frame classes, rewritten by the migration.
class HistoryTraderInfoVO : public TradeManager_HistoryTraderInfoVO {
 public:
  std::string archiveClassName() const override;
};
class BindingTraderInfoVO : public TradeManager_BindingTraderInfoVO {
 public:
  std::string archiveClassName() const override;
};

// A history entry added by the first-logon synchronisation; kept as it is.
class Framework_TraderInfoVO : public TradeManager_HistoryTraderInfoVO {
 public:
  std::string archiveClassName() const override;
};

// A fund summary of one account under an older class name; only ever
// decoded from an archive. It holds the manager's summary rather than being
// one, so the funds screen still passes such entries over.
class FundItemVO : public platform::Archivable {
 public:
  TradeManager_FundItemVO item;

  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedArchiver& coder) const override { item.encodeWithCoder(coder); }
  void initWithCoder(platform::KeyedUnarchiver& coder) override { item.initWithCoder(coder); }
};

// Any trader item of the two files; binding items are
// TradeManager_BindingTraderInfoVO (traderPWD).
using Framework_TraderRecord = TradeManager_StoredTraderInfoVO;
using Framework_TraderArray = std::vector<std::shared_ptr<Framework_TraderRecord>>;
