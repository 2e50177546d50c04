#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QV_Issue/Records/Issue_RecordSupport.h"

// Taking goods out of the warehouse on a bill of lading: self pick-up,
// online delivery to an address (asking, confirming, cancelling, its
// details), and the bill's label numbers (the ranges open, the free numbers
// of a range, fixing the numbers, the numbers fixed). Every request starts
// with `U` (trader ID) and ends with `S_I` (session ID as decimal text).
// Descriptions for logs hide the receiver's name, identity card, phone,
// address and unit.

// ---- "makesure_outbound" -----------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_MakeSureOutBound)
ISSUE_BILL_REQUEST(Issue_MakesureOutBoundRequestVO, "makesure_outbound", Issue_MakeSureOutBoundResponseVO, "B_ID")

// ---- "submit_online_distribution" --------------------------------------------

ISSUE_PLAIN_RESULT(Issue_SubmitOnlineDistribution)

// `ID` and `SEX` may be sent empty.
class Issue_SubmitOnlineDistributionRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_SubmitOnlineDistributionRequestVO, (userID, "U"), (billID, "B_I"), (deliveryName, "D_N"),
              (sex, "SEX"), (idCard, "ID"), (phone, "P"), (postCard, "P_C"), (shUnit, "C_E"), (address, "A_D"),
              (sessionID, "S_I"))
  VELK_REQUEST("submit_online_distribution", Issue_SubmitOnlineDistributionResponseVO)
  std::string description() const override {
    return Issue_describePrivate(*this, {"deliveryName", "idCard", "phone", "shUnit", "address"});
  }
};

// ---- "makesure_online_distribution" ------------------------------------------

ISSUE_PLAIN_RESULT(Issue_MakeSureOnlineDistribution)
ISSUE_BILL_REQUEST(Issue_MakesureOnlineDistributionRequestVO, "makesure_online_distribution",
                   Issue_MakeSureOnlineDistributionResponseVO, "B_I")

// ---- "cancle_online_distribution" (spelt so) ---------------------------------

ISSUE_PLAIN_RESULT(Issue_CancelOnlineDistribution)
ISSUE_BILL_REQUEST(Issue_CancelOnlineDistributionRequestVO, "cancle_online_distribution",
                   Issue_CancelOnlineDistributionResponseVO, "B_I")

// ---- "delivery_online_detail" ------------------------------------------------

class Issue_DeliveryOnlineDetailResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_DeliveryOnlineDetailResultVO, (shName, "D_NAME"), (sex, "SEX"), (idCard, "ID_CARD"),
                     (phoneNum, "PHONE"), (orderDate, "ORDERDATE"), (postCode, "POSTCODE"),
                     (consignee, "CONSIGNEE"), (address, "ADDRESS"), (freight, "FREIGHT"),
                     (transCompany, "TRANSCOMPANY"), (sStatus, "S_STA"))
  std::string description() const override {
    return Issue_describePrivate(*this, {"shName", "idCard", "phoneNum", "consignee", "address"});
  }
};
using Issue_DeliveryOnlineDetailResponseVO = TradeKit_ResultResponseVO<Issue_DeliveryOnlineDetailResultVO>;
ISSUE_BILL_REQUEST(Issue_DeliveryOnlineDetailRequestVO, "delivery_online_detail",
                   Issue_DeliveryOnlineDetailResponseVO, "BILL_ID")

// ---- "get_interval_number" ---------------------------------------------------

