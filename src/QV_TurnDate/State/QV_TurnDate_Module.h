#pragma once

#include <memory>

#include "QV_TurnDate/Records/QV_TurnDate_AccountRecords.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"

class TradeKit_ErrorTool;
class TradeKit_TickThread;
class QV_TurnDate_MemoryData;

// The turn-date module (trade mode "9") as the kit's order-book pieces
// (TradeKit_OrderBookState, TradeKit_OrderBookPolls) name it: its files,
// settings, notifications, records and error tool.
struct QV_TurnDate_Module {
  static constexpr const char* kTradeModeID = "9";
  static constexpr const char* kFilePrefix = "TurnDate";
  static constexpr const char* kBundleName = "QV_TurnDateBundle.bundle";
  static constexpr const char* kLogName = "turn-date";
  // Every load (a set-up or a new trade day) starts without delivery
  // quotations and their update time.
  static constexpr bool kDelayQuotesEveryLoadAnew = true;

  // Settings, each kept per trade mode, market and trader.
  static constexpr const char* kOrderLastUpdateTimeKey = "QV_TurnDateOrderLastUpdateTimeKey";
  static constexpr const char* kConditionOrderLastUpdateTimeKey = "QV_TurnDateConditionOrderLastUpdateTimeKey";
  static constexpr const char* kDelayOrderLastUpdateTimeKey = "QV_TurnDateDelayOrderLastUpdateTimeKey";
  static constexpr const char* kLastBroadcastIDKey = "QV_TurnDateLastBroadcastIDKey";

  // Notifications of the module (default centre). The polls post theirs on
  // their own threads.
  // A new trade day, once the state has reloaded for it (no object).
  static constexpr const char* kChangeTradeDayNotification = "QV_TurnDatebroadcast_change_tradeday";
  // The trader's trade count grew (the poll as object).
  static constexpr const char* kTradeNotification = "QV_TurnDatebroadcast_trade";
  // A "commodity_data_query" or "delay_hq" reply (the reply as object and under "reply").
  static constexpr const char* kCommodityHqNotification = "QV_TurnDatebroadcast_commodity_hq";
  static constexpr const char* kDelayHqNotification = "QV_TurnDatebroadcast_delay_hq";
  // An accepted order or cancellation, declaration or its withdrawal (the sender as object).
  static constexpr const char* kOrderNotification = "QV_TurnDatebroadcast_order";
  static constexpr const char* kDelayOrderNotification = "QV_TurnDatebroadcast_delayOrder";
  // The order screens chose a commodity ({"buy_commodityID": ID}).
  static constexpr const char* kCommodityChangeNotification = "QV_TurnDatebroadcast_commodity_change";
  static constexpr const char* kBuyRefreshNotification = "QV_TurnDatebuy_refresh";
  static constexpr const char* kSellRefreshNotification = "QV_TurnDatesell_refresh";
  static constexpr const char* kConditionRefreshNotification = "QV_TurnDatecondition_refresh";
  // The trade container opens its buy or sell tab for a holding (object:
  // the hand-over record, or none for a buy).
  static constexpr const char* kChangeChildNotification = "QV_TurnDateTradeMainVC_changeChildVC";

  // The error tool: -101, -103 and -1008 end the session.
  static const TradeKit_ErrorTool& errorTool();

