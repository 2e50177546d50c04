#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HttpTrade/Record/VelkRecord.h"

// Rows kept by a text key (a commodity ID) in the order their keys first
// arrived: a merge puts each given row in place of the cached row of its key
// or adds it at the end. Readers take snapshots, which never change.
// Thread-safe.
//
//   TradeKit_ArrivalCache<Timebargain_DelayHqQueryRepRecVO> quotes(&Timebargain_DelayHqQueryRepRecVO::commodityID);
//   quotes.merge(std::move(replyRows));
//   for (const auto& row : *quotes.snapshot()) ...
template <class Row>
class TradeKit_ArrivalCache {
 public:
  using Snapshot = std::shared_ptr<const std::vector<Row>>;
  using Key = velk::Text Row::*;

  explicit TradeKit_ArrivalCache(Key key) : key_(key) {}

  Snapshot snapshot() const {
    std::lock_guard lock(mutex_);
    return rows_;
  }
  std::size_t size() const { return snapshot()->size(); }

  void merge(std::vector<Row> rows) {
    if (rows.empty()) return;
    std::lock_guard lock(mutex_);
    std::vector<Row> next = *rows_;
    for (Row& row : rows) {
      const auto [at, added] = index_.try_emplace(keyOf(row), next.size());
      if (added)
        next.push_back(std::move(row));
      else
        next[at->second] = std::move(row);
    }
    rows_ = std::make_shared<const std::vector<Row>>(std::move(next));
  }

  void clear() {
    std::lock_guard lock(mutex_);
    index_.clear();
    rows_ = std::make_shared<const std::vector<Row>>();
  }

 private:
  std::string keyOf(const Row& row) const { return (row.*key_).value_or(""); }

  const Key key_;
  mutable std::mutex mutex_;
  Snapshot rows_ = std::make_shared<const std::vector<Row>>();
  std::unordered_map<std::string, std::size_t> index_;
};
