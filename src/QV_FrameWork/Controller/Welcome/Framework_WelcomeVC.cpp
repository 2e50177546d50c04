/*
 * Takes the application from its launch image to the introduction, the logon screen or the tab
 * root. Loading the view builds the likely next screen ahead, and appearing runs the flow:
 * first-load check, network check, version check, then a logon with the remembered pins code. An
 * accepted logon fills the store, loads the start-up data and shows an advertisement if its
 * picture is already cached; a timer or the skip button then opens the tab root. The version
 * request and the device report share one worker, which hands the version reply back through a
 * future. The version record, the device-report flag and the reachability function are file-level
 * state, guarded by mutexes or atomic, and outlive any one screen.
 */
#include "QV_FrameWork/Controller/Welcome/Framework_WelcomeVC.h"

#include <QCoreApplication>
#include <QImage>
#include <QSysInfo>
#include <cstdio>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageVC.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "QV_FrameWork/Utils/Lists/Framework_UploadMarketInfo.h"
#include "QV_FrameWork/Utils/Lists/Framework_UploadMemberInfo.h"
#include "QV_FrameWork/Utils/Migration/Framework_TransitionTools.h"
#include "QV_FrameWork/Utils/Sync/Framework_GetTarloBandingTraderInfoTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/Window.h"
#include "util/Views/NetWorkFile.h"

using platform::ui::AlertActionRole;
using platform::ui::AlertActionStyle;
using platform::ui::AlertController;
using platform::ui::Storyboard;

// ---- version record ----

namespace {
// Guards the store pointer, the store address and the record below, which are read and replaced
// together.
std::mutex gVersionMutex;
// The record belongs to the store it was made for; a new store has none.
std::weak_ptr<const Framework_MemoryData> gVersionStore;
// Compared together with the weak pointer. An address alone would not do, since a new store may be
// allocated where a destroyed one stood; the expired weak pointer tells the two apart.
const Framework_MemoryData* gVersionStoreAddress = nullptr;
std::shared_ptr<Framework_VersionInfoVO> gVersionRecord;

// Process-wide, so a second welcome screen does not report the device again until
// resetDeviceReport() clears it.
std::atomic<bool> gDeviceReported{false};
// Held only while gReachable is copied or replaced, not while it is called.
std::mutex gReachMutex;
// While empty, runLaunchFlow() asks Framework_SystemTools::netWorkType() instead.
std::function<bool()> gReachable;

QString welcomeText(std::string_view key) { return platform::ui::Bundle::main().text(key); }

// Missing and empty become the same, so a reply without forcedUpdate counts as neither "Y" nor
// "N".
std::string orEmpty(const std::optional<std::string>& value) { return value.value_or(std::string()); }

// The part's leading digits as a number (0 when none); saturates.
unsigned long long versionPart(std::string_view part) {
  // from_chars stops at the first character that is no digit: "3b" gives 3, while "beta" gives an
  // error and so 0.
  unsigned long long value = 0;
  auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars leaves the value untouched on overflow, which would rank a huge part as 0; the
  // largest number keeps it at the top.
  if (ec == std::errc::result_out_of_range) return ~0ull;
  (void)ptr;
  return ec == std::errc() ? value : 0;
}

// The result points into the caller's characters, so it must not outlive them.
std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// "versionno" for the running version; any thread.
std::shared_ptr<ResponseVO> askWelcomeVersion(HttpTrade& channel, const std::string& currentVersion) {
  auto request = std::make_shared<Orvane_VersionNORequestVO>();
  request->marketID = "-1";
  request->versionNO = currentVersion;
  return channel.sendSynchronousRequestVO(request);
}

// Whether `reply` makes a version record (as versionInfo() reads it).
bool welcomeVersionAnswered(const std::shared_ptr<ResponseVO>& reply) {
  // Has to accept the same replies as versionInfo(), because the worker uses it to decide whether
  // the device report may carry the version. A reply of another type fails the cast and counts as
  // unanswered.
  if (!reply || reply->error()) return false;
  auto* answer = dynamic_cast<Orvane_VersionNOResponseVO*>(reply.get());
  return answer && orvane::succeeded(*answer);
}

// "startdeviceinfo" until an answer with code 0, at most the given attempts;
// any thread. Returns the number of requests sent.
int sendWelcomeDeviceReport(HttpTrade& channel, const std::shared_ptr<Orvane_DeviceInfoRequestVO>& request,
                            int attempts) {
  // Counted before each send, so a request that throws is included. The try block surrounds the
  // whole loop: an exception ends the attempts, whereas an error reply only leads to the next one.
  int sent = 0;
  try {
    for (int attempt = 1; attempt <= attempts; ++attempt) {
      ++sent;
      auto reply = channel.sendSynchronousRequestVO(request);
      if (reply && reply->error()) {
        // Logged only when another attempt follows: with three attempts, failures one and two are
        // logged and the third is not.
        if (attempt < attempts)
          VLOG_ERROR("%s occur error=%s", "Framework_WelcomeVC",
                     HttpTrade::errorTextForCode(reply->error()->code()).c_str());
        continue;
      }
      // The reply may be null here; the cast then gives null as well, and the loop goes on to the
      // next attempt just as it does for a refused answer.
      auto* answer = dynamic_cast<Orvane_DeviceInfoResponseVO*>(reply.get());
      if (answer && orvane::succeeded(*answer)) break;
    }
  } catch (const std::exception&) {
    // The device report never stops the launch.
  }
  return sent;
}
}  // namespace

