/*
 * Lets the user reorder and delete the stored commodities of one trade mode. setDisplayArray loads
 * the stored list into model_, and the table methods draw from the model's groups, one section per
 * group. A move, a move-to-top or a deletion changes model_ first, then saves the flattened list,
 * then brings the table into line, so model and table must agree on sections and rows after each
 * step. Names come from the store's property cache; a row without one asks for it through the
 * lazily made asker_.
 */
#include "QV_Quotation/screens/MyCommodity/Quotation_EditMyCommodityVC.h"

#include <algorithm>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityBaseVC.h"
#include "platform/ui/Controls.h"

using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::TableView;
using Place = Quotation_MyCommodityEditModel::Place;

namespace {

const QColor kEditMoveToTopText(180, 180, 180);
const QColor kEditDeleteRed(231, 47, 46);
// The cell's constructor and the dequeue call must use the same identifier, or finished cells
// would not be found for reuse.
const QString kEditCellIdentifier = QStringLiteral("commodityCell");

// A row of the edit screen: name over code on the left, the delete button
// on the right; the table adds the reorder handle.
class Quotation_EditCommodityCell final : public platform::ui::TableViewCell {
 public:
  Quotation_EditCommodityCell() : TableViewCell(kEditCellIdentifier) {
    setSelectionStyle(SelectionStyle::None);
    name_ = new Label(contentView());
    name_->setObjectName(QStringLiteral("commodityNameLabel"));
    name_->setTag(Quotation_EditMyCommodityVC::kNameTag);
    name_->setFont(platform::ui::systemFont(15));
    name_->setAdjustsFontSizeToFitWidth(true);
    name_->setMinimumScaleFactor(0.8);
    name_->setLineBreakMode(Label::LineBreak::TruncateTail);
    code_ = new Label(contentView());
    code_->setObjectName(QStringLiteral("commodityCodeLabel"));
    code_->setTag(Quotation_EditMyCommodityVC::kCodeTag);
    code_->setFont(platform::ui::systemFont(11));
    // The button has to stay a direct child of the content view: deleteCommodityCell climbs
    // exactly two parents from it to reach the cell.
    delete_ = new Button(contentView(), Button::Type::Custom);
    delete_->setObjectName(QStringLiteral("deleteCommodityButton"));
    delete_->setTag(Quotation_EditMyCommodityVC::kDeleteTag);
  }
  Label* name() const { return name_; }
  Label* code() const { return code_; }
  Button* deleteButton() const { return delete_; }

 protected:
  // The labels leave 64 points free: 12 on the left, 44 for the button and a gap of 8. At a width
  // of 320 the name spans 12 to 268 and the button 276 to 320.
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const int width = contentView()->width();
    const int height = contentView()->height();
    delete_->setGeometry(std::max(width - 44, 0), 0, 44, height);
    name_->setGeometry(12, 3, std::max(width - 64, 0), 22);
    code_->setGeometry(12, 25, std::max(width - 64, 0), 15);
  }

 private:
  Label* name_;
  Label* code_;
  Button* delete_;
};

}  // namespace

Quotation_EditMyCommodityVC::Quotation_EditMyCommodityVC() = default;

// The reload callback captures this screen, so its subscription is dropped before the members it
// reaches are destroyed.
Quotation_EditMyCommodityVC::~Quotation_EditMyCommodityVC() {
  reloadObserver_.reset();
  asker_.reset();
}

// An index outside the trade modes, which includes an empty mode list, gives an empty string
// instead of reading past the array.
std::string Quotation_EditMyCommodityVC::currentTradeMode() const {
  if (currentSegmentIndex_ < 0 || currentSegmentIndex_ >= static_cast<std::int64_t>(tradeModeIDArray_.size()))
    return {};
  return tradeModeIDArray_[static_cast<std::size_t>(currentSegmentIndex_)];
}

void Quotation_EditMyCommodityVC::loadView() {
  table_ = new TableView;
  table_->setObjectName(QStringLiteral("marketCommodityTableView"));
  table_->setRowHeight(44);
  setView(table_);
}

