// Alerts and action sheets: queueing, handler timing, buttons, text fields;
// the busy indicator that blocks input.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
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

// Shows a key window with an empty root screen, on which the tests present alerts and then press
// buttons or keys. The alert queue lies outside the fixture, so a test should leave no alert up or
// waiting.
class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setRootViewController(root);
    window.makeKeyAndVisible();
  }
  // Lets pending work run while window and root still exist; both are destroyed after this.
  void TearDown() override { ui::settle(); }

  std::shared_ptr<AlertController> alert(const QString& title, const QString& message,
                                         std::function<void()> handler = {}) {
    auto a = AlertController::alertControllerWithTitle(title, message);
    // The one button has the cancel style, and an empty handler is allowed: the button then just
    // closes the alert.
    a->addAction(QStringLiteral("确定"), AlertActionStyle::Cancel, std::move(handler));
    return a;
  }

  Window window;
  std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
};

TEST_F(AlertTest, AlertsQueueAndShowOneAfterAnotherInOrder) {
  std::vector<QString> handled;
  // The test keeps no pointer to these alerts, so they must be kept alive from outside while they
  // wait and while they are up.
  root->presentViewController(alert("提示", "first", [&] { handled.push_back("first"); }), true);
  root->presentViewController(alert("提示", "second", [&] { handled.push_back("second"); }), true);
  // Presented through the key window instead of root, yet it joins the same queue behind the other
  // two.
  Window::presentOnKeyWindow(alert("提示", "third", [&] { handled.push_back("third"); }), true);

  EXPECT_EQ(ui::alertMessage(window), "first");
  // The alert on screen is not counted: three presented, one showing, two waiting.
  EXPECT_EQ(detail::queuedAlertCount(), 2u);

  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::alertMessage(window), "second");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::alertMessage(window), "third");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(ui::topAlert(window), nullptr);
  // Each handler ran once and in the order of presenting.
  EXPECT_EQ(handled, (std::vector<QString>{"first", "second", "third"}));
}

TEST_F(AlertTest, HandlerRunsAfterTheAlertIsGoneAndMayPresentAgain) {
  bool rootWasFree = false;
  root->presentViewController(alert("提示", "one", [&] {
                                // Read inside the handler: a null here means the alert was taken
                                // down before its handler was called.
                                rootWasFree = root->presentedViewController() == nullptr;
                                root->presentViewController(alert("提示", "from the handler"), true);
                              }),
                              true);
  // Waits behind "one"; the alert the handler presents shows first, since
  // "one" is already gone when the handler runs.
  root->presentViewController(alert("提示", "queued"), true);

  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(rootWasFree);
  // The handler's alert finds the screen free and shows at once, so \"queued\" waits for one more
  // tap.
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
  // No action is triggered here, so the queue has to move on from the dismissal itself and not
  // from a button.
  first->dismissViewController(false);
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "second");
}

TEST_F(AlertTest, AlertGoesOverAPresentedScreen) {
  auto screen = std::make_shared<ViewController>();
  root->presentViewController(screen, false);
  root->presentViewController(alert("提示", "over the screen"), false);
  EXPECT_EQ(ui::alertMessage(window), "over the screen");
  // Root was asked, but it already presents screen, so the alert is hung on the topmost
  // controller.
  EXPECT_EQ(ui::topAlert(window)->presentingViewController(), screen.get());
}

TEST_F(AlertTest, ButtonsFollowThePhonesOrderAndOneCancelAtMost) {
  // The destructive action is added first, so the order on screen checked below cannot come from
  // the order of adding.
  auto a = AlertController::alertControllerWithTitle("title", "message");
  a->addAction("删除", AlertActionStyle::Destructive);
  a->addAction("取消", AlertActionStyle::Cancel);
  a->addAction("再取消", AlertActionStyle::Cancel);  // ignored
  // Three were added and two kept: a second cancel action is dropped without an error.
  ASSERT_EQ(a->actions().size(), 2u);
  root->presentViewController(a, false);

  // Two buttons side by side: the cancel one on the left.
  auto* cancel = ui::find<QAbstractButton>(window, "取消");
  auto* destroy = ui::find<QAbstractButton>(window, "删除");
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(destroy, nullptr);
  // Both origins are mapped into the window, since positions relative to a parent compare only
  // between siblings.
  EXPECT_LT(cancel->mapTo(window.widget(), QPoint()).x(), destroy->mapTo(window.widget(), QPoint()).x());
  EXPECT_EQ(ui::find(window, "title"), ui::find(window, "alertTitle"));

  // Nothing below the alert can be tapped.
  auto* below = new QPushButton("below", root->view());
  // Qt does not show a child added to a parent that is already visible, so it needs its own
  // show().
  below->show();
  // The helper gives null for a widget that is covered. The same lookup succeeds once the alert is
  // closed, which shows that the button was there all along.
  EXPECT_EQ(ui::find(window, "below"), nullptr);
  ASSERT_TRUE(ui::tapAlertAction(window, "取消"));
  EXPECT_NE(ui::find(window, "below"), nullptr);
}

