/*
 * Builds a search key for each market and finds markets by typed text. A caller passes keys() to a
 * search, matchingKeys filters them, and marketsOfKeys turns the hits back into records through
 * positions_. The runner does the filtering on the global queue and delivers on the main queue,
 * where a shared counter decides whether the result still counts.
 */
#include "QV_TradeManager/Controller/TraderFilter/TradeManager_MarketSearch.h"

#include <QString>

#include "platform/foundation/Dispatch.h"
#include "platform/text/Pinyin.h"

TradeManager_MarketSearch::TradeManager_MarketSearch(std::vector<MarketVO> markets) : markets_(std::move(markets)) {
  keys_.reserve(markets_.size());
  for (std::size_t i = 0; i < markets_.size(); ++i) {
    std::string key = searchKeyOf(markets_[i]);
    // Runs before the key is moved away. Assignment overwrites: with equal keys at positions 2 and
    // 5 the map ends with 5, while keys_ keeps both entries and stays aligned with markets_.
    positions_[key] = i;
    keys_.push_back(std::move(key));
  }
}

std::string TradeManager_MarketSearch::searchKeyOf(const MarketVO& market) {
  const std::string name = market.marketName.value_or(std::string());
  return platform::text::pinyinInitials(name) + name;
}

std::vector<std::string> TradeManager_MarketSearch::matchingKeys(const std::vector<std::string>& keys,
                                                                 const std::string& text) {
  std::vector<std::string> found;
  // Every QString contains the empty string, so without this exit an empty text would return all
  // keys.
  if (text.empty()) return found;
  const QString needle = QString::fromStdString(text);
  for (const std::string& key : keys) {
    if (QString::fromStdString(key).contains(needle, Qt::CaseInsensitive)) found.push_back(key);
  }
  return found;
}

std::optional<std::size_t> TradeManager_MarketSearch::positionOfKey(const std::string& key) const {
  const auto it = positions_.find(key);
  if (it == positions_.end()) return std::nullopt;
  return it->second;
}

std::vector<MarketVO> TradeManager_MarketSearch::marketsOfKeys(const std::vector<std::string>& keys) const {
  std::vector<MarketVO> result;
  for (const std::string& key : keys) {
    if (const auto position = positionOfKey(key)) result.push_back(markets_[*position]);
  }
  return result;
}

void TradeManager_MarketSearchRunner::start(std::vector<std::string> keys, std::string text, Done done) {
  // The first start takes pass 1, the next 2; when pass 1 then delivers, it finds 2 and is
  // dropped. cancel() raises the counter the same way.
  const std::uint64_t pass = ++*generation_;
  // Held weakly, so queued work does not keep the counter alive after the runner.
  std::weak_ptr<std::uint64_t> generation = generation_;
  platform::dispatch::globalQueue().async(
      [keys = std::move(keys), text = std::move(text), done = std::move(done), generation, pass]() mutable {
        auto matches = TradeManager_MarketSearch::matchingKeys(keys, text);
        platform::dispatch::mainQueue().async(
            [matches = std::move(matches), done = std::move(done), generation, pass]() mutable {
              const auto current = generation.lock();
              if (!current || *current != pass) return;
              done(std::move(matches));
            });
      });
}
