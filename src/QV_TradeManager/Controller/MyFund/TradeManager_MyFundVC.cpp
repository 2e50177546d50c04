/*
 * Shows the user's bound accounts with their funds, lets each be counted in or out of the totals,
 * and refreshes the figures from the servers. The funds file is the meeting point: a successful
 * refresh writes it and initData rebuilds the rows from it, while a missing file makes initData
 * start a refresh. senderData does the exchanges on its own queue and hands the outcome to the
 * main queue, where the screen's fields are changed. fundDic_ feeds the totals and the file,
 * dataArray_ and dataKeys_ the table. With binding closed, a cover view hides the content and the
 * file is deleted.
 */
#include "QV_TradeManager/Controller/MyFund/TradeManager_MyFundVC.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <mutex>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingPWKeyboardVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SessionSupport.h"
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TradeManager/Utils/TradeManager_FormatTools.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace {

namespace dispatch = platform::dispatch;
using platform::ui::Bundle;

constexpr int kFundHeaderHeight = 110;
constexpr double kCheckWindowSeconds = 30.0;
const QColor kJoinBlue(0, 122, 255);

// Guards the tick interval and the clock, which are shared by all instances of the screen; the
// clock is also read on the refresh queue.
std::mutex& settingsMutex() {
  static std::mutex mutex;
  return mutex;
}
std::chrono::milliseconds& tickIntervalSlot() {
  static std::chrono::milliseconds interval{1000};
  return interval;
}
TradeManager_MyFundVC::Clock& clockSlot() {
  static TradeManager_MyFundVC::Clock clock;
  return clock;
}

// Copies the clock under the lock and calls it after release, so a replacement clock may take its
// time or use the setters without blocking on settingsMutex. An empty clock means the system
// clock.
std::chrono::system_clock::time_point now() {
  TradeManager_MyFundVC::Clock clock;
  {
    std::lock_guard<std::mutex> lock(settingsMutex());
    clock = clockSlot();
  }
  return clock ? clock() : std::chrono::system_clock::now();
}

double secondsSince1970(std::chrono::system_clock::time_point time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

QString format7(double value) {
  return QString::fromStdString(TradeManager_FormatTools::getFormatResult(value, 7));
}

// Revives a logged-on account's session when needed, on the refresh queue:
// a recorded refusal or a refused check logs the account on again; a check
// confirmed within 30 seconds is taken as it is.
void makeTraderEffective(TradeManager_CurrentTraderInfoVO& trader, const TradeManager_BindingTraderInfoVO& bound,
                         const std::shared_ptr<TradeManager_MemoryData>& store) {
  // Replaces the session only after a successful logon. Without a password, or when the logon
  // fails, the trader keeps its former session, and the funds request that follows has to show
  // whether it still works.
  auto logonAgain = [&] {
    const auto password = TradeManager_TradeServices::boundPassword(bound, store->bindingPassword());
    if (!password) return;
    const auto result = TradeManager_TradeServices::logonTrader(bound.marketID, bound.traderID, *password, false);
    if (result.success) trader.sessionID = result.sessionID;
  };
  if (trader.retMessage && !trader.retMessage->empty()) {
    logonAgain();
    return;
  }
  const std::string mode = trader.entranceTradeModelID.value_or("");
  // A mode never checked counts as checked at time 0, so it falls outside the window. A check at
  // 1000 still holds at 1030 and is repeated at 1031.
  double checked = 0;
  if (auto it = trader.checkTimeDic.find(mode); it != trader.checkTimeDic.end())
    checked = platform::numtext::doubleValue(it->second);
  const double current = TradeManager_MyFundVC::getCurrentTimestamp();
  if (current - checked <= kCheckWindowSeconds) return;

  auto request = std::make_shared<CheckUserReqVO>();
  request->userID = trader.traderID;
  request->sessionID = trader.sessionID;
  request->moduleID = trader.entranceModelID;
  const auto exchange = tm_sessions::exchange<CheckUserRepVO>(
      tm_sessions::tradingChannel(trader.entranceTradeServerURL.value_or("")), request);
  // An exchange that brings no verdict neither logs on again nor records a check time.
  if (exchange.error || !exchange.reply || !exchange.reply->result) return;
  const std::int64_t code = exchange.reply->result->retCode();
  if (code < 0) {
    logonAgain();
    return;
  }
  // Stores the time read before the exchange, so the window runs from the start of the check, not
  // from the reply.
  trader.checkTimeDic[mode] = platform::numtext::formatC("%f", current);
}

}  // namespace

// ---- cell ----

TradeManager_FundCell::TradeManager_FundCell() : platform::ui::TableViewCell(QString::fromLatin1(kIdentifier)) {
  setSelectionStyle(SelectionStyle::None);
  QWidget* content = contentView();
  const auto head = TradeManager_AccountViews::makeAccountHead(content, {"memberImage", "marketName", 15, "tradeID", 12});
  memberImage_ = head.logo;
  marketName_ = head.name;
  tradeID_ = head.traderID;
  const char* names[] = {"currentCapital", "allProfit", "profitLossRatio"};
  platform::ui::Label** labels[] = {&currentCapital_, &allProfit_, &profitLossRatio_};
  for (int i = 0; i < 3; ++i) {
    *labels[i] = new platform::ui::Label(content);
    (*labels[i])->setObjectName(names[i]);
    (*labels[i])->setFont(platform::ui::systemFont(14));
    (*labels[i])->setTextAlignment(Qt::AlignHCenter);
  }
  buttonjoinFund_ = new platform::ui::Button(content, platform::ui::Button::Type::Custom);
  buttonjoinFund_->setObjectName("buttonjoinFund");
  buttonjoinFund_->setCornerRadius(4);
  buttonjoinFund_->setBorderWidth(1);
  buttonjoinFund_->setBorderColor(kJoinBlue);
  buttonjoinFund_->setTitleFont(platform::ui::systemFont(13));
}

// At width 320 the texts span 50 to 240 and the button 250 to 308, so the 80 held back on the
// right keeps them apart. The three columns are 106 wide each and leave 2 unused.
void TradeManager_FundCell::layoutSubviews() {
  platform::ui::TableViewCell::layoutSubviews();
  const int width = contentView()->width();
  memberImage_->setGeometry(12, 10, 30, 30);
  marketName_->setGeometry(50, 8, width - 50 - 80, 20);
  tradeID_->setGeometry(50, 28, width - 50 - 80, 16);
  buttonjoinFund_->setGeometry(width - 70, 12, 58, 26);
  const int column = width / 3;
  currentCapital_->setGeometry(0, 54, column, 26);
  allProfit_->setGeometry(column, 54, column, 26);
  profitLossRatio_->setGeometry(2 * column, 54, column, 26);
}

void TradeManager_FundCell::matchaDataWithFundItem(const TradeManager_FundItemVO& item) {
  TradeManager_AccountViews::showFundFigures({currentCapital_, allProfit_, profitLossRatio_}, item.isSuccess,
                                             item.currentCapital, item.allProfit,
                                             format7(item.profitLossRatio) + "%");
}

void TradeManager_FundCell::joinFundButtonClick() {
  buttonjoinFund_->setTitle(TradeManager_TradeScreens::bundle().text(buttonjoinFund_->isSelected() ? "exitFund" : "joinFund"));
  buttonjoinFund_->setSelected(!buttonjoinFund_->isSelected());
}

// ---- screen ----

std::chrono::milliseconds TradeManager_MyFundVC::tickInterval() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  return tickIntervalSlot();
}