TEST_F(AlertTest, ActionSheetListsActionsWithCancelLast) {
  std::vector<QString> tapped;
  auto sheet = AlertController::alertControllerWithTitle("", "", AlertControllerStyle::ActionSheet);
  // Added first on purpose: the sheet must move the cancel action to the bottom, while the others
  // keep their order of adding.
  sheet->addAction("取消", AlertActionStyle::Cancel, [&] { tapped.push_back("取消"); });
  sheet->addAction("微信", AlertActionStyle::Default, [&] { tapped.push_back("微信"); });
  sheet->addAction("QQ", AlertActionStyle::Default, [&] { tapped.push_back("QQ"); });
  root->presentViewController(sheet, true);
  auto* wechat = ui::find(window, "微信");
  auto* qq = ui::find(window, "QQ");
  auto* cancel = ui::find(window, "取消");
  ASSERT_TRUE(wechat && qq && cancel);
  // Window coordinates again, so that buttons in different containers can be compared.
  const auto y = [&](QWidget* w) { return w->mapTo(window.widget(), QPoint()).y(); };
  EXPECT_LT(y(wechat), y(qq));
  EXPECT_LT(y(qq), y(cancel));
  ASSERT_TRUE(ui::tapAlertAction(window, "QQ"));
  // Only the tapped action's handler runs; closing the sheet does not call the cancel handler.
  EXPECT_EQ(tapped, (std::vector<QString>{"QQ"}));
}

TEST_F(AlertTest, TextFieldsAreReadByTheHandler) {
  QString typed;
  auto a = AlertController::alertControllerWithTitle("密码", "");
  a->addTextField([](QLineEdit* field) {
    field->setPlaceholderText("请输入密码");
    field->setEchoMode(QLineEdit::Password);
  });
  // The handler takes a plain pointer because the alert holds the handler: a shared_ptr captured
  // here would form a cycle and the alert would never be freed.
  AlertController* raw = a.get();
  // The handler runs after the alert has left the screen, so the fields must outlive its
  // dismissal.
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
  // The test still holds a, so the second call reaches a living alert that has been answered
  // already. Its false result tells the caller that nothing ran.
  EXPECT_TRUE(a->triggerAction(QStringLiteral("确定")));
  EXPECT_FALSE(a->triggerAction(QStringLiteral("确定")));
  EXPECT_FALSE(a->triggerAction(QStringLiteral("没有")));
  EXPECT_EQ(runs, 1);
}

TEST_F(AlertTest, TheFieldBeingEditedTakesTheKeyboardBackAfterTheAlert) {
  auto* field = new TextField(root->view());
  field->setObjectName(QStringLiteral("password"));
  // The root view has no layout, so the fields are placed by hand and need a show() of their own.
  field->setGeometry(20, 100, 300, 40);
  field->show();
  auto* other = new TextField(root->view());
  other->setGeometry(20, 160, 300, 40);
  other->show();
  ASSERT_TRUE(ui::click(window, field));
  // Without this the later checks would prove nothing: the field must own the keyboard before the
  // alert takes it.
  ASSERT_EQ(ui::focused(window), field);
  window.presentOnKeyWindow(alert(QStringLiteral("提示"), QStringLiteral("密码错误")), false);
  ui::settle();
  ASSERT_NE(ui::focused(window), field) << "the alert takes the keys";
  ASSERT_TRUE(ui::tapAlertAction(window, QStringLiteral("确定")));
  EXPECT_EQ(ui::focused(window), field);
  // Typed without another click, so the characters arrive only if the focus really came back.
  ui::typeKeys(window, QStringLiteral("12"));
  EXPECT_EQ(field->text(), QStringLiteral("12")) << "typing goes on in the field";

  // A handler that names another field gives it the keyboard.
  window.presentOnKeyWindow(alert(QStringLiteral("提示"), QStringLiteral("请输入"), [other] { other->setFocus(); }),
                            false);
  ui::settle();
  ASSERT_TRUE(ui::tapAlertAction(window, QStringLiteral("确定")));
  // The focus was in field before the alert, so giving it back must not override what the handler
  // chose.
  EXPECT_EQ(ui::focused(window), other);
}

