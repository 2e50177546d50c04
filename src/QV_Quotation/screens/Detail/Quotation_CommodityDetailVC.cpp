/*
 * Runs the detail screen of one commodity: min-line, K-line and bill pages side by side in a
 * paging scroll view, above a bar of order, watch-list and comment buttons. The commodity shown is
 * not kept here but read from the shared Quotation_MemoryData, so changing it there and rebuilding
 * the pages switches the screen. A page is built when it is first reached; pageIndex_ and
 * currentPageType_ name the current one and have to change together. Leaving a page closes its
 * graph's thread, and arriving resets it. The min-line chart moves between a table cell in
 * portrait and the scroll view itself in landscape. Work queued for later holds the screen through
 * a weak pointer and checks it again when it runs.
 */
#include "QV_Quotation/screens/Detail/Quotation_CommodityDetailVC.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_Quotation/Bridges/Quotation_ScreenServices.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/Comment/Quotation_CommentSession.h"
#include "QV_Quotation/CustomView/CustomPageControl.h"
#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Tools/Quotation_ShareTools.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "QV_Quotation/screens/Comment/Quotation_HBVC.h"
#include "QV_Quotation/screens/Detail/Quotation_DetailRules.h"
#include "QV_Quotation/screens/Detail/Quotation_MinLineHeaderView.h"
#include "QV_Quotation/screens/Quotation_SideScreens.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace rules = Quotation_DetailRules;
using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Screen;
using platform::ui::TableView;

namespace {

constexpr const char* kDetailShareBoard = "Quotation_Share";
constexpr const char* kDetailShareScreen = "Quotation_ShareViewController";

// Fetched anew at each use, and may be null; callers check it before reading anything through it.
std::shared_ptr<Quotation_MemoryData> detailStore() { return Quotation_MemoryData::current(); }

// A bottom-bar button: an icon over a caption, or a caption alone.
Button* detailBarButton(QWidget* parent, const char* name, Label** caption) {
  // The caption is a child label of the button, not the button's own title. Code that has no
  // pointer to it finds it again as the button's direct Label child, so a second direct label
  // would make that lookup ambiguous.
  auto* button = new Button(parent, Button::Type::Custom);
  button->setObjectName(QString::fromUtf8(name));
  button->setBackgroundImage(platform::ui::Image::withColor(QColor(255, 255, 255, 40)),
                             platform::ui::ControlState::Highlighted);
  auto* label = new Label(button);
  label->setObjectName(QString::fromUtf8(name) + QStringLiteral("Label"));
  label->setTextColor(Qt::white);
  label->setFont(platform::ui::systemFont(13));
  label->setTextAlignment(Qt::AlignHCenter);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.7);
  // Without this the label would take the presses that land on the caption, and the button beneath
  // would not get them.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (caption) *caption = label;
  return button;
}

// Puts the argument in place of each "%@" in the bundle text: "Added %@" with "AG15" becomes
// "Added AG15". A text without the mark is returned as it is, and the argument is dropped.
QString detailFormat(const char* key, const std::string& argument) {
  QString text = Quotation_BaseVC::bundleText(key);
  return text.contains(QStringLiteral("%@")) ? text.replace(QStringLiteral("%@"), QString::fromStdString(argument))
                                             : text;
}

}  // namespace

// ---- life ----------------------------------------------------------------------------

Quotation_CommodityDetailVC::Quotation_CommodityDetailVC() = default;

// Takes things down in order: first the observers and the comment session, whose callbacks hold a
// plain `this`, then the charts. Nothing called from here may use weakSelf(), because
// shared_from_this() throws once the last owner has gone.
Quotation_CommodityDetailVC::~Quotation_CommodityDetailVC() {
  observers_.clear();
  comments_.reset();
  const auto store = detailStore();
  if (store && store->askforDataTimeSpace() < 0)
    if (auto* view = mainViewOf(currentPageType_); view && view->mainGraph()) view->mainGraph()->setCurrentPage(-100);
  cleanAllMainView();
  // The menu's view is taken off its parent whenever it closes, so no parent widget would delete
  // it.
  if (moreAction_ && moreAction_->isViewLoaded()) delete moreAction_->view();
}

// Works only while a shared_ptr owns the screen, so not in the constructor or the destructor.
std::weak_ptr<Quotation_CommodityDetailVC> Quotation_CommodityDetailVC::weakSelf() {
  return std::static_pointer_cast<Quotation_CommodityDetailVC>(shared_from_this());
}

// Delayed work goes through here so that a scheduler set from outside can replace the dispatch
// queue and decide when the call runs.
void Quotation_CommodityDetailVC::schedule(std::chrono::milliseconds delay, std::function<void()> call) {
  if (scheduler_) {
    scheduler_(delay, std::move(call));
    return;
  }
  platform::dispatch::after(delay, std::move(call));
}

void Quotation_CommodityDetailVC::showPrompt(const QString& text) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(bundleText("promptInfo"), text);
  alert->addAction(bundleText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
  presentViewController(alert, true);
}

// ---- views ---------------------------------------------------------------------------

void Quotation_CommodityDetailVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setObjectName(QStringLiteral("commodityDetailView"));
  root_->setAutoFillBackground(true);
  // A hidden parent for the F10 header, the web view and the table cells while no table holds
  // them. It gives them an owner without showing them.
  holder_ = new QWidget(root_);
  holder_->setObjectName(QStringLiteral("detailHolder"));
  holder_->hide();

  scroll_ = new platform::ui::ScrollView(root_);
  scroll_->setObjectName(QStringLiteral("allDetailScrowView"));
  scroll_->setPagingEnabled(true);
  scroll_->setBounces(false);
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setShowsVerticalScrollIndicator(false);
  scroll_->setDelegate(this);

  pageControl_ = new CustomPageControl(root_);
  pageControl_->setObjectName(QStringLiteral("detailPageControl"));
  pageControl_->setNumberOfPages(3);
  pageControl_->setPageIndicatorTintColor(Qt::gray);
  pageControl_->setCurrentPageIndicatorTintColor(Qt::red);
  pageControl_->setCurrentPage(0);
  platform::ui::layout::setOverlay(pageControl_);  // passive: touches pass through to the pages

  buildBottomBar();
  setView(root_);
  // Set last, because layout() uses the scroll view, the page control and the bottom bar without
  // checking them for null.
  root_->setLayoutFunction([this](QSize size) { layout(size); });
}

void Quotation_CommodityDetailVC::buildBottomBar() {
  bottomBar_ = new platform::ui::View(root_);
  bottomBar_->setObjectName(QStringLiteral("bottomMenuView"));
  flashBuyButton_ = detailBarButton(bottomBar_, "flashBuyButton", &buyLabel_);
  flashBuyButton_->addAction([this](Button&) { flashBuyButtonClickHandle(); });
  flashSellButton_ = detailBarButton(bottomBar_, "flashSellButton", &sellLabel_);
  flashSellButton_->addAction([this](Button&) { flashSellButtonClickHandle(); });
  Label* caption = nullptr;
  tradeButton_ = detailBarButton(bottomBar_, "tradeButton", &caption);
  caption->setText(bundleText("detailTrade"));
  tradeButton_->addAction([this](Button&) { tradeButtonClickHandle(); });
  // No caption text is set here: it depends on whether the commodity is in the user's list, and
  // setMyCommodityButton() fills in both text and icon.
  myCommodityButton_ = detailBarButton(bottomBar_, "addDeleteMyCommodityButton", &caption);
  myCommodityButton_->addAction([this](Button&) { addDeleteMyCommodityButtonClickHandle(); });
  hbButton_ = detailBarButton(bottomBar_, "HBButton", &caption);
  caption->setText(bundleText("detailComments"));
  hbButton_->setImage(Quotation_Icons::comment(Qt::white, 20));
  hbButton_->addAction([this](Button&) { huiBaClickHandle(); });
}

