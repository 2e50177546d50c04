/*
 * Holds one list page per trade mode type and keeps the page on show filled and refreshed.
 * changeTradeMode chooses a page, changePageVC puts it on screen, and sortData gives it the stored
 * list and asks for quotes; the answers arrive as a notification that handleData merges. The
 * refresh interval picks the way of updating: a negative one has the server push the page, 1 or
 * more runs the page's own thread. Notifications are followed only between viewWillAppear and
 * viewWillDisappear, so sortData runs on each appearance to catch up.
 */
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityVC.h"

#include <algorithm>

#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityModel.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteLists.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_EditMyCommodityVC.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityBaseVC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Storyboard.h"

using platform::ui::Button;
using platform::ui::Storyboard;
namespace notes = quotation_notifications;

namespace {

constexpr const char* kMyCommodityNavigation = "Quotation_MyCommodityNavigationVC";

}  // namespace

Quotation_MyCommodityVC::Quotation_MyCommodityVC() = default;

Quotation_MyCommodityVC::~Quotation_MyCommodityVC() {
  // Pages are shared pointers and may outlive this container, so their waiting first requests are
  // dropped here explicitly.
  for (auto& [key, list] : pageVCDic_)
    if (list) list->cancelRequests();
}

// Asked afresh at each decision, so a changed setting counts from the next one. Without a store
// the 3 selects polling.
std::int64_t Quotation_MyCommodityVC::interval() {
  const auto store = Quotation_MemoryData::current();
  return store ? store->askforDataTimeSpace() : 3;
}

// An index outside the modes gives an empty string instead of an out-of-range read.
std::string Quotation_MyCommodityVC::currentTradeMode() const {
  if (currentSegmentIndex_ < 0 || currentSegmentIndex_ >= static_cast<std::int64_t>(tradeModeIDArray_.size()))
    return {};
  return tradeModeIDArray_[static_cast<std::size_t>(currentSegmentIndex_)];
}

// ---- views ----------------------------------------------------------------------

void Quotation_MyCommodityVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setObjectName(QStringLiteral("contentBackgroundView"));
  root_->setLayoutFunction([this](QSize size) { fitPage(size); });
  setView(root_);
}

void Quotation_MyCommodityVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  // The bar comes before the first page because changeTradeMode ends in sortData, which sets
  // whether the refresh button is enabled and skips a button that doesn't exist yet.
  setNavigationBarItems();
  changeTradeMode(index_);
}

void Quotation_MyCommodityVC::setNavigationBarItems() {
  makeTradeModeSwitch(index_, "MyCommodity");

  searchButton_ = Quotation_ScreenTools::makeBarButton(Quotation_Icons::search(Qt::white), QStringLiteral("searchButton"));
  searchButton_->addAction([this](Button&) { searchButtonClickHandle(); });
  refreshButton_ = Quotation_ScreenTools::makeBarButton(Quotation_Icons::refresh(Qt::white), QStringLiteral("refreshButton"));
  refreshButton_->addAction([this](Button&) { refreshButtonClickHandle(); });
  platform::ui::BarButtonItem search;
  search.customView = searchButton_;
  platform::ui::BarButtonItem refresh;
  refresh.customView = refreshButton_;
  navigationItem().setRightBarButtonItems({search, refresh});  // from the right edge

  editButton_ = new Button(nullptr, Button::Type::Custom);
  editButton_->setObjectName(QStringLiteral("editButton"));
  editButton_->setTitle(bundleText("edit"));
  editButton_->setTitleFont(platform::ui::systemFont(14));
  editButton_->setTitleColor(Qt::white);
  editButton_->setContentHorizontalAlignment(Qt::AlignLeft);
  editButton_->setFixedSize(30, 30);
  editButton_->addAction([this](Button&) { editButtonClickHandle(); });
  platform::ui::BarButtonItem edit;
  edit.customView = editButton_;
  navigationItem().setLeftBarButtonItem(edit);
}