TEST_F(AlertTest, ReturnClosesTheAlertWhereverTheFocusIs) {
  auto* field = new TextField(root->view());
  field->setGeometry(20, 100, 300, 40);
  field->show();
  int submits = 0;
  // Never shown or clicked: it can only be pressed through the form's return key, which makes
  // submits a count of keys that went astray.
  auto* submit = new Button(QStringLiteral("提交"), root->view());
  submit->addAction([&](Button&) { ++submits; });
  setFormReturnButton(root->view(), submit);
  int closed = 0;
  // The main Return key and the Enter key of the number pad have different codes, and both must
  // close the alert.
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    window.presentOnKeyWindow(alert(QStringLiteral("提示"), QStringLiteral("委托成功"), [&] { ++closed; }), false);
    ui::settle();
    // The form's field takes the focus back while the alert is up, as a
    // field below a success alert may.
    field->setFocus(Qt::OtherFocusReason);
    // Makes sure the hard case is set up: with the focus in the alert, the key would reach it
    // anyway.
    ASSERT_EQ(ui::focused(window), field);
    ui::pressKey(window, key);
    ui::settle();
    EXPECT_EQ(ui::topAlert(window), nullptr);
  }
  // One close for each of the two keys.
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(submits, 0) << "the key went to the alert, not to the form below";
}

// The key rule, alert by alert: Esc takes the harmless choice, by its role
// and not by its look, and nothing when every answer commits; Return takes
// the main action where there is one. Keys go where the keyboard goes.
TEST_F(AlertTest, EscTakesTheHarmlessChoiceAndReturnTheMainAction) {
  using S = AlertActionStyle;
  using R = AlertActionRole;
  // One button of the alert. Style sets its look and role says what it does, so the table can make
  // the two disagree.
  struct Act {
    const char* title;
    S style;
    R role;
  };
  struct Case {
    const char* what;
    std::vector<Act> actions;
    // An index into actions, kept signed so that -1 can stand for none.
    int preferred;         // -1: none
    const char* onEsc;     // null: the alert stays
    const char* onReturn;  // null: the alert stays
  };
  // With the Auto role, a cancel style or being the only button makes an action answer Esc. A
  // Committing role prevents that even for a lone button or a cancel style. Return takes the
  // preferred action or the one answer left beside the harmless one; with two Auto buttons and no
  // preference it takes nothing.
  const Case cases[] = {
      {"取消 looking like 确定", {{"确定", S::Default, R::Auto}, {"取消", S::Default, R::Harmless}}, -1, "取消", "确定"},
      {"取消 of the cancel style", {{"确定", S::Default, R::Auto}, {"取消", S::Cancel, R::Auto}}, -1, "取消", "确定"},
      {"a message", {{"确定", S::Default, R::Auto}}, -1, "确定", "确定"},
      {"a lone answer that unbinds", {{"确定", S::Default, R::Committing}}, -1, nullptr, "确定"},
      {"the session ended",
       {{"重新登录", S::Default, R::Committing}, {"切换账号", S::Default, R::Committing},
        {"退出登录", S::Cancel, R::Committing}},
       0, nullptr, "重新登录"},
      {"no answer known as harmless", {{"一", S::Default, R::Auto}, {"二", S::Default, R::Auto}}, -1, nullptr, nullptr},
      {"a bold 确定 beside 下次再说", {{"下次再说", S::Default, R::Harmless}, {"确定", S::Cancel, R::Committing}}, -1,
       "下次再说", "确定"},
  };
  // Every row gets a new alert for each key, as an answered one cannot be asked again: seven rows
  // make 14 alerts.
  for (const Case& c : cases)
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
      SCOPED_TRACE(std::string(c.what) + (key == Qt::Key_Escape ? ", Esc" : ", Return"));
      std::vector<QString> ran;
      auto a = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QString::fromUtf8(c.what));
      for (const Act& act : c.actions)
        a->addAction(QString::fromUtf8(act.title), act.style,
                     [&ran, title = QString::fromUtf8(act.title)] { ran.push_back(title); }, act.role);
      if (c.preferred >= 0) a->setPreferredAction(std::size_t(c.preferred));
      Window::presentOnKeyWindow(a, false);
      ui::settle();
      ui::pressKey(window, key);
      // A null pointer here selects the other branch, where the alert has to stay up.
      if (const char* expected = key == Qt::Key_Escape ? c.onEsc : c.onReturn) {
        EXPECT_EQ(ran, std::vector<QString>{QString::fromUtf8(expected)});
        EXPECT_EQ(ui::topAlert(window), nullptr);
      } else {
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(ui::topAlert(window), a.get());
        // The key left the alert open, so it is answered by hand; otherwise the next alert would
        // wait behind it. Index 0 exists in every row.
        a->triggerAction(std::size_t(0));
        ui::settle();
      }
    }
}

