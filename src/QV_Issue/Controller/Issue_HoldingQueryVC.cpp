/*
 * Loads the holdings, adds them up and shows them in a table whose first section is the totals row
 * and whose later sections hold one holding each. queryHoldingCommodityData() is the one source of
 * data: the start, the observed notifications, a pull and a reappearance lead to it, and its
 * callback replaces the list and the totals together before the table is drawn again. The buttons
 * of a cell carry the list index of their holding as a tag, which takes a tap back to the right
 * entry. Work that may finish after the screen is gone tests a shared flag that the destructor
 * clears.
 */
#include "QV_Issue/Controller/Issue_HoldingQueryVC.h"

#include <QFontMetrics>

#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Thread/Issue_HoldingCommodityInfoTrade.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Screen.h"

namespace {

const QColor kIssueHoldingNeutral(51, 51, 51);

}  // namespace

// The ratio comes from the two sums and is not an average of the rows' own ratios. A profit of 10
// on a margin of 100 and a profit of 0 on a margin of 300 give 10 x 100 / 400 = 2.50%, while
// averaging the rows would give 5.00%.
Issue_HoldingTotals Issue_HoldingTotals::of(const std::vector<Issue_HoldingInfo>& rows) {
  Issue_HoldingTotals totals;
  // Without this early return an empty list would show formatted zeros, as if something were held
  // at no profit.
  if (rows.empty()) {
    totals.profit = QStringLiteral("--");
    totals.colour = Qt::black;
    return totals;
  }
  double profit = 0;
  double margin = 0;
  double value = 0;
  for (const Issue_HoldingInfo& row : rows) {
    profit += row.newPriceLP();
    margin += row.Bail();
    value += row.mv();
  }
  totals.value = Issue_formatted(value, 7);
  totals.profit = Issue_formatted(profit, 7);
  totals.ratio = Issue_profitRatio(profit, margin);
  totals.colour = TradeKit_signColor(profit, QColor(9, 132, 6), QColor(233, 47, 48), Qt::black);
  return totals;
}

// The session is fetched once, here, and shared for the life of the screen. It may be null, so the
// methods that need it return early without it.
Issue_HoldingQueryVC::Issue_HoldingQueryVC(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), refreshRule_(std::move(clock)) {}

// The flag is written as well as released: a holder of a weak_ptr finds it expired, but one that
// keeps the shared_ptr itself can learn only from the value that the screen is gone.
Issue_HoldingQueryVC::~Issue_HoldingQueryVC() { *alive_ = false; }

void Issue_HoldingQueryVC::loadView() {
  const auto list = TradeKit_makeListView(*this, "issueHoldingQuery", "holdingQueryTable", QColor(248, 247, 247));
  // The layout pass and the load callback use tableView_ without a null test, so it has to be set
  // here, before either can run.
  tableView_ = list.table;
  tableView_->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
  setView(list.root);
}

void Issue_HoldingQueryVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setTitle(Issue_queryText("holdingQueryTitle"));
  // Gives profit its "--" and a colour before the first reply, so totals() is usable from the
  // start.
  totals_ = Issue_HoldingTotals::of({});
  // The observers are set up before the first load, so an order or trade reported while that load
  // is running leads to a query of its own.
  tokens_ = TradeKit_observeForRefresh({Issue_sysTimeThread::kTradeNotification, kIssue_OrderStatusNotification},
                                    refreshRule_, alive_, [this] { queryHoldingCommodityData(); });
  queryHoldingCommodityData();
}

void Issue_HoldingQueryVC::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  tableView_->setGeometry(view()->rect());
}

void Issue_HoldingQueryVC::qiehuanjiaoyiri() {
  if (!state_) return;
  showActivityIndicatorView();
  // The background block carries `this` along but does not use it there; it is used only on the
  // main queue, after this weak copy has shown that the screen still exists. The session is
  // captured as a shared_ptr of its own, so it outlives the screen if initData() is still running.
  std::weak_ptr<bool> alive = alive_;
  // The session loads again for the trade day, off the main thread; then
  // every screen of the module hears of the change.
  platform::dispatch::globalQueue().async([this, state = state_, alive] {
    // The reason crosses to the main queue as a value, since an exception thrown on one queue
    // cannot be caught on another. An empty optional means the load succeeded.
    std::optional<std::string> failure;
    try {
      state->initData();
    } catch (const platform::Exception& e) {
      failure = e.reason();
    }
    platform::dispatch::mainQueue().async([this, alive, failure] {
      if (failure) {
        VLOG_WARN("trade day not loaded: %s", failure->c_str());
        Issue_ProcessErrorTool::processMessage(*failure);
      } else {
        platform::NotificationCenter::defaultCenter().post(Issue_sysTimeThread::kChangeTradeDayNotification);
      }
      // Only the indicator belongs to this screen, so only this step depends on the flag. The
      // error message and the notification above go out even when the screen was closed during the
      // load.
      if (const auto live = alive.lock(); live && *live) hideActivityIndicatorView();
    });
  });
}

