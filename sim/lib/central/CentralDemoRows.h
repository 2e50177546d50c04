#pragma once
// Ranking and upcoming-issue replies built from tables of demo rows; the
// central defaults and the main-page demo serve the same replies with
// different data.

#include <span>

#include "SimServer.h"

namespace sim {

struct IssueRankDemo {
  const char *market, *value, *increase, *money, *quantity, *status, *noIncrease, *commodity;
};
struct OrderRankDemo {
  const char *market, *traded, *money, *ordered, *status;
};
struct UpcomingIssueDemo {
  const char *market, *code, *name, *price, *open, *storage, *subscribe, *listing;
};

// "tzprank" with the first N rows (the request's "N"; all when not positive).
Reply issueRankingReply(std::span<const IssueRankDemo> demos, const RecordedRequest& request);
// "ddrank" with the first N rows, as above.
Reply orderRankingReply(std::span<const OrderRankDemo> demos, const RecordedRequest& request);
// "jjsgsp" listing every row.
Reply upcomingIssuesReply(std::span<const UpcomingIssueDemo> demos);

}  // namespace sim
