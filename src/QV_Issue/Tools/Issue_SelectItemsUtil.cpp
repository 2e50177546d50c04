#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"

#include <functional>
#include <mutex>

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "platform/ui/Bundle.h"

namespace {

struct IssueSelectStore {
  std::mutex mutex;
  std::optional<Issue_SelectItemVO> allItem;
  std::map<std::string, Issue_SelectItems> lists;
  std::map<std::string, Issue_SelectItemsUtil::BillControl> billControls;
};

IssueSelectStore& issueSelectStore() {
  static IssueSelectStore store;
  return store;
}

std::string issueSelectText(const char* key) {
  return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key).toStdString();
}

// The list kept under `name`, built when none or an empty one is kept.
Issue_SelectItems issueSelectList(const std::string& name, const std::function<Issue_SelectItems()>& build) {
  auto& store = issueSelectStore();
  {
    std::lock_guard lock(store.mutex);
    const auto found = store.lists.find(name);
    if (found != store.lists.end() && !found->second.empty()) return found->second;
  }
  Issue_SelectItems built = build();
  std::lock_guard lock(store.mutex);
  auto& kept = store.lists[name];
  if (kept.empty()) kept = std::move(built);
  return kept;
}

// Items "0".."5" with the texts of prefix0..prefix5.
Issue_SelectItems issueSelectStatusItems(const std::string& textPrefix) {
  Issue_SelectItems items;
  for (int code = 0; code <= 5; ++code)
    items.push_back({std::to_string(code), issueSelectText((textPrefix + std::to_string(code)).c_str())});
  return items;
}

}  // namespace

void Issue_SelectItemsUtil::initialize() {
  const std::string text = issueSelectText("allItem");
  auto& store = issueSelectStore();
  std::lock_guard lock(store.mutex);
  store.allItem = Issue_SelectItemVO{kAllItemKey, text};
}

void Issue_SelectItemsUtil::dispose() {
  auto& store = issueSelectStore();
  std::lock_guard lock(store.mutex);
  store.allItem.reset();
  store.lists.clear();
  store.billControls.clear();
}

std::optional<Issue_SelectKey> Issue_SelectItemsUtil::getAllItemKey() {
  auto& store = issueSelectStore();
  std::lock_guard lock(store.mutex);
  if (!store.allItem) return std::nullopt;
  return store.allItem->key;
}

bool Issue_SelectItemsUtil::isAllItemKey(const Issue_SelectKey& key) {
  const auto all = getAllItemKey();
  return all && *all == key;
}

Issue_SelectItems Issue_SelectItemsUtil::addAllItemWithSelctItems(const Issue_SelectItems& items) {
  Issue_SelectItems result;
  {
    auto& store = issueSelectStore();
    std::lock_guard lock(store.mutex);
    if (store.allItem) result.push_back(*store.allItem);
  }
  result.insert(result.end(), items.begin(), items.end());
  return result;
}

std::string Issue_SelectItemsUtil::getSelectItemsValue(const Issue_SelectItems& items, const Issue_SelectKey& key) {
  for (const auto& item : items)
    if (item.key == key) return item.displayText;
  return {};
}

Issue_SelectItems Issue_SelectItemsUtil::getBSFlagSelectItems() {
  return issueSelectList("bsFlag", [] {
    return Issue_SelectItems{{true, issueSelectText("buyFlag")}, {false, issueSelectText("sellFlag")}};
  });
}

Issue_SelectItems Issue_SelectItemsUtil::getCommoditySelectItems(const std::shared_ptr<Issue_MemoryData>& state) {
  return issueSelectList("commodity", [&state] {
    Issue_SelectItems items;
    if (!state) return items;
    for (const auto& row : state->commodities()->list) {
      const std::string code = row.commodityID.value_or("");
      items.push_back(Issue_SelectItemVO{code, code + "(" + row.commodityName.value_or("") + ")"});
    }
    return items;
  });
}

Issue_SelectItems Issue_SelectItemsUtil::getSeCategorySelectItems() {
  return issueSelectList("seCategory", [] { return Issue_SelectItems{{std::int64_t{1}, issueSelectText("seCategory1")}}; });
}

Issue_SelectItems Issue_SelectItemsUtil::getReissueTypeSelectItems() {
  return issueSelectList("reissueType", [] {
    return Issue_SelectItems{{std::int64_t{0}, issueSelectText("reissueType0")},
                             {std::int64_t{1}, issueSelectText("reissueType1")}};
  });
}

Issue_SelectItems Issue_SelectItemsUtil::getOrderStateSelectItems() {
  return issueSelectList("orderState", [] {
    Issue_SelectItems items;
    for (const std::int64_t code : {1, 2, 3, 5, 6})
      items.push_back({code, issueSelectText(("orderstate" + std::to_string(code)).c_str())});
    return items;
  });
}

Issue_SelectItems Issue_SelectItemsUtil::getBillStatusSelectItems() {
  return issueSelectList("billStatus", [] { return issueSelectStatusItems("billStatus"); });
}

Issue_SelectItems Issue_SelectItemsUtil::getBillDeliveryOnlineStatusSelectItems() {
  return issueSelectList("billDeliveryOnlineStatus", [] { return issueSelectStatusItems("billDeliveryOnlineStatus"); });
}

Issue_SelectItems Issue_SelectItemsUtil::getBillCostStatusSelectItems() {
  return issueSelectList("billCostStatus", [] { return issueSelectStatusItems("billCostStatus"); });
}

std::map<std::string, Issue_SelectItemsUtil::BillControl> Issue_SelectItemsUtil::getBillControlsDictionary() {
  auto& store = issueSelectStore();
  std::lock_guard lock(store.mutex);
  if (store.billControls.empty())
    store.billControls = {
        {"1", {"注销", "bill_control_logoff.png"}},
        {"2", {"设置密码", "bill_control_set_password.png"}},
        {"3", {"自提", "bill_control_out_house.png"}},
        {"4", {"在线配送", "bill_control_online_peisong.png"}},
        {"5", {"确定配送", "bill_control_ok_peisong.png"}},
        {"6", {"取消配送", "bill_control_cancel_peisong.png"}},
        {"7", {"选号", "bill_control_choose_no.png"}},
        {"8", {"选号信息", "bill_control_info.png"}},
        {"9", {"配送信息", "bill_control_set_peisongInfo.png"}},
    };
  return store.billControls;
}
