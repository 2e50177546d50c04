// The web engine module: Qt WebEngine behind the seam of
// platform/ui/WebEngineModule.h, loaded by the web view on first use.

#include "platform/ui/WebEngineModule.h"

#include <QOpenGLContext>
#include <QPointer>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

using platform::ui::NavigationRequest;
namespace webengine = platform::ui::webengine;

NavigationRequest::Type navigationTypeOf(QWebEnginePage::NavigationType t) {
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

// Qt Quick draws the pages. Where the platform has no OpenGL (the offscreen
// platform of tests and headless runs) it is told, before the engine starts,
// to draw in software, as the engine then does anyway, rather than look for
// a GL backend it cannot have and warn that it found none.
void chooseRenderingOnce() {
  static const bool chosen = [] {
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !(shared && shared->isValid()))
      qputenv("QT_QUICK_BACKEND", "software");
    return true;
  }();
  (void)chosen;
}

// The application's own link schemes, as registered.
QList<QByteArray>& ownLinkSchemes() {
  static QList<QByteArray> schemes;
  return schemes;
}

// Serves nothing: a navigation to one of the application's own schemes is
// the host's to decide (Host::allowNavigation); one it lets through fails
// here. Without a handler the engine drops such links before asking.
class RefusingSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// The application's one profile; its storage lives in the folder the first
// page names.
QWebEngineProfile* applicationProfile(const QString& folder) {
  static QWebEngineProfile* const profile = [&folder] {
    chooseRenderingOnce();
    auto* made = new QWebEngineProfile(QStringLiteral("velk"));
    for (const QByteArray& scheme : ownLinkSchemes())
      made->installUrlSchemeHandler(scheme, new RefusingSchemeHandler(made));
    if (!folder.isEmpty()) {
      made->setPersistentStoragePath(folder + QStringLiteral("/storage"));
      made->setCachePath(folder + QStringLiteral("/cache"));
    }
    return made;
  }();
  return profile;
}

// The address text of a navigation: an address QUrl could not parse keeps
// its source only in the parse error ("...; source was \"TEXT\";").
QString navigationText(const QUrl& url) {
  if (url.isValid()) return url.toString(QUrl::FullyEncoded);
  const QString error = url.errorString();
  static const QString kSource = QStringLiteral("source was \"");
  const qsizetype begin = error.indexOf(kSource);
  const qsizetype end = error.lastIndexOf(QStringLiteral("\";"));
  if (begin < 0 || end < begin + kSource.size()) return {};
  const QString source = error.mid(begin + kSource.size(), end - begin - kSource.size());
  // Only a whole address counts (a component's source lacks the scheme).
  return source.startsWith(url.scheme() + QLatin1Char(':'), Qt::CaseInsensitive) ? source : QString();
}

class FilteringPage final : public QWebEnginePage {
 public:
  FilteringPage(QWebEngineProfile* profile, webengine::Host& host, QObject* parent)
      : QWebEnginePage(profile, parent), host_(host) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return host_.allowNavigation(NavigationRequest{url, navigationTypeOf(type), isMainFrame, navigationText(url)});
  }
  // A link meant for a new window opens in this view, through the same filter.
  QWebEnginePage* createWindow(WebWindowType) override { return this; }

 private:
  webengine::Host& host_;
};

