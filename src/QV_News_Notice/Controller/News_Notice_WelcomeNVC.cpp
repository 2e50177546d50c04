/*
 * Starts one side of the news module and swaps its loading screen for the side's home. Loading the
 * view shows the busy indicator and starts the load in News_NoticeMemoryData; its completion leads
 * either to goMain, which replaces the stack, or to initDataException, which keeps the loading
 * screen and explains the failure. getNewsViewController is a second way in that loads on the
 * calling thread and leaves the stack alone.
 */
#include "QV_News_Notice/Controller/News_Notice_WelcomeNVC.h"

#include <QLabel>
#include <QVBoxLayout>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/Exception.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace {

// Treats an identifier other than the news one as notices, while goMain accepts just the two known
// identifiers.
const char* newsNoticeTitleKey(const std::string& identifier) {
  return identifier == News_NoticeMemoryData::kNewsIdentifier ? "newsTitle" : "noticeTitle";
}

}  // namespace

// ---- the loading screen ----

News_Notice_LoadingVC::News_Notice_LoadingVC(std::string identifier) : identifier_(std::move(identifier)) {
  setObjectName(QStringLiteral("News_Notice_LoadingVC"));
}

void News_Notice_LoadingVC::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(bundleText(newsNoticeTitleKey(identifier_)));
  auto* label = new QLabel(bundleText("newsNoticeLoading"), view());
  label->setObjectName(QStringLiteral("newsNoticeLoadingLabel"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(platform::ui::systemFont(15));
  // The message a third of the way down; the busy indicator takes the centre.
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(20, 0, 20, 0);
  layout->addStretch(1);
  layout->addWidget(label);
  layout->addStretch(2);
}

void News_Notice_LoadingVC::showFailure(const QString& reason) {
  // The indicator goes first, so the screen no longer looks busy even if the label is not found.
  hideActivityIndicatorView();
  if (auto* label = view()->findChild<QLabel*>(QStringLiteral("newsNoticeLoadingLabel")))
    label->setText(bundleText("newsNoticeLoadFailed").arg(reason));
}

// ---- the navigation controller ----

News_Notice_WelcomeNVC::News_Notice_WelcomeNVC(std::string identifier)
    : NavigationController(std::make_shared<News_Notice_LoadingVC>(identifier)), identifier_(std::move(identifier)) {
  setObjectName(QStringLiteral("News_Notice_WelcomeNVC"));
}

void News_Notice_WelcomeNVC::viewDidLoad() {
  NavigationController::viewDidLoad();
  if (auto* loading = dynamic_cast<News_Notice_LoadingVC*>(topViewController())) loading->showActivityIndicatorView();
  // The load may finish after this controller is gone, so the callback holds a weak pointer and
  // does nothing then. weak_from_this needs the controller to be owned by a shared_ptr.
  std::weak_ptr<ViewController> weak = weak_from_this();
  News_NoticeMemoryData::GetInstance()->initDataAsync(identifier_, [weak](std::optional<std::string> failure) {
    auto self = std::static_pointer_cast<News_Notice_WelcomeNVC>(weak.lock());
    if (!self) return;
    if (failure) self->initDataException(*failure);
    else self->goMain();
  });
}

std::shared_ptr<platform::ui::ViewController> News_Notice_WelcomeNVC::getNewsViewController() {
  try {
    // The load runs before the side is checked, so a notice controller also loads its own side
    // here and then answers null.
    News_NoticeMemoryData::GetInstance()->initData(identifier_);
  } catch (const platform::Exception& e) {
    // platform::Exception has a handler of its own because its text comes from reason().
    VLOG_ERROR("News_Notice_WelcomeNVC news start-up failed: %s", e.reason().c_str());
    return nullptr;
  } catch (const std::exception& e) {
    VLOG_ERROR("News_Notice_WelcomeNVC news start-up failed: %s", e.what());
    return nullptr;
  }
  if (identifier_ != News_NoticeMemoryData::kNewsIdentifier) return nullptr;
  return platform::ui::Storyboard(kNewsStoryboard).instantiateViewControllerWithIdentifier(kNewsHome);
}

void News_Notice_WelcomeNVC::goMain() {
  std::shared_ptr<ViewController> home;
  if (identifier_ == News_NoticeMemoryData::kNewsIdentifier)
    home = platform::ui::Storyboard(kNewsStoryboard).instantiateViewControllerWithIdentifier(kNewsHome);
  else if (identifier_ == News_NoticeMemoryData::kNoticeIdentifier)
    home = platform::ui::Storyboard(kNoticeStoryboard).instantiateViewControllerWithIdentifier(kNoticeHome);
  // An unknown identifier or an unregistered home leaves the loading screen in place.
  if (!home) return;
  // The loading screen leaves the stack, so there is no way back to it from the home.
  setViewControllers({home}, false);
}

void News_Notice_WelcomeNVC::initDataException(const std::string& reason) {
  const QString message = QString::fromStdString(reason);
  // The reason is written on the loading screen as well, where it can still be read once the alert
  // is closed.
  if (auto* loading = dynamic_cast<News_Notice_LoadingVC*>(topViewController())) loading->showFailure(message);
  auto alert = std::make_shared<platform::ui::AlertController>(News_NoticeTools::bundleText("promptInfo"), message);
  alert->addAction(News_NoticeTools::bundleText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel);
  presentViewController(alert, true);
}
