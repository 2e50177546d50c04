#pragma once

#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <functional>

class QWebEngineView;
class QWebEngineProfile;
class QTimer;

// A web view over Qt WebEngine in the phone's terms: loads with a time-out,
// a delegate that may refuse each navigation (it sees the address and
// whether the main frame navigates), JavaScript evaluation with a callback,
// history and progress. Certificate errors are refused (WebEngine's default).
// Pages share one profile of the application whose storage lives in the
// app's cache folder; its cookies are not the XML channels'.
namespace platform::ui {

class WebView;

struct NavigationRequest {
  enum class Type { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };
  QUrl url;
  Type type = Type::Other;
  bool isMainFrame = true;
};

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

class WebView : public QWidget {
  Q_OBJECT
 public:
  explicit WebView(QWidget* parent = nullptr);
  ~WebView() override;

  void setDelegate(WebViewDelegate* d) { delegate_ = d; }  // not owned
  WebViewDelegate* delegate() const { return delegate_; }

  // Loads `url`; a load not finished within `timeout` is stopped and fails
  // with WebError::kTimedOut.
  void loadUrl(const QUrl& url, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void loadHtml(const QString& html, const QUrl& baseUrl = QUrl());
  // Runs `script` in the main frame; the callback gets its result on the main thread.
  void evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> callback = {});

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
  QWebEngineView* engineView() const { return view_; }

  // The application's web profile.
  static QWebEngineProfile* profile();
  // Deletes every cookie of the application's web profile (never the XML
  // channels' cookies, which are not the web profile's).
  static void deleteAllCookies();


 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  class Page;
  friend class Page;
  bool allowNavigation(const NavigationRequest& request);
  void started();
  void finished(bool ok, int code, const QString& message);

  WebViewDelegate* delegate_ = nullptr;
  QWebEngineView* view_;
  QTimer* timeout_;
  bool loading_ = false;
  bool timedOut_ = false;  // the engine's late news of a timed-out load is dropped
  bool stopRequested_ = false;
  QUrl refused_;           // a navigation the delegate refused: its news is dropped
  double progress_ = 0;
};

}  // namespace platform::ui
