/*
 * Asks the feed for the rankings of one of two groups and shows the answer as a table of
 * collapsible sections. The timer thread, the refresh button, a change of segment and the screen's
 * appearance all end in ask(), which queues a request for the group in tradeID_. Answers come back
 * as notifications to handleData(), which keeps them by group and copies those of the selected
 * group to dataArray_, the list the table methods read. Observers and thread run from
 * viewWillAppear() to viewWillDisappear(). The thread touches no member of the screen itself; its
 * ticks pass through the main queue first.
 */
#include "QV_Quotation/screens/MarketSort/Quotation_MarketSortVC.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "QV_Quotation/screens/MarketSort/Quotation_MarketSortRows.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::Label;
namespace rows = Quotation_MarketSortRows;
namespace notes = quotation_notifications;

namespace {

const QColor kMarketSortBarColor(231, 47, 46);
const QColor kMarketSortHeaderTitle(218, 73, 77);
const QColor kMarketSortHeaderBack(234, 234, 234);

}  // namespace

// ---- row --------------------------------------------------------------------------

Quotation_MarketSortCell::Quotation_MarketSortCell() : TableViewCell(QString::fromUtf8(kReuseIdentifier)) {
  // The labels are children of contentView(), so the positions set in layoutSubviews() are in its
  // coordinates.
  const auto label = [this](const char* name, double size, Qt::Alignment alignment) {
    auto* made = new Label(contentView());
    made->setObjectName(QString::fromUtf8(name));
    made->setFont(platform::ui::systemFont(size));
    made->setTextAlignment(alignment);
    return made;
  };
  commodityNameLabel_ = label("commodityNameLabel", 15, Qt::AlignLeft);
  commodityNameLabel_->setMinimumScaleFactor(0.8);
  commodityNameLabel_->setAdjustsFontSizeToFitWidth(true);
  commodityNameLabel_->setLineBreakMode(Label::LineBreak::TruncateTail);
  commodityCodeLabel_ = label("commodityCodeLabel", 11, Qt::AlignLeft);
  marketNameLabel_ = label("marketNameLabel", 13, Qt::AlignLeft);
  marketNameLabel_->setAdjustsFontSizeToFitWidth(true);
  marketNameLabel_->setMinimumScaleFactor(0.6);
  curPrice_ = label("curPriceLabel", 15, Qt::AlignRight);
  curPrice_->setAdjustsFontSizeToFitWidth(true);
  curPrice_->setMinimumScaleFactor(0.6);
  valueLabel_ = label("valueLabel", 15, Qt::AlignRight);
  valueLabel_->setAdjustsFontSizeToFitWidth(true);
  valueLabel_->setMinimumScaleFactor(0.6);
}

void Quotation_MarketSortCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int width = contentView()->width();
  const int height = contentView()->height();
  // Name and code | market | price | value: the three right columns share
  // what the fixed name column leaves.
  const int nameWidth = std::max(width * 30 / 100, 90);
  // For a width of 320 the name column takes 96 and each of the others (320 - 96 - 10) / 3 = 71:
  // market at 96, price at 167, value at 238 up to 309, which leaves a right margin of 11. Below a
  // width of 300 the name column stays at 90 and only the other three shrink.
  const int column = std::max((width - nameWidth - 10) / 3, 0);
  commodityNameLabel_->setGeometry(10, 5, nameWidth - 10, 22);
  commodityCodeLabel_->setGeometry(10, 28, nameWidth - 10, 16);
  marketNameLabel_->setGeometry(nameWidth, 0, column - 4, height);
  curPrice_->setGeometry(nameWidth + column, 0, column - 4, height);
  valueLabel_->setGeometry(nameWidth + 2 * column, 0, column, height);
}

