/*
 * Shows web pages in a widget whose engine comes from a library loaded at run time, and keeps the
 * process-wide state around it: the loaded library, the link schemes, the CA file and the sandbox
 * choice. A view makes its engine in startEngine and passes itself as the host, so commands go
 * down through engine_ and news comes back through allowNavigation, loadingChanged and
 * progressChanged. Loads asked for before the engine exists wait in one slot. Outcomes pass
 * through finished, which stops the time-out and tells the delegate. The sandbox set-up and the
 * schemes must come before the first engine.
 */
#include "platform/ui/WebView.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "platform/foundation/Modules.h"
#include "platform/foundation/Paths.h"

namespace platform::ui {

namespace {

// Where the engine module is looked for: VELK_WEBENGINE_MODULE alone when it
// is set, otherwise the module this build made, then beside the executable.
std::vector<QString> webEngineModuleCandidates() {
#ifdef VELK_WEBENGINE_MODULE_PATH
  const char* built = VELK_WEBENGINE_MODULE_PATH;
#else
  const char* built = nullptr;
#endif
  std::vector<QString> candidates;
  for (const std::string& file : platform::moduleCandidates("VELK_WEBENGINE_MODULE", built, "libvelk_webengine.so"))
    candidates.push_back(QString::fromStdString(file));
  return candidates;
}

std::string& webTrustedCAFile() {
  static std::string path;
  return path;
}

// One deleter for the four OpenSSL types held here. The overload for a stack also frees the
// certificates in it, so a certificate pushed onto such a stack must no longer be owned elsewhere.
struct WebX509Free {
  void operator()(X509* cert) const { X509_free(cert); }
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
  void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
};

std::unique_ptr<X509, WebX509Free> webX509FromDer(const QByteArray& der) {
  // d2i_X509 moves the pointer it is given past what it read, so it gets a local copy. Bytes that
  // do not parse give null, which callers check.
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
  return std::unique_ptr<X509, WebX509Free>(d2i_X509(nullptr, &bytes, der.size()));
}

// Loads the module once per process (it stays loaded); null when no candidate
// loads.
QLibrary* webEngineLibrary() {
  // A search that found nothing is remembered too: later calls return null without trying the
  // candidates again.
  static std::once_flag once;
  static QLibrary* loaded = nullptr;
  std::call_once(once, [] {
    for (const QString& file : webEngineModuleCandidates()) {
      auto* library = new QLibrary(file);  // never unloaded
      // A library that loads but lacks the entry point is passed over like one that does not load,
      // and the next candidate is tried.
      if (library->load() && library->resolve(webengine::kCreateSymbol)) {
        loaded = library;
        return;
      }
      qWarning("WebView: the web engine module %s did not load: %s", qPrintable(file),
               qPrintable(library->errorString()));
      delete library;
    }
  });
  return loaded;
}

webengine::CreateEngine webEngineFactory() {
  QLibrary* library = webEngineLibrary();
  return library ? reinterpret_cast<webengine::CreateEngine>(library->resolve(webengine::kCreateSymbol)) : nullptr;
}

// The folder of the application's web profile.
QString webProfileFolder() {
  const std::filesystem::path folder = platform::paths::tmp() / "webengine";
  platform::paths::ensureDirectory(folder);
  return QString::fromStdString(folder.string());
}

// Set by startEngine once it has called the module's factory; from then on registerSchemes turns
// new schemes away.
bool gEngineLoaded = false;

// Whether an unprivileged process may make the user namespace the engine's
// sandbox stands on, as far as the kernel's settings tell (reading them costs
// no process of its own, unlike trying).
bool webUserNamespacesAvailable() {
  // Gives nothing when the file is missing or holds no number. An empty optional equals neither 0
  // nor 1 in the tests below, so a setting this kernel lacks counts as no restriction.
  const auto setting = [](const char* file) -> std::optional<long> {
    std::ifstream in(file);
    long value = 0;
    if (in >> value) return value;
    return std::nullopt;
  };
  if (setting("/proc/sys/user/max_user_namespaces") == 0L) return false;
  if (setting("/proc/sys/kernel/unprivileged_userns_clone") == 0L) return false;
  if (setting("/proc/sys/kernel/apparmor_restrict_unprivileged_userns") == 1L) return false;
  return true;
}

QList<QByteArray>& webRegisteredSchemes() {
  static QList<QByteArray> schemes;
  return schemes;
}

// Hands the registered schemes to the engine once, before its first page.
void webRegisterSchemesOnce(QLibrary* library) {
  static bool done = false;
  if (done || !library) return;
  // Set only after the null check, so a call without a library does not use up the one hand-over.
  done = true;
  if (auto registerSchemes =
          reinterpret_cast<webengine::RegisterSchemes>(library->resolve(webengine::kRegisterSchemesSymbol)))
    registerSchemes(webRegisteredSchemes());
}

}  // namespace

std::string WebView::prepareApplication() {
  // The module's WebEngine needs a global OpenGL share context, made with the
  // application; asking for it costs nothing until a context is used.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  SandboxFacts facts;
  facts.root = ::geteuid() == 0;
  facts.userNamespaces = webUserNamespacesAvailable();
  facts.disableSandbox = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  facts.chromiumFlags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string reason = sandboxUnavailable(facts);
  // Reached only when the variable was unset or empty, because sandboxUnavailable gives no reason
  // otherwise; the last argument lets "1" replace an empty value.
  if (!reason.empty()) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  return reason;
}

// The user's own choices are tested first, so a root process started with --no-sandbox gets no
// reason and its environment stays as it was. Root is tested before the namespaces, so it is the
// reason given when both apply.
std::string WebView::sandboxUnavailable(const SandboxFacts& facts) {
  if (facts.disableSandbox && *facts.disableSandbox) return {};
  if (facts.chromiumFlags && std::string_view(facts.chromiumFlags).find("--no-sandbox") != std::string_view::npos)
    return {};
  if (facts.root) return "web pages run without the web engine's sandbox: the process runs as root";
  if (!facts.userNamespaces)
    return "web pages run without the web engine's sandbox: this system gives no user namespaces";
  return {};
}

bool WebView::engineLoaded() { return gEngineLoaded; }

void WebView::setTrustedCAFile(const std::string& path) { webTrustedCAFile() = path; }
std::string WebView::trustedCAFile() { return webTrustedCAFile(); }

// Builds a store holding the CA file alone, so the system's CAs play no part in the answer.
// Whatever cannot be loaded, parsed or set up on the way gives false.
bool WebView::chainsToTrustedCA(const QList<QByteArray>& chain, const QString& host) {
  const std::string caFile = webTrustedCAFile();
  if (caFile.empty() || chain.isEmpty() || host.isEmpty()) return false;
  std::unique_ptr<X509_STORE, WebX509Free> store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), caFile.c_str()) != 1) return false;
  const auto leaf = webX509FromDer(chain.front());
  // The certificates after the leaf only help to build a path to the store; being in the chain
  // does not make them trusted.
  std::unique_ptr<STACK_OF(X509), WebX509Free> untrusted(sk_X509_new_null());
  if (!leaf || !untrusted) return false;
  for (qsizetype i = 1; i < chain.size(); ++i) {
    auto cert = webX509FromDer(chain[i]);
    if (!cert || sk_X509_push(untrusted.get(), cert.get()) == 0) return false;
    // The stack owns the certificate once the push succeeded, so the pointer lets go here to avoid
    // a double free. On a failed push it still owns the certificate and frees it.
    cert.release();
  }
  std::unique_ptr<X509_STORE_CTX, WebX509Free> context(X509_STORE_CTX_new());
  if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), untrusted.get()) != 1) return false;
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
  // Makes the check ask for a certificate usable by a TLS server, not merely one signed by the CA.
  // The parameters belong to the context and are not freed here.
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  // The page's host: an IP address by its address entry, a name by its DNS names.
  const std::string name = host.toStdString();
  // Room for the larger of the two address forms, 16 bytes against 4 for IPv4; only whether the
  // text parses matters.
  in6_addr ignored{};
  const bool isAddress =
      ::inet_pton(AF_INET, name.c_str(), &ignored) == 1 || ::inet_pton(AF_INET6, name.c_str(), &ignored) == 1;
  const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str())
                              : X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size());
  // Without the first test, a host that could not be set would leave the chain verified for no
  // particular name. X509_verify_cert can also return a negative value on error, hence the
  // comparison with 1.
  return named == 1 && X509_verify_cert(context.get()) == 1;
}

