/*
 * Builds search keys for a commodity list and finds the positions whose key holds a typed text.
 * Each key is kept twice at the same position, as made and in lower case; searches read the
 * lower-case copy. The searcher runs a search on a global queue and numbers each one, so that a
 * result overtaken by a later search or a cancel is thrown away.
 */
#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/text/Pinyin.h"

namespace {

// Only A to Z change; every other byte passes as it is, whatever the locale.
char tradeKitSearchFold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string tradeKitSearchFolded(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), tradeKitSearchFold);
  return folded;
}

}  // namespace

std::string TradeKit_CommoditySearchIndex::searchKey(std::string_view code, std::string_view name) {
  std::string joined;
  joined.reserve(code.size() + name.size());
  joined.append(code).append(name);
  return platform::text::pinyinInitials(joined);
}

TradeKit_CommoditySearchIndex::TradeKit_CommoditySearchIndex(const std::vector<Item>& items) {
  keys_.reserve(items.size());
  folded_.reserve(items.size());
  for (const Item& item : items) {
    keys_.push_back(searchKey(item.code, item.name));
    folded_.push_back(tradeKitSearchFolded(keys_.back()));
  }
}

TradeKit_CommoditySearchIndex TradeKit_CommoditySearchIndex::fromKeys(std::vector<std::string> keys) {
  TradeKit_CommoditySearchIndex index;
  index.keys_ = std::move(keys);
  index.folded_.reserve(index.keys_.size());
  for (const std::string& key : index.keys_) index.folded_.push_back(tradeKitSearchFolded(key));
  return index;
}

std::vector<std::size_t> TradeKit_CommoditySearchIndex::search(std::string_view text) const {
  std::vector<std::size_t> found;
  if (text.empty()) return found;
  const std::string needle = tradeKitSearchFolded(text);
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    // A match may start anywhere: "1P" becomes "1p" and is found inside "a01pg".
    if (folded_[i].find(needle) != std::string::npos) found.push_back(i);
  }
  return found;
}

std::vector<std::size_t> TradeKit_CommoditySearchIndex::all() const {
  std::vector<std::size_t> every(keys_.size());
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
  return every;
}

void TradeKit_CommoditySearcher::search(std::string text, Done done) {
  // Counted before the index is looked at, so even a search without an index makes earlier ones
  // stale. Results still pending outlive the searcher, so cancel() must come first if done refers
  // to something about to go.
  const std::uint64_t mine = ++generation_->value;
  if (!index_) return;
  auto index = index_;
  auto generation = generation_;
  platform::dispatch::globalQueue().async(
      [index, generation, mine, text = std::move(text), done = std::move(done)]() mutable {
        auto found = index->search(text);
        // Spares the main queue a result already stale: with "a" as search 1 and "ab" as search 2,
        // the first sees 2 and stops.
        if (generation->value.load() != mine) return;
        platform::dispatch::mainQueue().async(
            [generation, mine, found = std::move(found), done = std::move(done)]() mutable {
              // This check decides: searches and cancels happen on this same thread, so none can
              // slip in between it and done.
              if (generation->value.load() == mine) done(std::move(found));
            });
      });
}

void TradeKit_buildSearchIndex(std::function<std::vector<TradeKit_CommoditySearchIndex::Item>()> items,
                               TradeKit_SearchIndexReady ready) {
  platform::dispatch::globalQueue().async([items = std::move(items), ready = std::move(ready)]() mutable {
    // Without an items function the index is empty, and ready still runs.
    auto index = std::make_shared<const TradeKit_CommoditySearchIndex>(
        items ? items() : std::vector<TradeKit_CommoditySearchIndex::Item>{});
    platform::dispatch::mainQueue().async([index, ready = std::move(ready)] { ready(index); });
  });
}
