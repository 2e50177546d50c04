/*
 * Shows two pages side by side, one grid of issue rankings and one of order rankings, under two
 * title buttons with a red marker that follows the scrolling. One object serves both grids as data
 * source and delegate and tells them apart by the tag of the issue grid. Lists come in through the
 * two install methods, before or after the view is loaded, and each replaces the whole previous
 * list. The flag behind isIssue() is set by button taps and by the scroll position, and
 * layoutAreas reads it to restore the page after a size change.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageTop5RankListVC.h"

#include <QVBoxLayout>

#include <algorithm>

#include "QV_FrameWork/Controller/MainPage/Framework_MainPageArtwork.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageChartsVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {

// Each grid registers its own pair of identifiers in viewDidLoad, and cellForItemAtIndexPath must
// ask for the same pair.
constexpr const char* kTop5IssueCellID = "Framework_Top5RankListIssueCell";
constexpr const char* kTop5OrdersCellID = "Framework_Top5RankListOrdersCell";
constexpr const char* kTop5IssueMoreID = "Issue_moreCellIndentifierID";
constexpr const char* kTop5OrdersMoreID = "orders_moreCellIndentifierID";
// As the grids' background, this grey shows through the one-point gaps between the white cells and
// so draws the dividing lines.
const QColor kTop5LineGrey(232, 232, 232);

// The "more" cell: a centred prompt that opens the full rankings page.
class Framework_Top5MoreCell final : public Framework_MainPageGridCell {
 public:
  explicit Framework_Top5MoreCell(const QString& identifier) : Framework_MainPageGridCell(identifier) {
    setBackgroundColor(Qt::white);
    label_ = new platform::ui::Label(mainpage::text("top5More"), contentView());
    label_->setObjectName(QStringLiteral("top5More"));
    label_->setFont(platform::ui::systemFont(14));
    label_->setTextColor(QColor(120, 120, 120));
    label_->setTextAlignment(Qt::AlignHCenter);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    Framework_MainPageGridCell::resizeEvent(event);
    label_->setGeometry(0, 0, width(), height());
  }

 private:
  platform::ui::Label* label_;
};

// The label belongs to `parent`. Text too wide for it may shrink to 0.7 of its size, so 13 points
// can go down to about 9.
platform::ui::Label* top5Label(QWidget* parent, const char* name, double size, bool bold = false) {
  auto* label = new platform::ui::Label(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(bold ? platform::ui::boldSystemFont(size) : platform::ui::systemFont(size));
  label->setTextAlignment(Qt::AlignHCenter);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.7);
  return label;
}

}  // namespace

// ---- cell ----

Framework_Top5RankListCell::Framework_Top5RankListCell(const QString& reuseIdentifier, bool issue)
    : Framework_MainPageGridCell(reuseIdentifier) {
  setBackgroundColor(Qt::white);
  // A long market name takes a second line in a third of a narrow phone.
  marketName_ = top5Label(contentView(), "marketName", 13, true);
  marketName_->setNumberOfLines(2);
  marketName_->setTextColor(QColor(51, 51, 51));
  tradingVolume_ = top5Label(contentView(), "tradingVolume", 13);
  tradingVolume_->setTextColor(QColor(102, 102, 102));
  // Only issue cells have this label. Code that also handles order cells must test the pointer
  // first, as resizeEvent does.
  if (issue) priceChangeRatio_ = top5Label(contentView(), "priceChangeRatio", 13);
  topRankImage_ = new platform::ui::ImageView(contentView());
  topRankImage_->setObjectName(QStringLiteral("topRankImage"));
  topRankImage_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  statusImage_ = new platform::ui::ImageView(contentView());
  statusImage_->setObjectName(QStringLiteral("statusImage"));
  statusImage_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
}

// The rows are stacked from y = 20: name to 54, volume to 72, ratio to 90. An issue cell therefore
// needs a height of 90, while an orders cell ends at 72. The status image is placed from the right
// edge and keeps 6 points free there.
void Framework_Top5RankListCell::resizeEvent(QResizeEvent* event) {
  Framework_MainPageGridCell::resizeEvent(event);
  const int w = width();
  topRankImage_->setGeometry(4, 2, 18, 19);
  statusImage_->setGeometry(w - 20, 4, 14, 14);
  // The name takes the whole width below the medal's row, room for two lines.
  const int top = 20;
  marketName_->setGeometry(6, top, w - 12, 34);
  tradingVolume_->setGeometry(6, top + 34, w - 12, 18);
  if (priceChangeRatio_) priceChangeRatio_->setGeometry(6, top + 52, w - 12, 18);
}

// ---- screen ----

class Framework_MainPageTop5RankListVC::PagesDelegate final : public platform::ui::ScrollViewDelegate {
 public:
  // Keeps a plain reference, so the delegate must not be called once its owner is gone; the
  // owner's destructor detaches it.
  explicit PagesDelegate(Framework_MainPageTop5RankListVC& owner) : owner_(owner) {}
  void scrollViewDidScroll(platform::ui::ScrollView& pages) override { owner_.pagesScrolled(pages.contentOffset().x()); }

 private:
  Framework_MainPageTop5RankListVC& owner_;
};

Framework_MainPageTop5RankListVC::Framework_MainPageTop5RankListVC() = default;

// The grids and the scroll view hold plain pointers to this object and to pagesDelegate_. They are
// cut here, before the members are destroyed, so that a late callback cannot reach a dead object.
// The null tests cover a screen whose view was never loaded.
Framework_MainPageTop5RankListVC::~Framework_MainPageTop5RankListVC() {
  for (CollectionView* grid : {issueCollectionView_, ordersCollectionView_}) {
    if (!grid) continue;
    grid->setDataSource(nullptr);
    grid->setDelegate(nullptr);
  }
  if (top5ScrollView_) top5ScrollView_->setDelegate(nullptr);
}

namespace {
QFont segmentTitleFont() { return platform::ui::systemFont(15); }
}  // namespace

// Pairs each title with the font that makeButton gives it; a change of title key or font must be
// made in both places.
std::vector<platform::ui::ShownText> Framework_MainPageTop5RankListVC::titlesShown() {
  return {{segmentTitleFont(), mainpage::text("top5IssueTitle")},
          {segmentTitleFont(), mainpage::text("top5OrdersTitle")}};
}

// The order matters: the cell width comes before the grids that use it, the scroll view before the
// grids placed inside it, and the layout handler last, because it touches all of them.
void Framework_MainPageTop5RankListVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  // Three cells and two one-point gaps fill a row: a width of 320 gives 318 / 3 = 106. This first
  // value follows the screen; layoutAreas replaces it when the view's width differs.
  cellWidth_ = (platform::ui::Screen::width() - 2) / 3.0;
  auto* root = new Framework_FrameLayoutView(view());
  root->setObjectName(QStringLiteral("top5Root"));

  auto makeButton = [root](const char* name, const char* titleKey) {
    auto* button = new platform::ui::Button(mainpage::text(titleKey), root, platform::ui::Button::Type::Custom);
    button->setObjectName(QString::fromLatin1(name));
    button->setTitleFont(segmentTitleFont());
    button->setBackgroundColor(Qt::white);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
  };
  issueBtn_ = makeButton("IssueBtn", "top5IssueTitle");
  ordersBtn_ = makeButton("ordersBtn", "top5OrdersTitle");
  issueBtn_->addAction([this](platform::ui::Button&) { IssueBtnClick(); });
  ordersBtn_->addAction([this](platform::ui::Button&) { OrdersBtnClick(); });
  auto* marker = new platform::ui::View(root);
  marker->setObjectName(QStringLiteral("followView"));
  marker->setBackgroundColor(mainpage::kRiseRed);
  followView_ = marker;
  auto* line = new platform::ui::View(root);
  line->setObjectName(QStringLiteral("top5Line"));
  line->setBackgroundColor(kTop5LineGrey);

  top5ScrollView_ = new platform::ui::ScrollView(root);
  top5ScrollView_->setObjectName(QStringLiteral("top5ScrollView"));
  top5ScrollView_->setPagingEnabled(true);
  top5ScrollView_->setBounces(false);
  top5ScrollView_->setShowsHorizontalScrollIndicator(false);
  top5ScrollView_->setShowsVerticalScrollIndicator(false);
  pagesDelegate_ = std::make_unique<PagesDelegate>(*this);
  top5ScrollView_->setDelegate(pagesDelegate_.get());

  auto makeGrid = [this](const char* name, const char* cellID, const char* moreID, bool issue) {
    auto* grid = new CollectionView(top5ScrollView_->contentView());
    grid->setObjectName(QString::fromLatin1(name));
    grid->setBackgroundColor(kTop5LineGrey);
    // The grids stay still themselves; sideways movement between them belongs to the surrounding
    // scroll view.
    grid->setScrollEnabled(false);
    grid->setItemSize(QSizeF(cellWidth_, kCellHeight));
    grid->setMinimumInteritemSpacing(1);
    grid->setMinimumLineSpacing(1);
    grid->setSectionInset({1, 0, 0, 0});
    grid->registerCell(QString::fromLatin1(cellID),
                       [issue](const QString& id) { return new Framework_Top5RankListCell(id, issue); });
    grid->registerCell(QString::fromLatin1(moreID), [](const QString& id) { return new Framework_Top5MoreCell(id); });
    grid->setDataSource(this);
    grid->setDelegate(this);
    return grid;
  };
  issueCollectionView_ = makeGrid("IssueCellectionView", kTop5IssueCellID, kTop5IssueMoreID, true);
  // Only the issue grid gets this tag, and listOf takes a grid with another tag for the orders
  // grid. It must be set before the first reload, or this grid would be filled from the orders
  // list.
  platform::ui::setTag(issueCollectionView_, kIssueGridTag);
  ordersCollectionView_ = makeGrid("ordersCellectionView", kTop5OrdersCellID, kTop5OrdersMoreID, false);

  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(root);
  // setLayoutHandler calls the handler at once with the current size, so every widget that
  // layoutAreas uses must exist by now.
  root->setLayoutHandler([this](QSize size) { layoutAreas(size); });
  // Needed for the first display, since pagesScrolled leaves the colours alone at offset 0.
  colourButtons(true);
  // Lists installed before the view was loaded could not reload a grid then; these two calls bring
  // them up.
  issueCollectionView_->reloadData();
  ordersCollectionView_->reloadData();
}

// Runs on every size change of the root view. A width of 0 or less is skipped, which keeps the
// cell width from turning negative.
void Framework_MainPageTop5RankListVC::layoutAreas(QSize size) {
  const int width = size.width();
  if (width <= 0 || !issueBtn_) return;
  // The buttons stop 2 points above the bottom of the title area, leaving that strip to the
  // marker.
  issueBtn_->setGeometry(0, 0, width / 2, static_cast<int>(kTopViewHeight) - 2);
  // Takes what the integer division leaves over: a width of 375 gives 187 for the first button and
  // 188 for this one.
  ordersBtn_->setGeometry(width / 2, 0, width - width / 2, static_cast<int>(kTopViewHeight) - 2);
  if (auto* line = view()->findChild<QWidget*>(QStringLiteral("top5Line")))
    line->setGeometry(0, static_cast<int>(kTopViewHeight), width, 1);
  // Three cells to a row whatever the width (the window may change size).
  if (const double cell = (width - 2) / 3.0; cell != cellWidth_) {
    cellWidth_ = cell;
    // Both grids are reloaded so that their cells are laid out again at the new item size.
    for (CollectionView* grid : {issueCollectionView_, ordersCollectionView_}) {
      grid->setItemSize(QSizeF(cellWidth_, kCellHeight));
      grid->reloadData();
    }
  }
  const int pagesTop = static_cast<int>(kTopViewHeight) + 1;
  top5ScrollView_->setGeometry(0, pagesTop, width, static_cast<int>(kBottomScrollViewHeight));
  top5ScrollView_->setContentSize(QSizeF(2.0 * width, kBottomScrollViewHeight));
  issueCollectionView_->setGeometry(0, 0, width, static_cast<int>(kBottomScrollViewHeight));
  ordersCollectionView_->setGeometry(width, 0, width, static_cast<int>(kBottomScrollViewHeight));
  // The orders page starts at the current width, so an offset from the old width no longer fits:
  // going from 375 to 414, it moves from 375 to 414.
  top5ScrollView_->setContentOffset(QPointF(isIssue() ? 0 : width, 0));
  // Called directly because the marker must move with the buttons even if the offset stays the
  // same, as on the issue page at 0.
  pagesScrolled(top5ScrollView_->contentOffset().x());
}

void Framework_MainPageTop5RankListVC::colourButtons(bool issue) {
  issueBtn_->setTitleColor(issue ? mainpage::kRiseRed : QColor(Qt::black));
  ordersBtn_->setTitleColor(issue ? QColor(Qt::black) : mainpage::kRiseRed);
}

// The flag and colours change at once while the scroll is animated; pagesScrolled moves the marker
// along with it.
void Framework_MainPageTop5RankListVC::IssueBtnClick() {
  setIsIssue(true);
  top5ScrollView_->setContentOffset(QPointF(0, 0), true);
  colourButtons(true);
}

void Framework_MainPageTop5RankListVC::OrdersBtnClick() {
  setIsIssue(false);
  top5ScrollView_->setContentOffset(QPointF(top5ScrollView_->width(), 0), true);
  colourButtons(false);
}

// Maps the offset linearly onto the path between the button centres. At width 375 the centres are
// 93 and 280, so offset 0 puts the marker's left edge at 57, offset 375 at 244, and half way,
// 187.5, at 150.
void Framework_MainPageTop5RankListVC::pagesScrolled(double offsetX) {
  const double width = top5ScrollView_ ? top5ScrollView_->width() : 0;
  // Also guards the division by the width below.
  if (width <= 0) return;
  const double from = issueBtn_->geometry().center().x();
  const double to = ordersBtn_->geometry().center().x();
  const int markerWidth = 72;
  const double centre = from + offsetX * (to - from) / width;
  followView_->setGeometry(static_cast<int>(centre - markerWidth / 2.0), static_cast<int>(kTopViewHeight) - 2,
                           markerWidth, 2);
  // Orders counts as chosen only when its page is fully reached; an offset between the pages means
  // issue, and offset 0 changes neither flag nor colours.
  if (offsetX >= width) {
    setIsIssue(false);
    colourButtons(false);
  } else if (offsetX > 0) {
    setIsIssue(true);
    colourButtons(true);
  }
}

// Before the view is loaded the list is only stored, and viewDidLoad shows it later.
void Framework_MainPageTop5RankListVC::installIssueList(Framework_ChartsList list) {
  dataArray_1_ = std::move(list);
  if (issueCollectionView_) issueCollectionView_->reloadData();
}

void Framework_MainPageTop5RankListVC::installOrderList(Framework_ChartsList list) {
  dataArray_2_ = std::move(list);
  if (ordersCollectionView_) ordersCollectionView_->reloadData();
}

// Touches none of the screen's lists: the result, which may be empty, goes back to the caller, who
// passes a list on through installIssueList.
std::optional<Framework_ChartsList> Framework_MainPageTop5RankListVC::queryIssueData(
    const mainpage::Framework_RankingSource& source) {
  return mainpage::queryRanking(source, mainpage::kIssueMode, "5");
}

std::optional<Framework_ChartsList> Framework_MainPageTop5RankListVC::queryTimebargainData(
    const mainpage::Framework_RankingSource& source) {
  return mainpage::queryRanking(source, mainpage::kOrderMode, "5");
}

// Returns a reference to the stored list itself, whose contents change with the next install.
const Framework_ChartsList& Framework_MainPageTop5RankListVC::listOf(const CollectionView& view) const {
  return platform::ui::tagOf(&view) == kIssueGridTag ? dataArray_1_ : dataArray_2_;
}

// A list shorter than kShownRows gives one cell per entry and no "more" cell. With kShownRows
// entries or more, the count is capped and one extra cell is added for the prompt.
int Framework_MainPageTop5RankListVC::numberOfItemsInSection(CollectionView& view, int) {
  const int count = std::min(static_cast<int>(listOf(view).size()), kShownRows);
  return count == kShownRows ? count + 1 : count;
}

platform::ui::CollectionViewCell* Framework_MainPageTop5RankListVC::cellForItemAtIndexPath(CollectionView& view,
                                                                                          IndexPath position) {
  const bool issue = platform::ui::tagOf(&view) == kIssueGridTag;
  // Must be decided before the cast below, since the "more" cell is not a
  // Framework_Top5RankListCell.
  if (position.row == kShownRows)
    return view.dequeueReusableCell(QString::fromLatin1(issue ? kTop5IssueMoreID : kTop5OrdersMoreID));
  auto* cell = static_cast<Framework_Top5RankListCell*>(
      view.dequeueReusableCell(QString::fromLatin1(issue ? kTop5IssueCellID : kTop5OrdersCellID)));
  const Framework_ChartsList& list = listOf(view);
  // A row outside the list gets the cell as dequeued, without reading past the end.
  if (position.row < 0 || position.row >= static_cast<int>(list.size())) return cell;
  const Framework_ChartsItemVO& item = list[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("top5Cell%1").arg(position.row));
  cell->topRankImage()->setImage(mainpage::artwork::medal(position.row));
  cell->marketName()->setText(QString::fromStdString(item.marketName.value_or("")));
  cell->tradingVolume()->setText(mainpage::shortNumber(item.tradeMoney()));
  cell->statusImage()->setImage(mainpage::artwork::tradeState(item.status().value_or("")));
  // The colour of the change also replaces the volume's grey here; order cells keep the grey from
  // their constructor.
  if (issue && item.chartsIssue) {
    const mainpage::Framework_RankChange change = mainpage::top5Change(*item.chartsIssue);
    cell->priceChangeRatio()->setText(change.text);
    cell->priceChangeRatio()->setTextColor(change.colour);
    cell->tradingVolume()->setTextColor(change.colour);
  }
  return cell;
}

// Three outcomes: an issue entry opens its commodity if it has issue data, an order entry does
// nothing, and the "more" cell opens the full rankings in the mode of the tapped grid.
void Framework_MainPageTop5RankListVC::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  view.deselectItem(position);
  const bool issue = platform::ui::tagOf(&view) == kIssueGridTag;
  tradeModeID_ = std::string(issue ? mainpage::kIssueMode : mainpage::kOrderMode);
  const Framework_ChartsList& list = listOf(view);
  // The list may hold more than kShownRows entries, so the "more" cell's row can be a valid index
  // too; the last test keeps it from being taken for an entry.
  if (position.row >= 0 && position.row < static_cast<int>(list.size()) && position.row < kShownRows) {
    if (!issue) return;
    if (const auto& row = list[static_cast<std::size_t>(position.row)].chartsIssue)
      mainpage::openRankedCommodity(*this, *row);
    return;
  }
  auto charts = platform::ui::Storyboard(mainpage::kMainPageStoryboard)
                    .instantiate<Framework_MainPageChartsVC>(mainpage::kChartsVC);
  if (!charts || !navigationController()) return;
  // The mode is set before the push, so the rankings page has it before it is shown. The push
  // takes over ownership, and `charts` must not be used afterwards.
  charts->setTradeModeID(tradeModeID_);
  navigationController()->pushViewController(std::move(charts), true);
}
