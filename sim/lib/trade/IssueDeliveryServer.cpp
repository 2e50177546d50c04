// Online delivery of the loopback issue trading server. The rules are stated
// in IssueDeliveryServer.h.
#include "trade/IssueDeliveryServer.h"

#include <QString>
#include <charconv>
#include <ctime>

#include "SimServer.h"
#include "platform/text/Regex.h"
#include "trade/IssueBillServer.h"
#include "trade/TradingServers.h"

namespace sim {
namespace {

Reply issueDeliverySimRefuse(const std::string& name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

// The local calendar date as "yyyy-MM-dd". strftime returns the number of characters written,
// which becomes the length of the string. localtime_r fills a local variable, so handlers running
// at the same time share no buffer.
std::string issueDeliverySimToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
}

// Parses a session number strictly: from_chars must consume the whole text, so "", "12a", " 12"
// and a value beyond 64 bits all give nullopt. Callers treat nullopt the same way as a session the
// market does not know.
std::optional<std::int64_t> issueDeliverySimSession(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, value);
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

bool issueDeliverySimMatches(const char* pattern, const std::string& text) {
  const platform::text::Regex rule(pattern);
  return rule.matchesWhole(text);
}

// The refusal text of the first field of an order that breaks its rule.
std::optional<std::string> issueDeliverySimFieldRefusal(const IssueDeliveries::Delivery& d) {
  // Counted in UTF-16 units through QString, since size() of the std::string would count bytes:
  // "李明" is 2 here but 6 bytes in UTF-8. The checks run in a fixed order, so an order with several
  // bad fields is answered with the first message only.
  const qsizetype nameLength = QString::fromStdString(d.name).size();
  if (nameLength == 0 || nameLength > 7) return "收货人姓名须为1到7个字";
  // Either form is enough: a mobile number such as "13800138000", or a fixed-line one such as
  // "02087654321", read as "0", area "20" and eight digits.
  if (!issueDeliverySimMatches(R"(1\d{10})", d.phone) &&
      !issueDeliverySimMatches(R"(0(10|2[0-5789]|\d{3})\d{7,8})", d.phone))
    return "联系电话格式错误";
  if (d.address.empty()) return "收货地址不能为空";
  if (!issueDeliverySimMatches(R"([1-9]\d{5})", d.postcode)) return "邮政编码格式错误";
  // 14 or 17 digits plus a last digit or "x" make the 15 or 18 characters. The field is optional,
  // so an empty text skips the check.
  if (!d.idCard.empty() && !issueDeliverySimMatches(R"((\d{14}|\d{17})(\d|[xX]))", d.idCard))
    return "身份证号格式错误";
  if (!d.sex.empty() && d.sex != "男" && d.sex != "女") return "性别格式错误";
  return std::nullopt;
}

// The bill statuses of IssueBillServer.h as the page names them.
std::string issueDeliverySimStatusName(const std::string& status) {
  static const char* const names[] = {"已注册", "已注销", "已过户", "已提货", "配送中", "已冻结"};
  // The one-digit status is the index into names: "4" gives "配送中". Any other text yields a value
  // outside 0 to 5 and is shown unchanged, so the array is not read out of bounds.
  const int code = status.size() == 1 ? status[0] - '0' : -1;
  return code >= 0 && code <= 5 ? names[code] : status;
}

std::string issueDeliverySimHtml(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

}  // namespace

IssueDeliveries::IssueDeliveries(std::shared_ptr<const TradingServers> sessions, std::shared_ptr<IssueBillServers> bills)
    : sessions_(std::move(sessions)), bills_(std::move(bills)) {}

// The caller holds mutex_. The first use of a market and trader creates the account with its
// starting delivery; try_emplace reports that creation once, so later calls do not overwrite what
// orders have changed. The initializer is positional and must follow the field order of Delivery.
std::map<std::string, IssueDeliveries::Delivery>& IssueDeliveries::accountLocked(const std::string& marketID,
                                                                                const std::string& traderID) {
  auto [found, made] = deliveries_.try_emplace(marketID + "/" + traderID);
  if (made)
    found->second["10000002"] = Delivery{"李明",       "男",           "", "13800138000", "510000",
                                          "广州南方物流有限公司", "广州市天河区体育西路1号", "2024-05-21",
                                          "120.00",     "3",            "南方物流"};
  return found->second;
}

void IssueDeliveries::setPageAddress(const std::string& marketID, std::string url) {
  std::lock_guard lock(mutex_);
  pages_[marketID] = std::move(url);
}

// Returns a copy made under the lock, so a later setPageAddress() cannot change the text a caller
// is using. nullopt means that no address was set for this market.
std::optional<std::string> IssueDeliveries::pageAddress(const std::string& marketID) const {
  std::lock_guard lock(mutex_);
  const auto found = pages_.find(marketID);
  if (found == pages_.end()) return std::nullopt;
  return found->second;
}

// Looking up a delivery may create the trader's account, which is why this is not const. The
// result is a copy and stays usable after the lock is released.
std::optional<IssueDeliveries::Delivery> IssueDeliveries::delivery(const std::string& marketID,
                                                                   const std::string& traderID,
                                                                   const std::string& billID) {
  std::lock_guard lock(mutex_);
  auto& account = accountLocked(marketID, traderID);
  const auto found = account.find(billID);
  if (found == account.end()) return std::nullopt;
  return found->second;
}

std::string IssueDeliveries::deliveryPage(const std::string& marketID, const std::string& traderID,
                                          const std::string& sessionID) const {
  std::string body;
  const auto session = issueDeliverySimSession(sessionID);
  // The parse result is tested before it is dereferenced. An empty trader, an unreadable session
  // and a session the market does not accept all lead to the same notice, and the bills are not
  // read.
  if (traderID.empty() || !session || !sessions_->acceptsSession(marketID, traderID, *session)) {
    body = "<p class='ended'>会话已失效，请重新登录</p>";
  } else {
    body = "<p>交易员 " + issueDeliverySimHtml(traderID) + "</p><table><tr><th>提货单号</th><th>商品</th><th>数量</th>"
           "<th>状态</th></tr>";
    for (const auto& bill : bills_->bills(marketID, traderID))
      body += "<tr><td>" + issueDeliverySimHtml(bill.billID) + "</td><td>" + issueDeliverySimHtml(bill.commodityName) +
              "</td><td>" + std::to_string(bill.quantity) + "</td><td>" + issueDeliverySimHtml(issueDeliverySimStatusName(bill.status)) +
              "</td></tr>";
    body += "</table>";
  }
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'>"
         "<title>提货单管理</title><style>body{font-family:sans-serif;margin:12px;background:#f8f7f7;color:#333}"
         "h1{font-size:20px;color:#e93038}table{width:100%;border-collapse:collapse;font-size:14px}"
         "td,th{border-bottom:1px solid #ddd;padding:6px 4px;text-align:left}</style></head><body>"
         "<h1>提货单管理</h1>" +
         body + "</body></html>";
}

void IssueDeliveries::install(Servlet& servlet, const std::string& marketID) {
  // shared_from_this() needs the object to be owned by a shared_ptr already. Each handler keeps a
  // copy of self, so the object lives as long as the handlers do, and a copy of marketID, so one
  // object can serve several markets.
  auto self = shared_from_this();
  // nullopt means the request may go on. It also proves that "U" is present and not empty, which
  // lets the handlers below dereference that element without another test.
  const auto refusalOf = [self, marketID](const RecordedRequest& request,
                                          const std::string& name) -> std::optional<Reply> {
    const std::string trader = request.element("U").value_or("");
    const auto session = issueDeliverySimSession(request.element("S_I").value_or(""));
    if (trader.empty() || !session || !self->sessions_->acceptsSession(marketID, trader, *session))
      return issueDeliverySimRefuse(name, issue_bill_codes::kLostSession, "您的账号已在别处登录或会话已失效，请重新登录");
    return std::nullopt;
  };

  servlet.on("submit_online_distribution", [self, marketID, refusalOf](const RecordedRequest& request) {
    const std::string name = "submit_online_distribution";
    if (auto refused = refusalOf(request, name)) return *refused;
    const std::string trader = *request.element("U");
    const std::string billID = request.element("B_I").value_or("");
    Delivery made;
    made.name = request.element("D_N").value_or("");
    made.sex = request.element("SEX").value_or("");
    made.idCard = request.element("ID").value_or("");
    made.phone = request.element("P").value_or("");
    made.postcode = request.element("P_C").value_or("");
    const std::string unit = request.element("C_E").value_or("");
    // An empty C_E leaves consignee unset rather than empty, and the detail reply then omits
    // CONSIGNEE altogether.
    if (!unit.empty()) made.consignee = unit;
    made.address = request.element("A_D").value_or("");
    made.orderDate = issueDeliverySimToday();
    made.status = "1";
    // The fields are checked before the bill is touched, so a refused order leaves its status as
    // it was.
    if (auto refusal = issueDeliverySimFieldRefusal(made))
      return issueDeliverySimRefuse(name, issue_bill_codes::kBadField, *refusal);
    // The bill store both checks and changes the status, from "0" in force to "4" out for
    // delivery. A second order for the same bill finds "4" and is refused, so the delivery below
    // is stored only after a successful move.
    const std::int64_t moved = self->bills_->moveBill(marketID, trader, billID, "0", "4");
    if (moved == issue_bill_codes::kNoSuchBill)
      return issueDeliverySimRefuse(name, moved, "提货单" + billID + "不存在");
    if (moved != 0) return issueDeliverySimRefuse(name, moved, "提货单当前状态不允许此操作");
    // mutex_ is taken only now, so the bill store is not called while it is held. The assignment
    // replaces an earlier delivery of the same bill, as when one was cancelled and the bill is
    // ordered again.
    std::lock_guard lock(self->mutex_);
    self->accountLocked(marketID, trader)[billID] = std::move(made);
    return Envelope::ok(name).reply();
  });

  servlet.on("delivery_online_detail", [self, marketID, refusalOf](const RecordedRequest& request) {
    const std::string name = "delivery_online_detail";
    if (auto refused = refusalOf(request, name)) return *refused;
    const std::string trader = *request.element("U");
    const std::string billID = request.element("BILL_ID").value_or("");
    // Ownership is checked against the bill store first, which separates an unknown bill
    // (kNoSuchBill) from a bill of the trader that has no delivery (kNoDelivery).
    bool known = false;
    for (const auto& bill : self->bills_->bills(marketID, trader)) known = known || bill.billID == billID;
    if (!known) return issueDeliverySimRefuse(name, issue_bill_codes::kNoSuchBill, "提货单" + billID + "不存在");
    std::lock_guard lock(self->mutex_);
    const auto& account = self->accountLocked(marketID, trader);
    const auto found = account.find(billID);
    if (found == account.end())
      return issueDeliverySimRefuse(name, issue_delivery_codes::kNoDelivery, "该提货单没有在线配送记录");
    // A reference into the account, so the lock stays held until the reply has been built. The
    // optional consignee and freight are sent only when set; a newly ordered delivery has no
    // freight.
    const Delivery& d = found->second;
    Envelope reply = Envelope::ok(name);
    reply.field("D_NAME", d.name).field("SEX", d.sex).field("ID_CARD", d.idCard).field("PHONE", d.phone);
    reply.field("ORDERDATE", d.orderDate).field("POSTCODE", d.postcode);
    if (d.consignee) reply.field("CONSIGNEE", *d.consignee);
    reply.field("ADDRESS", d.address);
    if (d.freight) reply.field("FREIGHT", *d.freight);
    reply.field("TRANSCOMPANY", d.transCompany).field("S_STA", d.status);
    return reply.reply();
  });
}

}  // namespace sim
