#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// An option key: a flag, a number (any width, compared by value) or a text.
using TradeKit_SelectKey = std::variant<bool, std::int64_t, std::string>;

// One choice of a filter or a drop-down: what a screen filters by and what
// the user sees.
struct TradeKit_SelectItemVO {
  TradeKit_SelectKey key;
  std::string displayText;
  bool operator==(const TradeKit_SelectItemVO&) const = default;
};

using TradeKit_SelectItems = std::vector<TradeKit_SelectItemVO>;

// The option lists of one trading module: fixed lists built on first use
// from the module's texts and kept until dispose() (when the module is
// left), and the "all" entry (key -1000, the bundle's text "allItem") that a
// filter puts in front of a list. The "all" entry exists from initialize()
// to dispose(); screens recognise it by comparing keys by value. One per
// module, living as long as the process:
//
//   TradeKit_OptionLists& lists() { static TradeKit_OptionLists made("QV_IssueBundle.bundle"); return made; }
//
// Thread-safe.
class TradeKit_OptionLists {
 public:
  static constexpr std::int64_t kAllItemKey = -1000;

  explicit TradeKit_OptionLists(std::string bundleName) : bundleName_(std::move(bundleName)) {}
  TradeKit_OptionLists(const TradeKit_OptionLists&) = delete;
  TradeKit_OptionLists& operator=(const TradeKit_OptionLists&) = delete;

  void initialize();
  // Forgets the "all" entry and every list.
  void dispose();
  std::optional<TradeKit_SelectKey> getAllItemKey() const;
  bool isAllItemKey(const TradeKit_SelectKey& key) const;
  // The "all" entry first, then the items; only the items after dispose().
  TradeKit_SelectItems addAllItemWithSelctItems(const TradeKit_SelectItems& items) const;
  // The text of the first item whose key equals `key` by value; "" for none.
  static std::string getSelectItemsValue(const TradeKit_SelectItems& items, const TradeKit_SelectKey& key);

  // The module bundle's text of `key`.
  std::string text(const std::string& key) const;
  // The list kept under `name`, built by `build` when none or an empty one is kept.
  TradeKit_SelectItems list(const std::string& name, const std::function<TradeKit_SelectItems()>& build);
  // A fixed list kept under `name`: each key with the bundle's text of its text key.
  TradeKit_SelectItems fixedList(const std::string& name,
                                 const std::vector<std::pair<TradeKit_SelectKey, std::string>>& keysAndTextKeys);
  // Keeps `items` under `name`, replacing what was kept.
  void put(const std::string& name, TradeKit_SelectItems items);
  // The list kept under `name`; nothing when none was built since dispose().
  std::optional<TradeKit_SelectItems> find(const std::string& name) const;
  // The sides every module filters by: true "buyFlag", false "sellFlag".
  TradeKit_SelectItems getBSFlagSelectItems();

 private:
  std::string bundleName_;
  mutable std::mutex mutex_;
  std::optional<TradeKit_SelectItemVO> allItem_;
  std::map<std::string, TradeKit_SelectItems> lists_;
};
