/*
 * Lists the commodities held, one table section each. queryHoldingDetailsCommodityData asks for
 * all of them, and the answer passes through rowsShown into dataArray_, from which the section
 * count, the cells and the quotation button all read. A chosen commodity is applied to the answer,
 * not to the request. finish ends each load: it stops the indicator and the refresh header and
 * shows either the table or the no-data view, so the table must exist before it runs.
 */
#include "QV_Issue/Controller/Issue_HoldingDetailsQueryVC.h"

#include "QV_Issue/Controller/Issue_HoldingQueryVC.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "platform/ui/Screen.h"

Issue_HoldingDetailsQueryVC::Issue_HoldingDetailsQueryVC(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), refreshRule_(std::move(clock)) {}

// The search screen's handler reads this flag too, and it can run after this screen is gone.
Issue_HoldingDetailsQueryVC::~Issue_HoldingDetailsQueryVC() { *alive_ = false; }

std::vector<Issue_HoldingDetailsInfo> Issue_HoldingDetailsQueryVC::rowsShown(
    const std::vector<Issue_HoldingDetailsInfo>& rows, const std::optional<std::string>& chosen) {
  std::vector<Issue_HoldingDetailsInfo> kept;
  // With no choice every commodity passes. An absent code is compared as "", so a choice of ""
  // matches rows without a code. For example, A1 with 5, B2 with 0 and C3 with 2 leave A1 and C3;
  // choosing C3 leaves one row, choosing B2 none.
  for (const Issue_HoldingDetailsInfo& row : rows)
    if ((!chosen || *chosen == row.commodityID.value_or("")) && row.sellHolding() != 0) kept.push_back(row);
  // The helper returns an optional; when it holds nothing the result is an empty list, which
  // finish shows as no data.
  return Issue_SelectItemsUtil::cachHoldingArray(std::move(kept)).value_or(std::vector<Issue_HoldingDetailsInfo>{});
}

void Issue_HoldingDetailsQueryVC::loadView() {
  using platform::ui::Button;
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("issueHoldingDetails"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  // The commodity the rows are narrowed to, "all" until one is chosen; a tap
  // opens the search screen.
  commodityTF_ = new platform::ui::Label(root);
  commodityTF_->setObjectName(QStringLiteral("commodityTF"));
  commodityTF_->setBackgroundColor(QColor(255, 255, 255));
  commodityTF_->setBorderWidth(1);
  commodityTF_->setBorderColor(QColor(201, 200, 200));
  commodityTF_->setCornerRadius(4);
  commodityTF_->setTextColor(QColor(51, 51, 51));
  auto* search = new Button(Issue_queryText("commodityChoose"), root, Button::Type::Custom);
  search->setObjectName(QStringLiteral("searchButton"));
  search->setBackgroundColor(QColor(233, 48, 56));
  search->setTitleColor(QColor(255, 255, 255));
  search->setCornerRadius(4);
  search->addAction([this](Button&) { searchBtnClick(); });
  tableView_ = new platform::ui::TableView(root);
  tableView_->setObjectName(QStringLiteral("holdingDetailsTable"));
  tableView_->setAllowsSelection(false);  // a row acts only through its buttons
  tableView_->setRowHeight(kRowHeight);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(root);
}

void Issue_HoldingDetailsQueryVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setTitle(Issue_queryText("holdingDetailsQueryTitle"));
  // The two leading spaces indent the text inside the box; didChooseCommodity puts the same two
  // before its text.
  commodityTF_->setText(QStringLiteral("  ") + Issue_queryText("allItem"));
  // Here the observers do get a query to run, besides the refresh rule.
  tokens_ = TradeKit_observeForRefresh({Issue_sysTimeThread::kTradeNotification}, refreshRule_, alive_,
                                    [this] { queryHoldingDetailsCommodityData(); });
  // With no rows yet this hides the table and brings up the no-data view. It must come before the
  // query, because it would hide the indicator that the query shows.
  finish();
  queryHoldingDetailsCommodityData();
}

