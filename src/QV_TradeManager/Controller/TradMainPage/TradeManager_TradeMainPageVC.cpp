/*
 * Shows the current account with its funds and trading panels, and carries out switching, logging
 * on and logging off. initData copies the current account from the shared TradeManager_MemoryData
 * store and has layoutPage arrange the panels; viewDidAppear then opens requests left waiting and
 * starts loading the funds. Funds and logon calls run on the global queue and come back to the
 * main queue before a widget is touched. These tasks hold the page weakly, so a closed page is
 * skipped, while the store is still brought into order. After a change of account, initData must
 * run before fundAmount, so that the header and the figures follow the same account.
 */
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"

#include <typeinfo>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_ChangeTraderVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPanels.h"
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::Bundle;
namespace dispatch = platform::dispatch;

// The funds values end at 92 + 24 = 116, which leaves 14 below them inside the header.
constexpr int kMainPageHeaderHeight = 130;
const QColor kBorderColor(223, 223, 223);

platform::ui::Label* makeLabel(QWidget* parent, const char* name, double fontSize, const QColor& color = Qt::black) {
  auto* label = new platform::ui::Label(parent);
  label->setObjectName(name);
  label->setFont(platform::ui::systemFont(fontSize));
  label->setTextColor(color);
  return label;
}

// A full-width row with one button.
QWidget* makeRow(QWidget* parent, const char* name, const QString& title, std::function<void()> action) {
  auto* row = new platform::ui::View(parent);
  row->setObjectName(name);
  row->setBackgroundColor(Qt::white);
  auto* button = new platform::ui::Button(title, row);
  button->setObjectName(QString::fromLatin1(name) + "Button");
  button->setContentHorizontalAlignment(Qt::AlignLeft);
  button->setContentEdgeInsets({0, 15, 0, 15});
  button->addAction([action = std::move(action)](platform::ui::Button&) { action(); });
  // Only a starting size: layoutPage fits the button to its row once the row has its real frame.
  button->setGeometry(0, 0, platform::ui::Screen::bounds().width(), 50);
  return row;
}

}  // namespace

TradeManager_TradeMainPageVC::TradeManager_TradeMainPageVC() = default;
TradeManager_TradeMainPageVC::~TradeManager_TradeMainPageVC() = default;

// Null until loadView has made the scroll view; layoutPage takes that as its sign to do nothing.
QWidget* TradeManager_TradeMainPageVC::contentView() const {
  return scrollView_ ? scrollView_->contentView() : nullptr;
}

// Every kind listed in loadView and layoutPage needs a case here, because both use the result
// without a null test.
TradeManager_TradeMainPanel* TradeManager_TradeMainPageVC::panel(TradeManager_PanelKind kind) const {
  switch (kind) {
    case TradeManager_PanelKind::Issue: return issueView_;
    case TradeManager_PanelKind::Quote: return quoteView_;
    case TradeManager_PanelKind::TimeBargain: return timeBargain_;
    case TradeManager_PanelKind::Bank: return bankView_;
    case TradeManager_PanelKind::TurnDate: return turnDateView_;
  }
  return nullptr;
}