int Quotation_CommodityDetailVC::noticeBand() const {
  return isFeedNoticeShown() ? Quotation_FeedNotice::kHeight : 0;
}

// Repeats the height arithmetic of layout(), so the two must change together. If the view were 600
// high, the bar 50 and the notice 30, the pages would get 520. In landscape the bar is hidden and
// takes nothing. Before the view exists the screen height less 64 stands in for it.
int Quotation_CommodityDetailVC::scrollHeight() const {
  const int height = root_ ? root_->height() : Screen::height() - 64;
  return std::max(0, (landscape_ ? height : height - kBottomBarHeight) - noticeBand());
}

// With F10 on, the chart row leaves room for the header of the next section, so chart and header
// together fill the visible height exactly and the F10 tab shows at the bottom without scrolling.
// With F10 off the chart takes the whole height.
double Quotation_CommodityDetailVC::sectionZeroHeight() const {
  const auto store = detailStore();
  const bool f10 = store && store->startData()->showF10;
  return scrollHeight() - (f10 ? kHeaderHeight : 0);
}

void Quotation_CommodityDetailVC::layout(QSize size) {
  // The window's aspect says the orientation; the view's own size may not be final yet.
  const bool landscape = Screen::orientation() == platform::ui::Orientation::Landscape;
  if (landscape != landscape_) {
    // Stored before orientationChanged(), which can lay this view out again through the navigation
    // bar. The nested call then sees no change and does not start the turn a second time.
    landscape_ = landscape;
    orientationChanged();
    // Showing or hiding the navigation bar resized this view meanwhile (and
    // laid it out at the new size): the layout goes on at that size, not at
    // the one it began with.
    size = root_->size();
  }
  const int width = size.width();
  const int bar = landscape_ ? 0 : kBottomBarHeight;
  // The reconnection notice takes a band of its own above the pages: it
  // covers neither the commodity's title line nor the bottom bar.
  const int band = noticeBand();
  const int height = std::max(0, size.height() - bar - band);
  scroll_->setGeometry(0, band, width, height);
  scroll_->setContentSize(QSizeF(3.0 * width, height));
  // The offset is worked out again from pageIndex_, because the old one belongs to the old width.
  // On page 1 a width of 400 gives offset 400; after a turn to 800 it must be 800, or the view
  // would stop at another page.
  scroll_->setContentOffset(QPointF(static_cast<double>(pageIndex_) * width, 0), false);
  // The indicator is a strip two points high laid over the last two points of the pages, so it
  // takes no height from them.
  pageControl_->setGeometry(0, band + std::max(0, height - 2), width, 2);
  pageControl_->raise();
  bottomBar_->setGeometry(0, band + height, width, bar);
  bottomBar_->setVisible(!landscape_);
  // Comments take a fifth of the bar, or nothing when the module has no comment server.
  const int slotCount = hasComments_ ? 5 : 4;
  const int slotWidth = width / 5;
  // A slot stays a fifth of the width even with four buttons, and the row is centred instead. At
  // width 375 a slot is 75: five start at 0, four take 300 and start at 37.
  const int first = (width - slotWidth * slotCount) / 2;
  Button* buttons[] = {flashBuyButton_, flashSellButton_, tradeButton_, myCommodityButton_, hbButton_};
  for (int i = 0; i < 5; ++i) {
    Button* button = buttons[i];
    button->setVisible(i < slotCount);
    button->setGeometry(first + i * slotWidth, 0, slotWidth, kBottomBarHeight);
    // With an icon the caption is a 20-point strip starting at 30, below the picture; without one
    // it fills the height of the bar.
    if (auto* label = button->findChild<Label*>(QString(), Qt::FindDirectChildrenOnly)) {
      const bool iconed = !button->image().isNull();
      label->setGeometry(2, iconed ? 30 : 0, slotWidth - 4, iconed ? 20 : kBottomBarHeight);
      button->setImageEdgeInsets(platform::ui::EdgeInsets{0, 0, 22, 0});
    }
  }
  if (table_) table_->setGeometry(0, 0, width, height);
  if (minLineMainView_ && landscape_) minLineMainView_->setGeometry(0, 0, width, std::max(0, height - kLandscapeCut));
  const int cut = landscape_ ? kLandscapeCut : 0;
  if (kLineMainView_) kLineMainView_->setGeometry(width, 0, width, std::max(0, height - cut));
  if (billMainView_) billMainView_->setGeometry(2 * width, 0, width, std::max(0, height - cut));
  if (table_ && !landscape_) {
    // In portrait the chart's height has to match the row height the table asks for, so both come
    // from sectionZeroHeight(). The reload makes the table ask for its row heights again after the
    // size has changed.
    if (minLineMainView_)
      minLineMainView_->setGeometry(0, 0, width, static_cast<int>(sectionZeroHeight()));
    table_->reloadData();
  }
  if (header_) header_->resize(width, kHeaderHeight);
}

void Quotation_CommodityDetailVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  const auto store = detailStore();
  if (!store) return;
  const auto start = store->startData();
  hasComments_ = !start->commentUrl.empty();
  hbButton_->setVisible(hasComments_);
  const auto commodity = store->curCommodityInfo();
  // Asks early whether comments are open for this commodity; the answer enables or disables the
  // button through setCommentButtonOpen().
  if (hasComments_ && commodity) openComment();
  webShouldRequest_ = true;
  // A provisional height for the F10 row. f10HeightMeasured() replaces it when the page has
  // loaded, and loadWebFailed() when it has not.
  webHeight_ = Screen::height() - 117;
  store->setCommodityDetailVC(weakSelf());
  setNavigationBar();
  currentPageType_ = Quotation_PageCode::kMinLine;
  // gotoKLine() reads the scroll view's width, so the layout has to be done first. At width 0 its
  // offset would be 0 and pageReached() would settle on the min-line page.
  root_->relayout();
  if (store->kLine()) gotoKLine();
}

