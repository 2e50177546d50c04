// Alerts and action sheets: queueing, handler timing, buttons, text fields;
// the busy indicator that blocks input.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/AlertController.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using namespace platform::ui;
namespace ui = testsupport::ui;

class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setRootViewController(root);
    window.makeKeyAndVisible();
  }
  void TearDown() override { ui::settle(); }

  std::shared_ptr<AlertController> alert(const QString& title, const QString& message,
                                         std::function<void()> handler = {}) {
    auto a = AlertController::alertControllerWithTitle(title, message);
    a->addAction(QStringLiteral("确定"), AlertActionStyle::Cancel, std::move(handler));
    return a;
  }

  Window window;
  std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
};

TEST_F(AlertTest, AlertsQueueAndShowOneAfterAnotherInOrder) {
  std::vector<QString> handled;
  root->presentViewController(alert("提示", "first", [&] { handled.push_back("first"); }), true);
  root->presentViewController(alert("提示", "second", [&] { handled.push_back("second"); }), true);
  Window::presentOnKeyWindow(alert("提示", "third", [&] { handled.push_back("third"); }), true);

  EXPECT_EQ(ui::alertMessage(window), "first");
  EXPECT_EQ(detail::queuedAlertCount(), 2u);

  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::alertMessage(window), "second");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::alertMessage(window), "third");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_EQ(handled, (std::vector<QString>{"first", "second", "third"}));
}

TEST_F(AlertTest, HandlerRunsAfterTheAlertIsGoneAndMayPresentAgain) {
  bool rootWasFree = false;
  root->presentViewController(alert("提示", "one", [&] {
                                rootWasFree = root->presentedViewController() == nullptr;
                                root->presentViewController(alert("提示", "from the handler"), true);
                              }),
                              true);
  // Waits behind "one"; the alert the handler presents shows first, since
  // "one" is already gone when the handler runs.
  root->presentViewController(alert("提示", "queued"), true);

  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(rootWasFree);
  EXPECT_EQ(ui::alertMessage(window), "from the handler");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::alertMessage(window), "queued");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::topAlert(window), nullptr);
}

TEST_F(AlertTest, AlertDismissedByCodeLetsTheNextOneShow) {
  auto first = alert("提示", "first");
  root->presentViewController(first, false);
  root->presentViewController(alert("提示", "second"), false);
  first->dismissViewController(false);
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "second");
}

TEST_F(AlertTest, AlertGoesOverAPresentedScreen) {
  auto screen = std::make_shared<ViewController>();
  root->presentViewController(screen, false);
  root->presentViewController(alert("提示", "over the screen"), false);
  EXPECT_EQ(ui::alertMessage(window), "over the screen");
  EXPECT_EQ(ui::topAlert(window)->presentingViewController(), screen.get());
}

TEST_F(AlertTest, ButtonsFollowThePhonesOrderAndOneCancelAtMost) {
  auto a = AlertController::alertControllerWithTitle("title", "message");
  a->addAction("删除", AlertActionStyle::Destructive);
  a->addAction("取消", AlertActionStyle::Cancel);
  a->addAction("再取消", AlertActionStyle::Cancel);  // ignored
  ASSERT_EQ(a->actions().size(), 2u);
  root->presentViewController(a, false);

  // Two buttons side by side: the cancel one on the left.
  auto* cancel = ui::find<QAbstractButton>(window, "取消");
  auto* destroy = ui::find<QAbstractButton>(window, "删除");
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(destroy, nullptr);
  EXPECT_LT(cancel->mapTo(window.widget(), QPoint()).x(), destroy->mapTo(window.widget(), QPoint()).x());
  EXPECT_EQ(ui::find(window, "title"), ui::find(window, "alertTitle"));

  // Nothing below the alert can be tapped.
  auto* below = new QPushButton("below", root->view());
  below->show();
  EXPECT_EQ(ui::find(window, "below"), nullptr);
  ASSERT_TRUE(ui::tapAlertAction(window, "取消"));
  EXPECT_NE(ui::find(window, "below"), nullptr);
}

TEST_F(AlertTest, ActionSheetListsActionsWithCancelLast) {
  std::vector<QString> tapped;
  auto sheet = AlertController::alertControllerWithTitle("", "", AlertControllerStyle::ActionSheet);
  sheet->addAction("取消", AlertActionStyle::Cancel, [&] { tapped.push_back("取消"); });
  sheet->addAction("微信", AlertActionStyle::Default, [&] { tapped.push_back("微信"); });
  sheet->addAction("QQ", AlertActionStyle::Default, [&] { tapped.push_back("QQ"); });
  root->presentViewController(sheet, true);
  auto* wechat = ui::find(window, "微信");
  auto* qq = ui::find(window, "QQ");
  auto* cancel = ui::find(window, "取消");
  ASSERT_TRUE(wechat && qq && cancel);
  const auto y = [&](QWidget* w) { return w->mapTo(window.widget(), QPoint()).y(); };
  EXPECT_LT(y(wechat), y(qq));
  EXPECT_LT(y(qq), y(cancel));
  ASSERT_TRUE(ui::tapAlertAction(window, "QQ"));
  EXPECT_EQ(tapped, (std::vector<QString>{"QQ"}));
}

