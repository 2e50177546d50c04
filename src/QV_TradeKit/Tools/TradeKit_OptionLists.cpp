/*
 * Keeps named option lists and the "all" entry behind one mutex and hands them out as copies, so a
 * caller can go on using a list after another thread has replaced or cleared it. Lists enter
 * either on first use, through list() and fixedList(), or ready made through put(); find() only
 * looks and builds nothing. The mutex is not recursive, so texts are fetched and lists are built
 * before it is taken.
 */
#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"

#include "platform/ui/Bundle.h"

void TradeKit_OptionLists::initialize() {
  // Fetched before locking, so the mutex covers only the move into place.
  TradeKit_SelectItemVO all{kAllItemKey, text("allItem")};
  std::lock_guard lock(mutex_);
  allItem_ = std::move(all);
}

void TradeKit_OptionLists::dispose() {
  std::lock_guard lock(mutex_);
  allItem_.reset();
  lists_.clear();
}

std::optional<TradeKit_SelectKey> TradeKit_OptionLists::getAllItemKey() const {
  std::lock_guard lock(mutex_);
  if (!allItem_) return std::nullopt;
  return allItem_->key;
}

bool TradeKit_OptionLists::isAllItemKey(const TradeKit_SelectKey& key) const {
  // getAllItemKey() takes the lock itself, so it must not be held here. Keys match only when they
  // hold the same type: the text "-1000" is not the "all" key.
  const auto all = getAllItemKey();
  return all && *all == key;
}

TradeKit_SelectItems TradeKit_OptionLists::addAllItemWithSelctItems(const TradeKit_SelectItems& items) const {
  TradeKit_SelectItems result;
  {
    std::lock_guard lock(mutex_);
    if (allItem_) result.push_back(*allItem_);
  }
  result.insert(result.end(), items.begin(), items.end());
  return result;
}

std::string TradeKit_OptionLists::getSelectItemsValue(const TradeKit_SelectItems& items, const TradeKit_SelectKey& key) {
  for (const auto& item : items)
    if (item.key == key) return item.displayText;
  return {};
}

std::string TradeKit_OptionLists::text(const std::string& key) const {
  return platform::ui::Bundle::named(bundleName_).text(key.c_str()).toStdString();
}

TradeKit_SelectItems TradeKit_OptionLists::list(const std::string& name,
                                                const std::function<TradeKit_SelectItems()>& build) {
  {
    std::lock_guard lock(mutex_);
    const auto found = lists_.find(name);
    if (found != lists_.end() && !found->second.empty()) return found->second;
  }
  // Runs unlocked, since a builder may call back into this object. Two threads can therefore both
  // build; the first non-empty result stored is kept and both callers get that one.
  TradeKit_SelectItems built = build();
  std::lock_guard lock(mutex_);
  auto& kept = lists_[name];
  if (kept.empty()) kept = std::move(built);
  return kept;
}

TradeKit_SelectItems TradeKit_OptionLists::fixedList(
    const std::string& name, const std::vector<std::pair<TradeKit_SelectKey, std::string>>& keysAndTextKeys) {
  return list(name, [&] {
    TradeKit_SelectItems items;
    for (const auto& [key, textKey] : keysAndTextKeys) items.push_back({key, text(textKey)});
    return items;
  });
}

void TradeKit_OptionLists::put(const std::string& name, TradeKit_SelectItems items) {
  std::lock_guard lock(mutex_);
  lists_[name] = std::move(items);
}

std::optional<TradeKit_SelectItems> TradeKit_OptionLists::find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto found = lists_.find(name);
  if (found == lists_.end()) return std::nullopt;
  return found->second;
}

TradeKit_SelectItems TradeKit_OptionLists::getBSFlagSelectItems() {
  // These keys are flags, so a lookup with the number 1 finds nothing here.
  return fixedList("bsFlag", {{true, "buyFlag"}, {false, "sellFlag"}});
}