void Quotation_CommodityDetailVC::setNavigationBar() {
  const auto store = detailStore();
  QString title;
  // The title stays empty unless the commodity has a market ID and the cache knows a name for that
  // market.
  if (const auto commodity = store ? store->curCommodityInfo() : std::nullopt; commodity && commodity->marketID)
    if (const auto market = store->caches().marketData(*commodity->marketID); market && market->marketName)
      title = QString::fromStdString(*market->marketName);
  setLogoTitle(title);
  std::vector<platform::ui::BarButtonItem> items;
  const bool share = store && !store->startData()->shareUrl.empty();
  if (share) {
    // The order of these two entries is what moreActionViewWithDidSelectRow() relies on: row 0
    // refreshes, row 1 shares.
    moreAction_ = std::make_shared<Quotation_MoreActionVC>(QRectF(Screen::width() - 121, 55, 105, 300),
                                                           std::vector<std::string>{"barBtn_Refresh", "barBtn_Share"});
    moreAction_->setDelegate(this);
    // Asking for view() creates it, and it starts hidden because moreBtnClick() decides between
    // opening and closing by isHidden().
    moreAction_->view()->hide();
    platform::ui::BarButtonItem more;
    more.image = Quotation_Icons::more(Qt::white).pixmap();
    more.title = bundleText("detailMore");
    more.action = [this] { moreBtnClick(); };
    items.push_back(std::move(more));
  } else {
    // Without a share address there is nothing to put in a menu beside the refresh, so the refresh
    // gets the bar button itself.
    platform::ui::BarButtonItem refresh;
    refresh.image = Quotation_Icons::refresh(Qt::white).pixmap();
    refresh.title = bundleText("detailRefresh");
    refresh.action = [this] { refreshButtonClickHandle(); };
    items.push_back(std::move(refresh));
  }
  platform::ui::BarButtonItem search;
  search.image = Quotation_Icons::search(Qt::white).pixmap();
  search.title = bundleText("detailSearch");
  search.action = [this] { searchButtonClickHandle(); };
  items.push_back(std::move(search));
  navigationItem().setRightBarButtonItems(std::move(items));
}

// Undoes what viewWillDisappear() took down: observers, keyboard connections and the entry in the
// store. It then brings the current page up to date. The screen can appear many times, so each
// step here has to stand being repeated.
void Quotation_CommodityDetailVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  const auto store = detailStore();
  if (!store) return;
  setMyCommodityButton();
  store->setIsInCommodityDetailVC(true);
  namespace notes = quotation_notifications;
  auto& center = platform::NotificationCenter::defaultCenter();
  // Dropped before they are added again, so that appearing twice without a disappearance between
  // does not deliver each notification twice.
  observers_.clear();
  observers_.push_back(center.addObserver(notes::kSocketConnect, [this](const platform::Notification&) {
    // Delivered on the posting thread: the page's thread operations run on the main thread only.
    if (platform::dispatch::isMainThread()) {
      socketConnect();
    } else {
      platform::dispatch::mainQueue().async([weak = weakSelf()] {
        if (const auto self = weak.lock()) self->socketConnect();
      });
    }
  }));
  observers_.push_back(center.addObserver(notes::kSocketDisconnect, [this](const platform::Notification&) {
    showReconnectionNotice(true);
  }));
  observers_.push_back(center.addObserver(notes::kFeedResumed, [this](const platform::Notification&) {
    showReconnectionNotice(false);
  }));
  // The feed may have broken off while no observer was registered, for instance under another
  // screen, so the state is read once as well as followed.
  if (store->isFeedInterrupted()) showReconnectionNotice(true);
  auto& keyboard = platform::ui::Keyboard::instance();
  for (auto& connection : keyboardConnections_) QObject::disconnect(connection);
  // root_ is the context object, so Qt drops these connections by itself if the view is destroyed
  // before viewWillDisappear() has run.
  keyboardConnections_ = {
      QObject::connect(&keyboard, &platform::ui::Keyboard::willShow, root_, [this](QRect end) { keyboardWillShow(end); }),
      QObject::connect(&keyboard, &platform::ui::Keyboard::willHide, root_, [this](QRect) { keyboardWillHide(); })};
  store->setCommodityDetailVC(weakSelf());
  paintNavigationBar();
  // Resets the current page's thread, which viewWillDisappear() closed, and builds the page if it
  // is not there yet.
  initDetailPageWithDetailScrollView();
  setBottomCaptions();
  // The guide waits 100 ms, and by then the user may have left or a guide may already be up. The
  // callback therefore checks both again before it covers the screen.
  if (!Quotation_UserSettings::firstGuidePageTapped() && !guide_)
    schedule(std::chrono::milliseconds(100), [weak = weakSelf()] {
      if (const auto self = weak.lock(); self && self->isOnScreen() && !self->guide_) self->initView();
    });
  repaintAllMainView();
}

void Quotation_CommodityDetailVC::viewWillDisappear(bool animated) {
  Quotation_BaseVC::viewWillDisappear(animated);
  // The open menu sits on the navigation controller's view, which stays when this screen goes, so
  // it has to be taken off by hand.
  if (moreAction_ && moreAction_->isViewLoaded()) moreAction_->view()->setParent(nullptr);
  observers_.clear();
  for (auto& connection : keyboardConnections_) QObject::disconnect(connection);
  keyboardConnections_.clear();
  hideGuidePageView();
  // The graph's thread does not go on asking for data behind another screen.
  // initDetailPageWithDetailScrollView() resets it on return.
  if (auto* view = mainViewOf(currentPageType_); view && view->mainGraph()) view->mainGraph()->threadClose();
  if (const auto store = detailStore()) {
    store->setIsInCommodityDetailVC(false);
    store->setCommodityDetailVC({});
  }
  // The window turns back upright when the screen that allowed landscape goes.
  if (auto* window = platform::ui::Window::key(); window && window->orientation() == platform::ui::Orientation::Landscape)
    window->setOrientation(platform::ui::Orientation::Portrait);
}

// ---- pages ---------------------------------------------------------------------------

Quotation_PaintMainView* Quotation_CommodityDetailVC::mainViewOf(unsigned pageCode) const {
  // Null for a page that has not been visited yet, for one that cleanAllMainView() has deleted,
  // and for an unknown code. Callers check the view and then its graph.
  switch (pageCode) {
    case Quotation_PageCode::kMinLine: return minLineMainView_;
    case Quotation_PageCode::kKLine: return kLineMainView_;
    case Quotation_PageCode::kBill: return billMainView_;
    default: return nullptr;
  }
}

Quotation_ChartView* Quotation_CommodityDetailVC::getCurMainView() { return mainViewOf(currentPageType_); }

Quotation_PaintMainView* Quotation_CommodityDetailVC::makePage(unsigned pageCode, const QRect& frame) {
  auto* view = new Quotation_PaintMainView(frame, scroll_->contentView());
  view->setObjectName(pageCode == Quotation_PageCode::kMinLine  ? QStringLiteral("minLineMainView")
                      : pageCode == Quotation_PageCode::kKLine ? QStringLiteral("kLineMainView")
                                                               : QStringLiteral("billMainView"));
  view->requireVerticalSwipesToFail(scroll_->panGestureRecognizer());
  view->directTOPage(pageCode);
  view->show();
  return view;
}