void Issue_HoldingDetailsQueryVC::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  const QRect area = view()->rect();
  // At a width of 375 the box spans 10 to 265 and the button 275 to 365. The table starts at 50,
  // below both, and its height is kept from going negative in a very low view.
  commodityTF_->setGeometry(10, 8, area.width() - 120, 34);
  if (auto* search = view()->findChild<platform::ui::Button*>(QStringLiteral("searchButton")))
    search->setGeometry(area.width() - 100, 8, 90, 34);
  tableView_->setGeometry(0, 50, area.width(), std::max(0, area.height() - 50));
}

void Issue_HoldingDetailsQueryVC::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  if (refreshRule_.shouldReloadOnAppear()) queryHoldingDetailsCommodityData();
}

void Issue_HoldingDetailsQueryVC::viewDidDisappear(bool animated) {
  Issue_BaseViewController::viewDidDisappear(animated);
  refreshRule_.didDisappear();
}

void Issue_HoldingDetailsQueryVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  // The header is set here and not in loadView, which is why finish checks whether there is one.
  tableView_->setRefreshHeader([this] { queryHoldingDetailsCommodityData(); });
}

void Issue_HoldingDetailsQueryVC::queryHoldingDetailsCommodityData() {
  if (!state_) return;
  auto request = std::make_shared<Issue_HoldingDetailsQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->commodityID = "";  // every commodity; a choice narrows what is shown
  request->sessionID = state_->sessionText();
  Issue_sendQuery<Issue_HoldingDetailsQueryResponseVO>(
      state_, request, alive_, "Issue_HoldingDetailsQueryVC",
      [this](const TradeKit_Exchange<Issue_HoldingDetailsQueryResponseVO>& answer) {
        // Only an accepted reply replaces the rows; a refusal leaves the earlier ones on screen.
        // An accepted reply without a list counts as no holdings and empties the table.
        if (answer.accepted()) {
          std::vector<Issue_HoldingDetailsInfo> rows;
          if (answer.reply->resultList && answer.reply->resultList->holdingDetailsArray)
            rows = *answer.reply->resultList->holdingDetailsArray;
          std::optional<std::string> chosen;
          // The choice is read when the answer arrives, so one made while the query was under way
          // already applies. A chosen commodity without a code becomes "", which is still a choice
          // and differs from none.
          if (issue_HoldingInfo_) chosen = issue_HoldingInfo_->commodityID.value_or("");
          dataArray_ = rowsShown(rows, chosen);
          tableView_->reloadData();
        }
        // Comes after the rows are replaced, because what finish shows depends on dataArray_. It
        // runs after a refusal too, which ends the indicator and the pull header.
        finish();
      });
  showActivityIndicatorView();
}

void Issue_HoldingDetailsQueryVC::finish() {
  hideActivityIndicatorView();
  if (auto* header = tableView_->refreshHeader()) header->endRefreshing();
  tableView_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  // The no-data view may be missing. It gets the rectangle that viewDidLayoutSubviews gives the
  // table, from 50 down.
  if (auto* none = headerView()) {
    none->setVisible(dataArray_.empty());
    none->setGeometry(0, 50, view()->width(), std::max(0, view()->height() - 50));
  }
}

void Issue_HoldingDetailsQueryVC::searchBtnClick() {
  // The search screen may answer after this one is destroyed, when the captured this would dangle.
  // The handler therefore holds the flag weakly and goes on only if it still exists and is true.
  std::weak_ptr<bool> alive = alive_;
  Issue_presentCommoditySearch(*this, [this, alive](std::optional<Issue_CommodityQueryInfo> commodity) {
    const auto held = alive.lock();
    if (held && *held) didChooseCommodity(commodity);
  });
}