void TradeManager_MyFundVC::setTickInterval(std::chrono::milliseconds interval) {
  std::lock_guard<std::mutex> lock(settingsMutex());
  tickIntervalSlot() = interval;
}

void TradeManager_MyFundVC::setClock(Clock clock) {
  std::lock_guard<std::mutex> lock(settingsMutex());
  clockSlot() = std::move(clock);
}

double TradeManager_MyFundVC::getCurrentTimestamp() { return secondsSince1970(now()); }

// Carries the user's choices over into freshly fetched figures, which arrive with each account
// joined. An account not seen before starts joined; one that is missing from `after` is dropped
// with its choice.
void TradeManager_MyFundVC::keepJoinFlags(const FundDic& before, FundDic& after) {
  for (auto& [key, item] : after) {
    auto it = before.find(key);
    item.isJoinFund = it == before.end() ? true : it->second.isJoinFund;
  }
}

TradeManager_MyFundVC::TradeManager_MyFundVC() = default;

TradeManager_MyFundVC::~TradeManager_MyFundVC() {
  // timer_ is null until timeCountdown first runs, hence the test.
  if (timer_) timer_->stop();
}

void TradeManager_MyFundVC::loadView() {
  QWidget* root = TradeManager_AccountViews::makeGreyRoot();
  const int width = root->width();

  auto* header = new platform::ui::View(root);
  header->setObjectName("myFundHeader");
  header->setBackgroundColor(Qt::white);
  header->setGeometry(0, 0, width, kFundHeaderHeight);
  const int column = width / 3;
  const char* captions[] = {"trade_totalCurrentCapital", "trade_allProfit", "trade_profitLossRatio"};
  const char* names[] = {"totalCurrentCapital", "allProfit", "profitLossRatio"};
  QPointer<platform::ui::Label>* values[] = {&totalCurrentCapital_, &allProfit_, &profitLossRatio_};
  for (int i = 0; i < 3; ++i) {
    auto* caption = new platform::ui::Label(TradeManager_TradeScreens::bundle().text(captions[i]), header);
    caption->setFont(platform::ui::systemFont(12));
    caption->setTextColor(QColor(153, 153, 153));
    caption->setTextAlignment(Qt::AlignHCenter);
    caption->setGeometry(i * column, 50, column, 18);
    auto* value = new platform::ui::Label("--", header);
    value->setObjectName(names[i]);
    value->setFont(platform::ui::systemFont(16));
    value->setTextAlignment(Qt::AlignHCenter);
    value->setTextColor(QColor(85, 85, 85));
    value->setGeometry(i * column, 72, column, 26);
    *values[i] = value;
  }
  refreshBtn_ = new platform::ui::Button(header, platform::ui::Button::Type::Custom);
  refreshBtn_->setObjectName("refreshBtn");
  refreshBtn_->setBackgroundColor(kJoinBlue);
  refreshBtn_->setBackgroundColor(QColor(180, 180, 180), platform::ui::ControlState::Disabled);
  refreshBtn_->setCornerRadius(4);
  refreshBtn_->addAction([this](platform::ui::Button&) { refreshBtnClick(); });
  refreshLabel_ = new platform::ui::Label(TradeManager_TradeScreens::bundle().text("trade_refresh"), refreshBtn_);
  refreshLabel_->setObjectName("refreshLabel");
  refreshLabel_->setTextColor(Qt::white);
  refreshLabel_->setFont(platform::ui::systemFont(13));
  refreshLabel_->setTextAlignment(Qt::AlignHCenter);
  // Lets clicks pass through to the button, whose whole area the label covers.
  refreshLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  applyButtonState(TradeManager_RefreshCountdown::idle());

  tableView_ = new platform::ui::TableView(root);
  tableView_->setObjectName("myFundTable");
  tableView_->setGeometry(0, kFundHeaderHeight + 10, width, root->height() - kFundHeaderHeight - 10);

  auto* background = new platform::ui::View(root);
  background->setObjectName("myFundBackgroundView");
  background->setBackgroundColor(QColor(240, 240, 240));
  auto* notice = new platform::ui::Label(TradeManager_TradeScreens::bundle().text("trade_bindingClosedNotice"), background);
  notice->setObjectName("myFundBackgroundNotice");
  notice->setNumberOfLines(0);
  notice->setTextAlignment(Qt::AlignHCenter);
  notice->setGeometry(30, 160, width - 60, 80);
  background->hide();
  // Covers the figures and the list while binding is closed.
  platform::ui::layout::setOverlay(background);
  backgroundView_ = background;
  setView(root);
}

