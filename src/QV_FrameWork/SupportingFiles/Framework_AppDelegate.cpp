/*
 * Runs the application's launch and the events that reach it later: settings, start-up addresses,
 * notifications and opened URLs. The address documents are fetched ahead by a prefetch or on the
 * spot at launch, and end either in the maintenance screen or in the store's start addresses.
 * Remote notifications are queued on the main queue and polled there until a user is logged on and
 * the tab root is showing. Settings files should be applied before the prefetch, since a prefetch
 * made with other addresses or another time-out is thrown away at launch.
 */
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"

#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/Banner/Framework_NotificationManager.h"
#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"
#include "QV_FrameWork/Controller/Intro/Framework_ServerUpdateVC.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/services/ShareClients.h"
#include "platform/text/Gb18030.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "util/Views/NetWorkFile.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace {

using nlohmann::json;

// Guards startupSlot(). current() and set() copy the whole settings under it, so a reader never
// sees a half-written mix of two versions.
std::mutex& startupMutex() {
  static std::mutex mutex;
  return mutex;
}
Framework_StartupSettings& startupSlot() {
  static Framework_StartupSettings settings;
  return settings;
}

// The delegate that shared() hands out: set by the constructor, cleared by the destructor, and
// null when there is none.
std::atomic<Framework_AppDelegate*> sharedDelegate{nullptr};
std::atomic<long long> pollIntervalMs{500};

std::string originURL(const std::string& scheme, const std::string& host, int port, const std::string& path) {
  return scheme + "://" + host + ":" + std::to_string(port) + path;
}

// One start-up address document: GET without any cached copy, GB18030 body
// to UTF-8, a JSON object. Anything else (time-out, HTTP error, bad bytes,
// not an object) yields nothing.
std::optional<json> fetchDocument(platform::net::HttpClient& client, const std::string& url,
                                  std::chrono::milliseconds timeout) {
  const auto result = client.get(url, {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}}, timeout);
  if (!result.ok) {
    VLOG_WARN("start-up document %s not fetched: %s", url.c_str(), result.errorText.c_str());
    return std::nullopt;
  }
  if (result.response.status < 200 || result.response.status > 299) {
    VLOG_WARN("start-up document %s answered HTTP %ld", url.c_str(), result.response.status);
    return std::nullopt;
  }
  const auto utf8 = platform::text::gb18030ToUtf8(result.response.body);
  if (!utf8) {
    VLOG_WARN("start-up document %s is not GB18030 text", url.c_str());
    return std::nullopt;
  }
  // With exceptions switched off, a parse error gives a discarded value, which is not an object
  // and so fails the next test like any other wrong document.
  json document = json::parse(*utf8, nullptr, false);
  if (!document.is_object()) {
    VLOG_WARN("start-up document %s is not a JSON object", url.c_str());
    return std::nullopt;
  }
  return document;
}