void Quotation_MyCommodityVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  Quotation_ScreenTools::paintNavigationBar(*this);
  auto& center = platform::NotificationCenter::defaultCenter();
  // Old observers go before new ones are added, so two appearances in a row don't leave each
  // notification handled twice.
  observers_.clear();
  observers_.push_back(
      center.addObserver(notes::kMyCommodityPageShouldReload, [this](const platform::Notification&) { handleData(); }));
  observers_.push_back(center.addObserver(notes::kSocketConnect, [this](const platform::Notification&) { socketConnect(); }));
  watchFeed();
  if (interval() < 0) setCurrentPage(Quotation_SetPageRequestVO::kMyCommodity);
  // Reads the stored list again, so changes made to it while this screen was covered show on
  // return.
  sortData();
}

void Quotation_MyCommodityVC::viewWillDisappear(bool animated) {
  Quotation_BaseVC::viewWillDisappear(animated);
  // Ends whichever way of updating is in use: with -1 the server is told that the page was left,
  // with 3 the page's thread is closed.
  if (interval() < 1) setCurrentPage(Quotation_SetPageRequestVO::kLeft);
  else if (pageVC_) pageVC_->threadClose();
  if (pageVC_) pageVC_->cancelRequests();  // the paced first request goes with the screen
  observers_.clear();
}

// ---- trade modes ----------------------------------------------------------------

int Quotation_MyCommodityVC::getCurrentPageVCType(std::int64_t index) const {
  if (index < 0 || index >= static_cast<std::int64_t>(tradeModeIDArray_.size())) return 0;
  const std::string& mode = tradeModeIDArray_[static_cast<std::size_t>(index)];
  if (mode == "3") return 1;
  if (mode == "4") return 2;
  return 0;
}

std::shared_ptr<Quotation_MyCommodityBaseVC> Quotation_MyCommodityVC::getPageVCWithType(int type) {
  namespace lists = quotation_list_storyboards;
  namespace mine = quotation_mycommodity_storyboards;
  const char* key = kIssuePage;
  const char* storyboard = lists::kIssue;
  const char* identifier = mine::kIssueList;
  // The commas make all three assignments depend on the one condition. Key, storyboard and
  // identifier belong together, and the last two have to match a pair registered at the end of the
  // file.
  if (type == 1) key = kQuotePage, storyboard = lists::kQuote, identifier = mine::kQuoteList;
  if (type == 2) key = kTimebargainPage, storyboard = lists::kTimeBargain, identifier = mine::kTimeBargainList;
  return keptPage(key, storyboard, identifier);
}

void Quotation_MyCommodityVC::changeTradeMode(std::int64_t index) {
  // A refused selection leaves the page on show untouched. After an accepted one the code reads
  // currentSegmentIndex_, not the argument, because that is the position actually chosen.
  if (!selectTradeMode(index)) return;
  pageVC_ = getPageVCWithType(getCurrentPageVCType(currentSegmentIndex_));
  changePageVC();
  sortData();
}

void Quotation_MyCommodityVC::changePageVC() {
  // A first request still waiting on the page being replaced is dropped, so a hidden list doesn't
  // ask for quotes.
  if (lastPageVC_) lastPageVC_->cancelRequests();
  showPage(root_, interval() > 0);
  if (!pageVC_) return;
  const auto store = Quotation_MemoryData::current();
  // The page may have been off screen when the connection broke or came back, so its notice is set
  // from the store's present state.
  if (store && store->isFeedInterrupted()) pageVC_->feedInterrupted();
  else pageVC_->feedRestored();
}

// ---- data -----------------------------------------------------------------------

void Quotation_MyCommodityVC::sortData() {
  // Also covers having no trade modes at all, since index 0 is then already beyond the array.
  if (currentSegmentIndex_ >= static_cast<std::int64_t>(tradeModeIDArray_.size()) || !pageVC_) return;
  const std::string mode = currentTradeMode();
  const auto store = Quotation_MemoryData::current();
  if (store && Quotation_MyCommodityStorage::isKnownMode(mode)) {
    // Entries of markets the trade mode no longer serves leave the stored
    // list; a market list not known yet removes nothing.
    const auto list = Quotation_MyCommodityRows::prune(Quotation_MyCommodityStorage::inMemory(*store, mode),
                                                       Quotation_MyCommodityStorage::markets(*store, mode));
    // The pruned list is written back before it is shown, so the stored entries and the rows on
    // screen agree.
    Quotation_MyCommodityStorage::store(mode, list);
    pageVC_->applyList(list);
  } else {
    // With no store or an unknown mode the page keeps its rows; applying them again still settles
    // table against label and reloads.
    pageVC_->applyList(pageVC_->dataList());
  }
  // Starts polling only when no thread runs yet, the interval asks for it and there are rows to
  // ask about. The single request after it is made in push mode as well.
  if (!pageVC_->askForDataThread() && interval() >= 1 && !pageVC_->dataList().empty()) pageVC_->threadStart();
  pageVC_->askForDataOnce();
  // An empty list has nothing to refresh.
  if (refreshButton_) refreshButton_->setEnabled(!pageVC_->dataList().empty());
}

