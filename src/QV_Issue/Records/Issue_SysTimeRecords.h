#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// "sys_time_query": the trading server's time, the trade day, the trader's
// trade count, broadcasts newer than the last one received and messages
// about the trader's filled orders. Asked at session start and by the
// module's system-time poll.

class Issue_BroadcaseInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_BroadcaseInfo, (bcContent, "BC"))
};

class Issue_BroadcaseList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_BroadcaseList, (velk::List<Issue_BroadcaseInfo>, broadcastArray, "BCS"))
};

// One fill of one of the trader's orders.
class Issue_TradeMessageInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_TradeMessageInfo, (orderNO, "OR_N"), (commodityID, "CO_I"), (TDQTY))
  // The quantity filled.
  std::int64_t quantity() const { return TradeKit_int64Of(TDQTY); }
};

class Issue_TradeMessageList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_TradeMessageList, (velk::List<Issue_TradeMessageInfo>, tradeMessageArray, "TDS"))
};

class Issue_SysTimeQueryResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_SysTimeQueryResponseResultVO, (currentTime, "CU_T"), (currentDate, "CU_D"),
                     (microSecond, "TV_U"), (L_ID), (velk::Nested<Issue_BroadcaseList>, broadcastList, "BCRS"),
                     (NEW_T), (TD_TTL), (velk::Nested<Issue_TradeMessageList>, tradeMessageList, "TDRP"),
                     (tradeDay, "DAY"))
  // The newest broadcast delivered.
  std::int64_t lastID() const { return TradeKit_int64Of(L_ID); }
  std::int16_t newTrade() const { return TradeKit_int16Of(NEW_T); }
  // The trader's number of trades.
  std::int64_t tradeTotal() const { return TradeKit_int64Of(TD_TTL); }
};

using Issue_SysTimeQueryResponseVO = TradeKit_ResultResponseVO<Issue_SysTimeQueryResponseResultVO>;

// `LAST_ID`: the last broadcast received (empty while none is known);
// `TD_CNT`: the trade count the client knows; `CU_LG` "1" at session start,
// "0" for the poll.
class Issue_SysTimeQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_SysTimeQueryRequestVO, (traderID, "U"), (lastID, "LAST_ID"), (tradeCount, "TD_CNT"),
              (sessionID, "S_I"), (curLogon, "CU_LG"))
  VELK_REQUEST("sys_time_query", Issue_SysTimeQueryResponseVO)
};
