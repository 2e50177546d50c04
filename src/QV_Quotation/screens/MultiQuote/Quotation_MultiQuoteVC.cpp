/*
 * Hosts one quote list at a time under a bar of market buttons and passes commands and answers
 * between the navigation bar, the store and that list. Changing the trade mode picks the list,
 * then the bar is rebuilt from the markets set for display and one of them is selected, which
 * loads or refreshes the list. Sort answers arrive as notifications and reach the list only when
 * they belong to the selected market. A button's tag is its index in displayMarketVO_, so the two
 * are rebuilt together. The polling interval decides between the list's own request thread and the
 * server's page setting.
 */
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteVC.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "QV_Quotation/Bridges/Quotation_ScreenServices.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteLists.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityVC.h"
#include "QV_Quotation/screens/Quotation_SideScreens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "util/Views/ServerName.h"

using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::Storyboard;
namespace notes = quotation_notifications;

namespace {

const QColor kMarketBarBackground(45, 45, 48);
const QColor kMarketButtonTitle(170, 170, 170);
const QColor kMarketButtonSelected(231, 47, 46);
constexpr int kSelectMarketButtonWidth = 34;
constexpr const char* kMultiQuoteNavigation = "Quotation_MultiQuoteNavigationController";

// Runs `action` once when a finger that pressed the watched button slides
// off it (the button's own tap is then not made).
class Quotation_SearchDragOutsideWatcher final : public QObject {
 public:
  // The button is the parent, so the watcher is deleted with it and the caller need not keep the
  // pointer.
  Quotation_SearchDragOutsideWatcher(QWidget* button, std::function<void()> action)
      : QObject(button), button_(button), action_(std::move(action)) {
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != button_) return false;
    if (event->type() == QEvent::MouseButtonPress) armed_ = true;
    if (event->type() == QEvent::MouseButtonRelease) armed_ = false;
    if (event->type() == QEvent::MouseMove && armed_) {
      const auto* move = static_cast<QMouseEvent*>(event);
      // Positions are relative to the button: in one 40 wide, x = 39 is still inside and x = 40 is
      // outside.
      if ((move->buttons() & Qt::LeftButton) && !button_->rect().contains(move->position().toPoint())) {
        // Disarming comes before the action, so further moves outside do nothing until the next
        // press.
        armed_ = false;
        action_();
      }
    }
    // The event is passed on in every case, so the button still handles its own presses and
    // releases.
    return false;
  }

 private:
  QWidget* button_;
  std::function<void()> action_;
  bool armed_ = false;
};


}  // namespace

Quotation_MultiQuoteVC::Quotation_MultiQuoteVC() = default;

// ---- views ----------------------------------------------------------------------

void Quotation_MultiQuoteVC::loadView() {
  root_ = new Quotation_ResizingView;
  selectMarketBackgroundView_ = new Quotation_ResizingView(root_);
  selectMarketBackgroundView_->setObjectName(QStringLiteral("selectMarketBackgroundView"));
  selectMarketBackgroundView_->setAutoFillBackground(true);
  QPalette palette = selectMarketBackgroundView_->palette();
  palette.setColor(QPalette::Window, kMarketBarBackground);
  selectMarketBackgroundView_->setPalette(palette);
  selectMarketScrollView_ = new platform::ui::ScrollView(selectMarketBackgroundView_);
  selectMarketScrollView_->setObjectName(QStringLiteral("selectMarketScrollView"));
  selectMarketScrollView_->setShowsHorizontalScrollIndicator(false);
  selectMarketScrollView_->setShowsVerticalScrollIndicator(false);
  selectMarketButton_ = new Button(selectMarketBackgroundView_, Button::Type::Custom);
  selectMarketButton_->setObjectName(QStringLiteral("selectMarketButton"));
  selectMarketButton_->setImage(Quotation_Icons::add(Qt::white));
  selectMarketButton_->addAction([this](Button&) { selectMarketButtonClickHandle(); });
  selectMarketBackgroundView_->setLayoutFunction([this](QSize) { layoutMarketBar(); });

  contentBackgroundView_ = new Quotation_ResizingView(root_);
  contentBackgroundView_->setObjectName(QStringLiteral("contentBackgroundView"));
  contentBackgroundView_->setLayoutFunction([this](QSize size) { fitPage(size); });
  setView(root_);
  // Set after both child views exist, because layout() moves them without checking.
  root_->setLayoutFunction([this](QSize size) { layout(size); });
}

