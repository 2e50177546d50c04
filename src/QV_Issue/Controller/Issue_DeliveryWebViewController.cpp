#include "QV_Issue/Controller/Issue_DeliveryWebViewController.h"

#include <QByteArray>
#include <chrono>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "platform/ui/Bundle.h"

namespace {

QByteArray deliveryWebQueryValue(const std::string& value) {
  return QUrl::toPercentEncoding(QString::fromStdString(value));
}

}  // namespace

QUrl Issue_deliveryPageURL(const std::string& deliveryURL, const std::string& sessionID, const std::string& traderID,
                           const std::string& moduleID) {
  // The address itself was checked as one absolute https URL; only the
  // values are escaped, the fixed keys and separators stay as they are.
  QByteArray address = QUrl(QString::fromStdString(deliveryURL), QUrl::StrictMode).toEncoded();
  if (address.isEmpty()) return {};
  address += "?sessionID=" + deliveryWebQueryValue(sessionID);
  address += "&userID=" + deliveryWebQueryValue(traderID);
  address += "&FromModuleID=" + deliveryWebQueryValue(moduleID);
  address += "&FromLogonType=mobile&LogonType=web";
  const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
  return url.isValid() ? url : QUrl();
}

Issue_DeliveryWebViewController::~Issue_DeliveryWebViewController() {
  if (webView_) webView_->setDelegate(nullptr);
}

void Issue_DeliveryWebViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(platform::ui::Bundle::named(IssueTrade::kBundleName).text("billQueryTitle"));
  webView_ = new platform::ui::WebView(view());
  webView_->setObjectName(QStringLiteral("webView"));
  webView_->setGeometry(0, 0, view()->width(), view()->height());
  webView_->setDelegate(this);
  if (const auto state = Issue_MemoryData::current())
    pageURL_ = Issue_deliveryPageURL(state->deliveryURL().value_or(""), state->sessionText(),
                                     state->session().traderID, state->moduleID().value_or(""));
  // No session or no address: nothing to load, the failure text says so.
  if (pageURL_.isEmpty()) {
    didFailLoad(*webView_, platform::ui::WebError{platform::ui::WebError::kCancelled, QString()});
    return;
  }
  webView_->loadUrl(pageURL_);
}

void Issue_DeliveryWebViewController::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  if (webView_) webView_->setGeometry(0, 0, view()->width(), view()->height());
}

void Issue_DeliveryWebViewController::webViewDidStartLoad(platform::ui::WebView&) {
  if (!showsFailure_) showActivityIndicatorView();
}

void Issue_DeliveryWebViewController::webViewDidFinishLoad(platform::ui::WebView&) { hideActivityIndicatorView(); }

void Issue_DeliveryWebViewController::didFailLoad(platform::ui::WebView& view, const platform::ui::WebError&) {
  hideActivityIndicatorView();
  // The failure text is shown once: when it cannot load either (no web
  // engine), nothing more is tried.
  if (showsFailure_) return;
  showsFailure_ = true;
  VLOG_ERROR("连接服务器失败!");
  view.loadHtml(QString::fromUtf8(kLoadFailedHtml));
}
