#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QV_Issue/Records/Issue_RecordSupport.h"

// Bills of lading on the issue trading servlet: registering a bill for a
// commodity held in a warehouse (with the commodity and warehouse lists it is
// chosen from), the trader's bills, the operations a bill allows now,
// cancelling a bill, its password, taking a bill over from another trader,
// and the bills' costs. Every request starts with `U` (trader ID) and ends
// with `S_I` (session ID as decimal text). Each family names the bill with
// its own element: `B_ID`, `BILL_ID` or `B_I`.

// ---- "bill_loading_register" -------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_BillLoadingRegister)

// `D_Q` is `D_R` lots times the commodity's delivery lot (deliveryQuantityOf).
class Issue_BillLoadingRegisterRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_BillLoadingRegisterRequestVO, (userID, "U"), (commodityID, "C_I"), (wareHouseID, "W_I"),
              (deliveryRecords, "D_R"), (deliveryQuantity, "D_Q"), (deliveryDate, "D_D"), (sessionID, "S_I"))
  VELK_REQUEST("bill_loading_register", Issue_BillLoadingRegisterResponseVO)
  // The quantity of `lots` delivery lots of `minDeliveryUnit` each, as `D_Q` carries it.
  static std::string deliveryQuantityOf(std::int64_t lots, std::int32_t minDeliveryUnit) {
    return TradeKit_decimal(lots * minDeliveryUnit);
  }
};

// ---- "firm_holding_commodity_query" ------------------------------------------

class Issue_FirmHoldingCommodityQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_FirmHoldingCommodityQueryInfo, (commodityID, "CO_I"), (commodityName, "CO_N"),
              (deliveryUnit, "S_M_Q"), (M_S_M_Q), (startEarlyDate, "S_E_D"))
  std::int32_t minDeliveryUnit() const { return TradeKit_int32Of(M_S_M_Q); }
};

ISSUE_LIST_FAMILY(Issue_FirmHoldingCommodityQuery, Issue_FirmHoldingCommodityQueryResponseResultVO,
                  Issue_FirmHoldingCommodityQueryInfo, firmHoldingCommodityQueryArray)
using Issue_FirmHoldingCommodityQueryRequestVO =
    TradeKit_TraderRequestVO<"firm_holding_commodity_query", Issue_FirmHoldingCommodityQueryResponseVO>;

// ---- "firm_holding_warehouse_query" ------------------------------------------

class Issue_FirmHoldingWarehouseQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_FirmHoldingWarehouseQueryInfo, (wareHouseID, "WA_I"), (wareHouseName, "WA_N"), (E_QTY), (HOLD))
  std::int64_t wareHouseQuantity() const { return TradeKit_int64Of(E_QTY); }
  std::int64_t holding() const { return TradeKit_int64Of(HOLD); }
};

ISSUE_LIST_FAMILY(Issue_FirmHoldingWarehouseQuery, Issue_FirmHoldingWarehouseQueryResponseResultVO,
                  Issue_FirmHoldingWarehouseQueryInfo, firmHoldingWarehouseQueryArray)

class Issue_FirmHoldingWarehouseQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_FirmHoldingWarehouseQueryRequestVO, (userID, "U"), (commodityID, "C_I"), (sessionID, "S_I"))
  VELK_REQUEST("firm_holding_warehouse_query", Issue_FirmHoldingWarehouseQueryResponseVO)
};

// ---- "bill_loading_query" ----------------------------------------------------

class Issue_BillLoadingQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_BillLoadingQueryInfo, (billLoadingID, "B_ID"), (commodityID, "CO_I"), (commodityName, "CO_N"),
              (warehouseName, "W_NAME"), (deliverQuantity, "D_QU"), (deliverDate, "D_DATE"),
              (registerDate, "R_DATE"), (billLoadingStatue, "B_STA"), (deliverRate, "D_RATE"), (I_N))
  // 1 when the bill has label numbers to show.
  std::int16_t isNot() const { return TradeKit_int16Of(I_N); }
};

ISSUE_LIST_FAMILY(Issue_BillLoadingQuery, Issue_BillLoadingQueryResponseResultVO, Issue_BillLoadingQueryInfo,
                  billLoadingQueryArray)

// `B_S` empty (the "all" option) asks for every status; `BILL_ID` is sent empty.
class Issue_BillLoadingQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_BillLoadingQueryRequestVO, (userID, "U"), (billID, "BILL_ID"), (billStatus, "B_S"),
              (sessionID, "S_I"))
  VELK_REQUEST("bill_loading_query", Issue_BillLoadingQueryResponseVO)
};

