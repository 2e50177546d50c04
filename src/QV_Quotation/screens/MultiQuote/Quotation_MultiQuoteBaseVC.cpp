#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteBaseVC.h"

#include <algorithm>
#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "platform/foundation/Dispatch.h"

namespace layout = Quotation_QuoteRowLayout;
using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::ScrollView;
using platform::ui::TableView;

namespace {

const QColor kQuoteListTitleText(85, 85, 85);

QString quoteListTitleName(const std::string& key) {
  if (key == "Code") return QStringLiteral("commodityCodeButton");
  QString name = QString::fromStdString(key);
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name + QStringLiteral("Button");
}

}  // namespace

Quotation_MultiQuoteBaseVC::Quotation_MultiQuoteBaseVC(Quotation_QuoteListConfig config)
    : config_(std::move(config)), model_(Quotation_MultiQuoteItemInfo::getHTItemInfo()) {}

Quotation_MultiQuoteBaseVC::~Quotation_MultiQuoteBaseVC() {
  titleFollow_.reset();
  threadClose();
}

// ---- views ----------------------------------------------------------------------

void Quotation_MultiQuoteBaseVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setAutoFillBackground(true);
  titleBackground_ = new Quotation_ResizingView(root_);
  titleBackground_->setObjectName(QStringLiteral("titleBackgroundView"));
  titleBackground_->setAutoFillBackground(true);
  buildTitleBand();
  table_ = new TableView(root_);
  table_->setObjectName(QStringLiteral("contentTableView"));
  table_->setRowHeight(layout::kRowHeight);
  table_->setShowsHorizontalScrollIndicator(false);
  setView(root_);
  root_->setLayoutFunction([this](QSize size) { layout(size); });
}

void Quotation_MultiQuoteBaseVC::buildTitleBand() {
  codeButton_ = new Button(titleBackground_, Button::Type::Custom);
  codeButton_->setObjectName(quoteListTitleName("Code"));
  codeButton_->setTitleFont(platform::ui::systemFont(13));
  codeButton_->setTitleColor(kQuoteListTitleText);
  codeButton_->setTitle(QString::fromStdString(model_.columns().at("Code").name()));
  codeButton_->addAction([this](Button& b) { titleButtonClickedWithButton(b, "Code"); });
  titleButtons_.emplace("Code", codeButton_);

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
    if (std::find(config_.sortable.begin(), config_.sortable.end(), key) != config_.sortable.end()) {
      auto* button = new Button(titleScroll_->contentView(), Button::Type::Custom);
      button->setObjectName(quoteListTitleName(key));
      button->setTitleFont(platform::ui::systemFont(13));
      button->setTitleColor(kQuoteListTitleText);
      button->setContentHorizontalAlignment(Qt::AlignRight);
      button->setTitle(caption);
      button->addAction([this, key](Button& b) { titleButtonClickedWithButton(b, key); });
      titleButtons_.emplace(key, button);
      titleViews_.push_back(button);
    } else {
      auto* label = new Label(caption, titleScroll_->contentView());
      label->setObjectName(quoteListTitleName(key));
      label->setFont(platform::ui::systemFont(13));
      label->setTextColor(kQuoteListTitleText);
      label->setTextAlignment(Qt::AlignRight);
      titleViews_.push_back(label);
    }
  }
}

void Quotation_MultiQuoteBaseVC::layout(QSize size) {
  const int width = size.width();
  const int fixed = layout::nameWidth(width);
  titleBackground_->setGeometry(0, 0, width, layout::kTitleHeight);
  codeButton_->setGeometry(0, 0, fixed, layout::kTitleHeight);
  titleScroll_->setGeometry(fixed, 0, std::max(width - fixed, 0), layout::kTitleHeight);
  int x = 0;
  for (QWidget* title : titleViews_) {
    title->setGeometry(x, 0, layout::kColumnWidth - 8, layout::kTitleHeight);
    x += layout::kColumnWidth;
  }
  titleScroll_->setContentSize(QSizeF(x, layout::kTitleHeight));
  // The notice takes its own band under the titles: it covers no row.
  const int top = layout::kTitleHeight + (isFeedNoticeShown() ? Quotation_FeedNotice::kHeight : 0);
  table_->setGeometry(0, top, width, std::max(size.height() - top, 0));
}

void Quotation_MultiQuoteBaseVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  loadingText_ = bundleText("Loading......");
  titleFollow_ = platform::NotificationCenter::defaultCenter().addObserver(
      config_.titleFollows,
      [this](const platform::Notification& note) {
        if (const double* x = note.value<double>(config_.offsetKey)) titleScroll_->setContentOffset(QPointF(*x, 0));
      },
      this);
  QPalette palette = titleBackground_->palette();
  palette.setColor(QPalette::Window, Quotation_SchemeColors::titleBack());
  titleBackground_->setPalette(palette);
  table_->setDataSource(this);
  table_->setDelegate(this);
}