void TradeManager_MyFundVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  const QRect area = view()->rect();
  // Below a height of 120 the difference turns negative, and the lower bound keeps the table at
  // zero height.
  tableView_->setGeometry(0, kFundHeaderHeight + 10, area.width(), std::max(0, area.height() - kFundHeaderHeight - 10));
  if (backgroundView_) backgroundView_->setGeometry(area);
}

int TradeManager_MyFundVC::refreshBtnWidth() const { return refreshBtn_ ? refreshBtn_->width() : 0; }

void TradeManager_MyFundVC::applyButtonState(const TradeManager_RefreshCountdown::ButtonState& state) {
  // Does nothing until both the button and the view exist, and a skipped state is not kept for
  // later.
  if (!refreshBtn_ || !viewIfLoaded()) return;
  const int width = viewIfLoaded()->width();
  // Anchors the button to the right edge with a margin of 12, so it grows to the left as the state
  // gets wider: in a view 320 wide, a state of width 60 starts at 248.
  refreshBtn_->setGeometry(width - state.width - 12, 12, state.width, 28);
  refreshBtn_->setEnabled(state.enabled);
  refreshLabel_->setGeometry(0, 0, state.width, 28);
  refreshLabel_->setText(QString::fromStdString(state.label));
}

void TradeManager_MyFundVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->registerCell(TradeManager_FundCell::kIdentifier, [](const QString&) { return new TradeManager_FundCell(); });
  setNavigationItemTitle(TradeManager_TradeScreens::bundle().text("myfund"));
  // Picks up a countdown still running from an earlier visit, since the last refresh time is kept
  // in the user defaults rather than in the screen.
  timeCountdown();
}

