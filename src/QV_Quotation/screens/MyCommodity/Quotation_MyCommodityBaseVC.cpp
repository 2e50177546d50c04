/*
 * Shows a row model in a banded table and turns taps into sorting or a detail screen. applyList
 * and updateCurrentTableView change the model and then reload the table, whose data-source and
 * delegate methods read the groups back out of it. Both load the view first, because the labels
 * and the table they touch are made with it. Requests go through a requester that is built on
 * first use and looks up the memory store again for each call. The three concrete lists at the end
 * add only a config.
 */
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityBaseVC.h"

#include <algorithm>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_QuoteRowCell.h"

using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::TableView;

namespace {

// The palette is copied, changed in one role and set back, so the view keeps its other colours.
// Without autoFillBackground a plain QWidget would not paint the Window colour at all.
void paintMyCommodityBackground(QWidget* view, const QColor& color) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, color);
  view->setPalette(palette);
  view->setAutoFillBackground(true);
}

}  // namespace

// The config is moved into the base, so later code has to read it from band_.
Quotation_MyCommodityBaseVC::Quotation_MyCommodityBaseVC(Quotation_MyCommodityListConfig config)
    : Quotation_BandListVC(std::move(config)), model_(Quotation_MultiQuoteItemInfo::getHTItemInfo()) {}

// The requester goes while the model and the scheduler still exist. It may never have been built,
// and resetting an empty pointer does nothing.
Quotation_MyCommodityBaseVC::~Quotation_MyCommodityBaseVC() { requester_.reset(); }

// ---- views ----------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::makeBackground(QWidget* root) {
  // The empty-state label hides behind the rows.
  emptyLabel_ = new Label(root);
  emptyLabel_->setObjectName(QStringLiteral("noMycommodityLabel"));
  emptyLabel_->setFont(platform::ui::systemFont(15));
  emptyLabel_->setTextAlignment(Qt::AlignHCenter);
  emptyLabel_->setNumberOfLines(0);
}

// Sets only the look of the title; viewDidLoad fills in the text from the model's "Code" column.
QWidget* Quotation_MyCommodityBaseVC::makeFixedTitle(QWidget* band) {
  codeTitle_ = new Label(band);
  codeTitle_->setObjectName(QStringLiteral("commodityCodeTitle"));
  codeTitle_->setFont(platform::ui::systemFont(13));
  codeTitle_->setTextColor(QColor(85, 85, 85));
  codeTitle_->setTextAlignment(Qt::AlignHCenter);
  return codeTitle_;
}

void Quotation_MyCommodityBaseVC::laidOut(QSize size, int top) {
  // Leaves 20 points free on each side: a width of 320 gives a label 280 wide. Below 40 the width
  // stops at 0 instead of turning negative.
  emptyLabel_->setGeometry(20, top + 40, std::max(size.width() - 40, 0), 60);
}

void Quotation_MyCommodityBaseVC::viewDidLoad() {
  Quotation_BandListVC::viewDidLoad();
  codeTitle_->setText(QString::fromStdString(model_.columns().at("Code").name()));
  emptyLabel_->setText(bundleText("NoMyCommodity"));
  // The list starts in the user's own order, and the sort is set before the rows go in and
  // setDisplayArray runs.
  model_.setSort(std::string(Quotation_MyCommodityRows::kUserOrder), 0);
  // Without a store the model gets no rows here, and the empty-state label shows until applyList
  // brings some.
  if (const auto store = Quotation_MemoryData::current())
    model_.setDataList(Quotation_MyCommodityStorage::inMemory(*store, band_.tradeModeID));
  model_.setDisplayArray();
  showRowsOrEmptyLabel();
  // Connected last, so the table's first questions already meet a filled model.
  table_->setDataSource(this);
  table_->setDelegate(this);
}

void Quotation_MyCommodityBaseVC::viewWillAppear(bool animated) {
  Quotation_BandListVC::viewWillAppear(animated);
  // Read from the scheme on each appearance, not just at load, so a colour changed while the
  // screen was away is picked up.
  emptyLabel_->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::ProductName));
}

// ---- rows -----------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::applyList(const std::vector<Quotation_MyCommodityQuote>& listed) {
  // May be called before the list was ever shown. Loading runs viewDidLoad, which fills the model
  // from memory first; the given list is then applied on top.
  loadViewIfNeeded();
  model_.getRightDataList(listed);
  showRowsOrEmptyLabel();
  table_->reloadData();
}

// Runs at load and from applyList. A merged reply reloads the table without it, so visibility
// changes only when a whole list is applied.
void Quotation_MyCommodityBaseVC::showRowsOrEmptyLabel() {
  // An empty list uncovers the empty-state label, which hides behind rows.
  table_->setVisible(!model_.dataList().empty());
  emptyLabel_->setVisible(model_.dataList().empty());
}