TEST_F(AlertTest, TextFieldsAreReadByTheHandler) {
  QString typed;
  auto a = AlertController::alertControllerWithTitle("密码", "");
  a->addTextField([](QLineEdit* field) {
    field->setPlaceholderText("请输入密码");
    field->setEchoMode(QLineEdit::Password);
  });
  AlertController* raw = a.get();
  a->addAction("确定", AlertActionStyle::Default, [&typed, raw] { typed = raw->textFields().at(0)->text(); });
  root->presentViewController(a, true);
  ASSERT_TRUE(ui::fill(window, "请输入密码", "secret6"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(typed, "secret6");
}

TEST_F(AlertTest, ADoubleTapRunsTheHandlerOnce) {
  int runs = 0;
  auto a = alert("提示", "once", [&] { ++runs; });
  root->presentViewController(a, false);
  EXPECT_TRUE(a->triggerAction(QStringLiteral("确定")));
  EXPECT_FALSE(a->triggerAction(QStringLiteral("确定")));
  EXPECT_FALSE(a->triggerAction(QStringLiteral("没有")));
  EXPECT_EQ(runs, 1);
}

TEST_F(AlertTest, TheFieldBeingEditedTakesTheKeyboardBackAfterTheAlert) {
  auto* field = new TextField(root->view());
  field->setObjectName(QStringLiteral("password"));
  field->setGeometry(20, 100, 300, 40);
  field->show();
  auto* other = new TextField(root->view());
  other->setGeometry(20, 160, 300, 40);
  other->show();
  ASSERT_TRUE(ui::click(window, field));
  ASSERT_EQ(ui::focused(window), field);
  window.presentOnKeyWindow(alert(QStringLiteral("提示"), QStringLiteral("密码错误")), false);
  ui::settle();
  ASSERT_NE(ui::focused(window), field) << "the alert takes the keys";
  ASSERT_TRUE(ui::tapAlertAction(window, QStringLiteral("确定")));
  EXPECT_EQ(ui::focused(window), field);
  ui::typeKeys(window, QStringLiteral("12"));
  EXPECT_EQ(field->text(), QStringLiteral("12")) << "typing goes on in the field";

  // A handler that names another field gives it the keyboard.
  window.presentOnKeyWindow(alert(QStringLiteral("提示"), QStringLiteral("请输入"), [other] { other->setFocus(); }),
                            false);
  ui::settle();
  ASSERT_TRUE(ui::tapAlertAction(window, QStringLiteral("确定")));
  EXPECT_EQ(ui::focused(window), other);
}

TEST_F(AlertTest, ReturnClosesTheAlertWhereverTheFocusIs) {
  auto* field = new TextField(root->view());
  field->setGeometry(20, 100, 300, 40);
  field->show();
  int submits = 0;
  auto* submit = new Button(QStringLiteral("提交"), root->view());
  submit->addAction([&](Button&) { ++submits; });
  setFormReturnButton(root->view(), submit);
  int closed = 0;
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    window.presentOnKeyWindow(alert(QStringLiteral("提示"), QStringLiteral("委托成功"), [&] { ++closed; }), false);
    ui::settle();
    // The form's field takes the focus back while the alert is up, as a
    // field below a success alert may.
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(ui::focused(window), field);
    ui::pressKey(window, key);
    ui::settle();
    EXPECT_EQ(ui::topAlert(window), nullptr);
  }
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(submits, 0) << "the key went to the alert, not to the form below";
}

TEST(BusyIndicatorTest, BlocksTapsAndTypingToItsHostOnly) {
  Window window;
  auto screen = std::make_shared<ViewController>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  auto* layout = new QVBoxLayout(screen->view());
  auto* button = new QPushButton("提交");
  auto* field = new QLineEdit;
  field->setObjectName("amount");
  layout->addWidget(button);
  layout->addWidget(field);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

  BusyIndicator busy(screen->view());
  busy.startAnimating();
  EXPECT_TRUE(busy.isVisible());
  EXPECT_EQ(busy.geometry(), screen->view()->rect());
  ui::tap(button);
  ui::fill(field, "12");
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(field->text(), "");

  // An alert shown meanwhile still takes taps.
  bool answered = false;
  auto alert = AlertController::alertControllerWithTitle("提示", "busy");
  alert->addAction("确定", AlertActionStyle::Cancel, [&] { answered = true; });
  screen->presentViewController(alert, false);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(answered);

  busy.stopAnimating();
  busy.stopAnimating();  // a second stop does nothing
  EXPECT_FALSE(busy.isVisible());
  ASSERT_TRUE(ui::tap(button));
  ASSERT_TRUE(ui::fill(field, "12"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(field->text(), "12");
}

}  // namespace
