#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityBaseVC.h"

#include <algorithm>
#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_QuoteRowCell.h"
#include "platform/foundation/Dispatch.h"

namespace layout = Quotation_QuoteRowLayout;
using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::ScrollView;
using platform::ui::TableView;

namespace {

const QColor kMyCommodityTitleText(85, 85, 85);

QString myCommodityTitleName(const std::string& key) {
  QString name = QString::fromStdString(key);
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name + QStringLiteral("Button");
}

void paintMyCommodityBackground(QWidget* view, const QColor& color) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, color);
  view->setPalette(palette);
  view->setAutoFillBackground(true);
}

}  // namespace

Quotation_MyCommodityBaseVC::Quotation_MyCommodityBaseVC(Quotation_MyCommodityListConfig config)
    : config_(std::move(config)), model_(Quotation_MultiQuoteItemInfo::getHTItemInfo()) {}

Quotation_MyCommodityBaseVC::~Quotation_MyCommodityBaseVC() {
  titleFollow_.reset();
  requester_.reset();
  threadClose();
}

// ---- views ----------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setAutoFillBackground(true);
  emptyLabel_ = new Label(root_);
  emptyLabel_->setObjectName(QStringLiteral("noMycommodityLabel"));
  emptyLabel_->setFont(platform::ui::systemFont(15));
  emptyLabel_->setTextAlignment(Qt::AlignHCenter);
  emptyLabel_->setNumberOfLines(0);
  titleBackground_ = new Quotation_ResizingView(root_);
  titleBackground_->setObjectName(QStringLiteral("titleBackgroundView"));
  titleBackground_->setAutoFillBackground(true);
  codeTitle_ = new Label(titleBackground_);
  codeTitle_->setObjectName(QStringLiteral("commodityCodeTitle"));
  codeTitle_->setFont(platform::ui::systemFont(13));
  codeTitle_->setTextColor(kMyCommodityTitleText);
  codeTitle_->setTextAlignment(Qt::AlignHCenter);

  titleScroll_ = new ScrollView(titleBackground_);
  titleScroll_->setObjectName(QStringLiteral("titleScrollView"));
  titleScroll_->setShowsHorizontalScrollIndicator(false);
  titleScroll_->setShowsVerticalScrollIndicator(false);
  titleScroll_->setBounces(false);
  titleScroll_->setDelegate(this);
  for (const std::string& key : config_.columns) {
    if (key == "Name") continue;
    const auto column = model_.columns().find(key);
    const QString caption = column == model_.columns().end() ? QString() : QString::fromStdString(column->second.name());
    QWidget* title = nullptr;
    if (std::find(config_.sortable.begin(), config_.sortable.end(), key) != config_.sortable.end()) {
      auto* button = new Button(titleScroll_->contentView(), Button::Type::Custom);
      button->setTitleFont(platform::ui::systemFont(13));
      button->setTitleColor(kMyCommodityTitleText);
      button->setContentHorizontalAlignment(Qt::AlignRight);
      button->setTitle(caption);
      button->addAction([this, key](Button& b) { titleButtonClickedWithButton(b, key); });
      titleButtons_.emplace(key, button);
      title = button;
    } else {
      auto* label = new Label(caption, titleScroll_->contentView());
      label->setFont(platform::ui::systemFont(13));
      label->setTextColor(kMyCommodityTitleText);
      label->setTextAlignment(Qt::AlignRight);
      title = label;
    }
    title->setObjectName(myCommodityTitleName(key));
    titleViews_.push_back(title);
  }

  table_ = new TableView(root_);
  table_->setObjectName(QStringLiteral("contentTableView"));
  table_->setRowHeight(layout::kRowHeight);
  table_->setShowsHorizontalScrollIndicator(false);
  setView(root_);
  root_->setLayoutFunction([this](QSize size) { layout(size); });
}

