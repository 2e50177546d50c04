/*
 * Lays out a band of column titles above a table of quote rows and keeps their sideways positions
 * equal through two notifications: a scroll of the titles posts bandPosts with the offset, and a
 * bandFollows post sets the titles' offset. loadView() makes the views that layout() places, and
 * the feed notice coming or going runs layout() again because it moves the table's top. Derived
 * lists supply the fixed title, the tap handling and the requests, which a refresh thread triggers
 * on the main queue until threadClose().
 */
#include "QV_Quotation/screens/Base/Quotation_BandListVC.h"

#include <algorithm>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_QuoteRowCell.h"

namespace layout = Quotation_QuoteRowLayout;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::ScrollView;
using platform::ui::TableView;

namespace {

const QColor kBandTitleText(85, 85, 85);

// The key "Volume" gives "volumeButton"; the empty check keeps name[0] inside the string. Plain
// label titles get the same suffix, so the name does not tell whether a title can be tapped.
QString bandTitleName(const std::string& key) {
  QString name = QString::fromStdString(key);
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name + QStringLiteral("Button");
}

// The palette's Window colour shows because loadView() turns on autoFillBackground for the views
// painted this way.
void paintBandBackground(QWidget* view, const QColor& color) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, color);
  view->setPalette(palette);
}

}  // namespace

Quotation_BandListVC::Quotation_BandListVC(Quotation_BandConfig band)
    : band_(std::move(band)), captions_(Quotation_MultiQuoteItemInfo::getHTItemInfo()) {}

// The observer goes first, so no notification can move titleScroll_ during teardown; then the
// refresh thread is told to stop.
Quotation_BandListVC::~Quotation_BandListVC() {
  titleFollow_.reset();
  threadClose();
}

// ---- views ----------------------------------------------------------------------

QString Quotation_BandListVC::captionOf(const std::string& key) const {
  const auto column = captions_.find(key);
  return column == captions_.end() ? QString() : QString::fromStdString(column->second.name());
}

void Quotation_BandListVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setAutoFillBackground(true);
  makeBackground(root_);
  titleBackground_ = new Quotation_ResizingView(root_);
  titleBackground_->setObjectName(QStringLiteral("titleBackgroundView"));
  titleBackground_->setAutoFillBackground(true);
  fixedTitle_ = makeFixedTitle(titleBackground_);

  titleScroll_ = new ScrollView(titleBackground_);
  titleScroll_->setObjectName(QStringLiteral("titleScrollView"));
  titleScroll_->setShowsHorizontalScrollIndicator(false);
  titleScroll_->setShowsVerticalScrollIndicator(false);
  titleScroll_->setBounces(false);
  titleScroll_->setDelegate(this);
  for (const std::string& key : band_.columns) {
    // The fixed title stands for this column, so columns Name, A, B put two titles in the
    // scrolling part.
    if (key == "Name") continue;
    const QString caption = captionOf(key);
    QWidget* title = nullptr;
    if (std::find(band_.sortable.begin(), band_.sortable.end(), key) != band_.sortable.end()) {
      auto* button = new Button(titleScroll_->contentView(), Button::Type::Custom);
      button->setTitleFont(platform::ui::systemFont(13));
      button->setTitleColor(kBandTitleText);
      button->setContentHorizontalAlignment(Qt::AlignRight);
      button->setTitle(caption);
      // The key is captured by value because the button outlives this pass of the loop.
      button->addAction([this, key](Button& b) { titleTapped(b, key); });
      titleButtons_.emplace(key, button);
      title = button;
    } else {
      auto* label = new Label(caption, titleScroll_->contentView());
      label->setFont(platform::ui::systemFont(13));
      label->setTextColor(kBandTitleText);
      label->setTextAlignment(Qt::AlignRight);
      title = label;
    }
    title->setObjectName(bandTitleName(key));
    titleViews_.push_back(title);
  }

  table_ = new TableView(root_);
  table_->setObjectName(QStringLiteral("contentTableView"));
  table_->setRowHeight(layout::kRowHeight);
  table_->setShowsHorizontalScrollIndicator(false);
  setView(root_);
  // Set once every view exists, since layout() uses the titles and the table without a null check.
  root_->setLayoutFunction([this](QSize size) { layout(size); });
}