// Builds the page at the current scroll offset if it is missing, and resets the thread of the
// current page. It chooses what to build by the offset but what to reset by currentPageType_, so
// both must already agree when it is called.
void Quotation_CommodityDetailVC::initDetailPageWithDetailScrollView() {
  if (!scroll_) return;
  const int width = scroll_->width();
  const int height = scroll_->height();
  const int cut = landscape_ ? kLandscapeCut : 0;
  // Only a page that already exists is reset here; one built further down is not there yet at this
  // point.
  if (auto* view = mainViewOf(currentPageType_); view && view->mainGraph()) view->mainGraph()->resetThread();
  const double x = scroll_->contentOffset().x();
  // With a width of 400, offset 0 stands for the min-line page, anything above 0 up to 400 for the
  // K-line page, and anything beyond for the bill page. pageReached() uses the same bounds.
  if (x <= 0) {
    if (!minLineMainView_) {
      minLineMainView_ = makePage(Quotation_PageCode::kMinLine,
                                  QRect(0, 0, width, landscape_ ? height - kLandscapeCut : static_cast<int>(sectionZeroHeight())));
    }
    if (!landscape_) {
      if (!table_) {
        // In portrait the table covers page 0 and takes the chart over: the reload below calls
        // cellForRowAtIndexPath(), which moves the chart into the first row.
        table_ = new TableView(scroll_->contentView());
        table_->setObjectName(QStringLiteral("minLineTableView"));
        table_->setSeparatorStyle(TableView::SeparatorStyle::None);
        table_->setAllowsSelection(false);
        table_->setDataSource(this);
        table_->setDelegate(this);
      }
      const auto store = detailStore();
      // Without F10 the single row is exactly as high as the table, so there is nothing to scroll
      // to.
      table_->setScrollEnabled(store && store->startData()->showF10);
      table_->setGeometry(0, 0, width, height);
      table_->show();
      table_->reloadData();
    } else if (minLineMainView_->parentWidget() != scroll_->contentView()) {
      // The chart may still sit in the table's cell from portrait. Qt hides a widget when its
      // parent changes, hence the show() that follows.
      minLineMainView_->setParent(scroll_->contentView());
      minLineMainView_->setGeometry(0, 0, width, height - kLandscapeCut);
      minLineMainView_->show();
    }
  } else if (x <= width) {
    if (!kLineMainView_) kLineMainView_ = makePage(Quotation_PageCode::kKLine, QRect(width, 0, width, height - cut));
  } else if (!billMainView_) {
    billMainView_ = makePage(Quotation_PageCode::kBill, QRect(2 * width, 0, width, height - cut));
  }
  if (const auto store = detailStore()) {
    auto* view = mainViewOf(currentPageType_);
    // Tells the store which page is showing and the K-line cycle of its graph, or 0 when that page
    // has no graph.
    store->setDetailChartState(currentPageType_, view && view->mainGraph() ? view->mainGraph()->kLineCycle() : 0);
  }
}

void Quotation_CommodityDetailVC::scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) {
  if (&scrollView != scroll_) return;
  if (auto* view = mainViewOf(currentPageType_); view && view->mainGraph()) view->mainGraph()->threadClose();
  // The whole screen ignores the mouse until the pager has settled, so nothing can be pressed on a
  // page half out of sight. Each way a drag can end has to clear this again, or the screen stays
  // dead to touch.
  root_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void Quotation_CommodityDetailVC::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) {
  if (&scrollView != scroll_) return;
  pageReached();
}

// Turns the offset at which the pager stopped into the page index and page code: at width 400,
// offsets 0, 400 and 800 give pages 0, 1 and 2. Both are set before the page is built, because the
// builder resets the thread of currentPageType_.
void Quotation_CommodityDetailVC::pageReached() {
  const double x = scroll_->contentOffset().x();
  const double width = scroll_->width();
  if (x <= 0) {
    pageIndex_ = 0;
    currentPageType_ = Quotation_PageCode::kMinLine;
  } else if (x <= width) {
    pageIndex_ = 1;
    currentPageType_ = Quotation_PageCode::kKLine;
  } else {
    pageIndex_ = 2;
    currentPageType_ = Quotation_PageCode::kBill;
  }
  pageControl_->setCurrentPage(pageIndex_);
  initDetailPageWithDetailScrollView();
  root_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void Quotation_CommodityDetailVC::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) {
  if (!willDecelerate) root_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  // A drag of the pager that stops without deceleration still lands on a page.
  if (&scrollView == scroll_ && !willDecelerate) pageReached();
}

// Goes through the same two delegate calls as a finger's swipe, so the old page's thread is
// closed, the index and code are set and the K-line page is built. The scroll view must already
// have its width.
void Quotation_CommodityDetailVC::gotoKLine() {
  scroll_->setContentOffset(QPointF(scroll_->width(), 0), false);
  scrollViewWillBeginDragging(*scroll_);
  scrollViewDidEndDecelerating(*scroll_);
  root_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  // The request is used up, so the next detail screen opens on the min-line page unless it is
  // asked for again.
  if (const auto store = detailStore()) store->setKLine(false);
}

// Deletes the pages and the table so that they can be built anew. The members are guarded pointers
// that read null once their widget is gone; initDetailPageWithDetailScrollView() relies on that to
// see what is missing.
void Quotation_CommodityDetailVC::cleanAllMainView() {
  for (Quotation_PaintMainView* view : {minLineMainView_.data(), kLineMainView_.data(), billMainView_.data()}) {
    if (!view) continue;
    // The thread is closed before the page it works for is torn down.
    if (view->mainGraph()) view->mainGraph()->threadClose();
    view->destory();
    delete view;
  }
  if (table_) {
    // The header and the web view are kept for the next table.
    if (header_) header_->setParent(holder_);
    if (webView_) webView_->setParent(holder_);
    delete table_.data();
  }
  // A cell may hang on the table or still on holder_. If it went with the table its pointer is
  // already null, and deleting null does nothing.
  delete chartCell_.data();
  delete webCell_.data();
}

void Quotation_CommodityDetailVC::repaintAllMainView() {
  platform::ui::endEditing(root_);
  if (minLineMainView_) {
    // In portrait the reload puts the chart back into its cell. In landscape the table is hidden
    // and the chart is taken out of it, because only the bare chart fills the screen there.
    if (!landscape_) {
      minLineMainView_->setGeometry(0, 0, scroll_->width(), static_cast<int>(sectionZeroHeight()));
      minLineMainView_->reSetGraphSize();
      if (table_) {
        table_->show();
        table_->reloadData();
      }
    } else {
      if (table_) table_->hide();
      minLineMainView_->setParent(scroll_->contentView());
      minLineMainView_->setGeometry(0, 0, scroll_->width(), scroll_->height() - kLandscapeCut);
      minLineMainView_->show();
      minLineMainView_->reSetGraphSize();
      minLineMainView_->repaint();
    }
  }
  const int cut = landscape_ ? kLandscapeCut : 0;
  if (kLineMainView_) {
    kLineMainView_->setGeometry(scroll_->width(), 0, scroll_->width(), scroll_->height() - cut);
    kLineMainView_->reSetGraphSize();
  }
  if (billMainView_) {
    billMainView_->setGeometry(2 * scroll_->width(), 0, scroll_->width(), scroll_->height() - cut);
    billMainView_->reSetGraphSize();
  }
  removeOneprderView();
}

void Quotation_CommodityDetailVC::orientationChanged() {
  hideGuidePageView();
  if (moreAction_ && moreAction_->isViewLoaded()) {
    moreAction_->view()->hide();
    moreAction_->view()->setParent(nullptr);
  }
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(landscape_, false);
  if (!isViewLoaded() || !scroll_) return;
  // The layout that follows keeps the page (pageIndex_) in view.
  platform::dispatch::mainQueue().async([weak = weakSelf()] {
    if (const auto self = weak.lock(); self && self->isViewLoaded()) {
      self->initDetailPageWithDetailScrollView();
      self->repaintAllMainView();
    }
  });
}

// Needs a current page with a graph and otherwise leaves everything as it is, the notice included.
void Quotation_CommodityDetailVC::socketConnect() {
  const auto store = detailStore();
  auto* view = mainViewOf(currentPageType_);
  if (!store || !view || !view->mainGraph()) return;
  Quotation_PageMain* page = view->mainGraph();
  // The interval between requests decides. Below 1, for example 0, the data is asked for once,
  // here and now. From 1 up the graph's thread is closed and reset instead, which has to happen in
  // that order.
  if (store->askforDataTimeSpace() < 1) {
    page->askForDataOnce();
    page->setCurrentPage(currentPageType_);
  } else {
    page->threadClose();
    page->resetThread();
    page->setCurrentPage(-100);
  }
  showReconnectionNotice(false);
}

