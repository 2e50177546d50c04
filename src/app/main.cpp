#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <fontconfig/fontconfig.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <malloc.h>
#include <memory>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Automation.h"
#include "app/Shutdown.h"

#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Log/VelkLogConsole.h"
#include "HttpTrade/Communicate/HttpTradeSettings.h"

#include "QV_FrameWork/Bridges/Framework_QuotationEntry.h"
#include "QV_FrameWork/Bridges/Framework_TradeManagerEntry.h"
#include "QV_FrameWork/Bridges/Framework_NewsNoticeEntry.h"
#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_LogonVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageScreens.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterScreens.h"
#include "QV_FrameWork/Controller/Welcome/Framework_WelcomeVC.h"
#include "QV_FrameWork/SupportingFiles/FrameWork_AppDelegateManager.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Thread/Framework_CheckLogonThread.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StartupHeap.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/net/HttpLibrary.h"
#include "platform/text/Gb18030.h"
#include "platform/services/SingleInstance.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "web_mall/WebShop_Communicate.h"

namespace {

// Test hook: VELK_EXIT_LINGER_MS=<ms> keeps the process that long once its
// static objects are destroyed, so that a thread the end left running meets
// them destroyed while the sanitizers watch (the quit stress test sets it).
// Made before every other static object of the program, it goes after them.
struct ExitLinger {
  ExitLinger() = default;
  ExitLinger(const ExitLinger&) = delete;
  ExitLinger& operator=(const ExitLinger&) = delete;
  ~ExitLinger() {
    if (const char* ms = std::getenv("VELK_EXIT_LINGER_MS"); ms && *ms)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
  }
};
__attribute__((init_priority(101))) ExitLinger gExitLinger;

// The first screen until the welcome flow is registered: it says which
// central addresses the start-up found and which apply. Filled when it
// appears, i.e. after the start-up fetch.
class StartupSummaryScreen : public platform::ui::ViewController {
 protected:
  void viewDidLoad() override {
    auto* layout = new QVBoxLayout(view());
    label_ = new QLabel(view());
    label_->setObjectName(QStringLiteral("startupSummary"));
    label_->setWordWrap(true);
    layout->addWidget(label_);
    layout->addStretch();
  }

  void viewWillAppear(bool) override {
    const auto settings = Framework_MemoryDataSettings::current();
    auto line = [](const char* name, const std::optional<std::string>& found, const std::string& used) {
      return QStringLiteral("%1\n  %2\n  → %3\n")
          .arg(QString::fromUtf8(name),
               found ? QString::fromStdString(*found) : QStringLiteral("（未取得，使用默认地址）"),
               QString::fromStdString(used));
    };
    label_->setText(QStringLiteral("启动地址\n\n") +
                   line("中心服务", settings.centralStartURL, settings.effectiveCentralURL()) + QStringLiteral("\n") +
                   line("用户与市场服务", settings.userMarketStartURL, settings.effectiveUserMarketURL()));
    std::printf("velk_client: central %s (%s)\nvelk_client: user-and-market %s (%s)\n",
                settings.effectiveCentralURL().c_str(), settings.centralStartURL ? "start-up document" : "default",
                settings.effectiveUserMarketURL().c_str(),
                settings.userMarketStartURL ? "start-up document" : "default");
    std::fflush(stdout);
  }

 private:
  QLabel* label_ = nullptr;
};

// The URL opened into the application ("Exec=velk_client %u"): the first
// argument that is no option and no option's value.
std::optional<std::string> urlFromArguments(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--settings") {
      ++i;
      continue;
    }
    if (!argument.empty() && argument[0] != '-') return argument;
  }
  return std::nullopt;
}

// The schemes the URL router handles (resources/velk_client.desktop
// registers the same with their default values).
std::vector<std::string> routedSchemes() {
  const auto settings = Framework_StartupSettings::current();
  return {settings.weChatAppID, "wb" + settings.weiboAppKey, "tencent" + settings.qqAppID, "marvolen",
          platform::app::bundleIdentifier(), "zfbmarvolen"};
}