// A missing key and a value that is not a string both give nothing, so callers need no separate
// type check.
std::optional<std::string> textValue(const json& document, const char* key) {
  const auto it = document.find(key);
  if (it == document.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The two start-up documents; the second is not asked for while the first
// announces maintenance ("status" "1").
struct StartupDocuments {
  std::optional<json> first;
  std::optional<json> second;
};

// Needs the text "1"; a number 1 does not count, because textValue reads strings only. A first
// document that could not be fetched does not announce maintenance either.
bool announcesMaintenance(const std::optional<json>& first) {
  return first && textValue(*first, "status") == std::optional<std::string>("1");
}

StartupDocuments fetchStartupDocuments(const Framework_StartupSettings& settings) {
  platform::net::HttpClientOptions options;
  options.caFile = HttpTradeSettings::current().caFile;
  // Caps a response body at 1 MiB (1024 * 1024 = 1048576 bytes), so a wrong server cannot make the
  // launch read without end.
  options.maxBodyBytes = 1024 * 1024;
  // One client for both: the second document, on the same server as a rule,
  // takes the first one's connection instead of a TLS handshake of its own.
  platform::net::HttpClient client(options);
  StartupDocuments documents;
  documents.first = fetchDocument(client, settings.firstURL(), settings.timeout);
  // A failed first fetch does not stop the second one: the two addresses are independent, and each
  // falls back on its own.
  if (!announcesMaintenance(documents.first))
    documents.second = fetchDocument(client, settings.secondURL(), settings.timeout);
  return documents;
}

// A fetch started ahead of the launch sequence, with what it asked for.
struct StartupPrefetch {
  // The two URLs and the time-out are kept beside the future so that takePrefetch can tell whether
  // the settings changed after the fetch began.
  std::string firstURL;
  std::string secondURL;
  std::chrono::milliseconds timeout{0};
  std::future<StartupDocuments> documents;
};

std::mutex& prefetchMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<StartupPrefetch>& prefetchSlot() {
  static std::optional<StartupPrefetch> prefetch;
  return prefetch;
}

// The documents of the pending prefetch when it asked for what `settings`
// name; nothing otherwise. The prefetch is used once either way. When the
// documents are not in yet, `whileWaiting` runs first.
std::optional<StartupDocuments> takePrefetch(const Framework_StartupSettings& settings,
                                             const std::function<void()>& whileWaiting) {
  std::optional<StartupPrefetch> prefetch;
  {
    std::lock_guard lock(prefetchMutex());
    // The swap empties the slot under the lock, and the waiting happens after the lock is gone, so
    // a new prefetch can be stored meanwhile.
    prefetch.swap(prefetchSlot());
  }
  if (!prefetch) return std::nullopt;
  // A wait of zero seconds only asks whether the result is in. When it is, the extra work is
  // skipped and costs the launch nothing.
  if (whileWaiting && prefetch->documents.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    whileWaiting();
  // Blocks until the fetch ends, even when its result is then dropped because the settings differ.
  // An exception from the fetch is thrown again here and caught in fetchStartupAddresses.
  StartupDocuments documents = prefetch->documents.get();
  if (prefetch->firstURL != settings.firstURL() || prefetch->secondURL != settings.secondURL() ||
      prefetch->timeout != settings.timeout)
    return std::nullopt;
  return documents;
}

// The maintenance screen, made from its nib, showing the page `url`.
std::shared_ptr<platform::ui::ViewController> makeServerUpdateScreen(const std::optional<std::string>& url) {
  // The screens are registered first, so that the storyboard can find the class; if it still gives
  // none, the screen is made directly.
  Framework_registerIntroScreens();
  auto screen = platform::ui::Storyboard(framework_storyboards::kServerUpdateXib)
                    .instantiate<Framework_ServerUpdateVC>(framework_storyboards::kServerUpdateVC);
  if (!screen) screen = std::make_shared<Framework_ServerUpdateVC>();
  screen->setURL(url);
  return screen;
}

// Reads an optional member of `object` into `target`; a value of another
// type is an error.
template <class T>
void readInto(const json& object, const char* key, T& target, const std::string& where) {
  const auto it = object.find(key);
  // A missing key leaves `target` as it was, so a settings file needs to name only what it
  // changes. `where` goes into the message, as in "startup.port is not a whole number".
  if (it == object.end()) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) throw std::runtime_error(where + "." + key + " is not a text");
    target = it->get<std::string>();
  } else {
    if (!it->is_number_integer()) throw std::runtime_error(where + "." + key + " is not a whole number");
    target = it->get<T>();
  }
}

const json& section(const json& root, const char* key) {
  // A missing section reads as an empty object, so the readInto calls on it change nothing. It is
  // static because the function returns a reference to it.
  static const json empty = json::object();
  const auto it = root.find(key);
  if (it == root.end()) return empty;
  if (!it->is_object()) throw std::runtime_error(std::string(key) + " is not an object");
  return *it;
}

}  // namespace

// ---- settings ----

