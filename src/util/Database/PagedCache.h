#pragma once

// The paging scheme of the cached lists (the news list of one mode, the
// notice list of one market, a member's observer news): items are numbered
// by ids that descend, newest first. The cache holds received items and
// placeholders for ids a server page skipped, so a walk down the cache knows
// which ids hold nothing; a gap (an id without any row) is where the cache
// ends and the server must be asked.
//
//   readRun      the run of consecutive ids down from one id
//   storePlan    what one server page stores: its rows and the placeholders
//                between them
//   mergePage    the rule that puts a newer page in front of the shown rows
//
// Pure functions over the caller's rows; the tables that hold them belong to
// their owners.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pagedcache {

// A placeholder run longer than this is cut: the cache then ends at the cut,
// and a later walk asks the server from there.
inline constexpr std::size_t kMaxPlaceholdersPerGap = 1000;
// Rows read per batch of a walk, beyond the count wanted.
inline constexpr std::size_t kRunBatchSlack = 16;

template <class Row>
struct Run {
  std::vector<Row> rows;  // items taken, highest id first
  // The id the walk would look at next: the missing id when it met a gap,
  // else one below the last id it passed.
  std::int64_t next = 0;
  bool gap = false;  // the walk ended at an id without any row
};

// Walks down from `from`, one id at a time, for at most `count` items:
// `readAtMost(top, limit)` gives the stored rows with ids at most `top`,
// highest first, at most `limit` of them. An id without a row ends the walk
// (gap); a placeholder is passed over when `skipPlaceholders`, else it ends
// the walk as a gap does. Ids below `lowest` are never visited.
template <class Row, class ReadAtMost, class IdOf, class IsPlaceholder>
Run<Row> readRun(std::int64_t from, std::size_t count, bool skipPlaceholders, ReadAtMost readAtMost, IdOf idOf,
                 IsPlaceholder isPlaceholder, std::int64_t lowest = 1) {
  Run<Row> run;
  run.next = from;
  while (run.rows.size() < count && run.next >= lowest) {
    std::vector<Row> batch = readAtMost(run.next, count - run.rows.size() + kRunBatchSlack);
    if (batch.empty()) {
      run.gap = true;
      return run;
    }
    for (Row& row : batch) {
      if (idOf(row) != run.next || (!skipPlaceholders && isPlaceholder(row))) {
        run.gap = true;
        return run;
      }
      --run.next;
      if (!isPlaceholder(row)) {
        run.rows.push_back(std::move(row));
        if (run.rows.size() == count) return run;
      }
      if (run.next < lowest) return run;
    }
  }
  return run;
}

// Whether `upper` - `lower` > 1, without overflow at the ends of int64.
inline bool isMoreThanOneAbove(std::int64_t upper, std::int64_t lower) {
  return upper > lower && static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower) > 1;
}

// Whether `upper` is exactly `lower` + 1, without overflow.
inline bool isJustAbove(std::int64_t upper, std::int64_t lower) {
  return upper > lower && static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower) == 1;
}

// One insert of a stored page: a row of the reply, or a placeholder.
struct StoreStep {
  std::int64_t id = 0;
  std::optional<std::size_t> replyIndex;  // nullopt: a placeholder
};

// The inserts for one server page whose rows carry `replyIds`, in reply
// order: before each row, a placeholder for every id strictly between the
// previous row's id and its own (none for the first row, none when it is
// not below the previous one), at most `maxPerGap` of them right below the
// previous row; then the row itself.
inline std::vector<StoreStep> storePlan(const std::vector<std::int64_t>& replyIds,
                                        std::size_t maxPerGap = kMaxPlaceholdersPerGap) {
  std::vector<StoreStep> steps;
  steps.reserve(replyIds.size());
  for (std::size_t i = 0; i < replyIds.size(); ++i) {
    if (i > 0) {
      std::size_t written = 0;
      for (std::int64_t id = replyIds[i - 1]; written < maxPerGap && isMoreThanOneAbove(id, replyIds[i]); ++written) {
        --id;
        steps.push_back(StoreStep{id, std::nullopt});
      }
    }
    steps.push_back(StoreStep{replyIds[i], i});
  }
  return steps;
}

// The shown rows after a newer page `fresh` arrived over `current`: fresh
// alone when nothing is shown; current when fresh is empty; fresh followed by
// current when the oldest fresh id is exactly one above the newest shown one;
// otherwise fresh alone (the shown rows stay in the cache).
template <class Row, class IdOf>
std::vector<Row> mergePage(std::vector<Row> current, std::vector<Row> fresh, IdOf idOf) {
  if (fresh.empty()) return current;
  if (current.empty()) return fresh;
  if (isJustAbove(idOf(fresh.back()), idOf(current.front()))) {
    fresh.reserve(fresh.size() + current.size());
    for (Row& row : current) fresh.push_back(std::move(row));
  }
  return fresh;
}

}  // namespace pagedcache
