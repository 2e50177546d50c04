/*
 * Holds the decisions of the bill screens that need no widgets: sorting, control codes, row
 * heights, and form checks. Most of it is plain functions of their arguments.
 * Issue_BillControlLoads is the exception: it reads the session, sends on a global queue, and
 * returns to the main queue, where a generation and bill ID shared with the caller decide whether
 * the answer still counts. An accepted answer passes through Issue_billControlCodes before it is
 * delivered.
 */
#include "QV_Issue/Controller/Issue_BillList.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <charconv>

#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ValidatorRulesTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/text/Regex.h"

namespace {

// The registration date as a day number; nothing when it does not read.
std::optional<qint64> issueBillDay(const velk::Text& text) {
  if (!text) return std::nullopt;
  // Text in another format, or a day that does not exist such as "2023-02-30", gives an invalid
  // date and is treated like a missing one.
  const QDate date = QDate::fromString(QString::fromStdString(*text), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return std::nullopt;
  return date.toJulianDay();
}

}  // namespace

std::vector<Issue_BillLoadingQueryInfo> Issue_sortBillsByRegisterDate(std::vector<Issue_BillLoadingQueryInfo> rows) {
  // Sorting pairs of day and original index parses each date only once and leaves the records in
  // place until the order is known. Dates 2024-01-05, none, 2024-03-01, 2024-01-05 give the index
  // order 2, 0, 3, 1.
  std::vector<std::pair<std::optional<qint64>, std::size_t>> keys;
  keys.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) keys.emplace_back(issueBillDay(rows[i].registerDate), i);
  // A total order: dated rows latest first, undated after them, ties by position.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
    if (a.first && *a.first != *b.first) return *a.first > *b.first;
    return false;
  });
  std::vector<Issue_BillLoadingQueryInfo> sorted;
  sorted.reserve(rows.size());
  // Each index occurs once in the keys, so no record is moved from twice.
  for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
  return sorted;
}

std::vector<std::string> Issue_billControlCodes(const std::string& status, std::int16_t isNot,
                                                const std::vector<std::string>& serverCodes) {
  // The order of insertion is the order of the buttons. Status "4" with isNot 1 and server code
  // "2" gives "9", "8", "2"; duplicates are not removed.
  std::vector<std::string> codes;
  if (status == "4") codes.emplace_back("9");
  if (status != "1" && isNot == 1) codes.emplace_back("8");
  codes.insert(codes.end(), serverCodes.begin(), serverCodes.end());
  return codes;
}

// The height depends on status and isNot alone, so it is known before the server's codes arrive.
// Status "3" gives 140 with isNot 0 and 172 with isNot 1; status "4" gives 172 either way.
double Issue_billExpandedHeight(const std::string& status, std::int16_t isNot) {
  if (status == "-1" || status == "1") return kIssue_BillLongHeight;
  if ((status == "3" || status == "5") && isNot != 1) return kIssue_BillLongHeight;
  return kIssue_BillLongControlsHeight;
}

std::string Issue_billLabelsMessage(const std::vector<Issue_BillLabelledQueryInfo>& rows) {
  std::string message;
  // Labels "A1" and "A2" give "A1,A2,", with the last comma kept; an absent label adds only its
  // comma.
  for (const auto& row : rows) message += row.labelled.value_or("") + ",";
  return message;
}