// Cells are reused for other rows and sections, so every label gets both its text and its colour
// anew on each call.
void Quotation_MarketSortCell::setData(const Quotation_MarketSort& row) {
  const auto store = Quotation_MemoryData::current();
  const std::string marketID = row.marketID.value_or("");
  const std::string commodityID = row.commodityID.value_or("");

  // The loading text stays when there is no store, no cached market or no market name. Nothing
  // here waits for the name: it appears when the row is filled again, for instance after the next
  // answer for the selected group.
  QString marketName = Quotation_BaseVC::bundleText("Loading......");
  if (store)
    if (const auto market = store->caches().marketData(marketID); market && market->marketName)
      marketName = QString::fromStdString(*market->marketName);
  marketNameLabel_->setText(marketName);
  marketNameLabel_->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::ProductName));

  commodityNameLabel_->setText(QString::fromStdString(row.commodotyName.value_or("")));
  commodityNameLabel_->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::ProductName));
  commodityCodeLabel_->setText(QString::fromStdString(commodityID));
  commodityCodeLabel_->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::CommodityCode));

  // Two decimals serve until the commodity's property is in the cache; from then on its own
  // precision decides how the price is written.
  std::int64_t precision = 2;
  if (store)
    if (const auto property = store->caches().commodityProperty(Quotation_CommodityInfo(marketID, commodityID)))
      precision = property->getPrecision();
  curPrice_->setText(QString::fromStdString(Quotation_CommonTools::StringWithDouble(row.curPrice, precision)));
  // The price is coloured by status in every ranking, also in 6 to 8, where the value beside it
  // has the unchanged colour.
  curPrice_->setTextColor(Quotation_SchemeColors::text(rows::statusColor(row.status)));

  const Quotation_QuoteCellText value = rows::valueText(static_cast<std::size_t>(sectionIndex_), row);
  valueLabel_->setText(QString::fromStdString(value.text));
  valueLabel_->setTextColor(Quotation_SchemeColors::text(value.color));
  setBackgroundColor(Quotation_SchemeColors::background());
}

// ---- screen -----------------------------------------------------------------------

Quotation_MarketSortVC::Quotation_MarketSortVC() = default;

// The observers hold a plain pointer to this screen, so they have to be gone before its members
// are. This also covers a screen destroyed without viewWillDisappear().
Quotation_MarketSortVC::~Quotation_MarketSortVC() {
  observers_.clear();
  stopThread();
}

void Quotation_MarketSortVC::loadView() {
  root_ = new Quotation_ResizingView;
  table_ = new platform::ui::TableView(root_);
  table_->setObjectName(QStringLiteral("contentTableView"));
  circle_ = new platform::ui::ActivityIndicator(root_, platform::ui::ActivityIndicator::Style::Gray);
  circle_->setObjectName(QStringLiteral("marketSortIndicator"));
  // Touches pass through the spinner to the table below it, so rows and headers can be used while
  // a request is under way.
  circle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  circle_->setHidesWhenStopped(true);
  root_->setLayoutFunction([this](QSize size) {
    table_->setGeometry(0, 0, size.width(), size.height());
    const QSize spinner = circle_->sizeHint();
    // The spinner's centre lies 50 above the middle: with a height of 600 and a spinner 20 high,
    // its top is at 300 - 50 - 10 = 240.
    circle_->setGeometry((size.width() - spinner.width()) / 2, size.height() / 2 - 50 - spinner.height() / 2,
                         spinner.width(), spinner.height());
  });
  setView(root_);
}

void Quotation_MarketSortVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setTableFooterView(new QWidget);
  table_->setSeparatorColor(Quotation_SchemeColors::separatorLine());
  // cellForRowAtIndexPath() casts the dequeued cell to this class without a check, so this
  // identifier must keep making Quotation_MarketSortCell.
  table_->registerCell(QString::fromUtf8(Quotation_MarketSortCell::kReuseIdentifier),
                       [](const QString&) { return new Quotation_MarketSortCell; });
  for (const std::string& key : rows::titleKeys()) sortTitleName_.push_back(bundleText(key.c_str()));
  // One flag for each title, false meaning expanded. It has to follow the filling of
  // sortTitleName_, whose size it takes; headerClick() ignores sections that have no flag.
  flag_.assign(sortTitleName_.size(), false);
  initSegmentControl();
  table_->setBackgroundColor(Quotation_SchemeColors::background());

  // The recognizer is given no action here; the work is done in its touch filter, which runs
  // before the table handles the touch.
  marketSortTapRec_ = new platform::ui::TapGestureRecognizer(root_);
  marketSortTapRec_->setObjectName(QStringLiteral("hidesLoadingOnTap"));
  marketSortTapRec_->setShouldReceiveTouch([this](QWidget* touched, QPointF) {
    // A touch on the rankings ends a spinner left by an unanswered request
    // and goes on to the table.
    if (touched && (touched == table_ || table_->isAncestorOf(touched))) {
      hideCircleIndicator();
      return false;
    }
    return true;
  });
}

