#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The search keys of a commodity list, for the pickers and search screens of
// the trading modules. A commodity's key is its code followed by the pinyin
// initials of its name ("A01" 苹果 gives "A01pg"): ASCII letters and digits
// only. A search keeps, in list order, the position of every commodity whose
// key holds the typed text anywhere, ignoring letter case. Positions, not
// keys, are the results, so two commodities with one key are both found.
//
// An index is immutable once built: build it on any thread and share it.
class TradeKit_CommoditySearchIndex {
 public:
  struct Item {
    std::string code;
    std::string name;
  };

  // The key of one commodity: code then name, as pinyin initials.
  static std::string searchKey(std::string_view code, std::string_view name);

  explicit TradeKit_CommoditySearchIndex(const std::vector<Item>& items);
  // Builds from keys already made, in list order.
  static TradeKit_CommoditySearchIndex fromKeys(std::vector<std::string> keys);

  std::size_t size() const { return keys_.size(); }
  const std::vector<std::string>& keys() const { return keys_; }

  // Positions of the keys holding `text`, ignoring ASCII case, in list order.
  // An empty text finds nothing.
  std::vector<std::size_t> search(std::string_view text) const;
  // Every position, in list order (the whole list is shown).
  std::vector<std::size_t> all() const;

 private:
  TradeKit_CommoditySearchIndex() = default;
  std::vector<std::string> keys_;
  std::vector<std::string> folded_;  // keys in lower case, searched
};

using TradeKit_SearchIndexReady = std::function<void(std::shared_ptr<const TradeKit_CommoditySearchIndex>)>;

// Builds the index of the commodities `items` gives (code then name, in list
// order) on a global queue, where `items` runs too; `ready` runs on the main
// queue with it.
void TradeKit_buildSearchIndex(std::function<std::vector<TradeKit_CommoditySearchIndex::Item>()> items,
                               TradeKit_SearchIndexReady ready);

// Runs searches of one field off the main thread and hands each result, whole,
// to the main queue. A result is delivered only while its text is still the
// latest asked, so the list shown always ends up matching the field. Main
// thread.
class TradeKit_CommoditySearcher {
 public:
  using Done = std::function<void(std::vector<std::size_t> positions)>;

  void setIndex(std::shared_ptr<const TradeKit_CommoditySearchIndex> index) { index_ = std::move(index); }
  const std::shared_ptr<const TradeKit_CommoditySearchIndex>& index() const { return index_; }
  // Searches `text` on a global queue; `done` runs on the main queue unless a
  // later search (or cancel()) came first, or no index is set.
  void search(std::string text, Done done);
  void cancel() { ++generation_->value; }

 private:
  struct Generation {
    std::atomic<std::uint64_t> value{0};
  };
  std::shared_ptr<const TradeKit_CommoditySearchIndex> index_;
  std::shared_ptr<Generation> generation_ = std::make_shared<Generation>();
};