void WebView::registerSchemes(const QList<QByteArray>& schemes) {
  for (const QByteArray& scheme : schemes) {
    // Tested before gEngineLoaded, so repeating a known scheme later gives no warning. Case does
    // not count: "ShopShare" after "shopshare" adds nothing.
    if (webRegisteredSchemes().contains(scheme.toLower())) continue;
    if (gEngineLoaded) {
      qWarning("WebView: the scheme %s came after the first web view and is not registered", scheme.constData());
      continue;
    }
    webRegisteredSchemes().push_back(scheme.toLower());
  }
}

void WebView::deleteAllCookies() {
  QLibrary* library = webEngineLibrary();
  if (!library) return;  // no engine: no web page ever stored a cookie here
  webRegisterSchemesOnce(library);  // the profile made here starts the engine
  if (auto remove = reinterpret_cast<webengine::DeleteAllCookies>(library->resolve(webengine::kDeleteCookiesSymbol))) {
    remove(webProfileFolder());
  }
}

bool WebView::trustUnknownIssuer(const QList<QByteArray>& chain, const QString& host) {
  return chainsToTrustedCA(chain, host);
}

WebView::WebView(QWidget* parent, EngineStart start) : QWidget(parent), timeout_(new QTimer(this)) {
  timeout_->setSingleShot(true);
  connect(timeout_, &QTimer::timeout, this, [this] {
    loading_ = true;  // counts even before the engine said it started
    finished(false, WebError::kTimedOut, QStringLiteral("请求超时"));
    // While this is set, loadingChanged drops the engine's news, including that of the stop below.
    // The load methods, goBack, goForward and reload clear it.
    timedOut_ = true;
    if (engine_) engine_->stop();
  });
  if (start == EngineStart::WithView) startEngine();
}

