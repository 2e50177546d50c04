/*
 * Answers the subscription and placement requests of the loopback issue trading server from state
 * held in memory. install() registers one handler per request name for a market; each checks the
 * trader and session first, then works under a single mutex on the issues and on an account kept
 * per market and trader. Accepted orders and placement subscriptions are appended to that account,
 * and the date-range queries build their rows from it afresh. Functions ending in Locked expect
 * the caller to hold the mutex, while the step that may drop a reply takes it itself and so must
 * run after its release.
 */
#include "trade/IssueSubscriptionServer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "SimServer.h"
#include "platform/foundation/NumberText.h"
#include "trade/TradingServers.h"
#include "world/DemoWorld.h"

namespace sim {
namespace {

std::string issueSubSimMoney(double value) { return platform::numtext::formatC("%.2f", value); }
std::string issueSubSimInteger(std::int64_t value) { return platform::numtext::integerText(value); }

// Digits without a leading zero: a whole number from 1.
std::optional<std::int64_t> issueSubSimWhole(std::string_view text) {
  // Any number of up to 18 digits fits in 64 bits, so the conversion at the end cannot overflow.
  // "0", "007", "+5" and an empty text are all refused.
  if (text.empty() || text.size() > 18 || text[0] == '0') return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return platform::numtext::longLongValue(text);
}

// "yyyy-MM-dd" in form (the text compares as the date).
bool issueSubSimDate(std::string_view text) {
  // The length is tested first, which keeps every index below in range. With fixed width and the
  // year first, plain string comparison gives date order, and the range queries rely on that.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

Reply issueSubSimRefuse(const char* name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

// Serves both the open placements and the history. In a placement, taken, money and fees are
// running totals; in a history row they are the amounts of one subscription, while the offered
// values stay those of the whole placement.
Fields issueSubSimPlacementFields(const auto& p) {
  return {{"CO_I", p.commodityID},
          {"RE_A", issueSubSimInteger(p.reissueQuantity)},
          {"RE_P", issueSubSimMoney(p.reissuePrice)},
          {"P_RE_Q", issueSubSimInteger(p.offered)},
          {"RE_Q", issueSubSimInteger(p.taken)},
          {"P_RE_M", issueSubSimMoney(p.offeredMoney)},
          {"RE_M", issueSubSimMoney(p.money)},
          {"P_RE_FE", issueSubSimMoney(p.offeredFees)},
          {"RE_FE", issueSubSimMoney(p.fees)},
          {"RE_DATE", p.registerDate},
          {"RE_IS_DATE", p.reissueDate},
          {"RE_LI_DATE", p.listedDate},
          {"RE_T", std::to_string(p.type)}};
}

}  // namespace

// The initializers are positional, so they must follow the field order of IssueDemoIssue.
std::vector<IssueDemoIssue> issueDemoIssues() {
  return {{"0151", "新材料一号", 10, 1000000, 100, 1000, 100, "2024-01-01", "2099-12-31", true},
          {"0152", "新能源二号", 25.5, 500000, 1, 500, 1, "2024-01-01", "2099-12-31", true},
          {"0153", "稀土三号", 18, 200000, 100, 2000, 100, "2023-06-01", "2023-06-30", false}};
}

IssueSubscriptions::IssueSubscriptions(std::shared_ptr<const TradingServers> sessions, std::vector<IssueDemoIssue> issues,
                                       std::shared_ptr<const DemoWorld> world)
    : sessions_(std::move(sessions)), world_(std::move(world)), issues_(std::move(issues)) {}

// An unknown commodity is ignored. Issues are shared by all markets this object is installed for,
// so closing one closes it on each of them.
void IssueSubscriptions::setIssueOpen(const std::string& commodityID, bool open) {
  std::lock_guard lock(mutex_);
  if (auto* issue = issueLocked(commodityID)) issue->open = open;
}

// Arms a single drop. The flag is used up by the next accepted order or placement subscription;
// queries and refusals leave it set.
void IssueSubscriptions::dropNextReply() {
  std::lock_guard lock(mutex_);
  dropNext_ = true;
}

// Counts the orders that were applied, including one whose reply was dropped, because the order is
// stored before the reply is delivered.
std::int64_t IssueSubscriptions::orderCount(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  return static_cast<std::int64_t>(accountLocked(marketID, traderID).orders.size());
}

// The caller holds mutex_ and keeps holding it while it uses the pointer, which leads into issues_
// itself. nullptr means there is no such issue.
IssueDemoIssue* IssueSubscriptions::issueLocked(const std::string& commodityID) {
  for (auto& issue : issues_)
    if (issue.commodityID == commodityID) return &issue;
  return nullptr;
}

// The caller holds mutex_. The map creates an empty account on first use, and placementsMade
// ensures that the two starting placements are added once, so subscribed amounts survive later
// calls. Their dates come from the world's clock at that first use. One has type 0 and can be
// subscribed; the other has type 1 and is listed but refused.
IssueSubscriptions::Account& IssueSubscriptions::accountLocked(const std::string& marketID,
                                                               const std::string& traderID) {
  Account& account = accounts_[marketID + "/" + traderID];
  if (!account.placementsMade) {
    account.placementsMade = true;
    const std::string today = world_->clockText("%Y-%m-%d");
    account.placements.push_back({"0101", 10000, 5, 200, 1000, 10, 0, 0, 0, today, today, "2099-12-31", 0});
    account.placements.push_back({"0102", 5000, 60000, 10, 600000, 600, 0, 0, 0, today, today, "2099-12-31", 1});
  }
  return account;
}

void IssueSubscriptions::install(Servlet& servlet, const std::string& marketID) {
  // Needs an owning shared_ptr to exist already. The handlers hold copies of self and thereby keep
  // the object alive.
  auto self = shared_from_this();
  // Returns nullopt when the request may go on, after which "U" is known to be present. An empty
  // trader is answered with -1, before the session is looked at and refused with -103.
  const auto refusalOf = [self, marketID](const RecordedRequest& request, const char* name) -> std::optional<Reply> {
    const std::string trader = request.element("U").value_or("");
    const std::string session = request.element("S_I").value_or("");
    if (trader.empty()) return issueSubSimRefuse(name, -1, "交易员代码不能为空");
    // The text must pass as a whole number before it is converted, so longLongValue() sees only
    // digits.
    if (!issueSubSimWhole(session) ||
        !self->sessions_->acceptsSession(marketID, trader, platform::numtext::longLongValue(session)))
      return issueSubSimRefuse(name, -103, "您的账号已在别处登录或会话已失效，请重新登录");
    return std::nullopt;
  };
  // Called last by the changing requests, when the change has already been applied: a dropped
  // connection therefore leaves the client unsure while the order stands. It locks mutex_, which
  // is not recursive, so the handler must have released its own lock first.
  const auto deliver = [self](Reply reply) {
    std::lock_guard lock(self->mutex_);
    if (!self->dropNext_) return reply;
    self->dropNext_ = false;
    return Reply::dropped();
  };
  // The date range of a query, or its refusal.
  const auto rangeRefusal = [](const RecordedRequest& request, const char* name) -> std::optional<Reply> {
    const std::string start = request.element("S_D").value_or("");
    const std::string end = request.element("E_D").value_or("");
    // Form comes before order, because comparing the texts as dates is meaningful only when both
    // have the fixed form. A missing date counts as a bad form, while equal dates pass as a range
    // of one day.
    if (!issueSubSimDate(start) || !issueSubSimDate(end)) return issueSubSimRefuse(name, -4, "日期格式错误");
    if (start > end) return issueSubSimRefuse(name, issue_codes::kBadRange, "开始日期不能晚于结束日期");
    return std::nullopt;
  };

  servlet.on("issue_commodity", [self, refusalOf](const RecordedRequest& request) {
    constexpr const char* kName = "issue_commodity";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string id = request.element("C_I").value_or("");
    Envelope reply = Envelope::ok(kName);
    reply.list();
    std::lock_guard lock(self->mutex_);
    for (const auto& issue : self->issues_) {
      // Closed issues are skipped. An empty C_I lists every open issue, and a C_I that matches
      // none gives a successful reply with an empty list.
      if (!issue.open || (!id.empty() && issue.commodityID != id)) continue;
      reply.row({{"CO_I", issue.commodityID}, {"CO_N", issue.name}, {"BR", "模拟经纪"},
                 {"PRC", issueSubSimMoney(issue.price)}, {"QTY", issueSubSimInteger(issue.quantity)},
                 {"S_D", issue.startDate}, {"E_D", issue.endDate}});
    }
    return reply.reply();
  });

  servlet.on("issue_commodity_detail", [self, refusalOf](const RecordedRequest& request) {
    constexpr const char* kName = "issue_commodity_detail";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string id = request.element("C_I").value_or("");
    std::lock_guard lock(self->mutex_);
    // Unlike the list, the detail also answers for a closed issue. The lock is held until the
    // reply is built because the pointer leads into issues_.
    const IssueDemoIssue* issue = self->issueLocked(id);
    if (!issue) return issueSubSimRefuse(kName, issue_codes::kNoSuchIssue, "发行商品" + id + "不存在");
    return Envelope::ok(kName)
        .fields({{"CO_I", issue->commodityID}, {"CO_N", issue->name}, {"PRC", issueSubSimMoney(issue->price)},
                 {"QTY", issueSubSimInteger(issue->quantity)}, {"MIN_A", issueSubSimInteger(issue->minQuantity)},
                 {"MAX_A", issueSubSimInteger(issue->maxQuantity)}, {"CH_A", issueSubSimInteger(issue->step)},
                 {"S_D", issue->startDate}, {"E_D", issue->endDate},
                 {"MAX_CA", issueSubSimInteger(issue->maxQuantity)}})
        .reply();
  });

  servlet.on("issue_order", [self, marketID, refusalOf, deliver](const RecordedRequest& request) {
    constexpr const char* kName = "issue_order";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string trader = *request.element("U");
    const std::string id = request.element("C_I").value_or("");
    // Parsed before locking but judged only after the issue was found and open, so an unknown or
    // closed issue is reported ahead of a bad quantity.
    const auto quantity = issueSubSimWhole(request.element("I_QTY").value_or(""));
    Reply reply;
    {
      std::lock_guard lock(self->mutex_);
      IssueDemoIssue* issue = self->issueLocked(id);
      if (!issue) return issueSubSimRefuse(kName, issue_codes::kNoSuchIssue, "发行商品" + id + "不存在");
      if (!issue->open) return issueSubSimRefuse(kName, issue_codes::kIssueClosed, "该商品已停止申购");
      if (!quantity) return issueSubSimRefuse(kName, -4, "申购数量必须是正整数");
      // The step is tested before the remainder is taken, since a step of 0 would divide by zero.
      // With limits 100 to 1000 and step 100, 300 passes while 50, 250 and 1100 are refused.
      if (*quantity < issue->minQuantity || *quantity > issue->maxQuantity || issue->step <= 0 ||
          *quantity % issue->step != 0)
        return issueSubSimRefuse(kName, issue_codes::kOutOfIssueLimits, "申购数量不符合申购规则");
      // Subscription numbers run per commodity across all markets and traders. A commodity not
      // seen before gets 0 from the map, which stands for "not started".
      std::int64_t& next = self->nextNumber_[id];
      if (next == 0) next = 10000001;
      Order order;
      order.orderNO = issueSubSimInteger(self->nextOrder_++);
      order.commodityID = id;
      order.name = issue->name;
      order.price = issue->price;
      order.quantity = *quantity;
      order.startNumber = next;
      // One number for each step of the quantity: 300 with step 100 gives three, 10000001 to
      // 10000003, and the next order starts at 10000004. The checks above guarantee an exact
      // division and at least one number, so ranges do not overlap.
      order.endNumber = next + *quantity / issue->step - 1;
      next = order.endNumber + 1;
      order.time = self->world_->clockText("%Y-%m-%d %H:%M:%S");
      order.date = self->world_->clockText("%Y-%m-%d");
      self->accountLocked(marketID, trader).orders.push_back(order);
      reply = Envelope::ok(kName).reply();
    }
    // The lock ended with the block above, as deliver() requires.
    return deliver(std::move(reply));
  });

  // A date-range query: the rows of `rowsOf` (newest last in the account)
  // whose date lies inside, newest first.
  const auto rangeQuery = [self, marketID, refusalOf, rangeRefusal](const char* name, auto rowsOf) {
    // Builds the handler for one query name. The name is kept as a bare pointer, so it must
    // outlive the servlet's handlers, as a string literal does.
    return [self, marketID, refusalOf, rangeRefusal, name, rowsOf](const RecordedRequest& request) {
      if (auto refused = refusalOf(request, name)) return *refused;
      if (auto refused = rangeRefusal(request, name)) return *refused;
      // Both dates can be dereferenced because rangeRefusal() has found them present and well
      // formed.
      const std::string start = *request.element("S_D");
      const std::string end = *request.element("E_D");
      Envelope reply = Envelope::ok(name);
      reply.list();
      std::lock_guard lock(self->mutex_);
      std::int64_t count = 0;
      // rowsOf runs with mutex_ held, so it may use the Locked functions but must not lock. The
      // rows keep the order it returns, and both ends of the range are included.
      for (const auto& [date, fields] : rowsOf(*self, self->accountLocked(marketID, *request.element("U")))) {
        if (date < start || date > end) continue;
        reply.row(fields);
        ++count;
      }
      reply.field("TTLREC", issueSubSimInteger(count));
      return reply.reply();
    };
  };
  using DatedRows = std::vector<std::pair<std::string, Fields>>;

  servlet.on("issue_order_query", rangeQuery("issue_order_query", [](IssueSubscriptions&, const Account& account) {
    DatedRows rows;
    for (auto it = account.orders.rbegin(); it != account.orders.rend(); ++it) {
      // The amount is price times quantity and the fee one thousandth of it: 300 at 10 gives IC
      // 3000.00 and ICF 3.00.
      const double ic = it->price * static_cast<double>(it->quantity);
      rows.push_back({it->date,
                      {{"OR_N", it->orderNO}, {"CO_I", it->commodityID}, {"CO_N", it->name}, {"STA", "1"},
                       {"PRI", issueSubSimMoney(it->price)}, {"QTY", issueSubSimInteger(it->quantity)},
                       {"IC", issueSubSimMoney(ic)}, {"BACK_IC", "0.00"}, {"ICF", issueSubSimMoney(ic * 0.001)},
                       {"BACK_ICF", "0.00"}, {"TIME", it->time}, {"B_D", it->date},
                       {"S_N", issueSubSimInteger(it->startNumber)}, {"E_N", issueSubSimInteger(it->endNumber)}}});
    }
    return rows;
  }));

  // Trades are not stored but derived from the orders on each query, one for each order, with "T"
  // before the order number as the trade number.
  servlet.on("issue_trade_query", rangeQuery("issue_trade_query", [](IssueSubscriptions& server, const Account& account) {
    DatedRows rows;
    for (auto it = account.orders.rbegin(); it != account.orders.rend(); ++it) {
      const IssueDemoIssue* issue = server.issueLocked(it->commodityID);
      // An order is allotted one step at most: 300 ordered with step 100 gives 100, which at 10
      // costs 1000.00 plus a fee of 1.00. If the issue cannot be found, the whole quantity counts
      // as allotted.
      const std::int64_t allotted = std::min(it->quantity, issue ? issue->step : it->quantity);
      const double ic = it->price * static_cast<double>(allotted);
      rows.push_back({it->date,
                      {{"TR_N", "T" + it->orderNO}, {"OR_N", it->orderNO}, {"TI", it->time}, {"CO_I", it->commodityID},
                       {"CO_N", it->name}, {"SE_F", "1"}, {"PRI", issueSubSimMoney(it->price)},
                       {"QTY", issueSubSimInteger(allotted)}, {"IC", issueSubSimMoney(ic)},
                       {"ICF", issueSubSimMoney(ic * 0.001)}, {"B_D", it->date}}});
    }
    return rows;
  }));

  servlet.on("reissue_commodity", [self, marketID, refusalOf](const RecordedRequest& request) {
    constexpr const char* kName = "reissue_commodity";
    if (auto refused = refusalOf(request, kName)) return *refused;
    Envelope reply = Envelope::ok(kName);
    reply.list();
    std::lock_guard lock(self->mutex_);
    // Every placement is listed whatever its type, with the totals taken so far.
    const auto& placements = self->accountLocked(marketID, *request.element("U")).placements;
    for (const auto& p : placements) reply.row(issueSubSimPlacementFields(p));
    reply.field("TTLREC", issueSubSimInteger(static_cast<std::int64_t>(placements.size())));
    return reply.reply();
  });

  servlet.on("reissue_commodity_sure", [self, marketID, refusalOf, deliver](const RecordedRequest& request) {
    constexpr const char* kName = "reissue_commodity_sure";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string id = request.element("C_I").value_or("");
    const std::string date = request.element("R_D").value_or("");
    const auto quantity = issueSubSimWhole(request.element("QUANTITY").value_or(""));
    Reply reply;
    {
      std::lock_guard lock(self->mutex_);
      Account& account = self->accountLocked(marketID, *request.element("U"));
      // A placement is identified by commodity and register date together, so R_D must equal the
      // RE_DATE that the listing gave.
      auto found = std::find_if(account.placements.begin(), account.placements.end(),
                                [&](const Placement& p) { return p.commodityID == id && p.registerDate == date; });
      if (found == account.placements.end())
        return issueSubSimRefuse(kName, issue_codes::kNoSuchPlacement, "没有该配售");
      if (found->type != 0) return issueSubSimRefuse(kName, issue_codes::kPlacementNotOpen, "该配售不能认购");
      if (!quantity) return issueSubSimRefuse(kName, -4, "配售数量必须是正整数");
      // A placement can be taken in several parts as long as their sum stays within the offer: of
      // 200 offered, 150 and then 50 pass, but 150 and then 60 is refused.
      if (found->taken + *quantity > found->offered)
        return issueSubSimRefuse(kName, issue_codes::kOverPlacement, "配售数量超过预配售数量");
      // The share is of the whole offer, not of what is left, so parts that use up the offer add
      // up to its full money and fees, apart from rounding. Taking 50 of 200 offered for 1000.00
      // with fees of 10.00 adds 250.00 and 2.50. The check above also rules out an offer of 0
      // here.
      const double share = static_cast<double>(*quantity) / static_cast<double>(found->offered);
      found->taken += *quantity;
      found->money += found->offeredMoney * share;
      found->fees += found->offeredFees * share;
      // The history entry starts as a copy of the placement, then its running totals are replaced
      // by the amounts of this subscription alone. Later subscriptions do not change it.
      Placement done = *found;
      done.taken = *quantity;
      done.money = found->offeredMoney * share;
      done.fees = found->offeredFees * share;
      done.reissueDate = self->world_->clockText("%Y-%m-%d");
      account.history.push_back(done);
      reply = Envelope::ok(kName).reply();
    }
    return deliver(std::move(reply));
  });

  servlet.on("h_reissue_commodity", rangeQuery("h_reissue_commodity", [](IssueSubscriptions&, const Account& account) {
    DatedRows rows;
    // Newest first, dated by the day of the subscription rather than by the placement's register
    // date, so S_D and E_D select on that day.
    for (auto it = account.history.rbegin(); it != account.history.rend(); ++it)
      rows.push_back({it->reissueDate, issueSubSimPlacementFields(*it)});
    return rows;
  }));
}

}  // namespace sim
