#pragma once

// What the turn-date query screens share: the module's binding of the kit's
// query list and cell, its filters (all/buy/sell and all/today/history) over
// the module's option lists in the kit's drop-down (rows 30 high), its row
// texts, the quotation jump and the commodity search. Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "QV_TradeKit/Screens/TradeKit_QueryCell.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "QV_TradeKit/Tools/TradeKit_QueryRows.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

inline QString QV_TurnDate_qs(const std::string& text) { return QString::fromStdString(text); }

// The rows of a list reply.
template <class Reply>
auto QV_TurnDate_recsOf(const Reply& reply) {
  using Rows = std::remove_cvref_t<decltype(*reply.resultList->recs)>;
  if (!reply.resultList || !reply.resultList->recs) return Rows{};
  return *reply.resultList->recs;
}

// The drop-down filter of a list's navigation bar: all first, then the
// module's side options (1 buy, 2 sell) or, with `byAge`, its holding ages
// (1 today, 2 earlier).
class QV_TurnDate_ListFilter : public TradeKit_SideFilter {
 public:
  static constexpr double kRowHeight = 30;
  explicit QV_TurnDate_ListFilter(bool byAge = false);
  bool passesNumber(std::int64_t key) const { return passesKey(TradeKit_SelectKey{key}); }
};

// The live module's names and option texts (empty lists when none is open).
struct QV_TurnDate_RowTexts : TradeKit_RowTexts {
  static QV_TurnDate_RowTexts current();
};

// A list screen of the module's query menu.
class QV_TurnDate_QueryListVC : public TradeKit_QueryListVC {
 public:
  QV_TurnDate_QueryListVC(std::shared_ptr<platform::Clock> clock, std::string rootName, std::string tableName,
                          bool pagesOlder = false)
      : TradeKit_QueryListVC(QV_TurnDate_screenModule(), std::move(clock), std::move(rootName), std::move(tableName),
                             pagesOlder),
        state_(QV_TurnDate_MemoryData::current()) {}

 protected:
  std::shared_ptr<QV_TurnDate_MemoryData> state_;
};

// A query row over the module's texts (TradeKit_QueryCell).
class QV_TurnDate_QueryCell : public TradeKit_QueryCell {
 public:
  QV_TurnDate_QueryCell(platform::ui::TableView& table, const char* identifier,
                        const std::function<void(TradeKit_QueryCell&)>& build)
      : TradeKit_QueryCell(table, QV_TurnDate_Module::kBundleName, identifier, build) {}
};

// Opens the quotation of `commodityID` through the trade manager's bridge,
// pushed on `screen`'s navigation stack without the bottom bar.
void QV_TurnDate_openQuotation(platform::ui::ViewController& screen, const std::string& commodityID);

// Presents the module's commodity search full screen over `screen`; `finish`
// gets the commodity chosen, or nothing when it closed without a choice.
using QV_TurnDate_SearchFinish = std::function<void(const std::optional<QV_TurnDateCommodityQueryRepRecVO>&)>;
void QV_TurnDate_presentCommoditySearch(platform::ui::ViewController& screen, QV_TurnDate_SearchFinish finish);

// Registers the query menu in "QV_TurnDatemainVC" and each query screen in
// the storyboard of its own name. Main thread; more calls change nothing.
void QV_TurnDate_registerQueryScreens();
