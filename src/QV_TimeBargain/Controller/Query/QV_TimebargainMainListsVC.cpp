#include "QV_TimeBargain/Controller/Query/QV_TimebargainMainListsVC.h"

#include "QV_TimeBargain/Controller/Query/QV_TimebargainQuerySupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

const std::array<QV_TimebargainMainListsVC::Entry, 7>& QV_TimebargainMainListsVC::entries() {
  static const std::array<Entry, 7> kEntries = {{
      {"Timebargain_CommodityInfo", "QV_TimebargainCommodityInfoQueryVC"},
      {"Timebargain_FirmInfo", "QV_TimebargainFirmInfoQueryVC"},
      {"Timebargain_TradeQuery", "QV_TimebargainTradeQueryVC"},
      {"Timebargain_OrderQuery", "QV_TimebargainOrderQueryVC"},
      {"Timebargain_HoldingCollectQuery", "QV_TimebargainHoldingCollectQueryVC"},
      {"Timebargain_HoldingDetail", "QV_TimebargainHoldingDetailVC"},
      {"Timebargain_ConditionOrderQuery", "QV_TimebargainConditionOrderQueryVC"},
  }};
  return kEntries;
}

void QV_TimebargainMainListsVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("timebargainQueryMenu"));
  root->setBackgroundColor(QColor(240, 239, 245));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  table_ = new platform::ui::TableView(root, platform::ui::TableView::Style::Grouped);
  table_->setObjectName(QStringLiteral("mainTableView"));
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setRowHeight(44);
  table_->setTableFooterView(new QWidget);  // no separators under the last row
  setView(root);
}

void QV_TimebargainMainListsVC::viewDidLayoutSubviews() {
  QV_TimebargainBaseVC::viewDidLayoutSubviews();
  table_->setGeometry(view()->rect());
}

platform::ui::TableViewCell* QV_TimebargainMainListsVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              platform::ui::IndexPath path) {
  using platform::ui::TableViewCell;
  auto* cell = table.dequeueReusableCell(QStringLiteral("listCell"));
  if (!cell) {
    cell = new TableViewCell(QStringLiteral("listCell"));
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  }
  cell->textLabel()->setText(Timebargain_queryText(entries()[static_cast<std::size_t>(entryIndex(path))].titleKey));
  return cell;
}

void QV_TimebargainMainListsVC::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  const int index = entryIndex(path);
  if (index < 0 || index >= static_cast<int>(entries().size())) return;
  const char* name = entries()[static_cast<std::size_t>(index)].storyboard;
  auto screen = platform::ui::Storyboard::storyboardWithName(name).instantiateViewControllerWithIdentifier(name);
  auto* navigation = navigationController();
  if (screen && navigation) navigation->pushViewController(std::move(screen), true);
}