void Quotation_EditMyCommodityVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  loadingText_ = bundleText("Loading......");
  // Must come before setDisplayArray, because it fills tradeModeIDArray_ and currentSegmentIndex_,
  // from which the list to load is found.
  setNavigationBarItems();
  table_->setBackgroundColor(Quotation_SchemeColors::background());
  table_->setSeparatorColor(Quotation_SchemeColors::separatorLine());
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setEditing(true);  // every row shows its reorder handle, for good
  table_->setTableFooterView(new QWidget);
  moveToTopButtons_.clear();
  setDisplayArray();
}

// firstSegmentIndex_ is read here, once, while the view loads; setting it later does not change
// the mode on show. The index actually selected is the one the choice returns. Without a segmented
// control a plain title takes its place.
void Quotation_EditMyCommodityVC::setNavigationBarItems() {
  auto choice = Quotation_ScreenTools::makeTradeModeChoice(
      firstSegmentIndex_, std::nullopt, [this](std::int64_t index) { changeTradeMode(index); });
  tradeModeIDArray_ = std::move(choice.tradeModeIDs);
  segments_ = choice.segments;
  currentSegmentIndex_ = choice.selected;
  if (segments_) {
    navigationItem().setTitleView(segments_);
  } else {
    setLogoTitle(bundleText("SetMyCommodity"));
  }
}

void Quotation_EditMyCommodityVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  Quotation_ScreenTools::paintNavigationBar(*this);
  // The subscription lasts from here to viewWillDisappear, so reload notifications are heard only
  // around the time the screen is on show.
  reloadObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      quotation_notifications::kEditMyCommodityPageShouldReload,
      [this](const platform::Notification&) { reloadContent(); });
}

void Quotation_EditMyCommodityVC::viewWillDisappear(bool animated) {
  Quotation_BaseVC::viewWillDisappear(animated);
  reloadObserver_.reset();
  // Only pending work is cancelled; the asker itself stays and is used again when the screen
  // returns.
  if (asker_) asker_->cancel();
}

// Redraws from model_ without reading the stored list again; what can change is the names, which
// cellForRowAtIndexPath looks up anew in the cache. The table is null until loadView has run.
void Quotation_EditMyCommodityVC::reloadContent() {
  if (table_) table_->reloadData();
}

// ---- the list -------------------------------------------------------------------

void Quotation_EditMyCommodityVC::setDisplayArray() {
  const std::string mode = currentTradeMode();
  if (Quotation_MyCommodityStorage::isKnownMode(mode)) model_.setList(Quotation_MyCommodityStorage::stored(mode));
  // Also brings the table back after deleting the last row has hidden it. The rows are not redrawn
  // here; changeTradeMode does that itself.
  table_->setVisible(!model_.isEmpty());
}

void Quotation_EditMyCommodityVC::changeTradeMode(std::int64_t index) {
  const auto count = static_cast<std::int64_t>(tradeModeIDArray_.size());
  // A bad index falls back to the first mode: with two modes, 2 or -1 becomes 0.
  currentSegmentIndex_ = index >= 0 && index < count ? index : 0;
  if (asker_) asker_->cancel();  // the names asked for belong to the other list
  setDisplayArray();
  // Cleared before the reload, because viewForHeaderInSection appends a control for each header it
  // makes.
  moveToTopButtons_.clear();
  if (!model_.isEmpty()) table_->reloadData();
}

// Writes the whole list under the trade mode on show, so it must run before currentSegmentIndex_
// changes. Without a current store nothing is written.
void Quotation_EditMyCommodityVC::saveCommodityArrayWithArray(const std::vector<Quotation_MyCommodityQuote>& list) {
  const auto store = Quotation_MemoryData::current();
  if (store) Quotation_MyCommodityStorage::save(*store, currentTradeMode(), list);
}

// ---- table ----------------------------------------------------------------------

int Quotation_EditMyCommodityVC::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(model_.groups().size());
}

int Quotation_EditMyCommodityVC::numberOfRowsInSection(TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(model_.groups().size())) return 0;
  return static_cast<int>(model_.groups()[static_cast<std::size_t>(section)].rows.size());
}

// Goes with viewForHeaderInSection, which returns no view in single-market mode; both must test
// the same condition.
double Quotation_EditMyCommodityVC::heightForHeaderInSection(TableView&, int) {
  return Quotation_MyCommodityBaseVC::isSingleMarket() ? 0 : kHeaderHeight;
}

