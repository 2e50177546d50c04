#pragma once

#include <memory>

#include "QV_TimeBargain/Records/Timebargain_AccountRecords.h"
#include "QV_TimeBargain/Records/Timebargain_Records.h"

class TradeKit_ErrorTool;
class TradeKit_TickThread;
class Timebargain_MemoryData;

// The time-bargain module (trade mode "4") as the kit's order-book pieces
// (TradeKit_OrderBookState, TradeKit_OrderBookPolls) name it: its files,
// settings, notifications, records and error tool.
struct Timebargain_Module {
  static constexpr const char* kTradeModeID = "4";
  static constexpr const char* kFilePrefix = "Timebargain";
  static constexpr const char* kBundleName = "QV_TimeBargainBundle.bundle";
  static constexpr const char* kLogName = "time-bargain";

  // Settings, each kept per trade mode, market and trader.
  static constexpr const char* kOrderLastUpdateTimeKey = "TimebargainOrderLastUpdateTimeKey";
  static constexpr const char* kConditionOrderLastUpdateTimeKey = "TimebargainConditionOrderLastUpdateTimeKey";
  static constexpr const char* kDelayOrderLastUpdateTimeKey = "TimebargainDelayOrderLastUpdateTimeKey";
  static constexpr const char* kLastBroadcastIDKey = "TimebargainLastBroadcastIDKey";

  // Notifications of the module (default centre). The polls post theirs on
  // their own threads.
  // A new trade day, once the state has reloaded for it (no object).
  static constexpr const char* kChangeTradeDayNotification = "Timebargain_broadcast_change_tradeday";
  // The trader's trade count grew (the poll as object).
  static constexpr const char* kTradeNotification = "Timebargain_broadcast_trade";
  // A "commodity_data_query" or "delay_hq" reply (the reply as object and under "reply").
  static constexpr const char* kCommodityHqNotification = "Timebargain_broadcast_commodity_hq";
  static constexpr const char* kDelayHqNotification = "Timebargain_broadcast_delay_hq";
  // An accepted order or cancellation, declaration or its withdrawal (the sender as object).
  static constexpr const char* kOrderNotification = "Timebargain_broadcast_order";
  static constexpr const char* kDelayOrderNotification = "Timebargain_broadcast_delayOrder";
  static constexpr const char* kConditionOrderNotification = "Timebargain_broadcast_conditionOrder";
  // The order screens chose a commodity ({"buy_commodityID": ID}).
  static constexpr const char* kCommodityChangeNotification = "Timebargain_broadcast_commodity_change";
  static constexpr const char* kBuyRefreshNotification = "Timebargain_buy_refresh";
  static constexpr const char* kSellRefreshNotification = "Timebargain_sell_refresh";
  static constexpr const char* kConditionRefreshNotification = "Timebargain_condition_refresh";
  // The trade container opens a buy or sell tab for a holding (object: the
  // hand-over record, or none for a buy).
  static constexpr const char* kChangeChildNotification = "TimebargainTradeMainVC_changeChildVC";

  // The error tool: -101, -103 and -1008 end the session.
  static const TradeKit_ErrorTool& errorTool();

  using CommodityRow = Timebargain_CommodityQueryRepRecVO;
  using BreedRow = Timebargain_DirectFirmBreedQueryRepRecVO;
  using OrderRow = Timebargain_OrderQueryRepRecVO;
  using ConditionOrderRow = Timebargain_ConditionOrderQueryRepRecVO;
  using DelayOrderRow = Timebargain_DelayOrderQueryRepRecVO;
  using TradeRow = Timebargain_QueryTradeResponseRecVO;
  using DelayHqRow = Timebargain_DelayHqQueryRepRecVO;
  using CommodityQueryRequest = QV_TimebargainCommodityQueryRequsetVO;
  using CommodityQueryReply = QV_TimebargainCommodityQueryResponseVO;
  using BreedQueryRequest = QV_TimebargainDirectFirmBreedQueryRequsetVO;
  using BreedQueryReply = QV_TimebargainDirectFirmBreedQueryResponseVO;
  using SysTimeQueryRequest = QV_TimebargainSysTimeQueryRequsetVO;
  using SysTimeQueryReply = QV_TimebargainSysTimeQueryResponseVO;
  using CommodityDataQueryRequest = QV_TimebargainCommodityDataQueryRequsetVO;
  using CommodityDataQueryReply = QV_TimebargainCommodityDataQueryResponseVO;
  using DelayHqQueryRequest = QV_TimebargainDelayHqQueryRequsetVO;
  using DelayHqQueryReply = QV_TimebargainDelayHqQueryResponseVO;
  using QuantityRequest = QV_TimebargainQueryBuyOrSellQuantityRequsetVO;
  using QuantityReply = QV_TimebargainQueryBuyOrSellQuantityResponseVO;
  using OrderSubmitRequest = QV_TimebargainOrderSubmitRequsetVO;
  using OrderSubmitReply = QV_TimebargainOrderSubmitResponseVO;
  using HoldingQueryRequest = QV_TimebargainHoldingQueryRequsetVO;
  using HoldingQueryReply = QV_TimebargainHoldingQueryResponseVO;
  using HoldingRow = Timebargain_HoldingQueryRepRecVO;
  using OrderQueryRequest = QV_TimebargainOrderQueryRequsetVO;
  using OrderQueryReply = QV_TimebargainOrderQueryResponseVO;
  using OrderCancelRequest = QV_TimebargainOrderCancelRequsetVO;
  using OrderCancelReply = QV_TimebargainOrderCancelResppnseVO;
  using ConditionOrderRequest = QV_TimebargainConditionOrderRequsetVO;
  using ConditionOrderReply = QV_TimebargainConditionOrderResponseVO;
  using ConditionOrderQueryRequest = QV_TimebargainConditionOrderQueryRequsetVO;
  using ConditionOrderQueryReply = QV_TimebargainConditionOrderQueryResponseVO;
  using ConditionOrderCancelRequest = QV_TimebargainConditionOrderCancelRequsetVO;
  using ConditionOrderCancelReply = QV_TimebargainConditionOrderCancelResponseVO;
  using DelayTradeStatusRequest = QV_TimebargainDelayTradeStatusQueryRequsetVO;
  using DelayTradeStatusReply = QV_TimebargainDelayTradeStatusQueryResponseVO;
  using DelayOrderRequest = QV_TimebargainDelayOrderRequsetVO;
  using DelayOrderReply = QV_TimebargainDelayOrderResponseVO;
  using DelayOrderQueryRequest = QV_TimebargainDelayOrderQueryRequsetVO;
  using DelayOrderQueryReply = QV_TimebargainDelayOrderQueryResponseVO;
  using DelayOrderCancelRequest = QV_TimebargainDelayOrderCancelRequsetVO;
  using DelayOrderCancelReply = QV_TimebargainDelayOrderCancelResponseVO;
  using TradeQueryRequest = QV_TimebargainQueryTradeRequsetVO;
  using TradeQueryReply = QV_TimebargainQueryTradeResponseVO;
  using FirmInfoRequest = QV_TimebargainFirmInfoRequsetVO;
  using FirmInfoReply = QV_TimebargainFirmInfoResponseVO;

  // The layout of the module's commodity search.
  static constexpr const char* kSearchLayout = "QV_TimebargainSearchVC";

  // The state's system-time poll, not started.
  static std::shared_ptr<TradeKit_TickThread> makeSysTimePoll(const std::shared_ptr<Timebargain_MemoryData>& state);
};
