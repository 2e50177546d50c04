/*
 * Lists the history accounts, marks those already bound and leads the user to bind more, complete
 * the binding or cancel it. The rows and the bound set are read afresh from the cache tools each
 * time the screen appears, so an account bound on the pushed screen shows on return. The number of
 * bound accounts drives the layout, the complete button and what the back button does. Completing
 * and cancelling both go through an alert, and what follows depends on whether the trading home
 * page is the root of the navigation stack.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingListVC.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_TraderInfoCell.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonOff.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::ui::AlertActionRole;
using platform::ui::AlertActionStyle;
using platform::ui::AlertController;
using platform::ui::IndexPath;

TradeManager_BindingListVC::TradeManager_BindingListVC() = default;
TradeManager_BindingListVC::~TradeManager_BindingListVC() = default;

void TradeManager_BindingListVC::loadView() {
  const int width = platform::ui::Screen::width();
  const int height = platform::ui::Screen::height();
  auto* root = new platform::ui::View;
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(width, height);

  tableView_ = new platform::ui::TableView(root);
  tableView_->setObjectName(QStringLiteral("bindingListTable"));
  tableView_->setGeometry(0, 0, width, height - 92);

  completeBindingBtn_ = new platform::ui::Button(bundleText("completeBinding"), root, platform::ui::Button::Type::Custom);
  completeBindingBtn_->setObjectName(QStringLiteral("completeBinding"));
  completeBindingBtn_->setBackgroundColor(QColor(0, 122, 255));
  completeBindingBtn_->setCornerRadius(4);
  completeBindingBtn_->addAction([this](platform::ui::Button&) { completeBinding(); });

  setView(root);
}

void TradeManager_BindingListVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  setNavigationItemTitle(bundleText("bindingListTitle"));
  platform::ui::BarButtonItem cancel;
  cancel.title = bundleText("cancelBindingButton");
  cancel.action = [this] { cancelBtnClick(); };
  navigationItem().setRightBarButtonItem(cancel);
  navigationItem().setHidesBackButton(true);
  // The way back (and Esc): with fewer than two accounts bound binding cannot
  // be completed, so it asks to cancel binding; from two on it completes.
  platform::ui::BarButtonItem back;
  back.title = bundleText("backButtonTitle");
  back.action = [this] {
    if (bindingDic_.size() < 2) cancelBtnClick();
    else completeBinding();
  };
  navigationItem().setLeftBarButtonItem(back);
  tableView_->setTableFooterView(new QWidget);
  tableView_->registerCell(QString::fromLatin1(kCellIdentifier),
                           [](const QString& identifier) { return new TradeManager_TraderInfoCell(identifier); });
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  // The markets are fetched once here, unlike the accounts, which reloadRows fetches again at
  // every appearance.
  allMarketDic_ = allMarketDic();
}

void TradeManager_BindingListVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  reloadRows();
}

// bindingDic_ is emptied first so that accounts unbound since the last visit drop out. It is keyed
// by getKey(), the same key isBound looks up, so two records with one key count as a single bound
// account.
void TradeManager_BindingListVC::reloadRows() {
  historyDataArray_ = TradeManager_MemoryDataCacheTools::getHistoryTradesArray();
  bindingDic_.clear();
  for (const auto& bound : TradeManager_MemoryDataCacheTools::getBindingTradesArray())
    bindingDic_[bound.getKey()] = bound;
  // The layout depends on the size of bindingDic_, so it follows the refill above.
  layoutTable();
  tableView_->reloadData();
}

// The screen's area less 28 points, and less the complete button's 84 more
// once it shows (the screen height less 92 and 176 under the phone's bar).
double TradeManager_BindingListVC::tableViewHeight() const {
  // Before the view is loaded there is no root to measure, so the screen height less the status
  // and navigation bars stands in for it.
  QWidget* root = viewIfLoaded();
  const double area = root ? root->height() : platform::ui::Screen::height() - platform::ui::Screen::kStatusBarHeight - platform::ui::Screen::kNavigationBarHeight;
  // With an area of 603, one bound account gives a table of 575 and two give 491.
  return area - (bindingDic_.size() < 2 ? 28 : 112);
}

void TradeManager_BindingListVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  layoutTable();
}

// Places the complete button 20 points under the table and hides it below two bound accounts. With
// a table height of 491 the button runs from 511 to 555. The frame is set even while it is hidden,
// so showing it needs no further step.
void TradeManager_BindingListVC::layoutTable() {
  const int width = platform::ui::Screen::width();
  const int tableHeight = int(tableViewHeight());
  tableView_->setGeometry(0, 0, width, tableHeight);
  completeBindingBtn_->setVisible(bindingDic_.size() >= 2);
  completeBindingBtn_->setGeometry(20, tableHeight + 20, width - 40, 44);
}

bool TradeManager_BindingListVC::isBound(const TradeManager_BaseTraderInfoVO& trader) const {
  return bindingDic_.count(trader.getKey()) > 0;
}

// The table asks for its rows through this method, so layoutTable must not reload the table
// itself, or the two could keep calling each other.
int TradeManager_BindingListVC::numberOfRowsInSection(platform::ui::TableView&, int) {
  layoutTable();
  return int(historyDataArray_.size());
}

// Cells are reused, so whatever an earlier row left behind has to be overwritten or cleared here.
// With no cell, or a row outside the history list, the result of the dequeue is returned unfilled.
platform::ui::TableViewCell* TradeManager_BindingListVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               IndexPath ip) {
  auto* cell = static_cast<TradeManager_TraderInfoCell*>(table.dequeueReusableCell(QString::fromLatin1(kCellIdentifier)));
  if (!cell || ip.row < 0 || std::size_t(ip.row) >= historyDataArray_.size()) return cell;
  const auto& trader = historyDataArray_[std::size_t(ip.row)];
  cell->cellName->setText(marketName(allMarketDic_, trader.marketID));
  cell->marketNameAndTradeID->setText(
      TradeManager_TraderInfoCell::traderLine(QString::fromStdString(trader.traderID.value_or(std::string()))));
  // The old logo is cleared first, because no new one is set when the account has no market ID or
  // its market is not in the map.
  cell->cellImage->setImage({});
  const auto market = trader.marketID ? allMarketDic_.find(*trader.marketID) : allMarketDic_.end();
  if (market != allMarketDic_.end())
    setImageWithImageView(cell->cellImage, market->second.logo, TradeManager_MemoryData::GetInstance()->tarlo_fileServer());
  auto* button = cell->bindingBtn;
  // The tag carries the row to the click action, which reads it back from the sender.
  button->setTag(ip.row);
  button->show();
  // Without this a reused button would gather one action per fill, and a single tap would push
  // several screens. It also strips the action from a row that has become bound.
  button->removeAllActions();
  // Both branches set the title, the border width and the enabled state, so a cell can pass from a
  // bound row to an unbound one and back.
  if (isBound(trader)) {
    button->setTitle(bundleText("Isbinding"));
    button->setBorderWidth(0);
    button->setEnabled(false);
  } else {
    button->setTitle(bundleText("bindingBtn"));
    button->setBorderColor(QColor(0, 122, 255));
    button->setBorderWidth(0.5);
    button->setCornerRadius(4);
    button->setEnabled(true);
    button->addAction([this](platform::ui::Button& sender) { bindingBtnClick(sender.tag()); });
  }
  return cell;
}

void TradeManager_BindingListVC::didSelectRowAtIndexPath(platform::ui::TableView& table, IndexPath ip) {
  table.deselectRow(ip, true);
}

// Opens the account's screen in binding mode (the false argument). No password is handed over,
// since in that mode the screen takes the protection password from the store. The row is checked
// because it comes from a button tag rather than from the list itself.
void TradeManager_BindingListVC::bindingBtnClick(int row) {
  if (row < 0 || std::size_t(row) >= historyDataArray_.size()) return;
  auto screen = TradeManager_BindingOrLogonTraderVC::make(historyDataArray_[std::size_t(row)], false);
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// Looks at the bottom screen of the stack. No navigation controller or an empty stack counts as
// not started at the home page.
bool TradeManager_BindingListVC::startedAtHomePage() const {
  auto* nav = navigationController();
  return nav && !nav->viewControllers().empty() && isTradeMainPage(nav->viewControllers().front().get());
}

// Shows the success message and changes nothing yet; the work is done by finishBinding once the
// user confirms. The alert may outlive this screen, hence the weak pointer.
void TradeManager_BindingListVC::completeBinding() {
  auto alert = AlertController::alertControllerWithTitle(bundleText("promptInfo"),
                                                         bundleText("Congratulations to the binding account successfully"));
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // Begun elsewhere than the home page, its only answer logs every trader
  // off: then not on Esc.
  alert->addAction(
      bundleText("confirmButtonTitile"), AlertActionStyle::Default,
      [this, weak] {
        if (weak.lock()) finishBinding();
      },
      startedAtHomePage() ? AlertActionRole::Auto : AlertActionRole::Committing);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Ends the flow in one of two ways. From the home page the logged-on accounts are kept and the
// home screen is refreshed; from elsewhere every logon is dropped and the user starts again at the
// root. Without a navigation controller it returns before any state is changed.
void TradeManager_BindingListVC::finishBinding() {
  auto store = TradeManager_MemoryData::GetInstance();
  auto* nav = navigationController();
  if (!nav) return;
  if (startedAtHomePage()) {
    const auto bound = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
    // The last account in the binding list becomes the current one, provided it is logged on;
    // otherwise the current account stays as it was.
    if (!bound.empty()) {
      if (auto logged = store->logonTraderForKey(bound.back().getKey())) store->setCurrentTraderInfo(logged->mutableCopy());
    }
    // The home page is refreshed before the pop uncovers it.
    if (auto* home = dynamic_cast<TradeManagerBaseVC*>(nav->viewControllers().front().get())) home->initData();
    nav->popToRootViewController(true);
    return;
  }
  store->clearCurrentTraderInfo();
  store->setBindingPassword(std::nullopt);
  // The snapshot must be taken before the store is emptied, as it is the list the background
  // log-off works through.
  const auto logged = store->logonTradersSnapshot();
  store->removeAllLogonTraders();
  historyDataArray_.clear();
  tableView_->reloadData();
  // The count is read from the stored bindings again, not from bindingDic_. A lone binding is
  // removed, since binding needs at least two accounts.
  if (TradeManager_MemoryDataCacheTools::getBindingTradesArray().size() < 2)
    TradeManager_MemoryDataCacheTools::unbindingAllTraders();
  // Logging off runs off the main thread and captures just the snapshot, so it does not depend on
  // this screen, which is popped right after.
  platform::dispatch::globalQueue().async([logged] {
    for (const auto& trader : logged) TradeManager_TraderLogonOffTools::logonOffWithTrader(trader);
  });
  nav->popToRootViewController(true);
}

// Asks before the bindings are dropped. Confirming unbinds every account, forgets the protection
// password and returns to the root; the other button has no action.
void TradeManager_BindingListVC::cancelBtnClick() {
  auto store = TradeManager_MemoryData::GetInstance();
  // An unset MEMBERID also differs from "-1" and so gets the custom market wording.
  const bool customMarket = store->MEMBERID() != std::optional<std::string>("-1");
  auto alert = AlertController::alertControllerWithTitle(
      bundleText("promptInfo"), bundleText(customMarket ? "cancelBindingCustomMarket" : "cancelBinding"));
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  alert->addAction(bundleText("confirmButtonTitile"), AlertActionStyle::Default, [this, weak] {
    if (!weak.lock()) return;
    TradeManager_MemoryDataCacheTools::unbindingAllTraders();
    TradeManager_MemoryData::GetInstance()->setBindingPassword(std::nullopt);
    if (auto* nav = navigationController()) nav->popToRootViewController(true);
  });
  alert->addAction(bundleText("cancelButtonTitile"), AlertActionStyle::Default, {}, AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(alert, true);
  // The accounts logged on in a flow that began at the account logon list are
  // forgotten whatever the answer.
  if (!startedAtHomePage()) store->removeAllLogonTraders();
}
