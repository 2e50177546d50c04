#include "platform/ui/WebView.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

#include "platform/foundation/Paths.h"

namespace platform::ui {

namespace {
NavigationRequest::Type typeOf(QWebEnginePage::NavigationType t) {
  switch (t) {
    case QWebEnginePage::NavigationTypeLinkClicked: return NavigationRequest::Type::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped: return NavigationRequest::Type::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return NavigationRequest::Type::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return NavigationRequest::Type::BackForward;
    case QWebEnginePage::NavigationTypeReload: return NavigationRequest::Type::Reload;
    case QWebEnginePage::NavigationTypeRedirect: return NavigationRequest::Type::Redirect;
    default: return NavigationRequest::Type::Other;
  }
}
std::string& webTrustedCAFile() {
  static std::string path;
  return path;
}

struct WebX509Free {
  void operator()(X509* cert) const { X509_free(cert); }
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
  void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
};

std::unique_ptr<X509, WebX509Free> webX509FromDer(const QByteArray& der) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
  return std::unique_ptr<X509, WebX509Free>(d2i_X509(nullptr, &bytes, der.size()));
}

// Only an unknown issuer can be vouched for by the CA file; any other fault
// (expired, wrong name, revoked, weak) is refused as the engine found it.
void webDecideCertificateError(QWebEngineCertificateError error) {
  QList<QByteArray> chain;
  for (const QSslCertificate& cert : error.certificateChain()) chain.push_back(cert.toDer());
  if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && error.isOverridable() &&
      WebView::chainsToTrustedCA(chain, error.url().host())) {
    error.acceptCertificate();
  } else {
    error.rejectCertificate();
  }
}
}  // namespace

void WebView::setTrustedCAFile(const std::string& path) { webTrustedCAFile() = path; }
std::string WebView::trustedCAFile() { return webTrustedCAFile(); }

bool WebView::chainsToTrustedCA(const QList<QByteArray>& chain, const QString& host) {
  const std::string caFile = webTrustedCAFile();
  if (caFile.empty() || chain.isEmpty() || host.isEmpty()) return false;
  std::unique_ptr<X509_STORE, WebX509Free> store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), caFile.c_str()) != 1) return false;
  const auto leaf = webX509FromDer(chain.front());
  std::unique_ptr<STACK_OF(X509), WebX509Free> untrusted(sk_X509_new_null());
  if (!leaf || !untrusted) return false;
  for (qsizetype i = 1; i < chain.size(); ++i) {
    auto cert = webX509FromDer(chain[i]);
    if (!cert || sk_X509_push(untrusted.get(), cert.get()) == 0) return false;
    cert.release();
  }
  std::unique_ptr<X509_STORE_CTX, WebX509Free> context(X509_STORE_CTX_new());
  if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), untrusted.get()) != 1) return false;
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  // The page's host: an IP address by its address entry, a name by its DNS names.
  const std::string name = host.toStdString();
  const bool isAddress = !QHostAddress(host).isNull();
  const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str())
                              : X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size());
  return named == 1 && X509_verify_cert(context.get()) == 1;
}

class WebView::Page : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, WebView* owner) : QWebEnginePage(profile, owner), owner_(owner) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return owner_->allowNavigation(NavigationRequest{url, typeOf(type), isMainFrame});
  }
  // A link meant for a new window opens in this view, through the same filter.
  QWebEnginePage* createWindow(WebWindowType) override { return this; }

 private:
  WebView* owner_;
};

QWebEngineProfile* WebView::profile() {
  static QWebEngineProfile* p = [] {
    auto* prof = new QWebEngineProfile(QStringLiteral("velk"));
    const std::filesystem::path base = platform::paths::tmp() / "webengine";
    platform::paths::ensureDirectory(base);
    prof->setPersistentStoragePath(QString::fromStdString((base / "storage").string()));
    prof->setCachePath(QString::fromStdString((base / "cache").string()));
    return prof;
  }();
  return p;
}

WebView::WebView(QWidget* parent) : QWidget(parent), view_(new QWebEngineView(this)), timeout_(new QTimer(this)) {
  view_->setPage(new Page(profile(), this));
  timeout_->setSingleShot(true);
  connect(timeout_, &QTimer::timeout, this, [this] {
    loading_ = true;  // counts even before the engine said it started
    finished(false, WebError::kTimedOut, QStringLiteral("请求超时"));
    timedOut_ = true;
    view_->stop();
  });
  QWebEnginePage* page = view_->page();
  connect(page, &QWebEnginePage::certificateError, this, &webDecideCertificateError);
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (timedOut_ || (!refused_.isEmpty() && info.url() == refused_)) return;
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus: started(); break;
      case QWebEngineLoadingInfo::LoadSucceededStatus: finished(true, 0, {}); break;
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Only a stop asked for by the app is news; the engine also stops
        // loads that another navigation replaced.
        if (stopRequested_) finished(false, WebError::kCancelled, info.errorString());
        else loading_ = false;
        stopRequested_ = false;
        break;
      case QWebEngineLoadingInfo::LoadFailedStatus: finished(false, info.errorCode(), info.errorString()); break;
    }
  });
  connect(page, &QWebEnginePage::loadProgress, this, [this](int percent) {
    progress_ = percent / 100.0;
    if (delegate_) delegate_->progressChanged(*this, progress_);
  });
}

WebView::~WebView() {
  delegate_ = nullptr;
  timeout_->stop();
}

bool WebView::allowNavigation(const NavigationRequest& request) {
  const bool ok = !delegate_ || delegate_->shouldStartLoad(*this, request);
  if (!ok && request.isMainFrame) refused_ = request.url;
  else if (request.isMainFrame) refused_.clear();
  return ok;
}

void WebView::started() {
  loading_ = true;
  if (delegate_) delegate_->webViewDidStartLoad(*this);
}

void WebView::finished(bool ok, int code, const QString& message) {
  timeout_->stop();
  if (!loading_ && !ok) return;  // a stop with nothing loading
  loading_ = false;
  if (!delegate_) return;
  if (ok) delegate_->webViewDidFinishLoad(*this);
  else delegate_->didFailLoad(*this, WebError{code, message});
}

void WebView::loadUrl(const QUrl& url, std::chrono::milliseconds timeout) {
  timedOut_ = false;
  timeout_->start(int(timeout.count()));
  view_->load(url);
}

void WebView::loadHtml(const QString& html, const QUrl& baseUrl) {
  timeout_->stop();
  timedOut_ = false;
  view_->setHtml(html, baseUrl);
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> callback) {
  if (callback) {
    view_->page()->runJavaScript(script, [cb = std::move(callback)](const QVariant& v) { cb(v); });
  } else {
    view_->page()->runJavaScript(script);
  }
}

bool WebView::canGoBack() const { return view_->history()->canGoBack(); }
bool WebView::canGoForward() const { return view_->history()->canGoForward(); }
void WebView::goBack() {
  timedOut_ = false;
  view_->back();
}
void WebView::goForward() {
  timedOut_ = false;
  view_->forward();
}
void WebView::reload() {
  timedOut_ = false;
  view_->reload();
}
void WebView::stop() {
  stopRequested_ = loading_;
  view_->stop();
}
QUrl WebView::url() const { return view_->url(); }
QString WebView::title() const { return view_->title(); }

void WebView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  view_->setGeometry(rect());
}

}  // namespace platform::ui
