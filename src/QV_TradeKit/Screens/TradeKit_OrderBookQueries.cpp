/*
 * Sets the drop-down up with two callbacks that go back to the option lists when they run, so
 * `lists`, held by reference, and `extraList`, held as a bare pointer, must outlive the filter.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderBookQueries.h"

TradeKit_OrderBookFilter::TradeKit_OrderBookFilter(TradeKit_OrderBookOptionLists& lists, double rowHeight,
                                                   const char* extraList, double width)
    : TradeKit_SideFilter(
          [&lists, extraList] {
            const auto items = extraList ? lists.extra(extraList) : lists.getBSFlagSelectItems();
            return lists.addAllItemWithSelctItems(items.value_or(TradeKit_SelectItems{}));
          },
          [&lists](const TradeKit_SelectKey& key) {
            // Without the module's lists every row shows.
            const auto all = lists.getAllItemKey();
            return !all || *all == key;
          }) {
  setListLook(width, rowHeight);
}
