// Bill costs, transfers between firms and label numbers of the loopback issue
// trading server. The rules are stated in IssueBillServer.h.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "SimServer.h"
#include "platform/foundation/NumberText.h"
#include "platform/text/Regex.h"
#include "trade/IssueBillServer.h"

namespace sim {
namespace {

// Answers requests that price a trader's bills, hand a bill from one trader to another against its
// password, and give label numbers to a bill. Each handler first passes sessionRefusal, then takes
// mutex_ and works on the shared accounts_ and takenLabels_, which the handlers in
// IssueBillServer.cpp and this one reach through accountLocked and takenLabelsLocked. Two shared
// steps do the lookups: findForeign finds another trader's bill by number and password, labelBill
// finds the trader's own bill that may still get labels. The two requests that change state build
// their reply under the lock, release it, and send the reply through deliverChange.
constexpr const char* kIssueBillExtraHolderID = "8888";
constexpr const char* kIssueBillExtraHolderName = "华东贸易";
// Caps how many free numbers one "get_labelled" reply lists, whatever span was asked for.
constexpr std::int64_t kIssueBillExtraMostFree = 1000;

// Both ends are included. The cut is reported as CUT_NUMBER and limits nothing in the choice of
// labels.
struct IssueBillExtraLabelRange {
  const char* commodityID;
  std::int64_t low;
  std::int64_t high;
  std::int64_t cut;
};
constexpr IssueBillExtraLabelRange kIssueBillExtraRanges[] = {{"0101", 1, 100, 10}, {"0103", 1, 40, 10}};

// The pointer leads into the constant table, so it stays valid without the lock. Null means the
// commodity has no label numbers; labelBill turns that into a refusal, "get_labelled" into an
// empty list.
const IssueBillExtraLabelRange* issueBillExtraRangeOf(const std::string& commodityID) {
  for (const auto& range : kIssueBillExtraRanges)
    if (commodityID == range.commodityID) return &range;
  return nullptr;
}

Reply issueBillExtraRefuse(const std::string& name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

std::string issueBillExtraMoney(double value) { return platform::numtext::formatC("%.2f", value); }

// A whole number (an optional "-" and digits only), 64-bit.
std::optional<std::int64_t> issueBillExtraNumber(std::string_view text) {
  // from_chars takes no leading blank or "+", and reports an error on empty or overflowing text.
  // Comparing the end pointer as well refuses a number with a tail, such as "12a".
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Checks the shape, not the calendar. The fixed width matters to the cost query, which compares
// dates as text.
bool issueBillExtraDate(const std::string& text) {
  static const platform::text::Regex rule(R"(\d{4}-\d{2}-\d{2})");
  return rule.matchesWhole(text);
}

}  // namespace

// The caller must hold mutex_. Taken numbers are kept per market and commodity, not per trader, so
// two traders cannot be given the same one. The list is returned by reference, so what
// "submit_labelled" appends stays taken. The first use for "0101" starts with 3 and 7 gone, so
// that a gap can be seen at once.
std::vector<std::int64_t>& IssueBillServers::takenLabelsLocked(const std::string& marketID,
                                                               const std::string& commodityID) {
  auto [found, made] = takenLabels_.try_emplace(marketID + "/" + commodityID);
  if (made && commodityID == "0101") found->second = {3, 7};
  return found->second;
}

// install calls this on the same servlet. The object must already be owned by a shared_ptr, or
// shared_from_this throws; the handlers keep that pointer, so the server lives as long as they do.
void IssueBillServers::installExtras(Servlet& servlet, const std::string& marketID) {
  auto self = shared_from_this();
  // The other firm's account, made with its one bill when first asked for.
  const auto seedHolder = [self, marketID] {
    const std::string key = marketID + "/" + kIssueBillExtraHolderID;
    // An account that is there already is left untouched, so a repeated call does not add the bill
    // again or undo a transfer.
    if (self->accounts_.count(key)) return;
    Account& holder = self->accounts_[key];
    // The bill is in status "0" and has a password, the two things a transfer needs, so one can be
    // tried without preparing another trader first.
    holder.bills.push_back(Bill{"18000001", "0101", "白银", "W01", "上海一号库", 40, 2, "2024-06-10", "2024-06-01",
                                "0", {}, "abc12345", "", ""});
  };
  // The bill of another firm that BILL_ID and PASSWORD name, with its
  // holder's trader ID, or the refusal.
  struct Found {
    // Points into the holder's account, so it may be used only while mutex_ is held.
    Bill* bill = nullptr;
    std::string holderID;
  };
  const auto findForeign = [self, marketID, seedHolder](const RecordedRequest& request, const std::string& name,
                                                        Found& found) -> std::optional<Reply> {
    seedHolder();
    const std::string asker = request.element("U").value_or("");
    const std::string billID = request.element("BILL_ID").value_or("");
    const std::string password = request.element("PASSWORD").value_or("");
    Account& own = self->accountLocked(marketID, asker);
    // The trader's own bills are checked before the others. After a transfer the taker holds a
    // copy under the same number, so asking again for that bill ends here.
    if (std::any_of(own.bills.begin(), own.bills.end(), [&](const Bill& b) { return b.billID == billID; }))
      return issueBillExtraRefuse(name, issue_bill_codes::kOwnBill, "不能过户本交易商的提货单");
    // The slash belongs to the prefix: without it market "100" would also match the keys of market
    // "1002". For "1002/8888" the prefix is five characters long and the rest, "8888", is the
    // holder's ID.
    const std::string prefix = marketID + "/";
    bool named = false;
    for (auto& [key, account] : self->accounts_) {
      if (key.compare(0, prefix.size(), prefix) != 0 || key == prefix + asker) continue;
      for (Bill& bill : account.bills) {
        if (bill.billID != billID) continue;
        named = true;
        // A bill without a password cannot be taken over; without the empty check a request
        // lacking PASSWORD would match it. The search goes on after a mismatch because bill
        // numbers repeat between traders: accountLocked starts its accounts with the same two.
        if (bill.password.empty() || bill.password != password) continue;
        found.bill = &bill;
        found.holderID = key.substr(prefix.size());
        return std::nullopt;
      }
    }
    // The number was met nowhere else in this market. If it was met but no password fitted, the
    // refusal below is given instead.
    if (!named) return issueBillExtraRefuse(name, issue_bill_codes::kNoSuchBill, "提货单" + billID + "不存在");
    return issueBillExtraRefuse(name, issue_bill_codes::kWrongPassword, "提货单密码错误");
  };
  const auto holderName = [](const std::string& holderID) {
    return holderID == kIssueBillExtraHolderID ? std::string(kIssueBillExtraHolderName) : "交易商" + holderID;
  };

  servlet.on("bill_loading_cost_query", [self, marketID](const RecordedRequest& request) {
    const std::string name = "bill_loading_cost_query";
    if (auto refused = self->sessionRefusal(marketID, request, name)) return *refused;
    const std::string from = request.element("S_O_D").value_or("");
    const std::string to = request.element("E_O_D").value_or("");
    const std::string status = request.element("B_S").value_or("");
    if (!issueBillExtraDate(from) || !issueBillExtraDate(to))
      return issueBillExtraRefuse(name, issue_bill_codes::kBadField, "查询日期格式错误");
    std::lock_guard lock(self->mutex_);
    const Account& account = self->accountLocked(marketID, *request.element("U"));
    Envelope reply = Envelope::ok(name);
    std::int64_t rows = 0;
    for (const Bill& b : account.bills) {
      // Status "3" counts as "1", any other as "0". The filter B_S is compared with this value,
      // not with the bill's own status.
      const std::string fee = b.status == "3" ? "1" : "0";
      // Text order equals date order for "yyyy-MM-dd", so plain string comparison works. Both end
      // dates are included, and an empty B_S lets both values through.
      if (b.registerDate < from || b.registerDate > to || (!status.empty() && fee != status)) continue;
      ++rows;
      const double quantity = static_cast<double>(b.quantity);
      Fields row{{"B_ID", b.billID}};
      // Set on bills taken over from another trader; other rows go without the two elements.
      if (!b.fromFirmID.empty()) {
        row.emplace_back("C_F_ID", b.fromFirmID);
        row.emplace_back("C_F_NAME", b.fromFirmName);
      }
      // The first three fees add up to BL_F, as 0.8 + 1.2 + 0.5 = 2.5. A bill of 40 gives 32.00,
      // 48.00, 20.00 and 100.00, so a changed rate must be changed in the total too.
      row.insert(row.end(), {{"D_DATE", b.deliveryDate},
                             {"R_DATE", b.registerDate},
                             {"B_STA", fee},
                             {"INS_F", issueBillExtraMoney(quantity * 0.8)},
                             {"TRU_F", issueBillExtraMoney(quantity * 1.2)},
                             {"ST_F", issueBillExtraMoney(quantity * 0.5)},
                             {"BL_F", issueBillExtraMoney(quantity * 2.5)}});
      reply.row(row);
    }
    reply.field("TTLREC", platform::numtext::integerText(rows));
    if (rows == 0) reply.list();
    return reply.reply();
  });

  servlet.on("change_bill_loading_detail", [self, marketID, findForeign, holderName](const RecordedRequest& request) {
    const std::string name = "change_bill_loading_detail";
    if (auto refused = self->sessionRefusal(marketID, request, name)) return *refused;
    std::lock_guard lock(self->mutex_);
    Found found;
    if (auto refused = findForeign(request, name, found)) return *refused;
    // Refers to the stored bill, so the reply is built before the lock ends. The status is not
    // checked: a bill already handed over can still be looked up with its password.
    const Bill& b = *found.bill;
    return Envelope::ok(name)
        .field("B_ID", b.billID)
        .field("CO_I", b.commodityID)
        .field("CO_N", b.commodityName)
        .field("W_NAME", b.warehouseName)
        .field("D_QU", platform::numtext::integerText(b.quantity))
        .field("D_RATE", platform::numtext::integerText(b.records))
        .field("FIRMID", found.holderID)
        .field("FIRMNAME", holderName(found.holderID))
        .field("UNIT", "千克")
        .reply();
  });

  servlet.on("change_bill_loading", [self, marketID, findForeign, holderName](const RecordedRequest& request) {
    const std::string name = "change_bill_loading";
    if (auto refused = self->sessionRefusal(marketID, request, name)) return *refused;
    Reply reply;
    {
      std::lock_guard lock(self->mutex_);
      Found found;
      if (auto refused = findForeign(request, name, found)) return *refused;
      // The original goes to "2" below, so a second trader with the same password is refused here
      // and the bill cannot be handed over twice.
      if (found.bill->status != "0")
        return issueBillExtraRefuse(name, issue_bill_codes::kWrongBillState, "提货单当前状态不允许过户");
      // Copied before the status changes, so the taker's bill keeps "0" and any labels, while the
      // old holder keeps the original as "2".
      Bill taken = *found.bill;
      found.bill->status = "2";
      // The old holder's password must not open the new bill; the taker has to set one before
      // passing it on.
      taken.password.clear();
      taken.fromFirmID = found.holderID;
      taken.fromFirmName = holderName(found.holderID);
      self->accountLocked(marketID, *request.element("U")).bills.push_back(std::move(taken));
      reply = Envelope::ok(name).reply();
    }
    // deliverChange locks mutex_ itself, so the block above must have ended.
    return self->deliverChange(std::move(reply));
  });

  // The trader's bill B_I in force without labels, with its range, or the refusal.
  const auto labelBill = [self, marketID](const RecordedRequest& request, const std::string& name, Bill*& bill,
                                          const IssueBillExtraLabelRange*& range) -> std::optional<Reply> {
    const std::string billID = request.element("B_I").value_or("");
    Account& account = self->accountLocked(marketID, *request.element("U"));
    const auto at = std::find_if(account.bills.begin(), account.bills.end(),
                                 [&](const Bill& b) { return b.billID == billID; });
    if (at == account.bills.end())
      return issueBillExtraRefuse(name, issue_bill_codes::kNoSuchBill, "提货单" + billID + "不存在");
    range = issueBillExtraRangeOf(at->commodityID);
    // Labels are given once per bill: a bill that has some is refused, as is one in another status
    // or of a commodity without a range. The range is dereferenced by the callers, so its null
    // check belongs here.
    if (at->status != "0" || !at->labels.empty() || !range)
      return issueBillExtraRefuse(name, issue_bill_codes::kWrongBillState, "提货单当前状态不允许选号");
    // Set on success only; callers must return on a refusal before using it. It points into the
    // account and is good while the lock is held.
    bill = &*at;
    return std::nullopt;
  };

  servlet.on("get_interval_number", [self, marketID, labelBill](const RecordedRequest& request) {
    const std::string name = "get_interval_number";
    if (auto refused = self->sessionRefusal(marketID, request, name)) return *refused;
    std::lock_guard lock(self->mutex_);
    Bill* bill = nullptr;
    const IssueBillExtraLabelRange* range = nullptr;
    if (auto refused = labelBill(request, name, bill, range)) return *refused;
    return Envelope::ok(name)
        .field("MIN", platform::numtext::integerText(range->low))
        .field("MAX", platform::numtext::integerText(range->high))
        .field("CUT_NUMBER", platform::numtext::integerText(range->cut))
        .reply();
  });

  servlet.on("get_labelled", [self, marketID](const RecordedRequest& request) {
    const std::string name = "get_labelled";
    if (auto refused = self->sessionRefusal(marketID, request, name)) return *refused;
    const auto first = issueBillExtraNumber(request.element("SN").value_or(""));
    const auto last = issueBillExtraNumber(request.element("EN").value_or(""));
    // A single number is asked for with SN equal to EN; a reversed span is refused.
    if (!first || !last || *first > *last) return issueBillExtraRefuse(name, issue_bill_codes::kBadField, "号段错误");
    const std::string commodity = request.element("C_I").value_or("");
    std::lock_guard lock(self->mutex_);
    const auto* range = issueBillExtraRangeOf(commodity);
    std::string free;
    if (range) {
      const auto& taken = self->takenLabelsLocked(marketID, commodity);
      std::int64_t listed = 0;
      // Clamping to the range keeps the loop short for any SN and EN. For "0101" at the start, 1
      // to 10 gives "1,2,4,5,6,8,9,10".
      for (std::int64_t n = std::max(*first, range->low); n <= std::min(*last, range->high) &&
                                                          listed < kIssueBillExtraMostFree;
           ++n) {
        if (std::find(taken.begin(), taken.end(), n) != taken.end()) continue;
        // The count is read before it is raised, so the first number gets no comma.
        if (listed++) free += ",";
        free += platform::numtext::integerText(n);
      }
    }
    return Envelope::ok(name).field("LABELLED", free).reply();
  });

  servlet.on("submit_labelled", [self, marketID, labelBill](const RecordedRequest& request) {
    const std::string name = "submit_labelled";
    if (auto refused = self->sessionRefusal(marketID, request, name)) return *refused;
    const std::string chosen = request.element("LD").value_or("");
    Reply reply;
    {
      std::lock_guard lock(self->mutex_);
      Bill* bill = nullptr;
      const IssueBillExtraLabelRange* range = nullptr;
      if (auto refused = labelBill(request, name, bill, range)) return *refused;
      auto& taken = self->takenLabelsLocked(marketID, bill->commodityID);
      const auto isFree = [&](std::int64_t n) {
        return n >= range->low && n <= range->high && std::find(taken.begin(), taken.end(), n) == taken.end();
      };
      std::vector<std::int64_t> numbers;
      // Without LD the lowest free numbers are picked, one per unit of quantity. For the starting
      // bill of 40 of "0101" that is 1 to 42 without 3 and 7. The loop stops early when the range
      // runs out.
      if (chosen.empty()) {
        for (std::int64_t n = range->low; n <= range->high && static_cast<std::int64_t>(numbers.size()) < bill->quantity;
             ++n)
          if (isFree(n)) numbers.push_back(n);
      } else {
        std::string_view rest(chosen);
        while (true) {
          const auto comma = rest.find(',');
          // At the last number comma is npos and substr takes the rest. An empty piece, as in "5,"
          // or "1,,2", is no number and refuses the request.
          const auto number = issueBillExtraNumber(rest.substr(0, comma));
          if (!number) return issueBillExtraRefuse(name, issue_bill_codes::kBadField, "选号格式错误");
          // A number listed twice is still free in the taken list, so the ones read so far are
          // searched as well.
          if (!isFree(*number) || std::find(numbers.begin(), numbers.end(), *number) != numbers.end())
            return issueBillExtraRefuse(name, issue_bill_codes::kLabelTaken,
                                        "号码" + platform::numtext::integerText(*number) + "不可选");
          numbers.push_back(*number);
          if (comma == std::string_view::npos) break;
          rest.remove_prefix(comma + 1);
        }
        // Fewer labels than the quantity are accepted. This comes after the loop, so a bad or
        // taken number is reported first.
        if (static_cast<std::int64_t>(numbers.size()) > bill->quantity)
          return issueBillExtraRefuse(name, issue_bill_codes::kTooManyLabels, "选号数量超过提货数量");
      }
      // Nothing is written before the checks are through, so a refusal leaves both lists as they
      // were. The two must be filled together: one blocks the number for the market, the other
      // shows it on the bill.
      for (std::int64_t n : numbers) {
        taken.push_back(n);
        bill->labels.push_back(platform::numtext::integerText(n));
      }
      reply = Envelope::ok(name).reply();
    }
    return self->deliverChange(std::move(reply));
  });
}

}  // namespace sim
