#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/WebEngineModule.h"

class QTimer;

// A web view over Qt WebEngine in the phone's terms: loads with a time-out,
// a delegate that may refuse each navigation (it sees the address and
// whether the main frame navigates), JavaScript evaluation with a callback,
// history and progress. Certificate errors are refused, except that a page
// whose certificate chains to the trusted CA file (the one the HTTP client
// trusts, setTrustedCAFile) and names the page's host loads, as it would if
// that CA were the system's. Pages share one profile of the application whose
// storage lives in the app's cache folder; its cookies are not the XML
// channels'.
//
// WebEngine is a module of its own (WebEngineModule.h), loaded when the first
// web view is made. Without it a web view stays empty and every load fails.
namespace platform::ui {

class WebView;

struct WebError {
  static constexpr int kTimedOut = -1001;  // the phone's code for a time-out
  static constexpr int kCancelled = -999;
  int code = 0;
  QString message;
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // False refuses the navigation.
  virtual bool shouldStartLoad(WebView&, const NavigationRequest&) { return true; }
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void didFailLoad(WebView&, const WebError&) {}
  virtual void progressChanged(WebView&, double /*progress*/) {}
};

class WebView : public QWidget, private webengine::Host {
  Q_OBJECT
 public:
  // Called first in main, before the application object and any other
  // thread (it may set the engine's environment): lets the engine module,
  // loaded later, share the application's graphics set-up, and turns the
  // engine's sandbox off where Chromium could not start it and would end
  // the process at the first page (see sandboxUnavailable). Returns why it
  // was turned off, for the log; empty when it was not.
  static std::string prepareApplication();
  // Why the engine's sandbox cannot run, or empty when it can or was turned
  // off already (QTWEBENGINE_DISABLE_SANDBOX set, or --no-sandbox in
  // QTWEBENGINE_CHROMIUM_FLAGS): Chromium refuses its sandbox to root, and
  // needs user namespaces for it otherwise.
  struct SandboxFacts {
    bool root = false;
    bool userNamespaces = true;
    const char* disableSandbox = nullptr;  // QTWEBENGINE_DISABLE_SANDBOX
    const char* chromiumFlags = nullptr;   // QTWEBENGINE_CHROMIUM_FLAGS
  };
  static std::string sandboxUnavailable(const SandboxFacts& facts);
  // Whether the engine module is loaded (it is once a web view was made).
  static bool engineLoaded();

  // When the engine is made: with the view, or at the view's first paint (a
  // page below the fold, or on a page of a scroller not yet shown, costs
  // nothing until it comes into sight; the loads asked for until then wait
  // for it, and their time-outs run from then).
  enum class EngineStart { WithView, WhenShown };

  explicit WebView(QWidget* parent = nullptr, EngineStart start = EngineStart::WithView);
  ~WebView() override;

  void setDelegate(WebViewDelegate* d) { delegate_ = d; }  // not owned
  WebViewDelegate* delegate() const { return delegate_; }

  // Loads `url`; a load not finished within `timeout` is stopped and fails
  // with WebError::kTimedOut.
  void loadUrl(const QUrl& url, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The same, from the server whatever the HTTP cache holds.
  void loadUrlFromSource(const QUrl& url, std::chrono::milliseconds timeout);
  void loadHtml(const QString& html, const QUrl& baseUrl = QUrl());
  // Runs `script` in the main frame; the callback gets its result on the main thread.
  void evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> callback = {});
  // Whether the page's own scripts run (on by default); evaluateJavaScript
  // works either way.
  void setScriptsEnabled(bool enabled);
  bool scriptsEnabled() const { return scriptsEnabled_; }

  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  void reload();
  void stop();
  bool isLoading() const { return loading_; }
  double progress() const { return progress_; }  // 0 to 1
  QUrl url() const;
  QString title() const;
  // Whether this view has an engine (the module loaded and, with
  // EngineStart::WhenShown, the view was shown).
  bool hasEngine() const { return engine_ != nullptr; }
  // Link schemes of the application's own (lower case, e.g. "shopshare")
  // whose navigations pass through the delegate like any other; the engine
  // refuses unknown schemes before asking. Call before the first web view is
  // made (the engine takes them when it starts); later calls are ignored.
  static void registerSchemes(const QList<QByteArray>& schemes);
  // Deletes every cookie of the application's web profile (never the XML
  // channels' cookies, which are not the web profile's).
  static void deleteAllCookies();

  // PEM file of extra CA certificates trusted besides the system's (empty:
  // none). Main thread.
  static void setTrustedCAFile(const std::string& path);
  static std::string trustedCAFile();
  // Whether `chain` (leaf first, DER) is valid for `host` under a CA of the
  // trusted CA file. Outside the engine for tests.
  static bool chainsToTrustedCA(const QList<QByteArray>& chain, const QString& host);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // Makes the engine (once) and runs the load that waited for it.
  void startEngine();
  // Runs `load` now, or once the engine is made.
  void whenEngineStarted(std::function<void()> load);
  bool allowNavigation(const NavigationRequest& request) override;
  void loadingChanged(const webengine::LoadEvent& event) override;
  void progressChanged(int percent) override;
  bool trustUnknownIssuer(const QList<QByteArray>& chain, const QString& host) override;
  void started();
  void finished(bool ok, int code, const QString& message);
  // A load this view cannot make: fails on a later turn of the main queue.
  void failWithoutEngine();

  WebViewDelegate* delegate_ = nullptr;
  std::unique_ptr<webengine::Engine> engine_;
  bool engineStarted_ = false;
  std::function<void()> waitingLoad_;  // the last load asked for before the engine was made
  QTimer* timeout_;
  bool loading_ = false;
  bool timedOut_ = false;  // the engine's late news of a timed-out load is dropped
  bool stopRequested_ = false;
  QUrl refused_;           // a navigation the delegate refused: its news is dropped
  double progress_ = 0;
  bool scriptsEnabled_ = true;
};

}  // namespace platform::ui