void Quotation_MyCommodityBaseVC::layout(QSize size) {
  const int width = size.width();
  const int fixed = layout::nameWidth(width);
  titleBackground_->setGeometry(0, 0, width, layout::kTitleHeight);
  codeTitle_->setGeometry(0, 0, fixed, layout::kTitleHeight);
  titleScroll_->setGeometry(fixed, 0, std::max(width - fixed, 0), layout::kTitleHeight);
  int x = 0;
  for (QWidget* title : titleViews_) {
    title->setGeometry(x, 0, layout::kColumnWidth - 8, layout::kTitleHeight);
    x += layout::kColumnWidth;
  }
  titleScroll_->setContentSize(QSizeF(x, layout::kTitleHeight));
  // The notice takes its own band under the titles: it covers no row.
  const int top = layout::kTitleHeight + (isFeedNoticeShown() ? Quotation_FeedNotice::kHeight : 0);
  const int height = std::max(size.height() - top, 0);
  table_->setGeometry(0, top, width, height);
  emptyLabel_->setGeometry(20, top + 40, std::max(width - 40, 0), 60);
}

void Quotation_MyCommodityBaseVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  loadingText_ = bundleText("Loading......");
  codeTitle_->setText(QString::fromStdString(model_.columns().at("Code").name()));
  emptyLabel_->setText(bundleText("NoMyCommodity"));
  titleFollow_ = platform::NotificationCenter::defaultCenter().addObserver(
      config_.scrollNote,
      [this](const platform::Notification& note) {
        if (const double* x = note.value<double>(config_.scrollNote)) titleScroll_->setContentOffset(QPointF(*x, 0));
      },
      this);
  model_.setSort(std::string(Quotation_MyCommodityRows::kUserOrder), 0);
  if (const auto store = Quotation_MemoryData::current())
    model_.setDataList(Quotation_MyCommodityStorage::inMemory(*store, config_.tradeModeID));
  model_.setDisplayArray();
  showRowsOrEmptyLabel();
  table_->setDataSource(this);
  table_->setDelegate(this);
}

void Quotation_MyCommodityBaseVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  table_->setDataSource(this);
  table_->setDelegate(this);
  paintMyCommodityBackground(root_, Quotation_SchemeColors::background());
  paintMyCommodityBackground(titleBackground_, Quotation_SchemeColors::titleBack());
  emptyLabel_->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::ProductName));
  table_->setBackgroundColor(Quotation_SchemeColors::background());
  table_->setSeparatorColor(Quotation_SchemeColors::separatorLine());
  table_->setSeparatorInset(platform::ui::EdgeInsets(0, 0, 0, 0));
  table_->setTableFooterView(new QWidget);
}

// ---- rows -----------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::applyList(const std::vector<Quotation_MyCommodityQuote>& listed) {
  loadViewIfNeeded();
  model_.getRightDataList(listed);
  showRowsOrEmptyLabel();
  table_->reloadData();
}

void Quotation_MyCommodityBaseVC::showRowsOrEmptyLabel() {
  // An empty list uncovers the empty-state label, which hides behind rows.
  table_->setVisible(!model_.dataList().empty());
  emptyLabel_->setVisible(model_.dataList().empty());
}

void Quotation_MyCommodityBaseVC::updateCurrentTableView(const std::vector<Quotation_MyCommodityQuote>& reply) {
  loadViewIfNeeded();
  model_.updateCurrentTableView(reply);
  reloadContent();
}

void Quotation_MyCommodityBaseVC::reloadContent() {
  hideActivityIndicatorView();
  table_->reloadData();
}

void Quotation_MyCommodityBaseVC::feedInterrupted() {
  loadViewIfNeeded();
  showFeedNotice(view(), layout::kTitleHeight);
  root_->relayout();
}

void Quotation_MyCommodityBaseVC::feedRestored() {
  if (!isFeedNoticeShown()) return;
  hideFeedNotice();
  root_->relayout();
}

int Quotation_MyCommodityBaseVC::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(model_.groups().size());
}

int Quotation_MyCommodityBaseVC::numberOfRowsInSection(TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(model_.groups().size())) return 0;
  return static_cast<int>(model_.groups()[static_cast<std::size_t>(section)].rows.size());
}

const Quotation_MyCommodityQuote* Quotation_MyCommodityBaseVC::rowAt(IndexPath path) const {
  const auto& groups = model_.groups();
  if (path.section < 0 || path.section >= static_cast<int>(groups.size())) return nullptr;
  const auto& rows = groups[static_cast<std::size_t>(path.section)].rows;
  if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<std::size_t>(path.row)];
}

double Quotation_MyCommodityBaseVC::heightForRowAtIndexPath(TableView&, IndexPath) { return layout::kRowHeight; }