void TradeManager_MyFundVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  // Order matters: initData loads fundDic_, which the totals are then added up from. If it has
  // only started a refresh, the totals read "--" until the result arrives.
  initData();
  CalculatedTotalFund();
}

void TradeManager_MyFundVC::viewWillDisappear(bool animated) {
  TradeManagerBaseVC::viewWillDisappear(animated);
  // Keeps the join choices made here.
  if (!fundDic_.empty()) writeFundFile(fundDic_);
  // Comes after the write so that, with binding closed or no store left, the file just written is
  // removed as well.
  auto store = TradeManager_MemoryData::existingInstance();
  if (!store || !store->isOpenBinding()) deleteFundFile();
}

bool TradeManager_MyFundVC::fundFileExists() const {
  auto store = TradeManager_MemoryData::existingInstance();
  const auto user = store ? store->userName() : std::nullopt;
  if (!user) return false;
  // The error_code overload keeps a failing file system query from throwing; it counts as no file.
  std::error_code error;
  return std::filesystem::exists(TradeManager_WriteToFile::fundFile(*user), error);
}

std::optional<TradeManager_MyFundVC::FundDic> TradeManager_MyFundVC::readFundFile() const {
  const auto items = TradeManager_WriteToFile::getFundItemsDic();
  if (!items) return std::nullopt;
  FundDic result;
  // Archived objects of another type are left out instead of failing the whole read.
  for (const auto& [key, archived] : *items)
    if (auto item = std::dynamic_pointer_cast<TradeManager_FundItemVO>(archived)) result[key] = *item;
  return result;
}

void TradeManager_MyFundVC::writeFundFile(const FundDic& fundDic) {
  TradeManager_WriteToFile::FundItems items;
  for (const auto& [key, item] : fundDic) items[key] = std::make_shared<TradeManager_FundItemVO>(item);
  TradeManager_WriteToFile::setFundItemsArray(items);
}

void TradeManager_MyFundVC::deleteFundFile() {
  if (!TradeManager_WriteToFile::deleteFundFile()) VLOG_INFO("删除文件错误，原因%s", "the funds file remains");
}

void TradeManager_MyFundVC::showBackground() {
  if (!backgroundView_ || !viewIfLoaded()) return;
  backgroundView_->setGeometry(viewIfLoaded()->rect());
  backgroundView_->show();
  backgroundView_->raise();
}

