// Bills of lading of the loopback issue trading server. The rules are
// stated in IssueBillServer.h.
#include "trade/IssueBillServer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#include "SimServer.h"
#include "platform/foundation/NumberText.h"
#include "platform/text/Regex.h"
#include "trade/TradingServers.h"

namespace sim {
namespace {

// Keeps each trader's warehouse stock and bills, and answers the requests that list them, register
// a bill from stock and move a bill from one status to another. A request passes sessionRefusal,
// then its handler locks mutex_ and gets the account from accountLocked, which fills a new one
// with starting data. Registering takes stock away and cancelling gives it back. Requests on one
// existing bill share the onBill wrapper, which finds the bill and runs a small callback on it.
// Successful changes leave through deliverChange after the lock is released, where a test can have
// the reply dropped.
std::string issueBillSimInteger(std::int64_t value) { return platform::numtext::integerText(value); }

Reply issueBillSimRefuse(const std::string& name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

// Uses the local time zone of the machine. localtime_r fills a local struct, so handlers on
// several threads do not share a buffer, and strftime's returned length sets the length of the
// string.
std::string issueBillSimToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
}

// A whole number from 1 without sign or leading zero.
std::optional<std::int64_t> issueBillSimCount(const std::string& text) {
  // Testing the first character refuses "0", "007", "-5" and "+5" before parsing, so a value that
  // gets through is at least 1.
  if (text.empty() || text[0] < '1' || text[0] > '9') return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, value);
  // Refuses an overflow of 64 bits and anything after the digits, such as "12.0".
  if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

// Checks the shape of four, two and two digits, not whether the day exists.
bool issueBillSimDate(const std::string& text) {
  static const platform::text::Regex rule(R"(\d{4}-\d{2}-\d{2})");
  return rule.matchesWhole(text);
}

}  // namespace

IssueBillServers::IssueBillServers(std::shared_ptr<const TradingServers> sessions) : sessions_(std::move(sessions)) {}

// Arms one drop for the whole server: the next successful change of any trader uses it up. Refused
// and reading requests do not pass deliverChange and leave it armed.
void IssueBillServers::dropNextBillReply() {
  std::lock_guard lock(mutex_);
  dropNext_ = true;
}

// The caller must hold mutex_, and the reference may be used only while it is held. The first call
// for a market and trader creates the account, even from a query or a test hook, so callers need
// not check that it exists.
IssueBillServers::Account& IssueBillServers::accountLocked(const std::string& marketID, const std::string& traderID) {
  auto [found, made] = accounts_.try_emplace(marketID + "/" + traderID);
  Account& account = found->second;
  if (made) {
    // The third value is the lot, the quantity one record stands for. "0101" lies in two
    // warehouses, so the commodity list has a duplicate to merge.
    account.warehouses = {{"0101", "白银", 20, "W01", "上海一号库", 500, 300},
                          {"0101", "白银", 20, "W02", "天津库", 60, 100},
                          {"0103", "铝", 5, "W03", "广州库", 200, 200}};
    // The two bills start in different statuses, "0" without labels and "4" with labels, so the
    // requests for either have a bill to work on. Their quantities fit the lots: 2 records of 20
    // make 40, 3 records of 5 make 15.
    Bill march{"10000001", "0101", "白银", "W01", "上海一号库", 40, 2, "2024-03-10", "2024-03-01", "0", {}, "", "", ""};
    Bill may{"10000002", "0103", "铝", "W03", "广州库", 15, 3, "2024-05-30", "2024-05-20", "4", {"12", "13", "14"},
             "", "", ""};
    account.bills = {march, may};
  }
  return account;
}

// Returns a copy made under the lock, so a test can read it while requests go on changing the
// account.
std::vector<IssueBillServers::Bill> IssueBillServers::bills(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  return accountLocked(marketID, traderID).bills;
}

std::vector<IssueBillServers::Warehouse> IssueBillServers::warehouses(const std::string& marketID,
                                                                      const std::string& traderID) {
  std::lock_guard lock(mutex_);
  return accountLocked(marketID, traderID).warehouses;
}

// An empty result means the session is accepted. Handlers rely on that: U is then present and not
// empty, so they dereference it without a check. It does not touch mutex_ and is called before the
// lock is taken.
std::optional<Reply> IssueBillServers::sessionRefusal(const std::string& marketID, const RecordedRequest& request,
                                                     const std::string& name) const {
  const std::string trader = request.element("U").value_or("");
  const std::string session = request.element("S_I").value_or("");
  std::int64_t sessionID = 0;
  const char* end = session.data() + session.size();
  const auto read = std::from_chars(session.data(), end, sessionID);
  // The session number must use up the whole text; the parse is checked before acceptsSession gets
  // the value.
  if (trader.empty() || session.empty() || read.ec != std::errc() || read.ptr != end ||
      !sessions_->acceptsSession(marketID, trader, sessionID))
    return issueBillSimRefuse(name, issue_bill_codes::kLostSession, "您的账号已在别处登录或会话已失效，请重新登录");
  return std::nullopt;
}

// Call it without holding mutex_, which it locks itself. The change is already stored by then, so
// a drop loses the reply and not the change, and a client that asks again meets the new state.
Reply IssueBillServers::deliverChange(Reply reply) {
  std::lock_guard lock(mutex_);
  if (!dropNext_) return reply;
  dropNext_ = false;
  return Reply::dropped();
}

// Moves the bill only if it is in status `from`, with check and change under one lock. Returns 0
// on success or the code of the refusal. Stock is not adjusted, unlike in "bill_loading_cancel",
// and the reply drop is not used up.
std::int64_t IssueBillServers::moveBill(const std::string& marketID, const std::string& traderID,
                                       const std::string& billID, const std::string& from, const std::string& to) {
  std::lock_guard lock(mutex_);
  for (Bill& bill : accountLocked(marketID, traderID).bills) {
    if (bill.billID != billID) continue;
    if (bill.status != from) return issue_bill_codes::kWrongBillState;
    bill.status = to;
    return 0;
  }
  return issue_bill_codes::kNoSuchBill;
}

// Needs an object owned by a shared_ptr. The handlers copy `self` and the market, so they outlast
// this call and one server can serve several markets with separate accounts.
void IssueBillServers::install(Servlet& servlet, const std::string& marketID) {
  auto self = shared_from_this();
  const auto refusalOf = [self, marketID](const RecordedRequest& request,
                                          const std::string& name) -> std::optional<Reply> {
    return self->sessionRefusal(marketID, request, name);
  };
  const auto deliver = [self](Reply reply) { return self->deliverChange(std::move(reply)); };

  installExtras(servlet, marketID);

  servlet.on("firm_holding_commodity_query", [self, marketID, refusalOf](const RecordedRequest& request) {
    const std::string name = "firm_holding_commodity_query";
    if (auto refused = refusalOf(request, name)) return *refused;
    std::lock_guard lock(self->mutex_);
    const Account& account = self->accountLocked(marketID, *request.element("U"));
    Envelope reply = Envelope::ok(name);
    std::vector<std::string> seen;
    for (const Warehouse& w : account.warehouses) {
      // One row per commodity, however many warehouses hold it. A new trader has "0101" in two
      // warehouses and "0103" in one, which gives two rows. Warehouses with nothing held are
      // skipped, so a commodity can drop out once its holding is used up.
      if (w.hold <= 0 || std::find(seen.begin(), seen.end(), w.commodityID) != seen.end()) continue;
      seen.push_back(w.commodityID);
      reply.row(Fields{{"CO_I", w.commodityID},
                       {"CO_N", w.commodityName},
                       {"S_M_Q", "千克"},
                       {"M_S_M_Q", issueBillSimInteger(w.lot)},
                       {"S_E_D", "2020-01-01 00:00:00"}});
    }
    reply.field("TTLREC", issueBillSimInteger(static_cast<std::int64_t>(seen.size())));
    if (seen.empty()) reply.list();
    return reply.reply();
  });

  servlet.on("firm_holding_warehouse_query", [self, marketID, refusalOf](const RecordedRequest& request) {
    const std::string name = "firm_holding_warehouse_query";
    if (auto refused = refusalOf(request, name)) return *refused;
    const std::string commodity = request.element("C_I").value_or("");
    std::lock_guard lock(self->mutex_);
    const Account& account = self->accountLocked(marketID, *request.element("U"));
    Envelope reply = Envelope::ok(name);
    std::int64_t rows = 0;
    for (const Warehouse& w : account.warehouses) {
      // A request without C_I compares with an empty text, which none of the starting warehouses
      // matches, so it gets an empty list and no refusal.
      if (w.commodityID != commodity || w.hold <= 0) continue;
      ++rows;
      reply.row(Fields{{"WA_I", w.warehouseID},
                       {"WA_N", w.warehouseName},
                       {"E_QTY", issueBillSimInteger(w.quantity)},
                       {"HOLD", issueBillSimInteger(w.hold)}});
    }
    reply.field("TTLREC", issueBillSimInteger(rows));
    if (rows == 0) reply.list();
    return reply.reply();
  });

  servlet.on("bill_loading_register", [self, marketID, refusalOf, deliver](const RecordedRequest& request) {
    const std::string name = "bill_loading_register";
    if (auto refused = refusalOf(request, name)) return *refused;
    const std::string commodity = request.element("C_I").value_or("");
    const std::string warehouse = request.element("W_I").value_or("");
    const auto records = issueBillSimCount(request.element("D_R").value_or(""));
    const auto quantity = issueBillSimCount(request.element("D_Q").value_or(""));
    const std::string date = request.element("D_D").value_or("");
    // The form of the fields is checked before the lock and before the stock, so a malformed
    // request is refused the same way whatever the trader holds.
    if (!records) return issueBillSimRefuse(name, issue_bill_codes::kBadField, "注册条数必须为正整数");
    if (!quantity) return issueBillSimRefuse(name, issue_bill_codes::kBadField, "注册数量必须为正整数");
    if (!issueBillSimDate(date)) return issueBillSimRefuse(name, issue_bill_codes::kBadField, "交收日期格式错误");
    Reply reply;
    {
      std::lock_guard lock(self->mutex_);
      Account& account = self->accountLocked(marketID, *request.element("U"));
      const auto held = std::find_if(account.warehouses.begin(), account.warehouses.end(), [&](const Warehouse& w) {
        return w.commodityID == commodity && w.warehouseID == warehouse;
      });
      if (held == account.warehouses.end())
        return issueBillSimRefuse(name, issue_bill_codes::kNotHeld, "该仓库没有此商品的持仓");
      std::int64_t expected = 0;
      // The quantity must equal records times lot: with a lot of 20, 3 records need exactly 60.
      // The builtin catches a product beyond 64 bits, which a huge D_R could cause.
      if (__builtin_mul_overflow(*records, held->lot, &expected) || expected != *quantity)
        return issueBillSimRefuse(name, issue_bill_codes::kBadField, "注册数量与注册条数不符");
      // Both figures are lowered below, so the smaller one is the limit; checking just one could
      // drive the other below zero. For 500 and 300 at most 300 can be registered.
      if (*quantity > std::min(held->hold, held->quantity))
        return issueBillSimRefuse(name, issue_bill_codes::kShortStock, "仓库持仓不足");
      // "bill_loading_cancel" adds the same amount to both figures; the two places must stay in
      // step.
      held->hold -= *quantity;
      held->quantity -= *quantity;
      char id[16];
      // "1" and the counter padded to seven digits: 25 gives "10000025". The counter belongs to
      // the server, not the trader, so two registrations do not get the same number.
      std::snprintf(id, sizeof id, "1%07lld", static_cast<long long>(self->nextBill_++));
      // The new bill starts in status "0" without labels or password, so it can be cancelled, sent
      // out or given labels, but not taken over until a password is set.
      account.bills.push_back(Bill{id, held->commodityID, held->commodityName, held->warehouseID, held->warehouseName,
                                   *quantity, *records, date, issueBillSimToday(), "0", {}, "", "", ""});
      reply = Envelope::ok(name).reply();
    }
    // Called after the block because deliverChange locks mutex_ again.
    return deliver(std::move(reply));
  });

  servlet.on("bill_loading_query", [self, marketID, refusalOf](const RecordedRequest& request) {
    const std::string name = "bill_loading_query";
    if (auto refused = refusalOf(request, name)) return *refused;
    const std::string only = request.element("BILL_ID").value_or("");
    const std::string status = request.element("B_S").value_or("");
    std::lock_guard lock(self->mutex_);
    const Account& account = self->accountLocked(marketID, *request.element("U"));
    Envelope reply = Envelope::ok(name);
    std::int64_t rows = 0;
    for (const Bill& b : account.bills) {
      // An empty filter lets all bills through; if both are given, a bill must meet both.
      if ((!only.empty() && b.billID != only) || (!status.empty() && b.status != status)) continue;
      ++rows;
      reply.row(Fields{{"B_ID", b.billID},
                       {"CO_I", b.commodityID},
                       {"CO_N", b.commodityName},
                       {"W_NAME", b.warehouseName},
                       {"D_QU", issueBillSimInteger(b.quantity)},
                       {"D_DATE", b.deliveryDate},
                       {"R_DATE", b.registerDate},
                       {"B_STA", b.status},
                       {"D_RATE", issueBillSimInteger(b.records)},
                       {"I_N", b.labels.empty() ? "0" : "1"}});
    }
    reply.field("TTLREC", issueBillSimInteger(rows));
    if (rows == 0) reply.list();
    return reply.reply();
  });

  // Runs `change` on the trader's bill named by `tag`, or refuses.
  using Change = std::function<std::optional<Reply>(Bill&, Account&, const std::string&, const RecordedRequest&)>;
  // The servlet is captured by reference because it is used only during install. The inner handler
  // runs later and so copies what it needs. The tag is a parameter because requests name the bill
  // differently: "BILL_ID", "B_ID" or "B_I".
  const auto onBill = [self, marketID, refusalOf, deliver, &servlet](const std::string& name, const char* tag,
                                                                    bool changes, Change change) {
    servlet.on(name, [self, marketID, refusalOf, deliver, name, tag, changes, change](const RecordedRequest& request) {
      if (auto refused = refusalOf(request, name)) return *refused;
      const std::string billID = request.element(tag).value_or("");
      Reply reply;
      {
        std::lock_guard lock(self->mutex_);
        Account& account = self->accountLocked(marketID, *request.element("U"));
        const auto bill = std::find_if(account.bills.begin(), account.bills.end(),
                                       [&](const Bill& b) { return b.billID == billID; });
        if (bill == account.bills.end())
          return issueBillSimRefuse(name, issue_bill_codes::kNoSuchBill, "提货单" + billID + "不存在");
        // The callback runs under the lock and ends the request by returning a reply. It must do
        // its checks before it changes the bill, since nothing is rolled back.
        if (auto refused = change(*bill, account, name, request)) return *refused;
        // Reading callbacks return their answer on the line above, so they do not get this far and
        // do not use up an armed drop.
        if (!changes) return Reply();  // the change wrote the reply
        reply = Envelope::ok(name).reply();
      }
      return deliver(std::move(reply));
    });
  };
  // Guards the status moves below. It runs before the first change in each callback, so a request
  // sent twice finds the new status and is refused.
  const auto needsStatus = [](const Bill& bill, const char* status, const std::string& name) -> std::optional<Reply> {
    if (bill.status == status) return std::nullopt;
    return issueBillSimRefuse(name, issue_bill_codes::kWrongBillState, "提货单当前状态不允许此操作");
  };

  // Reading requests answer from inside the change (returned as a "refusal").
  onBill("bill_control_stauts", "BILL_ID", false, [](Bill& bill, Account&, const std::string& name, const RecordedRequest&) {
    // The list depends on status and labels: "0" gives "1,2,3,4", with "7" added while the bill
    // has no labels; "4" gives "5,6"; other statuses give an empty text. The "7" goes under the
    // same two conditions on status and labels that labelBill tests.
    const char* codes = bill.status == "0" ? (bill.labels.empty() ? "1,2,3,4,7" : "1,2,3,4")
                        : bill.status == "4" ? "5,6"
                                             : "";
    return std::optional<Reply>(Envelope::ok(name).field("STATUS", codes).reply());
  });
  // Works in any status. The starting bill 10000002 gives TTLREC 3 and the rows 12, 13 and 14.
  onBill("bill_labelled_query", "BILL_ID", false, [](Bill& bill, Account&, const std::string& name, const RecordedRequest&) {
    Envelope reply = Envelope::ok(name);
    reply.field("TTLREC", issueBillSimInteger(static_cast<std::int64_t>(bill.labels.size())));
    for (const std::string& label : bill.labels) reply.row(Fields{{"LABELLED", label}});
    if (bill.labels.empty()) reply.list();
    return std::optional<Reply>(reply.reply());
  });
  onBill("bill_loading_cancel", "B_ID", true,
         [needsStatus](Bill& bill, Account& account, const std::string& name, const RecordedRequest&) -> std::optional<Reply> {
           if (auto refused = needsStatus(bill, "0", name)) return refused;
           // Puts the quantity back where the bill came from, matched by commodity and warehouse:
           // cancelling a bill of 40 raises both figures by 40.
           for (Warehouse& w : account.warehouses)
             if (w.commodityID == bill.commodityID && w.warehouseID == bill.warehouseID) {
               w.hold += bill.quantity;
               w.quantity += bill.quantity;
             }
           // The bill stays in the list as "1". Leaving "0" is what keeps a second cancel from
           // adding the stock again.
           bill.status = "1";
           return std::nullopt;
         });
  // Takes a bill from "0" to "3" and leaves the stock alone, as it was already lowered at
  // registration. From then on the cost query reports the bill with B_STA "1".
  onBill("makesure_outbound", "B_ID", true,
         [needsStatus](Bill& bill, Account&, const std::string& name, const RecordedRequest&) -> std::optional<Reply> {
           if (auto refused = needsStatus(bill, "0", name)) return refused;
           bill.status = "3";
           return std::nullopt;
         });
  // The way to "3" for a bill in status "4", which "makesure_outbound" refuses.
  onBill("makesure_online_distribution", "B_I", true,
         [needsStatus](Bill& bill, Account&, const std::string& name, const RecordedRequest&) -> std::optional<Reply> {
           if (auto refused = needsStatus(bill, "4", name)) return refused;
           bill.status = "3";
           return std::nullopt;
         });
  // Goes back to "0", after which the bill can be cancelled, sent out or taken over again. Its
  // labels stay, so it cannot be given new ones.
  onBill("cancle_online_distribution", "B_I", true,
         [needsStatus](Bill& bill, Account&, const std::string& name, const RecordedRequest&) -> std::optional<Reply> {
           if (auto refused = needsStatus(bill, "4", name)) return refused;
           bill.status = "0";
           return std::nullopt;
         });
  // Setting a password is what opens a bill to "change_bill_loading" by another trader. The status
  // is not checked here; the transfer itself insists on "0".
  onBill("change_bill_password", "B_ID", true,
         [](Bill& bill, Account&, const std::string& name, const RecordedRequest& request) -> std::optional<Reply> {
           // The first lookahead refuses a text without a letter, the second one without a digit,
           // and the rest sets the length. "abcdefgh" and "12345678" fail, "abcd1234" passes, and
           // other characters are allowed beside them.
           static const platform::text::Regex rule(R"(^(?![^a-zA-Z]+$)(?!\D+$).{8,15}$)");
           const std::string password = request.element("PASSWORD").value_or("");
           if (!rule.matchesWhole(password))
             return issueBillSimRefuse(name, issue_bill_codes::kBadPassword, "密码须为8到15位且包含字母和数字");
           bill.password = password;
           return std::nullopt;
         });
}

}  // namespace sim
