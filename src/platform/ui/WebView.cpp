#include "platform/ui/WebView.h"

#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>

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
}  // namespace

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

void WebView::deleteAllCookies() { profile()->cookieStore()->deleteAllCookies(); }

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