void Quotation_MarketSortVC::initSegmentControl() {
  segmentControl_ = new platform::ui::SegmentedControl({QStringLiteral("投资品类"), QStringLiteral("订单类")});
  segmentControl_->setObjectName(QStringLiteral("marketSortSegmentControl"));
  segmentControl_->setFixedSize(std::max(100, segmentControl_->sizeHint().width()), 30);
  segmentControl_->setTintColor(Qt::white);
  segmentControl_->setTitleColors(Qt::white, kMarketSortBarColor);
  // Selected before the action is added, so this first selection cannot call segmentClick() and
  // ask for data; the first request is left to viewWillAppear(). The tradeID_ set below has to
  // name the same group as segment 0.
  segmentControl_->setSelectedSegmentIndex(0);
  tradeID_ = kIssueGroup;
  segmentControl_->addAction([this](platform::ui::SegmentedControl& control) {
    segmentClick(control.selectedSegmentIndex());
  });
  navigationItem().setTitleView(segmentControl_);

  refreshButton_ = new Button(nullptr, Button::Type::Custom);
  refreshButton_->setObjectName(QStringLiteral("refreshButton"));
  refreshButton_->setImage(Quotation_Icons::refresh(Qt::white));
  refreshButton_->setFixedSize(25, 25);
  refreshButton_->addAction([this](Button&) { pageRefreshClickHandle(); });
  platform::ui::BarButtonItem right;
  right.customView = refreshButton_;
  navigationItem().setRightBarButtonItem(right);
}

void Quotation_MarketSortVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  if (auto* navigation = navigationController()) {
    // The bar belongs to the navigation controller and not to this screen, so its colours are set
    // at each appearance rather than once in viewDidLoad().
    auto* bar = navigation->navigationBar();
    bar->setBarTintColor(kMarketSortBarColor);
    bar->setTintColor(Qt::white);
    bar->setTitleColor(Qt::white);
  }
  auto& center = platform::NotificationCenter::defaultCenter();
  // Dropping the old tokens first keeps one observer for each notification even if the screen
  // appears twice without disappearing in between; otherwise each answer would be handled twice.
  observers_.clear();
  observers_.push_back(center.addObserver(notes::kMarketSortShouldReload, [this](const platform::Notification& note) {
    using Answer = std::shared_ptr<const Quotation_MarketSortResponseVO>;
    // The answer carried by the notification is preferred; without one, the answer kept in the
    // store's page info is used. handleData() accepts null, so neither source has to be checked
    // for it here.
    if (const Answer* answer = note.value<Answer>(notes::kMarketSortResponseKey)) return handleData(*answer);
    if (const auto store = Quotation_MemoryData::current()) handleData(store->pageInfo()->marketSortDataResponseVO);
  }));
  // No reconnection handling of its own: the refresh asks again every 3
  // seconds and the notice says meanwhile why nothing moves.
  observers_.push_back(center.addObserver(notes::kSocketDisconnect, [this](const platform::Notification&) {
    showFeedNotice();
  }));
  observers_.push_back(center.addObserver(notes::kFeedResumed, [this](const platform::Notification&) {
    hideFeedNotice();
  }));
  const auto store = Quotation_MemoryData::current();
  // The connection may have gone down while no observer was registered, so the present state is
  // read once in addition to the notifications.
  if (store && store->isFeedInterrupted()) showFeedNotice();
  // This request shows the spinner, while those of the thread started next run without it.
  askForDataOnce();
  startThread();
}

void Quotation_MarketSortVC::viewWillDisappear(bool animated) {
  Quotation_BaseVC::viewWillDisappear(animated);
  observers_.clear();
  stopThread();
}

void Quotation_MarketSortVC::startThread() {
  // Ends an earlier thread first, so that two never tick side by side and double the requests.
  stopThread();
  // The tick holds the screen weakly, so a running thread does not keep a closed screen alive. The
  // pointer is locked only inside the main queue's block: a strong reference taken on the timer
  // thread could be the last one and destroy the widgets there.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // The thread only keeps time: each tick builds and queues the request on
  // the main thread, where the selected group is read.
  auto tick = [weak] {
    platform::dispatch::mainQueue().async([weak] {
      // weak_from_this() yields the base class, hence the cast. A tick queued before the screen
      // was destroyed finds null here and ends.
      const auto screen = std::dynamic_pointer_cast<Quotation_MarketSortVC>(weak.lock());
      if (!screen) return;
      // An exception from building or queuing the request is logged and goes no further, so it
      // does not reach the main queue, and the next tick asks again.
      try {
        screen->askForDataOnTimer();
      } catch (const std::exception& e) {
        VLOG_ERROR("%s", e.what());
      }
    });
  };
  auto period = [] { return static_cast<std::int64_t>(kRefreshPeriod.count()); };
  askDataThread_ = std::make_shared<Quotation_ListAskDataThread>("Quotation_MarketSortAskDataThread", period, tick,
                                                                 refreshClock_);
  askDataThread_->start();
}

