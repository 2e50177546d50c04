#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/text/Pinyin.h"

namespace {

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
  starts_.reserve(items.size() + 1);
  for (const Item& item : items) {
    keys_.push_back(searchKey(item.code, item.name));
    fold(keys_.back());
  }
}

TradeKit_CommoditySearchIndex TradeKit_CommoditySearchIndex::fromKeys(std::vector<std::string> keys) {
  TradeKit_CommoditySearchIndex index;
  index.keys_ = std::move(keys);
  index.starts_.reserve(index.keys_.size() + 1);
  for (const std::string& key : index.keys_) index.fold(key);
  return index;
}

void TradeKit_CommoditySearchIndex::fold(const std::string& key) {
  folded_ += tradeKitSearchFolded(key);
  folded_ += '\0';
  starts_.push_back(folded_.size());
}

std::vector<std::size_t> TradeKit_CommoditySearchIndex::search(std::string_view text) const {
  std::vector<std::size_t> found;
  if (text.empty()) return found;
  const std::string needle = tradeKitSearchFolded(text);
  const std::string_view all(folded_);
  std::size_t key = 0;  // the key holding the match
  for (std::size_t at = all.find(needle); at != std::string_view::npos;) {
    while (starts_[key + 1] <= at) ++key;
    const std::size_t end = starts_[key + 1] - 1;  // the key's 0 byte
    if (at + needle.size() <= end) {
      found.push_back(key);
      at = all.find(needle, end + 1);  // the key is found: on to the next
    } else {
      at = all.find(needle, at + 1);  // the match runs past the key's end
    }
  }
  return found;
}

std::vector<std::size_t> TradeKit_CommoditySearchIndex::all() const {
  std::vector<std::size_t> every(keys_.size());
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
  return every;
}

void TradeKit_CommoditySearcher::search(std::string text, Done done) {
  const std::uint64_t mine = ++generation_->value;
  if (!index_) return;
  auto index = index_;
  auto generation = generation_;
  platform::dispatch::globalQueue().async(
      [index, generation, mine, text = std::move(text), done = std::move(done)]() mutable {
        auto found = index->search(text);
        if (generation->value.load() != mine) return;
        platform::dispatch::mainQueue().async(
            [generation, mine, found = std::move(found), done = std::move(done)]() mutable {
              if (generation->value.load() == mine) done(std::move(found));
            });
      });
}

void TradeKit_buildSearchIndex(std::function<std::vector<TradeKit_CommoditySearchIndex::Item>()> items,
                               TradeKit_SearchIndexReady ready) {
  platform::dispatch::globalQueue().async([items = std::move(items), ready = std::move(ready)]() mutable {
    auto index = std::make_shared<const TradeKit_CommoditySearchIndex>(
        items ? items() : std::vector<TradeKit_CommoditySearchIndex::Item>{});
    platform::dispatch::mainQueue().async([index, ready = std::move(ready)] { ready(index); });
  });
}