std::string Framework_StartupSettings::firstURL() const { return originURL(scheme, host, port, firstPath); }
std::string Framework_StartupSettings::secondURL() const { return originURL(scheme, host, port, secondPath); }
Framework_StartupSettings Framework_StartupSettings::current() {
  std::lock_guard lock(startupMutex());
  return startupSlot();
}
void Framework_StartupSettings::set(const Framework_StartupSettings& settings) {
  std::lock_guard lock(startupMutex());
  startupSlot() = settings;
}
void Framework_StartupSettings::reset() { set(Framework_StartupSettings{}); }

// Returns nothing on success and the error text on failure. The file is laid over copies of the
// current settings, and those are put into force only after all of it has been read.
std::optional<std::string> Framework_AppSettingsFile::apply(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::stringstream text;
  text << in.rdbuf();
  const json root = json::parse(text.str(), nullptr, false);
  if (!root.is_object()) return path + " is not a JSON object";

  Framework_StartupSettings startup = Framework_StartupSettings::current();
  mainpage::Framework_MainPageSettings mainPage = mainpage::Framework_MainPageSettings::current();
  Framework_MemoryDataSettings store = Framework_MemoryDataSettings::current();
  HttpTradeSettings channel = HttpTradeSettings::current();
  platform::services::WeiboSettings weibo = platform::services::WeiboSettings::current();
  try {
    const json& s = section(root, "startup");
    readInto(s, "scheme", startup.scheme, "startup");
    readInto(s, "host", startup.host, "startup");
    readInto(s, "port", startup.port, "startup");
    readInto(s, "firstPath", startup.firstPath, "startup");
    readInto(s, "secondPath", startup.secondPath, "startup");
    long long timeoutMs = startup.timeout.count();
    // The time-out goes through a plain count of milliseconds, since readInto knows texts and
    // whole numbers. Without the key the current count comes back unchanged; 0 or less is refused.
    readInto(s, "timeoutMilliseconds", timeoutMs, "startup");
    if (timeoutMs <= 0) throw std::runtime_error("startup.timeoutMilliseconds must be positive");
    startup.timeout = std::chrono::milliseconds(timeoutMs);

    const json& c = section(root, "central");
    readInto(c, "scheme", store.centralScheme, "central");
    readInto(c, "host", store.centralHost, "central");
    readInto(c, "port", store.centralPort, "central");
    readInto(c, "path", store.centralPath, "central");
    const json& u = section(root, "userMarket");
    readInto(u, "scheme", store.userMarketScheme, "userMarket");
    readInto(u, "host", store.userMarketHost, "userMarket");
    readInto(u, "port", store.userMarketPort, "userMarket");
    readInto(u, "path", store.userMarketPath, "userMarket");
    readInto(root, "trackViewURL", store.trackViewURL, "settings");
    readInto(root, "caFile", channel.caFile, "settings");
    readInto(root, "probeURL", channel.probeURL, "settings");
    const json& m = section(root, "mainPage");
    readInto(m, "activityURL", mainPage.activityURL, "mainPage");
    if (const auto hosts = m.find("operatorHosts"); hosts != m.end()) {
      if (!hosts->is_array()) throw std::runtime_error("mainPage.operatorHosts is not a list");
      // A list in the file replaces the current hosts instead of adding to them, and an empty list
      // leaves none. Without the key the current hosts stay.
      mainPage.operatorHosts.clear();
      for (const json& host : *hosts) {
        if (!host.is_string()) throw std::runtime_error("mainPage.operatorHosts holds a value that is not a text");
        mainPage.operatorHosts.push_back(host.get<std::string>());
      }
    }
    const json& w = section(root, "weibo");
    readInto(w, "accountName", weibo.accountName, "weibo");
    readInto(w, "redirectURI", weibo.redirectURI, "weibo");
  } catch (const std::exception& error) {
    return path + ": " + error.what();
  }
  // Reached only when no value was refused, so a bad entry near the end of the file does not leave
  // the earlier ones in force.
  Framework_StartupSettings::set(startup);
  Framework_MemoryDataSettings::set(store);
  HttpTradeSettings::set(channel);
  mainpage::Framework_MainPageSettings::set(std::move(mainPage));
  platform::services::WeiboSettings::set(std::move(weibo));
  return std::nullopt;
}

