#pragma once

// The application delegate: prepares the process at launch, asks the start-up
// address service for the two central servlet addresses (or shows the
// maintenance screen), and takes the device token, local and remote
// notifications and opened URLs for the rest of the process.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::ui {
class ViewController;
class Window;
}  // namespace platform::ui

// Where the start-up address documents live, and the identifiers the service
// clients register with. Every value is a setting with the default below.
struct Framework_StartupSettings {
  std::string scheme = "https";
  std::string host = "update.sarvolen.com";
  int port = 30301;
  // First document: "status", "torvexURLHTTPS", "URLHTTPS".
  std::string firstPath = "/qrvd_filestore/update/index.html";
  // Second document: "orvaneURLHTTPS".
  std::string secondPath = "/filestore/update/index.html";
  // Time-out of each document.
  std::chrono::milliseconds timeout{5000};

  std::string weChatAppID = "wx0123456789abcdef";
  std::string weiboAppKey = "123456789";
  std::string qqAppID = "1000000000";
  std::string analyticsAppKey = "0123456789abcdef01234567";

  std::string firstURL() const;   // scheme://host:port + firstPath
  std::string secondURL() const;

  static Framework_StartupSettings current();
  static void set(const Framework_StartupSettings& settings);
  static void reset();
};

// The application's settings file: a JSON object whose parts replace the
// defaults of the start-up, the two central servlets and the channels. Every
// key is optional; keys not listed are ignored.
//
//   {
//     "startup":    {"scheme", "host", "port", "firstPath", "secondPath", "timeoutMilliseconds"},
//     "central":    {"scheme", "host", "port", "path"},
//     "userMarket": {"scheme", "host", "port", "path"},
//     "trackViewURL": "...", "caFile": "...", "probeURL": "..."
//     "mainPage":   {"activityURL", "operatorHosts": [host, ...]}
//     "weibo":      {"accountName", "redirectURI"}   (news, members, mall, quotation)
//   }
namespace Framework_AppSettingsFile {
// Reads `path` and applies it to Framework_StartupSettings,
// Framework_MemoryDataSettings, HttpTradeSettings, the main page's settings
// and platform::services::WeiboSettings. A file that cannot be
// read, is not a JSON object, or has a value of the wrong type changes
// nothing and answers the reason.
std::optional<std::string> apply(const std::string& path);
// The path given by "--settings PATH" (or "--settings=PATH") among the
// arguments, else by the environment variable VELK_SETTINGS; empty when none.
std::string pathFromArguments(const std::vector<std::string>& arguments);
}  // namespace Framework_AppSettingsFile

class Framework_AppDelegate {
 public:
  // Makes the maintenance screen showing the page `url` (may be absent).
  using MaintenanceScreenFactory =
      std::function<std::shared_ptr<platform::ui::ViewController>(const std::optional<std::string>& url)>;

  // The delegate of the process (set by the constructor, cleared by the destructor).
  static Framework_AppDelegate* shared();

  Framework_AppDelegate();
  ~Framework_AppDelegate();
  Framework_AppDelegate(const Framework_AppDelegate&) = delete;
  Framework_AppDelegate& operator=(const Framework_AppDelegate&) = delete;

  // The main window; its first root (the welcome screen) is set before launch.
  platform::ui::Window& window() { return *window_; }

  // The screen shown when the service announces maintenance. Unset: the
  // maintenance screen Framework_ServerUpdateVC (nib "Framework_ServerUpdateXib").
  void setMaintenanceScreenFactory(MaintenanceScreenFactory factory);

  // The launch sequence: service clients, notifications, analytics, then the
  // start-up addresses (synchronous, at most two time-outs). A remote
  // notification in the options (key
  // "UIApplicationLaunchOptionsRemoteNotificationKey") is handled at once.
  // Always true.
  bool didFinishLaunchingWithOptions(const nlohmann::json& launchOptions = nlohmann::json::object());
  // Web pages and downloaded files (pictures, history files) trust what the
  // XML channels trust: the CA file of HttpTradeSettings (the launch does it).
  static void trustConfiguredCA();

  // Fetches the two start-up address documents and stores what they give in
  // Framework_MemoryDataSettings; "status" "1" puts the maintenance screen
  // in the window instead and leaves both addresses absent.
  void fetchStartupAddresses();
  // Starts fetching the two documents on a thread of its own, so that the
  // fetch runs beside the rest of the launch instead of in front of the
  // first screen; the next fetchStartupAddresses() takes what it fetched
  // (waiting for it if need be) when the start-up settings are still the
  // ones it used, and fetches afresh otherwise.
  static void prefetchStartupAddresses();
  // What the last fetch saw.
  bool maintenanceAnnounced() const { return maintenance_; }
  std::optional<std::string> maintenanceURL() const { return maintenanceURL_; }

  // The device token: stored as lower-case hex under "token".
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes);
  static std::string hexToken(const std::string& tokenBytes);

  // A local notification: the in-app banner with the user information's
  // "title" and the alert body. The delegate of the process is the banner
  // sink of VELKUtilLocalNotification from its construction on.
  void didReceiveLocalNotification(const nlohmann::json& userInfo, const std::string& alertBody);

  // A remote notification (the injection entry point of the desktop build):
  // while the application is active an alert offers to open it; otherwise it
  // is opened at once.
  void didReceiveRemoteNotification(const nlohmann::json& userInfo);
  // Opens what the notification points to once a user is logged on and the
  // tab root is shown. Returns at once; the wait polls on the main queue.
  void showRemoteNotificationWithDict(const nlohmann::json& userInfo);
  // Interval of the wait above (tests shorten it).
  static void setRemoteNotificationPollInterval(std::chrono::milliseconds interval);

  // URLs opened into the application (handed to the URL router when one is set).
  using URLRouter = std::function<bool(const std::string& url)>;
  void setURLRouter(URLRouter router);
  bool openURL(const std::string& url);
  bool handleOpenURL(const std::string&) { return true; }
  // Keyboards of other applications are never offered.
  bool shouldAllowExtensionPointIdentifier(const std::string&) { return false; }

 private:
  std::unique_ptr<platform::ui::Window> window_;
  MaintenanceScreenFactory maintenanceFactory_;
  URLRouter urlRouter_;
  bool maintenance_ = false;
  std::optional<std::string> maintenanceURL_;
};
