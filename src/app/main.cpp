#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <string>
#include <vector>

#include "QV_FrameWork/Bridges/Framework_QuotationEntry.h"
#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/Controller/Welcome/Framework_WelcomeVC.h"
#include "QV_FrameWork/SupportingFiles/FrameWork_AppDelegateManager.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "QV_FrameWork/Thread/Framework_CheckLogonThread.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("velk_client"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

  const std::vector<std::string> arguments(argv, argv + argc);
  if (const std::string path = Framework_AppSettingsFile::pathFromArguments(arguments); !path.empty()) {
    if (const auto error = Framework_AppSettingsFile::apply(path)) {
      std::fprintf(stderr, "velk_client: settings not applied: %s\n", error->c_str());
      return 2;
    }
  }

  Framework_registerIntroScreens();
  Framework_registerMainTabScreens();
  Framework_registerQuotationModule();
  Framework_CheckLogonThread::registerWithStore();
  Framework_registerWelcomeScreens();

  Framework_AppDelegate delegate;
  // The first root: the welcome flow when it is registered, else the summary.
  std::shared_ptr<platform::ui::ViewController> first;
  if (platform::ui::Storyboard::exists("Framework_WelcomeStoryboard"))
    first = platform::ui::Storyboard("Framework_WelcomeStoryboard").instantiateInitialViewController();
  if (!first) first = std::make_shared<StartupSummaryScreen>();
  delegate.window().setRootViewController(first);

  FrameWork_AppDelegateManager::install(delegate);
  delegate.didFinishLaunchingWithOptions();
  if (!delegate.maintenanceAnnounced()) delegate.window().makeKeyAndVisible();
  else std::printf("velk_client: maintenance announced, page %s\n", delegate.maintenanceURL().value_or("(none)").c_str());
  std::fflush(stdout);
  return QApplication::exec();
}