void Quotation_CommodityDetailVC::showReconnectionNotice(bool shown) {
  // A repeated disconnect changes nothing, and leaving here spares a new layout and a repaint of
  // the charts.
  if (shown == isFeedNoticeShown()) return;
  if (shown)
    showFeedNotice(root_, 0);
  else
    hideFeedNotice();
  // The notice takes height from the pages through noticeBand(), so they have to be laid out again
  // both when it comes and when it goes.
  if (root_) root_->relayout();
  // The quote panel greys its values while the notice shows.
  if (const auto store = detailStore())
    store->repaintDetailChart(Quotation_PageCode::kMinLine | Quotation_PageCode::kKLine | Quotation_PageCode::kBill);
}

void Quotation_CommodityDetailVC::refreshButtonClickHandle() {
  // The periodic requests, sent now: what the page holds is not asked again.
  if (auto* view = mainViewOf(currentPageType_); view && view->mainGraph()) view->mainGraph()->askForDataOnTimer();
}

// ---- table of page 0 -----------------------------------------------------------------

int Quotation_CommodityDetailVC::numberOfSectionsInTableView(TableView&) {
  const auto store = detailStore();
  // Section 0 is the chart and section 1 the F10 page. reloadF10Row() asks for this count before
  // it touches the second section.
  return store && store->startData()->showF10 ? 2 : 1;
}

int Quotation_CommodityDetailVC::numberOfRowsInSection(TableView&, int) { return 1; }

double Quotation_CommodityDetailVC::heightForHeaderInSection(TableView&, int section) {
  return section == 0 ? 0 : kHeaderHeight;
}

QWidget* Quotation_CommodityDetailVC::viewForHeaderInSection(TableView&, int section) {
  if (section == 0) return nullptr;
  Quotation_MinLineHeaderView* made = header();
  // The header outlives the table, so its item is set only the first time. The block asks for
  // f10Url() when it runs, so it follows the commodity then current and not the one at the time of
  // building.
  if (!headerItemsSet_) {
    headerItemsSet_ = true;
    made->setItemArray({Quotation_MinLineHeaderItem::initWithItemName(
        QStringLiteral("F10(简况)"), [weak = weakSelf()] {
          const auto self = weak.lock();
          if (!self) return;
          self->webShouldRequest_ = true;
          self->webViewStartWithUrl(self->f10Url());
        })});
  }
  return made;
}

double Quotation_CommodityDetailVC::heightForRowAtIndexPath(TableView&, IndexPath index) {
  if (index.section == 0) return sectionZeroHeight();
  // The height measured for the page, or what the header leaves of the visible height when no
  // positive height is known.
  return webHeight_ > 0 ? webHeight_ : scrollHeight() - kHeaderHeight;
}

platform::ui::TableViewCell* Quotation_CommodityDetailVC::cellForRowAtIndexPath(TableView&, IndexPath index) {
  if (index.section == 0) {
    if (!chartCell_) {
      // Parented to holder_ so that it has an owner from the start, and kept in a member: one
      // chart view can only be in one cell.
      chartCell_ = new platform::ui::TableViewCell(QString(), platform::ui::TableViewCell::Style::Default, holder_);
      chartCell_->setObjectName(QStringLiteral("minLineCell"));
      chartCell_->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    }
    if (minLineMainView_) {
      // The chart may come from the scroll view after landscape or be newly made; setting the
      // parent takes it out of there, and show() is needed because Qt hides it on the move.
      minLineMainView_->setParent(chartCell_->contentView());
      minLineMainView_->setGeometry(0, 0, scroll_->width(), static_cast<int>(sectionZeroHeight()));
      minLineMainView_->show();
    }
    return chartCell_;
  }
  if (!webCell_) {
    webCell_ = new platform::ui::TableViewCell(QString(), platform::ui::TableViewCell::Style::Default, holder_);
    webCell_->setObjectName(QStringLiteral("f10Cell"));
    webCell_->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  }
  platform::ui::WebView* web = myWebView();
  web->setParent(webCell_->contentView());
  // Uses the very height the table gets for this row, so page and row cannot differ.
  web->setGeometry(0, 0, scroll_->width(), static_cast<int>(heightForRowAtIndexPath(*table_, index)));
  web->show();
  return webCell_;
}

// ---- guide ---------------------------------------------------------------------------

void Quotation_CommodityDetailVC::initView() {
  guideStep_ = 0;
  // On the navigation controller's view the guide covers the navigation bar too; root_ alone would
  // leave the bar uncovered.
  QWidget* host = navigationController() ? navigationController()->view() : root_;
  auto* overlay = new platform::ui::View(host);
  overlay->setObjectName(QStringLiteral("guidePageView"));
  overlay->setBackgroundColor(QColor(0, 0, 0, 128));
  overlay->setGeometry(host->rect());
  platform::ui::layout::setOverlay(overlay);  // a one-time guide over the screen, closed by a tap
  auto* text = new Label(bundleText("detailGuidePaging"), overlay);
  text->setObjectName(QStringLiteral("guideText"));
  text->setTextColor(Qt::white);
  text->setFont(platform::ui::systemFont(17));
  text->setNumberOfLines(0);
  text->setTextAlignment(Qt::AlignHCenter);
  text->setGeometry(20, host->height() / 3, std::max(0, host->width() - 40), 90);
  auto* tap = new platform::ui::TapGestureRecognizer(overlay);
  tap->addAction([this](platform::ui::GestureRecognizer&) { hideGuidePageView(); });
  overlay->show();
  overlay->raise();
  guide_ = overlay;
}

// Takes the guide one step on, not always away. With signalMarketID "-1" the first call swaps the
// paging hint for the share hint and the second closes it; otherwise the first call closes it.
// Only closing records the guide as seen, so one left at its first step counts as unseen.
void Quotation_CommodityDetailVC::hideGuidePageView() {
  if (!guide_) return;
  const auto store = detailStore();
  if (guideStep_ < 1 && store && store->startData()->signalMarketID == "-1") {
    if (auto* text = guide_->findChild<Label*>(QStringLiteral("guideText"))) text->setText(bundleText("detailGuideShare"));
    ++guideStep_;
    return;
  }
  Quotation_UserSettings::setGuidePageTapped(true);
  // Usually reached from the tap recognizer that belongs to this overlay. Deleting at once would
  // destroy the object whose action is still running, so the overlay is hidden now and deleted
  // later.
  guide_->deleteLater();
  guide_->hide();
  guide_ = nullptr;
}

// ---- search --------------------------------------------------------------------------

void Quotation_CommodityDetailVC::searchButtonClickHandle() {
  platform::ui::endEditing(root_);
  removeOneprderView();
  namespace boards = quotation_storyboards;
  Quotation_registerSideScreens();
  auto search = platform::ui::Storyboard(boards::kSearch).instantiateViewControllerWithIdentifier(boards::kSearch);
  if (!search) return;
  if (auto* finder = dynamic_cast<Quotation_CommoditySearchScreen*>(search.get())) {
    // The search may end without a commodity, and then the screen stays as it was.
    finder->setSearchFinishBlock([weak = weakSelf()](std::optional<Quotation_CommodityInfo> commodity,
                                                     std::optional<std::string>) {
      const auto self = weak.lock();
      if (self && commodity) self->searchPicked(*commodity);
    });
  }
  search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  presentViewController(std::move(search), true);
}