bool Quotation_MyCommodityBaseVC::isSingleMarket() {
  const auto store = Quotation_MemoryData::current();
  return store && store->startData()->signalMarketID != "-1";
}

QString Quotation_MyCommodityBaseVC::marketName(const std::string& marketID) {
  const auto store = Quotation_MemoryData::current();
  const auto market = store ? store->caches().marketData(marketID) : nullptr;
  return market ? QString::fromStdString(market->marketName.value_or("")) : QString();
}

double Quotation_MyCommodityBaseVC::heightForHeaderInSection(TableView&, int) {
  return isSingleMarket() ? 0 : kHeaderHeight;
}

QWidget* Quotation_MyCommodityBaseVC::viewForHeaderInSection(TableView&, int section) {
  if (isSingleMarket() || section < 0 || section >= static_cast<int>(model_.groups().size())) return nullptr;
  return makeMarketHeader(model_.groups()[static_cast<std::size_t>(section)].marketID, titleBackground_->width(), 0);
}

Quotation_ResizingView* Quotation_MyCommodityBaseVC::makeMarketHeader(const std::string& marketID, int width,
                                                                     int rightMargin) {
  auto* header = new Quotation_ResizingView;
  header->setObjectName(QStringLiteral("marketHeader"));
  header->resize(width, kHeaderHeight);
  paintMyCommodityBackground(header, Quotation_SchemeColors::sectionHeaderBack());
  auto* label = new Label(marketName(marketID), header);
  label->setObjectName(QStringLiteral("marketNameLabel"));
  label->setFont(platform::ui::systemFont(14));
  label->setTextColor(Quotation_SchemeColors::text(Quotation_ListColor::Number));
  header->setLayoutFunction([label, rightMargin](QSize size) {
    label->setGeometry(5, 0, std::max(size.width() - 5 - rightMargin, 0), kHeaderHeight);
  });
  return header;
}

platform::ui::TableViewCell* Quotation_MyCommodityBaseVC::cellForRowAtIndexPath(TableView& table, IndexPath path) {
  auto* cell = dynamic_cast<Quotation_QuoteRowCell*>(table.dequeueReusableCell(config_.cellIdentifier));
  if (!cell) {
    cell = new Quotation_QuoteRowCell(
        config_.cellIdentifier, config_.columns,
        Quotation_ScrollSync{config_.scrollNote, config_.scrollNote, config_.scrollNote, this});
    cell->setMyCommodityRow(true);
  }
  cell->setBackgroundColor(Quotation_SchemeColors::background());
  if (const Quotation_MyCommodityQuote* row = rowAt(path)) {
    std::shared_ptr<const Quotation_CommodityProperty> property;
    if (const auto store = Quotation_MemoryData::current())
      property = store->caches().commodityProperty(Quotation_CommodityInfo(row->marketID, row->commodityID));
    cell->setCommodityDetailWithSort(Quotation_QuoteRowValues::of(*row), property.get(), loadingText_);
    // The code shows before the properties arrive, from the row itself.
    if (!property)
      if (Label* code = cell->labelFor("Code")) code->setText(QString::fromStdString(row->commodityID.value_or("")));
  }
  cell->contentScrollView()->setContentOffset(QPointF(titleScroll_->contentOffset().x(), 0));
  return cell;
}

void Quotation_MyCommodityBaseVC::didSelectRowAtIndexPath(TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  const Quotation_MyCommodityQuote* row = rowAt(path);
  const auto store = Quotation_MemoryData::current();
  if (!row || !store) return;
  store->setCurCommodityInfo(Quotation_CommodityInfo(row->marketID, row->commodityID));
  store->setCurMarketID(row->marketID.value_or(""));
  Quotation_ScreenTools::pushToCommodityDetailViewcontrollerFromViewcontroller(*this, config_.tradeModeID);
}

// ---- titles ---------------------------------------------------------------------

Button* Quotation_MyCommodityBaseVC::titleButton(const std::string& key) const {
  const auto it = titleButtons_.find(key);
  return it == titleButtons_.end() ? nullptr : it->second;
}