QWidget* Quotation_EditMyCommodityVC::viewForHeaderInSection(TableView& table, int section) {
  if (Quotation_MyCommodityBaseVC::isSingleMarket() || section < 0 ||
      section >= static_cast<int>(model_.groups().size()))
    return nullptr;
  const QColor back = Quotation_SchemeColors::sectionHeaderBack();
  auto* header = Quotation_MyCommodityBaseVC::makeMarketHeader(
      model_.groups()[static_cast<std::size_t>(section)].marketID, table.width(), 71);
  const std::string& marketID = model_.groups()[static_cast<std::size_t>(section)].marketID;
  auto* control = new Button(header, Button::Type::Custom);
  control->setObjectName(QStringLiteral("moveToTop_") + QString::fromStdString(marketID));
  // The tag is the only link from the control to its group: marketHeaderClickHandle passes it to
  // the model, and deleteCommodityCell lowers it when a section above goes away.
  control->setTag(section);
  control->setBackgroundColor(back);
  // The control takes the right 71 points and the name gets the rest after a margin of 5, hence
  // 76. At a width of 320 the name spans 5 to 249 and the control 249 to 320. The captured control
  // is made with the header as its parent.
  header->setLayoutFunction([header, control](QSize size) {
    control->setGeometry(std::max(size.width() - 71, 0), 0, 71, kHeaderHeight);
    if (auto* name = header->findChild<Label*>(QStringLiteral("marketNameLabel")))
      name->setGeometry(5, 0, std::max(size.width() - 76, 0), kHeaderHeight);
  });
  control->setImage(Quotation_Icons::moveToTop(kEditMoveToTopText, 26));
  control->setTitle(bundleText("MoveToTop"));
  control->setTitleColor(kEditMoveToTopText);
  QFont italic = platform::ui::systemFont(13);
  italic.setItalic(true);
  control->setTitleFont(italic);
  control->addAction([this](Button& b) { marketHeaderClickHandle(b); });
  // Held as a QPointer, which turns null when the table destroys the header, so this list may
  // contain dead entries that moveToTopButtons() filters out.
  moveToTopButtons_.emplace_back(control);
  return header;
}

platform::ui::TableViewCell* Quotation_EditMyCommodityVC::cellForRowAtIndexPath(TableView& table, IndexPath path) {
  auto* cell = dynamic_cast<Quotation_EditCommodityCell*>(table.dequeueReusableCell(kEditCellIdentifier));
  // The action is attached only when a cell is made. Attaching it on reuse too would add another
  // action each time, and one click would then delete more than once.
  if (!cell) {
    cell = new Quotation_EditCommodityCell;
    cell->deleteButton()->addAction([this](Button& b) { deleteCommodityCell(b); });
  }
  cell->setBackgroundColor(Quotation_SchemeColors::background());
  cell->deleteButton()->setImage(Quotation_Icons::remove(kEditDeleteRed));
  if (path.section < 0 || path.section >= static_cast<int>(model_.groups().size())) return cell;
  const auto& rows = model_.groups()[static_cast<std::size_t>(path.section)].rows;
  if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return cell;
  const Quotation_MyCommodityQuote& entry = rows[static_cast<std::size_t>(path.row)];
  const Quotation_CommodityInfo key(entry.marketID, entry.commodityID);
  const auto store = Quotation_MemoryData::current();
  // Null both when there is no store and when the properties have not arrived; either way the row
  // shows the loading text.
  const auto property = store ? store->caches().commodityProperty(key) : nullptr;
  if (property && property->commodityName) {
    cell->name()->setText(QString::fromStdString(*property->commodityName));
  } else {
    cell->name()->setText(loadingText_);
    asker().ask(key);  // the name comes with the properties
  }
  cell->name()->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::ProductName));
  cell->code()->setText(QString::fromStdString(entry.commodityID.value_or("")));
  cell->deleteButton()->setObjectName(QStringLiteral("delete_") + QString::fromStdString(entry.commodityID.value_or("")));
  cell->code()->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::CommodityCode));
  return cell;
}

IndexPath Quotation_EditMyCommodityVC::targetIndexPathForMoveFromRowAtIndexPath(TableView&, IndexPath from,
                                                                                 IndexPath proposed) {
  // The model's rule is static and sees only the two places, not the list, so it can be asked
  // during a drag without changing anything.
  const Place to = Quotation_MyCommodityEditModel::target({from.section, from.row}, {proposed.section, proposed.row});
  return IndexPath{to.section, to.row};
}