void TradeManager_TradeMainPageVC::loadView() {
  QWidget* root = TradeManager_AccountViews::makeGreyRoot();

  scrollView_ = new platform::ui::ScrollView(root);
  scrollView_->setObjectName("tradeMainPageScroll");
  QWidget* content = scrollView_->contentView();
  const int width = platform::ui::Screen::bounds().width();

  // Account header: logo, market name, trader ID, the more-accounts button
  // and the three funds figures.
  auto* header = new platform::ui::View(content);
  header->setObjectName("tradeMainPageHeader");
  header->setBackgroundColor(Qt::white);
  header->setGeometry(0, 0, width, kMainPageHeaderHeight);
  marketImageView_ = new platform::ui::ImageView(header);
  marketImageView_->setObjectName("marketImageView");
  marketImageView_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  marketImageView_->setGeometry(15, 12, 44, 44);
  marketNameLabel_ = makeLabel(header, "marketNameLabel", 16);
  marketNameLabel_->setGeometry(70, 10, width - 130, 24);
  traderIDLabel_ = makeLabel(header, "traderIDLabel", 13, QColor(102, 102, 102));
  traderIDLabel_->setGeometry(70, 36, width - 130, 20);
  memberNameLabel_ = makeLabel(header, "memberNameLabel", 13, QColor(102, 102, 102));
  // The height of 0 keeps this label from taking any visible space in the header.
  memberNameLabel_->setGeometry(70, 56, width - 130, 0);
  moreTradersBtn_ = new platform::ui::Button(header, platform::ui::Button::Type::Custom);
  moreTradersBtn_->setObjectName("moreTradersBtn");
  moreTradersBtn_->setGeometry(width - 54, 14, 40, 40);
  moreTradersBtn_->addAction([this](platform::ui::Button&) { moreTradersBtnClicks(); });

  // Whole-number division: a width of 320 gives columns of 106, which cover 318 and leave 2 at the
  // right edge.
  const int column = width / 3;
  const char* captions[] = {"trade_currentCapital", "trade_allProfit", "trade_profitLossRatio"};
  const char* names[] = {"currentCapital", "allProfit", "profitLossRatio"};
  // The three arrays go together by index, so a new figure needs an entry at the same place in
  // each. Holding the addresses of the members lets the loop fill them directly.
  QPointer<platform::ui::Label>* values[] = {&currentCapital_, &allProfit_, &profitLossRatio_};
  for (int i = 0; i < 3; ++i) {
    auto* caption = makeLabel(header, "", 12, QColor(153, 153, 153));
    caption->setText(TradeManager_TradeScreens::bundle().text(captions[i]));
    caption->setTextAlignment(Qt::AlignHCenter);
    caption->setGeometry(i * column, 70, column, 18);
    auto* value = makeLabel(header, names[i], 16, QColor(85, 85, 85));
    value->setTextAlignment(Qt::AlignHCenter);
    // Placeholder until fundAmount first reports back.
    value->setText("--");
    value->setGeometry(i * column, 92, column, 24);
    *values[i] = value;
  }

  issueView_ = new TradeManager_TradeMainIssueView(content);
  quoteView_ = new TradeManager_TradeMainQuoteView(content);
  timeBargain_ = new TradeManager_TradeMainTimeBargainView(content);
  bankView_ = new TradeManager_TradeMainBankView(content);
  turnDateView_ = new TradeManager_TradeMainTurndateView(content);
  // All panels are made once and start hidden; layoutPage later shows just those that the
  // account's trading modes call for.
  for (auto kind : {TradeManager_PanelKind::Issue, TradeManager_PanelKind::Quote, TradeManager_PanelKind::TimeBargain,
                    TradeManager_PanelKind::Bank, TradeManager_PanelKind::TurnDate})
    panel(kind)->hide();

  changePasswordView_ = makeRow(content, "changePasswordView", TradeManager_TradeScreens::bundle().text("trade_changePassword"),
                                [this] { changePasswordBtnClick(); });
  exitTradeView_ = makeRow(content, "exitTradeView", TradeManager_TradeScreens::bundle().text("trade_exitTrade"), [this] { exitTradeBtnClick(); });
  setView(root);
  scrollView_->setGeometry(root->rect());
}

void TradeManager_TradeMainPageVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  // The page scrolls within the area between the bars: its last row is reachable.
  if (scrollView_) scrollView_->setGeometry(view()->rect());
}

void TradeManager_TradeMainPageVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  initData();
  TradeManager_TradeServices::cleanTradeMemoryData();
}

// Brings the page in line with the store's current account. It runs on load and again after each
// switch, so every step has to be repeatable on a page that already shows another account.
void TradeManager_TradeMainPageVC::initData() {
  auto store = TradeManager_MemoryData::GetInstance();
  const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
  for (const MarketVO& market : store->allMarketInfoArray()) {
    // The first market with the account's ID wins and the search stops there.
    if (TradeManager_JumpRules::sameText(market.marketID, current.marketID)) {
      selectedMarket_ = market;
      break;
    }
  }
  // Has to be set before layoutPage, which works out the panels from this list.
  tradeModelArray_ = current.tradeModelsArray;
  // The labels and panels exist only once the view has been loaded; before that, keeping the data
  // is enough, as viewDidLoad calls this method again.
  if (!isViewLoaded()) return;
  layoutPage();

  // The account.
  if (selectedMarket_) {
    TradeManagerBaseVC::setImageWithImageView(marketImageView_, selectedMarket_->logo, store->tarlo_fileServer());
    marketNameLabel_->setText(QString::fromStdString(selectedMarket_->marketName.value_or("")));
    setNavigationItemTitle(QString::fromStdString(selectedMarket_->marketName.value_or("")));
  } else {
    marketNameLabel_->setText({});
    setNavigationItemTitle({});
  }
  traderIDLabel_->setText(QString::fromStdString(current.traderID.value_or("")));

  // The session is gone: the logon-again alert, each time the page is laid
  // out while the message stays.
  if (current.retMessage && !current.retMessage->empty())
    TradeManager_TradeServices::showLogonAgainAlert(*current.retMessage, current.traderID);
}