  using CommodityRow = QV_TurnDateCommodityQueryRepRecVO;
  using BreedRow = QV_TurnDateDirectFirmBreedQueryRepRecVO;
  using OrderRow = QV_TurnDateOrderQueryRepRecVO;
  using ConditionOrderRow = QV_TurnDateConditionOrderQueryRepRecVO;
  using DelayOrderRow = QV_TurnDateDelayOrderQueryRepRecVO;
  using TradeRow = QV_TurnDateQueryTradeResponseRecVO;
  using DelayHqRow = QV_TurnDateDelayHqQueryRepRecVO;
  using CommodityQueryRequest = QV_TurnDateCommodityQueryRequsetVO;
  using CommodityQueryReply = QV_TurnDateCommodityQueryResponseVO;
  using BreedQueryRequest = QV_TurnDateDirectFirmBreedQueryRequsetVO;
  using BreedQueryReply = QV_TurnDateDirectFirmBreedQueryResponseVO;
  using SysTimeQueryRequest = QV_TurnDateSysTimeQueryRequsetVO;
  using SysTimeQueryReply = QV_TurnDateSysTimeQueryResponseVO;
  using CommodityDataQueryRequest = QV_TurnDateCommodityDataQueryRequsetVO;
  using CommodityDataQueryReply = QV_TurnDateCommodityDataQueryResponseVO;
  using DelayHqQueryRequest = QV_TurnDateDelayHqQueryRequsetVO;
  using DelayHqQueryReply = QV_TurnDateDelayHqQueryResponseVO;
  using QuantityRequest = QV_TurnDateQueryBuyOrSellQuantityRequsetVO;
  using QuantityReply = QV_TurnDateQueryBuyOrSellQuantityResponseVO;
  using OrderSubmitRequest = QV_TurnDateOrderSubmitRequsetVO;
  using OrderSubmitReply = QV_TurnDateOrderSubmitResponseVO;
  using HoldingQueryRequest = QV_TurnDateHoldingQueryRequsetVO;
  using HoldingQueryReply = QV_TurnDateHoldingQueryResponseVO;
  using HoldingRow = QV_TurnDateHoldingQueryRepRecVO;
  using OrderQueryRequest = QV_TurnDateOrderQueryRequsetVO;
  using OrderQueryReply = QV_TurnDateOrderQueryResponseVO;
  using OrderCancelRequest = QV_TurnDateOrderCancelRequsetVO;
  using OrderCancelReply = QV_TurnDateOrderCancelResppnseVO;
  using ConditionOrderRequest = QV_TurnDateConditionOrderRequsetVO;
  using ConditionOrderReply = QV_TurnDateConditionOrderResponseVO;
  using ConditionOrderQueryRequest = QV_TurnDateConditionOrderQueryRequsetVO;
  using ConditionOrderQueryReply = QV_TurnDateConditionOrderQueryResponseVO;
  using ConditionOrderCancelRequest = QV_TurnDateConditionOrderCancelRequsetVO;
  using ConditionOrderCancelReply = QV_TurnDateConditionOrderCancelResponseVO;
  using DelayTradeStatusRequest = QV_TurnDateDelayTradeStatusQueryRequsetVO;
  using DelayTradeStatusReply = QV_TurnDateDelayTradeStatusQueryResponseVO;
  using DelayOrderRequest = QV_TurnDateDelayOrderRequsetVO;
  using DelayOrderReply = QV_TurnDateDelayOrderResponseVO;
  using DelayOrderQueryRequest = QV_TurnDateDelayOrderQueryRequsetVO;
  using DelayOrderQueryReply = QV_TurnDateDelayOrderQueryResponseVO;
  using DelayOrderCancelRequest = QV_TurnDateDelayOrderCancelRequsetVO;
  using DelayOrderCancelReply = QV_TurnDateDelayOrderCancelResponseVO;
  using TradeQueryRequest = QV_TurnDateQueryTradeRequsetVO;
  using TradeQueryReply = QV_TurnDateQueryTradeResponseVO;
  using FirmInfoRequest = QV_TurnDateFirmInfoRequsetVO;
  using FirmInfoReply = QV_TurnDateFirmInfoResponseVO;

  // The layout of the module's commodity search.
  static constexpr const char* kSearchLayout = "QV_TurnDateSearchVC";

  // The state's system-time poll, not started.
  static std::shared_ptr<TradeKit_TickThread> makeSysTimePoll(const std::shared_ptr<QV_TurnDate_MemoryData>& state);
};
