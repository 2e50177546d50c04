/*
 * Builds the account list screen and drives what its rows and buttons start: logging on, binding,
 * unbinding and deleting. initData() reads the stored accounts afresh into two arrays, and the
 * table callbacks serve rows from those arrays, so a change to the stored accounts shows only
 * after initData() has run again. Taps on rows and buttons end in a pushed screen, the password
 * keypad or an alert. Their answers arrive later through callbacks that first check a weak pointer
 * to this screen. The protection password and the flag for open binding live in
 * TradeManager_MemoryData and decide which path a tap takes.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonListVC.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingListVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingPWKeyboardVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingUpload.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_TraderInfoCell.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_CheckTraderLogonTools.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

using platform::ui::AlertActionRole;
using platform::ui::AlertActionStyle;
using platform::ui::AlertController;
using platform::ui::IndexPath;

namespace {

// Joins the account keys with commas for the log line in initData(); an empty list gives an empty
// string.
std::string describe(const std::vector<TradeManager_HistoryTraderInfoVO>& list) {
  std::string text;
  for (const auto& t : list) text += (text.empty() ? "" : ",") + t.getKey();
  return text;
}

// Same text for the bound accounts; an unset list and an empty one both give an empty string.
std::string describe(const std::optional<std::vector<TradeManager_BindingTraderInfoVO>>& list) {
  std::string text;
  if (list)
    for (const auto& t : *list) text += (text.empty() ? "" : ",") + t.getKey();
  return text;
}

// Makes a new market logon screen at each call. Callers check the result for null before using it.
std::shared_ptr<platform::ui::ViewController> marketLogonScreen() {
  return platform::ui::Storyboard(TradeManager_LogonListVC::kStoryboard)
      .instantiateViewControllerWithIdentifier("TradeManager_SelectMarketLogonVC");
}

}  // namespace

TradeManager_LogonListVC::TradeManager_LogonListVC() = default;
TradeManager_LogonListVC::~TradeManager_LogonListVC() = default;

// Only the scroll view follows the view's size here. The tables and buttons take their width from
// the screen in initData().
void TradeManager_LogonListVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  scrollView_->setGeometry(view()->rect());
}

// Creates the widgets without positions for the tables and buttons; initData() places them once
// the number of rows is known.
void TradeManager_LogonListVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(width, platform::ui::Screen::height());
  // The two tables and the buttons scroll together within the screen's area.
  scrollView_ = new platform::ui::ScrollView(root);
  scrollView_->setObjectName(QStringLiteral("logonListScroll"));
  scrollView_->setGeometry(root->rect());
  contentView_ = scrollView_->contentView();

  bindingTableView_ = new platform::ui::TableView(contentView_);
  bindingTableView_->setObjectName(QStringLiteral("bindingTableView"));
  historyTableView_ = new platform::ui::TableView(contentView_);
  historyTableView_->setObjectName(QStringLiteral("historyTableView"));
  // This tag is how the table callbacks and rowAction() tell the two tables apart. The binding
  // table needs no tag of its own, since whatever is not tagged as history is treated as bound
  // accounts.
  platform::ui::setTag(historyTableView_, kHistoryTableTag);

  addTraderBtn_ = new platform::ui::Button(bundleText("addAccont"), contentView_);
  addTraderBtn_->setObjectName(QStringLiteral("addTrader"));
  addTraderBtn_->addAction([this](platform::ui::Button&) { addTrader(); });
  bindingBtn_ = new platform::ui::Button(bundleText("startBindingTitle"), contentView_);
  bindingBtn_->setObjectName(QStringLiteral("startBinding"));
  bindingBtn_->setBorderColor(QColor(223, 223, 223));
  bindingBtn_->setBorderWidth(0.5);
  bindingBtn_->addAction([this](platform::ui::Button&) { startBinding(); });
  setView(root);
}

// Wires both tables to this object. No rows are loaded yet; that happens in viewWillAppear()
// through initData().
void TradeManager_LogonListVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  setNavigationItemTitle(bundleText("tradeTitle"));
  // Read once per loaded view; the cells look up market names and logos in this copy.
  allMarketDic_ = allMarketDic();
  for (auto* table : {bindingTableView_.data(), historyTableView_.data()}) {
    // Both identifiers produce the same cell class, which is what makes the static_cast in
    // cellForRowAtIndexPath() valid.
    table->registerCell(QString::fromLatin1(table == historyTableView_ ? kHistoryCell : kBindingCell),
                        [](const QString& identifier) { return new TradeManager_TraderInfoCell(identifier); });
    table->setDataSource(this);
    table->setDelegate(this);
  }
}

// Either leaves for the trading home page or refreshes the list, never both.
void TradeManager_LogonListVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  auto store = TradeManager_MemoryData::GetInstance();
  // With an issue or trade commodity pending the jump is skipped and the list is shown, even if a
  // bound account is already logged on.
  if (!store->issueCommodityVO() && !store->tradeCommodityVO()) {
    VLOG_INFO("TradeManager_LogonListVC有账号处于登录状态切换到交易主页面");
    // The first bound account with a live logon wins, in stored order. Logged-on accounts that are
    // not bound are not considered.
    for (const auto& bound : TradeManager_MemoryDataCacheTools::getBindingTradesArray()) {
      if (auto logged = store->logonTraderForKey(bound.getKey())) {
        // The current trader has to be set before the home page opens, and it is set to a copy of
        // the logon record.
        store->setCurrentTraderInfo(logged->mutableCopy());
        gotoTraderMainPageVC(navigationController());
        return;
      }
    }
  }
  initData();
}

// Tells whether the history holds an account for the market of the pending commodity. With nothing
// pending the answer is true, so that viewDidAppear() leaves the list alone.
bool TradeManager_LogonListVC::pendingMarketListed() const {
  auto store = TradeManager_MemoryData::GetInstance();
  // An issue commodity takes precedence; the trade commodity is looked at only when there is none.
  std::optional<TradeVO> pending = store->issueCommodityVO();
  if (!pending) pending = store->tradeCommodityVO();
  if (!pending) return true;
  const auto history = TradeManager_MemoryDataCacheTools::getHistoryTradesArray();
  return std::any_of(history.begin(), history.end(),
                     [&](const TradeManager_HistoryTraderInfoVO& t) { return t.marketID == pending->marketID; });
}

// Opens the market logon screen when the list has no account for the pending commodity's market.
// This waits for viewDidAppear() because it pushes a further screen on top of this one.
void TradeManager_LogonListVC::viewDidAppear(bool animated) {
  TradeManagerBaseVC::viewDidAppear(animated);
  auto* nav = navigationController();
  // Only as the root of the navigation stack does the list forward the user by itself; pushed on
  // top of another screen it stays as it is.
  if (!nav || nav->viewControllers().empty() || nav->viewControllers().front().get() != this) return;
  if (!pendingMarketListed()) addTrader();
}

// Reloads both arrays, lays out tables and buttons, then reloads the tables. It is called on
// appearance, after the keypad closes and after accounts are deleted or unbound.
void TradeManager_LogonListVC::initData() {
  // The widgets used below exist only once loadView() has run.
  if (!isViewLoaded()) return;
  auto store = TradeManager_MemoryData::GetInstance();
  // With binding open the history table shows just the accounts that are not bound; otherwise it
  // shows the whole history and the bound list is unset.
  const bool open = store->isOpenBinding();
  if (open) {
    tradersArray_ = TradeManager_MemoryDataCacheTools::getUnBindingTradesArray();
    bindingDataArray_ = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
  } else {
    tradersArray_ = TradeManager_MemoryDataCacheTools::getHistoryTradesArray();
    bindingDataArray_.reset();
  }
  // Starting a binding takes at least two accounts, and the button disappears once binding is
  // open.
  bindingBtn_->setVisible(tradersArray_.size() >= 2 && !open);
  const std::size_t boundRows = bindingDataArray_ ? bindingDataArray_->size() : 0;
  // Laid out before anything else: a list left empty (no screen to replace
  // it with) still shows its buttons in place.
  const int width = platform::ui::Screen::width();
  // With 2 bound and 3 other accounts this gives 60 * 2 + 44.5 = 164.5 and, for the history table,
  // 60 * 3 + 1.5 = 181.5. An empty list takes no height at all.
  bindingTableViewHeight_ = boundRows ? kRowHeight * double(boundRows) + 44.5 : 0;
  historyTableVeiwHeight_ = tradersArray_.empty() ? 0 : kRowHeight * double(tradersArray_.size()) + 1.5;
  // The 169 covers the table extras and the button area. In the same example the content is 60 * 5
  // + 169 = 469 high, while the lower button ends at 464.
  contentViewHeight_ = kRowHeight * double(boundRows + tradersArray_.size()) + 169;
  bindingTableView_->setGeometry(0, 0, width, int(bindingTableViewHeight_));
  historyTableView_->setGeometry(0, int(bindingTableViewHeight_), width, int(historyTableVeiwHeight_));
  // For 164.5 and 181.5 the buttons start at 346 + 20 = 366, and the binding button follows 54
  // lower at 420.
  const int buttonsTop = int(bindingTableViewHeight_ + historyTableVeiwHeight_) + 20;
  addTraderBtn_->setGeometry(20, buttonsTop, width - 40, 44);
  bindingBtn_->setGeometry(20, buttonsTop + 54, width - 40, 44);
  scrollView_->setContentSize(QSizeF(width, contentViewHeight_));
  // With no account left there is nothing to list, so the market logon screen takes the first
  // place in the navigation stack. Screens above it stay, and the tables are not reloaded on this
  // path.
  if (tradersArray_.empty() && boundRows == 0) {
    if (auto* nav = navigationController()) {
      auto stack = nav->viewControllers();
      if (auto logon = marketLogonScreen()) {
        if (stack.empty()) stack.push_back(logon);
        else stack.front() = logon;
        nav->setViewControllers(stack, false);
      }
    }
    return;
  }
  // The arrays are final by now; the data source methods called by the reload read them directly.
  bindingTableView_->reloadData();
  historyTableView_->reloadData();
  VLOG_INFO("TradeManager_LogonListVC登录列表界面list{绑定表：[%s] 历史表：[%s]}", describe(bindingDataArray_).c_str(),
            describe(tradersArray_).c_str());
}

// An unset bound list counts as zero rows, which is the state while binding is closed.
int TradeManager_LogonListVC::numberOfRowsInSection(platform::ui::TableView& table, int) {
  if (platform::ui::tagOf(&table) == kHistoryTableTag) return int(tradersArray_.size());
  return bindingDataArray_ ? int(bindingDataArray_->size()) : 0;
}

// Fills a reused or new cell. A row beyond its array returns the cell as it was dequeued, without
// touching its contents.
platform::ui::TableViewCell* TradeManager_LogonListVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             IndexPath ip) {
  const bool history = platform::ui::tagOf(&table) == kHistoryTableTag;
  auto* cell = static_cast<TradeManager_TraderInfoCell*>(
      table.dequeueReusableCell(QString::fromLatin1(history ? kHistoryCell : kBindingCell)));
  if (!cell) return cell;
  const std::size_t row = std::size_t(ip.row);
  const TradeManager_BaseTraderInfoVO* trader = nullptr;
  if (history && row < tradersArray_.size()) trader = &tradersArray_[row];
  if (!history && bindingDataArray_ && row < bindingDataArray_->size()) trader = &(*bindingDataArray_)[row];
  if (!trader) return cell;
  cell->cellName->setText(marketName(allMarketDic_, trader->marketID));
  cell->marketNameAndTradeID->setText(
      TradeManager_TraderInfoCell::traderLine(QString::fromStdString(trader->traderID.value_or(std::string()))));
  // A reused cell still holds the logo of its former row, so it is cleared first; a market that is
  // unknown here then shows no logo.
  cell->cellImage->setImage({});
  if (trader->marketID) {
    const auto market = allMarketDic_.find(*trader->marketID);
    if (market != allMarketDic_.end())
      setImageWithImageView(cell->cellImage, market->second.logo, TradeManager_MemoryData::GetInstance()->tarlo_fileServer());
  }
  // Reused cells keep their earlier actions. Without this a tap would also run the action of a row
  // shown before.
  cell->bindingBtn->removeAllActions();
  cell->unbindBtn->removeAllActions();
  if (history) {
    // The action reads the row back from the button's tag, so the tag has to be set each time the
    // cell is filled.
    cell->bindingBtn->setTag(ip.row);
    cell->bindingBtn->setTitle(bundleText("bindingBtn"));
    cell->bindingBtn->setVisible(TradeManager_MemoryData::GetInstance()->isOpenBinding());
    cell->bindingBtn->addAction([this](platform::ui::Button& sender) { bindingBtnClick(sender.tag()); });
    cell->unbindBtn->hide();
  } else {
    cell->bindingBtn->hide();
    cell->unbindBtn->show();
    // The action outlives this call, so it holds the table through a pointer that turns null when
    // the widget is destroyed.
    QPointer<platform::ui::TableView> owner = &table;
    const int rowNumber = ip.row;
    cell->unbindBtn->addAction([this, owner, rowNumber](platform::ui::Button&) {
      if (owner) rowAction(*owner, rowNumber, QString::fromUtf8(kUnbindAction));
    });
  }
  return cell;
}

void TradeManager_LogonListVC::commitEditingStyle(platform::ui::TableView& table, platform::ui::EditingStyle,
                                                  IndexPath ip) {
  // The swipe's button is the "删除" row action.
  rowAction(table, ip.row, QString::fromUtf8(kDeleteAction));
}

// Accounts from the history go to the binding-or-logon screen. Bound accounts log on directly if
// the protection password is in the store, otherwise after the keypad.
void TradeManager_LogonListVC::didSelectRowAtIndexPath(platform::ui::TableView& table, IndexPath ip) {
  table.deselectRow(ip, true);
  const std::size_t row = std::size_t(ip.row);
  if (platform::ui::tagOf(&table) == kHistoryTableTag) {
    if (row >= tradersArray_.size()) return;
    // The flag is true for logging on; bindingBtnClick() passes false to bind the account instead.
    auto screen = TradeManager_BindingOrLogonTraderVC::make(tradersArray_[row], true);
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
    return;
  }
  if (!bindingDataArray_ || row >= bindingDataArray_->size()) return;
  // A copy, because initData() in the keypad callback replaces the array this row comes from.
  const TradeManager_BindingTraderInfoVO bound = (*bindingDataArray_)[row];
  auto store = TradeManager_MemoryData::GetInstance();
  // The protection password deciphers the account's stored password. If that fails, the unset
  // result goes on to logonBoundTrader(), which handles it as a refused logon.
  if (const auto protection = store->bindingPassword()) {
    logonBoundTrader(bound, DES::traderPasswordOfBinding(bound, protection));
    return;
  }
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // The list is refreshed even when the keypad returns no password. A returned value is used as
  // the trader's own password for the logon.
  presentKeypad(bound, [this, weak, bound](const std::optional<std::string>& password) {
    if (!weak.lock()) return;
    initData();
    if (password) logonBoundTrader(bound, password);
  });
}

void TradeManager_LogonListVC::presentKeypad(std::optional<TradeManager_BindingTraderInfoVO> bound,
                                             std::function<void(const std::optional<std::string>&)> done) {
  TradeManager_BindingPWKeyboardVC::presentOver(*this, std::move(bound), std::move(done));
}

// Starts the logon of a bound account and shows the activity indicator, which boundLogonFinished()
// hides again on both paths below.
void TradeManager_LogonListVC::logonBoundTrader(const TradeManager_BindingTraderInfoVO& bound,
                                                const std::optional<std::string>& password) {
  showActivityIndicatorView();
  auto tools = TradeManager_CheckTraderLogonTools::create();
  tools->setIsLogonList(true);
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  if (!password) {
    // The stored password does not decipher under the protection password:
    // handled as a refused logon, without asking the server.
    platform::dispatch::mainQueue().async([this, weak, bound, tools] {
      if (weak.lock()) boundLogonFinished(bound, tools);
    });
    return;
  }
  // The callback holds the screen only weakly, so a logon that ends after the screen is gone has
  // no effect here.
  tools->logonInBackground(
      bound.marketID.value_or(std::string()), bound.traderID.value_or(std::string()), *password, true,
      [this, weak, bound](const std::shared_ptr<TradeManager_CheckTraderLogonTools>& done) {
        if (weak.lock()) boundLogonFinished(bound, done);
      },
      /*waitForMemberID=*/true);
}