// Switches the whole screen to another commodity. The store is told first, because the title, the
// buttons, the new pages and the F10 address all read the commodity from there.
void Quotation_CommodityDetailVC::searchPicked(const Quotation_CommodityInfo& commodity) {
  const auto store = detailStore();
  if (!store) return;
  store->setCurCommodityInfo(commodity);
  if (comments_) comments_->setShownCommodity(commodity);
  openComment();
  if (auto* view = mainViewOf(currentPageType_); view && view->mainGraph()) view->mainGraph()->threadClose();
  // The pages were made for the old commodity, so they are deleted and not reused.
  cleanAllMainView();
  currentPageType_ = Quotation_PageCode::kMinLine;
  pageControl_->setCurrentPage(0);
  // The builder picks its page by the offset, so this has to be back at 0 before it runs; changing
  // currentPageType_ alone would not bring up the min-line page.
  scroll_->setContentOffset(QPointF(0, 0), false);
  pageIndex_ = 0;
  webShouldRequest_ = true;
  // The new commodity may belong to another market, and the title shows the market's name.
  setNavigationBar();
  initDetailPageWithDetailScrollView();
  setMyCommodityButton();
  // The header keeps its one tab selected, so its block would not load the
  // new commodity's F10 page: it is loaded here.
  if (store->startData()->showF10) webViewStartWithUrl(f10Url());
}

// ---- order hand-over -----------------------------------------------------------------

void Quotation_CommodityDetailVC::setBottomCaptions() {
  const auto store = detailStore();
  if (!store) return;
  const auto start = store->startData();
  // The signal market's ID and model decide on the up-down mode, which changes both captions and
  // the colour of the bar. It does not depend on the commodity.
  const bool upDown = rules::isUpDownMode(start->signalMarketID, start->signalMarketModel);
  buyLabel_->setText(upDown ? QStringLiteral("买涨") : QStringLiteral("闪电买入"));
  sellLabel_->setText(upDown ? QStringLiteral("买跌") : QStringLiteral("闪电卖出"));
  static_cast<platform::ui::View*>(bottomBar_)
      ->setBackgroundColor(upDown ? QColor(14, 41, 71) : QColor(38, 38, 42));
}

// Opens the quick order window; side 0 buys, and any other value is treated as a sale. Index
// commodities are turned away first, then markets with no counterpart on the trading side, each
// with a prompt. A missing trade manager ends it silently.
void Quotation_CommodityDetailVC::flash(int side) {
  const auto store = detailStore();
  const auto commodity = store ? store->curCommodityInfo() : std::nullopt;
  if (!store || !commodity) return;
  if (rules::isIndexCommodity(store->caches().commodityProperty(*commodity).get())) {
    showPrompt(bundleText(side == 0 ? "IndexNOFlashBuy" : "IndexNOFlashSell"));
    return;
  }
  // The quotation side and the trading side number their markets differently. This looks up the
  // trading market and trade mode that belong to the current quotation market.
  const auto market = rules::getFrameworkIDFromHQMarketID(store->marketLists()->hqMarketInfoArray, store->curMarketID());
  if (!market.found()) {
    showPrompt(bundleText("detailNoTradeMarket"));
    return;
  }
  TradeVO trade;
  trade.marketID = market.marketID;
  trade.tradeModeID = market.tradeModeID;
  trade.commodityID = commodity->commodityID;
  trade.buyOrSell = static_cast<std::uint64_t>(side);
  const auto frame = store->frameWorkCommunicate();
  const auto manager = frame ? frame->TradeManagerCommunicateDelegate() : nullptr;
  if (!manager) return;
  manager->getQuickTradeViewByTradeVO(trade, [weak = weakSelf()](std::shared_ptr<platform::ui::ViewController> quick) {
    // The answer may come at once, later, never, or after the screen has gone.
    if (!quick) return;
    // The block shares ownership of the new controller, which keeps it alive until the main queue
    // gets to it, while the screen itself is only held weakly.
    platform::dispatch::mainQueue().async([weak, quick] {
      if (const auto self = weak.lock(); self && self->isViewLoaded()) self->addOneprderViewController(quick);
    });
  });
}

void Quotation_CommodityDetailVC::addOneprderViewController(std::shared_ptr<platform::ui::ViewController> controller) {
  if (!controller) return;
  const auto store = detailStore();
  const int height = rules::quickOrderHeight(store ? store->curTradeModeID() : std::nullopt,
                                             store ? store->startData()->signalMarketModel : std::string());
  oneprder_ = controller;
  // A new window starts at its resting place; a lift left from an earlier one would push it down
  // when the keypad closes.
  oneprderLift_ = 0;
  // Stands directly on the bottom bar. In a view 600 high with a bar of 50, a window of 200 would
  // start at 350.
  const QRect frame(0, root_->height() - height - kBottomBarHeight, root_->width(), height);
  addChildView(controller, root_, frame);
  controller->view()->setObjectName(QStringLiteral("oneprderView"));
  controller->view()->raise();
}

// Hides the windows and does not remove them: their controllers stay children of this screen.
// Views with another parent are left alone.
void Quotation_CommodityDetailVC::removeOneprderView() {
  for (const auto& child : childViewControllers())
    if (child->isViewLoaded() && child->view()->parentWidget() == root_) child->view()->hide();
}

void Quotation_CommodityDetailVC::keyboardWillShow(const QRect& endFrame) {
  // The keypad lies over the bottom of the screen, which keeps its size (and
  // the chart its own): the quick order window alone moves up to stand on the
  // keypad, never above the screen's top, so that it stays in sight whole.
  const auto quick = oneprder_.lock();
  if (!quick || !quick->isViewLoaded()) return;
  QWidget* window = quick->view();
  // The place without a keypad, so that a keypad changing its height does not lift the window
  // twice. A window 200 high at 350 meets a keypad at 400: it goes to 200 with lift 150. If the
  // keypad then shrinks to 450, rest is again 350, and the window goes to 250 with lift 100.
  const int rest = window->y() + oneprderLift_;
  const int keypadTop = root_->mapFrom(root_->window(), endFrame.topLeft()).y();
  const int y = std::max(0, std::min(rest, keypadTop - window->height()));
  oneprderLift_ = rest - y;
  window->move(window->x(), y);
}

// Adds the lift back and clears it, so a second hide moves nothing.
void Quotation_CommodityDetailVC::keyboardWillHide() {
  const auto quick = oneprder_.lock();
  if (quick && quick->isViewLoaded()) quick->view()->move(quick->view()->x(), quick->view()->y() + oneprderLift_);
  oneprderLift_ = 0;
}

void Quotation_CommodityDetailVC::tradeButtonClickHandle() {
  const auto store = detailStore();
  const auto commodity = store ? store->curCommodityInfo() : std::nullopt;
  if (!store || !commodity) return;
  const auto market = rules::getFrameworkIDFromHQMarketID(store->marketLists()->hqMarketInfoArray, store->curMarketID());
  if (!market.found()) {
    showPrompt(bundleText("detailNoTradeMarket"));
    return;
  }
  TradeVO trade;
  trade.marketID = market.marketID;
  trade.tradeModeID = market.tradeModeID;
  trade.commodityID = commodity->commodityID;
  showActivityIndicatorView();
  // Handed over in the next turn of the main queue, so that this handler returns and the indicator
  // can be drawn first. The order is copied into the block, and the store is fetched again because
  // it may have changed or gone by then.
  platform::dispatch::mainQueue().async([weak = weakSelf(), trade] {
    const auto self = weak.lock();
    if (!self) return;
    self->hideActivityIndicatorView();
    const auto current = detailStore();
    if (const auto frame = current ? current->frameWorkCommunicate() : nullptr) frame->gotoTradeViewByTradeVO(trade);
  });
}

