#pragma once

// The loads of one cached list (the news of one mode, the notices of one
// market): rows numbered by descending ids, read from the cache first and
// asked from the server for what it does not hold.
//
//   first load   up to ten rows from the cache; then, when `askServer` says so,
//                the rows above the newest cached one (COUNT 0) in front
//   pull-down    the rows above the newest shown one, merged in front
//   pull-up      up to ten rows below the oldest shown one: from the cache
//                down to its first gap, then from the server; a server answer
//                with fewer rows than asked ends paging for good
//
// The list keeps the rows it loaded; each load returns the new rows. Not
// thread-safe: one load at a time, which the screens ensure by running every
// load of a list on one serial queue.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "util/Database/PagedCache.h"

template <class Row>
class News_Notice_PagedList {
 public:
  static constexpr std::size_t kPageSize = 10;

  struct Source {
    std::function<std::int64_t(const Row&)> idOf;
    // The highest id stored, placeholders included; 0 when none.
    std::function<std::int64_t()> maxStored;
    // The run of received rows down from an id (placeholders passed over).
    std::function<pagedcache::Run<Row>(std::int64_t from, std::size_t count)> run;
    // The server's rows for an anchor and a count (0: above the anchor; -n:
    // n below it), already stored in the cache; nothing after a failure.
    std::function<std::optional<std::vector<Row>>(std::int64_t anchor, std::int64_t count)> server;
  };

  explicit News_Notice_PagedList(Source source) : source_(std::move(source)) {}

  const std::vector<Row>& rows() const { return rows_; }
  bool hasNoMore() const { return hasNoMore_; }

  // Up to `count` cached rows from the highest id down to the first gap;
  // nothing when the cache holds no row of the list.
  std::optional<std::vector<Row>> queryLocal(std::size_t count) {
    const std::int64_t top = source_.maxStored();
    if (top <= 0) return std::nullopt;
    return source_.run(top, count).rows;
  }

  // Up to `count` rows below `anchor`: cached ones down to the first gap,
  // then the server's for the rest. Nothing when no older row can exist.
  std::optional<std::vector<Row>> queryHistory(std::int64_t anchor, std::size_t count) {
    if (anchor < 2 || hasNoMore_) return std::nullopt;
    std::vector<Row> taken;
    if (count == 0) return taken;
    pagedcache::Run<Row> local = source_.run(anchor - 1, count);
    taken = std::move(local.rows);
    if (local.gap && taken.size() < count && local.next >= 1) {
      const auto wanted = static_cast<std::int64_t>(count - taken.size());
      if (auto older = source_.server(local.next + 1, -wanted)) {
        if (static_cast<std::int64_t>(older->size()) != wanted) hasNoMore_ = true;
        for (Row& row : *older) taken.push_back(std::move(row));
      }
    }
    return taken;
  }

  // The first load: the cached page, and the server's newer rows in front of
  // it when `askServer(cachedCount)` is true.
  const std::vector<Row>& firstLoad(const std::function<bool(std::size_t)>& askServer) {
    std::vector<Row> local = queryLocal(kPageSize).value_or(std::vector<Row>{});
    std::vector<Row> combined;
    if (askServer(local.size())) {
      const std::int64_t anchor = local.empty() ? 0 : source_.idOf(local.front());
      if (auto fresh = source_.server(anchor, 0)) combined = std::move(*fresh);
    }
    for (Row& row : local) combined.push_back(std::move(row));
    rows_ = merge(std::move(rows_), std::move(combined));
    return rows_;
  }

  // The pull-down: the rows above the newest shown one.
  const std::vector<Row>& pullDown() {
    const std::int64_t anchor = rows_.empty() ? 0 : source_.idOf(rows_.front());
    if (auto fresh = source_.server(anchor, 0); fresh && !fresh->empty())
      rows_ = merge(std::move(rows_), std::move(*fresh));
    return rows_;
  }

  // The pull-up: older rows appended.
  const std::vector<Row>& pullUp() {
    if (rows_.empty()) return rows_;
    if (auto older = queryHistory(source_.idOf(rows_.back()), kPageSize))
      for (Row& row : *older) rows_.push_back(std::move(row));
    return rows_;
  }

  // The rows after a newer page arrived over the shown ones.
  std::vector<Row> merge(std::vector<Row> current, std::vector<Row> fresh) const {
    return pagedcache::mergePage(std::move(current), std::move(fresh), source_.idOf);
  }

 private:
  Source source_;
  std::vector<Row> rows_;
  bool hasNoMore_ = false;
};
