/*
 * Feeds one table from two sources, with textFeldisNull_ deciding between the recent list and the
 * matches of the search. The field's begin and change events set that flag, start a search when
 * there is text and reload the table; the row, header and footer callbacks read the same flag, so
 * they agree after a reload. A search ends in a callback that stores the matched keys and reloads
 * once more. A tapped row is looked up again, reported, and then moved to the front in memory
 * only.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectedMarketAndHistoryInputView.h"

#include <QResizeEvent>
#include <algorithm>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::ui::IndexPath;

namespace {
const QColor kBackground(234, 234, 234);
}

TradeManager_SelectedMarketAndHistoryInputView::TradeManager_SelectedMarketAndHistoryInputView(
    const QRect& frame, TradeManager_SelectedMarketAndHistoryInputViewDelegate* delegate, QWidget* parent)
    : platform::ui::View(parent), delegate_(delegate) {
  setObjectName(QStringLiteral("marketHistoryInputView"));
  setGeometry(frame);
  setBackgroundColor(kBackground);
  tempHistoryArray = TradeManager_WriteToFile::getMarketHistoryArray();
  // search_ is assigned only here, from the list the store returns at this moment, so the markets
  // must be loaded before this view is created.
  search_ = TradeManager_MarketSearch(TradeManager_MemoryData::GetInstance()->allMarketInfoArray());
  const int screenWidth = platform::ui::Screen::width();

  tableView_ = new platform::ui::TableView(this);
  tableView_->setGeometry(0, 0, frame.width(), frame.height());
  tableView_->setSeparatorColor(QColor(203, 204, 204));
  tableView_->setRowHeight(35);
  tableView_->setTableFooterView(new QWidget);
  // cellForRowAtIndexPath finds the name label by its tag and sets its text, so both places must
  // use kNameLabelTag.
  tableView_->registerCell(QString::fromLatin1(kCellIdentifier), [](const QString& identifier) {
    auto* cell = new platform::ui::TableViewCell(identifier, platform::ui::TableViewCell::Style::Value1);
    auto* label = new platform::ui::Label(cell->contentView());
    label->setTag(kNameLabelTag);
    label->setGeometry(20, 4, 272, 21);
    label->setTextColor(QColor(44, 44, 255));
    return cell;
  });
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);

  auto* noResult = new QWidget(this);
  noResult->setObjectName(QStringLiteral("noResultView"));
  noResult->resize(frame.size());
  auto* picture = new platform::ui::ImageView(
      platform::ui::Image::fromFile(platform::ui::Bundle::named(TradeManagerBaseVC::kBundleName).path() / "noResult.png"),
      noResult);
  picture->setGeometry(screenWidth / 2 - 45, 20, 80, 75);
  auto* noResultLabel = new platform::ui::Label(TradeManagerBaseVC::bundleText("noResult"), noResult);
  noResultLabel->setTextAlignment(Qt::AlignHCenter);
  noResultLabel->setGeometry(0, 120, screenWidth, 24);
  noResult->hide();
  noResultView_ = noResult;

  auto* history = new QWidget(this);
  history->setObjectName(QStringLiteral("historyView"));
  history->resize(frame.width(), 50);
  cleanButton_ = new platform::ui::Button(TradeManagerBaseVC::bundleText("cleanHistorymarket"), history);
  cleanButton_->setObjectName(QStringLiteral("cleanHistorymarket"));
  cleanButton_->setTitleColor(QColor(70, 145, 241));
  cleanButton_->setGeometry(80, 0, screenWidth - 160, 44);
  cleanButton_->addAction([this](platform::ui::Button&) { cleanHistory(); });
  history->hide();
  historyView_ = history;

  auto* header = new platform::ui::View(this);
  header->setBackgroundColor(kBackground);
  header->resize(screenWidth, 30);
  auto* headerLabel = new platform::ui::Label(TradeManagerBaseVC::bundleText("NewsHistorySearch"), header);
  headerLabel->setTextColor(QColor(51, 51, 51));
  headerLabel->setFont(platform::ui::systemFont(13));
  headerLabel->setGeometry(20, 8, 180, 21);
  header->hide();
  historyHeader_ = header;

  // A drop-down: it lies over the form below the market row while it shows.
  platform::ui::layout::setOverlay(this);
  hide();
}

TradeManager_SelectedMarketAndHistoryInputView::~TradeManager_SelectedMarketAndHistoryInputView() = default;

// Only the widths of the no-result and history views follow; their heights stay as set. Both are
// QPointers, which become null when the widget is destroyed, hence the checks.
void TradeManager_SelectedMarketAndHistoryInputView::resizeEvent(QResizeEvent* event) {
  platform::ui::View::resizeEvent(event);
  tableView_->setGeometry(rect());
  if (noResultView_) noResultView_->resize(width(), noResultView_->height());
  if (historyView_) historyView_->resize(width(), historyView_->height());
}

// Row count, cell text and tap all use this lookup, so a row number means the same market in each
// while the state is unchanged. In search mode it returns the previous matches until a new pass
// delivers.
std::vector<MarketVO> TradeManager_SelectedMarketAndHistoryInputView::displayedMarkets() const {
  return textFeldisNull_ ? tempHistoryArray : search_.marketsOfKeys(tempSearchArray_);
}

void TradeManager_SelectedMarketAndHistoryInputView::textBegin(platform::ui::TextField& field) {
  show();
  raise();
  tempArray_ = search_.keys();
  if (field.text().isEmpty()) {
    textFeldisNull_ = true;
    // show() has already run, so an empty recent list must hide the view again, or a blank table
    // would cover the form.
    if (tempHistoryArray.empty()) hide();
  } else {
    textFeldisNull_ = false;
    searchPass(field.text());
  }
  tableView_->reloadData();
}

void TradeManager_SelectedMarketAndHistoryInputView::TextChange(platform::ui::TextField& field) {
  show();
  raise();
  if (tempArray_.empty()) tempArray_ = search_.keys();
  if (field.text().isEmpty()) {
    // A pass still under way belongs to text that is gone; its result would put a search header
    // above the recent rows.
    runner_.cancel();
    textFeldisNull_ = true;
    // Without this the next typed character would first bring back the rows of the old search
    // instead of none.
    tempSearchArray_.clear();
    tableView_->setTableHeaderView(nullptr);
    if (tempHistoryArray.empty()) hide();
    tableView_->reloadData();
  } else {
    textFeldisNull_ = false;
    // The rows shown are the ones a tap chooses from: the recent list goes
    // at once, the search's rows come when it has run.
    tableView_->reloadData();
    searchPass(field.text());
  }
}

// Callers fill tempArray_ and set textFeldisNull_ to false first, since the reload at the end
// reads that flag. The matches are keys, which displayedMarkets() turns into markets.
void TradeManager_SelectedMarketAndHistoryInputView::searchPass(const QString& text) {
  QPointer<TradeManager_SelectedMarketAndHistoryInputView> self = this;
  runner_.start(tempArray_, text.toStdString(), [self](std::vector<std::string> matches) {
    if (!self) return;
    self->tempSearchArray_ = std::move(matches);
    if (self->tempSearchArray_.empty()) {
      self->noResultView_->show();
      self->tableView_->setTableHeaderView(self->noResultView_);
    } else {
      // A header of height 0 replaces the no-result view an earlier pass may have left, so the
      // rows start at the top.
      auto* thin = new QWidget;
      thin->resize(self->width(), 0);
      self->tableView_->setTableHeaderView(thin);
    }
    self->tableView_->reloadData();
  });
}

// With A, B, C in the list, choosing B gives B, A, C. `market` must not refer to an element of
// tempHistoryArray, because erase and insert shift the elements under the reference;
// didSelectRowAtIndexPath passes its own copy.
void TradeManager_SelectedMarketAndHistoryInputView::moveToFront(const MarketVO& market) {
  const auto same = std::find_if(tempHistoryArray.begin(), tempHistoryArray.end(),
                                 [&](const MarketVO& entry) { return entry.marketID == market.marketID; });
  if (same != tempHistoryArray.end()) tempHistoryArray.erase(same);
  tempHistoryArray.insert(tempHistoryArray.begin(), market);
}

void TradeManager_SelectedMarketAndHistoryInputView::cleanHistory() {
  tempHistoryArray.clear();
  hide();
  tableView_->reloadData();
  // The constructor reads the list from this file, so clearing only the memory would bring the old
  // entries back in the next view.
  TradeManager_WriteToFile::deleteMarketHistoryInfo();
}

int TradeManager_SelectedMarketAndHistoryInputView::numberOfRowsInSection(platform::ui::TableView&, int) {
  return int(displayedMarkets().size());
}

platform::ui::TableViewCell* TradeManager_SelectedMarketAndHistoryInputView::cellForRowAtIndexPath(
    platform::ui::TableView& table, IndexPath ip) {
  auto* cell = table.dequeueReusableCell(QString::fromLatin1(kCellIdentifier));
  const auto markets = displayedMarkets();
  if (!cell || ip.row < 0 || std::size_t(ip.row) >= markets.size()) return cell;
  if (auto* label = qobject_cast<platform::ui::Label*>(platform::ui::viewWithTag(cell, kNameLabelTag)))
    label->setText(QString::fromStdString(markets[std::size_t(ip.row)].marketName.value_or(std::string())));
  return cell;
}

double TradeManager_SelectedMarketAndHistoryInputView::heightForHeaderInSection(platform::ui::TableView&, int) {
  // 30 is the height the constructor gives historyHeader_, as the footer's 50 is that of
  // historyView_; change them together.
  return textFeldisNull_ ? 30 : 1;
}

double TradeManager_SelectedMarketAndHistoryInputView::heightForFooterInSection(platform::ui::TableView&, int) {
  return textFeldisNull_ ? 50 : 1;
}

QWidget* TradeManager_SelectedMarketAndHistoryInputView::viewForHeaderInSection(platform::ui::TableView&, int) {
  return textFeldisNull_ ? historyHeader_.data() : nullptr;
}

QWidget* TradeManager_SelectedMarketAndHistoryInputView::viewForFooterInSection(platform::ui::TableView&, int) {
  return textFeldisNull_ ? historyView_.data() : nullptr;
}

void TradeManager_SelectedMarketAndHistoryInputView::didSelectRowAtIndexPath(platform::ui::TableView&, IndexPath ip) {
  const auto markets = displayedMarkets();
  if (ip.row < 0 || std::size_t(ip.row) >= markets.size()) return;
  const MarketVO market = markets[std::size_t(ip.row)];
  // The delegate hears of the choice before moveToFront runs, so inside this call tempHistoryArray
  // still has its old order.
  if (delegate_) delegate_->didSelectRowWithInfo(market);
  hide();
  moveToFront(market);
}

void TradeManager_SelectedMarketAndHistoryInputView::scrollViewWillBeginDragging(platform::ui::ScrollView&) {
  if (platform::ui::Window* window = platform::ui::Window::key()) window->endEditing();
}