// An empty reply is a valid call: it merges no quotes but still redraws the rows, which the
// container uses when only the commodity properties are new.
void Quotation_MyCommodityBaseVC::updateCurrentTableView(const std::vector<Quotation_MyCommodityQuote>& reply) {
  loadViewIfNeeded();
  model_.updateCurrentTableView(reply);
  reloadContent();
}

void Quotation_MyCommodityBaseVC::reloadContent() {
  hideActivityIndicatorView();
  table_->reloadData();
}

int Quotation_MyCommodityBaseVC::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(model_.groups().size());
}

int Quotation_MyCommodityBaseVC::numberOfRowsInSection(TableView&, int section) {
  // A section outside the groups counts as empty, matching the null that rowAt returns for it.
  if (section < 0 || section >= static_cast<int>(model_.groups().size())) return 0;
  return static_cast<int>(model_.groups()[static_cast<std::size_t>(section)].rows.size());
}

// Returns null for a path outside the model. With groups of 3 and 1 rows, section 1 row 0 gives
// the last row and section 1 row 1 gives null. The pointer leads into the model's groups, so use
// it at once and don't keep it across a merge, a sort or a new list.
const Quotation_MyCommodityQuote* Quotation_MyCommodityBaseVC::rowAt(IndexPath path) const {
  const auto& groups = model_.groups();
  if (path.section < 0 || path.section >= static_cast<int>(groups.size())) return nullptr;
  const auto& rows = groups[static_cast<std::size_t>(path.section)].rows;
  if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<std::size_t>(path.row)];
}

// The ID "-1" stands for several markets; any other value means one. Without a store the answer is
// false, so headers are shown.
bool Quotation_MyCommodityBaseVC::isSingleMarket() {
  const auto store = Quotation_MemoryData::current();
  return store && store->startData()->signalMarketID != "-1";
}

// A missing store, an unknown market and a market without a name all end in an empty text, so
// callers need no check of their own.
QString Quotation_MyCommodityBaseVC::marketName(const std::string& marketID) {
  const auto store = Quotation_MemoryData::current();
  const auto market = store ? store->caches().marketData(marketID) : nullptr;
  return market ? QString::fromStdString(market->marketName.value_or("")) : QString();
}

// Has to use the same single-market test as viewForHeaderInSection, or the table would reserve
// room for a header that is never made.
double Quotation_MyCommodityBaseVC::heightForHeaderInSection(TableView&, int) {
  return isSingleMarket() ? 0 : kHeaderHeight;
}

QWidget* Quotation_MyCommodityBaseVC::viewForHeaderInSection(TableView&, int section) {
  if (isSingleMarket() || section < 0 || section >= static_cast<int>(model_.groups().size())) return nullptr;
  return makeMarketHeader(model_.groups()[static_cast<std::size_t>(section)].marketID, titleBackground_->width(), 0);
}

Quotation_ResizingView* Quotation_MyCommodityBaseVC::makeMarketHeader(const std::string& marketID, int width,
                                                                     int rightMargin) {
  // Made without a parent, so whoever receives the header has to take ownership. The label is the
  // header's child and lives as long as the layout function that captures it.
  auto* header = new Quotation_ResizingView;
  header->setObjectName(QStringLiteral("marketHeader"));
  header->resize(width, kHeaderHeight);
  paintMyCommodityBackground(header, Quotation_SchemeColors::sectionHeaderBack());
  auto* label = new Label(marketName(marketID), header);
  label->setObjectName(QStringLiteral("marketNameLabel"));
  label->setFont(platform::ui::systemFont(14));
  label->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::Number));
  header->setLayoutFunction([label, rightMargin](QSize size) {
    // Width left after 5 points on the left and the right margin: 320 with a margin of 60 gives
    // 255, while 40 with the same margin stops at 0.
    label->setGeometry(5, 0, std::max(size.width() - 5 - rightMargin, 0), kHeaderHeight);
  });
  return header;
}

platform::ui::TableViewCell* Quotation_MyCommodityBaseVC::cellForRowAtIndexPath(TableView& table, IndexPath path) {
  Quotation_QuoteRowCell* cell = rowCell(table, true);
  if (const Quotation_MyCommodityQuote* row = rowAt(path)) {
    // The local variable holds the property for the whole call, since the cell is given only the
    // raw pointer, which may be null.
    const auto property = propertyOf(row->marketID, row->commodityID);
    cell->setCommodityDetailWithSort(Quotation_QuoteRowValues::of(*row), property.get(), loadingText_);
    // The code shows before the properties arrive, from the row itself.
    if (!property)
      if (Label* code = cell->labelFor("Code")) code->setText(QString::fromStdString(row->commodityID.value_or("")));
  }
  return cell;
}