void Issue_HoldingDetailsQueryVC::didChooseCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity) {
  if (!commodity) return;
  // Stored before the query is sent, since the answer's handler reads it to narrow the rows. Until
  // that answer comes, the rows shown are still those of the earlier choice.
  issue_HoldingInfo_ = commodity;
  const std::string code = commodity->commodityID.value_or("");
  commodityTF_->setText(QStringLiteral("  ") + QString::fromStdString(code) + QLatin1Char(' ') +
                        QString::fromStdString(getCommodityNameWithCommodityID(code)));
  queryHoldingDetailsCommodityData();
}

void Issue_HoldingDetailsQueryVC::goQuotation(int row) {
  // The row comes from a button's tag, set when its cell was filled, and a later reply may have
  // shortened the list. With 3 rows, 0 to 2 pass and 3 does nothing.
  if (!state_ || row < 0 || row >= static_cast<int>(dataArray_.size())) return;
  Issue_openQuotation(*this, *state_, dataArray_[static_cast<std::size_t>(row)].commodityID.value_or(""));
}

// Labels and button are made once per cell and filled on each use. A reused cell still carries
// another commodity's texts, so every value label has to be set again below.
platform::ui::TableViewCell* Issue_HoldingDetailsQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                platform::ui::IndexPath path) {
  using platform::ui::Button;
  static const QString kIdentifier = QStringLiteral("Issue_HoldingDetailsQueryVCCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  if (!cell) {
    cell = new platform::ui::TableViewCell(kIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    const int width = platform::ui::Screen::width();
    // The three columns share the width less 10 at either side. At 375 a third is 118 after
    // integer division, and the columns start at 10, 128 and 246.
    const int third = (width - 20) / 3;
    const QColor grey(120, 120, 120);
    TradeKit_cellLabel(cell, "titleCommodityNameLab", {10, 6, width / 2 - 10, 22}, 15);
    TradeKit_cellLabel(cell, "commodityIDLab", {width / 2, 6, width / 2 - 90, 22}, 13, grey);
    const char* captions[] = {"holdingQuantity", "holdingAverage", "holdingBail"};
    const char* names[] = {"sellHoldingLab", "buyAverage", "BailLab"};
    for (int col = 0; col < 3; ++col) {
      TradeKit_cellLabel(cell, captions[col], {10 + col * third, 36, third - 4, 16}, 11, grey)->setText(Issue_queryText(captions[col]));
      TradeKit_cellLabel(cell, names[col], {10 + col * third, 54, third - 4, 22}, 14);
    }
    // The handler is attached once, when the cell is made, so it takes the row as an argument
    // instead of capturing one that reuse would make stale.
    TradeKit_rowButton(cell->contentView(), "praceButton", Issue_queryText("holdingQuotation"), {width - 76, 4, 64, 28},
                       [this](int row) { goQuotation(row); });
  }
  // Each section has a single row, so the section, not the row, is the index into dataArray_.
  const Issue_HoldingDetailsInfo& row = dataArray_[static_cast<std::size_t>(path.section)];
  const std::string code = row.commodityID.value_or("");
  TradeKit_setCellText(cell, "titleCommodityNameLab", QString::fromStdString(getCommodityNameWithCommodityID(code)));
  TradeKit_setCellText(cell, "commodityIDLab", Issue_formatted(code, 1));
  TradeKit_setCellText(cell, "sellHoldingLab", Issue_formatted(static_cast<std::int64_t>(row.sellHolding()), 11));
  TradeKit_setCellText(cell, "buyAverage", Issue_formatted(row.buyAverage(), 8));
  TradeKit_setCellText(cell, "BailLab", Issue_formatted(row.Bail(), 7));
  // Renewed on each use: a cell made for section 0 and now showing section 4 would otherwise open
  // the first commodity's quotation.
  if (auto* button = cell->contentView()->findChild<Button*>(QStringLiteral("praceButton"))) button->setTag(path.section);
  return cell;
}