void Quotation_MarketSortVC::stopThread() {
  // Makes repeated calls harmless: startThread(), viewWillDisappear() and the destructor all call
  // this, often with no thread left.
  if (!askDataThread_) return;
  askDataThread_->pleaseStop();
  askDataThread_.reset();
}

// ---- asking and receiving ----------------------------------------------------------

void Quotation_MarketSortVC::segmentClick(int segment) {
  // The rows last kept for the chosen group are shown at once, and a new request follows to
  // replace them. On the first switch that list may still be empty; the sections then have headers
  // but no rows until the answer comes. An index other than 0 or 1 changes nothing and asks
  // nothing.
  if (segment == 0) {
    tradeID_ = kIssueGroup;
    dataArray_ = issueDataArray_;
  } else if (segment == 1) {
    tradeID_ = kTimeBargainGroup;
    dataArray_ = timebargainDataArray_;
  } else {
    return;
  }
  table_->reloadData();
  askForDataOnce();
}

void Quotation_MarketSortVC::pageRefreshClickHandle() { askForDataOnce(); }

void Quotation_MarketSortVC::askForDataOnce() { ask(true); }

void Quotation_MarketSortVC::askForDataOnTimer() { ask(false); }

void Quotation_MarketSortVC::ask(bool withIndicator) {
  // The spinner runs until an answer for the selected group reaches reloadContenTableView() or the
  // user touches the table. Timer requests leave it as it is, neither starting nor ending it.
  if (withIndicator) showCircleIndicator();
  const auto store = Quotation_MemoryData::current();
  if (!store) return;
  auto request = std::make_shared<Quotation_MarketSortRequestVO>();
  // The number counts for each ranking, so a full answer holds 9 * 10 = 90 entries in one list.
  request->num = kRowsPerRanking;
  // The group is read when the request is made, so a tick after a switch of segment already asks
  // for the new group.
  request->tradeMode = tradeID_;
  store->askForData(std::move(request));
}

void Quotation_MarketSortVC::showCircleIndicator() {
  // circle_ is null until loadView() has run, and the indicator methods are public, so each of
  // them checks it.
  if (!circle_) return;
  circle_->raise();
  circle_->startAnimating();
}

void Quotation_MarketSortVC::hideCircleIndicator() {
  if (circle_) circle_->stopAnimating();
}

bool Quotation_MarketSortVC::isCircleIndicatorShown() const { return circle_ && circle_->isAnimating(); }

void Quotation_MarketSortVC::handleData(const std::shared_ptr<const Quotation_MarketSortResponseVO>& answer) {
  // An empty answer is dropped before anything changes: the rows shown so far stay, and so does a
  // running spinner or notice.
  if (!answer || answer->marketSortArray.empty()) return;
  hideFeedNotice();  // answers come again: the connection is back
  // Sorted by the group the answer names, not by the selected one, since the user may have
  // switched while the request was under way. An issue answer that arrives after a switch to the
  // time-bargain group goes to issueDataArray_ and leaves table and spinner alone. An answer of an
  // unknown group is not kept.
  if (answer->tradeMode == kTimeBargainGroup) {
    timebargainDataArray_ = answer->marketSortArray;
  } else if (answer->tradeMode == kIssueGroup) {
    issueDataArray_ = answer->marketSortArray;
  } else {
    return;
  }
  // An answer of the other group is only kept for a later switch.
  if (answer->tradeMode != tradeID_) return;
  // dataArray_ has to be replaced before the reload, because the table methods compute row counts
  // and positions from it.
  dataArray_ = answer->marketSortArray;
  reloadContenTableView();
}

void Quotation_MarketSortVC::reloadContenTableView() {
  hideCircleIndicator();
  // table_ is null until the view is loaded; the data is kept anyway and is read when the table is
  // first filled.
  if (isViewLoaded()) table_->reloadData();
}

void Quotation_MarketSortVC::headerClick(int section) {
  if (section < 0 || section >= static_cast<int>(flag_.size())) return;
  // The flag goes by section alone, so a collapsed ranking stays collapsed through new answers and
  // a change of group. Reloading the section asks again for both its row count and its header,
  // which turns the arrow.
  flag_[static_cast<std::size_t>(section)] = !flag_[static_cast<std::size_t>(section)];
  table_->reloadSections({section});
}