void Quotation_MyCommodityVC::handleData() {
  if (!pageVC_) return;
  const auto store = Quotation_MemoryData::current();
  if (!store) return;
  const auto reply = store->pageInfo()->myCommodityDataArray;
  if (!reply || reply->empty()) {
    pageVC_->updateCurrentTableView({});  // new properties: names and precisions redrawn
    return;
  }
  const auto lists = store->marketLists();
  // The first row's market speaks for the whole answer. A reply without a market there is looked
  // up as "", and one that comes before the market lists are known is dropped.
  if (!lists || !Quotation_MyCommodityRows::servesMarket(lists->hqMarketInfoArray, currentTradeMode(),
                                                         reply->front().marketID.value_or("")))
    return;  // another trade mode's answer
  // An answer for this list shows that the feed works, so the notice goes before the rows are
  // merged.
  pageVC_->feedRestored();
  pageVC_->updateCurrentTableView(*reply);
}

void Quotation_MyCommodityVC::socketConnect() {
  if (!pageVC_) return;
  pageVC_->feedRestored();
  // In push mode a new connection needs the quotes asked for and the page announced again. In
  // polling mode the thread is closed and restarted, and the server is told that no page waits for
  // pushes.
  if (interval() < 1) {
    pageVC_->askForDataOnce();
    setCurrentPage(Quotation_SetPageRequestVO::kMyCommodity);
  } else {
    pageVC_->threadClose();
    pageVC_->threadStart();
    setCurrentPage(Quotation_SetPageRequestVO::kLeft);
  }
}

// ---- buttons --------------------------------------------------------------------

void Quotation_MyCommodityVC::refreshButtonClickHandle() {
  // Takes the timer's request path, not the paced first request that sortData uses.
  if (pageVC_) pageVC_->askForDataOnTimer();
}

void Quotation_MyCommodityVC::searchButtonClickHandle() { Quotation_ScreenTools::presentCommoditySearch(*this); }

void Quotation_MyCommodityVC::editButtonClickHandle() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto edit = Storyboard(quotation_storyboards::kEdit)
                  .instantiate<Quotation_EditMyCommodityVC>(quotation_mycommodity_storyboards::kEditList);
  if (!edit) return;
  // Set before the push, so the edit screen opens on the trade mode shown here. The push moves the
  // pointer away, so any further setting has to come before it.
  edit->setFirstSegmentIndex(currentSegmentIndex_);
  edit->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(std::move(edit), true);
}

// ---- registration ---------------------------------------------------------------

void Quotation_registerMyCommodityScreens() {
  namespace lists = quotation_list_storyboards;
  namespace mine = quotation_mycommodity_storyboards;
  namespace names = quotation_storyboards;
  // Each maker builds a new screen per call. The storyboard and identifier pairs must stay the
  // ones getPageVCWithType and editButtonClickHandle ask for, or those lookups find nothing.
  Storyboard::registerScreen(lists::kIssue, mine::kIssueList,
                             [] { return std::make_shared<Quotation_MyCommodityIssueVC>(); });
  Storyboard::registerScreen(lists::kQuote, mine::kQuoteList,
                             [] { return std::make_shared<Quotation_MyCommodityQuoteVC>(); });
  Storyboard::registerScreen(lists::kTimeBargain, mine::kTimeBargainList,
                             [] { return std::make_shared<Quotation_MyCommodityTimebargainVC>(); });
  Storyboard::registerScreen(names::kEdit, mine::kEditList, [] { return std::make_shared<Quotation_EditMyCommodityVC>(); });
  Quotation_registerTabRoot<Quotation_MyCommodityVC, Quotation_MyCommodityNavigationVC>(names::kMyCommodity,
                                                                                       kMyCommodityNavigation);
}
