/*
 * Shows the candidate accounts in a centred panel over a dimmed background and hands the tapped
 * one to the caller's block. The candidates and the block must be set before the user can choose;
 * loading builds the widgets and the market index, and each appearance sorts the records, sizes
 * the panel and reloads the table. Table callbacks then read the sorted array by row, so its order
 * must stay in step with what the table shows. A single flag, shared by the background tap and the
 * row tap, lets only the first of them act.
 */
#include "QV_TradeManager/Services/TradeManager_TraderFilterVC.h"

#include <typeinfo>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"

namespace {

constexpr int kFilterPanelMargin = 30;
constexpr int kTitleHeight = 44;
// Caps the panel's height, not the list: further accounts are still rows of the table and are
// reached by scrolling.
constexpr int kMaxVisibleRows = 5;

}  // namespace

// ---- cell ----

TradeManager_TraderFilterCell::TradeManager_TraderFilterCell(const QString& reuseIdentifier)
    : platform::ui::TableViewCell(reuseIdentifier) {
  QWidget* content = contentView();
  const auto head = TradeManager_AccountViews::makeAccountHead(content, {"memberLogo", "memberName", 15, "traderID", 13});
  memberLogo_ = head.logo;
  memberName_ = head.name;
  traderID_ = head.traderID;
  stateBtn_ = new platform::ui::Button(content);
  stateBtn_->setObjectName("stateBtn");
  bindingStateBtn_ = new platform::ui::Label(content);
  bindingStateBtn_->setObjectName("bindingStateBtn");
  bindingStateBtn_->setText(TradeManager_TradeScreens::bundle().text("trade_binding"));
}

void TradeManager_TraderFilterCell::layoutSubviews() {
  platform::ui::TableViewCell::layoutSubviews();
  const int width = contentView()->width();
  memberLogo_->setGeometry(12, 10, 40, 40);
  // The 80 taken off the right keeps the texts clear of the state marks. At width 320 the name
  // runs from 62 to 240, and the marks from 246 to 308, which leaves the same margin of 12 as on
  // the left.
  memberName_->setGeometry(62, 8, width - 62 - 80, 24);
  traderID_->setGeometry(62, 32, width - 62 - 80, 20);
  stateBtn_->setGeometry(width - 74, 15, 62, 30);
  // Shares the rectangle of the button above, so at most one of the two marks can sensibly be
  // visible.
  bindingStateBtn_->setGeometry(width - 74, 15, 62, 30);
}

// ---- chooser ----

void TradeManager_TraderFilterVC::loadView() {
  auto* root = new QWidget();
  root->resize(platform::ui::Screen::bounds().size());
  // The dimmed area around the list: the only place whose tap closes the chooser.
  const auto parts = TradeManager_AccountViews::makeDimmedPanel(root, "traderFilterBackground", "traderFilterPanel");
  background_ = parts.background;
  auto* panel = parts.panel;
  panel_ = panel;

  auto* title = new platform::ui::Label(panel);
  title->setObjectName("traderFilterTitle");
  title->setTextAlignment(Qt::AlignHCenter);
  title->setFont(platform::ui::systemFont(16));
  title->setText(TradeManager_TradeScreens::bundle().text("trade_chooseTrader"));
  titleLabel_ = title;

  tableView_ = new platform::ui::TableView(panel);
  tableView_->setObjectName("traderFilterTable");
  setView(root);
}

void TradeManager_TraderFilterVC::layoutPanel() {
  QWidget* root = viewIfLoaded();
  // Layout can be asked for before the view is loaded, and the QPointers turn null once their
  // widgets are destroyed.
  if (!root || !background_ || !panel_ || !tableView_) return;
  background_->setGeometry(root->rect());
  // At least one row's height is kept for an empty list. Two accounts give 44 + 2 * 60 = 164,
  // while seven are cut to five rows and give 344.
  const int rows = std::min<int>(std::max<int>(int(tradersDataArray_.size()), 1), kMaxVisibleRows);
  const int height = kTitleHeight + rows * int(kRowHeight);
  const int width = root->width() - 2 * kFilterPanelMargin;
  panel_->setGeometry(kFilterPanelMargin, (root->height() - height) / 2, width, height);
  titleLabel_->setGeometry(0, 0, width, kTitleHeight);
  tableView_->setGeometry(0, kTitleHeight, width, height - kTitleHeight);
}