// Arranges the page from tradeModelArray_ and can be run any number of times. All panels are
// hidden first, so that after a switch from an account with more trading modes to one with fewer,
// no panel of the old account stays on the page.
void TradeManager_TradeMainPageVC::layoutPage() {
  auto store = TradeManager_MemoryData::GetInstance();
  QWidget* content = contentView();
  if (!content) return;
  for (auto kind : {TradeManager_PanelKind::Issue, TradeManager_PanelKind::Quote, TradeManager_PanelKind::TimeBargain,
                    TradeManager_PanelKind::Bank, TradeManager_PanelKind::TurnDate})
    panel(kind)->hide();

  // The more-accounts button: a drop-down mark from two history accounts on.
  const char* moreImage = store->historyTradersArray().size() < 2 ? "t_moreTrader.png" : "t_multi_trade_drop_img.png";
  moreTradersBtn_->setImage(platform::ui::Image::fromFile(TradeManager_TradeScreens::bundle().path() / moreImage));
  // Keeps the file name with the button, since the image itself does not tell which of the two was
  // chosen.
  moreTradersBtn_->setProperty("tradeImageName", moreImage);

  std::vector<SharedText> modes;
  for (const ZTradeModel& mode : tradeModelArray_) modes.push_back(mode.trademodeID);
  const int width = platform::ui::Screen::bounds().width();
  // The layout object supplies the panel frames, the two row frames and the total height together,
  // so these must come from the same call; mixing them with older values could make rows overlap
  // or put them out of reach.
  layout_ = TradeManager_HomeLayout::make(modes, width);
  // The page must already be owned by a shared_ptr here, as shared_from_this fails without one.
  // For that reason this method cannot be called from the constructor.
  auto self = std::static_pointer_cast<platform::ui::ViewController>(shared_from_this());
  for (const auto& placement : layout_.panels) {
    TradeManager_TradeMainPanel* view = panel(placement.panel);
    const auto& f = placement.frame;
    view->setGeometry(f.x, f.y, f.width, f.height);
    view->setBorderWidth(1);
    view->setBorderColor(kBorderColor);
    view->show();
    view->raise();
    // Only the issue panel has this extra step, and it comes after the panel has its frame and is
    // shown.
    if (placement.panel == TradeManager_PanelKind::Issue) issueView_->TradeManager_TradeMainIssueViewViewShow();
    view->setDelegate(self);
  }
  const auto& c = layout_.changePasswordRow;
  changePasswordView_->setGeometry(c.x, c.y, c.width, c.height);
  const auto& l = layout_.logOffRow;
  exitTradeView_->setGeometry(l.x, l.y, l.width, l.height);
  // Each row's button fills its row.
  for (QWidget* row : {changePasswordView_.data(), exitTradeView_.data()})
    if (auto* button = row->findChild<platform::ui::Button*>(QString(), Qt::FindDirectChildrenOnly))
      button->setGeometry(row->rect());
  contentHeight_ = layout_.contentHeight;
  // The scroll range follows the number of panels, so the log-off row can be reached however many
  // are shown.
  scrollView_->setContentSize(QSizeF(width, contentHeight_));
}

// Runs each time the page comes to the front, also after a pushed screen is popped. Module state
// is ended before anything new is opened or loaded, and the page takes no input meanwhile.
void TradeManager_TradeMainPageVC::viewDidAppear(bool animated) {
  TradeManagerBaseVC::viewDidAppear(animated);
  // Back from a trading module: its state is ended.
  view()->setEnabled(false);
  TradeManager_TradeServices::cleanTradeMemoryData();
  view()->setEnabled(true);
  // Back on the page (a tap on the trade tab pops to it) after its session
  // ended: the logon-again alert again, not the dead session's funds.
  const TradeManager_CurrentTraderInfoVO current = TradeManager_MemoryData::GetInstance()->currentTraderInfo();
  const bool gone = current.retMessage && !current.retMessage->empty();
  // On the first appearance initData has already raised the alert, so appeared_ is still false and
  // a second alert is avoided. On later appearances the alert is shown from here, and the return
  // skips waiting requests, the multi-account offer and the funds.
  if (gone && appeared_) {
    TradeManager_TradeServices::showLogonAgainAlert(*current.retMessage, current.traderID);
    return;
  }
  appeared_ = true;
  haveCommodityInfoGotoTrade();
  haveCommodityInfoGotoIssue();
  // The two calls above only queue their work on the main queue, so this one runs before either
  // request opens a screen, and its test for the top screen still finds the home page if that was
  // on top.
  offerMultipleAccounts();
  // A session that has ended cannot answer a funds query, so on a first appearance with such a
  // session the figures keep their placeholders.
  if (!gone) fundAmount();
}

