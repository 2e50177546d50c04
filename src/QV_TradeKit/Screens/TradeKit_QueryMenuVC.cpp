/*
 * Shows the menu entries as a grouped table and opens the screen behind a chosen row. The table
 * gets its cells from cellForRowAtIndexPath() and reports taps to didSelectRowAtIndexPath(), which
 * hands the path to openEntry(). Both ways turn a path into an entry through entryIndex(): with 5
 * entries there are sections of 2, 2 and 1 rows, and section 2, row 0 is entry 4.
 */
#include "QV_TradeKit/Screens/TradeKit_QueryMenuVC.h"

#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

TradeKit_QueryMenuVC::TradeKit_QueryMenuVC(TradeKit_ScreenModule module, std::vector<Entry> entries,
                                           std::string rootName, std::string tableName)
    : TradeKit_BaseViewController(std::move(module)),
      entries_(std::move(entries)),
      rootName_(std::move(rootName)),
      tableName_(std::move(tableName)) {}

void TradeKit_QueryMenuVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QString::fromStdString(rootName_));
  root->setBackgroundColor(QColor(240, 239, 245));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  table_ = new platform::ui::TableView(root, platform::ui::TableView::Style::Grouped);
  table_->setObjectName(QString::fromStdString(tableName_));
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setRowHeight(44);
  table_->setTableFooterView(new QWidget);  // no separators under the last row
  setView(root);
}

void TradeKit_QueryMenuVC::viewDidLayoutSubviews() {
  TradeKit_BaseViewController::viewDidLayoutSubviews();
  table_->setGeometry(view()->rect());
}

platform::ui::TableViewCell* TradeKit_QueryMenuVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                         platform::ui::IndexPath path) {
  using platform::ui::TableViewCell;
  auto* cell = table.dequeueReusableCell(QStringLiteral("listCell"));
  if (!cell) {
    cell = new TableViewCell(QStringLiteral("listCell"));
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  }
  const int index = entryIndex(path);
  const bool known = index >= 0 && index < int(entries_.size());
  // The title is set on each call, since a reused cell still carries another row's text; an index
  // outside the entries gives an empty title.
  cell->textLabel()->setText(
      known ? platform::ui::Bundle::named(module().bundleName).text(entries_[std::size_t(index)].titleKey) : QString());
  return cell;
}

void TradeKit_QueryMenuVC::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  openEntry(path);
}

bool TradeKit_QueryMenuVC::openEntry(platform::ui::IndexPath path) {
  const int index = entryIndex(path);
  // The row is checked apart from the index because a bad row can land on a valid entry: section
  // 0, row 2 gives 2, which belongs to section 1, row 0.
  if (path.row < 0 || path.row > 1 || index < 0 || index >= int(entries_.size())) return false;
  const Entry& entry = entries_[std::size_t(index)];
  auto screen = platform::ui::Storyboard::storyboardWithName(entry.storyboard)
                    .instantiateViewControllerWithIdentifier(entry.identifier ? entry.identifier : entry.storyboard);
  auto* navigation = navigationController();
  // The screen is made first, so without a navigation stack it is discarded unpushed.
  if (!screen || !navigation) return false;
  navigation->pushViewController(std::move(screen), true);
  return true;
}