class Issue_GetIntervalNumberResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_GetIntervalNumberResultVO, (MIN), (MAX), (CUT_NUMBER))
  std::int64_t minNumber() const { return TradeKit_int64Of(MIN); }
  std::int64_t maxNumber() const { return TradeKit_int64Of(MAX); }
  std::int64_t cutNumber() const { return TradeKit_int64Of(CUT_NUMBER); }
  // At most this many ranges are made, whatever the server's figures.
  static constexpr std::size_t kMaxRanges = 10000;
  // The ranges offered, "first--last": from MIN in steps of CUT_NUMBER, each
  // ending CUT_NUMBER after its start but not beyond MAX. None without a
  // positive step or with MAX below MIN. At most kMaxRanges; `leftOut`
  // receives how many more there were. Computed without overflow.
  std::vector<std::string> ranges(std::uint64_t* leftOut = nullptr) const {
    std::vector<std::string> out;
    if (leftOut) *leftOut = 0;
    const std::int64_t low = minNumber();
    const std::int64_t high = maxNumber();
    const std::int64_t step = cutNumber();
    if (step <= 0 || high < low) return out;
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    const std::uint64_t stride = static_cast<std::uint64_t>(step);
    // Ranges: one per stride started below MAX, or the single MIN--MAX.
    const std::uint64_t total = span == 0 ? 1 : (span - 1) / stride + 1;
    const std::uint64_t made = total < kMaxRanges ? total : kMaxRanges;
    if (leftOut) *leftOut = total - made;
    out.reserve(static_cast<std::size_t>(made));
    for (std::uint64_t i = 0; i < made; ++i) {
      const std::uint64_t offset = i * stride;  // below span: no overflow
      const std::int64_t start = static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + offset);
      const std::int64_t end =
          span - offset > stride ? static_cast<std::int64_t>(static_cast<std::uint64_t>(start) + stride) : high;
      out.push_back(TradeKit_decimal(start) + "--" + TradeKit_decimal(end));
    }
    return out;
  }
};
using Issue_GetIntervalNumberResponseVO = TradeKit_ResultResponseVO<Issue_GetIntervalNumberResultVO>;

class Issue_GetIntervalNumberRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_GetIntervalNumberRequestVO, (userID, "U"), (commodityID, "C_I"), (billID, "B_I"),
              (sessionID, "S_I"))
  VELK_REQUEST("get_interval_number", Issue_GetIntervalNumberResponseVO)
};

// ---- "get_labelled" ----------------------------------------------------------

class Issue_GetLabelledResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_GetLabelledResultVO, (labelled, "LABELLED"))
  std::vector<std::string> numbers() const { return Issue_splitList(labelled); }
};
using Issue_GetLabelledResponseVO = TradeKit_ResultResponseVO<Issue_GetLabelledResultVO>;

// `SN` and `EN`: the first and last number of a range "first--last".
class Issue_GetLabelledRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_GetLabelledRequestVO, (userID, "U"), (commodityID, "C_I"), (startNumber, "SN"),
              (endNumber, "EN"), (billID, "B_I"), (sessionID, "S_I"))
  VELK_REQUEST("get_labelled", Issue_GetLabelledResponseVO)
  // Sets SN and EN from a range as ranges() writes it; false when it is not one.
  bool setRange(std::string_view range) {
    const std::size_t dash = range.find("--");
    if (dash == std::string_view::npos || dash == 0 || dash + 2 >= range.size()) return false;
    startNumber = std::string(range.substr(0, dash));
    endNumber = std::string(range.substr(dash + 2));
    return true;
  }
};

// ---- "submit_labelled" -------------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_SubmitLabelled)

// `LD` empty leaves the choice of numbers to the server.
class Issue_SubmitLabelledRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_SubmitLabelledRequestVO, (userID, "U"), (billID, "B_I"), (inputNumber, "LD"), (sessionID, "S_I"))
  VELK_REQUEST("submit_labelled", Issue_SubmitLabelledResponseVO)
};

// ---- "bill_labelled_query" ---------------------------------------------------

class Issue_BillLabelledQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_BillLabelledQueryInfo, (labelled, "LABELLED"))
};

ISSUE_LIST_FAMILY(Issue_BillLabelledQuery, Issue_BillLabelledQueryResponseResultVO, Issue_BillLabelledQueryInfo,
                  billLabelledQueryArray)
ISSUE_BILL_REQUEST(Issue_BillLabelledQueryRequestVO, "bill_labelled_query", Issue_BillLabelledQueryResponseVO,
                   "BILL_ID")
