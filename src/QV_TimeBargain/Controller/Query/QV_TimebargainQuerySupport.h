#pragma once

// What the time-bargain query screens share: the module's binding of the
// kit's query list, its side filter (all, buy, sell) over the module's
// option lists, its texts, the quotation jump and the commodity search.
// Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/Controller/Query/Timebargain_QueryRows.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TradeKit/Screens/TradeKit_QueryCell.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"

// The module bundle's text of `key`.
QString Timebargain_queryText(const char* key);
inline QString Timebargain_qs(const std::string& text) { return QString::fromStdString(text); }

// The rows of a list reply.
template <class Reply>
auto Timebargain_recsOf(const Reply& reply) {
  using Rows = std::remove_cvref_t<decltype(*reply.resultList->recs)>;
  if (!reply.resultList || !reply.resultList->recs) return Rows{};
  return *reply.resultList->recs;
}

// The all/buy/sell filter over the module's side options (keys 1 and 2).
class Timebargain_SideFilter : public TradeKit_SideFilter {
 public:
  Timebargain_SideFilter();
  bool passesSide(std::int64_t side) const { return passesKey(TradeKit_SelectKey{side}); }
};

// A list screen of the module's query tab.
class Timebargain_QueryListVC : public TradeKit_QueryListVC {
 public:
  Timebargain_QueryListVC(std::shared_ptr<platform::Clock> clock, std::string rootName, std::string tableName,
                          bool pagesOlder = false)
      : TradeKit_QueryListVC(Timebargain_screenModule(), std::move(clock), std::move(rootName), std::move(tableName),
                             pagesOlder),
        state_(Timebargain_MemoryData::current()) {}

 protected:
  std::shared_ptr<Timebargain_MemoryData> state_;
};

// A query row over the module's texts (TradeKit_QueryCell).
class Timebargain_QueryCell : public TradeKit_QueryCell {
 public:
  Timebargain_QueryCell(platform::ui::TableView& table, const char* identifier,
                        const std::function<void(TradeKit_QueryCell&)>& build)
      : TradeKit_QueryCell(table, Timebargain_Module::kBundleName, identifier, build) {}
};

// Opens the quotation of `commodityID` through the trade manager's bridge,
// pushed on `screen`'s navigation stack without the bottom bar.
void Timebargain_openQuotation(platform::ui::ViewController& screen, const std::string& commodityID);

// Presents the module's commodity search full screen over `screen`; `finish`
// gets the commodity chosen, or nothing when it closed without a choice.
using Timebargain_SearchFinish = std::function<void(const std::optional<Timebargain_CommodityQueryRepRecVO>&)>;
void Timebargain_presentCommoditySearch(platform::ui::ViewController& screen, Timebargain_SearchFinish finish);

// Registers the query menu in "Timebargain_mainVC" and each query screen in
// the storyboard of its own name. Main thread; more calls change nothing.
void Timebargain_registerQueryScreens();
