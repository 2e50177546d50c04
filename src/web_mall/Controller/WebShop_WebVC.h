#pragma once

// The web mall's screen: the mall's pages in the web view, a load-progress
// line under the navigation bar, a close button, and the links the page
// hands to the application (WebShop_LinkRouter.h): the system browser,
// sharing a product, WeChat Pay and the Alipay web-pay hand-over. Payment
// outcomes come back as the frame's notifications "kWechatSuccess",
// "kWechatFail", "kAlipaySuccess" and "kAlipayFail", each of which loads its
// result page. Every load asks the server whatever the HTTP cache holds and
// times out after 20 seconds; a failed load shows nothing.
//
// Payment data (ids, nonces, packages, signs, orders, results) and the
// addresses that carry the user's pins code or session never reach the log:
// only that a request went and how it ended. Main thread.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/WebView.h"
#include "util/Views/SharePanel.h"
#include "web_mall/Controller/WebShop_BaseVC.h"
#include "web_mall/Utils/WebShop_LinkRouter.h"

namespace platform::ui {
class Button;
}

// A product being shared.
struct WebShop_ShareVO {
  std::string title;
  std::string desc;
  std::string detailURL;
  QImage image;
};

// The share panel of the mall: the channels of the state's three switches
// (WeChat's two when wexinShare, Weibo when sinaShare, QQ's two when
// qqShare), sharing the screen's width equally.
class WebShop_ShareVC final : public SharePanelViewController {
  Q_OBJECT
 public:
  WebShop_ShareVC();
};

// The thin line under the navigation bar that shows how far a page loaded.
class WebShop_ProgressView final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 2;
  explicit WebShop_ProgressView(QWidget* parent = nullptr);
  double progress() const { return progress_; }
  void setProgress(double progress);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double progress_ = 0;
};

class WebShop_WebVC final : public WebShop_BaseVC, public platform::ui::WebViewDelegate, public shareDelegate {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kLoadTimeout{20};

  WebShop_WebVC();
  ~WebShop_WebVC() override;

  platform::ui::WebView* myWebView() const { return myWebView_; }
  platform::ui::Button* closeButton() const { return closeButton_; }
  WebShop_ProgressView* progressView() const { return progressView_; }
  const std::optional<std::string>& successUrl() const { return successUrl_; }
  const std::optional<std::string>& failUrl() const { return failUrl_; }
  const std::optional<WebShop_ShareVO>& shareVO() const { return shareVO_; }
  // The share panel last shown (null before the first "shopshare" link).
  std::shared_ptr<WebShop_ShareVC> sharePanel() const { return sharePanel_; }
  // The address initWeb loaded last (empty: none).
  const QUrl& loadedUrl() const { return loadedUrl_; }

  // The logo of the mall bundle with `title` beside it, as the bar's title.
  void setNavigationItemTitle(const QString& title) override;
  // Leaves the mall.
  void closeVCClick();
  // Loads `address` (read tolerantly, see webshop::webAddressOf) from its
  // server; an empty or unreadable address loads nothing.
  void initWeb(const QString& address);
  // Hands a non-empty Alipay order to the Alipay client with the state's
  // aliPayScheme; its result loads returnUrl when isProcessUrlPay.
  void payWithUrlOrder(const std::string& order);

  // The result notifications.
  void alipayPaySuccess(const platform::Notification& notification);
  void alipayPayFail(const platform::Notification& notification);
  void weixinPaySuccess(const platform::Notification& notification);
  void weixinPayFail(const platform::Notification& notification);

  // shareDelegate: sends shareVO to channel `type` (0 to 4).
  void shareButtnClickWithType(int type) override;

  // WebViewDelegate.
  bool shouldStartLoad(platform::ui::WebView& view, const platform::ui::NavigationRequest& request) override;
  void progressChanged(platform::ui::WebView& view, double progress) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void addNotification();
  void weChatPay(const webshop::WeChatPayLink& link);
  // Fetches the product's picture off the main thread, then shows the panel.
  void shareProduct(const std::map<std::string, std::string>& query);
  void presentSharePanel();
  void loadResultPage(const std::optional<std::string>& address, const char* what);

  platform::ui::WebView* myWebView_ = nullptr;
  platform::ui::Button* closeButton_ = nullptr;
  QPointer<WebShop_ProgressView> progressView_;
  std::optional<std::string> successUrl_;
  std::optional<std::string> failUrl_;
  std::optional<WebShop_ShareVO> shareVO_;
  std::shared_ptr<WebShop_ShareVC> sharePanel_;
  QUrl loadedUrl_;
  platform::ObserverToken observers_[4];
};
