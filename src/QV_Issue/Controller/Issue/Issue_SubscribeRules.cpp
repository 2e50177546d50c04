/*
 * Validates typed quantities and works out placement amounts, without any state of its own. Both
 * refusal functions test for zero first, then parse with Issue_wholeQuantity, then compare with
 * the limits, and return the text key of the first failure. Issue_placementChoice turns a record
 * into an offer with per-unit figures, which Issue_placementAmount can scale by a quantity.
 */
#include "QV_Issue/Controller/Issue/Issue_SubscribeRules.h"

#include <cmath>

#include "QV_Issue/Records/Issue_SubscribeRecords.h"
#include "platform/foundation/NumberText.h"

std::optional<std::int64_t> Issue_wholeQuantity(std::string_view text) {
  // Eighteen digits reach at most 999,999,999,999,999,999, below the 64-bit maximum of about
  // 9.22e18, so the loop needs no overflow check.
  if (text.empty() || text.size() > 18 || text.front() == '0') return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

namespace {

// An empty text, or one that is 0 written as a number ("0", "00", "0.0").
bool issueRulesIsZero(std::string_view text) {
  if (text.empty()) return true;
  bool digit = false;
  for (char c : text) {
    if (c >= '1' && c <= '9') return false;
    if (c == '0') digit = true;
    else if (c != '.') return false;
  }
  // A text of dots alone has no digit and so is not zero; it is refused later as not whole, as is
  // "0.5".
  return digit;
}

}  // namespace

std::optional<std::string> Issue_subscriptionRefusal(std::string_view quantity, const Issue_SubscriptionTerms& terms) {
  // Must come before the parse: Issue_wholeQuantity also returns nothing for "0", which would then
  // be reported as not whole.
  if (issueRulesIsZero(quantity)) return "txIssueOrderQuantityIsdayu0";
  const auto q = Issue_wholeQuantity(quantity);
  if (!q) return "txIssueOrderQuantityNotWhole";
  if (*q > terms.maxQuantity) return "txIssueOrderQuantitybudayuzuida";
  if (*q < terms.minQuantity) return "txIssueOrderQuantitybuxiaoyuzuixiao";
  // Testing the step first keeps the remainder from dividing by 0. Multiples count from 0, not
  // from the minimum: with minimum 3 and step 5, 3 is refused and 5 passes.
  if (terms.step <= 0 || *q % terms.step != 0) return "txIssueOrderQuantityIszhengshubei";
  return std::nullopt;
}

Issue_PlacementChoice Issue_placementChoice(const Issue_ReissueCommodityInfo& row) {
  Issue_PlacementChoice choice;
  if (row.reissueType() == 1) {
    choice.refusal = "commodityIsReissue";
    return choice;
  }
  const std::int64_t offered = row.advanceReissueQuantity();
  // Both divisions below rely on this check. On either refusal the offer keeps its default values,
  // so read `refusal` first.
  if (offered <= 0) {
    choice.refusal = "txReissueNothingOffered";
    return choice;
  }
  choice.offer.commodityID = row.commodityID.value_or("");
  choice.offer.registerDate = row.registerDate.value_or("");
  choice.offer.quantity = offered;
  // The record holds totals for the whole offer: money 500 for 20 units gives 25 per unit.
  choice.offer.pricePerUnit = row.advanceReissueMoney() / static_cast<double>(offered);
  choice.offer.feePerUnit = row.advanceReissueFees() / static_cast<double>(offered);
  return choice;
}

std::string Issue_placementAmount(std::string_view quantity, double perUnit) {
  // Scaling by 100 lets std::round work on cents: 3 units at 0.125 make 0.375, then 37.5, which
  // rounds to 38 and gives 0.38.
  const double amount = std::round(platform::numtext::doubleValue(quantity) * perUnit * 100) / 100;
  // Negative zero also compares equal to 0, so this replaces it and avoids printing "-0.00".
  return platform::numtext::formatC("%.2f", amount == 0 ? 0.0 : amount);
}

std::optional<std::string> Issue_placementRefusal(std::string_view quantity, std::int64_t offered) {
  if (issueRulesIsZero(quantity)) return "txReissueQuantityIsNil";
  const auto q = Issue_wholeQuantity(quantity);
  if (!q) return "txReissueQuantityNotWhole";
  if (*q > offered) return "txReissueQuantityIsUpMax";
  return std::nullopt;
}