// A pending request left by a jump before the logon: opened once, when it
// is for this page's market, and dropped either way.
void TradeManager_TradeMainPageVC::openPendingRequest(bool subscribe) {
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // Deferred until viewDidAppear has returned, so the push does not start in the middle of the
  // page's own appearance. By then the page or the store may be gone, and both are tested.
  dispatch::mainQueue().async([weak, subscribe] {
    auto self = std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(weak.lock());
    auto store = TradeManager_MemoryData::existingInstance();
    if (!self || !store) return;
    // The request is copied out before the store's entry is cleared, and the entry is cleared
    // before the market is compared. A request for market A found on a page for market B is
    // therefore dropped and does not come up after a later switch to A.
    std::optional<TradeVO> pending = subscribe ? store->issueCommodityVO() : store->tradeCommodityVO();
    if (subscribe)
      store->setIssueCommodityVO(std::nullopt);
    else
      store->setTradeCommodityVO(std::nullopt);
    if (!pending || !self->selectedMarket_ ||
        !TradeManager_JumpRules::sameText(pending->marketID, self->selectedMarket_->marketID))
      return;
    if (auto screen = subscribe ? self->getSubscribeVC(*pending) : self->getTradeVC(*pending))
      if (auto* nav = self->navigationController()) nav->pushViewController(screen, true);
  });
}

void TradeManager_TradeMainPageVC::haveCommodityInfoGotoTrade() { openPendingRequest(false); }

void TradeManager_TradeMainPageVC::haveCommodityInfoGotoIssue() { openPendingRequest(true); }