class EngineOverQtWebEngine final : public webengine::Engine {
 public:
  explicit EngineOverQtWebEngine(const webengine::Setup& setup) : view_(new QWebEngineView(setup.parent)) {
    webengine::Host& host = *setup.host;
    auto* page = new FilteringPage(applicationProfile(setup.profileFolder), host, view_);
    view_->setPage(page);
    QObject::connect(page, &QWebEnginePage::loadingChanged, view_, [&host](const QWebEngineLoadingInfo& info) {
      webengine::LoadEvent event;
      event.url = info.url();
      switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus: event.kind = webengine::LoadEvent::Kind::Started; break;
        case QWebEngineLoadingInfo::LoadSucceededStatus: event.kind = webengine::LoadEvent::Kind::Succeeded; break;
        case QWebEngineLoadingInfo::LoadStoppedStatus: event.kind = webengine::LoadEvent::Kind::Stopped; break;
        case QWebEngineLoadingInfo::LoadFailedStatus: event.kind = webengine::LoadEvent::Kind::Failed; break;
      }
      event.code = info.errorCode();
      event.message = info.errorString();
      host.loadingChanged(event);
    });
    // Only an unknown issuer can be vouched for (by the host's CA file); any
    // other fault (expired, wrong name, revoked, weak) is refused as found.
    QObject::connect(page, &QWebEnginePage::certificateError, view_, [&host](QWebEngineCertificateError error) {
      QList<QByteArray> chain;
      for (const QSslCertificate& cert : error.certificateChain()) chain.push_back(cert.toDer());
      if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && error.isOverridable() &&
          host.trustUnknownIssuer(chain, error.url().host())) {
        error.acceptCertificate();
      } else {
        error.rejectCertificate();
      }
    });
    QObject::connect(page, &QWebEnginePage::loadProgress, view_, [&host](int percent) { host.progressChanged(percent); });
    // A web process that could not start or ended: the page failed to load.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view_,
                     [&host, page](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                       if (status == QWebEnginePage::NormalTerminationStatus) return;
                       qWarning("WebView: the web process of %s ended (status %d, exit code %d)",
                                qPrintable(page->url().toString()), int(status), exitCode);
                       webengine::LoadEvent event;
                       event.kind = webengine::LoadEvent::Kind::Failed;
                       event.url = page->url();
                       event.code = -1;
                       event.message = QStringLiteral("网页进程已结束");
                       host.loadingChanged(event);
                     });
  }
  ~EngineOverQtWebEngine() override { delete view_.data(); }

  QWidget* widget() override { return view_; }
  void load(const QUrl& url) override { view_->load(url); }
  void loadFromSource(const QUrl& url) override {
    QWebEngineHttpRequest request(url);
    request.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    view_->load(request);
  }
  void setHtml(const QString& html, const QUrl& baseUrl) override { view_->setHtml(html, baseUrl); }
  void runJavaScript(const QString& script, std::function<void(const QVariant&)> callback) override {
    // With the page's scripts off, the app's own script runs in the
    // application's world, which the setting does not stop.
    const quint32 world = scriptsEnabled_ ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
    if (callback)
      view_->page()->runJavaScript(script, world, [cb = std::move(callback)](const QVariant& v) { cb(v); });
    else
      view_->page()->runJavaScript(script, world);
  }
  void setScriptsEnabled(bool enabled) override {
    scriptsEnabled_ = enabled;
    view_->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
  }
  bool canGoBack() const override { return view_->history()->canGoBack(); }
  bool canGoForward() const override { return view_->history()->canGoForward(); }
  void back() override { view_->back(); }
  void forward() override { view_->forward(); }
  void reload() override { view_->reload(); }
  void stop() override { view_->stop(); }
  QUrl url() const override { return view_->url(); }
  QString title() const override { return view_->title(); }

 private:
  QPointer<QWebEngineView> view_;
  bool scriptsEnabled_ = true;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) webengine::Engine* velk_createWebEngine(const webengine::Setup& setup) {
  if (setup.interfaceVersion != webengine::kInterfaceVersion || !setup.host) return nullptr;
  chooseRenderingOnce();
  return new EngineOverQtWebEngine(setup);
}

extern "C" __attribute__((visibility("default"))) void velk_deleteAllWebCookies(const QString& profileFolder) {
  applicationProfile(profileFolder)->cookieStore()->deleteAllCookies();
}

extern "C" __attribute__((visibility("default"))) void velk_registerWebSchemes(const QList<QByteArray>& schemes) {
  for (const QByteArray& name : schemes) {
    if (QWebEngineUrlScheme::schemeByName(name).name() == name) continue;
    ownLinkSchemes().push_back(name);
    // A path-only scheme ("shopshare:..." or "shopshare://...") that a page
    // may navigate to like any link; nothing serves it, the host decides.
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
  }
}