void WebView::startEngine() {
  if (engineStarted_) return;
  // Set before the attempt and kept even when it fails: a view tries once, and later loads run at
  // once and fail through failWithoutEngine.
  engineStarted_ = true;
  if (const webengine::CreateEngine create = webEngineFactory()) {
    // Must come before create, since the engine takes its schemes when it starts.
    webRegisterSchemesOnce(webEngineLibrary());
    webengine::Setup setup;
    setup.parent = this;
    setup.host = this;
    setup.profileFolder = webProfileFolder();
    engine_.reset(create(setup));
    gEngineLoaded = true;
  }
  if (engine_) {
    QWidget* view = engine_->widget();
    // Resizes that came before the engine existed did not reach its view, so it takes the current
    // size here.
    view->setGeometry(rect());
    view->show();  // a child made after its parent showed stays hidden until told
    if (!scriptsEnabled_) engine_->setScriptsEnabled(false);
  } else {
    qWarning("WebView: no web engine; pages of this view fail to load");
  }
  // Emptied before it runs, so the load runs once. It runs without an engine too, which is how a
  // waiting load gets its failure.
  if (std::function<void()> load = std::exchange(waitingLoad_, nullptr)) load();
}

// There is one slot: if two loads are asked for before the first paint, only the second is made,
// and the delegate hears nothing of the first.
void WebView::whenEngineStarted(std::function<void()> load) {
  if (engineStarted_) load();
  else waitingLoad_ = std::move(load);
}

void WebView::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // Made on the next turn, not inside the paint.
  if (!engineStarted_) QTimer::singleShot(0, this, [this] { startEngine(); });
}

WebView::~WebView() {
  // Cleared first, so that nothing reported while the engine is taken down reaches the delegate,
  // which this view does not own.
  delegate_ = nullptr;
  timeout_->stop();
  engine_.reset();  // its view goes before this widget's children are taken apart
}

bool WebView::allowNavigation(const NavigationRequest& request) {
  const bool ok = !delegate_ || delegate_->shouldStartLoad(*this, request);
  // Only the main frame's address is remembered. A refused frame inside the page leaves refused_
  // alone, so news of the page itself still gets through; the next allowed main-frame navigation
  // clears it.
  if (!ok && request.isMainFrame) refused_ = request.url;
  else if (request.isMainFrame) refused_.clear();
  return ok;
}