// Runs when the row has been dropped. The model has to repeat the move, or later paths from the
// table would point at other entries; a move the model turns down is not saved.
void Quotation_EditMyCommodityVC::moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) {
  if (!model_.moveRow({from.section, from.row}, {to.section, to.row})) return;
  saveCommodityArrayWithArray(model_.flattened());
}

// ---- operations -----------------------------------------------------------------

std::vector<Button*> Quotation_EditMyCommodityVC::moveToTopButtons() const {
  std::vector<Button*> live;
  for (const auto& button : moveToTopButtons_)
    if (button) live.push_back(button.data());
  return live;
}

void Quotation_EditMyCommodityVC::marketHeaderClickHandle(Button& control) {
  // A refused move leaves the stored list, the scroll position and the headers as they are.
  if (!model_.moveGroupToTop(control.tag())) return;
  saveCommodityArrayWithArray(model_.flattened());
  // Scrolls back to the start, where the moved group now stands.
  table_->setContentOffset(QPointF(0, 0));
  moveToTopButtons_.clear();  // the headers are made again with their new places
  table_->reloadData();
}

void Quotation_EditMyCommodityVC::deleteCommodityCell(Button& button) {
  auto* cell = dynamic_cast<platform::ui::TableViewCell*>(button.parentWidget() ? button.parentWidget()->parentWidget()
                                                                                 : nullptr);
  // The path is looked up at click time and not kept in the button, since earlier moves and
  // deletions shift the rows.
  const auto path = cell ? table_->indexPathForCell(cell) : std::nullopt;
  if (!path) return;
  const auto deleted = model_.deleteRow({path->section, path->row});
  if (deleted == Quotation_MyCommodityEditModel::Deleted::Nothing) return;
  // Saved once for every kind of deletion, before the table is touched; the switch below only
  // decides how much has to be redrawn.
  saveCommodityArrayWithArray(model_.flattened());
  switch (deleted) {
    case Quotation_MyCommodityEditModel::Deleted::Row:
      // The section still has rows, so the other sections and their header tags stay valid and
      // only this row has to go.
      table_->deleteRows({*path}, platform::ui::RowAnimation::Fade);
      break;
    case Quotation_MyCommodityEditModel::Deleted::Section: {
      // Each control below the removed section names its group's new place.
      std::erase_if(moveToTopButtons_, [&](const QPointer<Button>& b) { return !b || b->tag() == path->section; });
      // The erase has already removed null pointers, so each one can be used here. With sections
      // 0, 1 and 2, deleting section 1 drops its control and changes tag 2 to 1.
      for (const auto& b : moveToTopButtons_)
        if (b->tag() > path->section) b->setTag(b->tag() - 1);
      table_->reloadData();
      break;
    }
    case Quotation_MyCommodityEditModel::Deleted::Everything:
      table_->reloadData();
      moveToTopButtons_.clear();
      // Nothing is left to show; setDisplayArray makes the table visible again once a loaded list
      // has entries.
      table_->hide();
      break;
    // Not reached, as this result has already returned above.
    case Quotation_MyCommodityEditModel::Deleted::Nothing:
      break;
  }
}

// ---- property requests ----------------------------------------------------------

void Quotation_EditMyCommodityVC::setScheduler(Quotation_MyCommodityRequests::Scheduler scheduler) {
  scheduler_ = std::move(scheduler);
  // An asker keeps the scheduler it was made with, so the old one is dropped and the next call of
  // asker() builds one with the new timing.
  asker_.reset();
}

// Made on first need, so a list whose names are all cached creates no asker. The callers that
// cancel therefore test asker_ first and do not call this.
Quotation_PropertyAsker& Quotation_EditMyCommodityVC::asker() {
  if (!asker_) {
    asker_ = std::make_unique<Quotation_PropertyAsker>(
        [](std::shared_ptr<const Quotation_RequestVO> request) {
          // The store is looked up for each request and not captured, so a request goes to the
          // store current at that moment; with none it reports false.
          const auto store = Quotation_MemoryData::current();
          return store && store->askForData(std::move(request));
        },
        scheduler_);
  }
  return *asker_;
}
