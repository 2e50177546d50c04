// The quantity keypad on a field of a shown screen: what each key writes, the
// typed-input filter, the delete key under a finger, and what the host hears.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QV_Issue/View/Issue_PriceNumberKeyboardViewTool.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Artifacts.h"
#include "support/Pump.h"
#include "support/UiTest.h"

namespace {

namespace ui = testsupport::ui;
using Keypad = Issue_PriceNumberKeyboardViewTool;

// Keeps the field's text at each call from the keypad, so a test can check both how many keys told
// the host and what the field held at that moment.
struct IssueKeypadListener : Issue_PriceNumberKeyboardViewToolDelegate {
  void numberDidChange(void* sender, platform::ui::TextField& field) override {
    EXPECT_EQ(sender, nullptr);
    texts.push_back(field.text());
  }
  std::vector<QString> texts;
};

// The field is a child of the screen's view and has the keypad attached to it. The fixture holds
// both as plain pointers and deletes neither.
class IssueKeypad : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<platform::ui::ViewController>();
    field = new platform::ui::TextField(screen->view());
    field->setObjectName(QStringLiteral("quantityTF"));
    field->setGeometry(20, 80, 200, 32);
    keypad = new Keypad(field, 7, [this](platform::ui::TextField&) { ++ended; });
    keypad->setDelegate(&listener);
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    ui::settle();
  }
  // Both times are static, so the shortened ones from the delete test would carry over into later
  // tests. Restoring them here also covers a test that an ASSERT ends early.
  void TearDown() override {
    LongButton::kHoldDelay = std::chrono::milliseconds(500);
    LongButton::kRepeatInterval = std::chrono::milliseconds(50);
  }

  platform::ui::Window window;
  std::shared_ptr<platform::ui::ViewController> screen;
  platform::ui::TextField* field = nullptr;
  Keypad* keypad = nullptr;
  IssueKeypadListener listener;
  int ended = 0;
};

TEST_F(IssueKeypad, PositionKeysReplaceAndDigitKeysAppend) {
  struct Case {
    std::int64_t available;
    std::vector<QString> written;  // whole, half, third, quarter
  };
  // The parts are cut toward zero, not rounded down: 7 gives 3, 2 and 1 for half, third and
  // quarter, and -7 gives -3, not -4, for its half.
  for (const Case& c : std::vector<Case>{{7, {"7", "3", "2", "1"}}, {0, {"0", "0", "0", "0"}},
                                          {-7, {"-7", "-3", "-2", "-1"}}}) {
    keypad->setStorehouseNumber(c.available);
    for (int k = 0; k < 4; ++k) {
      // The preset text tells replacing from appending: the whole key must leave "7", where an
      // appending key would leave "557".
      field->setText(QStringLiteral("55"));
      // Counting up from kWholeTag relies on the tags for whole, half, third and quarter being
      // consecutive.
      keypad->clickButton(Keypad::kWholeTag + k);
      EXPECT_EQ(field->text(), c.written[static_cast<std::size_t>(k)]) << c.available << " key " << k;
    }
  }
  ASSERT_TRUE(field->becomeFirstResponder());
  ui::settle();
  field->setText(QStringLiteral("12"));
  // This press goes through the window, so it needs the keypad docked, which is why the field
  // becomes first responder first. Key 203 appends a 3.
  ASSERT_TRUE(ui::click(window, keypad->keyWithTag(203))) << "the docked keys take clicks";
  EXPECT_EQ(field->text(), "123");
  field->setText(QStringLiteral("12"));
  keypad->clickButton(Keypad::kThousandTag);
  EXPECT_EQ(field->text(), "12000");
  field->setText(QString());
  keypad->clickButton(Keypad::kZeroTag);
  EXPECT_EQ(field->text(), "0") << "keys are not filtered";
  keypad->clickButton(Keypad::kDeleteTag);
  keypad->clickButton(Keypad::kDeleteTag);
  EXPECT_EQ(field->text(), "");
  keypad->clickButton(99);  // no such key: nothing written
  EXPECT_EQ(field->text(), "");
  // Twelve calls come from three quantities times four keys. The other six are 3, thousand, zero,
  // two deletes and tag 99, so a delete on an empty field and an unknown tag count too. setText
  // adds none.
  EXPECT_EQ(listener.texts.size(), 12u + 6u) << "each key tells the host once";
}