void Issue_HoldingQueryVC::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  // Each appearance lays the guide over the window until it was tapped away once.
  TradeKit_GuideOverlay::showOnce(Issue_NSUserDefaultsTools::kGuideHoldingKey, {Issue_queryText("holdingGuidePage")},
                                  QStringLiteral("FirstLoadView"));
  if (refreshRule_.shouldReloadOnAppear()) queryHoldingCommodityData();
}

void Issue_HoldingQueryVC::viewDidDisappear(bool animated) {
  Issue_BaseViewController::viewDidDisappear(animated);
  // The counterpart of shouldReloadOnAppear() in viewDidAppear(): the rule has to hear of each
  // departure to judge the next appearance.
  refreshRule_.didDisappear();
}

void Issue_HoldingQueryVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  // The pull header is set on scrolling and not in viewDidLoad(), so a load can finish while the
  // table has none. That is why the load callback tests refreshHeader() before it ends the
  // refresh.
  tableView_->setRefreshHeader([this] { queryHoldingCommodityData(); });
}

void Issue_HoldingQueryVC::queryHoldingCommodityData() {
  if (!state_) return;
  showActivityIndicatorView();
  std::weak_ptr<bool> alive = alive_;
  Issue_HoldingCommodityInfoTrade::getHoldingQueryDataWithBlack(
      state_, [this, alive](std::shared_ptr<const std::vector<Issue_HoldingInfo>> rows) {
        // Both tests come before the first use of a member: the lock fails once the flag is freed,
        // and the value is false once the destructor has run while someone else still holds the
        // flag.
        const auto held = alive.lock();
        if (!held || !*held) return;
        // A null result counts as an empty list and clears the rows. The list has to be in place
        // before reloadData(), because the table asks this object for its section count and cells.
        dataArray_ = rows ? *rows : std::vector<Issue_HoldingInfo>{};
        // Issue_HoldingTotals::of() leaves value empty for no rows, so the earlier text is saved
        // first and put back. If value was "1200" and the next reply is empty, value stays "1200"
        // while profit turns to "--" and ratio to an empty string.
        const QString keptValue = totals_.value;
        totals_ = Issue_HoldingTotals::of(dataArray_);
        if (dataArray_.empty()) totals_.value = keptValue;
        tableView_->reloadData();
        hideActivityIndicatorView();
        if (auto* header = tableView_->refreshHeader()) header->endRefreshing();
        tableView_->setVisible(!dataArray_.empty());  // the no-data view takes its place
        if (headerView()) headerView()->setVisible(dataArray_.empty());
      });
}

void Issue_HoldingQueryVC::goQuotation(int row) {
  // The row comes from a button's tag, set when the cell was last filled, so it is checked against
  // the present list. A row outside it is ignored.
  if (!state_ || row < 0 || row >= static_cast<int>(dataArray_.size())) return;
  Issue_openQuotation(*this, *state_, dataArray_[static_cast<std::size_t>(row)].commodityID.value_or(""));
}

// Hands the holding over by notification. Issue_TradeMainViewController reads the same three keys
// by type: "sell" as an integer that selects the tab, the other two as std::string, hence the
// toStdString(). A renamed key or another type would reach it as a missing value.
void Issue_HoldingQueryVC::btnClickHandle(int row) {
  if (row < 0 || row >= static_cast<int>(dataArray_.size())) return;
  const Issue_HoldingInfo& holding = dataArray_[static_cast<std::size_t>(row)];
  platform::Notification::UserInfo info;
  info["CommodityID"] = holding.commodityID.value_or("");
  info["sell"] = 1;
  info["sellVHolding"] = Issue_formatted(static_cast<std::int64_t>(holding.sellVHolding()), 11).toStdString();
  platform::NotificationCenter::defaultCenter().post(Issue_TradeMainViewController::kChangeChildNotification, nullptr,
                                                      std::move(info));
}