// Hands out the kept record itself, not a copy, so a mark set through the pointer is seen by later
// callers. The mutex covers the lookup only, not later changes to the record's fields.
std::shared_ptr<Framework_VersionInfoVO> Framework_VersionInfoVO::recordOfStore(const Framework_MemoryData& store) {
  std::lock_guard lock(gVersionMutex);
  auto held = gVersionStore.lock();
  if (!held || held.get() != &store || gVersionStoreAddress != &store) return nullptr;
  return gVersionRecord;
}

// Keeps a copy, so later changes to the caller's object do not reach the kept record. A null
// record clears what was held.
void Framework_VersionInfoVO::setRecordOfStore(const Framework_MemoryData& store,
                                               std::shared_ptr<Framework_VersionInfoVO> record) {
  std::lock_guard lock(gVersionMutex);
  // A store that no shared_ptr owns gives an empty weak pointer here, and recordOfStore() then
  // finds nothing for it.
  gVersionStore = store.weak_from_this();
  gVersionStoreAddress = &store;
  gVersionRecord = record ? std::make_shared<Framework_VersionInfoVO>(*record) : nullptr;
}

// Compares part by part as numbers and returns -1, 0 or 1. "1.10" against "1.9" gives 1, since 10
// is more than 9 in the second part; "2" equals "2.0", because a part that one side lacks counts
// as 0.
int Framework_compareVersions(std::string_view left, std::string_view right) {
  left = trimmed(left);
  right = trimmed(right);
  while (!left.empty() || !right.empty()) {
    // Takes the first part off the view and returns its number. Without a further dot the view
    // becomes empty, which is what ends the loop once both sides are used up.
    const auto cut = [](std::string_view& s) {
      const auto dot = s.find('.');
      const std::string_view part = s.substr(0, dot);
      s = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
      return versionPart(part);
    };
    const auto a = cut(left);
    const auto b = cut(right);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// The order of the tests matters. A missing record or a version that is not newer proceeds first;
// a forced update is tested before the ignore mark, so having put off an update once cannot skip a
// forced one.
Framework_VersionDecision Framework_decideVersion(const Framework_VersionInfoVO* record) {
  if (!record || Framework_compareVersions(record->lastVersion, record->currentVersion) <= 0)
    return Framework_VersionDecision::Proceed;
  if (record->forcedUpdate == "Y") return Framework_VersionDecision::ForcedUpdate;
  if (record->ingoreUpdate) return Framework_VersionDecision::Proceed;
  // A flag other than "Y" or "N", including an empty one, falls through to Proceed even though a
  // newer version exists.
  if (record->forcedUpdate == "N") return Framework_VersionDecision::OptionalUpdate;
  return Framework_VersionDecision::Proceed;
}

// ---- advertisement ----

Framework_WelcomeADChoice Framework_chooseWelcomeAD(const std::vector<Framework_WelcomeAD>& ads,
                                                    const std::optional<std::string>& storedIndex,
                                                    const std::function<bool(const std::string&)>& isCached) {
  // Rotates through the advertisements from one launch to the next. With four entries and "1"
  // stored, the search starts at 2; with "3" stored, 3 + 1 is not below 4, so it starts again at
  // 0. An empty list, or no usable entry, returns a choice without an index.
  Framework_WelcomeADChoice choice;
  if (ads.empty()) return choice;
  std::size_t start = 0;
  if (storedIndex) {
    std::size_t stored = 0;
    const auto* end = storedIndex->data() + storedIndex->size();
    auto [ptr, ec] = std::from_chars(storedIndex->data(), end, stored);
    // The whole text must be a number: "2x" or "-1" is ignored, and the search starts at 0.
    if (ec == std::errc() && ptr == end && stored + 1 < ads.size()) start = stored + 1;
  }
  const auto imgurl = [&](std::size_t i) {
    auto it = ads[i].find("imgurl");
    return it == ads[i].end() ? std::string() : it->second;
  };
  // The first pass accepts only pictures that are already on disk, since those can be shown at
  // once.
  for (std::size_t i = start; i < ads.size(); ++i) {
    const std::string url = imgurl(i);
    if (!url.empty() && isCached(url)) return {i, true};
  }
  // The second pass runs from the beginning up to and including the start, and takes the first
  // entry with a picture address even if it is not cached. The caller then records its index but
  // shows no advertisement.
  for (std::size_t i = 0; i <= start && i < ads.size(); ++i) {
    const std::string url = imgurl(i);
    if (!url.empty()) return {i, isCached(url)};
  }
  return choice;
}

// Accepts whole seconds from 1 to 30, and gives 3 for anything else: " 5 " gives 5, while "0",
// "31" and "2.5" give 3. The text is trimmed first because from_chars does not skip leading
// blanks.
int Framework_welcomeADSeconds(const std::optional<std::string>& time) {
  if (!time) return 3;
  const std::string_view t = trimmed(*time);
  int seconds = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), seconds);
  if (ec != std::errc() || ptr != t.data() + t.size() || seconds < 1 || seconds > 30) return 3;
  return seconds;
}

// ---- logon placeholder ----