std::string Framework_AppSettingsFile::pathFromArguments(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // The first match in order wins. A "--settings" at the very end has no value after it and is
    // passed over, so the environment variable can still apply.
    if (arguments[i] == "--settings" && i + 1 < arguments.size()) return arguments[i + 1];
    // rfind at position 0 is a prefix test. "--settings=" is 11 characters long, so
    // "--settings=a.json" gives "a.json".
    if (arguments[i].rfind("--settings=", 0) == 0) return arguments[i].substr(11);
  }
  if (const char* env = std::getenv("VELK_SETTINGS"); env && *env) return env;
  return {};
}

// ---- the delegate ----

Framework_AppDelegate* Framework_AppDelegate::shared() { return sharedDelegate.load(); }

Framework_AppDelegate::Framework_AppDelegate() : window_(std::make_unique<platform::ui::Window>()) {
  // The newest delegate becomes the shared one. The banner sink below looks it up again for each
  // notice instead of capturing this object, so it never calls a delegate that has been cleared.
  sharedDelegate.store(this);
  // Bar appearance: white buttons and titles without back titles, on the
  // operator's red bar (the phone's bars carried it as artwork). Set before
  // the first screen is made: the welcome screen builds the next screen
  // while the launch is still fetching its start-up documents.
  platform::ui::NavigationBar::Appearance bars;
  bars.barTint = QColor(231, 47, 46);
  bars.tint = Qt::white;
  bars.title = Qt::white;
  bars.showsBackTitle = false;
  platform::ui::NavigationBar::setAppearance(bars);
  // The trading modules' notices reach the user through this delegate while
  // the window is in front (and when it next is, where the desktop has no
  // notification service).
  VELKUtilLocalNotification::setBannerSink([](const VELKLocalNotification& note) {
    if (Framework_AppDelegate* delegate = shared())
      delegate->didReceiveLocalNotification(json(note.userInfo), note.alertBody);
  });
}

Framework_AppDelegate::~Framework_AppDelegate() {
  Framework_AppDelegate* self = this;
  // Clears the pointer and the sink only while this object is still the shared one; if a newer
  // delegate has taken over, its registration stays as it is.
  if (sharedDelegate.compare_exchange_strong(self, nullptr)) VELKUtilLocalNotification::setBannerSink({});
}

void Framework_AppDelegate::setMaintenanceScreenFactory(MaintenanceScreenFactory factory) {
  maintenanceFactory_ = std::move(factory);
}

// The order matters: the certificate file is passed on before screens load pages, and the address
// fetch comes last because it can block. A failed fetch does not fail the launch; the answer is
// true either way.
bool Framework_AppDelegate::didFinishLaunchingWithOptions(const nlohmann::json& launchOptions) {
  const Framework_StartupSettings settings = Framework_StartupSettings::current();
  // The desktop build has no WeChat, Weibo, QQ or analytics clients: their
  // registration is recorded only.
  VLOG_INFO("registered WeChat client %s", settings.weChatAppID.c_str());
  VLOG_INFO("registered Weibo client %s", settings.weiboAppKey.c_str());
  VLOG_INFO("made QQ client %s", settings.qqAppID.c_str());
  VLOG_INFO("registered for badge, sound and alert notifications and for remote notifications");
  platform::services::Reachability::startNotifier();
  trustConfiguredCA();

  if (launchOptions.is_object()) {
    const auto it = launchOptions.find("UIApplicationLaunchOptionsRemoteNotificationKey");
    // A launch from a notification takes the same path as one that arrives later. Opening it is
    // put off until the session is ready, so it need not wait here for the addresses.
    if (it != launchOptions.end()) didReceiveRemoteNotification(*it);
  }
  const std::string version = QCoreApplication::applicationVersion().toStdString();
  VLOG_INFO("started analytics %s, version %s", settings.analyticsAppKey.c_str(), version.c_str());

  fetchStartupAddresses();
  return true;
}