void Issue_BillControlLoads::load(const std::string& billID, const std::string& status, std::int16_t isNot,
                                  Done done) {
  // Advanced before the state is checked, so even a call that cannot send makes earlier loads
  // stale. In that case `done` is not called.
  const std::uint64_t generation = ++current_->generation;
  current_->billID = billID;
  auto state = state_.lock();
  if (!state || state->isDisposed()) return;
  auto request = std::make_shared<Issue_BillControlStatusRequestVO>();
  request->userID = state->session().traderID;
  request->billID = billID;
  request->sessionID = state->sessionText();
  // The tasks share Current instead of capturing `this`, so a loader destroyed in the meantime is
  // not touched.
  auto current = current_;
  platform::dispatch::globalQueue().async([state, request, current, generation, billID, status, isNot,
                                           done = std::move(done)]() mutable {
    const auto answer = state->send<Issue_BillControlStatusResponseVO>(request);
    Result result;
    result.code = answer.code;
    result.message = answer.message;
    switch (answer.outcome) {
      case TradeKit_Outcome::Accepted:
        result.outcome = Issue_OrderOutcome::Accepted;
        // An accepted reply without a result still yields the codes derived from status and isNot.
        result.codes = Issue_billControlCodes(status, isNot, answer.reply->result ? answer.reply->result->controlCodes() : std::vector<std::string>{});
        break;
      case TradeKit_Outcome::Refused: result.outcome = Issue_OrderOutcome::Refused; break;
      case TradeKit_Outcome::Dropped: result.outcome = Issue_OrderOutcome::Dropped; break;
      case TradeKit_Outcome::Failed:
        // A failure with code 0 is reported as Invalid, one with another code as Unknown, so
        // callers can tell the two apart.
        result.outcome = answer.code == 0 ? Issue_OrderOutcome::Invalid : Issue_OrderOutcome::Unknown;
        break;
    }
    // The comparison has to run on the main queue: billID belongs to that thread, and load and
    // invalidate change the tag there, so it cannot change between the check and `done`.
    platform::dispatch::mainQueue().async([current, generation, billID, result = std::move(result),
                                           done = std::move(done)] {
      if (current->generation.load() != generation || current->billID != billID) return;  // stale
      if (done) done(result);
    });
  });
}

void Issue_BillControlLoads::invalidate() {
  // An answer already under way carries the old number and is dropped when it reaches the main
  // queue; the request itself is not cancelled.
  ++current_->generation;
  current_->billID.clear();
}

Issue_BillRegisterQuantity Issue_billRegisterQuantity(const std::string& recordsText, std::int64_t lotSize,
                                                      std::int64_t hold, std::int64_t warehouseQuantity) {
  Issue_BillRegisterQuantity out;
  std::int64_t records = 0;
  const char* end = recordsText.data() + recordsText.size();
  // The first-character test refuses "-3" and "007", which from_chars would accept. Comparing ptr
  // with the end refuses "12a", and the ec test is needed because a number too large for 64 bits
  // still consumes all its digits.
  const bool whole = !recordsText.empty() && recordsText[0] >= '1' && recordsText[0] <= '9' &&
                     std::from_chars(recordsText.data(), end, records).ptr == end &&
                     std::from_chars(recordsText.data(), end, records).ec == std::errc();
  if (!whole || records < 1 || lotSize < 1) {
    out.refusal = "tx_deliveryRate_error";
    return out;
  }
  std::int64_t quantity = 0;
  // The overflow test comes first, so `quantity` is compared only when the product is exact. With
  // 3 records of lot size 10, hold 50 and warehouse quantity 25, 30 exceeds 25 and is refused.
  if (__builtin_mul_overflow(records, lotSize, &quantity) || quantity > std::min(hold, warehouseQuantity)) {
    out.refusal = "stockNotEnough";
    return out;
  }
  out.quantity = quantity;
  return out;
}

std::optional<std::string> Issue_billPasswordRefusal(const std::string& password, const std::string& again) {
  // The first lookahead rejects text without an ASCII letter, the second text without a digit:
  // "12345678" and "abcdefgh" fail, "abcd1234" passes. Being static, the pattern is built once, on
  // the first call.
  static const platform::text::Regex rule(R"(^(?![^a-zA-Z]+$)(?!\D+$).{8,15}$)");
  if (!rule.matchesWhole(password)) return std::string("tx_password_error");
  // Compared only after the rule holds, so a password that breaks the rule and also differs from
  // its repeat reports the rule.
  if (password != again) return std::string("tx_password_sure_error");
  return std::nullopt;
}
