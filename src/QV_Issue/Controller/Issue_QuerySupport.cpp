#include "QV_Issue/Controller/Issue_QuerySupport.h"

#include "QV_Issue/Controller/Issue_SearchViewController.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/ViewController.h"

QString Issue_queryText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

QString Issue_formatted(const Issue_CellValue& value, std::int64_t formatType) {
  return QString::fromStdString(Issue_FormatColItemInfoTool::getFormatResult(value, formatType));
}

void Issue_presentCommoditySearch(platform::ui::ViewController& screen, Issue_CommodityFinishBlock finish) {
  auto search = std::make_shared<Issue_SearchViewController>();
  search->setSearchFinishBlock([finish = std::move(finish)](const std::optional<Issue_CommodityQueryInfo>& pick) {
    if (finish) finish(pick);
  });
  search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  screen.presentViewController(std::move(search), true);
}