// One running instance per user and data folder: the socket is named after
// the folder of the user defaults.
std::string instanceSocketPath() {
  const QByteArray folder = QByteArray::fromStdString(platform::paths::config().string());
  const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
  return platform::services::SingleInstance::socketPathInRuntimeFolder("velk_client-" + hash.toStdString() + ".socket");
}

// Set-up work run beside the main thread's start; joined as the client ends
// (app::endApplication), or at the latest when main returns.
class StartupLoaderThreads {
 public:
  explicit StartupLoaderThreads(std::initializer_list<std::function<void()>> tasks) {
    for (const auto& task : tasks) threads_.emplace_back(task);
  }
  ~StartupLoaderThreads() { join(); }
  void join() {
    for (auto& thread : threads_)
      if (thread.joinable()) thread.join();
  }
  StartupLoaderThreads(const StartupLoaderThreads&) = delete;
  StartupLoaderThreads& operator=(const StartupLoaderThreads&) = delete;

 private:
  std::vector<std::thread> threads_;
};

}  // namespace

int main(int argc, char** argv) {
  // First, while the process has one thread: it may set the web engine's
  // environment, which the engine reads when its first page is made.
  const std::string webEngineNote = platform::ui::WebView::prepareApplication();
  // About what the launch to the tab root allocates on the main heap; the
  // loader thread below maps it in one step instead of a page fault per
  // page. What the launch leaves unused goes back once it is over.
  const platform::StartupHeapPages startupHeap = platform::reserveStartupHeap(3u << 20);
  // Pixel buffers (pictures, their scaled copies, backing stores) come and
  // go in sizes of hundreds of KB. Allocations from 128 KB on always get
  // memory of their own, given back when freed, instead of the default rule
  // under which the threshold rises after the first such free and later
  // buffers stay as holes in the heap. Two arenas serve the client's
  // threads, where the default gives most threads one of their own.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 2);
  QCoreApplication::setApplicationName(QStringLiteral("velk_client"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

  // Test hook: every app-private folder under one root.
  if (const char* root = std::getenv("VELK_DATA_ROOT"); root && *root) platform::paths::setRoot(root);

  const std::vector<std::string> arguments(argv, argv + argc);
  // The log file gets every entry; the terminal only warnings and errors
  // unless --verbose asks for the rest.
  if (std::find(arguments.begin(), arguments.end(), "--verbose") == arguments.end())
    velkLogSetConsoleFlags(VelkLogFlagError | VelkLogFlagWarn);
  // Qt's own messages and the screen layer's warnings go to the log too.
  velkLogTakeQtMessages();
  if (!webEngineNote.empty()) VLOG_WARN("%s", webEngineNote.c_str());
  if (const std::string path = Framework_AppSettingsFile::pathFromArguments(arguments); !path.empty()) {
    if (const auto error = Framework_AppSettingsFile::apply(path)) {
      std::fprintf(stderr, "velk_client: settings not applied: %s\n", error->c_str());
      return 2;
    }
  }

  // One-time set-up, done beside the application object's:
  // - The heap reserved above is mapped while the main thread goes on.
  // - Fontconfig reads its configuration and font caches once per process;
  //   Qt does it on the main thread at the first text, and finds it done.
  // - The start-up documents' first HTTPS exchange would otherwise set up
  //   OpenSSL and ICU's GB18030 table while the launch waits for it.
  StartupLoaderThreads loaders({[caFile = HttpTradeSettings::current().caFile, startupHeap] {
    (void)platform::mapStartupHeap(startupHeap);
    (void)FcInit();
    platform::net::prepareTls(caFile);
    platform::text::loadGb18030Table();
  }});
  QApplication application(argc, argv);
  // Qt's raster engine splits large fills and image conversions over the
  // global thread pool, which grows to one thread per core at the first
  // full-screen paint and keeps them for half a minute. Two are plenty for a
  // phone-sized window; the others would only hold stacks and memory.
  QThreadPool::globalInstance()->setMaxThreadCount(std::min(2, QThread::idealThreadCount()));
  platform::ui::setUpTextRendering();
  // The launch is over well within five seconds; what it left unused of the
  // heap reserved at the start goes back then.
  QTimer::singleShot(std::chrono::seconds(5), [] { platform::releaseStartupHeap(); });
  // SIGTERM and SIGINT end the loop as a quit does, so the instance socket
  // and lock go and the threads are joined.
  platform::quitApplicationOnSignals({SIGTERM, SIGINT});

  // A second launch hands its URL to the running instance and ends. The
  // running instance's start-up address documents (and the HTTP library
  // they load) are fetched while the screens are registered and the first
  // one is made; the launch sequence takes them. The fetch starts once the
  // application object is made: the library's loading would hold up the
  // object's own (the dynamic loader serves one thread at a time).
  std::optional<std::string> openedURL = urlFromArguments(arguments);
  platform::services::SingleInstance instance(instanceSocketPath(), routedSchemes());
  if (instance.lock() != platform::services::SingleInstance::Role::Secondary)
    Framework_AppDelegate::prefetchStartupAddresses();
  if (instance.claim() == platform::services::SingleInstance::Role::Secondary) {
    if (openedURL && !instance.acceptsURL(*openedURL)) {
      std::fprintf(stderr, "velk_client: not a URL this application opens\n");
      return 2;
    }
    if (!instance.handOver(openedURL.value_or(""))) {
      std::fprintf(stderr, "velk_client: the running instance did not take the URL\n");
      return 1;
    }
    std::printf("velk_client: handed to the running instance\n");
    return 0;
  }
  if (openedURL && !instance.acceptsURL(*openedURL)) {
    std::fprintf(stderr, "velk_client: dropped an argument that is no URL this application opens\n");
    openedURL.reset();
  }

  Framework_registerIntroScreens();
  Framework_registerMainTabScreens();
  Framework_registerMainPageScreens();
  Framework_registerQuotationModule();
  Framework_registerTradeManagerModule();
  Framework_registerNewsNoticeModule();
  WebShop_Communicate::registerModule();
  Framework_registerLogonScreens();
  Framework_registerUserCenterScreens();
  Framework_CheckLogonThread::registerWithStore();
  Framework_registerWelcomeScreens();

  // Ended by app::endApplication, which decides when the window goes.
  auto owned = std::make_unique<Framework_AppDelegate>();
  Framework_AppDelegate& delegate = *owned;
  // The first root: the welcome flow when it is registered, else the summary.
  std::shared_ptr<platform::ui::ViewController> first;
  if (platform::ui::Storyboard::exists("Framework_WelcomeStoryboard"))
    first = platform::ui::Storyboard("Framework_WelcomeStoryboard").instantiateInitialViewController();
  if (!first) first = std::make_shared<StartupSummaryScreen>();
  delegate.window().setRootViewController(first);

  FrameWork_AppDelegateManager::install(delegate);
  // Called from the event loop only, which ends before the delegate does.
  instance.setURLHandler([&delegate](const std::string& url) { delegate.openURL(url); });
  instance.setActivationHandler([&delegate] {
    if (QWidget* widget = delegate.window().widget()) {
      widget->raise();
      widget->activateWindow();
    }
  });
  delegate.didFinishLaunchingWithOptions();
  if (!delegate.maintenanceAnnounced()) delegate.window().makeKeyAndVisible();
  else std::printf("velk_client: maintenance announced, page %s\n", delegate.maintenanceURL().value_or("(none)").c_str());
  std::printf("velk_client: running (process %lld); log file %s\n", static_cast<long long>(::getpid()),
              VelkLog::fileLogger().filePath().c_str());
  std::fflush(stdout);
  // The URL of this launch is opened as soon as the launch has finished.
  if (openedURL) {
    platform::dispatch::mainQueue().async([url = *openedURL] {
      if (auto* shared = Framework_AppDelegate::shared()) shared->openURL(url);
    });
  }
  app::startAutomationFromEnvironment(delegate.window());
  const int status = QApplication::exec();
  app::endApplication(std::move(owned), status, [&loaders] { loaders.join(); });
  return status;
}