// Hands the configured certificate file to the web views and the file downloads. The start-up
// fetch reads the same setting for itself in fetchStartupDocuments.
void Framework_AppDelegate::trustConfiguredCA() {
  const std::string caFile = HttpTradeSettings::current().caFile;
  platform::ui::WebView::setTrustedCAFile(caFile);
  // The current settings are read, changed in one field and written back, so the other download
  // settings survive.
  NetWorkFile::Settings files = NetWorkFile::settings();
  files.caFile = caFile;
  NetWorkFile::setSettings(std::move(files));
}

// Must run on the thread that owns the window, since it may set the root controller, and it blocks
// that thread until the documents are in or have failed.
void Framework_AppDelegate::fetchStartupAddresses() {
  const Framework_StartupSettings settings = Framework_StartupSettings::current();
  // Cleared first, so a repeated fetch after maintenance does not keep the old state when the
  // service is back.
  maintenance_ = false;
  maintenanceURL_.reset();
  try {
    // The window's first paint would write its backing store's fresh pages;
    // they are written while the launch would only wait.
    std::optional<StartupDocuments> prefetched = takePrefetch(settings, [this] {
      if (window_) window_->prepareBackingStore();
    });
    // With no prefetch, or one made for other settings, the documents are fetched here and now.
    const StartupDocuments documents = prefetched ? std::move(*prefetched) : fetchStartupDocuments(settings);
    const std::optional<json>& first = documents.first;
    std::optional<std::string> central;
    if (first) {
      // Under maintenance the function ends without touching the store, so start addresses from an
      // earlier fetch remain.
      if (announcesMaintenance(first)) {
        maintenance_ = true;
        maintenanceURL_ = textValue(*first, "URLHTTPS");
        VLOG_INFO("start-up service announces maintenance");
        // A factory that has been set takes the place of the built-in screen; both get the page
        // address, which may be absent.
        auto screen = maintenanceFactory_ ? maintenanceFactory_(maintenanceURL_)
                                          : makeServerUpdateScreen(maintenanceURL_);
        window_->setRootViewController(std::move(screen));
        window_->makeKeyAndVisible();
        return;
      }
      central = textValue(*first, "torvexURLHTTPS");
    }
    {
      Framework_MemoryDataSettings store = Framework_MemoryDataSettings::current();
      // Written even when `central` is empty, so that an address from an earlier fetch does not
      // outlive a document that no longer names one.
      store.centralStartURL = central;
      Framework_MemoryDataSettings::set(store);
    }
    const std::optional<json>& second = documents.second;
    std::optional<std::string> userMarket;
    if (second) userMarket = textValue(*second, "orvaneURLHTTPS");
    // Read again instead of reusing the earlier copy, so the central address just stored is kept
    // when the whole settings are written back.
    Framework_MemoryDataSettings store = Framework_MemoryDataSettings::current();
    store.userMarketStartURL = userMarket;
    Framework_MemoryDataSettings::set(store);
    VLOG_INFO("start-up addresses: central %s, user-and-market %s", central ? central->c_str() : "(default)",
              userMarket ? userMarket->c_str() : "(default)");
  } catch (const std::exception& error) {
    VLOG_WARN("start-up address fetch ended: %s", error.what());
  }
}