void TradeManager_MyFundVC::initData() {
  const bool fileExists = fundFileExists();
  if (!fileExists) {
    // Without a file there are no figures to show, so the countdown of an earlier refresh is
    // dropped and the button returns to its idle state.
    if (timer_) timer_->stop();
    applyButtonState(TradeManager_RefreshCountdown::idle());
  }
  auto store = TradeManager_MemoryData::GetInstance();
  if (!store->isOpenBinding()) {
    showBackground();
    deleteFundFile();
    return;
  }
  // dataArray_ and dataKeys_ run in parallel, row for row, and must be cleared and filled
  // together; buttonJoinFundClick finds an account's key by its row.
  dataArray_.clear();
  dataKeys_.clear();
  fundDic_.clear();
  tableView_->reloadData();
  backgroundView_->hide();
  marketDIC_ = TradeManager_AccountViews::MarketIndex(store->allMarketInfoArray(), store->tarlo_fileServer());
  fundDic_ = readFundFile().value_or(FundDic{});
  if (fileExists) {
    // The dictionary is walked in its own order, so the rows are then put in the order of `sort`,
    // the account's position in the binding list at the last refresh. Equal positions keep their
    // relative order.
    std::vector<std::pair<std::string, TradeManager_FundItemVO>> rows(fundDic_.begin(), fundDic_.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.sort < b.second.sort; });
    for (auto& [key, item] : rows) {
      dataKeys_.push_back(key);
      dataArray_.push_back(item);
    }
    tableView_->reloadData();
  } else {
    // Leads back here: a successful refresh writes the file and calls initData, which then takes
    // the branch above.
    refreshBtnClick();
  }
}

void TradeManager_MyFundVC::refreshBtnClick() {
  auto store = TradeManager_MemoryData::GetInstance();
  if (!store->isOpenBinding()) {
    showBackground();
    deleteFundFile();
    fundDic_.clear();
    return;
  }
  // senderData passes the binding password on to obtain the accounts' passwords, so it must be in
  // memory before the refresh starts; otherwise the keypad asks for it first.
  const auto password = store->bindingPassword();
  if (password && !password->empty()) {
    senderData();
    return;
  }
  const auto bound = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
  std::optional<TradeManager_BindingTraderInfoVO> first;
  if (!bound.empty()) first = bound.front();
  // The keypad may outlive this screen, so its callback holds the screen weakly and does nothing
  // once it is gone.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  auto keypad = std::make_shared<TradeManager_BindingPWKeyboardVC>();
  keypad->bindingTraderVO = first;
  keypad->returnBindingPWBlock = [weak](const std::optional<std::string>& traderPassword) {
    auto self = std::dynamic_pointer_cast<TradeManager_MyFundVC>(weak.lock());
    if (!self) return;
    // Only the presence of the password matters here; the refresh reads it from the store.
    if (traderPassword) {
      self->senderData();
      return;
    }
    // The keypad may have wiped the bindings meanwhile.
    auto current = TradeManager_MemoryData::existingInstance();
    if (!current || !current->isOpenBinding()) self->showBackground();
  };
  keypad->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
  keypad->setModalBackground(platform::ui::ModalBackground::Dimmed);
  platform::ui::Window::presentOnKeyWindow(keypad, true);
}

