#pragma once

// Market search of the market picker and of the market drop-down list: each
// market's search key is the pinyin initials of its name followed directly by
// the name itself, and a market matches when the typed text occurs anywhere
// in its key, ignoring letter case. So a market is found by its initials, by
// part of its name, or by text spanning the end of the initials and the start
// of the name; neither the full pinyin nor the market ID is searched.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"

class TradeManager_MarketSearch {
 public:
  TradeManager_MarketSearch() = default;
  // Builds the keys of `markets`, in their order.
  explicit TradeManager_MarketSearch(std::vector<MarketVO> markets);

  // pinyinInitials(name) + name.
  static std::string searchKeyOf(const MarketVO& market);
  // The keys of `keys` that contain `text` (case ignored), in key order.
  // Callers leave their result as it was for an empty text.
  static std::vector<std::string> matchingKeys(const std::vector<std::string>& keys, const std::string& text);

  const std::vector<MarketVO>& markets() const { return markets_; }
  // The search key of each market, in market order.
  const std::vector<std::string>& keys() const { return keys_; }
  // The position of the market of a key (for equal keys, the later market).
  std::optional<std::size_t> positionOfKey(const std::string& key) const;
  // The markets of the given keys, in their order (unknown keys skipped).
  std::vector<MarketVO> marketsOfKeys(const std::vector<std::string>& keys) const;

 private:
  std::vector<MarketVO> markets_;
  std::vector<std::string> keys_;
  std::map<std::string, std::size_t> positions_;
};

// Runs search passes on the global queue and hands each result to the main
// queue; a pass started later replaces the result of an earlier one, so a
// slow earlier pass never overwrites a newer result. Main thread.
class TradeManager_MarketSearchRunner {
 public:
  using Done = std::function<void(std::vector<std::string> matches)>;
  // Searches `keys` for `text` in the background; `done` runs on the main
  // queue, unless a later pass was started meanwhile or the runner has gone.
  void start(std::vector<std::string> keys, std::string text, Done done);
  // Drops the result of every pass started so far.
  void cancel() { ++*generation_; }

 private:
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};
