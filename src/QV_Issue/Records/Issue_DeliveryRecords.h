#pragma once

#include <charconv>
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

// One range of label numbers offered on a bill.
struct Issue_LabelSector {
  std::int64_t first = 0;
  std::int64_t last = 0;
  // "first--last", as the range is shown and asked for.
  std::string text() const {
    char buffer[48];  // two 64-bit numbers of at most 20 characters, and "--"
    char* end = std::to_chars(buffer, buffer + 20, first).ptr;
    *end++ = '-';
    *end++ = '-';
    end = std::to_chars(end, end + 20, last).ptr;
    return std::string(buffer, end);
  }
  bool operator==(const Issue_LabelSector&) const = default;
};

// The ranges from `low` in steps of `step`, each ending `step` after its
// start but not beyond `high`; none without a positive step or with `high`
// below `low`. At most `most` of them; leftOut() tells how many more there
// were. A range is worked out when asked for, without overflow.
class Issue_LabelSectors {
 public:
  Issue_LabelSectors() = default;
  Issue_LabelSectors(std::int64_t low, std::int64_t high, std::int64_t step, std::size_t most) {
    if (step <= 0 || high < low) return;
    low_ = low;
    high_ = high;
    span_ = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    stride_ = static_cast<std::uint64_t>(step);
    // One range per stride started below `high`, or the single low--high.
    const std::uint64_t total = span_ == 0 ? 1 : (span_ - 1) / stride_ + 1;
    count_ = total < most ? static_cast<std::size_t>(total) : most;
    leftOut_ = total - count_;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::uint64_t leftOut() const { return leftOut_; }
  // The range at `index`, below size().
  Issue_LabelSector operator[](std::size_t index) const {
    const std::uint64_t offset = index * stride_;  // below span: no overflow
    const std::uint64_t first = static_cast<std::uint64_t>(low_) + offset;
    const std::uint64_t last = span_ - offset > stride_ ? first + stride_ : static_cast<std::uint64_t>(high_);
    return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
  }

 private:
  std::int64_t low_ = 0;
  std::int64_t high_ = 0;
  std::uint64_t span_ = 0;
  std::uint64_t stride_ = 0;
  std::size_t count_ = 0;
  std::uint64_t leftOut_ = 0;
};

class Issue_GetIntervalNumberResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_GetIntervalNumberResultVO, (MIN), (MAX), (CUT_NUMBER))
  std::int64_t minNumber() const { return TradeKit_int64Of(MIN); }
  std::int64_t maxNumber() const { return TradeKit_int64Of(MAX); }
  std::int64_t cutNumber() const { return TradeKit_int64Of(CUT_NUMBER); }
  // At most this many ranges are made, whatever the server's figures.
  static constexpr std::size_t kMaxRanges = 10000;
  // The ranges offered: from MIN in steps of CUT_NUMBER up to MAX, at most
  // kMaxRanges of them.
  Issue_LabelSectors sectors() const { return {minNumber(), maxNumber(), cutNumber(), kMaxRanges}; }
  // The same ranges as texts "first--last"; `leftOut` receives how many more
  // there were.
  std::vector<std::string> ranges(std::uint64_t* leftOut = nullptr) const {
    const Issue_LabelSectors made = sectors();
    if (leftOut) *leftOut = made.leftOut();
    std::vector<std::string> out;
    out.reserve(made.size());
    for (std::size_t i = 0; i < made.size(); ++i) out.push_back(made[i].text());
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