void Quotation_BandListVC::layout(QSize size) {
  const int width = size.width();
  const int fixed = layout::nameWidth(width);
  titleBackground_->setGeometry(0, 0, width, layout::kTitleHeight);
  fixedTitle_->setGeometry(0, 0, fixed, layout::kTitleHeight);
  titleScroll_->setGeometry(fixed, 0, std::max(width - fixed, 0), layout::kTitleHeight);
  // Titles start one column width apart but are 8 points narrower, which leaves a gap after each
  // right-aligned caption. With three titles x ends at 3 * kColumnWidth, so the content spans
  // whole columns, last gap included.
  int x = 0;
  for (QWidget* title : titleViews_) {
    title->setGeometry(x, 0, layout::kColumnWidth - 8, layout::kTitleHeight);
    x += layout::kColumnWidth;
  }
  titleScroll_->setContentSize(QSizeF(x, layout::kTitleHeight));
  // The notice takes its own band under the titles: it covers no row.
  const int top = layout::kTitleHeight + (isFeedNoticeShown() ? Quotation_FeedNotice::kHeight : 0);
  // The height is held at 0 when the root is shorter than the titles and the notice together.
  table_->setGeometry(0, top, width, std::max(size.height() - top, 0));
  laidOut(size, top);
}

void Quotation_BandListVC::relayout() { root_->relayout(); }

void Quotation_BandListVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  loadingText_ = bundleText("Loading......");
  titleFollow_ = platform::NotificationCenter::defaultCenter().addObserver(
      band_.bandFollows,
      [this](const platform::Notification& note) {
        // A post that carries no double under offsetKey leaves the titles where they are.
        if (const double* x = note.value<double>(band_.offsetKey)) titleScroll_->setContentOffset(QPointF(*x, 0));
      },
      this);
}

void Quotation_BandListVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  table_->setDataSource(this);
  table_->setDelegate(this);
  // The colours are read at each appearance, so a scheme changed while the list was away shows
  // when it returns.
  paintBandBackground(root_, Quotation_SchemeColors::background());
  paintBandBackground(titleBackground_, Quotation_SchemeColors::titleBack());
  table_->setBackgroundColor(Quotation_SchemeColors::background());
  table_->setSeparatorColor(Quotation_SchemeColors::separatorLine());
  table_->setSeparatorInset(platform::ui::EdgeInsets(0, 0, 0, 0));
  table_->setTableFooterView(new QWidget);
}

void Quotation_BandListVC::feedInterrupted() {
  // The view must exist before the notice is laid over it and before relayout() uses root_. The
  // notice is shown ahead of relayout() because layout() asks isFeedNoticeShown() to find the
  // table's top.
  loadViewIfNeeded();
  showFeedNotice(view(), layout::kTitleHeight);
  relayout();
}

void Quotation_BandListVC::feedRestored() {
  // Besides saving a layout pass, this return keeps relayout() from a null root_ when the view was
  // never loaded.
  if (!isFeedNoticeShown()) return;
  hideFeedNotice();
  relayout();
}

// ---- rows -----------------------------------------------------------------------

double Quotation_BandListVC::heightForRowAtIndexPath(TableView&, platform::ui::IndexPath) {
  return layout::kRowHeight;
}

Quotation_QuoteRowCell* Quotation_BandListVC::rowCell(TableView& table, bool myCommodityRow) {
  auto* cell = dynamic_cast<Quotation_QuoteRowCell*>(table.dequeueReusableCell(band_.cellIdentifier));
  // Taken when the table has no cell to reuse, or one of another type. The my-commodity flag is
  // set on new cells only; a reused cell keeps the flag it was made with, so a table must pass the
  // same value for its rows.
  if (!cell) {
    cell = new Quotation_QuoteRowCell(band_.cellIdentifier, band_.columns,
                                      Quotation_ScrollSync{band_.bandPosts, band_.bandFollows, band_.offsetKey, this});
    if (myCommodityRow) cell->setMyCommodityRow(true);
  }
  cell->setBackgroundColor(Quotation_SchemeColors::background());
  // A row that comes into view lines up with the titles.
  cell->contentScrollView()->setContentOffset(QPointF(titleScroll_->contentOffset().x(), 0));
  return cell;
}

