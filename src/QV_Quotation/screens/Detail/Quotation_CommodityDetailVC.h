#pragma once

// The commodity detail screen: the store's current commodity in three chart
// pages side by side (minute line, K-line, bills) on a paged scroller, the
// minute line in portrait in the first row of a table whose second section
// holds the commodity's F10 page under a one-tab header; a bottom bar with
// flash buy and sell (the trading side's quick order window embedded above
// the bar), the trade button, the my-commodity button and the comments
// button; a navigation bar with the market's name, the search and a refresh
// button, or the more menu (refresh, share) when the module has a share
// address; a page indicator and a one-time guide.
//
// Pages are built the first time they are reached; only the page shown keeps
// a running refresh thread. In landscape (the window turned) the bars go and
// the charts fill the screen on the same page.
//
// Main thread only; the feed's notifications arrive on it.

#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "QV_Quotation/screens/Detail/Quotation_MoreActionVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "util/Views/SharePanel.h"

class CustomPageControl;
class Quotation_CommentSession;
class Quotation_MinLineHeaderView;
class Quotation_ResizingView;

namespace quotation_notifications {
// A bid or ask price tapped on the detail screen's quote panel, posted on the
// main thread with no object; the price is decimal text at the commodity's
// precision under kSenderPriceKey (std::string).
inline constexpr const char* kSenderPrice = "quotationSenderPrice";
inline constexpr const char* kSenderPriceKey = "price";
}  // namespace quotation_notifications

