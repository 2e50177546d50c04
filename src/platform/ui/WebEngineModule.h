#pragma once

// The seam between the web view (platform/ui/WebView) and Qt WebEngine. The
// engine lives in a module of its own (platform/webengine) that the web view
// loads when the first page is made: a client that shows no web page never
// maps WebEngine, its GPU set-up or its threads. Only this header is shared;
// the module links nothing of ours.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace platform::ui {

struct NavigationRequest {
  enum class Type { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };
  QUrl url;
  Type type = Type::Other;
  bool isMainFrame = true;
  // The address as the page asked for it (fully encoded). A link of the
  // application's own schemes may not parse as a QUrl ("weixinpay://{...}"
  // reads its data as a host): `url` is then invalid and only this text
  // holds the address.
  QString urlText;
};

namespace webengine {

// Bumped whenever a declaration below changes; a module of another version is
// not used.
inline constexpr int kInterfaceVersion = 4;
// The module's entry point: Engine* (const Setup&).
inline constexpr const char* kCreateSymbol = "velk_createWebEngine";

struct LoadEvent {
  enum class Kind { Started, Succeeded, Stopped, Failed };
  Kind kind = Kind::Started;
  QUrl url;
  int code = 0;
  QString message;
};

// What the engine reports, on the main thread.
class Host {
 public:
  virtual ~Host() = default;
  virtual bool allowNavigation(const NavigationRequest& request) = 0;
  virtual void loadingChanged(const LoadEvent& event) = 0;
  virtual void progressChanged(int percent) = 0;
  // Whether a page whose certificate has an unknown issuer may load: `chain`
  // is leaf first (DER), `host` the page's. Every other certificate error is
  // refused by the engine.
  virtual bool trustUnknownIssuer(const QList<QByteArray>& chain, const QString& host) = 0;
};

// One page and its view. Deleting it deletes the view.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual QWidget* widget() = 0;
  virtual void load(const QUrl& url) = 0;
  virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
  virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> callback) = 0;
  // Whether the page's own scripts run; runJavaScript works either way.
  virtual void setScriptsEnabled(bool enabled) = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void back() = 0;
  virtual void forward() = 0;
  virtual void reload() = 0;
  virtual void stop() = 0;
  virtual QUrl url() const = 0;
  virtual QString title() const = 0;
  // Loads `url` from its server, whatever the HTTP cache holds (the request
  // says "no-cache").
  virtual void loadFromSource(const QUrl& url) = 0;
};

struct Setup {
  int interfaceVersion = kInterfaceVersion;
  QWidget* parent = nullptr;
  Host* host = nullptr;
  // The folder of the application's web profile (storage and cache), used by
  // the first page made.
  QString profileFolder;
};

using CreateEngine = Engine* (*)(const Setup& setup);

// The module's second entry point: deletes every cookie of the application's
// profile (made in `profileFolder` if no page made it yet).
inline constexpr const char* kDeleteCookiesSymbol = "velk_deleteAllWebCookies";
using DeleteAllCookies = void (*)(const QString& profileFolder);

// Registers the application's own link schemes (lower case) with the engine,
// so that navigations to them reach Host::allowNavigation like any other.
// Called once, before the first page is made; later calls change nothing.
inline constexpr const char* kRegisterSchemesSymbol = "velk_registerWebSchemes";
using RegisterSchemes = void (*)(const QList<QByteArray>& schemes);

}  // namespace webengine
}  // namespace platform::ui
