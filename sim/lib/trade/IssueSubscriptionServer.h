#pragma once

// Subscriptions and placements of the loopback issue trading server, on the
// same servlets: "issue_commodity", "issue_commodity_detail", "issue_order",
// "issue_order_query", "issue_trade_query", "reissue_commodity",
// "reissue_commodity_sure" and "h_reissue_commodity".
//
// Rules, checked before anything changes; a refusal carries a code and a
// MESSAGE:
// - every request needs a live session of the market (-103) and U (-1);
// - "issue_commodity" lists the open issues, or with C_I that one issue when
//   it is open (an empty list when it is closed or unknown);
// - "issue_commodity_detail" needs a known issue (kNoSuchIssue);
// - "issue_order" needs a known (kNoSuchIssue) open (kIssueClosed) issue and
//   an I_QTY of digits without leading zero (kBadField) within the smallest
//   and largest quantity per order and a multiple of the step
//   (kOutOfIssueLimits). An accepted order (state 1) holds price x quantity
//   (IC) and a fee of 0.1 % (ICF); it draws one number per step from the
//   issue's running numbers (S_N to E_N) and is allotted one step at the
//   issue price at once (an "issue_trade_query" row);
// - the date-range queries need S_D and E_D as "yyyy-MM-dd" (kBadField) with
//   S_D not after E_D (kBadRange) and answer the rows whose B_D (placement
//   history: RE_IS_DATE) lies inside, newest first;
// - every trader is offered two placements: type 0 of "0101" (200 for 1000.00,
//   fee 10.00) and type 1 of "0102"; "reissue_commodity_sure" needs C_I and
//   R_D of an offered placement (kNoSuchPlacement), of type 0
//   (kPlacementNotOpen), and a QUANTITY of digits without leading zero
//   (kBadField) that, with what was taken before, does not exceed P_RE_Q
//   (kOverPlacement). Each accepted one adds a history row and raises RE_Q,
//   RE_M and RE_FE.
// dropNextReply() applies the next "issue_order" or "reissue_commodity_sure"
// and then closes its connection without a reply.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class DemoWorld;
class Servlet;
class TradingServers;

namespace issue_codes {
inline constexpr std::int64_t kNoSuchIssue = -50;       // no such issue
inline constexpr std::int64_t kIssueClosed = -51;       // the issue is not open for subscription
inline constexpr std::int64_t kOutOfIssueLimits = -52;  // outside the per-order limits or off the step
inline constexpr std::int64_t kBadRange = -53;          // start date after end date
inline constexpr std::int64_t kNoSuchPlacement = -60;   // no placement of the trader with C_I and R_D
inline constexpr std::int64_t kPlacementNotOpen = -61;  // a placement of type 1
inline constexpr std::int64_t kOverPlacement = -62;     // more than is offered
}  // namespace issue_codes

struct IssueDemoIssue {
  std::string commodityID;
  std::string name;
  double price = 0;
  std::int64_t quantity = 0;
  std::int64_t minQuantity = 0;
  std::int64_t maxQuantity = 0;
  std::int64_t step = 1;
  std::string startDate;
  std::string endDate;
  bool open = true;
};

// "0151" (10.00, 100 to 1000 by 100) and "0152" (25.50, 1 to 500 by 1), open;
// "0153" closed (codes no commodity of the demo world has).
std::vector<IssueDemoIssue> issueDemoIssues();

class IssueSubscriptions : public std::enable_shared_from_this<IssueSubscriptions> {
 public:
  // `world`: whose demo day dates and times the orders.
  IssueSubscriptions(std::shared_ptr<const TradingServers> sessions, std::vector<IssueDemoIssue> issues,
                     std::shared_ptr<const DemoWorld> world);
  void install(Servlet& servlet, const std::string& marketID);

  // Test hooks.
  void setIssueOpen(const std::string& commodityID, bool open);
  void dropNextReply();
  std::int64_t orderCount(const std::string& marketID, const std::string& traderID);

 private:
  struct Order {
    std::string orderNO;
    std::string commodityID;
    std::string name;
    double price = 0;
    std::int64_t quantity = 0;
    std::int64_t startNumber = 0;
    std::int64_t endNumber = 0;
    std::string time;
    std::string date;
  };
  struct Placement {
    std::string commodityID;
    std::int64_t reissueQuantity = 0;
    double reissuePrice = 0;
    std::int64_t offered = 0;
    double offeredMoney = 0;
    double offeredFees = 0;
    std::int64_t taken = 0;
    double money = 0;
    double fees = 0;
    std::string registerDate;
    std::string reissueDate;
    std::string listedDate;
    int type = 0;
  };
  struct Account {
    std::vector<Order> orders;
    std::vector<Placement> placements;
    std::vector<Placement> history;
    bool placementsMade = false;
  };

  Account& accountLocked(const std::string& marketID, const std::string& traderID);
  IssueDemoIssue* issueLocked(const std::string& commodityID);

  const std::shared_ptr<const TradingServers> sessions_;
  const std::shared_ptr<const DemoWorld> world_;
  std::mutex mutex_;
  std::vector<IssueDemoIssue> issues_;
  std::map<std::string, std::int64_t> nextNumber_;  // per issue
  std::int64_t nextOrder_ = 3000001;
  bool dropNext_ = false;
  std::map<std::string, Account> accounts_;  // market + "/" + trader
};

}  // namespace sim