// Starts the fetch on its own thread and returns; fetchStartupAddresses collects the result. A
// second call replaces a prefetch that has not been collected.
void Framework_AppDelegate::prefetchStartupAddresses() {
  const Framework_StartupSettings settings = Framework_StartupSettings::current();
  StartupPrefetch prefetch;
  prefetch.firstURL = settings.firstURL();
  prefetch.secondURL = settings.secondURL();
  prefetch.timeout = settings.timeout;
  // The settings are captured by value, since this function returns while the fetch is still
  // running.
  prefetch.documents = std::async(std::launch::async, [settings] { return fetchStartupDocuments(settings); });
  // Declared before the lock, so it is destroyed after the lock is released. The destructor of a
  // std::async future waits for its task, and that wait would otherwise hold the mutex until the
  // old fetch ended.
  std::optional<StartupPrefetch> replaced;
  std::lock_guard lock(prefetchMutex());
  replaced.swap(prefetchSlot());
  prefetchSlot() = std::move(prefetch);
}

std::string Framework_AppDelegate::hexToken(const std::string& tokenBytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(tokenBytes.size() * 2);
  // Read as unsigned, because a negative char would give a negative index into the digits. The
  // byte 0xA7 gives digits[10] and digits[7], so "a7"; 0x0f keeps its leading zero as "0f".
  for (const unsigned char byte : tokenBytes) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0f]);
  }
  return text;
}

void Framework_AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes) {
  const std::string token = hexToken(tokenBytes);
  // The device token identifies this installation to the push service: it
  // is stored, never logged.
  VLOG_INFO("----收到tooken---------------");
  Framework_NSUserDefaultsTools::setToken(token);
}

// Shows a notice inside the application. A missing title, or user info that is not an object,
// gives an empty title, and the body is still shown.
void Framework_AppDelegate::didReceiveLocalNotification(const nlohmann::json& userInfo, const std::string& alertBody) {
  std::optional<std::string> title;
  if (userInfo.is_object()) title = textValue(userInfo, "title");
  Framework_NotificationManager::notificationWithTitle(QString::fromStdString(title.value_or("")),
                                                      QString::fromStdString(alertBody));
}

// An active application asks the user first with an alert; in other states the notification is
// opened without asking, once the session allows it.
void Framework_AppDelegate::didReceiveRemoteNotification(const nlohmann::json& userInfo) {
  const std::string dump = userInfo.dump();
  VLOG_INFO("Receive remote notification : %s------------currentThread--%p", dump.c_str(),
            static_cast<void*>(QThread::currentThread()));
  const auto state = QGuiApplication::applicationState();
  if (state == Qt::ApplicationActive) {
    // Filled only when aps, alert and body are all there in the expected types; otherwise the
    // alert appears with an empty message.
    std::optional<std::string> body;
    if (userInfo.is_object()) {
      const auto aps = userInfo.find("aps");
      if (aps != userInfo.end() && aps->is_object()) {
        const auto alert = aps->find("alert");
        if (alert != aps->end() && alert->is_object()) body = textValue(*alert, "body");
      }
    }
    using namespace platform::ui;
    const Bundle bundle = Bundle::main();
    auto alert = AlertController::alertControllerWithTitle(bundle.text("promptInfo"),
                                                           QString::fromStdString(body.value_or("")));
    alert->addAction(bundle.text("cancelButtonTitile"), AlertActionStyle::Cancel);
    // The action keeps its own copy of the user info, since the caller's may be gone when the
    // button is pressed. It also holds `this`, so the delegate has to outlive the alert.
    alert->addAction(bundle.text("aps_confirmButtonTitile"), AlertActionStyle::Default,
                     [this, userInfo] { showRemoteNotificationWithDict(userInfo); });
    // Early in the launch there may be no root controller yet, and then there is nothing to
    // present the alert on.
    if (window_->rootViewController()) window_->rootViewController()->presentViewController(alert, true);
  } else {
    VLOG_INFO("后台,或重新打开的进入了. %s------currentThread--%p", dump.c_str(),
              static_cast<void*>(QThread::currentThread()));
    showRemoteNotificationWithDict(userInfo);
  }
  VLOG_INFO("状态：%ld", static_cast<long>(state));
}

