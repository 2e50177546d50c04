#pragma once

// What the bill screens decide apart from their widgets: the order of the
// bill list, the controls and height of an unfolded bill, the label-number
// message, the loads of a bill's controls (tagged so that a load for a cell
// configured again since is dropped), and the checks of the register and
// password forms. Main thread unless stated.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Records/Issue_BillRecords.h"
#include "QV_Issue/Records/Issue_DeliveryRecords.h"

class Issue_MemoryData;

// Posted (object: the poster) when a bill changed or may have changed: the
// bill query and the loading-cost query reload when shown again.
inline constexpr const char* kIssue_BillStatusNotification = "Issue_broadcast_bill_status";

// The rows sorted by R_DATE ("yyyy-MM-dd"), latest first; rows whose date
// does not read come last; equal dates keep the reply's order.
std::vector<Issue_BillLoadingQueryInfo> Issue_sortBillsByRegisterDate(std::vector<Issue_BillLoadingQueryInfo> rows);

// The control codes of an unfolded bill, right to left: "9" for status "4",
// "8" when its label numbers are chosen (I_N 1) and the status is not "1",
// then the server's codes in their order.
std::vector<std::string> Issue_billControlCodes(const std::string& status, std::int16_t isNot,
                                                const std::vector<std::string>& serverCodes);

// Row heights of the bill list: folded, unfolded without and with a control row.
inline constexpr double kIssue_BillShortHeight = 100;
inline constexpr double kIssue_BillLongHeight = 140;
inline constexpr double kIssue_BillLongControlsHeight = 172;
double Issue_billExpandedHeight(const std::string& status, std::int16_t isNot);

// The label numbers of a bill as one message, each followed by ",".
std::string Issue_billLabelsMessage(const std::vector<Issue_BillLabelledQueryInfo>& rows);

// Loads the controls of the unfolded bill on a global queue. Each load is
// tagged with its bill and a generation; configuring a cell again (or
// folding it) starts a new generation, and a load of an older generation, or
// of another bill, is dropped instead of placing its buttons.
class Issue_BillControlLoads {
 public:
  struct Result {
    Issue_OrderOutcome outcome = Issue_OrderOutcome::Dropped;
    std::int64_t code = 0;
    std::string message;
    std::vector<std::string> codes;  // Issue_billControlCodes of the bill, when accepted
  };
  using Done = std::function<void(const Result&)>;

  explicit Issue_BillControlLoads(std::weak_ptr<Issue_MemoryData> state) : state_(std::move(state)) {}

  // Starts a load for the bill; `done` runs on the main queue only while this
  // load is still the latest one for `billID`.
  void load(const std::string& billID, const std::string& status, std::int16_t isNot, Done done);
  // Drops every load under way.
  void invalidate();
  std::uint64_t generation() const { return current_->generation.load(); }

 private:
  struct Current {
    std::atomic<std::uint64_t> generation{0};
    std::string billID;  // main thread only
  };
  std::weak_ptr<Issue_MemoryData> state_;
  std::shared_ptr<Current> current_ = std::make_shared<Current>();
};

// The register form's records and quantity: the records text must be a whole
// number from 1 without sign or leading zero ("tx_deliveryRate_error"), the
// lot size at least 1 ("tx_deliveryRate_error"), and records x lot size,
// computed in 64 bits without overflow, no more than the smaller of HOLD and
// E_QTY ("stockNotEnough"). The quantity to send, or the refusal's text key.
struct Issue_BillRegisterQuantity {
  std::optional<std::int64_t> quantity;
  std::string refusal;
};
Issue_BillRegisterQuantity Issue_billRegisterQuantity(const std::string& recordsText, std::int64_t lotSize,
                                                      std::int64_t hold, std::int64_t warehouseQuantity);

// The bill password rule: 8 to 15 characters, no line break, at least one
// ASCII letter and one decimal digit. The refusal's text key
// ("tx_password_error", "tx_password_sure_error") or nothing.
std::optional<std::string> Issue_billPasswordRefusal(const std::string& password, const std::string& again);