std::shared_ptr<const Quotation_CommodityProperty> Quotation_BandListVC::propertyOf(
    const std::optional<std::string>& marketID, const std::optional<std::string>& commodityID) {
  const auto store = Quotation_MemoryData::current();
  return store ? store->caches().commodityProperty(Quotation_CommodityInfo(marketID, commodityID)) : nullptr;
}

void Quotation_BandListVC::openDetail(const std::optional<std::string>& marketID,
                                      const std::optional<std::string>& commodityID) {
  const auto store = Quotation_MemoryData::current();
  if (!store) return;
  // The commodity and market are stored before the push, so they are in place by the time the
  // detail screen is made. A missing market ID is stored as "".
  store->setCurCommodityInfo(Quotation_CommodityInfo(marketID, commodityID));
  store->setCurMarketID(marketID.value_or(""));
  Quotation_ScreenTools::pushToCommodityDetailViewcontrollerFromViewcontroller(*this, band_.tradeModeID);
}

// ---- titles ---------------------------------------------------------------------

Button* Quotation_BandListVC::titleButton(const std::string& key) const {
  const auto it = titleButtons_.find(key);
  return it == titleButtons_.end() ? nullptr : it->second;
}

void Quotation_BandListVC::showSortArrow(Button& button, const QString& caption, bool descending) {
  // chop(1) relies on the previous title still ending in its arrow: "    Last↓" becomes "
  // Last". The same button tapped again skips this, as its title is rebuilt from the caption
  // below. The QPointer turns null if the button was destroyed.
  if (lastSortButton_ && lastSortButton_ != &button) {
    QString title = lastSortButton_->title();
    title.chop(1);
    lastSortButton_->setTitle(title);
  }
  const QString arrow = descending ? QStringLiteral("↓") : QStringLiteral("↑");
  button.setTitle(QStringLiteral("    %1%2").arg(caption, arrow));
  lastSortButton_ = &button;
}

// ---- scrolling ------------------------------------------------------------------

void Quotation_BandListVC::scrollViewDidScroll(ScrollView& scrollView) {
  // The titles and the table can both report here, so the sender is told apart by address. Only
  // the titles' movement is posted to the rows.
  if (&scrollView == titleScroll_) {
    platform::NotificationCenter::defaultCenter().post(band_.bandPosts, this,
                                                       {{band_.offsetKey, scrollView.contentOffset().x()}});
    return;
  }
  if (&scrollView == table_) tableDidScroll();
}

void Quotation_BandListVC::scrollViewWillEndDragging(ScrollView& scrollView, QPointF, QPointF& target) {
  // Changing target moves the point where the drag comes to rest, so the titles stop at the offset
  // nearestTargetOffset() picks.
  if (&scrollView == titleScroll_) target = QPointF(layout::nearestTargetOffset(target.x()), 0);
}

// ---- refresh thread -------------------------------------------------------------

void Quotation_BandListVC::threadStart() {
  // A weak pointer lets the list be destroyed while the thread still runs; a tick that comes later
  // finds nothing to lock and does nothing. The list must be owned by a shared_ptr, or no tick
  // would reach askForDataOnTimer().
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  askForDataThread_ = Quotation_ListAskDataThread::startRefreshingOnMainQueue(
      band_.threadName,
      [weak] {
        if (const auto list = std::dynamic_pointer_cast<Quotation_BandListVC>(weak.lock())) list->askForDataOnTimer();
      },
      refreshClock_);
}

void Quotation_BandListVC::threadClose() {
  // Makes a repeated call harmless, which the destructor needs when the list has already closed
  // its thread.
  if (!askForDataThread_) return;
  askForDataThread_->pleaseStop();
  askForDataThread_.reset();  // the stopped thread ends at once: its sleep is cut short
}
