/*
 * Drives a list of records and, separately, a scrolling form of captions and values. In the list,
 * an appearance, a notification or a pull leads to the subclass's query(), and showRows() later
 * swaps the table for the empty-list view when no record is left. loadView() must have run before
 * showRows(), endRefreshing() or toggleRow(), which use tableView_ unchecked. The form names its
 * value labels while it is built, and setValue() and value() find them by that name.
 */
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "platform/ui/Controls.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"

TradeKit_QueryListVC::TradeKit_QueryListVC(TradeKit_ScreenModule module, std::shared_ptr<platform::Clock> clock,
                                           std::string rootName, std::string tableName, bool pagesOlder)
    : TradeKit_BaseViewController(std::move(module)),
      rootName_(std::move(rootName)),
      tableName_(std::move(tableName)),
      pagesOlder_(pagesOlder),
      refreshRule_(std::move(clock)) {}

// Callbacks hold alive_ weakly, but one may have locked it and keep the bool past this destructor,
// so the flag is cleared as well.
TradeKit_QueryListVC::~TradeKit_QueryListVC() { *alive_ = false; }

void TradeKit_QueryListVC::loadView() {
  const auto list = TradeKit_makeListView(this, this, rootName_.c_str(), tableName_.c_str(), QColor(248, 247, 247));
  tableView_ = list.table;
  setView(list.root);
}

void TradeKit_QueryListVC::viewDidLayoutSubviews() {
  TradeKit_BaseViewController::viewDidLayoutSubviews();
  tableView_->setGeometry(view()->rect());
}

void TradeKit_QueryListVC::viewDidAppear(bool animated) {
  TradeKit_BaseViewController::viewDidAppear(animated);
  if (refreshRule_.shouldReloadOnAppear()) query();
}

void TradeKit_QueryListVC::viewDidDisappear(bool animated) {
  TradeKit_BaseViewController::viewDidDisappear(animated);
  refreshRule_.didDisappear();
}

// The pull controls are set here and not in loadView(), so endRefreshing() must allow for both
// being absent until the table has scrolled.
void TradeKit_QueryListVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  tableView_->setRefreshHeader([this] { query(); });
  if (pagesOlder_) tableView_->setLoadMoreFooter([this] { queryOlder(); });
}

void TradeKit_QueryListVC::observe(std::initializer_list<const char*> names) {
  // Calls add up: tokens_ keeps the earlier observers, and a name given twice is observed twice.
  auto tokens = TradeKit_observeForRefresh(names, refreshRule_, alive_, [this] { query(); });
  for (auto& token : tokens) tokens_.push_back(std::move(token));
}

// The subclass must have its new rows in place first, since both the reload and rowCount() read
// them.
void TradeKit_QueryListVC::showRows() {
  tableView_->reloadData();
  const bool empty = rowCount() == 0;
  tableView_->setVisible(!empty);  // the empty-list view takes its place
  if (headerView()) headerView()->setVisible(empty);
}

void TradeKit_QueryListVC::endRefreshing() {
  hideActivityIndicatorView();
  if (auto* header = tableView_->refreshHeader()) header->endRefreshing();
  if (auto* footer = tableView_->loadMoreFooter()) footer->endRefreshing();
}

void TradeKit_QueryListVC::toggleRow(int section) {
  // A section holds one row, so when toggle() does not ask for the whole table, reloading row 0
  // redraws the entire record.
  if (rows_.toggle(section) == TradeKit_ExpandableRows::Reload::Table)
    tableView_->reloadData();
  else
    tableView_->reloadRows({{section, 0}}, platform::ui::RowAnimation::Fade);
}

TradeKit_CaptionValueTable::TradeKit_CaptionValueTable(QWidget* root, const std::vector<Panel>& panels,
                                                       const QColor& border) {
  content_ = platform::ui::ScrollView::makeLayoutContent(root);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(10);
  const auto label = [](QWidget* parent, const QString& text, int pixelSize, const QColor& colour,
                        Qt::Alignment align) {
    auto* made = new platform::ui::Label(text, parent);
    QFont font = made->font();
    font.setPixelSize(pixelSize);
    made->setFont(font);
    made->setTextColor(colour);
    made->setTextAlignment(align);
    made->setMinimumHeight(pixelSize + 10);
    return made;
  };
  for (const Panel& panel : panels) {
    auto* frame = new platform::ui::View(content_);
    frame->setObjectName(QStringLiteral("captionValuePanel"));
    frame->setBackgroundColor(QColor(255, 255, 255));
    frame->setBorderWidth(1);
    frame->setBorderColor(border);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setVerticalSpacing(2);
    int line = 0;
    for (const Row& row : panel) {
      grid->addWidget(label(frame, row.caption, 14, QColor(120, 120, 120), Qt::AlignLeft), line, 0);
      auto* value = label(frame, QString(), 14, QColor(51, 51, 51), Qt::AlignRight);
      // The name is the only link from setValue() to this label, and findChild() returns a single
      // match, so names should be unique across all panels.
      value->setObjectName(QString::fromStdString(row.name));
      value->setAdjustsFontSizeToFitWidth(true);
      grid->addWidget(value, line, 1);
      grid->setColumnStretch(1, 1);
      ++line;
    }
    column->addWidget(frame);
  }
  // Takes the spare height, so that a few panels stay at the top instead of spreading out.
  column->addStretch(1);
}

// Without a colour the label keeps its last one: a value set in red and then updated with text
// alone stays red.
void TradeKit_CaptionValueTable::setValue(const std::string& name, const QString& text, std::optional<QColor> colour) {
  auto* label = content_->findChild<platform::ui::Label*>(QString::fromStdString(name));
  if (!label) return;
  label->setText(text);
  if (colour) label->setTextColor(*colour);
}

QString TradeKit_CaptionValueTable::value(const std::string& name) const {
  auto* label = content_->findChild<platform::ui::Label*>(QString::fromStdString(name));
  return label ? label->text() : QString();
}
