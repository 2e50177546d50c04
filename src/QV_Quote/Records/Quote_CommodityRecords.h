#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// "commodity_query": the trading parameters of the market's commodities (an
// empty `COMMODITY_ID` asks for all of them). Prices of the parameters given
// in points are counts of price steps (`spread`).

// One tier of a commodity's deferral fee.
class Quote_DeferAmountInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_DeferAmountInfo, (STEP_L), (STEP_V), (YA_V))
  std::int64_t steplow() const { return TradeKit_int64Of(STEP_L); }
  std::int64_t stepValue() const { return TradeKit_int64Of(STEP_V); }
  double yanValue() const { return TradeKit_doubleOf(YA_V); }
};

// The tiers under `YARS`, one `YAS` element each.
class Quote_DeferAmountList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_DeferAmountList, (velk::List<Quote_DeferAmountInfo>, deferAmountArray, "YAS"))
};

// One commodity: the module's commodity list and the recent choices of the
// search screen (archived without the deferral tiers).
class Quote_CommodityQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_CommodityQueryInfo, (commodityID, "CO_I"), (commodityName, "CO_N"), (STA), (CT_S), (SPREAD),
              (SP_U), (SP_D), (MA_A), (MA_V), (YA_A), (velk::Nested<Quote_DeferAmountList>, deferAmountList, "YARS"),
              (PR_C), (FE_A), (FEE_V), (FEE_T), (P_MIN_H), (P_M_H), (M_H), (W_D_T_P), (W_D_S_L_P), (W_D_S_P_P),
              (B_O_P), (B_L_P), (B_X_O_P), (B_S_L), (B_S_P), (S_O_P), (S_L_P), (S_X_O_P), (S_S_L), (S_S_P),
              (B_P_D_D), (S_P_D_D), (STOP_L_P), (STOP_P_P), (X_O_B_D_D), (X_O_S_D_D), (U_O_D_D_MIN), (U_O_D_D_MAX),
              (U_O_D_D_DF), (ORDER_NUM), (B_J_H), (commodityUnit, "CON_U"), (SFE_A), (TM_SET), (STM_SET),
              (varietyID, "BRDID"), (B_T_M))
  // 0 being edited, 1 listed, 2 delisted.
  std::int16_t status() const { return TradeKit_int16Of(STA); }
  // The contract size: the trading unit of a holding's profit and loss.
  double ctrtSize() const { return TradeKit_doubleOf(CT_S); }
  // The price of one point (the price step).
  double spread() const { return TradeKit_doubleOf(SPREAD); }
  double spreadUp() const { return TradeKit_doubleOf(SP_U); }
  double spreadDown() const { return TradeKit_doubleOf(SP_D); }
  // Margin: 1 by percentage, 2 by quantity.
  std::int16_t marginType() const { return TradeKit_int16Of(MA_A); }
  double marginValue() const { return TradeKit_doubleOf(MA_V); }
  // Deferral fee: 1 by percentage, 2 by quantity.
  std::int16_t deferAmountType() const { return TradeKit_int16Of(YA_A); }
  double prevClear() const { return TradeKit_doubleOf(PR_C); }
  // Fee: 1 by percentage, 2 by quantity.
  std::int16_t commType() const { return TradeKit_int16Of(FE_A); }
  double feeCoefficient() const { return TradeKit_doubleOf(FEE_V); }
  // When the fee is charged: 1 opening, 2 closing, 3 both, 4 overnight.
  std::int16_t feeCharge() const { return TradeKit_int16Of(FEE_T); }
  // Fewest and most lots in one order; largest holding.
  std::int64_t pMinOrder() const { return TradeKit_int64Of(P_MIN_H); }
  std::int64_t pMaxOrder() const { return TradeKit_int64Of(P_M_H); }
  std::int64_t maxHolding() const { return TradeKit_int64Of(M_H); }
  bool wdLimitOpenP() const { return TradeKit_int32Of(W_D_T_P) != 0; }
  bool wdStopLossP() const { return TradeKit_int32Of(W_D_S_L_P) != 0; }
  bool wdStopProfitP() const { return TradeKit_int32Of(W_D_S_P_P) != 0; }
  bool buyOpenP() const { return TradeKit_int32Of(B_O_P) != 0; }
  bool buyCloseP() const { return TradeKit_int32Of(B_L_P) != 0; }
  bool buyLimitOpenP() const { return TradeKit_int32Of(B_X_O_P) != 0; }
  bool buyStopLoss() const { return TradeKit_int32Of(B_S_L) != 0; }
  bool buyStopProfit() const { return TradeKit_int32Of(B_S_P) != 0; }
  bool sellOpenP() const { return TradeKit_int32Of(S_O_P) != 0; }
  bool sellCloseP() const { return TradeKit_int32Of(S_L_P) != 0; }
  bool sellLimitOpenP() const { return TradeKit_int32Of(S_X_O_P) != 0; }
  bool sellStopLoss() const { return TradeKit_int32Of(S_S_L) != 0; }
  bool sellStopProfit() const { return TradeKit_int32Of(S_S_P) != 0; }
  // Points added to the distance of the stop-loss and take-profit bounds.
  double buyPriceDotDiff() const { return TradeKit_doubleOf(B_P_D_D); }
  double sellPriceDotDiff() const { return TradeKit_doubleOf(S_P_D_D); }
  // Distance in points between the price and the stop-loss (take-profit) bound.
  double stopLossPoint() const { return TradeKit_doubleOf(STOP_L_P); }
  double stopProfitPoint() const { return TradeKit_doubleOf(STOP_P_P); }
  // Points above the buy price (below the sell price) bounding a limit order.
  double limitOpenBuyDotDiff() const { return TradeKit_doubleOf(X_O_B_D_D); }
  double limitOpenSellDotDiff() const { return TradeKit_doubleOf(X_O_S_D_D); }
  // The price deviation (points) a market order may accept, and its preset.
  double userQuoteDotDiffMIN() const { return TradeKit_doubleOf(U_O_D_D_MIN); }
  double userQuoteDotDiffMAX() const { return TradeKit_doubleOf(U_O_D_D_MAX); }
  double userQuoteDotDiffDefault() const { return TradeKit_doubleOf(U_O_D_D_DF); }
  std::int64_t orderNum() const { return TradeKit_int64Of(ORDER_NUM); }
  double quoteExchangeRate() const { return TradeKit_doubleOf(B_J_H); }
  std::int16_t deliveryCommType() const { return TradeKit_int16Of(SFE_A); }
  double deliveryBComm() const { return TradeKit_doubleOf(TM_SET); }
  double deliverySComm() const { return TradeKit_doubleOf(STM_SET); }
  std::int16_t tradeMode() const { return TradeKit_int16Of(B_T_M); }
};

class Quote_CommodityQueryInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_CommodityQueryInfoResultList, (velk::List<Quote_CommodityQueryInfo>, commodityQueryArray, "REC"))
};

class Quote_CommodityQueryResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_CommodityQueryResponseResultVO)
};

using Quote_CommodityQueryResponseVO =
    TradeKit_ListResponseVO<Quote_CommodityQueryResponseResultVO, Quote_CommodityQueryInfoResultList>;

class Quote_CommodityQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_CommodityQueryRequestVO, (userID, "USER_ID"), (commodityID, "COMMODITY_ID"),
              (sessionID, "SESSION_ID"), (agencyNo, "A_N"), (agencyPhonePassword, "P_P"))
  VELK_REQUEST("commodity_query", Quote_CommodityQueryResponseVO)
};
