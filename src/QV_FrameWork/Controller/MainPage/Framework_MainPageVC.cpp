/*
 * Builds the main page in two stages and keeps its areas stacked. Loading the view makes the bar,
 * the empty area containers and the introduction; the first appearance fills the containers with
 * child controllers and asks for the fast-track records. Slow requests run on a worker queue or in
 * the ranking loop, hold the page or its list weakly and hand their results back to the main
 * thread. What arrives changes heights_ and contentHeight_, from which layoutAreas() places the
 * areas again. dispose() takes the build apart, and the pointers it clears are what later layout
 * passes test.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageVC.h"

#include <QVBoxLayout>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/MainPage/FrameWork_KSTDView.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageArtwork.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageFuncationAreaVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageTop5RankListVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "QV_FrameWork/Records/MainPageRecords.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "util/Views/ServerName.h"

using platform::ui::Button;
using platform::ui::ViewController;

namespace {

// Height of the strip once it has records; heights_.fastTrack is either this or 0, and 0 hides the
// strip.
constexpr double kFastTrackHeight = 44;
const QColor kMainPageBackground(243, 243, 243);

Button* mainPageBarButton(const platform::ui::Image& icon, const char* name) {
  auto* button = new Button(nullptr, Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setImage(icon);
  button->setFixedSize(38, 44);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

}  // namespace

// The factor applies to the width less 16 points, so a 376-point screen scales 360; the 20 is
// added after scaling and does not grow with the screen.
double Framework_MainPageVC::bannerHeight(double width) { return (width - 16) * mainpage::kBannerFactor + 20; }

// Leaves room for the banner and the fast-track strip before either is known: 530 equals 170 + 44
// + 44 + 232 for the default areas with the strip, plus the 40 that AreaHeights::content() adds.
// The first appearance replaces this with the real sum.
double Framework_MainPageVC::initialContentHeight(double width) {
  return (width - 16) * mainpage::kBannerFactor + 530 + 20;
}

Framework_MainPageVC::Framework_MainPageVC() = default;

// The page can go away without dispose() having run, so the loop is stopped here as well.
Framework_MainPageVC::~Framework_MainPageVC() { rankLoop_.stop(); }

// Makes the fixed frame of the page. The area containers stay empty until initEveryAreaView(), so
// nothing here may count on the child controllers.
void Framework_MainPageVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  buildBar();
  QWidget* root = view();
  auto* fill = new QVBoxLayout(root);
  fill->setContentsMargins(0, 0, 0, 0);
  auto* frame = new Framework_FrameLayoutView(root);
  fill->addWidget(frame);
  contentScroll_ = new platform::ui::ScrollView(frame);
  contentScroll_->setObjectName(QStringLiteral("mainPageScroll"));
  contentScroll_->setBackgroundColor(kMainPageBackground);
  contentScroll_->setAlwaysBounceVertical(true);
  QWidget* content = contentScroll_->contentView();

  funcationAreaView_ = new QWidget(content);
  funcationAreaView_->setObjectName(QStringLiteral("funcationAreaView"));
  auto* issue = new Button(mainpage::text("New_Commodity_Purchase"), content, Button::Type::Custom);
  issue->setObjectName(QStringLiteral("issueView"));
  issue->setImage(mainpage::artwork::loudspeaker());
  issue->setBackgroundColor(Qt::white);
  issue->setBackgroundColor(QColor(236, 236, 236), platform::ui::ControlState::Highlighted);
  issue->setTitleColor(mainpage::kIssueRed);
  issue->setTitleFont(platform::ui::boldSystemFont(15));
  issue->setContentHorizontalAlignment(Qt::AlignLeft);
  issue->setContentEdgeInsets({0, 14, 0, 14});
  issue->setTitleEdgeInsets({0, 8, 0, 0});
  issue->setFocusPolicy(Qt::StrongFocus);
  issue->addAction([this](Button&) { gotoIssueVC(); });
  auto* issueHint = new platform::ui::Label(mainpage::text("mainPageIssueHint"), issue);
  issueHint->setObjectName(QStringLiteral("issueHint"));
  issueHint->setFont(platform::ui::systemFont(13));
  issueHint->setTextColor(QColor(150, 150, 150));
  issueHint->setTextAlignment(Qt::AlignRight);
  // The hint lies on top of the issue button; without this it would take the clicks on its part of
  // the strip.
  issueHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  issueView_ = issue;
  fastTrackView_ = new QWidget(content);
  fastTrackView_->setObjectName(QStringLiteral("fastTrackView"));
  quickView_ = new FrameWork_KSTDView(fastTrackView_);
  mainAdView_ = new QWidget(content);
  mainAdView_->setObjectName(QStringLiteral("mainAdView"));
  top5RankListView_ = new QWidget(content);
  top5RankListView_->setObjectName(QStringLiteral("top5RankListView"));

  auto* overlay = new platform::ui::View(frame);
  overlay->setObjectName(QStringLiteral("introduceView"));
  overlay->setBackgroundColor(QColor(0, 0, 0, 170));
  auto* guide = new platform::ui::Label(mainpage::text("mainPageIntroduce"), overlay);
  guide->setObjectName(QStringLiteral("introduceText"));
  guide->setNumberOfLines(0);
  guide->setLineBreakMode(platform::ui::Label::LineBreak::WordWrap);
  guide->setTextColor(Qt::white);
  guide->setFont(platform::ui::systemFont(16));
  guide->setTextAlignment(Qt::AlignHCenter);
  auto* understood = new Button(mainpage::text("mainPageIntroduceDone"), overlay, Button::Type::Custom);
  understood->setObjectName(QStringLiteral("introduceBtn"));
  understood->setBorderWidth(1);
  understood->setBorderColor(Qt::white);
  understood->setCornerRadius(18);
  understood->setFocusPolicy(Qt::StrongFocus);
  understood->addAction([this](Button&) { introduceViewClick(); });
  auto* tap = new platform::ui::TapGestureRecognizer(overlay);
  // A tap anywhere on the overlay closes the introduction, like its button. Should both fire for
  // one touch, the second call merely repeats the same state.
  tap->addAction([this](platform::ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == platform::ui::GestureState::Ended) introduceViewClick();
  });
  platform::ui::layout::setOverlay(overlay);  // lies over the whole page on purpose
  introduceView_ = overlay;

  // Runs whenever the frame gets a size. guide and understood are children of the overlay and
  // issueHint is a child of the issue strip, so these raw pointers may be used only while
  // introduceView_ and issueView_ are set; dispose() clears both before the widgets are deleted.
  frame->setLayoutHandler([this, guide, understood, issueHint](QSize size) {
    contentScroll_->setGeometry(0, 0, size.width(), size.height());
    if (introduceView_) {
      introduceView_->setGeometry(0, 0, size.width(), size.height());
      // Text and button are placed around the middle: at a height of 600 the text spans 190 to 340
      // and the button 360 to 396.
      guide->setGeometry(30, size.height() / 2 - 110, size.width() - 60, 150);
      understood->setGeometry((size.width() - 140) / 2, size.height() / 2 + 60, 140, 36);
      introduceView_->raise();
    }
    // 200 points wide and ending 14 short of the right edge, which matches the button's own
    // 14-point inset: at width 360 it spans 146 to 346.
    if (issueView_) issueHint->setGeometry(size.width() - 214, 0, 200, static_cast<int>(heights_.issue));
    layoutAreas();
  });

  const double width = platform::ui::Screen::width();
  contentHeight_ = initialContentHeight(width);
  isFirstUpload_ = true;
  // The overlay is built on every load and merely hidden once the introduction has been closed, so
  // the layout handler can treat both cases alike.
  introduceView_->setVisible(Framework_NSUserDefaultsTools::isFirstLoadMainPage());
  layoutAreas();
}

void Framework_MainPageVC::buildBar() {
  sarvolenBtn_ = new Button(mainpage::text("mainPageTitle"), nullptr, Button::Type::Custom);
  sarvolenBtn_->setObjectName(QStringLiteral("SarvolenBtn"));
  sarvolenBtn_->setTitleColor(Qt::white);
  // The paler title is what the user sees while severInfoBtnClick() keeps the button disabled.
  sarvolenBtn_->setTitleColor(QColor(255, 255, 255, 140), platform::ui::ControlState::Disabled);
  sarvolenBtn_->setTitleFont(platform::ui::boldSystemFont(18));
  sarvolenBtn_->setFocusPolicy(Qt::StrongFocus);
  sarvolenBtn_->sizeToFit();
  sarvolenBtn_->addAction([this](Button&) { severInfoBtnClick(); });
  navigationItem().setTitleView(sarvolenBtn_);

  personalBtn_ = mainPageBarButton(mainpage::artwork::personIcon(), "personalCenterBtn");
  personalBtn_->addAction([this](Button&) { toPersonalCenterBtnClik(); });
  platform::ui::BarButtonItem left;
  left.customView = personalBtn_;
  navigationItem().setLeftBarButtonItem(left);

  customerBtn_ = mainPageBarButton(mainpage::artwork::serviceIcon(), "customerBtn");
  customerBtn_->addAction([this](Button&) { toCustomerServiceBtnClik(); });
  platform::ui::BarButtonItem right;
  right.customView = customerBtn_;
  navigationItem().setRightBarButtonItem(right);
}

// Stacks the areas from heights_ and sizes the scroll content from contentHeight_. The two are
// separate: code that changes a height must also bring contentHeight_ up to date, or the page
// scrolls too far or stops short.
void Framework_MainPageVC::layoutAreas() {
  if (!contentScroll_) return;
  // Before the first layout the scroll view may have no width yet; the screen's width stands in
  // until then.
  const int width = contentScroll_->width() > 0 ? contentScroll_->width() : platform::ui::Screen::width();
  int y = 0;
  // Puts one area below the last and moves y on. Heights are cut to whole points in both uses, so
  // neighbours meet without a gap. A dropped area is skipped, and a height of 0 hides the area and
  // takes no room: with 170 and 44 above, the rankings start at 214, or at 258 once the strip is
  // shown.
  const auto place = [&y, width](QWidget* area, double height) {
    if (!area) return;
    area->setGeometry(0, y, width, static_cast<int>(height));
    area->setVisible(height > 0);
    y += static_cast<int>(height);
  };
  place(funcationAreaView_, heights_.funcationArea);
  place(issueView_, heights_.issue);
  place(fastTrackView_, heights_.fastTrack);
  place(mainAdView_, heights_.mainAd);
  place(top5RankListView_, heights_.top5);
  if (quickView_) quickView_->setGeometry(0, 0, width, static_cast<int>(kFastTrackHeight));
  if (quickButton_) quickButton_->setGeometry(0, 0, width, static_cast<int>(kFastTrackHeight));
  // Uses the screen's width, as heights_.mainAd does, so that the banner and its container agree
  // in height.
  if (mainAdVC_) mainAdVC_->setGeometry(0, 0, width, static_cast<int>(bannerHeight(platform::ui::Screen::width())));
  // The child controllers' views fill their containers, so this has to come after the containers
  // were placed. Children without a view or a parent widget are passed over.
  for (const auto& child : childViewControllers())
    if (QWidget* childView = child->viewIfLoaded(); childView && childView->parentWidget())
      childView->setGeometry(childView->parentWidget()->rect());
  contentScroll_->setContentSize(QSizeF(width, contentHeight_));
}

// Recomputes the heights and the content height from current state. heights_.mainAd is left as the
// banner's callback set it, and jumpQuick_ keeps a strip that was already shown. With a function
// area of 170 and neither strip nor banner the content is 170 + 44 + 232 + 40 = 486.
void Framework_MainPageVC::updatemainAdViewHeightViewConstraints() {
  // Every function item in sight, none behind a scroll inside the grid: two
  // rows take the 170 points the page gives, eleven items take a third.
  const std::size_t items = funcationArea_ ? funcationArea_->cellLabelArray().size()
                                           : Framework_MainPageFuncationAreaVC::items().size();
  heights_.funcationArea =
      Framework_MainPageFuncationAreaVC::heightFor(platform::ui::Screen::width(), items);
  heights_.issue = 44;
  heights_.fastTrack = jumpQuick_ ? kFastTrackHeight : 0;
  heights_.top5 = 232;
  contentHeight_ = heights_.content();
  layoutAreas();
}

// The order matters: the areas must exist before startRankingLoop(), which returns without a
// rankings controller, and before the heights are computed from the function items. The pending
// action comes last because it may push another page over this one.
void Framework_MainPageVC::viewDidAppear(bool animated) {
  Framework_BaseViewController::viewDidAppear(animated);
  if (isFirstUpload_) {
    initEveryAreaView();
    senderFashTrackData();
    isFirstUpload_ = false;
  }
  startRankingLoop();
  // Undoes the disabling in toCustomerServiceBtnClik() when the user comes back.
  if (customerBtn_) customerBtn_->setEnabled(true);
  updatemainAdViewHeightViewConstraints();
  runPendingAction();
}

// A covered page makes no ranking requests; viewDidAppear() starts the loop again.
void Framework_MainPageVC::viewWillDisappear(bool animated) {
  Framework_BaseViewController::viewWillDisappear(animated);
  rankLoop_.stop();
}

// Static, so the texts can be collected before any page or area exists. They are joined as
// function titles, list titles, then medal texts.
std::vector<platform::ui::ShownText> Framework_MainPageVC::textsShownByAreas() {
  std::vector<platform::ui::ShownText> texts = Framework_MainPageFuncationAreaVC::titlesShown();
  for (auto&& more : {Framework_MainPageTop5RankListVC::titlesShown(), mainpage::artwork::medalTexts()})
    texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

// Fills the containers with their controllers. viewDidAppear() calls it once, guarded by
// isFirstUpload_; a controller the storyboard cannot supply is skipped and its container stays
// empty.
void Framework_MainPageVC::initEveryAreaView() {
  const platform::ui::Storyboard storyboard(mainpage::kMainPageStoryboard);
  funcationArea_ = storyboard.instantiate<Framework_MainPageFuncationAreaVC>(mainpage::kFuncationAreaVC);
  if (funcationArea_ && funcationAreaView_) addChildView(funcationArea_, funcationAreaView_, funcationAreaView_->rect());
  // A changed number of items can change the number of rows, so the areas below have to move; the
  // stacking is redone for the whole page.
  if (funcationArea_)
    funcationArea_->setItemsChanged([this] {
      if (isViewLoaded()) updatemainAdViewHeightViewConstraints();
    });

  if (mainAdView_) {
    mainAdVC_ = new Framework_MainPageAdvertisementVC(mainAdView_);
    // The delegate is set before the banner loads, so a reload it reports can reach this page. The
    // banner stays hidden until MainPageAdvertisementVCReloadVeiw() finds adverts.
    mainAdVC_->setDelegate(this);
    mainAdVC_->hide();
    mainAdVC_->viewDidLoadView();
  }

  top5RankListVC_ = storyboard.instantiate<Framework_MainPageTop5RankListVC>(mainpage::kTop5RankListVC);
  if (top5RankListVC_ && top5RankListView_) {
    // Both flags are set before the loop starts: the first pass then fetches both lists, and the
    // page begins on the issue list.
    isfirstShow_->store(true);
    top5RankListVC_->setIsIssue(true);
    addChildView(top5RankListVC_, top5RankListView_, top5RankListView_->rect());
  }
  layoutAreas();
}

// Everything a pass needs is gathered here on the main thread. The pass captures the source, the
// two shared flags and a weak pointer, but not this page, so a pass still running while the page
// goes away does not reach into it.
void Framework_MainPageVC::startRankingLoop() {
  if (!top5RankListVC_) return;
  const auto source = mainpage::Framework_RankingSource::of(*Framework_MemoryData::GetInstance());
  const std::shared_ptr<const std::atomic<bool>> issueShown = top5RankListVC_->isIssueFlag();
  const std::shared_ptr<std::atomic<bool>> firstShow = isfirstShow_;
  const std::weak_ptr<Framework_MainPageTop5RankListVC> target = top5RankListVC_;
  rankLoop_.start(std::chrono::seconds(0), kRankingRefresh,
                  [source, issueShown, firstShow, target](const ScreenLoop::Pass& pass) {
                    // exchange() reads and clears the flag in one step, so one pass fetches both
                    // lists. The flag outlives a stop: when the page reappears, the new loop
                    // fetches the shown list alone. With the orders page shown, for example, later
                    // passes run just queryTimebargainData().
                    const bool both = firstShow->exchange(false);
                    const bool issue = issueShown->load();
                    if (both || issue) {
                      // A query without a result posts nothing, so the list installed earlier
                      // stays on screen.
                      if (auto list = Framework_MainPageTop5RankListVC::queryIssueData(source))
                        pass.post([target, list = std::move(*list)]() mutable {
                          // dispose() may have released the rankings controller between the query
                          // and this call; the list is then discarded.
                          if (const auto top5 = target.lock()) top5->installIssueList(std::move(list));
                        });
                    }
                    if (both || !issue) {
                      if (auto list = Framework_MainPageTop5RankListVC::queryTimebargainData(source))
                        pass.post([target, list = std::move(*list)]() mutable {
                          if (const auto top5 = target.lock()) top5->installOrderList(std::move(list));
                        });
                    }
                  },
                  rankingClock_);
}

// The banner reports its adverts here. Its height has to be stored before the update, which reads
// heights_.mainAd for both the stacking and the content height.
void Framework_MainPageVC::MainPageAdvertisementVCReloadVeiw() {
  if (!mainAdVC_ || mainAdVC_->adArray().empty()) {
    heights_.mainAd = 0;
    return;
  }
  heights_.mainAd = bannerHeight(platform::ui::Screen::width());
  mainAdVC_->show();
  updatemainAdViewHeightViewConstraints();
}

// Asks for the fast-track records away from the main thread, since the request blocks. A failed or
// refused request leaves the strip as it is; a successful answer without a list counts as empty
// and hides it.
void Framework_MainPageVC::senderFashTrackData() {
  const auto store = Framework_MemoryData::GetInstance();
  const auto channel = store->tarlo_httpTrade();
  if (!channel) return;
  std::weak_ptr<ViewController> weak = weak_from_this();
  platform::dispatch::globalQueue().async([channel, weak] {
    const auto reply = channel->sendSynchronousRequestVO(std::make_shared<Orvane_GethyperchannelRequestVO>());
    const auto* answer = dynamic_cast<const Orvane_GethyperchannelResponseVO*>(reply.get());
    if (!reply || reply->error() || !answer) {
      if (reply && reply->error()) mainpage::logExchangeFailure("Framework_MainPageVC", *reply->error());
      return;
    }
    if (!answer->isSuccess()) return;
    std::vector<Orvane_GethyperchannelResultListRec> records;
    if (answer->resultList && answer->resultList->kstdArray) records = *answer->resultList->kstdArray;
    platform::dispatch::mainQueue().async([weak, records = std::move(records)] {
      if (const auto page = std::static_pointer_cast<Framework_MainPageVC>(weak.lock())) page->showFastTrack(records);
    });
  });
}

// Shows or hides the strip. contentHeight_ grows by the strip's 44 points here, and jumpQuick_
// makes the next full recomputation arrive at the same sum instead of folding the strip away.
void Framework_MainPageVC::showFastTrack(const std::vector<Orvane_GethyperchannelResultListRec>& records) {
  if (!quickView_ || !fastTrackView_) return;
  if (records.empty()) {
    heights_.fastTrack = 0;
    jumpQuick_ = false;
    layoutAreas();
    return;
  }
  heights_.fastTrack = kFastTrackHeight;
  contentHeight_ += kFastTrackHeight;
  jumpQuick_ = true;
  layoutAreas();
  quickView_->setFileServer(Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""));
  quickView_->startAmimalWithArray(records);
  // A transparent layer for clicks: made after quickView_, it lies above it and receives the
  // touches. The strip is already visible by now, and Qt does not show a child added to a visible
  // parent by itself, hence show(). The final layoutAreas() gives it its size.
  auto* button = new Button(fastTrackView_, Button::Type::Custom);
  button->setObjectName(QStringLiteral("quickButton"));
  button->setFocusPolicy(Qt::StrongFocus);
  button->addAction([this](Button&) { goCashCommodity(); });
  button->show();
  quickButton_ = button;
  layoutAreas();
}

// Opens the page of the image the strip reports at the moment of the click. A record without a
// jump address gives an empty URL, for which the shop page loads nothing.
void Framework_MainPageVC::goCashCommodity() {
  if (!quickView_ || !quickView_->imageInfo() || !navigationController()) return;
  auto page = platform::ui::Storyboard(mainpage::kMainPageStoryboard)
                  .instantiate<Framework_MainPageSecurityAndIssueShopWebVC>(mainpage::kShopWebVC);
  if (!page) return;
  page->setURL(quickView_->imageInfo()->jumpURL.value_or(""));
  navigationController()->pushViewController(page, true);
}

// Looks up the server name with two requests, one after the other. The disabled button is the lock
// against a second lookup, so each way out of the worker has to call enableAgain(); a new early
// return without it would leave the button dead.
void Framework_MainPageVC::severInfoBtnClick() {
  if (!sarvolenBtn_ || !sarvolenBtn_->isEnabled()) return;
  sarvolenBtn_->setEnabled(false);
  const auto store = Framework_MemoryData::GetInstance();
  // The channels, the user and the clock are taken on the main thread, so the worker does not go
  // back to the shared store.
  const auto userMarket = store->tarlo_httpTrade();
  const auto central = store->httpTrade();
  const auto user = store->logonUserInfo();
  const auto clock = platform::Clock::defaultClock();
  std::weak_ptr<ViewController> weak = weak_from_this();
  const auto enableAgain = [weak] {
    platform::dispatch::mainQueue().async([weak] {
      if (const auto page = std::static_pointer_cast<Framework_MainPageVC>(weak.lock()))
        if (page->sarvolenBtn_) page->sarvolenBtn_->setEnabled(true);
    });
  };
  platform::dispatch::globalQueue().async([userMarket, central, user, clock, weak, enableAgain] {
    if (!userMarket || !central) {
      enableAgain();
      return;
    }
    auto first = std::make_shared<ServerNameReqVO>();
    auto second = std::make_shared<Framework_GetCurrentQZJNameRequestVO>();
    if (user) {
      first->pinsCode = second->pinsCode = user->pinsCode;
      first->sessionID = second->sessionID = user->sessionID;
    }
    const auto firstReply = userMarket->sendSynchronousRequestVO(first);
    // server points into firstReply, and its result is read again when the name is put together,
    // so the reply must stay in scope until then. The same holds for front and secondReply.
    const auto* server = dynamic_cast<const ServerNameRepVO*>(firstReply.get());
    if (!firstReply || firstReply->error() || !server) {
      if (firstReply && firstReply->error()) mainpage::logExchangeFailure("Framework_MainPageVC", *firstReply->error());
      enableAgain();
      return;
    }
    if (!server->result || !server->result->isAnswered() || !server->result->server) {
      enableAgain();
      return;
    }
    const auto secondReply = central->sendSynchronousRequestVO(second);
    const auto* front = dynamic_cast<const Framework_GetCurrentQZJNameResponseVO*>(secondReply.get());
    if (!secondReply || secondReply->error() || !front) {
      if (secondReply && secondReply->error())
        mainpage::logExchangeFailure("Framework_MainPageVC", *secondReply->error());
      enableAgain();
      return;
    }
    if (!front->result || !front->result->accepted()) {
      VLOG_ERROR("查询服务器名称出错:%s", secondReply->description().c_str());
      enableAgain();
      return;
    }
    // The two answers are joined without a separator; if the second has no name, the first stands
    // alone.
    const QString name = QString::fromStdString(*server->result->server + front->result->serverName.value_or(""));
    platform::dispatch::mainQueue().async([weak, name] {
      if (const auto page = weak.lock()) ServerName::showServerName(name, page->view());
    });
    // The rest comes after a shown name alone; the failures above enable the button at once. It
    // blocks this worker and not the main thread, and the empty stop token means it cannot be cut
    // short.
    clock->sleepUntil(clock->now() + kServerNameRest, std::stop_token());
    enableAgain();
  });
}

void Framework_MainPageVC::toPersonalCenterBtnClik() {
  auto* navigation = navigationController();
  if (!navigation) return;
  if (auto center = platform::ui::Storyboard(mainpage::kUserCenterStoryboard)
                        .instantiateViewControllerWithIdentifier(mainpage::kUserCenterVC))
    navigation->pushViewController(std::move(center), true);
}

// The button is disabled so that a quick second tap cannot push the page twice; viewDidAppear()
// enables it again.
void Framework_MainPageVC::toCustomerServiceBtnClik() {
  auto* navigation = navigationController();
  if (!navigation) return;
  customerBtn_->setEnabled(false);
  if (auto page = platform::ui::Storyboard(mainpage::kCustomerServiceStoryboard)
                      .instantiateViewControllerWithIdentifier(mainpage::kCustomerServiceVC))
    navigation->pushViewController(std::move(page), true);
}

void Framework_MainPageVC::gotoIssueVC() {
  auto* navigation = navigationController();
  if (!navigation) return;
  if (auto page = platform::ui::Storyboard(mainpage::kIssueStoryboard)
                      .instantiateViewControllerWithIdentifier(mainpage::kIssueMainVC))
    navigation->pushViewController(std::move(page), true);
}

// The stored flag keeps the introduction away on later loads. The overlay is hidden, not deleted,
// and goes with dispose().
void Framework_MainPageVC::introduceViewClick() {
  Framework_NSUserDefaultsTools::setFirstLoadMainPage(false);
  if (introduceView_) introduceView_->hide();
}

// Carries out an action left in the shared store. An entry with another name is left there
// untouched. For name "webShop" with info {"ID": "17"} the mall opens on product 17; without a
// text ID the product is empty.
void Framework_MainPageVC::runPendingAction() {
  const auto store = Framework_MemoryData::GetInstance();
  const nlohmann::json pending = store->moreActionDic();
  if (!pending.is_object() || pending.value("name", std::string()) != "webShop") return;
  std::string productID;
  if (const auto info = pending.find("info"); info != pending.end() && info->is_object()) {
    if (const auto id = info->find("ID"); id != info->end() && id->is_string()) productID = id->get<std::string>();
  }
  auto mall = Framework_ModuleEntries::webShop()->getWebShopVCWithStartVO(
      mainpage::webShopProductStartVO(*store, productID));
  if (mall && navigationController()) {
    mall->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(std::move(mall), true);
  }
  // Cleared even when no mall could be opened, so one entry is tried once and not at each
  // appearance.
  store->setMoreActionDic(nullptr);
}

// Stops whatever is running before its widgets go. isFirstUpload_ stays false, so a later
// appearance of this same page does not build the areas again.
void Framework_MainPageVC::dispose() {
  rankLoop_.stop();
  // Deletion waits for the event loop, so a handler of one of these widgets may still be on the
  // stack. The pointer is cleared at once, and layout code treats the area as gone from here on.
  const auto drop = [](QPointer<QWidget>& area) {
    if (area) {
      area->hide();
      area->deleteLater();
    }
    area.clear();
  };
  drop(introduceView_);
  // The controller leaves its parent while its container still exists; the container is dropped
  // afterwards. The rankings below follow the same order.
  if (funcationArea_) funcationArea_->removeFromParentViewController();
  drop(funcationAreaView_);
  drop(issueView_);
  if (quickView_) {
    quickView_->setIsAnimal(false);
    quickView_->setIsrun(false);
    quickView_->hide();
    quickView_->deleteLater();
  }
  quickView_.clear();
  drop(fastTrackView_);
  if (mainAdVC_) mainAdVC_->stopScroller();
  mainAdVC_.clear();
  drop(mainAdView_);
  if (top5RankListVC_) top5RankListVC_->removeFromParentViewController();
  drop(top5RankListView_);
  // The controllers are released last. With top5RankListVC_ empty, startRankingLoop() no longer
  // starts anything.
  funcationArea_.reset();
  top5RankListVC_.reset();
}