void TradeManager_MyFundVC::senderData() {
  // Set here and cleared in the block that returns to the main queue, also after a failure, so a
  // second click during a refresh has no effect.
  if (refreshing_) return;
  refreshing_ = true;
  showActivityIndicatorView();
  auto store = TradeManager_MemoryData::GetInstance();
  // The worker gets its own copy of the list, so changes to the bindings during the refresh do not
  // affect the loop.
  const std::vector<TradeManager_BindingTraderInfoVO> bound = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
  // The worker holds the screen weakly: a screen is destroyed on the main thread only.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  auto queue = dispatch::makeSerialQueue("TradeManager_MyFundVC.refresh");
  queue->async([weak, store, bound] {
    FundDic result;
    bool success = true;
    try {
      // All or nothing: the first account that cannot be logged on or summed up ends the loop, and
      // the partial result is neither shown nor saved.
      for (std::size_t i = 0; i < bound.size() && success; ++i) {
        const TradeManager_BindingTraderInfoVO& account = bound[i];
        const std::string key = account.getKey();
        TraderVO trader;
        SharedText memberID;
        std::optional<TradeManager_TradeServices::Funds> funds;
        if (auto loggedOn = store->logonTraderForKey(key)) {
          // makeTraderEffective changes this copy, not the record obtained from the store; the
          // trader below takes its session from the copy, so the call must come first.
          TradeManager_CurrentTraderInfoVO copy = *loggedOn;
          makeTraderEffective(copy, account, store);
          trader.traderID = copy.traderID;
          trader.marketID = copy.marketID;
          trader.sessionID = copy.sessionID;
          memberID = account.memberID;
          funds = TradeManager_TradeServices::fundSummary(trader, copy);
        } else {
          const auto password = TradeManager_TradeServices::boundPassword(account, store->bindingPassword());
          const auto logon = password ? TradeManager_TradeServices::logonTrader(account.marketID, account.traderID,
                                                                               *password, false)
                                      : TradeManager_TradeServices::LogonResult{};
          if (!logon.success) {
            success = false;
            break;
          }
          trader.traderID = logon.traderID;
          trader.marketID = logon.marketID;
          trader.sessionID = logon.sessionID;
          memberID = logon.memberID;
          funds = TradeManager_TradeServices::fundSummary(trader, account);
        }
        if (!funds) {
          success = false;
          break;
        }
        TradeManager_FundItemVO item;
        item.tradeID = trader.traderID;
        item.memberID = memberID;
        item.marketID = account.marketID;
        // The loop index preserves the order of the binding list, which the keyed dictionary does
        // not hold.
        item.sort = std::int32_t(i);
        item.currentCapital = funds->currentCapital;
        item.allProfit = funds->allProfit;
        item.profitLossRatio = funds->profitLossRatio;
        item.holdfunds = funds->holdfunds;
        item.isSuccess = true;
        // Provisional; keepJoinFlags replaces it with the user's choice for accounts already
        // known.
        item.isJoinFund = true;
        result[key] = item;
      }
    } catch (const std::exception& error) {
      // An exception that left the block would keep refreshing_ set and the activity indicator
      // showing, so it is turned into a failed refresh.
      VLOG_ERROR("%s", error.what());
      success = false;
    } catch (...) {
      success = false;
    }
    dispatch::mainQueue().async([weak, result = std::move(result), success]() mutable {
      auto self = std::dynamic_pointer_cast<TradeManager_MyFundVC>(weak.lock());
      if (!self) return;
      self->refreshing_ = false;
      if (success) {
        // Join choices made meanwhile are kept too.
        keepJoinFlags(self->fundDic_, result);
        self->fundDic_ = result;
        // Must precede initData, which clears fundDic_ and reads it back from the file.
        self->writeFundFile(self->fundDic_);
        self->initData();
        self->tableView_->reloadData();
        self->CalculatedTotalFund();
      }
      self->showAlertControlWithSuccess(success);
    });
  });
}