// ---- "bill_control_stauts" (spelt so) ----------------------------------------

class Issue_BillControlStatusResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_BillControlStatusResultVO, (status, "STATUS"))
  // The control codes allowed, in their order, repeats and empty parts kept
  // (an empty part makes a blank button); none for an empty STATUS.
  std::vector<std::string> controlCodes() const { return Issue_splitList(status, true); }
};
using Issue_BillControlStatusResponseVO = TradeKit_ResultResponseVO<Issue_BillControlStatusResultVO>;

class Issue_BillControlStatusRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_BillControlStatusRequestVO, (userID, "U"), (billID, "BILL_ID"), (sessionID, "S_I"))
  VELK_REQUEST("bill_control_stauts", Issue_BillControlStatusResponseVO)
};

// ---- "bill_loading_cancel" ---------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_BillLoadingCancel)
ISSUE_BILL_REQUEST(Issue_BillLoadingCancelRequestVO, "bill_loading_cancel", Issue_BillLoadingCancelResponseVO, "B_ID")

// ---- "change_bill_password" --------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_ChangeBillPassword)

class Issue_ChangeBillPasswordRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_ChangeBillPasswordRequestVO, (userID, "U"), (billID, "B_ID"), (password, "PASSWORD"),
              (sessionID, "S_I"))
  VELK_REQUEST("change_bill_password", Issue_ChangeBillPasswordResponseVO)
};

// ---- "change_bill_loading_detail" --------------------------------------------

class Issue_ChangeBillLoadingDetailResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_ChangeBillLoadingDetailResultVO, (billID, "B_ID"), (commodityID, "CO_I"),
                     (commodityName, "CO_N"), (warehouseName, "W_NAME"), (deliveryQuantity, "D_QU"),
                     (deliveryRate, "D_RATE"), (firmID, "FIRMID"), (firmName, "FIRMNAME"), (unit, "UNIT"))
};
using Issue_ChangeBillLoadingDetailResponseVO = TradeKit_ResultResponseVO<Issue_ChangeBillLoadingDetailResultVO>;

class Issue_ChangeBillLoadingDetailRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_ChangeBillLoadingDetailRequestVO, (userID, "U"), (billID, "BILL_ID"), (password, "PASSWORD"),
              (sessionID, "S_I"))
  VELK_REQUEST("change_bill_loading_detail", Issue_ChangeBillLoadingDetailResponseVO)
};

// ---- "change_bill_loading" ---------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_ChangeBillLoading)

class Issue_ChangeBillLoadingRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_ChangeBillLoadingRequestVO, (userID, "U"), (billID, "BILL_ID"), (password, "PASSWORD"),
              (sessionID, "S_I"))
  VELK_REQUEST("change_bill_loading", Issue_ChangeBillLoadingResponseVO)
};

// ---- "bill_loading_cost_query" -----------------------------------------------

class Issue_BillLoadingCostQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_BillLoadingCostQueryInfo, (billID, "B_ID"), (changeFirmID, "C_F_ID"),
              (changeFirmName, "C_F_NAME"), (dDate, "D_DATE"), (registerDate, "R_DATE"), (billStatus, "B_STA"),
              (INS_F), (TRU_F), (ST_F), (BL_F))
  double insuranceFees() const { return TradeKit_doubleOf(INS_F); }
  double custodianFees() const { return TradeKit_doubleOf(TRU_F); }
  double storageCharges() const { return TradeKit_doubleOf(ST_F); }
  double billLoadingFee() const { return TradeKit_doubleOf(BL_F); }
};

ISSUE_LIST_FAMILY(Issue_BillLoadingCostQuery, Issue_BillLoadingCostQueryResultVO, Issue_BillLoadingCostQueryInfo,
                  billLoadingCostQueryArray)

// Dates "yyyy-MM-dd"; `B_S` empty for every status; `B_I` is sent empty.
class Issue_BillLoadingCostQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_BillLoadingCostQueryRequestVO, (userID, "U"), (billID, "B_I"), (startRegisterDate, "S_O_D"),
              (endRegisterDate, "E_O_D"), (billStatus, "B_S"), (sessionID, "S_I"))
  VELK_REQUEST("bill_loading_cost_query", Issue_BillLoadingCostQueryResponseVO)
};