namespace {
// Stands in for the logon screen while no logon storyboard is registered.
class Framework_LogonPlaceholderVC final : public platform::ui::ViewController {
 protected:
  // The layout and the label belong to the view through Qt's parent links, so nothing is deleted
  // here. The label shows the name of the storyboard this screen replaces.
  void viewDidLoad() override {
    auto* layout = new QVBoxLayout(view());
    auto* label = new QLabel(QStringLiteral("Framework_LogonStoryboard"), view());
    label->setObjectName(QStringLiteral("logonPlaceholderLabel"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
};
}  // namespace

// ---- screen ----

Framework_WelcomeVC::Framework_WelcomeVC() = default;

// Drops the timed entry of a shown advertisement. Its callback checks a QPointer as well, so it
// does nothing if it still runs after the screen is gone.
Framework_WelcomeVC::~Framework_WelcomeVC() {
  if (pendingEntry_) pendingEntry_->cancel();
}

// Lets the next launch flow in the same process send the device report again.
void Framework_WelcomeVC::resetDeviceReport() { gDeviceReported = false; }

// May be called from any thread, as the function is replaced under its mutex. An empty function
// brings back the network type check.
void Framework_WelcomeVC::setReachability(std::function<bool()> reachable) {
  std::lock_guard lock(gReachMutex);
  gReachable = std::move(reachable);
}

void Framework_WelcomeVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  // The image view must exist before showLaunchImage(), which sets its picture.
  imageView_ = new platform::ui::ImageView(view());
  imageView_->setObjectName(QStringLiteral("welcomeImageView"));
  imageView_->setGeometry(view()->rect());
  showLaunchImage();
  cancelButton_ = new platform::ui::Button(welcomeText("welcomeSkip"), view(), platform::ui::Button::Type::Custom);
  cancelButton_->setObjectName(QStringLiteral("welcomeSkipButton"));
  // Keeps the 64 point wide button 16 points from the right edge: in a view 320 wide it reaches
  // from 240 to 304.
  cancelButton_->setGeometry(view()->width() - 80, 30, 64, 30);
  // Shown only by changeToWelcomeADImage(), once there is an advertisement to skip.
  cancelButton_->hide();
  platform::ui::layout::setOverlay(cancelButton_);  // lies over the advertisement
  cancelButton_->addAction([self = QPointer<Framework_WelcomeVC>(this)](platform::ui::Button&) {
    if (self) self->cancelButtonClicked();
  });
  // The logon screen and the main page depend neither on the start-up
  // documents nor on the store: the one the launch goes on to is built now,
  // while the launch waits for those documents, instead of after them. A
  // launch that goes elsewhere drops it.
  if (!Framework_NSUserDefaultsTools::isFirstLoad()) {
    // Both are called, but each checks the remembered pins code itself and returns unless the
    // launch is its own case, so at most one screen is built.
    prepareLogonPage();
    prepareMainPage();
  }
}

// The children have fixed geometry instead of a layout, so they are placed again whenever the view
// changes size.
void Framework_WelcomeVC::viewDidLayoutSubviews() {
  Framework_BaseViewController::viewDidLayoutSubviews();
  imageView_->setGeometry(view()->rect());
  cancelButton_->setGeometry(view()->width() - 80, 30, 64, 30);
}

void Framework_WelcomeVC::showLaunchImage() {
  // The launch image stays until an advertisement takes its place. It is
  // drawn at the screen's own pixel ratio: a screen-sized picture drawn
  // twice as large only to be scaled down costs start-up time and memory.
  const double pixelRatio = std::max(1.0, view()->devicePixelRatioF());
  // A drawn launch image is rendered once and then read from the caches.
  imageView_->setImage(
      platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / kLaunchImageName, pixelRatio));
}

// viewDidDisappear() drops the picture, so a screen that comes back has to load it again. A
// picture that is still set stays as it is.
void Framework_WelcomeVC::viewWillAppear(bool) {
  if (imageView_->image().isNull()) showLaunchImage();
}

// Each appearance runs the flow from the start; the device-report flag and the kept version record
// save a repeated run from sending those requests again.
void Framework_WelcomeVC::viewDidAppear(bool) { runLaunchFlow(); }

void Framework_WelcomeVC::viewDidDisappear(bool) {
  // The next screen has replaced this one: its picture (launch image or
  // advertisement, as large as the screen) is not kept while it is unseen.
  imageView_->setImage(platform::ui::Image());
}

// A screen whose view is in no window falls back on the key window. The result may still be null,
// which the callers check.
platform::ui::Window* Framework_WelcomeVC::targetWindow() const {
  return window() ? window() : platform::ui::Window::key();
}

// Decides in a fixed order: first load, network, device report, version, logon. The introduction
// comes before the network check, so a first launch reaches it offline as well.
void Framework_WelcomeVC::runLaunchFlow() {
  if (Framework_NSUserDefaultsTools::isFirstLoad()) {
    goIntroducePage();
    return;
  }
  // Copied under the lock and called outside it, so a slow check does not hold up
  // setReachability(), and a check that calls it does not deadlock.
  std::function<bool()> reach;
  {
    std::lock_guard lock(gReachMutex);
    reach = gReachable;
  }
  const bool reachable = reach ? reach() : Framework_SystemTools::netWorkType() != "NO";
  if (!reachable) {
    // Barred from cellular data: the user knows why; the screen stays as it is.
    using platform::services::CellularDataRestriction;
    if (platform::services::DeviceInfo::cellularDataRestriction() == CellularDataRestriction::Restricted) return;
    std::printf("Not Restricted\n");
    auto alert = AlertController::alertControllerWithTitle(welcomeText("promptInfo"), welcomeText("have no network"));
    // Its only answer ends the application: not on Esc.
    alert->addAction(
        welcomeText("confirmButtonTitile"), AlertActionStyle::Default,
        [] {
          // The system's network settings when the desktop has such a page, and
          // the application closes two seconds later either way.
          if (const auto settings = platform::ui::UrlOpener::networkSettingsURL())
            platform::ui::UrlOpener::open(*settings);
          platform::dispatch::after(std::chrono::seconds(2), [] { Framework_SystemTools::exitApplication(); });
        },
        AlertActionRole::Committing);
    presentViewController(alert, true);
    return;
  }
  // exchange() returns the old value, so only the first call in the process goes in. This has to
  // come before versionInfo(), which picks up the reply the worker leaves in pendingVersionReply_.
  if (!gDeviceReported.exchange(true)) reportDeviceBesideNextScreen();
  try {
    const auto record = versionInfo();
    switch (Framework_decideVersion(record.get())) {
      case Framework_VersionDecision::Proceed:
        loadDidAppearView();
        break;
      case Framework_VersionDecision::ForcedUpdate: {
        auto alert = AlertController::alertControllerWithTitle(welcomeText("promptInfo"), welcomeText("haveMastUpdateNewVersion"));
        QPointer<Framework_WelcomeVC> self(this);
        // Both answers end the application: Esc takes neither.
        addCloseApplicationAction(*alert);
        alert->addAction(
            welcomeText("updateButtonTitle"), AlertActionStyle::Default,
            [self] {
              if (!self) return;
              // The update page is opened before the application closes; without a store only the
              // closing remains.
              if (auto store = Framework_MemoryData::GetInstance()) self->openExternal(store->trackViewURL());
              self->closeApplication();
            },
            AlertActionRole::Committing);
        presentViewController(alert, true);
        break;
      }
      case Framework_VersionDecision::OptionalUpdate: {
        auto alert = AlertController::alertControllerWithTitle(welcomeText("promptInfo"), welcomeText("haveNewVersion"));
        QPointer<Framework_WelcomeVC> self(this);
        alert->addAction(welcomeText("nextCheckButtonTitile"), AlertActionStyle::Cancel, [self, record] {
          // This is the record kept for the store, so later runs of the flow proceed without
          // asking again. It is marked before the check of self, so the choice holds even if the
          // screen is gone.
          record->ingoreUpdate = true;
          if (self) self->loadDidAppearView();
        });
        alert->addAction(welcomeText("updateButtonTitle"), AlertActionStyle::Default, [self] {
          if (!self) return;
          if (auto store = Framework_MemoryData::GetInstance()) self->openExternal(store->trackViewURL());
          self->closeApplication();
        });
        presentViewController(alert, true);
        break;
      }
    }
  } catch (const std::exception& e) {
    initDataException(e.what());
  }
}

// Returns the record kept for the store, or asks the server once and keeps the answer. Null means
// there is no store, channel or usable answer; Framework_decideVersion() treats that as Proceed.
// Exceptions are logged and also end as null, so callers need no catch for them.
std::shared_ptr<Framework_VersionInfoVO> Framework_WelcomeVC::versionInfo() {
  try {
    auto store = Framework_MemoryData::GetInstance();
    if (!store) return nullptr;
    if (auto record = Framework_VersionInfoVO::recordOfStore(*store)) return record;
    Framework_VersionInfoVO record;
    record.currentVersion = QCoreApplication::applicationVersion().toStdString();
    record.productName = QCoreApplication::applicationName().toStdString();
    auto channel = store->tarlo_httpTrade();
    if (!channel) return nullptr;
    std::shared_ptr<ResponseVO> reply;
    // get() hands over the worker's reply and leaves the future invalid, so a later call sends its
    // own request. If the worker's request threw, the exception is thrown again here and caught
    // below.
    if (pendingVersionReply_.valid()) reply = pendingVersionReply_.get();  // asked beside the next screen
    else reply = askWelcomeVersion(*channel, record.currentVersion);
    if (!reply || reply->error()) {
      // With no reply at all there is no error to take a code from, so the text for code 0 is
      // shown.
      const auto code = reply && reply->error() ? reply->error()->code() : 0;
      showFatalAlert(QString::fromStdString(HttpTrade::errorTextForCode(code)), true);
      return nullptr;
    }
    auto* answer = dynamic_cast<Orvane_VersionNOResponseVO*>(reply.get());
    if (!answer) return nullptr;
    if (!orvane::succeeded(*answer)) {
      Framework_SystemTools::processErrorResponse(reply.get(), Framework_SystemTools::kExitErrorCode,
                                                  answer->result ? orEmpty(answer->result->MESSAGE) : std::string());
      return nullptr;
    }
    record.lastVersion = orvane::newestVersion(*answer, record.currentVersion);
    record.forcedUpdate = answer->result ? orEmpty(answer->result->forcedUpdate) : std::string();
    Framework_VersionInfoVO::setRecordOfStore(*store, std::make_shared<Framework_VersionInfoVO>(record));
    // Read back rather than returned from the local variable: setRecordOfStore() made a copy, and
    // the caller must hold that kept object for the ignore mark to last.
    return Framework_VersionInfoVO::recordOfStore(*store);
  } catch (const std::exception& e) {
    VLOG_ERROR("%s versionInfo dropped a failure: %s", "Framework_WelcomeVC", e.what());
    return nullptr;
  }
}

// Leaves appVersion unset. The callers add it only once a version record could be made, and send
// the report without it otherwise.
std::shared_ptr<Orvane_DeviceInfoRequestVO> Framework_WelcomeVC::deviceInfoRequest() {
  auto request = std::make_shared<Orvane_DeviceInfoRequestVO>();
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = "-1";
  request->deviceType = "1";
  request->model = Framework_SystemTools::deviceName();
  request->brand = QSysInfo::prettyProductName().toStdString();
  request->networkType = Framework_SystemTools::netWorkType();
  request->netprovider = Framework_SystemTools::netProvider();
  request->token = Framework_NSUserDefaultsTools::getToken();
  request->pinsCode = Framework_NSUserDefaultsTools::activeCode();
  request->systemVersion = QSysInfo::productVersion().toStdString();
  return request;
}

// The blocking way, used when nothing can go to the worker. versionInfo() is called first, so the
// version request goes out before the report. Returns the number of report requests sent, 0 when
// there is no channel or when the preparation fails.
int Framework_WelcomeVC::sendDeviceInfo() {
  try {
    auto request = deviceInfoRequest();
    if (auto record = versionInfo()) request->appVersion = record->currentVersion;
    auto store = Framework_MemoryData::GetInstance();
    auto channel = store ? store->tarlo_httpTrade() : nullptr;
    if (!channel) return 0;
    return sendWelcomeDeviceReport(*channel, request, kDeviceReportAttempts);
  } catch (const std::exception&) {
    // The device report never stops the launch.
  }
  return 0;
}

void Framework_WelcomeVC::reportDeviceBesideNextScreen() {
  // The version request and the device report go out in the same order as
  // ever, from a worker: the main thread builds the logon screen meanwhile
  // and takes the version reply when the launch flow reads it.
  std::shared_ptr<HttpTrade> channel;
  std::shared_ptr<Orvane_DeviceInfoRequestVO> request;
  try {
    auto store = Framework_MemoryData::GetInstance();
    // With a record already kept there is no version question left to run beside the screen. The
    // channel then stays null, and sendDeviceInfo() below reuses that record.
    channel = store && !Framework_VersionInfoVO::recordOfStore(*store) ? store->tarlo_httpTrade() : nullptr;
    if (channel) request = deviceInfoRequest();
  } catch (const std::exception&) {
    // A failure while gathering the device details takes the same fallback as a missing channel.
    channel.reset();
  }
  if (!channel || !request) {
    (void)sendDeviceInfo();
    return;
  }
  const std::string currentVersion = QCoreApplication::applicationVersion().toStdString();
  // On the worker pool, whose running requests the client waits for at exit.
  auto reply = std::make_shared<std::promise<std::shared_ptr<ResponseVO>>>();
  // The future is stored before the work is queued, so versionInfo() finds it valid however fast
  // or slow the worker is.
  pendingVersionReply_ = reply->get_future();
  // Captures shared pointers and copies but not the screen, so the worker does not depend on the
  // screen's lifetime.
  platform::dispatch::globalQueue().async([reply, channel, request, currentVersion] {
    std::shared_ptr<ResponseVO> version;
    std::exception_ptr failure;
    try {
      version = askWelcomeVersion(*channel, currentVersion);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure && welcomeVersionAnswered(version)) request->appVersion = currentVersion;
    (void)sendWelcomeDeviceReport(*channel, request, kDeviceReportAttempts);
    // The promise is kept only after the last report attempt, so the wait below covers the version
    // request and the device report. It must be kept on both paths, or versionInfo() would get a
    // broken promise error instead of the real outcome.
    if (failure) reply->set_exception(failure);
    else reply->set_value(std::move(version));
  });
  // Does nothing if viewDidLoad() has already built the logon screen, or if a pins code is
  // remembered.
  prepareLogonPage();
  drawAreaGlyphsAhead();
  // Only waits: the reply, or the worker's exception, stays in the future until versionInfo()
  // takes it.
  pendingVersionReply_.wait();
}

// Without a remembered pins code, or without a channel to check it, the user has to log on.
// Otherwise the launch goes on in didReceiveResponseVO() or didFailWithError().
void Framework_WelcomeVC::loadDidAppearView() {
  const auto pins = Framework_NSUserDefaultsTools::activeCode();
  if (!pins || pins->empty()) {
    goLogonPage();
    return;
  }
  auto store = Framework_MemoryData::GetInstance();
  auto channel = store ? store->tarlo_httpTrade() : nullptr;
  if (!channel) {
    goLogonPage();
    return;
  }
  auto request = std::make_shared<Orvane_PinsRequestVO>();
  request->pinsCode = pins;
  request->devideID = Framework_SystemTools::getDevideID();
  channel->sendAsynchronousRequestVO(request, this);
  drawAreaGlyphsAhead();  // unless the version wait took them
}

void Framework_WelcomeVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  // The advertisement tap count in goApp() names this screen as its receiver too; its reply is no
  // pins reply and is dropped here.
  auto* reply = dynamic_cast<Orvane_PinsResponseVO*>(response.get());
  if (!reply) return;
  switch (orvane::pinsLogonOutcome(*reply)) {
    case orvane::PinsLogonOutcome::Accepted: {
      auto user = std::make_shared<Framework_LogonUserInfoVO>();
      user->userID = reply->result->userID;
      user->name = reply->result->name;
      user->pinsCode = Framework_NSUserDefaultsTools::activeCode();
      user->phone = reply->result->phone;
      user->mail = reply->result->mail;
      user->sessionID = orvane::acceptedSessionID(*reply);
      auto store = Framework_MemoryData::GetInstance();
      store->setIsUserQVFrameWork(reply->result->source);
      // The user has to be in the store before prepareData() runs, since queryWelcomePage() reads
      // the pins code and session from it.
      store->setLogonUserInfo(user);
      Framework_NSUserDefaultsTools::setUserName(user->userID);
      prepareData();
      break;
    }
    // A rejected code can be replaced by logging on, so this leads to the logon screen; the
    // refusal below ends the application instead.
    case orvane::PinsLogonOutcome::PinsRejected:
      goLogonPage();
      break;
    case orvane::PinsLogonOutcome::Refused:
      showFatalAlert(welcomeText("Connection timeout please try again later"), false);
      break;
  }
}

