// How a screen test reads: a tiny logon screen made from a storyboard, its
// texts from a bundle; the test fills two fields, presses the button, reads
// the alert, answers it, and sees the next screen, all headless.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using namespace platform::ui;
namespace ui = testsupport::ui;

// The Chinese literals in the tests below are this bundle's texts, so changing one there breaks
// them.
Bundle texts() { return Bundle::named("TestBundle.bundle"); }

class DemoWelcomeScreen : public ViewController {
 public:
  // Must be set before the view loads: viewDidLoad copies it into the label once, and a later
  // change would not show.
  QString userName;

 protected:
  void viewDidLoad() override {
    setTitle(texts().text("welcomeTitle"));
    auto* layout = new QVBoxLayout(view());
    auto* label = new QLabel(userName);
    label->setObjectName("welcomeUser");
    layout->addWidget(label);
  }
};

class DemoLogonScreen : public ViewController {
 public:
  std::vector<std::pair<QString, QString>> sent;  // what went to the "server"

 protected:
  void viewDidLoad() override {
    setTitle(texts().text("logonButton"));
    auto* layout = new QVBoxLayout(view());
    user_ = new QLineEdit;
    // The tests reach a widget by this name or by its visible text: the first test fills this
    // field as "用户名" and the other one as "passwordTF".
    user_->setObjectName("userNameTF");
    user_->setPlaceholderText(texts().text("userNamePlaceholder"));
    password_ = new QLineEdit;
    password_->setObjectName("passwordTF");
    password_->setPlaceholderText(texts().text("passwordPlaceholder"));
    password_->setEchoMode(QLineEdit::Password);
    auto* logon = new QPushButton(texts().text("logonButton"));
    logon->setObjectName("logonBtn");
    layout->addWidget(user_);
    layout->addWidget(password_);
    layout->addWidget(logon);
    layout->addStretch(1);
    // A child of the view but not in the layout, so it takes no row of the form.
    busy_ = new BusyIndicator(view());
    connect(logon, &QPushButton::clicked, this, &DemoLogonScreen::logonClick);
  }

  // Runs once the destination is made and before its view loads, which is when the welcome screen
  // reads userName. The cast leaves a destination of another class alone.
  void prepareForSegue(StoryboardSegue& segue, QObject*) override {
    if (auto welcome = std::dynamic_pointer_cast<DemoWelcomeScreen>(segue.destination()))
      welcome->userName = user_->text();
  }

 private:
  // The checks run in order and the first failure returns, so one press gives at most one alert:
  // an empty form names the user, "alice" without a password names the password. Nothing is added
  // to sent until both pass.
  void logonClick() {
    if (user_->text().isEmpty()) return showMessage("txUserNameIsNil");
    if (password_->text().isEmpty()) return showMessage("txPasswordIsNil");
    sent.emplace_back(user_->text(), password_->text());
    // The reply comes on a later turn of the main queue; the screen waits busy.
    busy_->startAnimating();
    // The queued call holds a weak reference, so a waiting reply does not keep the screen alive.
    // If the screen has gone by then, the call returns before it touches busy_ or the segue.
    std::weak_ptr<ViewController> weak = weak_from_this();
    QMetaObject::invokeMethod(
        this,
        [this, weak] {
          if (weak.expired()) return;
          // Stopped before the segue, so that coming back finds the form idle.
          busy_->stopAnimating();
          performSegueWithIdentifier("welcomeSegue", this);
        },
        Qt::QueuedConnection);
  }

  // Takes a key of the bundle's table, not the text to show. A key the table lacks would appear as
  // itself, since Bundle::text answers the key.
  void showMessage(const char* key) {
    auto alert = AlertController::alertControllerWithTitle(texts().text("promptInfo"), texts().text(key));
    alert->addAction(texts().text("confirmButtonTitile"), AlertActionStyle::Cancel);
    // Needs a key window, which the fixture provides with makeKeyAndVisible.
    Window::presentOnKeyWindow(alert, true);
  }

  // Owned by the view's widget tree, not by these pointers; null until viewDidLoad has run.
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  BusyIndicator* busy_ = nullptr;
};

class ScreenFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string board = "Demo_LogonStoryboard";
    // This factory looks up "Demo_LogonVC" when it runs, not when it is registered, so that screen
    // may be registered after it. Both must be there before the initial screen is made below.
    Storyboard::registerScreen(board, "Demo_LogonNavigationController", [board] {
      return std::make_shared<NavigationController>(
          Storyboard(board).instantiateViewControllerWithIdentifier("Demo_LogonVC"));
    });
    Storyboard::registerScreen(board, "Demo_LogonVC", [] { return std::make_shared<DemoLogonScreen>(); });
    Storyboard::registerScreen(board, "Demo_WelcomeVC", [] { return std::make_shared<DemoWelcomeScreen>(); });
    Storyboard::setInitialScreen(board, "Demo_LogonNavigationController");
    Storyboard::registerSegue(board, "Demo_LogonVC", "welcomeSegue", {.destination = "Demo_WelcomeVC"});

    window.setRootViewController(Storyboard(board).instantiateInitialViewController());
    window.makeKeyAndVisible();
  }
  // The registry is static and would carry these screens into later tests. The window is a fixture
  // member, so it still exists while the event loop settles.
  void TearDown() override {
    Storyboard::unregister("Demo_LogonStoryboard");
    ui::settle();
  }

  Window window;
};

TEST_F(ScreenFlowTest, FillPressReadTheAlertAnswerItAndSeeTheNextScreen) {
  // A plain pointer that stays good through the test: the welcome screen is pushed above the logon
  // screen, which remains on the navigation stack.
  auto* logon = ui::topScreenAs<DemoLogonScreen>(window);
  ASSERT_NE(logon, nullptr);

  // Only the user name: the form refuses with one alert and sends nothing.
  ASSERT_TRUE(ui::fill(window, "用户名", "alice"));
  ASSERT_TRUE(ui::tap(window, "登录"));
  EXPECT_EQ(ui::alertTitle(window), "提示");
  EXPECT_EQ(ui::alertMessage(window), "请输入密码");
  EXPECT_EQ(ui::tap(window, "登录"), false);  // the alert covers the screen
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_TRUE(logon->sent.empty());

  // Both fields: the request goes out and the welcome screen follows.
  ASSERT_TRUE(ui::fill(window, "passwordTF", "secret6"));
  ASSERT_TRUE(ui::tap(window, "logonBtn"));
  // The segue waits for a queued call, so the welcome screen cannot be there right after the tap.
  // On a timeout the failure lists the texts then visible.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<DemoWelcomeScreen>(window) != nullptr; }))
      << ui::visibleTexts(window).join(" | ").toStdString();
  EXPECT_EQ(logon->sent, (std::vector<std::pair<QString, QString>>{{"alice", "secret6"}}));
  EXPECT_EQ(ui::find<QLabel>(window, "welcomeUser")->text(), "alice");
  EXPECT_EQ(ui::find<QLabel>(window, "navigationTitle")->text(), "欢迎");

  // Back to the form, which kept what was typed.
  ASSERT_TRUE(ui::tap(window, "backButton"));
  EXPECT_EQ(ui::topScreen(window), logon);
  EXPECT_EQ(ui::find<QLineEdit>(window, "userNameTF")->text(), "alice");
}

TEST_F(ScreenFlowTest, AnEmptyFormShowsTheFirstRuleOnly) {
  ASSERT_TRUE(ui::tap(window, "logonBtn"));
  EXPECT_EQ(ui::alertMessage(window), "请输入用户名");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::topAlert(window), nullptr);
}

}  // namespace