platform::ui::TableViewCell* Issue_HoldingQueryVC::summaryCell(platform::ui::TableView& table) {
  static const QString kIdentifier = QStringLiteral("Issue_HoldingAlwaysCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  // The captions, the button and the positions are set once per new cell. The two value labels are
  // filled again on each call, since a reused cell still shows its earlier text.
  if (!cell) {
    cell = new platform::ui::TableViewCell(kIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(QColor(253, 238, 238));
    const int width = platform::ui::Screen::width();
    const QColor grey(120, 120, 120);
    TradeKit_cellLabel(cell, "totalValueCaption", {12, 6, width / 2 - 12, 18}, 12, grey)->setText(Issue_queryText("holdingTotalValue"));
    // This caption is cut short to leave room for the trade day button. On a screen 320 wide it
    // runs from 160 to 232, and the button from 238 to 314.
    TradeKit_cellLabel(cell, "totalPLCaption", {width / 2, 6, width / 2 - 88, 18}, 12, grey)->setText(Issue_queryText("holdingTotalPL"));
    TradeKit_cellLabel(cell, "allNumberValue", {12, 28, width / 2 - 12, 34}, 20)->setTag(1);
    auto* tradeDay = new platform::ui::Button(Issue_queryText("holdingChangeTradeDay"), cell->contentView(),
                                              platform::ui::Button::Type::Custom);
    tradeDay->setObjectName(QStringLiteral("changeTradeDayButton"));
    tradeDay->setTitleColor(QColor(41, 112, 214));
    tradeDay->setTitleFont(QFont(tradeDay->font().family(), 11));
    tradeDay->setGeometry(width - 82, 2, 76, 22);
    tradeDay->addAction([this](platform::ui::Button&) { qiehuanjiaoyiri(); });
    auto* profit = TradeKit_cellLabel(cell, "allNumberLabAndPricel", {width / 2, 28, width / 2 - 12, 34}, 18);
    profit->setTag(2);
    profit->setAdjustsFontSizeToFitWidth(true);
  }
  TradeKit_setCellText(cell, "allNumberValue", totals_.value.isEmpty() ? QStringLiteral("--") : totals_.value);
  // Profit and ratio share one label, so they take the same colour and shrink together when the
  // text is too wide.
  TradeKit_setCellText(cell, "allNumberLabAndPricel", totals_.profit + QStringLiteral("   ") + totals_.ratio, totals_.colour);
  return cell;
}

platform::ui::TableViewCell* Issue_HoldingQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                         platform::ui::IndexPath path) {
  using platform::ui::Button;
  // Each section has a single row, so the section alone tells what to draw: 0 is the totals row,
  // and section s is holding s - 1.
  if (path.section == 0) return summaryCell(table);
  static const QString kIdentifier = QStringLiteral("Issue_HoldingQueryVCCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  const int width = platform::ui::Screen::width();
  // The width less a margin of 10 on each side, in three columns. For a width of 320 this is 100,
  // which puts the columns at x = 10, 110 and 210, each label 96 wide.
  const int third = (width - 20) / 3;
  if (!cell) {
    cell = new platform::ui::TableViewCell(kIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    const QColor grey(120, 120, 120);
    TradeKit_cellLabel(cell, "titleCommodityNameLab", {10, 6, width / 2 - 10, 22}, 15);
    TradeKit_cellLabel(cell, "commodityIDLab", {width / 2, 6, width / 2 - 10, 22}, 13, grey);
    const char* captions[2][3] = {{"holdingQuantity", "holdingAverage", "holdingBail"},
                                  {"holdingMv", "holdingPL", "holdingRatio"}};
    // These are the object names by which the TradeKit_setCellText() calls further down find their
    // labels, so a name has to change in both places. The captions above serve both as object
    // names and as text keys.
    const char* names[2][3] = {{"sellHoldingLab", "buyAverageLab", "BailLab"},
                               {"mvLab", "labnewPricelLP", "BailProportion"}};
    for (int line = 0; line < 2; ++line)
      for (int col = 0; col < 3; ++col) {
        const int x = 10 + col * third;
        // The first line has its captions at y = 32 and values at 46, the second at 66 and 80. The
        // values end at 98, just above the buttons at 100.
        const int y = 32 + line * 34;
        TradeKit_cellLabel(cell, captions[line][col], {x, y, third - 4, 14}, 11, grey)->setText(Issue_queryText(captions[line][col]));
        TradeKit_cellLabel(cell, names[line][col], {x, y + 14, third - 4, 18}, 14);
      }
    TradeKit_cellLabel(cell, "sellVHoldingCaption", {10, 104, 40, 24}, 12, grey)->setText(Issue_queryText("holdingSellable"));
    TradeKit_cellLabel(cell, "sellVHoldingLab", {50, 104, 21, 24}, 15);
    TradeKit_rowButton(cell->contentView(), "appleBtn", Issue_queryText("holdingQuotation"), {width - 150, 100, 64, 30},
                       [this](int row) { goQuotation(row); });
    auto* sell = new Button(Issue_queryText("holdingSell"), cell->contentView(), Button::Type::Custom);
    sell->setObjectName(QStringLiteral("sellbtn"));
    sell->setBackgroundColor(QColor(41, 112, 214));
    sell->setTitleColor(QColor(255, 255, 255));
    sell->setCornerRadius(4);
    sell->setGeometry(width - 76, 100, 64, 30);
    // The tag is read at the moment of the tap. A row captured here would be that of the first
    // holding the cell showed and would go wrong once the cell is reused.
    sell->addAction([this](Button& b) { btnClickHandle(b.tag()); });
    auto* border = new platform::ui::View(cell->contentView());
    border->setObjectName(QStringLiteral("holdingBorder"));
    border->setBorderWidth(1);
    border->setBorderColor(QColor(203, 204, 204));
    border->setGeometry(0, 0, width, static_cast<int>(kHoldingHeight));
    // The frame covers the whole cell, so it lets mouse events through and is lowered behind its
    // siblings; otherwise it could take the taps meant for the buttons.
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    border->lower();
  }
  const int row = path.section - 1;
  // The index is not checked here. It holds because the section count is the list size plus one
  // and the table is reloaded whenever the list is replaced.
  const Issue_HoldingInfo& holding = dataArray_[static_cast<std::size_t>(row)];
  const std::string code = holding.commodityID.value_or("");
  const QColor colour =
      TradeKit_signColor(holding.newPriceLP(), QColor(0, 153, 0), QColor(233, 48, 56), kIssueHoldingNeutral);
  TradeKit_setCellText(cell, "titleCommodityNameLab", QString::fromStdString(getCommodityNameWithCommodityID(code)), colour);
  TradeKit_setCellText(cell, "commodityIDLab", Issue_formatted(code, 1));
  TradeKit_setCellText(cell, "sellHoldingLab", Issue_formatted(static_cast<std::int64_t>(holding.sellHolding()), 11));
  const QString sellable = Issue_formatted(static_cast<std::int64_t>(holding.sellVHolding()), 11);
  TradeKit_setCellText(cell, "sellVHoldingLab", sellable);
  // The label follows the measured width of its number, so a long quantity is not cut off. It is
  // resized for each holding, so a reused cell also shrinks again: a measured 40 gives 40, and a
  // later 9 gives 21.
  if (auto* label = cell->contentView()->findChild<platform::ui::Label*>(QStringLiteral("sellVHoldingLab"))) {
    QFont font = label->font();
    font.setPixelSize(15);
    const int measured = QFontMetrics(font).horizontalAdvance(sellable);
    label->resize(std::max(21, measured), label->height());  // at least 21 wide
  }
  TradeKit_setCellText(cell, "buyAverageLab", Issue_formatted(holding.buyAverage(), 7));
  TradeKit_setCellText(cell, "BailLab", Issue_formatted(holding.Bail(), 7));
  TradeKit_setCellText(cell, "mvLab", Issue_formatted(holding.mv(), 7));
  TradeKit_setCellText(cell, "labnewPricelLP", Issue_formatted(holding.newPriceLP(), 7), colour);
  TradeKit_setCellText(cell, "BailProportion", bailProportion(holding), colour);
  // Done on each fill, not just for a new cell: a reused cell would otherwise open or sell the
  // holding it showed before.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(row);
  return cell;
}
