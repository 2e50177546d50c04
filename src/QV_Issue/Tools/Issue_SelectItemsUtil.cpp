/*
 * Supplies the choices for the module's pickers and the buttons for its bills. Option lists are
 * requested by name from one shared kit object, which gets either fixed key and text-key pairs or
 * a builder function. The bill controls live apart from it in a table with its own mutex, filled
 * on first request and emptied by dispose().
 */
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"

#include <mutex>

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"

namespace {

struct IssueBillControls {
  std::mutex mutex;
  std::map<std::string, Issue_SelectItemsUtil::BillControl> controls;
};

IssueBillControls& issueBillControls() {
  static IssueBillControls kept;
  return kept;
}

// Keys "0".."5" with the texts of prefix0..prefix5.
std::vector<std::pair<TradeKit_SelectKey, std::string>> issueSelectStatusKeys(const std::string& textPrefix) {
  std::vector<std::pair<TradeKit_SelectKey, std::string>> keys;
  // The keys here are strings, unlike the integer keys of the category and order state lists. With
  // the prefix "billStatus", code 3 gives key "3" and text key "billStatus3".
  for (int code = 0; code <= 5; ++code) keys.emplace_back(std::to_string(code), textPrefix + std::to_string(code));
  return keys;
}

}  // namespace

TradeKit_OptionLists& Issue_SelectItemsUtil::lists() {
  static TradeKit_OptionLists made(IssueTrade::kBundleName);
  return made;
}

// Both stores can be used again afterwards; the bill table refills itself at the next request.
void Issue_SelectItemsUtil::dispose() {
  lists().dispose();
  auto& bills = issueBillControls();
  std::lock_guard lock(bills.mutex);
  bills.controls.clear();
}

Issue_SelectItems Issue_SelectItemsUtil::getCommoditySelectItems(const std::shared_ptr<Issue_MemoryData>& state) {
  // The builder borrows the state by reference, so it has to run before this call returns. A null
  // state yields an empty list.
  return lists().list("commodity", [&state] {
    Issue_SelectItems items;
    if (!state) return items;
    for (const auto& row : state->commodities()->list) {
      const std::string code = row.commodityID.value_or("");
      // Code 600001 named ABC gives the key "600001" and the text "600001(ABC)"; a missing name
      // leaves empty brackets.
      items.push_back(Issue_SelectItemVO{code, code + "(" + row.commodityName.value_or("") + ")"});
    }
    return items;
  });
}

Issue_SelectItems Issue_SelectItemsUtil::getSeCategorySelectItems() {
  return lists().fixedList("seCategory", {{std::int64_t{1}, "seCategory1"}});
}

Issue_SelectItems Issue_SelectItemsUtil::getReissueTypeSelectItems() {
  return lists().fixedList("reissueType", {{std::int64_t{0}, "reissueType0"}, {std::int64_t{1}, "reissueType1"}});
}

Issue_SelectItems Issue_SelectItemsUtil::getOrderStateSelectItems() {
  std::vector<std::pair<TradeKit_SelectKey, std::string>> keys;
  // The codes are not contiguous: 4 gets no entry. The explicit 64-bit type makes the keys
  // integers of the same type as in the other numeric lists.
  for (const std::int64_t code : {1, 2, 3, 5, 6}) keys.emplace_back(code, "orderstate" + std::to_string(code));
  return lists().fixedList("orderState", keys);
}

Issue_SelectItems Issue_SelectItemsUtil::getBillStatusSelectItems() {
  return lists().fixedList("billStatus", issueSelectStatusKeys("billStatus"));
}

Issue_SelectItems Issue_SelectItemsUtil::getBillDeliveryOnlineStatusSelectItems() {
  return lists().fixedList("billDeliveryOnlineStatus", issueSelectStatusKeys("billDeliveryOnlineStatus"));
}

Issue_SelectItems Issue_SelectItemsUtil::getBillCostStatusSelectItems() {
  return lists().fixedList("billCostStatus", issueSelectStatusKeys("billCostStatus"));
}

std::map<std::string, Issue_SelectItemsUtil::BillControl> Issue_SelectItemsUtil::getBillControlsDictionary() {
  auto& bills = issueBillControls();
  std::lock_guard lock(bills.mutex);
  // Filling happens under the lock, so two first callers cannot both write the table.
  if (bills.controls.empty())
    bills.controls = {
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
  // The caller gets a copy, made before the lock is released, so a later dispose() does not affect
  // it.
  return bills.controls;
}
