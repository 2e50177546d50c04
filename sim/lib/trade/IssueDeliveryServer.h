#pragma once

// Online delivery of bills of lading on the loopback issue trading server,
// on the same servlet as IssueTradingServers (which installs it): ordering a
// delivery ("submit_online_distribution"), its details
// ("delivery_online_detail"), the address of the market's delivery web page
// ("get_delivery_type" gives it when one is set) and that page itself.
//
// Each trader's bill "10000002" (out for delivery, IssueBillServer.h)
// starts with a delivery in transit (S_STA "3", freight 120.00).
//
// Rules, checked before anything changes, refused with a code and MESSAGE:
// - every request: a live session of the market (else -103);
// - "submit_online_distribution": B_I a bill of the trader (kNoSuchBill) in
//   force, status "0" (kWrongBillState); D_N given, at most 7 characters; P a
//   mobile ("1" and 10 digits) or fixed-line number ("0", an area code, 7 or 8
//   digits); A_D given; P_C six digits not starting with 0; ID empty or 15 or
//   18 characters, digits with a last digit or "x"; SEX empty, "男" or "女"
//   (each kBadField). The bill goes out for delivery (status "4") and the
//   delivery is kept: applied (S_STA "1"), ordered today, no freight yet,
//   C_E as the consignee (none when empty).
// - "delivery_online_detail": BILL_ID a bill of the trader (kNoSuchBill)
//   with a delivery (kNoDelivery).
// The page (deliveryPage) lists the trader's bills for a session the market
// handed out to the trader named in the query; otherwise it says the session
// has ended. Every value it shows is HTML-escaped.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace sim {

class Servlet;
class TradingServers;
class IssueBillServers;

namespace issue_delivery_codes {
inline constexpr std::int64_t kNoDelivery = -55;  // the bill has no online delivery
}  // namespace issue_delivery_codes

class IssueDeliveries : public std::enable_shared_from_this<IssueDeliveries> {
 public:
  struct Delivery {
    std::string name;
    std::string sex;
    std::string idCard;
    std::string phone;
    std::string postcode;
    std::optional<std::string> consignee;
    std::string address;
    std::string orderDate;
    std::optional<std::string> freight;
    std::string status;  // S_STA: "0" to "5"
    std::string transCompany;
  };

  IssueDeliveries(std::shared_ptr<const TradingServers> sessions, std::shared_ptr<IssueBillServers> bills);
  void install(Servlet& servlet, const std::string& marketID);

  // The https address of the market's delivery page that "get_delivery_type"
  // names; none by default (delivery is arranged in the app).
  void setPageAddress(const std::string& marketID, std::string url);
  std::optional<std::string> pageAddress(const std::string& marketID) const;
  // The page for the query values of the address (as received, unescaped).
  std::string deliveryPage(const std::string& marketID, const std::string& traderID,
                           const std::string& sessionID) const;

  // Test hook: the delivery of a bill, if any.
  std::optional<Delivery> delivery(const std::string& marketID, const std::string& traderID,
                                   const std::string& billID);

 private:
  std::map<std::string, Delivery>& accountLocked(const std::string& marketID, const std::string& traderID);

  const std::shared_ptr<const TradingServers> sessions_;
  const std::shared_ptr<IssueBillServers> bills_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> pages_;                            // by market
  std::map<std::string, std::map<std::string, Delivery>> deliveries_;  // by market and trader, then bill
};

}  // namespace sim