void Quotation_MultiQuoteVC::layout(QSize size) {
  // A height of 0 hides the bar and gives the page the whole view. With a bar of 30 in a view 600
  // high, the page starts at 30 and is 570 high.
  selectMarketBackgroundView_->setGeometry(0, 0, size.width(), marketBarHeight_);
  selectMarketBackgroundView_->setVisible(marketBarHeight_ > 0);
  contentBackgroundView_->setGeometry(0, marketBarHeight_, size.width(), std::max(size.height() - marketBarHeight_, 0));
}

void Quotation_MultiQuoteVC::layoutMarketBar() {
  const QSize bar = selectMarketBackgroundView_->size();
  // In a bar 320 wide the add button starts at 286, and the scroll view gets the 286 to its left.
  selectMarketButton_->setGeometry(bar.width() - kSelectMarketButtonWidth, 0, kSelectMarketButtonWidth, bar.height());
  selectMarketScrollView_->setGeometry(0, 0, std::max(bar.width() - kSelectMarketButtonWidth, 0), bar.height());
  for (Button* button : marketButtons()) button->resize(button->width(), bar.height());
}

void Quotation_MultiQuoteVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  setNavigationBarItems();
  changeTradeMode(index_);
  tapGestureRcg_ = new platform::ui::TapGestureRecognizer(root_);
  tapGestureRcg_->setObjectName(QStringLiteral("hidesLoadingOnTap"));
  tapGestureRcg_->setShouldReceiveTouch([this](QWidget* touched, QPointF) {
    // A touch on the screen takes a blocking loading indicator away and goes
    // on to what was touched.
    if (touched && (touched == root_ || root_->isAncestorOf(touched))) {
      if (pageVC_) pageVC_->hideActivityIndicatorView();
      return false;
    }
    return true;
  });
}

void Quotation_MultiQuoteVC::setNavigationBarItems() {
  makeTradeModeSwitch(0, "MultiQuote");

  refreshButton_ = Quotation_ScreenTools::makeBarButton(Quotation_Icons::refresh(Qt::white), QStringLiteral("refreshButton"));
  refreshButton_->addAction([this](Button&) { pageRefreshClickHandle(); });
  platform::ui::BarButtonItem left;
  left.customView = refreshButton_;
  navigationItem().setLeftBarButtonItem(left);

  searchButton_ = Quotation_ScreenTools::makeBarButton(Quotation_Icons::search(Qt::white), QStringLiteral("searchButton"));
  searchButton_->addAction([this](Button&) { commoditySearchClickHandle(); });
  // Sliding off the search button instead of releasing on it shows the name of the connected
  // server.
  new Quotation_SearchDragOutsideWatcher(searchButton_, [this] { showServerNameButtonClickHandle(); });
  platform::ui::BarButtonItem right;
  right.customView = searchButton_;
  navigationItem().setRightBarButtonItem(right);
}

void Quotation_MultiQuoteVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  auto& center = platform::NotificationCenter::defaultCenter();
  // Observers left from an earlier appearance are dropped before new ones are added, so they do
  // not pile up.
  observers_.clear();
  observers_.push_back(center.addObserver(notes::kPageShouldReload, [this](const platform::Notification& note) {
    using Answer = std::shared_ptr<const Quotation_SortResponseVO>;
    // An answer carried by the notification is preferred; otherwise the one kept in the store's
    // page info is used. Either may be null, which reloadTableView() drops.
    if (const Answer* answer = note.value<Answer>(notes::kSortResponseKey)) return reloadTableView(*answer);
    if (const auto store = Quotation_MemoryData::current()) reloadTableView(store->pageInfo()->sortResponseVO);
  }));
  observers_.push_back(center.addObserver(notes::kSocketConnect, [this](const platform::Notification&) {
    socketConnect();
  }));
  watchFeed();
  Quotation_ScreenTools::paintNavigationBar(*this);
}

void Quotation_MultiQuoteVC::viewDidAppear(bool animated) {
  Quotation_BaseVC::viewDidAppear(animated);
  // Rebuilding at each appearance picks up a change to the displayed markets made while another
  // screen covered this one.
  initSelectedMarketView();
}