TEST_F(IssueKeypad, TypedInputIsOneDigitNeverALeadingZero) {
  ASSERT_TRUE(field->becomeFirstResponder());
  ui::settle();
  EXPECT_EQ(field->inputView(), keypad);
  EXPECT_TRUE(keypad->isVisible()) << "the keypad docks under the field";
  testsupport::saveScreenshot(window.widget(), "issue_keypad");
  // The characters are judged one by one: 0 and a are refused and 5 goes in. The next 0 is then
  // accepted because it no longer leads.
  field->typeText(QStringLiteral("0a5"));
  EXPECT_EQ(field->text(), "5") << "0 into an empty field and a letter are refused";
  field->typeText(QStringLiteral("0"));
  EXPECT_EQ(field->text(), "50");
  struct Paste {
    QString before;
    QString replacement;
    bool allowed;
  };
  // Two digits at once are refused whatever the field holds, while an empty replacement, which is
  // a deletion, passes. The last row is a digit outside ASCII and is refused.
  for (const Paste& p : std::vector<Paste>{{"", "12", false}, {"", "56", false}, {"3", "12", false},
                                           {"", "0", false}, {"", "5", true}, {"3", "", true},
                                           {"", "٣", false}}) {
    field->setText(p.before);
    EXPECT_EQ(keypad->textFieldShouldChangeCharacters(*field, {0, 0}, p.replacement), p.allowed)
        << p.before.toStdString() << " + " << p.replacement.toStdString();
  }
  platform::ui::TextField other;
  EXPECT_TRUE(keypad->textFieldShouldChangeCharacters(other, {0, 0}, QStringLiteral("abc")))
      << "another field is never filtered";
  field->resignFirstResponder();
  EXPECT_EQ(ended, 1);
}

TEST_F(IssueKeypad, DeleteRemovesOneOnATapAndRepeatsWhileHeld) {
  ASSERT_TRUE(field->becomeFirstResponder());
  ui::settle();
  LongButton* overlay = keypad->deleteOverlay();
  ASSERT_TRUE(overlay);
  field->setText(QStringLiteral("123456789"));
  ASSERT_TRUE(ui::click(window, overlay)) << "the delete key is reachable by a click";
  EXPECT_EQ(field->text(), "12345678");
  // 700 ms is longer than the 500 ms hold delay, so a repeat timer left running by the tap would
  // have removed more by now.
  testsupport::pumpFor(std::chrono::milliseconds(700));
  EXPECT_EQ(field->text(), "12345678") << "a short tap removes exactly one";

  LongButton::kHoldDelay = std::chrono::milliseconds(30);
  LongButton::kRepeatInterval = std::chrono::milliseconds(5);
  overlay->touchBegan();
  EXPECT_EQ(field->text(), "1234567") << "the press removes one at once";
  // Going from seven digits to four takes at least three more removals after the press, so this
  // can pass only if the key repeats.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return field->text().size() <= 4; }));
  EXPECT_TRUE(overlay->isLonging());
  overlay->touchEnded();
  const QString left = field->text();
  // 60 ms is twelve repeat intervals of 5 ms, enough for a repetition that survived the lift to
  // show.
  testsupport::pumpFor(std::chrono::milliseconds(60));
  EXPECT_EQ(field->text(), left) << "lifting the finger stops the repetition";
  EXPECT_FALSE(overlay->isLonging());

  overlay->touchBegan();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return field->text().isEmpty(); }));
  // The finger stays down on an empty field for several more intervals, so repeats with nothing
  // left to remove must do no harm.
  testsupport::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(field->text(), "");
  overlay->touchEnded();
  // This differs from the keypad's own delete key, whose presses through clickButton are counted
  // in the first test.
  EXPECT_TRUE(listener.texts.empty()) << "the delete overlay tells the host nothing";
}

}  // namespace