void Quotation_MyCommodityBaseVC::didSelectRowAtIndexPath(TableView& table, IndexPath path) {
  // The highlight is cleared even when the path no longer has a row and no detail opens.
  table.deselectRow(path, true);
  if (const Quotation_MyCommodityQuote* row = rowAt(path)) openDetail(row->marketID, row->commodityID);
}

// ---- titles ---------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::titleButtonClickedWithButton(platform::ui::Button& button, const std::string& key) {
  // The model changes first because the arrow below reads the new direction from it; the other way
  // round it would show the previous one.
  model_.changeSortField(key);
  showSortArrow(button, captionOf(key), model_.isDescend() == 1);
  table_->reloadData();
}

// ---- requests -------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::setScheduler(Quotation_MyCommodityRequests::Scheduler scheduler) {
  scheduler_ = std::move(scheduler);
  // A requester takes its scheduler when it is built, so the old one is dropped and the next
  // request builds another with the new timing.
  requester_.reset();
}

Quotation_MyCommodityRequester& Quotation_MyCommodityBaseVC::requester() {
  if (!requester_) {
    // Both callbacks capture nothing and fetch the current store on each call, so they hold on
    // neither to this screen nor to a store. Without a store, sending reports false and a property
    // counts as not yet known.
    requester_ = std::make_unique<Quotation_MyCommodityRequester>(
        [](std::shared_ptr<const Quotation_RequestVO> request) {
          const auto store = Quotation_MemoryData::current();
          return store && store->askForData(std::move(request));
        },
        [](const Quotation_CommodityInfo& key) {
          const auto store = Quotation_MemoryData::current();
          return store && store->caches().commodityProperty(key) != nullptr;
        },
        scheduler_);
  }
  return *requester_;
}

void Quotation_MyCommodityBaseVC::askForDataOnce() { requester().askForDataOnce(model_.dataList()); }

void Quotation_MyCommodityBaseVC::askForDataOnTimer() { requester().askForDataOnTimer(model_.dataList()); }

void Quotation_MyCommodityBaseVC::cancelRequests() {
  // Doesn't go through requester(), which would build one just to cancel nothing.
  if (requester_) requester_->cancel();
}

// ---- the three lists ------------------------------------------------------------

Quotation_MyCommodityListConfig Quotation_MyCommodityIssueVC::makeConfig() {
  // The values are positional and must keep the order of the config's fields. The three equal
  // names are the one notification that band and rows share; changing only one would stop them
  // scrolling together.
  return {"1",
          QStringLiteral("MyCommodityIssueContentCell"),
          Quotation_MultiQuoteItemInfo::getAllIssueMultiQuoteItem(),
          {"CurPrice", "UpValue", "UpRate", "TotalMoney", "TotalAmount", "AmountRate", "ConsignRate", "ChangeRate"},
          "syncMovingMyCommodityIssueScroller",
          "syncMovingMyCommodityIssueScroller",
          "syncMovingMyCommodityIssueScroller",
          "Quotation_MycommodityIssueAskDataThread"};
}

Quotation_MyCommodityListConfig Quotation_MyCommodityQuoteVC::makeConfig() {
  return {"3",
          QStringLiteral("MyCommodityQuoteContentCell"),
          Quotation_MultiQuoteItemInfo::getAllQuoteMultiQuoteItem(),
          {"CurPrice", "UpValue", "UpRate"},
          "syncMovingMycommodityQuoteScroller",
          "syncMovingMycommodityQuoteScroller",
          "syncMovingMycommodityQuoteScroller",
          "Quotation_MycommodityQuoteAskDataThread"};
}

Quotation_MyCommodityListConfig Quotation_MyCommodityTimebargainVC::makeConfig() {
  return {"4",
          QStringLiteral("MyCommodityTimebargainContentCell"),
          Quotation_MultiQuoteItemInfo::getAllTimebargainMultiQuoteItem(),
          {"CurPrice", "UpValue", "UpRate", "TotalMoney", "TotalAmount", "AmountRate", "ConsignRate"},
          "syncMovingMycommodityTimebargainScroller",
          "syncMovingMycommodityTimebargainScroller",
          "syncMovingMycommodityTimebargainScroller",
          "Quotation_MyCommodityTimebargainAskDataThread"};
}

// makeConfig is static, so it can run here before the base class exists.
Quotation_MyCommodityIssueVC::Quotation_MyCommodityIssueVC() : Quotation_MyCommodityBaseVC(makeConfig()) {}
Quotation_MyCommodityQuoteVC::Quotation_MyCommodityQuoteVC() : Quotation_MyCommodityBaseVC(makeConfig()) {}
Quotation_MyCommodityTimebargainVC::Quotation_MyCommodityTimebargainVC() : Quotation_MyCommodityBaseVC(makeConfig()) {}