void Quotation_MultiQuoteVC::viewWillDisappear(bool animated) {
  Quotation_BaseVC::viewWillDisappear(animated);
  // Without polling the server has to be told that the page was left. With polling setServerPush()
  // already sends kLeft, so only the request thread is closed.
  if (!isPolling()) setCurrentPage(Quotation_SetPageRequestVO::kLeft);
  else if (pageVC_) pageVC_->threadClose();
  observers_.clear();
}

// ---- trade modes ----------------------------------------------------------------

bool Quotation_MultiQuoteVC::isPolling() const {
  const auto store = Quotation_MemoryData::current();
  // An interval of 1 polls and 0 does not; a missing store counts as not polling.
  return store && store->askforDataTimeSpace() >= 1;
}

std::vector<std::string> Quotation_MultiQuoteVC::displayListOf(const std::string& tradeModeID) const {
  return Quotation_StoreSettings::displayMarket(tradeModeID);  // empty for other modes
}

std::shared_ptr<Quotation_MultiQuoteBaseVC> Quotation_MultiQuoteVC::listFor(const std::string& tradeModeID) {
  namespace lists = quotation_list_storyboards;
  const char* key = nullptr;
  const char* storyboard = nullptr;
  const char* identifier = nullptr;
  if (tradeModeID == "1") {
    key = kIssuePage, storyboard = lists::kIssue, identifier = lists::kIssueList;
  } else if (tradeModeID == "3") {
    key = kQuotePage, storyboard = lists::kQuote, identifier = lists::kQuoteList;
  } else if (tradeModeID == "4") {
    key = kTimebargainPage, storyboard = lists::kTimeBargain, identifier = lists::kTimeBargainList;
  } else {
    // For any other mode changeTradeMode() keeps the list it already has.
    return nullptr;
  }
  return keptPage(key, storyboard, identifier);
}

void Quotation_MultiQuoteVC::changeTradeMode(std::int64_t index) {
  // While no button is selected, reloadTableView() drops answers, so one meant for the previous
  // mode's market cannot reach the new list.
  if (isViewLoaded()) curSelectMarketButton_ = nullptr;
  if (!selectTradeMode(index)) return;
  const std::string mode = tradeModeIDArray_[static_cast<std::size_t>(currentSegmentIndex_)];
  if (auto list = listFor(mode)) pageVC_ = std::move(list);
  const std::vector<std::string> display = displayListOf(mode);

  showPage(contentBackgroundView_, isPolling());

  const auto store = Quotation_MemoryData::current();
  // A value other than "-1" fixes the screen to one market, and then the chooser is not opened
  // even if the display list is empty.
  const bool allMarkets = !store || store->startData()->signalMarketID == "-1";
  if (display.empty() && allMarkets) {
    selectMarketButtonClickHandle();  // no market chosen for this trade mode yet
  } else {
    initSelectedMarketView();
  }
}

// ---- markets --------------------------------------------------------------------

std::vector<Button*> Quotation_MultiQuoteVC::marketButtons() const {
  std::vector<Button*> buttons;
  if (!selectMarketScrollView_) return buttons;
  // Reading the buttons from the content view leaves no second list to maintain: a deleted button
  // disappears from its parent's children. Sorting by tag puts them in the order of
  // displayMarketVO_.
  for (QObject* child : selectMarketScrollView_->contentView()->children())
    if (auto* button = qobject_cast<Button*>(child)) buttons.push_back(button);
  std::sort(buttons.begin(), buttons.end(), [](Button* a, Button* b) { return a->tag() < b->tag(); });
  return buttons;
}

void Quotation_MultiQuoteVC::cleanMarketPage() {
  if (pageVC_) pageVC_->clean();
}