void Framework_WelcomeVC::didFailWithError(const VelkError& error) {
  const std::string message = HttpTrade::errorTextForCode(error.code());
  VLOG_ERROR("%s occur error=%s", "Framework_WelcomeVC", message.c_str());
  showFatalAlert(QString::fromStdString(message), true);
}

// Loads the start-up data in sequence and then goes on to the advertisement. The refresh button of
// the alert calls it again, so each step here must bear being repeated.
void Framework_WelcomeVC::prepareData() {
  Framework_UploadMemberInfo::uploadMemberInfo();
  Framework_UploadMarketInfo::uploadMaketInfo();
  Framework_GetTarloBandingTraderInfoTools::runFirstLogonSynchronisation([](const std::string& userID) {
    if (auto quotation = Framework_ModuleEntries::quotation()) quotation->setUserID(userID);
  });
  Framework_TransitionTools::transitionBegin();
  auto store = Framework_MemoryData::GetInstance();
  // An empty market list is taken as a failed load: the launch stops at the alert until a refresh
  // fills the list or the user closes the application.
  if (!store->allMarketInfoArray()->empty()) {
    platform::dispatch::globalQueue().async([store] { (void)store->allTradeModelArray(); });
    // Must come before changeToWelcomeADImage(), which reads the list stored here. The request
    // blocks, but the pictures are only queued for download, so a new one may not be cached in
    // time and is then left for a later launch.
    queryWelcomePage();
    changeToWelcomeADImage();
    if (auto bridge = store->quotationCommunicate()) (void)bridge->gotoQuoteView();
    return;
  }
  auto alert = AlertController::alertControllerWithTitle(welcomeText("promptInfo"), welcomeText("GetDateFail"));
  QPointer<Framework_WelcomeVC> self(this);
  // Ending the application or asking again: Esc takes neither.
  addCloseApplicationAction(*alert);
  alert->addAction(
      welcomeText("refresh"), AlertActionStyle::Default,
      [self] {
        if (self) self->prepareData();
      },
      AlertActionRole::Committing);
  presentViewController(alert, true);
}