void Quotation_MyCommodityBaseVC::titleButtonClickedWithButton(Button& button, const std::string& key) {
  if (lastSortButton_ && lastSortButton_ != &button) {
    QString title = lastSortButton_->title();
    title.chop(1);
    lastSortButton_->setTitle(title);
  }
  model_.changeSortField(key);
  const auto column = model_.columns().find(key);
  const QString caption = column == model_.columns().end() ? QString() : QString::fromStdString(column->second.name());
  const QString arrow = model_.isDescend() == 1 ? QStringLiteral("↓") : QStringLiteral("↑");
  button.setTitle(QStringLiteral("    %1%2").arg(caption, arrow));
  lastSortButton_ = &button;
  table_->reloadData();
}

// ---- scrolling ------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::scrollViewDidScroll(ScrollView& scrollView) {
  if (&scrollView != titleScroll_) return;  // the table's own scrolling moves no band
  platform::NotificationCenter::defaultCenter().post(config_.scrollNote, this,
                                                     {{config_.scrollNote, scrollView.contentOffset().x()}});
}

void Quotation_MyCommodityBaseVC::scrollViewWillEndDragging(ScrollView& scrollView, QPointF, QPointF& target) {
  if (&scrollView == titleScroll_) target = QPointF(layout::nearestTargetOffset(target.x()), 0);
}

// ---- requests -------------------------------------------------------------------

void Quotation_MyCommodityBaseVC::setScheduler(Quotation_MyCommodityRequests::Scheduler scheduler) {
  scheduler_ = std::move(scheduler);
  requester_.reset();
}

Quotation_MyCommodityRequester& Quotation_MyCommodityBaseVC::requester() {
  if (!requester_) {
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
  if (requester_) requester_->cancel();
}

// ---- refresh thread -------------------------------------------------------------

void Quotation_MyCommodityBaseVC::threadStart() {
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  askForDataThread_ = Quotation_ListAskDataThread::startRefreshingOnMainQueue(
      config_.threadName,
      [weak] {
        if (const auto list = std::dynamic_pointer_cast<Quotation_MyCommodityBaseVC>(weak.lock())) list->askForDataOnTimer();
      },
      refreshClock_);
}

void Quotation_MyCommodityBaseVC::threadClose() {
  if (!askForDataThread_) return;
  askForDataThread_->pleaseStop();
  askForDataThread_.reset();
}

// ---- the three lists ------------------------------------------------------------

Quotation_MyCommodityListConfig Quotation_MyCommodityIssueVC::makeConfig() {
  return {"1",
          QStringLiteral("MyCommodityIssueContentCell"),
          Quotation_MultiQuoteItemInfo::getAllIssueMultiQuoteItem(),
          {"CurPrice", "UpValue", "UpRate", "TotalMoney", "TotalAmount", "AmountRate", "ConsignRate", "ChangeRate"},
          "syncMovingMyCommodityIssueScroller",
          "Quotation_MycommodityIssueAskDataThread"};
}

Quotation_MyCommodityListConfig Quotation_MyCommodityQuoteVC::makeConfig() {
  return {"3",
          QStringLiteral("MyCommodityQuoteContentCell"),
          Quotation_MultiQuoteItemInfo::getAllQuoteMultiQuoteItem(),
          {"CurPrice", "UpValue", "UpRate"},
          "syncMovingMycommodityQuoteScroller",
          "Quotation_MycommodityQuoteAskDataThread"};
}

Quotation_MyCommodityListConfig Quotation_MyCommodityTimebargainVC::makeConfig() {
  return {"4",
          QStringLiteral("MyCommodityTimebargainContentCell"),
          Quotation_MultiQuoteItemInfo::getAllTimebargainMultiQuoteItem(),
          {"CurPrice", "UpValue", "UpRate", "TotalMoney", "TotalAmount", "AmountRate", "ConsignRate"},
          "syncMovingMycommodityTimebargainScroller",
          "Quotation_MyCommodityTimebargainAskDataThread"};
}

Quotation_MyCommodityIssueVC::Quotation_MyCommodityIssueVC() : Quotation_MyCommodityBaseVC(makeConfig()) {}
Quotation_MyCommodityQuoteVC::Quotation_MyCommodityQuoteVC() : Quotation_MyCommodityBaseVC(makeConfig()) {}
Quotation_MyCommodityTimebargainVC::Quotation_MyCommodityTimebargainVC() : Quotation_MyCommodityBaseVC(makeConfig()) {}