// Only a fresh press answers, once: not the Return that pressed the form's
// button that asks, not a key held down, not a second press in the same turn.
TEST_F(AlertTest, OnlyAFreshReturnAnswersAndOnlyOnce) {
  auto* field = new TextField(root->view());
  field->setGeometry(20, 100, 300, 40);
  field->show();
  auto* submit = new Button(QStringLiteral("转出"), root->view());
  submit->setGeometry(20, 160, 300, 40);
  submit->show();
  int sends = 0;
  // The button only asks; sends goes up in the alert's own handler, so it counts answers and not
  // presses of the button.
  submit->addAction([&](Button&) {
    auto asking = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QStringLiteral("确定转出吗"));
    asking->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [&] { ++sends; });
    asking->addAction(QStringLiteral("取消"), AlertActionStyle::Default, {}, AlertActionRole::Harmless);
    Window::presentOnKeyWindow(asking, false);
  });
  setFormReturnButton(root->view(), submit);
  ASSERT_TRUE(ui::click(window, field));
  // This one key press travels from the field to the form's button and opens the alert, and must
  // stop there.
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_NE(ui::topAlert(window), nullptr) << "Return in the form's last field pressed 转出";
  EXPECT_EQ(sends, 0) << "the Return that asked does not answer";

  ui::pressHeldKey(window, Qt::Key_Return);
  EXPECT_EQ(sends, 0) << "a key held down answers nothing";
  // Still the same alert, so the two presses below have something to answer.
  ASSERT_NE(ui::topAlert(window), nullptr);
  // Two presses before the answer runs.
  for (int i = 0; i < 2; ++i) {
    // Sent directly and without a release or a turn of the loop in between, so the second press
    // arrives before the first answer has been carried out.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(ui::focused(window) ? ui::focused(window) : window.widget(), &press);
  }
  ui::settle();
  // Two presses, one answer: the second must neither send again nor press the form's button once
  // more.
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(ui::topAlert(window), nullptr);
}

// Uses no fixture, since it needs a screen with a layout and its own window.
TEST(BusyIndicatorTest, BlocksTapsAndTypingToItsHostOnly) {
  Window window;
  auto screen = std::make_shared<ViewController>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  // Installed on the view, the layout makes the button and field its children, so the view deletes
  // them.
  auto* layout = new QVBoxLayout(screen->view());
  auto* button = new QPushButton("提交");
  auto* field = new QLineEdit;
  field->setObjectName("amount");
  layout->addWidget(button);
  layout->addWidget(field);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

  // Declared after window and screen, so it is destroyed before the host view it covers.
  BusyIndicator busy(screen->view());
  busy.startAnimating();
  EXPECT_TRUE(busy.isVisible());
  // It covers the whole host, which is how taps are kept from what lies below.
  EXPECT_EQ(busy.geometry(), screen->view()->rect());
  // The results of tap and fill are ignored here; the click count and the field's text show
  // whether anything got through.
  ui::tap(button);
  ui::fill(field, "12");
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(field->text(), "");

  // An alert shown meanwhile still takes taps.
  bool answered = false;
  auto alert = AlertController::alertControllerWithTitle("提示", "busy");
  alert->addAction("确定", AlertActionStyle::Cancel, [&] { answered = true; });
  // The alert lies above the indicator's host, so the block does not reach it and the user can
  // still answer.
  screen->presentViewController(alert, false);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(answered);

  busy.stopAnimating();
  busy.stopAnimating();  // a second stop does nothing
  EXPECT_FALSE(busy.isVisible());
  // The same two steps as before now succeed, which shows that the indicator alone had stopped
  // them. The count is 1, so the blocked tap was dropped and not delivered late.
  ASSERT_TRUE(ui::tap(button));
  ASSERT_TRUE(ui::fill(field, "12"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(field->text(), "12");
}

}  // namespace