class Quotation_CommodityDetailVC : public Quotation_BaseVC,
                                    public Quotation_CommodityDetailScreen,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::WebViewDelegate,
                                    public Quotation_MoreActionViewDelegate,
                                    public shareDelegate {
  Q_OBJECT

 public:
  static constexpr int kBottomBarHeight = 53;
  static constexpr int kHeaderHeight = 30;
  // The band under the charts in which the page dots stand, so that no
  // chart's time axis runs under them.
  static constexpr int kPageDotsBand = 6;
  static constexpr int kRetryRowHeight = 45;
  // The F10 page's load time-out.
  static constexpr std::chrono::seconds kF10Timeout{15};
  // Runs `call` after `delay` on the main queue (tests run it themselves).
  using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> call)>;

  Quotation_CommodityDetailVC();
  ~Quotation_CommodityDetailVC() override;

  void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }

  // ---- what the feed and the charts ask ----
  Quotation_ChartView* getCurMainView() override;
  // The one screen that turns with the window (Ctrl+R on the tab root).
  bool turnsToLandscape() const override { return true; }
  // The flash order's keypad lies over the chart's bottom: only the quick
  // order window moves.
  bool keepsSizeUnderKeyboard() const override { return true; }
  bool handleBackKey() override;
  Quotation_PaintMainView* minLineMainView() const { return minLineMainView_; }
  Quotation_PaintMainView* kLineMainView() const { return kLineMainView_; }
  Quotation_PaintMainView* billMainView() const { return billMainView_; }
  void sellBtnClick(platform::ui::Button& sender) override;
  void buyBtnClick(platform::ui::Button& sender) override;

  // ---- pager ----
  unsigned currentPageType() const { return currentPageType_; }
  int pageIndex() const { return pageIndex_; }
  platform::ui::ScrollView* allDetailScrowView() const { return scroll_; }
  platform::ui::TableView* minLineTableView() const { return table_; }
  CustomPageControl* pageControl() const { return pageControl_; }
  void gotoKLine();
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  // The feed's connection came back.
  void socketConnect();
  // The current chart page sends its periodic requests now.
  void refreshButtonClickHandle();
  bool isLandscape() const { return landscape_; }

  // ---- guide ----
  void initView();
  void hideGuidePageView();
  QWidget* guidePageView() const { return guide_; }
  int guideStep() const { return guideStep_; }

  // ---- search ----
  void searchButtonClickHandle();
  // The search's answer: the picked commodity becomes the one shown.
  void searchPicked(const Quotation_CommodityInfo& commodity);

  // ---- order hand-over ----
  void flashBuyButtonClickHandle() { flash(0); }
  void flashSellButtonClickHandle() { flash(1); }
  void tradeButtonClickHandle();
  // Embeds `controller`'s view above the bottom bar (the quick order window),
  // in place of the one shown: one at a time.
  void addOneprderViewController(std::shared_ptr<platform::ui::ViewController> controller);
  platform::ui::ViewController* oneprderViewController() const { return oneprder_.lock().get(); }
  // The keyboard lifts the quick order window (the whole screen on a
  // 480-point screen) and puts it back when it goes.
  void keyboardWillShow(const QRect& endFrame);
  void keyboardWillHide();
  platform::ui::Label* buyLabel() const { return buyLabel_; }
  platform::ui::Label* sellLabel() const { return sellLabel_; }
  QWidget* bottomMenuView() const { return bottomBar_; }

  // ---- my commodity ----
  void addDeleteMyCommodityButtonClickHandle();
  bool isMyCommodity() const { return isMyCommodity_; }
  platform::ui::Button* addDeleteMyCommodityButton() const { return myCommodityButton_; }
  void setMyCommodityButton();

  // ---- F10, comments, more menu, share ----
  Quotation_MinLineHeaderView* header();
  platform::ui::WebView* myWebView();
  double webHeight() const { return webHeight_; }
  bool webShouldRequest() const { return webShouldRequest_; }
  QUrl f10Url() const;
  void webViewStartWithUrl(const QUrl& url);
  platform::ui::Button* retryButton() const { return retry_; }
  void labelTap();
  bool shouldStartLoad(platform::ui::WebView&, const platform::ui::NavigationRequest& request) override;
  void webViewDidFinishLoad(platform::ui::WebView&) override;
  void didFailLoad(platform::ui::WebView&, const platform::ui::WebError& error) override;
  // The page's body height, measured: the F10 row takes it (clamped).
  void f10HeightMeasured(double pageHeight);
  void loadWebFailed();

  void openComment();
  // The comment requests of the screen (null before the first check).
  Quotation_CommentSession* commentSession() const { return comments_.get(); }
  platform::ui::Button* HBButton() const { return hbButton_; }
  void huiBaClickHandle();

  Quotation_MoreActionVC* moreActionView() const { return moreAction_.get(); }
  void moreBtnClick();
  void moreActionViewWithDidSelectRow(int row) override;
  SharePanelViewController* shareController() const { return shareController_.get(); }
  void shareButtnClickWithType(int type) override;

  // ---- table ----
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForHeaderInSection(platform::ui::TableView&, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int section) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void setNavigationBar();
  void buildBottomBar();
  void layout(QSize size);
  void initDetailPageWithDetailScrollView();
  void pageReached();
  Quotation_PaintMainView* makePage(unsigned pageCode, const QRect& frame);
  Quotation_PaintMainView* mainViewOf(unsigned pageCode) const;
  void cleanAllMainView();
  void repaintAllMainView();
  void orientationChanged();
  void setBottomCaptions();
  void flash(int side);
  void removeOneprderView();
  void schedule(std::chrono::milliseconds delay, std::function<void()> call);
  void showPrompt(const QString& text);
  void postPrice(int tag);
  // The reconnection notice shown (in a band of its own above the pages) or hidden.
  void showReconnectionNotice(bool shown);
  int noticeBand() const;
  int scrollHeight() const;
  double sectionZeroHeight() const;
  void reloadF10Row();
  void setCommentButtonOpen(bool open);
  std::weak_ptr<Quotation_CommodityDetailVC> weakSelf();

  Scheduler scheduler_;
  Quotation_ResizingView* root_ = nullptr;
  QWidget* holder_ = nullptr;  // hidden owner of the cells, header and web view
  platform::ui::ScrollView* scroll_ = nullptr;
  // Guarded: the window may take the view tree down before the screen ends.
  QPointer<platform::ui::TableView> table_;
  QPointer<platform::ui::TableViewCell> chartCell_;
  QPointer<platform::ui::TableViewCell> webCell_;
  CustomPageControl* pageControl_ = nullptr;
  QPointer<Quotation_PaintMainView> minLineMainView_;
  QPointer<Quotation_PaintMainView> kLineMainView_;
  QPointer<Quotation_PaintMainView> billMainView_;
  unsigned currentPageType_ = Quotation_PageCode::kMinLine;
  int pageIndex_ = 0;
  bool landscape_ = false;

  QWidget* bottomBar_ = nullptr;
  platform::ui::Button* flashBuyButton_ = nullptr;
  platform::ui::Button* flashSellButton_ = nullptr;
  platform::ui::Button* tradeButton_ = nullptr;
  platform::ui::Button* myCommodityButton_ = nullptr;
  platform::ui::Button* hbButton_ = nullptr;
  platform::ui::Label* buyLabel_ = nullptr;
  platform::ui::Label* sellLabel_ = nullptr;
  bool hasComments_ = false;
  bool isMyCommodity_ = false;
  std::weak_ptr<platform::ui::ViewController> oneprder_;
  int oneprderLift_ = 0;  // how far the quick order window is lifted now
  std::vector<QMetaObject::Connection> keyboardConnections_;

  QPointer<QWidget> guide_;
  int guideStep_ = 0;

  QPointer<Quotation_MinLineHeaderView> header_;
  bool headerItemsSet_ = false;
  QPointer<platform::ui::WebView> webView_;
  QPointer<platform::ui::Button> retry_;
  QUrl f10Page_;
  double webHeight_ = 0;
  bool webShouldRequest_ = true;

  std::unique_ptr<Quotation_CommentSession> comments_;
  std::shared_ptr<Quotation_MoreActionVC> moreAction_;
  std::shared_ptr<SharePanelViewController> shareController_;
  std::vector<platform::ObserverToken> observers_;
};

// Registers the detail screen as the initial screen of "Quotation_CommodityDetail"
// and the share panel as "Quotation_Share" / "Quotation_ShareViewController".
// Main thread; idempotent.
void Quotation_registerCommodityDetailScreen();