void Quotation_MultiQuoteBaseVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  table_->setDataSource(this);
  table_->setDelegate(this);
  QPalette palette = root_->palette();
  palette.setColor(QPalette::Window, Quotation_SchemeColors::background());
  root_->setPalette(palette);
  palette = titleBackground_->palette();
  palette.setColor(QPalette::Window, Quotation_SchemeColors::titleBack());
  titleBackground_->setPalette(palette);
  table_->setBackgroundColor(Quotation_SchemeColors::background());
  table_->setSeparatorColor(Quotation_SchemeColors::separatorLine());
  table_->setSeparatorInset(platform::ui::EdgeInsets(0, 0, 0, 0));
  table_->setTableFooterView(new QWidget);
  table_->reloadData();
}

// ---- rows -----------------------------------------------------------------------

int Quotation_MultiQuoteBaseVC::numberOfRowsInSection(TableView&, int) { return static_cast<int>(model_.count()); }

double Quotation_MultiQuoteBaseVC::heightForRowAtIndexPath(TableView&, IndexPath) { return layout::kRowHeight; }

void Quotation_MultiQuoteBaseVC::fill(Quotation_QuoteRowCell& cell, std::int64_t row) const {
  const Quotation_Sort& entry = model_.row(row);
  cell.setBackgroundColor(Quotation_SchemeColors::background());
  if (Quotation_QuoteListModel::isPlaceholder(entry)) {
    cell.setLines(loadingText_);
    return;
  }
  std::shared_ptr<const Quotation_CommodityProperty> property;
  if (const auto store = Quotation_MemoryData::current())
    property = store->caches().commodityProperty(Quotation_CommodityInfo(entry.marketID, entry.commodityID));
  cell.setCommodityDetailWithSort(Quotation_QuoteRowValues::of(entry), property.get(), loadingText_);
}

platform::ui::TableViewCell* Quotation_MultiQuoteBaseVC::cellForRowAtIndexPath(TableView& table, IndexPath path) {
  auto* cell = dynamic_cast<Quotation_QuoteRowCell*>(table.dequeueReusableCell(config_.cellIdentifier));
  if (!cell) {
    cell = new Quotation_QuoteRowCell(config_.cellIdentifier, config_.columns,
                                      Quotation_ScrollSync{config_.titlePosts, config_.titleFollows,
                                                           config_.offsetKey, this});
  }
  fill(*cell, path.row);
  // A row that comes into view lines up with the titles.
  cell->contentScrollView()->setContentOffset(QPointF(titleScroll_->contentOffset().x(), 0));
  return cell;
}

void Quotation_MultiQuoteBaseVC::didSelectRowAtIndexPath(TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < 0 || path.row >= model_.count()) return;
  const Quotation_Sort& entry = model_.row(path.row);
  if (entry.commodityID.value_or("").empty()) return;  // a row whose data has not arrived opens nothing
  const auto store = Quotation_MemoryData::current();
  if (!store) return;
  store->setCurCommodityInfo(Quotation_CommodityInfo(entry.marketID, entry.commodityID));
  store->setCurMarketID(entry.marketID.value_or(""));
  Quotation_ScreenTools::pushToCommodityDetailViewcontrollerFromViewcontroller(*this, config_.tradeModeID);
}

// ---- market ---------------------------------------------------------------------

std::int64_t Quotation_MultiQuoteBaseVC::commodityNumOfMarket() const {
  const auto store = Quotation_MemoryData::current();
  if (!store) return 0;
  const auto market = store->caches().marketData(hqMarketID_);
  return market ? Quotation_QuoteListModel::boundedCount(market->commodityNum) : 0;
}

void Quotation_MultiQuoteBaseVC::initMarketData() {
  loadViewIfNeeded();
  table_->show();
  model_.reset(commodityNumOfMarket());
  table_->setContentOffset(QPointF(0, 0));
  table_->reloadData();
  isVerticalMoving_ = false;
  askForDataOnce();
}

void Quotation_MultiQuoteBaseVC::refreshMarket() {
  if (commodityNumOfMarket() != model_.count()) {
    initMarketData();
    return;
  }
  model_.setPreAskDataDate(0);
  model_.setPreAskDataTime(0);
  askForDataOnTimer();
}

void Quotation_MultiQuoteBaseVC::clean() {
  loadViewIfNeeded();
  hqMarketID_.clear();
  model_.clear();
  table_->reloadData();
  table_->hide();
}

void Quotation_MultiQuoteBaseVC::feedInterrupted() {
  loadViewIfNeeded();
  showFeedNotice(view(), layout::kTitleHeight);
  root_->relayout();
}

void Quotation_MultiQuoteBaseVC::feedRestored() {
  if (!isFeedNoticeShown()) return;
  hideFeedNotice();
  root_->relayout();
}

// ---- requests -------------------------------------------------------------------

