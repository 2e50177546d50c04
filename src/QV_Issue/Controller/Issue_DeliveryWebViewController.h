#pragma once

// The market's web version of bill management, for markets whose trading
// server names a delivery page: the https address the entry accepted, with
// the session, the trader and the trade mode in its query, in a web view
// that never accepts a certificate error. A failed load shows a fixed text
// in place of the page. The page loads once; navigation inside it is the
// web view's own. Main thread.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <string>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "platform/ui/WebView.h"

// "<deliveryURL>?sessionID=..&userID=..&FromModuleID=..&FromLogonType=mobile&LogonType=web",
// each value percent-escaped so that none can add or change a query item.
// An empty URL when the result is not a valid address.
QUrl Issue_deliveryPageURL(const std::string& deliveryURL, const std::string& sessionID, const std::string& traderID,
                           const std::string& moduleID);

class Issue_DeliveryWebViewController : public Issue_BaseViewController, public platform::ui::WebViewDelegate {
 public:
  // What the web view shows when the page does not load.
  static constexpr const char* kLoadFailedHtml = "提货单管理加载失败,请稍后重试!";

  Issue_DeliveryWebViewController() = default;
  ~Issue_DeliveryWebViewController() override;

  platform::ui::WebView* webView() const { return webView_; }
  // The address asked for (empty: none could be made).
  const QUrl& pageURL() const { return pageURL_; }
  // Whether the failure text replaced the page.
  bool showsFailure() const { return showsFailure_; }

  void webViewDidStartLoad(platform::ui::WebView& view) override;
  void webViewDidFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::ui::WebError& error) override;

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  QPointer<platform::ui::WebView> webView_;
  QUrl pageURL_;
  bool showsFailure_ = false;
};
