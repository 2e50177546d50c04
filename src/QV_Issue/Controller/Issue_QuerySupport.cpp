/*
 * Gathers what the query screens share: bundle texts, formatted cells, the commodity search, the
 * jump to a quotation and the profit ratio. The functions keep no state of their own; screens,
 * session state and values come in as arguments.
 */
#include "QV_Issue/Controller/Issue_QuerySupport.h"

#include "QV_Issue/Controller/Issue_SearchViewController.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type
#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

QString Issue_queryText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

QString Issue_formatted(const Issue_CellValue& value, std::int64_t formatType) {
  return QString::fromStdString(Issue_FormatColItemInfoTool::getFormatResult(value, formatType));
}

void Issue_presentCommoditySearch(platform::ui::ViewController& screen, Issue_CommodityFinishBlock finish) {
  auto search = std::make_shared<Issue_SearchViewController>();
  // The wrapper owns the moved callback, so it outlives this call. An empty callback is allowed
  // and the pick is then dropped.
  search->setSearchFinishBlock([finish = std::move(finish)](const std::optional<Issue_CommodityQueryInfo>& pick) {
    if (finish) finish(pick);
  });
  search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  screen.presentViewController(std::move(search), true);
}

void Issue_openQuotation(platform::ui::ViewController& screen, const Issue_MemoryData& state,
                         const std::string& commodityID) {
  const auto bridge = state.tradeManagerCommunicate();
  // A missing bridge, quotation screen or navigation controller ends the call quietly, with no
  // message to the user.
  if (!bridge) return;
  TradeVO trade;
  trade.tradeModeID = "1";
  trade.marketID = state.session().marketID;
  trade.commodityID = commodityID;
  auto quotation = bridge->gotoQuotation(trade);
  if (!quotation) return;
  // This must come before the push, which moves the pointer away.
  quotation->setHidesBottomBarWhenPushed(true);
  if (auto* navigation = screen.navigationController()) navigation->pushViewController(std::move(quotation), true);
}

QString Issue_profitRatio(double profit, double margin) {
  // A zero margin is caught before the division. Otherwise a profit of 50 on a margin of 200 gives
  // "25.00%", and a loss keeps its minus sign.
  if (margin == 0) return QStringLiteral("0.00%");
  return QString::fromStdString(platform::numtext::formatC("%.2f", profit * 100 / margin)) + QLatin1Char('%');
}

QString Issue_bailProportion(const Issue_HoldingInfo& row) { return Issue_profitRatio(row.newPriceLP(), row.Bail()); }