void TradeManager_TraderFilterVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  view()->setEnabled(true);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->setRowHeight(kRowHeight);
  // An empty footer: no separator lines below the last row.
  tableView_->setTableFooterView(new QWidget());
  tableView_->registerCell(cellIdentifier(), [this](const QString&) { return makeCell(); });

  tap_ = TradeManager_AccountViews::closeOnBackgroundTap(view(), [this] { event(); });

  markets_ = {};
  // Without a store the index stays empty, as reset above. It is built once per load, so later
  // changes to the store's markets do not reach it.
  if (auto store = TradeManager_MemoryData::existingInstance())
    markets_ = TradeManager_AccountViews::MarketIndex(store->allMarketInfoArray(), store->tarlo_fileServer());
}

void TradeManager_TraderFilterVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  layoutPanel();  // centred in the area the chooser is given
}

void TradeManager_TraderFilterVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  // Sorting has to come before the reload, because rows and taps are matched to records by
  // position alone.
  TradeManager_JumpRules::sortByTraderID(
      tradersDataArray_, [](const TraderRecord& record) -> const SharedText& {
        // The lambda returns a reference, so a null record needs a text that outlives the call; a
        // temporary would dangle.
        static const SharedText none;
        return record ? record->traderID : none;
      });
  // The number of candidates may have changed since the last layout, and the panel's height
  // depends on it.
  layoutPanel();
  tableView_->reloadData();
}

void TradeManager_TraderFilterVC::event() {
  // A tap on the background after a row was picked, while the chooser is still closing, does
  // nothing. The flag is not cleared again, so one chooser serves one showing.
  if (picked_) return;
  picked_ = true;
  dismissViewController(true);
}

int TradeManager_TraderFilterVC::numberOfRowsInSection(platform::ui::TableView&, int) {
  return int(tradersDataArray_.size());
}

platform::ui::TableViewCell* TradeManager_TraderFilterVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                platform::ui::IndexPath indexPath) {
  // The cast holds because the factory registered under this identifier makes only cells of this
  // type.
  auto* cell = static_cast<TradeManager_TraderFilterCell*>(table.dequeueReusableCell(cellIdentifier()));
  if (!cell) cell = makeCell();
  const std::size_t row = std::size_t(indexPath.row);
  // A negative row becomes a huge unsigned number and fails the same bounds test as a row past the
  // end.
  if (row >= tradersDataArray_.size() || !tradersDataArray_[row]) return cell;
  const TradeManager_BaseTraderInfoVO& trader = *tradersDataArray_[row];
  markets_.show({cell->memberLogo(), cell->memberName(), cell->traderID()}, trader.marketID, trader.traderID);
  cell->stateBtn()->setHidden(true);
  cell->bindingStateBtn()->setHidden(true);
  return cell;
}

void TradeManager_TraderFilterVC::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) {
  const std::size_t row = std::size_t(indexPath.row);
  if (picked_ || row >= tradersDataArray_.size()) return;
  picked_ = true;
  // A copy of the shared pointer, so the record outlives any change to the array while the chooser
  // closes.
  TraderRecord trader = tradersDataArray_[row];
  // The record's real type tells a logged-on account from a bound one. It only selects the log
  // text here; the block receives the record in both cases and has to make the distinction itself.
  const bool loggedOn = std::dynamic_pointer_cast<TradeManager_CurrentTraderInfoVO>(trader) != nullptr;
  VLOG_INFO("交易员类%s", loggedOn ? "TradeManager_CurrentTraderInfoVO" : "TradeManager_BindingTraderInfoVO");
  if (loggedOn)
    VLOG_INFO("登录过的账号直接切换");
  else
    VLOG_INFO("绑定账号未登录需要登录");
  // Keeps the chooser alive until the block has run; the block runs while
  // the chooser is closing, as the jump expects.
  auto self = shared_from_this();
  dismissViewController(true);
  if (returnTraderBlock_) returnTraderBlock_(trader);
}