bool Quotation_MarketSortVC::isCollapsed(int section) const {
  // A section without a flag counts as expanded.
  return section >= 0 && section < static_cast<int>(flag_.size()) && flag_[static_cast<std::size_t>(section)];
}

// ---- table ------------------------------------------------------------------------

std::size_t Quotation_MarketSortVC::rowsPerSection() const {
  // Taken from the answer's real length and not from kRowsPerRanking: 45 entries over 9 titles
  // give 5 rows each, and fewer than 9 entries give none.
  return rows::rowsPerSection(dataArray_.size(), sortTitleName_.size());
}

int Quotation_MarketSortVC::numberOfSectionsInTableView(platform::ui::TableView&) {
  return static_cast<int>(sortTitleName_.size());
}

int Quotation_MarketSortVC::numberOfRowsInSection(platform::ui::TableView&, int section) {
  // Only the row count drops to 0; the entries stay in dataArray_, so the positions of the other
  // sections do not shift.
  if (isCollapsed(section)) return 0;
  return static_cast<int>(rowsPerSection());
}

platform::ui::TableViewCell* Quotation_MarketSortVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                           IndexPath ip) {
  auto* cell = static_cast<Quotation_MarketSortCell*>(
      table.dequeueReusableCell(QString::fromUtf8(Quotation_MarketSortCell::kReuseIdentifier)));
  const std::size_t at = rows::elementIndex(static_cast<std::size_t>(ip.row), static_cast<std::size_t>(ip.section),
                                            rowsPerSection());
  // Has to come before setData(), which picks the value's format and colour by the section index;
  // a reused cell still carries the index of its last place.
  cell->setSectionIndex(ip.section);
  if (at < dataArray_.size()) cell->setData(dataArray_[at]);
  return cell;
}

QWidget* Quotation_MarketSortVC::viewForHeaderInSection(platform::ui::TableView&, int section) {
  auto* header = new Button(nullptr, Button::Type::Custom);
  header->setObjectName(QStringLiteral("marketSortHeader"));
  // The tag carries the section to the click action, which reads it from the button.
  header->setTag(section);
  header->setImage(Quotation_Icons::disclosure(kMarketSortHeaderTitle, !isCollapsed(section)));
  header->setImageEdgeInsets(platform::ui::EdgeInsets(8, 10, 8, 6));
  header->setContentHorizontalAlignment(Qt::AlignLeft);
  header->setTitle(section < static_cast<int>(sortTitleName_.size()) ? sortTitleName_[static_cast<std::size_t>(section)]
                                                                      : QString());
  header->setTitleFont(platform::ui::systemFont(14));
  header->setTitleColor(kMarketSortHeaderTitle);
  header->setBackgroundColor(kMarketSortHeaderBack);
  header->addAction([this](Button& button) { headerClick(button.tag()); });
  return header;
}

void Quotation_MarketSortVC::didSelectRowAtIndexPath(platform::ui::TableView& table, IndexPath ip) {
  // Done before the checks below, so the row does not stay highlighted when nothing is opened.
  table.deselectRow(ip, true);
  // The same calculation as in cellForRowAtIndexPath(), so the tap finds the entry that was drawn:
  // with 10 rows per section, row 4 of section 7 is entry 74.
  const std::size_t at = rows::elementIndex(static_cast<std::size_t>(ip.row), static_cast<std::size_t>(ip.section),
                                            rowsPerSection());
  const auto store = Quotation_MemoryData::current();
  if (at >= dataArray_.size() || !store) return;
  const Quotation_MarketSort& row = dataArray_[at];
  // Market and commodity go into the store before the push, since the push call itself is given
  // only this screen and the trade mode.
  store->setCurMarketID(row.marketID.value_or(""));
  store->setCurCommodityInfo(Quotation_CommodityInfo(row.marketID, row.commodityID));
  // The rows shown are those of the selected group.
  Quotation_ScreenTools::pushToCommodityDetailViewcontrollerFromViewcontroller(
      *this, rows::detailTradeModeID(tradeID_));
}

// ---- registration -----------------------------------------------------------------

void Quotation_registerMarketSortScreen() {
  namespace names = quotation_storyboards;
  // The factory has to return a shared pointer: startThread() relies on weak_from_this(), which
  // gives an empty pointer for an object no shared pointer owns, and every tick would then end
  // without asking.
  platform::ui::Storyboard::registerScreen(names::kMarketSort, names::kMarketSort,
                                           [] { return std::make_shared<Quotation_MarketSortVC>(); });
  platform::ui::Storyboard::setInitialScreen(names::kMarketSort, names::kMarketSort);
}