// Common end of a bound account's logon. The account comes by value because its member ID may be
// changed before it is written back.
void TradeManager_LogonListVC::boundLogonFinished(TradeManager_BindingTraderInfoVO bound,
                                                  const std::shared_ptr<TradeManager_CheckTraderLogonTools>& tools) {
  hideActivityIndicatorView();
  auto store = TradeManager_MemoryData::GetInstance();
  if (!tools->islogonSuccess()) {
    // The protection password is withdrawn: the next tap asks for it again.
    tempBindingPasswork_ = store->bindingPassword();
    // The copy for verfryBindingVO() has to be taken before this line, since the store no longer
    // has the password afterwards.
    store->setBindingPassword(std::nullopt);
    verfryBindingVO(bound, tools->gotoLogonVCMessage());
    return;
  }
  const std::string memberID = tools->memberID();
  // Writes the account back only if the server's member ID is new. An unset ID with "12" returned
  // is stored; an empty answer or a second "12" changes nothing.
  if (!memberID.empty() && bound.memberID != std::optional<std::string>(memberID)) {
    bound.memberID = memberID;
    TradeManager_MemoryDataCacheTools::replaceBindingTraderVO(bound);
  }
  gotoTraderMainPageVC(navigationController());
}

// Shows why the logon failed and offers the logon screen for the same account.
void TradeManager_LogonListVC::verfryBindingVO(const TradeManager_BindingTraderInfoVO& bound,
                                               const std::string& message) {
  // Without a usable message no alert appears; the text "null" counts as no message. The
  // protection password has been withdrawn by then all the same.
  if (message.empty() || message == "null") return;
  auto alert = AlertController::alertControllerWithTitle(
      bundleText("promptInfo"), QString::fromStdString(message) + QStringLiteral("\n") + bundleText("isGoLogon"));
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  alert->addAction(bundleText("confirmButtonTitile"), AlertActionStyle::Default, [this, weak, bound] {
    if (!weak.lock()) return;
    // Reads the kept protection password when the user confirms, not when the alert is built.
    auto screen = TradeManager_BindingOrLogonTraderVC::make(bound, true, tempBindingPasswork_);
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
  });
  alert->addAction(bundleText("cancelButtonTitile"), AlertActionStyle::Cancel);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Pushes the screen on top of the list, so the user can come back, unlike the replacement in
// initData().
void TradeManager_LogonListVC::addTrader() {
  auto screen = marketLogonScreen();
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// A member ID of exactly "-1" opens the storyboard's initial screen. Other values, and an unset
// one, lead to the introduction screen.
void TradeManager_LogonListVC::startBinding() {
  auto store = TradeManager_MemoryData::GetInstance();
  platform::ui::Storyboard binding("TradeManager_BindingStoryboard");
  auto screen = store->MEMBERID() == std::optional<std::string>("-1")
                    ? binding.instantiateInitialViewController()
                    : binding.instantiateViewControllerWithIdentifier("TradeManager_MarketBindingIntroduceVC");
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// Starts binding one more account from the history. The row is the tag that
// cellForRowAtIndexPath() gave the button.
void TradeManager_LogonListVC::bindingBtnClick(int row) {
  auto store = TradeManager_MemoryData::GetInstance();
  if (!store->isOpenBinding()) {
    startBinding();
    return;
  }
  if (row < 0 || std::size_t(row) >= tradersArray_.size()) return;
  // Copied before the keypad opens, because its callback runs initData() and the row may then
  // stand for another account.
  const TradeManager_HistoryTraderInfoVO trader = tradersArray_[std::size_t(row)];
  const auto bound = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
  // The keypad is given the first bound account, or none if the bound list is empty.
  std::optional<TradeManager_BindingTraderInfoVO> first;
  if (!bound.empty()) first = bound.front();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  presentKeypad(first, [this, weak, trader](const std::optional<std::string>& password) {
    if (!weak.lock()) return;
    initData();
    // Only the presence of a password counts here; its value is not passed on to the binding
    // screen.
    if (!password) return;
    auto screen = TradeManager_BindingOrLogonTraderVC::make(trader, false);
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
  });
}

// Asks before running onConfirm; cancelling does nothing. Callers may capture this screen directly
// in onConfirm, because the weak pointer is checked just before the call.
void TradeManager_LogonListVC::confirm(const QString& message, std::function<void()> onConfirm) {
  auto alert = AlertController::alertControllerWithTitle(bundleText("promptInfo"), message);
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  alert->addAction(bundleText("confirmButtonTitile"), AlertActionStyle::Default, [weak, onConfirm] {
    if (weak.lock()) onConfirm();
  });
  alert->addAction(bundleText("cancelButtonTitile"), AlertActionStyle::Cancel);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Copies the account at the row and asks for confirmation. The copy matters because the list may
// be refreshed while the alert is open.
void TradeManager_LogonListVC::rowAction(platform::ui::TableView& table, int row, const QString& action) {
  const std::size_t index = std::size_t(row);
  if (platform::ui::tagOf(&table) == kHistoryTableTag) {
    // History accounts can only be deleted, so an unbind request for them is ignored.
    if (action != QString::fromUtf8(kDeleteAction) || index >= tradersArray_.size()) return;
    const TradeManager_HistoryTraderInfoVO trader = tradersArray_[index];
    confirm(QString::fromUtf8(kConfirmDeleteHistory), [this, trader] {
      TradeManager_MemoryDataCacheTools::deleteOneHistoryTrader(trader);
      initData();
    });
    return;
  }
  if (!bindingDataArray_ || index >= bindingDataArray_->size()) return;
  const TradeManager_BindingTraderInfoVO bound = (*bindingDataArray_)[index];
  // For a bound account, whatever is not the delete action is treated as unbinding.
  const bool deleting = action == QString::fromUtf8(kDeleteAction);
  confirm(QString::fromUtf8(deleting ? kConfirmDeleteBound : kConfirmUnbind),
          [this, bound, deleting] { checkCloseBinding(bound, deleting); });
}

// Ends binding for all accounts. The flag is cleared before initData(), which uses it to choose
// the lists and the binding button's visibility.
void TradeManager_LogonListVC::closeBindingEntirely(bool upload) {
  auto store = TradeManager_MemoryData::GetInstance();
  TradeManager_MemoryDataCacheTools::unbindingAllTraders();
  store->setBindingPassword(std::nullopt);
  store->setIsOpenBinding(false);
  initData();
  if (upload) TradeManager_BindingUpload::sendBindingInfo(true);
}

// Removes one account from the binding after confirmation. Binding goes on only with at least two
// bound accounts, so the outcome depends on how many would remain.
void TradeManager_LogonListVC::checkCloseBinding(const TradeManager_BindingTraderInfoVO& bound, bool deleting) {
  // With three bound accounts two remain, and binding simply continues. With two, only one would
  // remain and the user has to decide below.
  if (TradeManager_MemoryDataCacheTools::getBindingTradesArray().size() > 2) {
    TradeManager_MemoryDataCacheTools::unbindingOneTraders(bound);
    if (deleting) TradeManager_MemoryDataCacheTools::deleteOneBindingTrader(bound);
    initData();
    TradeManager_BindingUpload::sendBindingInfo(true);
    return;
  }
  // The deletion is done before the next question, so no answer to it brings the account back. It
  // also comes before the history is counted.
  if (deleting) TradeManager_MemoryDataCacheTools::deleteOneBindingTrader(bound);
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // With at most one account in the history there is no second one to bind, so the alert offers no
  // choice.
  if (TradeManager_MemoryDataCacheTools::getHistoryTradesArray().size() <= 1) {
    auto alert = AlertController::alertControllerWithTitle(bundleText("promptInfo"), QString::fromUtf8(kOneAccountLeft));
    // Its only answer ends the binding: not on Esc.
    alert->addAction(
        bundleText("confirmButtonTitile"), AlertActionStyle::Default,
        [this, weak] {
          if (weak.lock()) closeBindingEntirely(true);
        },
        AlertActionRole::Committing);
    platform::ui::Window::presentOnKeyWindow(alert, true);
    return;
  }
  auto alert = AlertController::alertControllerWithTitle(bundleText("promptInfo"), QString::fromUtf8(kOneBoundLeftMore));
  // Continuing unbinds this account, drops the protection password and asks for it again with the
  // first remaining bound account.
  alert->addAction(QString::fromUtf8(kContinueBinding), AlertActionStyle::Default, [this, weak, bound] {
    if (!weak.lock()) return;
    TradeManager_MemoryDataCacheTools::unbindingOneTraders(bound);
    auto store = TradeManager_MemoryData::GetInstance();
    store->setBindingPassword(std::nullopt);
    const auto remaining = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
    std::optional<TradeManager_BindingTraderInfoVO> first;
    if (!remaining.empty()) first = remaining.front();
    presentKeypad(first, [this, weak](const std::optional<std::string>& password) {
      if (!weak.lock()) return;
      // Giving up at the keypad ends the binding as well, but without sending the binding
      // information.
      if (!password) {
        closeBindingEntirely(false);
        return;
      }
      auto list = platform::ui::Storyboard(TradeManager_BindingListVC::kStoryboard)
                      .instantiate<TradeManager_BindingListVC>(TradeManager_BindingListVC::kIdentifier);
      if (!list) return;
      // The keypad has put the protection password into the store.
      list->bindingPassword = TradeManager_MemoryData::GetInstance()->bindingPassword();
      // Blocks taps on this list during the 200 ms until the next screen is pushed, so that no row
      // or button starts something else meanwhile.
      view()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
      platform::dispatch::after(std::chrono::milliseconds(200), [this, weak, list] {
        if (!weak.lock()) return;
        if (auto* nav = navigationController()) nav->pushViewController(list, true);
        // Input is given back even if there was no navigation controller to push on; otherwise the
        // list would stay dead to taps when the user returns.
        view()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
      });
    });
  });
  // Both answers unbind (取消 ends the binding altogether): Esc takes neither.
  alert->addAction(
      QString::fromUtf8(kCancel), AlertActionStyle::Cancel,
      [this, weak] {
        if (weak.lock()) closeBindingEntirely(true);
      },
      AlertActionRole::Committing);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}