// Sends the price of a tapped quote row to whoever observes kSenderPrice. A row without a price
// sends nothing. The precision falls back to 2 decimals when the commodity's property is not
// cached.
void Quotation_CommodityDetailVC::postPrice(int tag) {
  const auto store = detailStore();
  const auto commodity = store ? store->curCommodityInfo() : std::nullopt;
  // A commodity can only come from a store, so this one check covers both.
  if (!commodity) return;
  const auto data = store->getCommodityDataWithCommodityInfo(*commodity);
  const auto property = store->caches().commodityProperty(*commodity);
  const auto price = rules::rowPriceText(data ? data->quote.get() : nullptr, tag, property ? property->getPrecision() : 2);
  if (!price) return;
  platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSenderPrice, nullptr,
                                                     {{quotation_notifications::kSenderPriceKey, *price}});
}

void Quotation_CommodityDetailVC::sellBtnClick(Button& sender) {
  // The tag carries the side as well as the row: 1000 to 1999 are sell rows, 2000 to 2999 buy
  // rows. A tag of 2003 is ignored here and taken by buyBtnClick().
  if (sender.tag() >= 1000 && sender.tag() < 2000) postPrice(sender.tag());
}

void Quotation_CommodityDetailVC::buyBtnClick(Button& sender) {
  if (sender.tag() >= 2000 && sender.tag() < 3000) postPrice(sender.tag());
}

// ---- my commodity --------------------------------------------------------------------

void Quotation_CommodityDetailVC::setMyCommodityButton() {
  const auto store = detailStore();
  const auto commodity = store ? store->curCommodityInfo() : std::nullopt;
  // Kept for the button's handler, which adds or deletes by this flag. It therefore has to be
  // worked out again whenever the commodity or the list changes.
  isMyCommodity_ = store && commodity && rules::isMyCommodity(*store, store->curTradeModeID(), *commodity);
  myCommodityButton_->setImage(isMyCommodity_ ? Quotation_Icons::remove(Qt::white, 20)
                                              : Quotation_Icons::add(Qt::white, 20));
  if (auto* label = myCommodityButton_->findChild<Label*>(QString(), Qt::FindDirectChildrenOnly))
    label->setText(bundleText(isMyCommodity_ ? "DeleteMyCommodity" : "AddMyCommodity"));
}

void Quotation_CommodityDetailVC::addDeleteMyCommodityButtonClickHandle() {
  const auto store = detailStore();
  if (!store) return;
  const auto commodity = store->curCommodityInfo();
  const std::string id = commodity && commodity->commodityID ? *commodity->commodityID : std::string();
  using Change = rules::MyCommodityChange;
  if (isMyCommodity_) {
    // A confirmation only when the list changed.
    if (rules::deleteMyCommodity(*store, store->curTradeModeID(), commodity) == Change::Removed)
      showPrompt(detailFormat("delmycommodity_info", id));
  } else {
    // Three outcomes bring a prompt; any other one passes without a word.
    switch (rules::addMyCommodity(*store, store->curTradeModeID(), commodity)) {
      case Change::Full: showPrompt(bundleText("NoMoreThan100MyCommodity")); break;
      case Change::Added: showPrompt(detailFormat("addmycommodity_info", id)); break;
      case Change::UnknownTradeMode: showPrompt(bundleText("detailMyCommodityRefused")); break;
      default: break;
    }
  }
  // Read back from the store instead of flipping the flag, so the button shows the truth even when
  // the change was refused.
  setMyCommodityButton();
}

// ---- F10 -----------------------------------------------------------------------------

Quotation_MinLineHeaderView* Quotation_CommodityDetailVC::header() {
  if (!header_) {
    header_ = new Quotation_MinLineHeaderView(holder_);
    header_->setObjectName(QStringLiteral("f10Header"));
    header_->setBackgroundColor(Qt::white);
    header_->setBorderColor(Qt::gray);
    header_->setBorderWidth(0.3);
    header_->resize(root_ ? root_->width() : Screen::width(), kHeaderHeight);
  }
  return header_;
}

platform::ui::WebView* Quotation_CommodityDetailVC::myWebView() {
  if (!webView_) {
    // The F10 row starts below the fold: the engine and the page wait until
    // the row is scrolled into sight.
    webView_ = new platform::ui::WebView(holder_, platform::ui::WebView::EngineStart::WhenShown);
    webView_->setObjectName(QStringLiteral("f10WebView"));
    webView_->setDelegate(this);
    webView_->setScriptsEnabled(false);
    // At least one point high, so the view never starts with an empty or negative size.
    webView_->resize(root_ ? root_->width() : Screen::width(), static_cast<int>(std::max(webHeight_, 1.0)));
  }
  return webView_;
}

QUrl Quotation_CommodityDetailVC::f10Url() const {
  const auto store = detailStore();
  const auto commodity = store ? store->curCommodityInfo() : std::nullopt;
  // The empty address is not valid, so webViewStartWithUrl() answers it with the retry button.
  if (!store || !commodity) return {};
  return rules::f10Address(store->startData()->fsUrl.value_or(""), store->curMarketID(),
                           commodity->commodityID.value_or(""));
}

void Quotation_CommodityDetailVC::webViewStartWithUrl(const QUrl& url) {
  // QUrl also accepts relative addresses: "f10/page" is valid but has no scheme, and could not be
  // loaded.
  if (!url.isValid() || url.scheme().isEmpty()) {
    loadWebFailed();
    return;
  }
  // Set before the load starts, because shouldStartLoad() compares each request with it.
  f10Page_ = url;
  myWebView()->loadUrl(url, kF10Timeout);
}

bool Quotation_CommodityDetailVC::shouldStartLoad(platform::ui::WebView&, const platform::ui::NavigationRequest& request) {
  return rules::f10MayLoad(request.url, f10Page_, webShouldRequest_);
}

// The page's height is known only after it has loaded, and the answer to the script arrives later,
// so the row keeps its earlier height until then. An answer that is not a number counts as 0.
void Quotation_CommodityDetailVC::webViewDidFinishLoad(platform::ui::WebView& web) {
  web.evaluateJavaScript(QStringLiteral("document.body.offsetHeight"), [weak = weakSelf()](const QVariant& value) {
    if (const auto self = weak.lock()) {
      bool ok = false;
      const double height = value.toDouble(&ok);
      self->f10HeightMeasured(ok ? height : 0);
    }
  });
  // No further load until the header asks again (links in the page do nothing).
  webShouldRequest_ = false;
}

void Quotation_CommodityDetailVC::f10HeightMeasured(double pageHeight) {
  // The measured height goes through the row rule together with the screen height, and the table
  // is then made to ask for the row again; otherwise it would keep the old height.
  webHeight_ = rules::f10RowHeight(pageHeight, Screen::height());
  webShouldRequest_ = false;
  if (webView_) webView_->resize(root_->width(), static_cast<int>(webHeight_));
  reloadF10Row();
}

