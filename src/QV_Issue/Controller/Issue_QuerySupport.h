#pragma once

// The issue module's binding of the kit's query support: queries whose
// refusals and failures go to the module's error tool, the side filter over
// the module's option lists, the module's search screen, texts and cell
// formats. Main thread but for the exchange itself.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_FormatColItemInfoTool.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "QV_Issue/Tools/Issue_SetViewTool.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"

// The kit's query send with the module's error tool.
template <class Reply>
void Issue_sendQuery(const std::shared_ptr<Issue_MemoryData>& state, std::shared_ptr<const RequestVO> request,
                     std::weak_ptr<bool> alive, std::string who,
                     std::function<void(const TradeKit_Exchange<Reply>&)> done) {
  TradeKit_sendQuery<Reply>(Issue_ProcessErrorTool::tool(), state, std::move(request), std::move(alive),
                            std::move(who), std::move(done));
}

// The side filter over the module's option lists.
class Issue_SideFilter : public TradeKit_SideFilter {
 public:
  Issue_SideFilter() : TradeKit_SideFilter(Issue_SelectItemsUtil::lists()) {}
};

// Called with the commodity chosen on the search screen, or with nothing
// when the user closes it without a pick.
using Issue_CommodityFinishBlock = std::function<void(std::optional<Issue_CommodityQueryInfo>)>;

// Presents the module's search screen full screen over `screen`, handing it
// `finish`.
void Issue_presentCommoditySearch(platform::ui::ViewController& screen, Issue_CommodityFinishBlock finish);

// Opens the quotation of `commodityID` through the trade manager's bridge,
// pushed on `screen`'s navigation stack without the bottom bar.
void Issue_openQuotation(platform::ui::ViewController& screen, const Issue_MemoryData& state,
                         const std::string& commodityID);

// The profit ratio of one holding: profit / margin "%.2f%%", "0.00%" for a margin of 0.
QString Issue_bailProportion(const Issue_HoldingInfo& row);
// The ratio "%.2f%%" of profit x 100 / margin, "0.00%" for a margin of 0.
QString Issue_profitRatio(double profit, double margin);

// The module bundle's text of `key`.
QString Issue_queryText(const char* key);
// Formats through the module's cell formatter.
QString Issue_formatted(const Issue_CellValue& value, std::int64_t formatType);