std::optional<Quotation_QuoteListModel::VisibleRows> Quotation_MultiQuoteBaseVC::visibleRows() const {
  if (!table_ || table_->isHidden()) return std::nullopt;
  return layout::visibleRows(table_->contentOffset().y(), table_->height(), model_.count());
}

void Quotation_MultiQuoteBaseVC::send(const std::optional<Quotation_QuoteListModel::Request>& request) {
  const auto store = Quotation_MemoryData::current();
  if (!request || !store) return;
  // Nothing waits for an answer to a request no queue took.
  if (!store->askForData(std::make_shared<const Quotation_SortRequestVO>(request->sortRequest))) return;
  if (request->showsActivityIndicator) showActivityIndicatorView();
}

void Quotation_MultiQuoteBaseVC::askForDataOnce() { send(model_.askForDataOnce(hqMarketID_, visibleRows())); }

void Quotation_MultiQuoteBaseVC::askForDataOnTimer() { send(model_.askForDataOnTimer(hqMarketID_, visibleRows())); }

void Quotation_MultiQuoteBaseVC::reloadTableView(const Quotation_SortResponseVO& answer) {
  const Quotation_QuoteListModel::Merge& merge = model_.reloadTableView(answer, isVerticalMoving_);
  if (!merge.accepted) return;
  hideActivityIndicatorView();
  feedRestored();
  // Only the rows on screen whose values changed are filled again.
  for (const std::int64_t row : merge.changedRows)
    if (auto* cell = dynamic_cast<Quotation_QuoteRowCell*>(table_->cellForRowAtIndexPath(IndexPath{0, static_cast<int>(row)})))
      fill(*cell, row);
}

// ---- titles ---------------------------------------------------------------------

Button* Quotation_MultiQuoteBaseVC::titleButton(const std::string& key) const {
  const auto it = titleButtons_.find(key);
  return it == titleButtons_.end() ? nullptr : it->second;
}

void Quotation_MultiQuoteBaseVC::changeTitleLabelOnButton(Button& button) {
  QString title = button.title();
  title.chop(1);
  button.setTitle(title);
}

void Quotation_MultiQuoteBaseVC::titleButtonClickedWithButton(Button& button, const std::string& key) {
  const auto column = model_.columns().find(key);
  if (column == model_.columns().end() || !column->second.isSortable()) return;
  if (lastSortButton_) changeTitleLabelOnButton(*lastSortButton_);
  model_.changeSortField(key);
  table_->setContentOffset(QPointF(0, 0));
  isVerticalMoving_ = false;
  table_->reloadData();  // every row is a placeholder until the first answer
  askForDataOnTimer();
  const QString arrow = model_.isDescend() == 1 ? QStringLiteral("↓") : QStringLiteral("↑");
  button.setTitle(QStringLiteral("    %1%2").arg(QString::fromStdString(column->second.name()), arrow));
  lastSortButton_ = &button;
}

// ---- scrolling ------------------------------------------------------------------

void Quotation_MultiQuoteBaseVC::scrollViewDidScroll(ScrollView& scrollView) {
  if (&scrollView == titleScroll_) {
    platform::NotificationCenter::defaultCenter().post(config_.titlePosts, this,
                                                       {{config_.offsetKey, scrollView.contentOffset().x()}});
    return;
  }
  // Only the user's scrolling holds answers back; a table that moves by
  // itself (a reload, a jump to the top) ends no drag that would release them.
  if (&scrollView == table_ && (table_->isDragging() || table_->isDecelerating())) isVerticalMoving_ = true;
}

void Quotation_MultiQuoteBaseVC::scrollViewWillEndDragging(ScrollView& scrollView, QPointF, QPointF& target) {
  if (&scrollView == titleScroll_) target = QPointF(layout::nearestTargetOffset(target.x()), 0);
}

void Quotation_MultiQuoteBaseVC::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
  if (&scrollView == table_ && !willDecelerate) endVerticalScroll();
}

void Quotation_MultiQuoteBaseVC::scrollViewDidEndDecelerating(ScrollView& scrollView) {
  if (&scrollView == table_) endVerticalScroll();
}

void Quotation_MultiQuoteBaseVC::endVerticalScroll() {
  model_.setPreAskDataDate(0);
  model_.setPreAskDataTime(0);
  askForDataOnTimer();
  isVerticalMoving_ = false;
}

// ---- refresh thread -------------------------------------------------------------

void Quotation_MultiQuoteBaseVC::threadStart() {
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  askForDataThread_ = Quotation_ListAskDataThread::startRefreshingOnMainQueue(
      config_.threadName,
      [weak] {
        if (const auto list = std::dynamic_pointer_cast<Quotation_MultiQuoteBaseVC>(weak.lock())) list->askForDataOnTimer();
      },
      refreshClock_);
}

void Quotation_MultiQuoteBaseVC::threadClose() {
  if (!askForDataThread_) return;
  askForDataThread_->pleaseStop();
  askForDataThread_.reset();  // the stopped thread ends at once: its sleep is cut short
}