void Quotation_CommodityDetailVC::reloadF10Row() {
  // Without F10 the table has no second section, and there is no such row to reload.
  if (table_ && table_->numberOfSections() > 1) table_->reloadRows({IndexPath{1, 0}});
}

void Quotation_CommodityDetailVC::didFailLoad(platform::ui::WebView&, const platform::ui::WebError& error) {
  if (error.code == platform::ui::WebError::kCancelled && !webShouldRequest_) return;  // a refused link
  loadWebFailed();
}

void Quotation_CommodityDetailVC::loadWebFailed() {
  // Creates the web view if there is none yet, so a bad address on the very first try still has a
  // place for the button.
  platform::ui::WebView* web = myWebView();
  if (!retry_) {
    retry_ = new Button(QStringLiteral("加载失败,请点击重试!"), web, Button::Type::Custom);
    retry_->setObjectName(QStringLiteral("f10RetryButton"));
    retry_->setTitleColor(Qt::black);
    retry_->sizeToFit();
    retry_->addAction([this](Button&) { labelTap(); });
  }
  // Centred across the page, with its middle 20 points from the top: a button 120 by 30 in a page
  // 400 wide goes to 140, 5.
  retry_->move(web->width() / 2 - retry_->width() / 2, 20 - retry_->height() / 2);
  retry_->show();
  retry_->raise();
  // Shrinks the row to the retry button. The next page that loads sets its own height again.
  webHeight_ = kRetryRowHeight;
  reloadF10Row();
}

void Quotation_CommodityDetailVC::labelTap() {
  // This runs inside the button's own action, so the button is deleted later and only forgotten
  // now. The next failure makes a new one.
  if (retry_) retry_->deleteLater();
  retry_ = nullptr;
  // Has to be open again before the load, because the finished page closed it and
  // shouldStartLoad() passes it to the rule that admits requests.
  webShouldRequest_ = true;
  webViewStartWithUrl(f10Url());
}

// ---- comments ------------------------------------------------------------------------

void Quotation_CommodityDetailVC::setCommentButtonOpen(bool open) {
  hbButton_->setEnabled(open);
  hbButton_->setBackgroundColor(open ? QColor(Qt::transparent) : QColor(0, 0, 0, 77));
}

void Quotation_CommodityDetailVC::openComment() {
  const auto store = detailStore();
  const auto commodity = store ? store->curCommodityInfo() : std::nullopt;
  if (!store || !commodity) return;
  // One session serves the screen for its whole life, and a search only tells it the new
  // commodity. Its callbacks may hold a plain `this` because the session belongs to the screen and
  // the destructor resets it early.
  if (!comments_) {
    comments_ = std::make_unique<Quotation_CommentSession>(store->httpTrade(), *commodity);
    comments_->onOpenComment = [this](bool open) { setCommentButtonOpen(open); };
    // An error counts as closed comments: the button stays in place but is dimmed and cannot be
    // pressed.
    comments_->onError = [this](const std::string&) { setCommentButtonOpen(false); };
  }
  comments_->setShownCommodity(*commodity);
  comments_->askOpenComment();
}

void Quotation_CommodityDetailVC::huiBaClickHandle() {
  const auto store = detailStore();
  const auto commodity = store ? store->curCommodityInfo() : std::nullopt;
  if (!commodity || !navigationController()) return;
  // The side screens are registered before the storyboard is asked for one of them by its
  // identifier.
  Quotation_registerSideScreens();
  namespace boards = quotation_storyboards;
  auto board = platform::ui::Storyboard(boards::kCommodityDetail).instantiateViewControllerWithIdentifier(boards::kCommentBoard);
  auto* comments = dynamic_cast<Quotation_HBVC*>(board.get());
  if (!comments) return;
  // The board needs both IDs before it is shown, so they are set ahead of the push.
  comments->setMarketID(store->curMarketID());
  comments->setCommodityID(commodity->commodityID.value_or(""));
  navigationController()->pushViewController(board, true);
}

// ---- more menu and share -------------------------------------------------------------

bool Quotation_CommodityDetailVC::handleBackKey() {
  // The more menu, an open picker over the chart, then the guide.
  if (moreAction_ && moreAction_->isViewLoaded() && !moreAction_->view()->isHidden()) {
    moreAction_->view()->hide();
    moreAction_->view()->setParent(nullptr);
    return true;
  }
  if (auto* page = mainViewOf(currentPageType_)) {
    bool closed = false;
    for (auto* picker : page->findChildren<platform::ui::Picker*>())
      if (picker->isVisible()) {
        picker->hide();
        closed = true;
      }
    if (closed) return true;
  }
  if (guide_) {
    // A guide with two steps takes two presses, since the first one only changes its text.
    hideGuidePageView();
    return true;
  }
  return false;
}

// Opens or closes the menu by its present state. On closing, the menu gives up its parent, so it
// does not linger on the navigation controller's view.
void Quotation_CommodityDetailVC::moreBtnClick() {
  if (!moreAction_) return;
  QWidget* menu = moreAction_->view();
  QWidget* host = navigationController() ? navigationController()->view() : root_;
  if (menu->isHidden()) {
    menu->setParent(host);
    menu->setGeometry(host->rect());
    menu->show();
    menu->raise();
  } else {
    menu->hide();
    menu->setParent(nullptr);
  }
}

void Quotation_CommodityDetailVC::moreActionViewWithDidSelectRow(int row) {
  if (moreAction_) {
    moreAction_->view()->hide();
    moreAction_->view()->setParent(nullptr);
  }
  if (row == 0) {
    refreshButtonClickHandle();
  } else if (row == 1) {
    if (!shareController_) {
      // Made on the first share and kept. If the storyboard has no such screen, the panel is
      // created directly.
      shareController_ = platform::ui::Storyboard(kDetailShareBoard)
                             .instantiate<SharePanelViewController>(kDetailShareScreen);
      if (!shareController_) shareController_ = std::make_shared<SharePanelViewController>();
    }
    shareController_->setShareDelegate(std::static_pointer_cast<shareDelegate>(weakSelf().lock()));
    // Presented in the next turn of the main queue, after the menu has gone, and only if this
    // screen is still the one showing.
    platform::dispatch::mainQueue().async([weak = weakSelf()] {
      if (const auto self = weak.lock(); self && self->shareController_ && self->isOnScreen())
        self->shareController_->presentOver(*self);
    });
  }
}

void Quotation_CommodityDetailVC::shareButtnClickWithType(int type) { Quotation_ShareTools::shareWithType(type); }

// ---- registration --------------------------------------------------------------------

void Quotation_registerCommodityDetailScreen() {
  namespace boards = quotation_storyboards;
  using platform::ui::Storyboard;
  // Has to run before anyone asks these storyboards for a screen. It registers the detail screen
  // and its share panel, and makes each the initial screen of its board.
  Storyboard::registerScreen(boards::kCommodityDetail, boards::kCommodityDetailVC,
                             [] { return std::make_shared<Quotation_CommodityDetailVC>(); });
  Storyboard::setInitialScreen(boards::kCommodityDetail, boards::kCommodityDetailVC);
  Storyboard::registerScreen(kDetailShareBoard, kDetailShareScreen,
                             [] { return std::make_shared<SharePanelViewController>(); });
  Storyboard::setInitialScreen(kDetailShareBoard, kDetailShareScreen);
}
