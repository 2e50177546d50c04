#pragma once

// Bills of lading on the loopback issue trading server, on the same servlet
// as IssueTradingServers (which installs it): the firm's holdings by
// warehouse, registering them as bills, the bill list and each bill's
// controls, cancelling, self pick-up, online delivery confirmed or
// cancelled, label numbers shown, and bill passwords.
//
// Each trader starts with warehouse stock of two commodities
// ("0101" lot 20: W01 HOLD 500 / E_QTY 300 and W02 HOLD 60 / E_QTY 100;
// "0103" lot 5: W03 HOLD 200 / E_QTY 200) and two bills: "10000001"
// registered 2024-03-01 (status "0", in force) and "10000002" registered 2024-05-20,
// out for delivery (status "4") with label numbers 12, 13, 14.
//
// Rules, checked before anything changes, refused with a code and MESSAGE:
// - every request: a live session of the market (else -103);
// - "bill_loading_register": C_I held in W_I; D_R a whole number from 1
//   without leading zero; D_Q = D_R x the lot exactly; D_Q at most the
//   smaller of HOLD and E_QTY (kShortStock); D_D "yyyy-MM-dd". A bill is
//   made with status "0" (in force) and the quantity leaves HOLD and E_QTY.
// - bill requests name a bill of the trader (kNoSuchBill) whose status
//   allows the action (kWrongBillState): cancel and pick-up from "0" (to "1",
//   the quantity back to the warehouse, and "3"); online delivery confirmed
//   from "4" (to "3") or cancelled from "4" (back to "0").
// - "change_bill_password": 8 to 15 characters with a letter and a digit
//   (kBadPassword); the bill must be the trader's.
// Statuses: "0" in force, "1" cancelled, "2" taken over, "3" taken out,
// "4" out for delivery, "5" frozen. The controls of a bill
// ("bill_control_stauts" STATUS): "1,2,3,4,7" for status "0" ("7" only
// before label numbers are chosen), "5,6" for "4", none otherwise. dropNextBillReply() makes the
// next changing request apply and then close its connection without a reply.
//
// Costs, transfers and label numbers (IssueBillExtras.cpp):
// - "bill_loading_cost_query": the trader's bills registered from S_O_D to
//   E_O_D inclusive ("yyyy-MM-dd", else kBadField), B_S when sent filters by
//   the fee status; each bill's fees per unit of its quantity: bill of
//   lading 2.5, insurance 0.8, custodian 1.2, storage 0.5; fee status "1"
//   (paid) for a bill taken out, "0" otherwise; a bill taken over names the
//   firm it came from in C_F_ID and C_F_NAME.
// - another firm, "8888" (华东贸易), holds bill "18000001" (0101, 40 in W01,
//   password "abc12345") on every market.
// - "change_bill_loading_detail" and "change_bill_loading": BILL_ID names a
//   bill another firm of the market holds (kNoSuchBill; a bill of the
//   asker's own, or whose number it already holds: kOwnBill) whose password
//   is set and equals PASSWORD (kWrongPassword) and, for the transfer, in
//   force ("0", else kWrongBillState). The transfer marks the holder's bill
//   taken over ("2") and gives the asker the bill in force, without password,
//   naming the firm it came from.
// - label numbers per commodity: "0101" 1 to 100 in sectors of 10 (3 and 7
//   taken), "0103" 1 to 40 in sectors of 10. "get_interval_number" and
//   "submit_labelled" need a bill of the trader in force without labels
//   (kNoSuchBill, kWrongBillState). "get_labelled" answers the free numbers
//   from SN to EN (whole numbers, SN <= EN, else kBadField), at most 1,000.
//   "submit_labelled": LD empty allots the bill's D_QU (its quantity) lowest
//   free numbers; else LD is whole numbers joined by ",", each inside the
//   commodity's range and free (kLabelTaken), none twice, at most D_QU of
//   them (kTooManyLabels). The numbers are taken and the bill keeps them.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Servlet;
class TradingServers;
struct Reply;
struct RecordedRequest;

namespace issue_bill_codes {
inline constexpr std::int64_t kNoSuchBill = -50;      // not a bill of the trader
inline constexpr std::int64_t kWrongBillState = -51;  // the bill's status does not allow it
inline constexpr std::int64_t kShortStock = -52;      // more than the warehouse holds for the firm
inline constexpr std::int64_t kNotHeld = -53;         // no such commodity in that warehouse
inline constexpr std::int64_t kBadPassword = -54;     // the password breaks the rule
inline constexpr std::int64_t kOwnBill = -55;        // a transfer of a bill the trader holds
inline constexpr std::int64_t kWrongPassword = -56;  // the bill's password is not set or differs
inline constexpr std::int64_t kLabelTaken = -57;     // a label number outside the range or not free
inline constexpr std::int64_t kTooManyLabels = -58;  // more label numbers than the bill's quantity
inline constexpr std::int64_t kBadField = -4;         // an element is not of its form
inline constexpr std::int64_t kLostSession = -103;
}  // namespace issue_bill_codes

class IssueBillServers : public std::enable_shared_from_this<IssueBillServers> {
 public:
  struct Warehouse {
    std::string commodityID;
    std::string commodityName;
    std::int64_t lot = 1;
    std::string warehouseID;
    std::string warehouseName;
    std::int64_t hold = 0;
    std::int64_t quantity = 0;  // E_QTY
  };
  struct Bill {
    std::string billID;
    std::string commodityID;
    std::string commodityName;
    std::string warehouseID;
    std::string warehouseName;
    std::int64_t quantity = 0;
    std::int64_t records = 0;
    std::string deliveryDate;
    std::string registerDate;
    std::string status = "0";
    std::vector<std::string> labels;
    std::string password;
    std::string fromFirmID;  // a bill taken over: the firm it came from
    std::string fromFirmName;
  };

  explicit IssueBillServers(std::shared_ptr<const TradingServers> sessions);
  void install(Servlet& servlet, const std::string& marketID);

  // Test hooks.
  void dropNextBillReply();
  std::vector<Bill> bills(const std::string& marketID, const std::string& traderID);
  std::vector<Warehouse> warehouses(const std::string& marketID, const std::string& traderID);
  // Moves the trader's bill from status `from` to `to` (what an online
  // delivery order does): 0, kNoSuchBill or kWrongBillState.
  std::int64_t moveBill(const std::string& marketID, const std::string& traderID, const std::string& billID,
                        const std::string& from, const std::string& to);

 private:
  struct Account {
    std::vector<Warehouse> warehouses;
    std::vector<Bill> bills;
  };
  Account& accountLocked(const std::string& marketID, const std::string& traderID);
  // The refusal of a request without a live session of `marketID`.
  std::optional<Reply> sessionRefusal(const std::string& marketID, const RecordedRequest& request,
                                      const std::string& name) const;
  // A changing request's reply, or a dropped connection when asked for.
  Reply deliverChange(Reply reply);
  // Costs, transfers and label numbers, installed by install().
  void installExtras(Servlet& servlet, const std::string& marketID);
  // The numbers taken of a commodity's labels on a market.
  std::vector<std::int64_t>& takenLabelsLocked(const std::string& marketID, const std::string& commodityID);

  const std::shared_ptr<const TradingServers> sessions_;
  std::mutex mutex_;
  bool dropNext_ = false;
  std::int64_t nextBill_ = 3;
  std::map<std::string, Account> accounts_;  // by market and trader
  std::map<std::string, std::vector<std::int64_t>> takenLabels_;  // by market and commodity
};

}  // namespace sim
