#pragma once

// What the subscription and placement screens check and compute before they
// send, kept apart from their widgets. A quantity is a whole number from 1
// written without sign or leading zero: what passes is exactly what is sent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Issue_ReissueCommodityInfo;

// The terms of an issue the subscription order checks against (the
// smallest and largest quantity per order and the quantity step).
struct Issue_SubscriptionTerms {
  std::int64_t minQuantity = 0;
  std::int64_t maxQuantity = 0;
  std::int64_t step = 0;
};

// The whole number of `text` ("1", "250"): digits only, no sign, no leading
// zero, at most 18 digits; nothing otherwise (also for "0").
std::optional<std::int64_t> Issue_wholeQuantity(std::string_view text);

// The string key of the first check a subscription quantity fails, in this
// order: empty or 0 ("txIssueOrderQuantityIsdayu0"), not a whole number
// ("txIssueOrderQuantityNotWhole"), above the largest
// ("txIssueOrderQuantitybudayuzuida"), below the smallest
// ("txIssueOrderQuantitybuxiaoyuzuixiao"), not a multiple of the step (a step
// of 0 admits nothing: "txIssueOrderQuantityIszhengshubei"). Nothing when
// the quantity may be sent.
std::optional<std::string> Issue_subscriptionRefusal(std::string_view quantity, const Issue_SubscriptionTerms& terms);

// A placement offered to the trader, as its confirmation takes it.
struct Issue_PlacementOffer {
  std::string commodityID;
  std::string registerDate;
  std::int64_t quantity = 0;  // the most that may be taken up
  double pricePerUnit = 0;
  double feePerUnit = 0;
};

// Why a placement cannot be taken up: type 1 ("commodityIsReissue"), or no
// quantity offered ("txReissueNothingOffered": the amounts per unit would be
// a division by 0). Else the offer.
struct Issue_PlacementChoice {
  std::optional<std::string> refusal;
  Issue_PlacementOffer offer;
};
Issue_PlacementChoice Issue_placementChoice(const Issue_ReissueCommodityInfo& row);

// The amount for `quantity` units at `perUnit`, rounded to cents (halves
// away from zero) and written "%.2f"; the quantity is read as a decimal
// number (empty reads as 0).
std::string Issue_placementAmount(std::string_view quantity, double perUnit);

// The string key of the first check a placement quantity fails: empty or 0
// ("txReissueQuantityIsNil"), not a whole number
// ("txReissueQuantityNotWhole"), above the offer ("txReissueQuantityIsUpMax").
std::optional<std::string> Issue_placementRefusal(std::string_view quantity, std::int64_t offered);