// A failure only returns and leaves the store's earlier list in place, so the launch goes on
// without new advertisements.
void Framework_WelcomeVC::queryWelcomePage() {
  auto store = Framework_MemoryData::GetInstance();
  auto channel = store->tarlo_news_notice_httpTrade();
  auto user = store->logonUserInfo();
  if (!channel) {
    VLOG_ERROR("请求欢迎页广告出错,%s", "no news channel");
    return;
  }
  auto request = std::make_shared<GetAdvertisementRequestVO>();
  if (user) {
    request->pindCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->type = "1";
  auto reply = channel->sendSynchronousRequestVO(request);
  auto* answer = dynamic_cast<GetAdvertisementResponseVO*>(reply.get());
  if (!reply || reply->error() || !answer) {
    VLOG_ERROR("请求欢迎页广告出错,%s",
               reply && reply->error() ? reply->error()->localizedDescription().c_str() : "no reply");
    return;
  }
  // A missing result counts as code 0, but its empty text does not parse as JSON, so it ends in
  // the catch below.
  const auto code = answer->result ? answer->result->retCode() : 0;
  if (code != 0) {
    Framework_SystemTools::processErrorResponse(reply.get(), code, orEmpty(answer->result->MESSAGE));
    return;
  }
  std::vector<Framework_WelcomeAD> ads;
  try {
    const auto json = nlohmann::json::parse(answer->result ? orEmpty(answer->result->json) : std::string());
    if (json.is_array()) {
      for (const auto& entry : json) {
        if (!entry.is_object()) continue;
        Framework_WelcomeAD ad;
        // Values that are not strings are kept as their JSON text: a time sent as the number 5
        // becomes "5", which Framework_welcomeADSeconds() reads like a string.
        for (const auto& [key, value] : entry.items())
          ad[key] = value.is_string() ? value.get<std::string>() : value.dump();
        ads.push_back(std::move(ad));
      }
    }
  } catch (const nlohmann::json::exception& e) {
    VLOG_ERROR("读取广告协议报错--%s", e.what());
    return;
  }
  if (ads.empty()) {
    VLOG_ERROR("未读取到欢迎页面广告");
    return;
  }
  store->setWelcomeADArray(ads);
  const std::string base = orEmpty(store->tarlo_detailURL());
  for (const auto& ad : ads) {
    auto it = ad.find("imgurl");
    const std::string url = std::string(trimmed(base + (it == ad.end() ? std::string() : it->second)));
    platform::dispatch::globalQueue().async(
        [url] { (void)NetWorkFile::getImageWithUrl(url, Framework_WelcomeVC::kADImageDirectory); });
  }
}

// Either shows a cached advertisement with a timer and the skip button, or goes straight on to the
// tab root. Both ways end in initMemoryData().
void Framework_WelcomeVC::changeToWelcomeADImage() {
  welcomeADDic_.reset();
  auto store = Framework_MemoryData::GetInstance();
  const auto ads = store->welcomeADArray();
  // Looked up under the same full address the download used.
  const std::string base = orEmpty(store->tarlo_detailURL());
  const auto fullURL = [base](const std::string& imgurl) { return std::string(trimmed(base + imgurl)); };
  const auto isCached = [fullURL](const std::string& imgurl) {
    return !NetWorkFile::getLocalImageWithURL(fullURL(imgurl), kADImageDirectory).isNull();
  };
  const auto choice = Framework_chooseWelcomeAD(ads, Framework_NSUserDefaultsTools::getCurrentWelcomeADIndex(), isCached);
  QPointer<Framework_WelcomeVC> self(this);
  if (choice.index) {
    welcomeADDic_ = ads[*choice.index];
    // Stored even if the picture is not cached, so the next launch starts its search after this
    // entry.
    Framework_NSUserDefaultsTools::setCurrentWelcomeADIndex(std::to_string(*choice.index));
  }
  if (!choice.index || !choice.cached) {
    // Queued rather than called, so that prepareData() can finish its remaining steps before the
    // root screen is replaced.
    platform::dispatch::mainQueue().async([self] {
      if (self) self->initMemoryData();
    });
    return;
  }
  loadViewIfNeeded();
  const auto& ad = *welcomeADDic_;
  imageView_->setImage(NetWorkFile::getLocalImageWithURL(fullURL(ad.at("imgurl")), kADImageDirectory));
  cancelButton_->show();
  cancelButton_->raise();
  const auto time = ad.find("time");
  const int seconds = Framework_welcomeADSeconds(time == ad.end() ? std::nullopt : std::optional(time->second));
  // The handle is kept so that the skip button and the destructor can cancel the entry.
  pendingEntry_ = platform::dispatch::after(std::chrono::seconds(seconds), [self] {
    if (self) self->initMemoryData();
  });
  // Added only once an advertisement is shown, so a tap on the launch image does nothing. The
  // image view is its parent and owns it.
  auto* tap = new platform::ui::TapGestureRecognizer(imageView_);
  tap->addAction([self](platform::ui::GestureRecognizer&) {
    if (self) self->goApp();
  });
}

// Counts the tap and opens the advertisement's link. The timed entry is left running, so the tab
// root still follows on its own.
void Framework_WelcomeVC::goApp() {
  if (!welcomeADDic_) return;
  auto store = Framework_MemoryData::GetInstance();
  auto user = store->logonUserInfo();
  if (auto channel = store->tarlo_news_notice_httpTrade()) {
    auto request = std::make_shared<AdTapCountRequestVO>();
    if (user) {
      request->pinsCode = user->pinsCode;
      request->sessionID = user->sessionID;
    }
    auto id = welcomeADDic_->find("id");
    if (id != welcomeADDic_->end()) request->adID = id->second;
    channel->sendAsynchronousRequestVO(request, this);
  }
  auto link = welcomeADDic_->find("ijurl");
  // Only links starting with these lower-case prefixes are opened; others are ignored, though the
  // tap has been counted.
  if (link != welcomeADDic_->end() && (link->second.starts_with("http://") || link->second.starts_with("https://")))
    openExternal(link->second);
}

void Framework_WelcomeVC::cancelButtonClicked() {
  // Only a pending entry is cancelled and replaced; a second tap does nothing.
  if (!pendingEntry_) return;
  pendingEntry_->cancel();
  pendingEntry_.reset();
  QPointer<Framework_WelcomeVC> self(this);
  platform::dispatch::mainQueue().async([self] {
    if (self) self->initMemoryData();
  });
}

// The timer, the skip button and the direct way without an advertisement all arrive here. entered_
// is set before the work starts, so a failed initData() leads to the closing alert and is not
// tried again.
void Framework_WelcomeVC::initMemoryData() {
  // A skip tap after this point finds no pending entry and returns.
  pendingEntry_.reset();
  if (entered_) return;  // the tab root is made once per screen
  entered_ = true;
  ++entryCount_;
  try {
    Framework_MemoryData::GetInstance()->initData();
    goMainPage();
  } catch (const std::exception& e) {
    initDataException(e.what());
  }
}

void Framework_WelcomeVC::initDataException(const std::string& reason) {
  showFatalAlert(QString::fromStdString(reason), true);
}

void Framework_WelcomeVC::showFatalAlert(const QString& message, bool cancelStyle) {
  auto alert = AlertController::alertControllerWithTitle(welcomeText("promptInfo"), message);
  QPointer<Framework_WelcomeVC> self(this);
  // Its only answer ends the application: not on Esc, whatever its look.
  alert->addAction(
      welcomeText("confirmButtonTitile"), cancelStyle ? AlertActionStyle::Cancel : AlertActionStyle::Default,
      [self] {
        if (self) self->closeApplication();
      },
      AlertActionRole::Committing);
  auto* target = targetWindow();
  // The window's root presents the alert, as it may already have taken this screen's place.
  // Without a window or root, this screen presents it itself.
  auto presenter = target && target->rootViewController() ? target->rootViewController().get() : this;
  presenter->presentViewController(alert, true);
}

void Framework_WelcomeVC::closeApplication() { Framework_SystemTools::exitApplicationWithAnimation(view()); }

// Shared by the forced update alert and the failed data alert. Only a weak pointer to the screen
// is captured, so an open alert does not keep it alive.
void Framework_WelcomeVC::addCloseApplicationAction(platform::ui::AlertController& alert) {
  QPointer<Framework_WelcomeVC> self(this);
  alert.addAction(
      welcomeText("closeButtonTitile"), platform::ui::AlertActionStyle::Default,
      [self] {
        if (self) self->closeApplication();
      },
      platform::ui::AlertActionRole::Committing);
}

void Framework_WelcomeVC::openExternal(const std::string& url) {
  platform::ui::UrlOpener::open(QUrl(QString::fromStdString(url)));
}

namespace {
// Without a window or a next screen it logs and leaves the current screen up; `what` serves only
// that log line. Replacing the root can release the calling screen, so callers make this their
// last step.
void replaceRoot(platform::ui::Window* target, std::shared_ptr<platform::ui::ViewController> next, const char* what) {
  if (!target || !next) {
    VLOG_ERROR("Framework_WelcomeVC: no %s screen", what);
    return;
  }
  target->setRootViewController(std::move(next));
}
}  // namespace

void Framework_WelcomeVC::goIntroducePage() {
  replaceRoot(targetWindow(),
              Storyboard(framework_storyboards::kWelcome)
                  .instantiateViewControllerWithIdentifier("Framework_IntroducePageVC"),
              "introduction");
}

namespace {
// The placeholder also steps in when the storyboard exists but gives no initial screen, so the
// result is not null.
std::shared_ptr<platform::ui::ViewController> makeWelcomeLogonPage() {
  std::shared_ptr<platform::ui::ViewController> logon;
  if (Storyboard::exists(framework_storyboards::kLogon))
    logon = Storyboard(framework_storyboards::kLogon).instantiateInitialViewController();
  if (!logon) logon = std::make_shared<Framework_LogonPlaceholderVC>();
  return logon;
}
}  // namespace

void Framework_WelcomeVC::prepareLogonPage() {
  // Only a launch without a remembered logon goes on to the logon screen.
  const auto pins = Framework_NSUserDefaultsTools::activeCode();
  // May be called repeatedly: viewDidLoad() and the version wait both do so, and the first page
  // built is kept.
  if (preparedLogon_ || (pins && !pins->empty())) return;
  preparedLogon_ = makeWelcomeLogonPage();
  preparedLogon_->prepareViewAhead(platform::ui::Screen::bounds().size());
}

void Framework_WelcomeVC::prepareMainPage() {
  // Only a launch with a remembered logon goes on to the tab root.
  const auto pins = Framework_NSUserDefaultsTools::activeCode();
  // The reverse of the test in prepareLogonPage(), so for a given pins code only one of the two
  // builds its screen.
  if (preparedMainPage_ || !pins || pins->empty()) return;
  preparedMainPage_ = Framework_MainTabBarVC::makeMainPage();
  // Shown on the screen above the tab bar, with the tab bar's titles.
  QSize size = platform::ui::Screen::bounds().size();
  size.rheight() -= platform::ui::Screen::kTabBarHeight;
  preparedMainPage_->prepareViewAhead(size, Framework_MainTabBarVC::tabTitles());
  // The areas the main page makes when it first appears are drawn ahead
  // while the main thread waits for the version reply (drawAreaGlyphsAhead):
  // now, the start-up documents' fetch is loading its library beside this
  // work, and at the first turn of the loop the welcome screen is painted
  // while the store asks its first question.
  areaGlyphsPending_ = true;
}

// exchange() clears the mark, so of the two callers, the version wait and loadDidAppearView(),
// only the first does the work. The mark is set only when the main page was prepared.
void Framework_WelcomeVC::drawAreaGlyphsAhead() {
  if (std::exchange(areaGlyphsPending_, false)) platform::ui::prepareGlyphs(Framework_MainPageVC::textsShownByAreas());
}

void Framework_WelcomeVC::goLogonPage() {
  std::shared_ptr<platform::ui::ViewController> logon = std::move(preparedLogon_);
  preparedLogon_.reset();
  // Reached when a remembered pins code was rejected or could not be checked: prepareLogonPage()
  // had skipped the screen, so it is made now.
  if (!logon) logon = makeWelcomeLogonPage();
  replaceRoot(targetWindow(), std::move(logon), "logon");
}

void Framework_WelcomeVC::goMainPage() {
  auto root = Storyboard("Framework_MainTabBarStoryboard").instantiateInitialViewController();
  // Taken out of the member before the root is known to be a tab bar. If it is not, the prepared
  // page is simply released when this method ends.
  std::shared_ptr<platform::ui::ViewController> mainPage = std::exchange(preparedMainPage_, nullptr);
  if (auto* tabs = dynamic_cast<Framework_MainTabBarVC*>(root.get()))
    tabs->setPreparedMainPage(std::move(mainPage));
  replaceRoot(targetWindow(), std::move(root), "tab root");
}

// Has to run before the welcome storyboard is first instantiated, since the storyboard creates its
// screens through the factories registered here.
void Framework_registerWelcomeScreens() {
  Storyboard::registerScreen(framework_storyboards::kWelcome, framework_storyboards::kWelcomeVC,
                             [] { return std::make_shared<Framework_WelcomeVC>(); });
  Storyboard::setInitialScreen(framework_storyboards::kWelcome, framework_storyboards::kWelcomeVC);
}