void Quotation_MultiQuoteVC::initSelectedMarketView() {
  if (!isViewLoaded()) return;
  displayMarketVO_.clear();
  // Cleared before the old buttons are deleted below, since the pointer would otherwise refer to a
  // destroyed button.
  curSelectMarketButton_ = nullptr;
  // An earlier run may have set the height to 0 for a single market, so the bar starts at full
  // height each time.
  marketBarHeight_ = kMarketBarHeight;
  layout(root_->size());
  const auto store = Quotation_MemoryData::current();
  if (!store || currentSegmentIndex_ >= static_cast<std::int64_t>(tradeModeIDArray_.size())) return;
  const auto markets = store->caches().marketDataTable();
  const std::string& mode = tradeModeIDArray_[static_cast<std::size_t>(currentSegmentIndex_)];
  for (const std::string& marketID : displayListOf(mode)) {
    // Markets missing from the store's table are skipped and the rest keep the display order.
    // Copies are stored, so the bar does not depend on the table afterwards.
    const auto found = markets->find(marketID);
    if (found != markets->end() && found->second) displayMarketVO_.push_back(*found->second);
  }
  if (store->startData()->signalMarketID != "-1") {
    marketBarHeight_ = 0;  // one market: no bar, the market is still chosen below
    layout(root_->size());
  }
  // The old buttons go before new ones are made, or marketButtons() would return both sets with
  // duplicate tags.
  for (Button* button : marketButtons()) delete button;
  if (displayMarketVO_.empty()) {
    cleanMarketPage();
    return;
  }

  // The scroll view has no height when the bar is hidden, so the buttons fall back to the normal
  // bar height.
  const int height = std::max(selectMarketScrollView_->height(), kMarketBarHeight);
  const QFont font = platform::ui::systemFont(12);
  const QFontMetricsF metrics(font);
  int x = 0;
  std::vector<Button*> buttons;
  for (std::size_t i = 0; i < displayMarketVO_.size(); ++i) {
    const Quotation_MarketData& market = displayMarketVO_[i];
    const QString title = QString::fromStdString(market.marketName.value_or(""));
    auto* button = new Button(selectMarketScrollView_->contentView(), Button::Type::Custom);
    button->setObjectName(QStringLiteral("marketButton"));
    button->setTitle(title);
    button->setTitleFont(font);
    button->setTitleColor(kMarketButtonTitle);
    button->setTitleColor(Qt::white, ControlState::Disabled);
    button->setBackgroundColor(Qt::transparent);
    button->setBackgroundColor(kMarketButtonSelected, ControlState::Disabled);
    button->setTag(static_cast<int>(i));
    // Rounding up keeps the title from being cut: a text 35.2 wide gives 36 + 20 = 56, and the
    // next button starts 56 further right.
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(title))) + 20;
    button->setGeometry(x, 0, width, height);
    button->addAction([this](Button& b) { btnSelectMarket_ClickHandle(b); });
    button->show();
    x += width;
    buttons.push_back(button);
    // The first market is only provisional; it is replaced after the loop if the list already
    // shows another one.
    if (i == 0) store->setCurMarketID(market.marketID);
    if (pageVC_ && market.marketID == pageVC_->hqMarketID()) {
      // The disabled state doubles as the selection mark: it brings the selected colours and keeps
      // the button from being tapped again.
      button->setEnabled(false);
      curSelectMarketButton_ = button;
    }
  }
  selectMarketScrollView_->setContentSize(QSizeF(x, height));

  // A list whose market is still in the bar is refreshed in place; otherwise the first market is
  // loaded. With the list on B, a bar of A, B stays on B, while a bar of A, C moves to A.
  if (curSelectMarketButton_) {
    store->setCurMarketID(displayMarketVO_[static_cast<std::size_t>(curSelectMarketButton_->tag())].marketID);
    pageRefreshClickHandle();
  } else {
    btnSelectMarket_ClickHandle(*buttons.front());
  }
  // Started only after a market is selected, so the thread has one to ask for, and only if none
  // exists yet.
  if (isPolling() && pageVC_ && !pageVC_->askForDataThread()) pageVC_->threadStart();
}

void Quotation_MultiQuoteVC::btnSelectMarket_ClickHandle(Button& button) {
  // Enabling the old button has to come first: if both are the same button, the reverse order
  // would leave it enabled.
  if (curSelectMarketButton_) curSelectMarketButton_->setEnabled(true);
  button.setEnabled(false);
  curSelectMarketButton_ = &button;
  const int at = button.tag();
  if (at < 0 || at >= static_cast<int>(displayMarketVO_.size()) || !pageVC_) return;
  const std::string& marketID = displayMarketVO_[static_cast<std::size_t>(at)].marketID;
  // The list already holds this market, so its rows and scroll position are left alone. After
  // clean() the ID is empty and the market loads again.
  if (marketID == pageVC_->hqMarketID()) return;
  if (const auto store = Quotation_MemoryData::current()) store->setCurMarketID(marketID);
  // The ID goes in before initMarketData(), which counts the rows and builds its request from it.
  pageVC_->setHqMarketID(marketID);
  setServerPush();
  pageVC_->initMarketData();
}