void WebView::loadingChanged(const webengine::LoadEvent& event) {
  if (timedOut_ || (!refused_.isEmpty() && event.url == refused_)) return;
  switch (event.kind) {
    case webengine::LoadEvent::Kind::Started: started(); break;
    case webengine::LoadEvent::Kind::Succeeded: finished(true, 0, {}); break;
    case webengine::LoadEvent::Kind::Stopped:
      // Only a stop asked for by the app is news; the engine also stops
      // loads that another navigation replaced.
      if (stopRequested_) finished(false, WebError::kCancelled, event.message);
      else loading_ = false;
      stopRequested_ = false;
      break;
    case webengine::LoadEvent::Kind::Failed: finished(false, event.code, event.message); break;
  }
}

void WebView::progressChanged(int percent) {
  // The engine counts from 0 to 100, the delegate from 0 to 1: 45 becomes 0.45.
  progress_ = percent / 100.0;
  if (delegate_) delegate_->progressChanged(*this, progress_);
}

void WebView::started() {
  loading_ = true;
  if (delegate_) delegate_->webViewDidStartLoad(*this);
}

void WebView::finished(bool ok, int code, const QString& message) {
  timeout_->stop();
  // Applies to failures only; a success is reported even when no start was seen.
  if (!loading_ && !ok) return;  // a stop with nothing loading
  // Cleared before the delegate is called, so it sees isLoading() false and may begin another load
  // from its callback.
  loading_ = false;
  if (!delegate_) return;
  if (ok) delegate_->webViewDidFinishLoad(*this);
  else delegate_->didFailLoad(*this, WebError{code, message});
}

// Waits a turn so that the caller's load method returns before the delegate hears of the failure.
// Setting loading_ gets the failure past the guard in finished.
void WebView::failWithoutEngine() {
  QPointer<WebView> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->loading_ = true;
    self->finished(false, WebError::kCancelled, QStringLiteral("网页组件不可用"));
  });
}

void WebView::loadUrl(const QUrl& url, std::chrono::milliseconds timeout) {
  // The previous load's time-out must not strike this one. The new one starts inside the lambda,
  // so waiting for the first paint does not count against it.
  timeout_->stop();
  timedOut_ = false;
  whenEngineStarted([this, url, timeout] {
    if (!engine_) return failWithoutEngine();
    // Started before the load, so that an outcome reported from within load() finds the timer
    // running and stops it.
    timeout_->start(int(timeout.count()));
    engine_->load(url);
  });
}

void WebView::loadUrlFromSource(const QUrl& url, std::chrono::milliseconds timeout) {
  timeout_->stop();
  timedOut_ = false;
  whenEngineStarted([this, url, timeout] {
    if (!engine_) return failWithoutEngine();
    timeout_->start(int(timeout.count()));
    engine_->loadFromSource(url);
  });
}

void WebView::loadHtml(const QString& html, const QUrl& baseUrl) {
  timeout_->stop();
  timedOut_ = false;
  // No time-out is started for HTML handed over directly.
  whenEngineStarted([this, html, baseUrl] {
    if (!engine_) return failWithoutEngine();
    engine_->setHtml(html, baseUrl);
  });
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> callback) {
  // Without an engine the script is dropped, not kept for later, and the callback is not called.
  if (engine_) engine_->runJavaScript(script, std::move(callback));
}

void WebView::setScriptsEnabled(bool enabled) {
  // Kept for startEngine, which applies it when the engine is made after this call.
  scriptsEnabled_ = enabled;
  if (engine_) engine_->setScriptsEnabled(enabled);
}

bool WebView::canGoBack() const { return engine_ && engine_->canGoBack(); }
bool WebView::canGoForward() const { return engine_ && engine_->canGoForward(); }
void WebView::goBack() {
  timedOut_ = false;
  if (engine_) engine_->back();
}
void WebView::goForward() {
  timedOut_ = false;
  if (engine_) engine_->forward();
}
void WebView::reload() {
  timedOut_ = false;
  if (engine_) engine_->reload();
}
void WebView::stop() {
  // Takes loading_ rather than true: a stop with nothing loading must not leave a mark that would
  // make a later replaced load look cancelled by the app.
  stopRequested_ = loading_;
  waitingLoad_ = nullptr;
  if (engine_) engine_->stop();
}
QUrl WebView::url() const { return engine_ ? engine_->url() : QUrl(); }
QString WebView::title() const { return engine_ ? engine_->title() : QString(); }

void WebView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The engine's view is in no layout, so it is resized by hand.
  if (engine_) engine_->widget()->setGeometry(rect());
}

}  // namespace platform::ui