void TradeManager_MyFundVC::showAlertControlWithSuccess(bool success) {
  hideActivityIndicatorView();
  if (success) {
    // Saved before timeCountdown, which computes the remaining time from it. After a failure the
    // old time stays and no new countdown starts.
    TraderManager_NSUserDefaultTools::setLastRefreshTime(now());
    timeCountdown();
  }
  const Bundle texts = TradeManager_TradeScreens::bundle();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(
      texts.text("promptInfo"), texts.text(success ? "refreshSuccess" : "refreshFalse"));
  alert->addAction(texts.text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void TradeManager_MyFundVC::timeCountdown() {
  const double last = secondsSince1970(TraderManager_NSUserDefaultTools::getLastRefreshTime());
  // Each start makes a new countdown object, and the tick keeps the one it was made with: a late
  // tick of an earlier start sees that countdown_ has moved on and returns.
  countdown_ = std::make_shared<TradeManager_RefreshCountdown>(
      TradeManager_RefreshCountdown::remainingAt(last, getCurrentTimestamp()));
  if (!timer_) timer_ = std::make_shared<dispatch::RepeatingTimer>();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  auto countdown = countdown_;
  auto tick = [weak, countdown] {
    auto self = std::dynamic_pointer_cast<TradeManager_MyFundVC>(weak.lock());
    if (!self || self->countdown_ != countdown) return;
    const auto state = countdown->tick();
    self->applyButtonState(state);
    if (countdown->finished() && self->timer_) self->timer_->stop();
  };
  // Started before the first direct tick: if the time has already run out, that tick stops the
  // timer again, which would have no effect the other way round. The direct call also spares the
  // button one interval in its old state.
  timer_->start(tickInterval(), tick);
  tick();  // fires at once
}

void TradeManager_MyFundVC::CalculatedTotalFund() {
  // The overall ratio is taken from the sums, not averaged: profit 10 on 100 held and 0 on 300
  // held give 10 / 400 * 100 = 2.5, not 5. Accounts the user has taken out are ignored.
  double profit = 0, held = 0, equity = 0;
  int joined = 0;
  for (const auto& entry : fundDic_) {
    if (!entry.second.isJoinFund) continue;
    profit += entry.second.allProfit;
    held += entry.second.holdfunds;
    equity += entry.second.currentCapital;
    ++joined;
  }
  const QColor colour = TradeManager_TradeScreens::profitColor(profit);
  allProfit_->setTextColor(colour);
  profitLossRatio_->setTextColor(colour);
  // Having no joined account is shown as unknown, which differs from joined accounts whose sums
  // are zero.
  if (joined == 0) {
    allProfit_->setText("--");
    profitLossRatio_->setText("--");
    totalCurrentCapital_->setText("--");
    return;
  }
  allProfit_->setText(format7(profit));
  profitLossRatio_->setText(format7(held != 0 ? profit / held * 100 : 0) + "%");
  totalCurrentCapital_->setText(format7(equity));
}

void TradeManager_MyFundVC::buttonJoinFundClick(int row) {
  // The row comes from a button tag, and the rows may have been replaced since the tag was set.
  if (row < 0 || std::size_t(row) >= dataArray_.size()) return;
  TradeManager_FundItemVO& item = dataArray_[std::size_t(row)];
  item.isJoinFund = !item.isJoinFund;
  // Both copies must change: dataArray_ drives the row's button, fundDic_ the totals and the file
  // written when the screen disappears.
  if (auto it = fundDic_.find(dataKeys_[std::size_t(row)]); it != fundDic_.end()) it->second.isJoinFund = item.isJoinFund;
  tableView_->reloadData();
  CalculatedTotalFund();
}

int TradeManager_MyFundVC::numberOfRowsInSection(platform::ui::TableView&, int) { return int(dataArray_.size()); }

platform::ui::TableViewCell* TradeManager_MyFundVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                          platform::ui::IndexPath indexPath) {
  auto* cell = static_cast<TradeManager_FundCell*>(table.dequeueReusableCell(TradeManager_FundCell::kIdentifier));
  if (!cell) cell = new TradeManager_FundCell();
  const int row = indexPath.row;
  if (row < 0 || std::size_t(row) >= dataArray_.size()) return cell;
  const TradeManager_FundItemVO& item = dataArray_[std::size_t(row)];
  platform::ui::Button* join = cell->buttonjoinFund();
  join->setTag(row);
  // A reused cell still carries its earlier action; with two of them, one click would toggle the
  // choice twice and so change nothing.
  join->removeAllActions();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  join->addAction([weak](platform::ui::Button& button) {
    if (auto self = std::dynamic_pointer_cast<TradeManager_MyFundVC>(weak.lock()))
      self->buttonJoinFundClick(button.tag());
  });
  auto store = TradeManager_MemoryData::existingInstance();
  // Null for a market that is not in the index; logo and name then stay blank.
  const MarketVO* market = marketDIC_.find(item.marketID);
  // Cleared first, since a reused cell would otherwise keep another market's logo when no new
  // image is set.
  cell->memberImage()->setImage({});
  if (market && store) TradeManagerBaseVC::setImageWithImageView(cell->memberImage(), market->logo, store->tarlo_fileServer());
  cell->marketName()->setText(market ? QString::fromStdString(market->marketName.value_or("")) : QString());
  cell->tradeID()->setText(QString::fromStdString(item.tradeID.value_or("")));
  // The title names what a click will do: a joined account offers to leave.
  if (item.isJoinFund) {
    join->setTitle(TradeManager_TradeScreens::bundle().text("exitFund"));
    join->setBackgroundColor(Qt::white);
    join->setTitleColor(kJoinBlue);
  } else {
    join->setTitle(TradeManager_TradeScreens::bundle().text("joinFund"));
    join->setBackgroundColor(kJoinBlue);
    join->setTitleColor(Qt::white);
  }
  cell->matchaDataWithFundItem(item);
  return cell;
}