// ---- the server -----------------------------------------------------------------

void Quotation_MultiQuoteVC::setServerPush() {
  // When the list polls by its own thread, the server is told the page is left; otherwise it is
  // told that the quote list is open.
  setCurrentPage(isPolling() ? Quotation_SetPageRequestVO::kLeft : Quotation_SetPageRequestVO::kQuoteList);
}

void Quotation_MultiQuoteVC::pageRefreshClickHandle() {
  setServerPush();
  if (pageVC_) pageVC_->refreshMarket();
}

void Quotation_MultiQuoteVC::reloadTableView(const std::shared_ptr<const Quotation_SortResponseVO>& answer) {
  if (!answer || answer->sortArray.empty() || !curSelectMarketButton_ || !pageVC_) return;
  const int at = curSelectMarketButton_->tag();
  if (at < 0 || at >= static_cast<int>(displayMarketVO_.size())) return;
  // Only the first entry is compared, so an answer is taken to cover a single market. With market
  // "5" selected, an answer that starts with "7" is dropped.
  if (displayMarketVO_[static_cast<std::size_t>(at)].marketID != answer->sortArray.front().marketID.value_or(""))
    return;  // an answer for another market
  pageVC_->reloadTableView(*answer);
}

// A new connection goes through the whole rebuild, which ends by refreshing the list's market or
// loading the first one.
void Quotation_MultiQuoteVC::socketConnect() { initSelectedMarketView(); }

// ---- buttons --------------------------------------------------------------------

void Quotation_MultiQuoteVC::commoditySearchClickHandle() { Quotation_ScreenTools::presentCommoditySearch(*this); }

void Quotation_MultiQuoteVC::showServerNameButtonClickHandle() {
  const auto store = Quotation_MemoryData::current();
  const auto name = store ? store->serverName() : std::nullopt;
  if (!name || name->empty()) return;
  ServerName::showServerName(QStringLiteral("您当前连接服务器：%1").arg(QString::fromStdString(*name)), view());
}

void Quotation_MultiQuoteVC::selectMarketButtonClickHandle() {
  namespace screens = quotation_storyboards;
  Quotation_registerSideScreens();
  auto* navigation = navigationController();
  if (!navigation || !Storyboard::exists(screens::kEdit)) return;
  auto chooser = Storyboard(screens::kEdit).instantiateViewControllerWithIdentifier(screens::kSelectDisplayMarketVC);
  if (!chooser) return;
  // The chooser opens on the current trade mode if it supports that. This has to happen before the
  // push, which moves the pointer away.
  if (auto* segmented = dynamic_cast<Quotation_DisplayMarketChooser*>(chooser.get()))
    segmented->setFirstSegmentIndex(currentSegmentIndex_);
  chooser->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(std::move(chooser), true);
}

// ---- registration ---------------------------------------------------------------

void Quotation_registerQuoteListScreens() {
  namespace lists = quotation_list_storyboards;
  namespace names = quotation_storyboards;
  // These storyboard and identifier pairs are the same constants listFor() looks up, so both
  // places must change together. Each factory call creates a new list.
  Storyboard::registerScreen(lists::kIssue, lists::kIssueList,
                             [] { return std::make_shared<Quotation_MultiQuoteIssueVC>(); });
  Storyboard::registerScreen(lists::kQuote, lists::kQuoteList,
                             [] { return std::make_shared<Quotation_MultiQuoteQuoteVC>(); });
  Storyboard::registerScreen(lists::kTimeBargain, lists::kTimeBargainList,
                             [] { return std::make_shared<Quotation_MultiQuoteTimeBargainVC>(); });
  Quotation_registerTabRoot<Quotation_MultiQuoteVC, Quotation_MultiQuoteNavigationController>(names::kMultiQuote,
                                                                                            kMultiQuoteNavigation);
  Quotation_registerMyCommodityScreens();
}
