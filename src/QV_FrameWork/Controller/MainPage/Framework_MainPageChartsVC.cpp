/*
 * Shows two rankings, switched by a segment control, in one table with an optional advertisement
 * carousel as its header. tradeID_ names the ranking on show, and each ranking has its own list. A
 * query runs on a global queue and returns to the main queue, where installRanking() stores the
 * list under the mode it was asked for and reloads the table if that mode is still on show. The
 * carousel's timer runs between viewDidAppear() and viewDidDisappear(). The screen must be owned
 * by a shared pointer, since queries hold it weakly.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageChartsVC.h"

#include <QPainter>
#include <QVBoxLayout>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageArtwork.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

// Separate identifiers keep the two cell layouts in separate reuse pools; a cell's layout is fixed
// when it is built.
constexpr const char* kChartsIssueCellID = "ChartsIssueCell";
constexpr const char* kChartsOrderCellID = "ChartsTimebargainCell";

}  // namespace

// ---- cell ----

Framework_ChartsCell::Framework_ChartsCell(const QString& reuseIdentifier, bool issue)
    : Framework_MainPageTableCell(reuseIdentifier), issue_(issue) {
  setSelectionStyle(SelectionStyle::None);
  logo_ = new platform::ui::ImageView(contentView());
  logo_->setTag(1);
  logo_->setObjectName(QStringLiteral("chartsLogo"));
  logo_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  // Labels are added in tag order, which is what lets labelWithTag() find tag t at index t - 2.
  for (int tag = 2; tag <= 7; ++tag) {
    auto* label = new platform::ui::Label(contentView());
    label->setTag(tag);
    label->setObjectName(QStringLiteral("chartsLabel%1").arg(tag));
    label->setFont(platform::ui::systemFont(tag == 2 ? 15 : tag == 4 ? 18 : 13));
    label->setTextColor(tag == 2 ? QColor(51, 51, 51) : QColor(102, 102, 102));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.7);
    if (tag == 4) {
      label->setTextAlignment(Qt::AlignRight);
      // Tag 4 shows the change, which just the issue ranking has. Order cells keep the label
      // hidden, so the tags stay the same in both layouts.
      label->setVisible(issue);
    }
    labels_.push_back(label);
  }
}

platform::ui::Label* Framework_ChartsCell::labelWithTag(int tag) const {
  // Tags outside 2 to 7 give null; tag 1 is the logo and is reached through logo().
  if (tag < 2 || tag > 7) return nullptr;
  return labels_[static_cast<std::size_t>(tag - 2)];
}

void Framework_ChartsCell::layoutSubviews() {
  Framework_MainPageTableCell::layoutSubviews();
  const int w = contentView()->width();
  // The band at the bottom is left out, so the logo and the change are centred in the visible part
  // of the row.
  const int body = static_cast<int>(kHeight - kBandHeight);
  logo_->setGeometry(12, (body - 44) / 2, 44, 44);
  const int left = 66;
  // The column for the change is reserved in issue cells alone. At a width of 375 an issue cell
  // puts the change at x 279 to 369 and the status at 207 to 277; an order cell moves the status
  // to 297 to 367.
  const int changeWidth = issue_ ? 90 : 0;
  labelWithTag(2)->setGeometry(left, 8, w - left - changeWidth - 70, 22);
  labelWithTag(5)->setGeometry(w - changeWidth - 78, 8, 70, 22);
  labelWithTag(3)->setGeometry(left, 32, w - left - changeWidth - 12, 18);
  labelWithTag(6)->setGeometry(left, 52, (w - left - changeWidth) / 2 - 4, 18);
  labelWithTag(7)->setGeometry(left + (w - left - changeWidth) / 2, 52, (w - left - changeWidth) / 2 - 8, 18);
  if (issue_) labelWithTag(4)->setGeometry(w - changeWidth - 6, (body - 26) / 2, changeWidth, 26);
}

void Framework_ChartsCell::paintEvent(QPaintEvent* event) {
  Framework_MainPageTableCell::paintEvent(event);
  QPainter painter(this);
  // Painted after the base cell, this strip sets rows apart, as the table's own separators are
  // turned off.
  painter.fillRect(QRectF(0, height() - kBandHeight, width(), kBandHeight), QColor(248, 247, 247));
}

// ---- screen ----

Framework_MainPageChartsVC::Framework_MainPageChartsVC() = default;

Framework_MainPageChartsVC::~Framework_MainPageChartsVC() {
  if (ecscroller_) {
    ecscroller_->setScollerFlag(false);
    ecscroller_->dispose();
  }
  if (chartsTableView_) {
    // The table is detached from this object, so it cannot call a half-destroyed screen while the
    // views are torn down.
    chartsTableView_->setDataSource(nullptr);
    chartsTableView_->setDelegate(nullptr);
  }
}

void Framework_MainPageChartsVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  // tradeModeID_ is the starting mode and has to be set before the view loads; from here on
  // tradeID_ follows the segment control.
  tradeID_ = tradeModeID_;
  segmentControl_ = new platform::ui::SegmentedControl({QStringLiteral("投资品类"), QStringLiteral("订单类")});
  segmentControl_->setObjectName(QStringLiteral("chartsSegment"));
  segmentControl_->setFixedSize(150, 29);
  segmentControl_->setTintColor(Qt::white);
  segmentControl_->setTitleColors(Qt::white, QColor(235, 37, 33));
  // Mode 4 selects the order segment, and any other value the issue segment.
  segmentControl_->setSelectedSegmentIndex(platform::numtext::intValue(tradeID_) == 4 ? 1 : 0);
  // Added after the first selection, so setting up the control cannot start a query through
  // segmentClicked().
  segmentControl_->addAction([this](platform::ui::SegmentedControl&) { segmentClicked(); });
  navigationItem().setTitleView(segmentControl_);

  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 0, 0, 0);
  chartsTableView_ = new TableView(view());
  chartsTableView_->setObjectName(QStringLiteral("chartsTableView"));
  chartsTableView_->setBackgroundColor(Qt::white);
  chartsTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  chartsTableView_->registerCell(QString::fromLatin1(kChartsIssueCellID),
                                 [](const QString& id) { return new Framework_ChartsCell(id, true); });
  chartsTableView_->registerCell(QString::fromLatin1(kChartsOrderCellID),
                                 [](const QString& id) { return new Framework_ChartsCell(id, false); });
  chartsTableView_->setDataSource(this);
  chartsTableView_->setDelegate(this);
  layout->addWidget(chartsTableView_);

  // The advertisements must be loaded first, because initView_Charts() builds the header from
  // imageArray_.
  initData_Charts();
  initView_Charts();
  // The table starts empty in both modes, and queryChartsData() fills the current one later.
  dataArray_1_.clear();
  dataArray_4_.clear();
  chartsTableView_->reloadData();
  queryChartsData();
}

void Framework_MainPageChartsVC::initData_Charts() {
  // Cleared before the load, so a failed one leaves no pictures and initView_Charts() then adds no
  // header.
  adArray_.clear();
  imageArray_.clear();
  titleArray_.clear();
  const auto store = Framework_MemoryData::GetInstance();
  const auto source = mainpage::Framework_AdvertisementSource::of(*store);
  // The advertisement query blocks the load (the window keeps painting), so
  // the header is in place before the list first shows.
  auto ads = mainpage::loadAdvertisements(source, kAdvertisementType, "未读取到排行榜页面广告");
  if (!ads) return;
  adArray_ = std::move(*ads);
  for (const auto& ad : adArray_) {
    // One picture and one blank title per advertisement keep the three lists in step, which a tap
    // on the carousel relies on.
    imageArray_.push_back(mainpage::advertisementPictureAddress(source.detailURL, ad));
    titleArray_.emplace_back();
  }
}

void Framework_MainPageChartsVC::initView_Charts() {
  const int width = platform::ui::Screen::width();
  // The header takes 30 percent of the screen's width, cut to whole points: 375 gives 112.
  const int height = static_cast<int>(width * 0.3);
  auto* header = new platform::ui::View;
  header->setObjectName(QStringLiteral("chartsAdView"));
  header->setBackgroundColor(QColor(234, 234, 234));
  header->setGeometry(0, 0, width, height);
  header->setFixedHeight(height);
  adView_ = header;
  // Without pictures the header is deleted before the table sees it, and adView_ is reset so that
  // it does not dangle.
  if (imageArray_.empty()) {
    delete header;
    adView_ = nullptr;
    return;
  }
  // A carousel from an earlier call is removed before its pointer is overwritten.
  if (ecscroller_) delete ecscroller_.data();
  ecscroller_ = EScrollerView::initWithFrameRect(QRect(0, 0, width, height), imageArray_, titleArray_, header);
  if (ecscroller_) ecscroller_->setDelegate(this);
  chartsTableView_->setTableHeaderView(header);
}

void Framework_MainPageChartsVC::viewDidAppear(bool animated) {
  Framework_BaseViewController::viewDidAppear(animated);
  setupRefresh();
  // Starting here and stopping in viewDidDisappear() keeps the carousel from turning while the
  // screen is covered.
  if (ecscroller_) ecscroller_->initTimer();
}

void Framework_MainPageChartsVC::viewDidDisappear(bool animated) {
  Framework_BaseViewController::viewDidDisappear(animated);
  if (ecscroller_) ecscroller_->setScollerFlag(false);
}

void Framework_MainPageChartsVC::setupRefresh() {
  chartsTableView_->setSeparatorInset({0, 0, 0, 0});
  chartsTableView_->setRefreshHeader([this] { headerRereshing(); });
}

void Framework_MainPageChartsVC::headerRereshing() {
  showActivityIndicatorView();
  // The callback also runs when the query fails or the mode is unknown, so the refresh header and
  // the activity indicator do not stay on.
  queryChartsData([this] {
    chartsTableView_->reloadData();
    if (auto* header = chartsTableView_->refreshHeader()) header->endRefreshing();
    hideActivityIndicatorView();
  });
}

void Framework_MainPageChartsVC::segmentClicked() {
  tradeID_ = std::string(segmentControl_->selectedSegmentIndex() == 1 ? mainpage::kOrderMode : mainpage::kIssueMode);
  // Shows what is already held for the new mode at once; the query that follows replaces it when
  // it arrives.
  chartsTableView_->reloadData();
  queryChartsData();
}

void Framework_MainPageChartsVC::queryChartsData(std::function<void()> done) {
  // Copied because the user may switch segments during the query; the answer must be filed under
  // the mode it was asked for.
  const std::string mode = tradeID_;
  if (mode != mainpage::kIssueMode && mode != mainpage::kOrderMode) {
    // An unknown mode starts no query but still reports completion, so a pending refresh can end.
    if (done) done();
    return;
  }
  const auto source = mainpage::Framework_RankingSource::of(*Framework_MemoryData::GetInstance());
  // The weak pointer lets the screen go away during a query without being kept alive by it.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  platform::dispatch::globalQueue().async([source, mode, weak, done = std::move(done)]() mutable {
    auto list = mainpage::queryRanking(source, mode, "-1");
    platform::dispatch::mainQueue().async([weak, mode, list = std::move(list), done = std::move(done)]() mutable {
      const auto screen = std::static_pointer_cast<Framework_MainPageChartsVC>(weak.lock());
      // With the screen gone, done is dropped as well; the refresh callback captures the raw
      // screen pointer and must not run then.
      if (!screen) return;
      // A failed query leaves the earlier ranking in place.
      if (list) screen->installRanking(mode, std::move(*list));
      if (done) done();
    });
  });
}

void Framework_MainPageChartsVC::installRanking(const std::string& mode, Framework_ChartsList list) {
  if (mode == mainpage::kIssueMode) dataArray_1_ = std::move(list);
  else if (mode == mainpage::kOrderMode) dataArray_4_ = std::move(list);
  else return;
  // A result for the segment not on show is stored without a reload and appears when the user
  // switches to it.
  if (mode == tradeID_ && chartsTableView_) chartsTableView_->reloadData();
}

int Framework_MainPageChartsVC::numberOfRowsInSection(TableView&, int) { return static_cast<int>(dataArray().size()); }

platform::ui::TableViewCell* Framework_MainPageChartsVC::cellForRowAtIndexPath(TableView& table, IndexPath position) {
  const bool issue = tradeID_ == mainpage::kIssueMode;
  // The cast holds because both registered identifiers build a Framework_ChartsCell.
  auto* cell = static_cast<Framework_ChartsCell*>(
      table.dequeueReusableCell(QString::fromLatin1(issue ? kChartsIssueCellID : kChartsOrderCellID)));
  const Framework_ChartsList& list = dataArray();
  // A position past the end of the list gets its cell back without being filled.
  if (position.row < 0 || position.row >= static_cast<int>(list.size())) return cell;
  const Framework_ChartsItemVO& item = list[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("chartsRow%1").arg(position.row));
  showLogo(cell->logo(), item.logo);
  cell->labelWithTag(2)->setText(QString::fromStdString(item.marketName.value_or("")));
  cell->labelWithTag(5)->setText(QStringLiteral("[%1]").arg(QString::fromStdString(item.status().value_or(""))));
  if (item.chartsIssue) {
    const auto& row = *item.chartsIssue;
    cell->labelWithTag(3)->setText(QStringLiteral("市值：%1").arg(mainpage::shortNumber(row.marketValue)));
    const mainpage::Framework_RankChange change = mainpage::chartsChange(row);
    cell->labelWithTag(4)->setText(change.text);
    // The change and the turnover share the rise or fall colour. Both are set for every issue row,
    // since a reused cell still carries the colours of its last row.
    cell->labelWithTag(4)->setTextColor(change.colour);
    cell->labelWithTag(6)->setText(QStringLiteral("成交量：%1").arg(mainpage::shortNumber(row.tradeQuantity)));
    cell->labelWithTag(7)->setText(QStringLiteral("成交额：%1").arg(mainpage::shortNumber(row.tradeMoney)));
    cell->labelWithTag(7)->setTextColor(change.colour);
  } else if (item.chartsTimebarigain) {
    const auto& row = *item.chartsTimebarigain;
    // Tag 4 is left alone here, as order cells keep it hidden.
    cell->labelWithTag(3)->setText(QStringLiteral("订货量：%1").arg(mainpage::shortNumber(row.holdQuantity)));
    cell->labelWithTag(6)->setText(QStringLiteral("成交量：%1").arg(mainpage::shortNumber(row.tradeQuantity)));
    cell->labelWithTag(7)->setText(QStringLiteral("成交额：%1").arg(mainpage::shortNumber(row.tradeMoney)));
    cell->labelWithTag(7)->setTextColor(mainpage::kRiseRed);
  }
  return cell;
}

void Framework_MainPageChartsVC::showLogo(platform::ui::ImageView* view, const SharedText& logo) {
  const std::string server = Framework_MemoryData::GetInstance()->fileServer().value_or("");
  // A missing server or logo counts as empty text, and surrounding spaces are trimmed. If nothing
  // remains, showRemotePicture() starts no download.
  mainpage::artwork::showRemotePicture(view, QString::fromStdString(server + logo.value_or("")).trimmed().toStdString());
}

double Framework_MainPageChartsVC::heightForRowAtIndexPath(TableView&, IndexPath) {
  return Framework_ChartsCell::kHeight;
}

void Framework_MainPageChartsVC::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  table.deselectRow(position);
  // Rows of the order ranking open nothing; the tap just clears the selection.
  if (tradeID_ != mainpage::kIssueMode) return;
  const Framework_ChartsList& list = dataArray();
  if (position.row < 0 || position.row >= static_cast<int>(list.size())) return;
  if (const auto& row = list[static_cast<std::size_t>(position.row)].chartsIssue)
    mainpage::openRankedCommodity(*this, *row);
}

void Framework_MainPageChartsVC::EScrollerViewDidClicked(std::size_t index) {
  VLOG_INFO("index--%zu-  广告-%zu advertisements", index, adArray_.size());
  // The carousel counts from 1, so 0 is refused and position 1 maps to adArray_[0]. With no
  // advertisements every index is refused.
  if (index < 1 || index > adArray_.size()) return;
  tapCounter_.openAndCount(adArray_[index - 1]);
}
