#pragma once

// The operator's web pages that the main page opens inside the application:
// customer service, the activity page, the page of a remote notification,
// a market's spot shop (or the fast-track strip's page) and the list of the
// markets that run a shop. Each page loads its address once, when its view
// loads, with a 60-second time-out; certificate errors are never accepted.
// Main thread.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/WebView.h"

// A screen that is one web view, scaled to fit, that does not bounce.
class Framework_MainPageWebPage : public Framework_BaseViewController, public platform::ui::WebViewDelegate {
  Q_OBJECT

 public:
  Framework_MainPageWebPage();
  ~Framework_MainPageWebPage() override;
  platform::ui::WebView* webView() const { return webView_; }
  // The address the page loaded (empty: none).
  const QUrl& loadedURL() const { return loadedURL_; }

  void webViewDidStartLoad(platform::ui::WebView& view) override;
  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::ui::WebError& error) override;

 protected:
  void viewDidLoad() override;
  // Loads `address`; an empty or unreadable one loads nothing.
  void loadAddress(const QUrl& address);
  // The web view's frame inside the root view (the whole view by default).
  virtual QRect webViewFrame(QSize viewSize) const { return QRect(QPoint(0, 0), viewSize); }
  virtual void layoutExtras(QSize /*viewSize*/) {}
  // Whether a failed load is replaced by the retry text.
  virtual bool showsRetryOnFailure() const { return true; }
  // Whether the indicator locks the page while it loads.
  virtual bool indicatorLocksView() const { return true; }

 private:
  platform::ui::WebView* webView_ = nullptr;
  QUrl loadedURL_;
};

// The customer-service page at the store's custAddress.
class Framework_CustomerServiceVC final : public Framework_MainPageWebPage {
  Q_OBJECT

 protected:
  void viewDidLoad() override;
};

// The activity page: the store's activeUrl, or the main page's setting
// activityURL while "getsa" gives none.
class Framework_ActivityVC final : public Framework_MainPageWebPage {
  Q_OBJECT

 public:
  static std::string activityAddress();

 protected:
  void viewDidLoad() override;
};

// The page a remote notification names: the store's detail address followed
// by the notification's path. The frame sets both properties before the
// view loads; a close button shows only when the page was presented.
class Framework_MainPageRemoteNotificationVC final : public Framework_MainPageWebPage {
  Q_OBJECT
  Q_PROPERTY(QString urlStrFromRemote READ urlStrFromRemote WRITE setUrlStrFromRemote)
  Q_PROPERTY(bool presented READ presented WRITE setPresented)

 public:
  const QString& urlStrFromRemote() const { return urlStrFromRemote_; }
  void setUrlStrFromRemote(const QString& url) { urlStrFromRemote_ = url; }
  bool presented() const { return presented_; }
  void setPresented(bool presented) { presented_ = presented; }
  platform::ui::Button* closeButton() const { return closeButton_; }
  void closeButtonClicked();

 protected:
  void viewDidLoad() override;
  QRect webViewFrame(QSize viewSize) const override;
  void layoutExtras(QSize viewSize) override;
  bool showsRetryOnFailure() const override { return false; }
  bool indicatorLocksView() const override { return false; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString urlStrFromRemote_;
  bool presented_ = false;
  platform::ui::Label* titleLabel_ = nullptr;
  platform::ui::Button* closeButton_ = nullptr;
};

// A market's shop page (or the fast-track strip's page), logged on with the
// user's pins code and session when it lies on an operator host. Opening it
// deletes the web profile's cookies; the title follows the page's
// document.title; the bar's back button goes back inside the page while it
// can (and shows the close button), else leaves.
class Framework_MainPageSecurityAndIssueShopWebVC final : public Framework_MainPageWebPage {
  Q_OBJECT

 public:
  // The page address without query; set before the push.
  void setURL(std::string url) { url_ = std::move(url); }
  const std::string& URL() const { return url_; }
  void webViewGoBackClick();
  void closeVCClick();
  platform::ui::Button* gobackButton() const { return gobackButton_; }
  platform::ui::Button* closeButton() const { return closeButton_; }

  void webViewDidFinishLoad(platform::ui::WebView& view) override;

 protected:
  void viewDidLoad() override;
  bool showsRetryOnFailure() const override { return false; }

 private:
  std::string url_;
  platform::ui::Button* gobackButton_ = nullptr;
  platform::ui::Button* closeButton_ = nullptr;
};

// The markets of the store whose type is "1" (they run a spot shop), as
// tiles; a tile opens the market's shop page.
class Framework_MainPageIssueShopMarketListVC final : public Framework_BaseViewController,
                                                      public platform::ui::CollectionViewDataSource,
                                                      public platform::ui::CollectionViewDelegate {
  Q_OBJECT

 public:
  ~Framework_MainPageIssueShopMarketListVC() override;
  void initData();
  const std::vector<Orvane_MarketResponseRecVO>& dateArray() const { return dateArray_; }
  platform::ui::CollectionView* collectionView() const { return collectionView_; }

  int numberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;

 protected:
  void viewDidLoad() override;

 private:
  std::vector<Orvane_MarketResponseRecVO> dateArray_;
  platform::ui::CollectionView* collectionView_ = nullptr;
};

// The grid of tiles of the main page's market and entry lists: three
// columns of tiles with 12-point gaps on a light grey ground, resized with
// the grid. The tiles are Framework_MainPageTileCell.
class Framework_MainPageTileGrid final : public platform::ui::CollectionView {
  Q_OBJECT

 public:
  Framework_MainPageTileGrid(QWidget* parent, const char* objectName, const char* reuseIdentifier);

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