// Offers the multi-account mode while the first-logon flag is set. If another screen is on top,
// the flag is cleared as well, so the offer is given up rather than put off to a later visit.
void TradeManager_TradeMainPageVC::offerMultipleAccounts() {
  auto* nav = navigationController();
  const bool onTop = nav && dynamic_cast<TradeManager_TradeMainPageVC*>(nav->topViewController()) != nullptr;
  if (!TraderManager_NSUserDefaultTools::isFirstLogonTowTrader() || !onTop) {
    TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(false);
    return;
  }
  const Bundle texts = TradeManager_TradeScreens::bundle();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(
      texts.text("To open an account 'one more account'mode"),
      texts.text("Do you think of a password to log in multiple trading accounts"));
  // "Next time" is the harmless answer, though 确定 has the bold look.
  alert->addAction(
      texts.text("The next time again say"), platform::ui::AlertActionStyle::Default,
      [] { TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(false); },
      platform::ui::AlertActionRole::Harmless);
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  alert->addAction(
      texts.text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel,
      [weak] {
        // Cleared before the tests below, so that the answer counts even when the page has gone
        // and no screen can be opened.
        TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(false);
        auto self = weak.lock();
        auto store = TradeManager_MemoryData::existingInstance();
        if (!self || !store) return;
        // A MEMBERID of "-1" opens the storyboard's initial screen. Any other value, an unset one
        // included, opens the introduction screen by its identifier.
        platform::ui::Storyboard binding(TradeManager_TradeScreens::kBindingStoryboard);
        std::shared_ptr<platform::ui::ViewController> intro =
            store->MEMBERID() == std::optional<std::string>("-1")
                ? binding.instantiateInitialViewController()
                : binding.instantiateViewControllerWithIdentifier("TradeManager_MarketBindingIntroduceVC");
        if (intro && self->navigationController()) self->navigationController()->pushViewController(intro, true);
      },
      platform::ui::AlertActionRole::Committing);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Reads the funds in two hops: the query runs on the global queue so that the page stays
// responsive, and the figures are set on the main queue, where widgets may be touched.
void TradeManager_TradeMainPageVC::fundAmount() {
  auto store = TradeManager_MemoryData::GetInstance();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  dispatch::globalQueue().async([weak, store] {
    // The account is read when the task runs, not when fundAmount is called. Trader ID, session
    // and market come from this one copy, so they belong together.
    const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
    TraderVO trader;
    trader.traderID = current.traderID;
    trader.sessionID = current.sessionID;
    trader.marketID = current.marketID;
    const std::optional<TradeManager_TradeServices::Funds> funds =
        TradeManager_TradeServices::fundSummary(trader, current);
    // The result is dropped if the page has closed in the meantime. No value means the query gave
    // nothing, which is passed on as has = false so that it can be told from an account whose
    // figures really are zero.
    dispatch::mainQueue().async([weak, funds] {
      auto self = std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(weak.lock());
      if (!self || !self->isViewLoaded()) return;
      if (funds)
        self->showFunds(true, funds->currentCapital, funds->allProfit, funds->profitLossRatio);
      else
        self->showFunds(false, 0, 0, 0);
    });
  });
}

void TradeManager_TradeMainPageVC::showFunds(bool has, double capital, double profit, double ratio) {
  hasFundItem_ = has;
  TradeManager_AccountViews::showFundFigures({currentCapital_, allProfit_, profitLossRatio_}, has, capital,
                                             has ? profit : 0,
                                             QString::fromStdString(platform::numtext::formatC("%.2f", ratio) + "%"));
}

std::shared_ptr<platform::ui::ViewController> TradeManager_TradeMainPageVC::getTradeVC(TradeVO& trade) {
  // The market name comes from the request's market here.
  return TradeManager_TradeScreens::getTradeVC(trade, trade.marketID);
}

std::shared_ptr<platform::ui::ViewController> TradeManager_TradeMainPageVC::getSubscribeVC(TradeVO& trade) {
  return TradeManager_TradeScreens::getSubscribeVC(trade, trade.marketID);
}

// Nothing happens when no screen could be made or the page is outside a navigation stack; the
// current account is not touched here.
void TradeManager_TradeMainPageVC::gotoLogon(const TradeManager_BaseTraderInfoVO& record) {
  auto screen = TradeManager_TradeScreens::bindingOrLogonScreen(record, true);
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// With two or more history accounts the switcher opens; with none or one there is nothing to
// choose from, so the tap leads straight to the market logon. layoutPage picks the button's image
// by the same limit of two, so a change to one needs the same change to the other.
void TradeManager_TradeMainPageVC::moreTradersBtnClicks() {
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // Shared by the direct path and the switcher's add-account button, so both lead to the same
  // screen. It holds the page weakly because the switcher may keep it for as long as it is open.
  auto pushMarketLogon = [weak] {
    auto self = weak.lock();
    if (!self || !self->navigationController()) return;
    auto logon = platform::ui::Storyboard(TradeManager_TradeScreens::kLogonStoryboard)
                     .instantiateViewControllerWithIdentifier("TradeManager_SelectMarketLogonVC");
    if (logon) self->navigationController()->pushViewController(logon, true);
  };
  if (TradeManager_MemoryDataCacheTools::getHistoryTradesArray().size() > 1) {
    auto switcher = platform::ui::Storyboard(kStoryboard).instantiate<TradeManager_ChangeTraderVC>(
        TradeManager_ChangeTraderVC::kIdentifier);
    if (!switcher) return;
    switcher->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
    switcher->setModalBackground(platform::ui::ModalBackground::Dimmed);
    // Set before the switcher is presented, since the switcher copies the block at the moment the
    // user picks a row.
    switcher->setReturnTraderBlock([weak](std::shared_ptr<TradeManager_BaseTraderInfoVO> record) {
      if (auto self = std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(weak.lock()))
        self->switchTrader(std::move(record));
    });
    switcher->setAddNewTraderblock(pushMarketLogon);
    platform::ui::Window::presentOnKeyWindow(switcher, true);
  } else {
    pushMarketLogon();
  }
}

// Finishes a pick made in the switcher. Null means the store has already been changed and the page
// only needs refreshing; a history record goes to the logon screen; a bound record is logged on in
// the background with its stored password.
void TradeManager_TradeMainPageVC::switchTrader(std::shared_ptr<TradeManager_BaseTraderInfoVO> record) {
  auto store = TradeManager_MemoryData::GetInstance();
  // For a bound record the store still holds the account in use before the switch, so this key
  // names the one to return to if the logon fails. It must be read before the logon starts.
  oldKey_ = store->currentTraderInfo().getKey();
  const TradeManager_BaseTraderInfoVO* switched = record.get();
  // typeid on a dereferenced null pointer to a polymorphic type throws, so null is tested before
  // the name is taken.
  VLOG_INFO("切换账号：%s", switched ? typeid(*switched).name() : "(null)");
  if (!record) {
    VLOG_INFO("切换到已登录账号%s", store->currentTraderInfo().traderID.value_or("").c_str());
    initData();
    fundAmount();
    return;
  }
  if (dynamic_cast<TradeManager_HistoryTraderInfoVO*>(record.get())) {
    gotoLogon(*record);
    return;
  }
  auto bound = std::dynamic_pointer_cast<TradeManager_BindingTraderInfoVO>(record);
  if (!bound) return;
  showActivityIndicatorView();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // A local copy, so that the background task does not read a member of a page that may be gone by
  // then.
  const std::string oldKey = oldKey_;
  // The store is held strongly and the page weakly: a failed logon must be able to restore the
  // store even after the page has closed.
  dispatch::globalQueue().async([weak, store, bound, oldKey] {
    bool success = false;
    // If no password can be obtained for the record, no logon is attempted and success stays
    // false, which takes the same restoring path as a refused logon.
    if (auto password = TradeManager_TradeServices::boundPassword(*bound, store->bindingPassword()))
      success = TradeManager_TradeServices::logonTrader(bound->marketID, bound->traderID, *password, true).success;
    dispatch::mainQueue().async([weak, store, success, oldKey] {
      if (!success) {
        // The account current before the switch becomes current again.
        if (auto previous = store->logonTraderForKey(oldKey))
          store->setCurrentTraderInfo(*previous);
        else
          store->clearCurrentTraderInfo();
        VLOG_INFO("切换失败，恢复账号%s", oldKey.c_str());
      }
      auto self = std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(weak.lock());
      if (!self) return;
      // Runs after success and failure alike: the indicator must go away in both cases, and the
      // page is redrawn from whichever account the store now holds.
      self->hideActivityIndicatorView();
      self->initData();
      self->fundAmount();
    });
  });
}

void TradeManager_TradeMainPageVC::changePasswordBtnClick() {
  auto screen = platform::ui::Storyboard(kStoryboard).instantiateViewControllerWithIdentifier(
      "TradeManager_ChangeTraderPasswordVC");
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// Asks first, because confirming ends the sessions of every logged-on account and not only the one
// shown. The cancel action has no handler, so it leaves everything as it is.
void TradeManager_TradeMainPageVC::exitTradeBtnClick() {
  const Bundle texts = TradeManager_TradeScreens::bundle();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(texts.text("promptInfo"),
                                                                       texts.text("sureToExit"));
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  alert->addAction(texts.text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [weak] {
    if (auto self = std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(weak.lock())) self->logOffEveryTrader();
  });
  alert->addAction(texts.text("cancelButtonTitile"), platform::ui::AlertActionStyle::Cancel);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Clears the local state and shows the logon screen first, then tells the server. The user does
// not wait for the network, and the outcome of the server calls has no effect on the page.
void TradeManager_TradeMainPageVC::logOffEveryTrader() {
  view()->setEnabled(false);
  IssueTrade::entry()->exitLogout();
  auto store = TradeManager_MemoryData::GetInstance();
  // Taken before the list is emptied: the background task below needs these entries to log each
  // session off, and after removeAllLogonTraders the store no longer has them.
  const std::vector<TradeManager_CurrentTraderInfoVO> traders = store->logonTradersSnapshot();
  store->removeAllLogonTraders();
  store->setBindingPassword(std::nullopt);
  // Last of the store calls, since the ones above still need the store's contents.
  store->dispose();

  std::shared_ptr<platform::ui::ViewController> next = TradeManager_TradeScreens::getLogonVC();
  if (auto* nav = navigationController(); nav && next) {
    // Swaps the bottom screen and leaves those above it in place: a stack of home and X becomes
    // logon and X. An empty stack gets the logon screen as its only entry.
    std::vector<std::shared_ptr<platform::ui::ViewController>> stack = nav->viewControllers();
    if (stack.empty())
      stack.push_back(next);
    else
      stack.front() = next;
    nav->setViewControllers(stack);
  }
  // Captures the list by value and nothing of the page, which the swap above may have released.
  // The accounts are logged off one after another within this single task.
  dispatch::globalQueue().async([traders] {
    for (const auto& trader : traders) TradeManager_TradeServices::logOff(trader);
  });
}
