#pragma once

// The welcome screen: the first screen of every start and the screen the
// logon, the introduction pages and the logout return to. It runs the launch
// flow: introduction on the first start, network check, device report,
// version decision, remembered logon by pins code ("checkpins"), the
// session's data, the welcome advertisement and the switch to the tab root.
// Main thread.

#include <QPointer>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/BusyIndicator.h"  // complete type for the base screen's QPointer members
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "platform/ui/Controls.h"

class Framework_MemoryData;
namespace platform::ui {
class AlertController;
}
class Orvane_DeviceInfoRequestVO;

namespace framework_storyboards {
inline constexpr const char* kWelcomeVC = "Framework_WelcomeVC";
inline constexpr const char* kLogon = "Framework_LogonStoryboard";
}  // namespace framework_storyboards

// The launch version record, one per store.
class Framework_VersionInfoVO {
 public:
  std::string productName;
  std::string currentVersion;
  std::string lastVersion;   // newest version known to the server
  std::string forcedUpdate;  // "Y" required, "N" offered, else none
  bool ingoreUpdate = false;

  // The record of `store` (nullptr when none); changing the answered record
  // changes the store's record.
  static std::shared_ptr<Framework_VersionInfoVO> recordOfStore(const Framework_MemoryData& store);
  static void setRecordOfStore(const Framework_MemoryData& store, std::shared_ptr<Framework_VersionInfoVO> record);
};

// Dotted versions compared part by part as numbers ("1.10" > "1.9", "1.0" ==
// "1.0.0"); a part's leading digits count, a missing part reads as 0.
int Framework_compareVersions(std::string_view left, std::string_view right);

enum class Framework_VersionDecision { Proceed, ForcedUpdate, OptionalUpdate };
// No record, or a newest version not after the running one: Proceed.
// Otherwise "Y": ForcedUpdate; postponed: Proceed; "N": OptionalUpdate;
// anything else: Proceed.
Framework_VersionDecision Framework_decideVersion(const Framework_VersionInfoVO* record);

// The choice of the welcome advertisement.
struct Framework_WelcomeADChoice {
  std::optional<std::size_t> index;  // the chosen entry (its index is stored)
  bool cached = false;               // its image is in the cache (only then it is shown)
};
using Framework_WelcomeAD = std::map<std::string, std::string>;
// Starts after the stored index (0 when absent, unreadable or at/after the
// last entry); first the entries from there on with a cached image, then
// from 0 up to and including the start the first with an image address.
Framework_WelcomeADChoice Framework_chooseWelcomeAD(const std::vector<Framework_WelcomeAD>& ads,
                                                    const std::optional<std::string>& storedIndex,
                                                    const std::function<bool(const std::string& imgurl)>& isCached);
// Seconds to show an advertisement: its "time" when a whole number 1..30, else 3.
int Framework_welcomeADSeconds(const std::optional<std::string>& time);

class Framework_WelcomeVC : public Framework_BaseViewController, public ProtocolGetReponseVO {

 public:
  static constexpr int kDeviceReportAttempts = 3;
  static constexpr const char* kADImageDirectory = "ADImages";
  // The application's launch image, shown until an advertisement replaces it.
  static constexpr const char* kLaunchImageName = "Default-568h.png";

  Framework_WelcomeVC();
  ~Framework_WelcomeVC() override;

  // The launch flow (also run by viewDidAppear).
  void runLaunchFlow();
  // The store's version record, asked with "versionno" while the store has none.
  std::shared_ptr<Framework_VersionInfoVO> versionInfo();
  // "startdeviceinfo", up to three attempts until one answers code 0.
  // Returns the number of requests sent.
  int sendDeviceInfo();
  // The remembered logon: "checkpins" or the logon screen.
  void loadDidAppearView();
  void prepareData();
  void queryWelcomePage();
  void changeToWelcomeADImage();
  void goApp();
  void cancelButtonClicked();
  // Starts the logon check and switches to the tab root; runs once per screen.
  void initMemoryData();

  void goIntroducePage();
  void goLogonPage();
  void goMainPage();

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

  const std::optional<Framework_WelcomeAD>& welcomeADDic() const { return welcomeADDic_; }
  platform::ui::ImageView* imageView() const { return imageView_; }
  platform::ui::Button* cancelButton() const { return cancelButton_; }  // object name "welcomeSkipButton"
  bool isEntryScheduled() const { return pendingEntry_ != nullptr; }
  int entryCount() const { return entryCount_; }

  // Process state and hooks (tests).
  static void resetDeviceReport();
  static void setReachability(std::function<bool()> reachable);  // nullptr: the system's

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void showLaunchImage();
  void showFatalAlert(const QString& message, bool cancelStyle);
  void initDataException(const std::string& reason);
  void closeApplication();
  // 关闭, which ends the application (a committing answer: Esc never takes it).
  void addCloseApplicationAction(platform::ui::AlertController& alert);
  void openExternal(const std::string& url);
  platform::ui::Window* targetWindow() const;
  // The device report's fields, read on the main thread.
  static std::shared_ptr<Orvane_DeviceInfoRequestVO> deviceInfoRequest();
  // "versionno" and "startdeviceinfo" from a worker while the logon screen
  // is built; versionInfo() takes the version reply.
  void reportDeviceBesideNextScreen();
  void prepareLogonPage();
  void prepareMainPage();
  // Draws the main page areas' texts ahead, once, when prepareMainPage left them.
  void drawAreaGlyphsAhead();

  QPointer<platform::ui::ImageView> imageView_;
  QPointer<platform::ui::Button> cancelButton_;
  std::optional<Framework_WelcomeAD> welcomeADDic_;
  std::shared_ptr<platform::dispatch::Cancellable> pendingEntry_;
  std::future<std::shared_ptr<ResponseVO>> pendingVersionReply_;
  std::shared_ptr<platform::ui::ViewController> preparedLogon_;
  std::shared_ptr<platform::ui::ViewController> preparedMainPage_;
  // The main page's areas still have their texts to be drawn ahead.
  bool areaGlyphsPending_ = false;
  int entryCount_ = 0;
  bool entered_ = false;
};

// Registers "Framework_WelcomeStoryboard" with this screen as its initial
// screen. Main thread; idempotent.
void Framework_registerWelcomeScreens();