void Framework_AppDelegate::setRemoteNotificationPollInterval(std::chrono::milliseconds interval) {
  // Takes effect when the next re-check is scheduled; a timer already running keeps its old
  // interval.
  pollIntervalMs.store(interval.count());
}

namespace {

// Opens what a remote notification points to. Main thread.
void openRemoteNotification(Framework_AppDelegate& delegate, const json& userInfo) {
  auto& window = delegate.window();
  const std::optional<std::string> type = userInfo.is_object() ? textValue(userInfo, "type") : std::nullopt;
  // An absent type is an empty optional and never equals "roadshow", so such a notification goes
  // on to the page below.
  if (type == std::optional<std::string>("roadshow")) {
    // The main page's stack returns to its root; the selected tab stays.
    auto* tabs = dynamic_cast<platform::ui::TabBarController*>(window.rootViewController().get());
    if (!tabs || tabs->viewControllers().empty()) return;
    if (auto* nav = dynamic_cast<platform::ui::NavigationController*>(tabs->viewControllers().front().get()))
      nav->popToRootViewController(true);
    return;
  }
  VLOG_INFO("进入到了打开页面-----%p---------vc--%p", static_cast<void*>(&delegate),
            static_cast<void*>(window.rootViewController().get()));
  auto screen = platform::ui::Storyboard("Framework_MainPageStoryboard")
                    .instantiateViewControllerWithIdentifier("Framework_MainPageRemoteNotificationVC");
  // Checked before the properties are set, because presenting needs both the page and a root
  // controller.
  if (!screen || !window.rootViewController()) return;
  // The notification page reads these when it loads.
  const std::optional<std::string> url = userInfo.is_object() ? textValue(userInfo, "url") : std::nullopt;
  // Without a url in the notification the property is set to a null QString, so the page finds the
  // property in either case.
  screen->setProperty("urlStrFromRemote", url ? QString::fromStdString(*url) : QString());
  screen->setProperty("presented", true);
  window.rootViewController()->presentViewController(screen, true);
}

// Looks, on the main queue and at an interval, until somebody is logged on
// and the tab root is the window's root. The store is only looked at, never
// made. No thread is held meanwhile.
void waitThenOpenRemoteNotification(json userInfo) {
  // Looked up anew on each pass, so a timer that fires after the delegate has gone ends the
  // polling instead of using a dead object.
  Framework_AppDelegate* delegate = Framework_AppDelegate::shared();
  if (!delegate) return;  // the application is ending
  const auto store = Framework_MemoryData::currentInstance();
  // The window's root must be the tab root itself: while a login or welcome screen is the root,
  // the notification keeps waiting even if a user is known.
  const bool ready = store && store->logonUserInfo() &&
                     dynamic_cast<Framework_MainTabBarVC*>(delegate->window().rootViewController().get()) != nullptr;
  if (ready) {
    openRemoteNotification(*delegate, userInfo);
    return;
  }
  platform::dispatch::after(std::chrono::milliseconds(pollIntervalMs.load()),
                            [userInfo = std::move(userInfo)]() mutable {
                              // The user info moves from one timer to the next, which is why the
                              // lambda is mutable; without that, each pass would copy the whole
                              // document.
                              waitThenOpenRemoteNotification(std::move(userInfo));
                            });
}

}  // namespace

void Framework_AppDelegate::showRemoteNotificationWithDict(const nlohmann::json& userInfo) {
  // Queued even when called on the main thread, so the caller, such as the alert's button or the
  // launch, finishes before a new screen is presented.
  platform::dispatch::mainQueue().async([userInfo] { waitThenOpenRemoteNotification(userInfo); });
}

void Framework_AppDelegate::setURLRouter(URLRouter router) { urlRouter_ = std::move(router); }

// Answers false until a router is set, which FrameWork_AppDelegateManager::install does; after
// that the router's answer is passed on.
bool Framework_AppDelegate::openURL(const std::string& url) { return urlRouter_ ? urlRouter_(url) : false; }
