// The base screen's services: keyboard lift arithmetic on the key window's
// root view, one lift per remembered field, one shared accessory bar for
// nested inputs, and the busy indicator blocking input.

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <memory>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

class BaseScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<Framework_BaseViewController>();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    testsupport::ui::settle();
    // The view is the field's Qt parent and deletes it, so the fixture keeps a plain pointer.
    field = new platform::ui::TextField(screen->view());
  }

  // The field's top at `top` in the root view and a keyboard whose top is at `keyboardTop`.
  void place(int top) { field->setGeometry(10, top, 200, 30); }

  platform::ui::Window window;
  std::shared_ptr<Framework_BaseViewController> screen;
  platform::ui::TextField* field = nullptr;
};

// The lift is field top + 64 - keyboard top, applied when positive. For 251 the sum 315 lies above
// the keyboard at 451, so the view stays; for 441 it is 505, which gives -54.
TEST_F(BaseScreenTest, LiftsByFieldTopPlusMarginMinusKeyboardTopOnce) {
  struct Case {
    int fieldTop;
    int keyboardTop;
    int expectedY;
  };
  for (const Case c : {Case{251, 451, 0}, Case{441, 451, -54}}) {
    SCOPED_TRACE(c.fieldTop);
    place(c.fieldTop);
    // The field has to be remembered before the keyboard appears, because keyboardWasShown()
    // receives the keyboard's rectangle alone.
    screen->adaptKeyboardHeightByTextField(field);
    screen->keyboardWasShown(QRect(0, c.keyboardTop, 375, 216));
    EXPECT_EQ(screen->view()->y(), c.expectedY);
    screen->recoverViewFrame();
    EXPECT_EQ(screen->view()->y(), 0);
  }

  place(441);
  screen->adaptKeyboardHeightByTextField(field);
  screen->keyboardWasShown(QRect(0, 451, 375, 216));
  // Puts the view back at 0 first, so a second lift from the same remembered field would show as
  // -54.
  screen->recoverViewFrame();
  screen->keyboardWasShown(QRect(0, 451, 375, 216));  // field already used
  EXPECT_EQ(screen->view()->y(), 0);
}

TEST_F(BaseScreenTest, KeyboardNotificationLiftsAndDoneButtonPutsBack) {
  place(600);
  screen->adaptKeyboardHeightByTextField(field);
  platform::ui::Keyboard::instance().show(216);  // top at 667 - 216 = 451
  // 600 + 64 - 451 = 213, so the view sits at -213 until the done button puts it back.
  EXPECT_EQ(screen->view()->y(), -(600 + 64 - 451));
  screen->addToolbarToKeyboard();
  ASSERT_NE(screen->keyboardBar(), nullptr);
  screen->keyboardBar()->doneButton()->click();
  EXPECT_EQ(screen->view()->y(), 0);
  // The keyboard is one shared instance, so it is hidden again before the next test.
  platform::ui::Keyboard::instance().hide();
}

// The nested field sits three widgets below the root view, so a search through direct children
// would miss it. The widgets belong to their Qt parents and need no delete.
TEST_F(BaseScreenTest, OneBarForEveryInputIncludingNestedOnes) {
  auto* outer = new QWidget(screen->view());
  auto* middle = new QWidget(outer);
  auto* inner = new QWidget(middle);
  auto* nested = new platform::ui::TextField(inner);
  auto* text = new platform::ui::TextView(screen->view());

  screen->addToolbarToKeyboard();

  ASSERT_NE(screen->keyboardBar(), nullptr);
  EXPECT_EQ(field->inputAccessoryView(), screen->keyboardBar());
  EXPECT_EQ(nested->inputAccessoryView(), screen->keyboardBar());
  EXPECT_EQ(text->inputAccessoryView(), screen->keyboardBar());
}

TEST_F(BaseScreenTest, BusyIndicatorMadeOnceAndHideWithoutShowIsHarmless) {
  // Hiding first must neither fail nor create an indicator, hence the null check that follows.
  screen->hideActivityIndicatorView();
  EXPECT_EQ(screen->activityIndicatorView(), nullptr);
  screen->showActivityIndicatorView();
  auto* indicator = screen->activityIndicatorView();
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(indicator->isAnimating());
  // Input counts as blocked if either the tap is refused or the field doesn't get the focus.
  EXPECT_FALSE(testsupport::ui::tap(field) && field->hasFocus());
  screen->hideActivityIndicatorView();
  screen->showActivityIndicatorView();
  // The same pointer after hide and show proves that the indicator is reused and not stacked a
  // second time.
  EXPECT_EQ(screen->activityIndicatorView(), indicator);
  screen->hideActivityIndicatorView();
  EXPECT_FALSE(indicator->isAnimating());
}

}  // namespace
