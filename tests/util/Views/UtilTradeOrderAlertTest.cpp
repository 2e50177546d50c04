/*
 * Checks the order confirmation card in two stages: first the pure geometry functions, then real
 * cards presented on a window. The geometry tests compare heights, frames and line counts with
 * worked numbers for three layouts. The screen tests mostly put a card over a plain root
 * controller, drive it by taps and keys, then look at which actions ran and which controller is on
 * top. They reuse the geometry functions as the expected values for widgets, so a wrong formula
 * shows up in the first stage and a wrong placement in the second. A card has to be presented and
 * settled before it is tapped, and closed before the next one is shown.
 */
#include "util/Views/UtilTradeOrderAlertViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace geo = util_trade_order_alert;
using Layout = UtilTradeOrderAlertLayout;
using platform::ui::Screen;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

// Frames hold fractions such as 667 / 6, so each number gets a tolerance of 0.01 instead of an
// exact match. The text in what tells which table entry failed.
void expectRect(const QRectF& actual, const QRectF& expected, const std::string& what) {
  EXPECT_NEAR(actual.x(), expected.x(), 0.01) << what;
  EXPECT_NEAR(actual.y(), expected.y(), 0.01) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 0.01) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 0.01) << what;
}

// Texts carry their index, so a test can predict them: rows(3) ends with 键2 and 值2. n = 0 gives an
// empty vector.
std::vector<UtilAlertDemo> rows(int n) {
  std::vector<UtilAlertDemo> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(UtilAlertDemo::initWithKey(QStringLiteral("键%1").arg(i), QStringLiteral("值%1").arg(i)));
  }
  return out;
}

TEST(UtilTradeOrderAlertGeometry, CardHeightPerLayout) {
  struct Case {
    Layout layout;
    std::size_t rows;
    double screenWidth;
    double height;
  };
  const double r375 = 667.0 / 6;              // R / 6 on a 375-point screen
  // R is the height 667 scaled with the width: 320 * 667 / 375 = 569.17, and a sixth of that is
  // 94.86.
  const double r320 = 320.0 * 667 / 375 / 6;  // about 94.86
  // One per row is 100 + 25 for each item, whatever the width. Two per row is R / 6 + 25 for each
  // started pair, so 3 and 4 items both add 50 and 5 items add 75. The quick card is R / 6 + 40
  // for each item.
  const Case cases[] = {
      {Layout::OnePerRow, 0, 375, 100},          {Layout::OnePerRow, 3, 375, 175},
      {Layout::OnePerRow, 3, 320, 175},          {Layout::TwoPerRow, 0, 375, r375},
      {Layout::TwoPerRow, 1, 375, r375 + 25},    {Layout::TwoPerRow, 3, 375, r375 + 50},
      {Layout::TwoPerRow, 4, 375, r375 + 50},    {Layout::TwoPerRow, 5, 375, r375 + 75},
      {Layout::QuickSell, 0, 320, r320},         {Layout::QuickSell, 2, 320, 80 + r320},
      {Layout::QuickSell, 1, 375, r375 + 40},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(geo::cardHeight(c.layout, c.rows, c.screenWidth), c.height, 1e-9)
        << int(c.layout) << " rows " << c.rows << " width " << c.screenWidth;
  }
  // A two-row quick card on a 320-point screen: about 174.86 high, centred at y about 284.59.
  EXPECT_NEAR(geo::cardHeight(Layout::QuickSell, 2, 320), 174.86, 0.01);
  // The centre lies at R / 2, here 569.17 / 2, and does not depend on the layout or the number of
  // rows.
  EXPECT_NEAR(geo::cardCentre(320).y(), 284.59, 0.01);
  // The card is 280 wide, so x = (375 - 280) / 2 = 47.5. Two items make it 150 high, and half of
  // that is taken off the centre at 333.5.
  expectRect(geo::cardFrame(Layout::OnePerRow, 2, 375), {47.5, 333.5 - 75, 280, 150}, "card frame");
}

TEST(UtilTradeOrderAlertGeometry, ItemFramesPerLayout) {
  struct Case {
    Layout layout;
    std::size_t index;
    // The measured width of the value text. It matters to the quick layout alone; the other
    // entries pass 0.
    double valueWidth;
    QRectF label;
    QRectF value;
    bool orange;
  };
  // One per row steps 25 down from 50. In two per row the column is index % 2, shifted by 140, and
  // the row is index / 2: item 3 lands at x 144, y 75. Quick values start at 80 and are as wide as
  // their text, but at most 190, so that 400 still ends at 270, inside the 280 card.
  const Case cases[] = {
      {Layout::OnePerRow, 0, 0, {0, 50, 128, 25}, {132, 50, 140, 25}, false},
      {Layout::OnePerRow, 2, 0, {0, 100, 128, 25}, {132, 100, 140, 25}, false},
      // Two per row: each pair inside its half of the card, values of the second row on in orange.
      {Layout::TwoPerRow, 0, 0, {4, 50, 56, 25}, {62, 50, 74, 25}, false},
      {Layout::TwoPerRow, 1, 0, {144, 50, 56, 25}, {202, 50, 74, 25}, false},
      {Layout::TwoPerRow, 2, 0, {4, 75, 56, 25}, {62, 75, 74, 25}, true},
      {Layout::TwoPerRow, 3, 0, {144, 75, 56, 25}, {202, 75, 74, 25}, true},
      // Quick: texts on the rows' middle lines, 22 high.
      {Layout::QuickSell, 0, 60, {10, 59, 66, 22}, {80, 59, 60, 22}, false},
      {Layout::QuickSell, 1, 33, {10, 99, 66, 22}, {80, 99, 33, 22}, false},
      {Layout::QuickSell, 0, 400, {10, 59, 66, 22}, {80, 59, 190, 22}, false},
  };
  for (const auto& c : cases) {
    const auto f = geo::itemFrames(c.layout, c.index, c.valueWidth);
    const std::string what = std::to_string(int(c.layout)) + " item " + std::to_string(c.index);
    expectRect(f.label, c.label, what + " label");
    expectRect(f.value, c.value, what + " value");
    EXPECT_EQ(f.orangeValue, c.orange) << what;
  }
  expectRect(geo::titleFrame(Layout::OnePerRow), {0, 20, 280, 25}, "title");
  expectRect(geo::titleFrame(Layout::TwoPerRow), {0, 15, 280, 25}, "title two");
  expectRect(geo::titleFrame(Layout::QuickSell), {0, 20, 280, 25}, "title quick");
  // The buttons share the bottom 45 points of the card, 150 - 45 = 105, and each takes half of its
  // width.
  expectRect(geo::confirmButtonFrame(150), {0, 105, 140, 45}, "confirm");
  expectRect(geo::cancelButtonFrame(150), {140, 105, 140, 45}, "cancel");
  // The note lies between the first and second rows' texts; the reference text beside the value.
  expectRect(geo::quickNoteFrame(), {10, 81, 260, 18}, "note");
  // The reference text starts 10 after the value, 80 + 60 + 10 = 150, and is 100 wide. With a
  // value of 120 it starts at 210 and is cut to 60, to end at 270 as well.
  expectRect(geo::quickReferenceFrame(60), {150, 59, 100, 22}, "reference");
  expectRect(geo::quickReferenceFrame(120), {210, 59, 60, 22}, "reference inside the card");
}

// Two per row: a text that fits shrunk to 11 pixels keeps one line; one
// that does not wraps, and its row (25 points a line of its taller item)
// pushes the rows below down.
TEST(UtilTradeOrderAlertGeometry, TwoPerRowTextsTooWideAt11PixelsWrapAndTheirRowGrows) {
  struct Case {
    double textWidth;  // at 14 pixels
    double box;
    // Lines the text would need if it were wrapped. It counts only when the shrunk text does not
    // fit the box.
    int wrapped;
    int lines;
  };
  // Shrinking from 14 to 11 pixels scales the width by 11 / 14. 94 becomes 73.9 and fits in 74, so
  // its wrapped count of 2 is ignored; 122 becomes 95.9 and takes its 2 lines.
  const Case cases[] = {{70, 74, 1, 1}, {94, 74, 2, 1}, {122, 74, 2, 2}, {200, 74, 3, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(geo::twoPerRowLines(c.textWidth, 14, c.box, c.wrapped), c.lines) << c.textWidth;
  // Lines for each item. The pairs are (1, 2), (1, 1) and a lone 1, and a row is as high as its
  // taller item: 50 + 25 + 25.
  const std::vector<int> lines = {1, 2, 1, 1, 1};
  const double r375 = 667.0 / 6;
  EXPECT_NEAR(geo::cardHeight(Layout::TwoPerRow, lines, 375), r375 + 50 + 25 + 25, 1e-9);
  expectRect(geo::itemFrames(Layout::TwoPerRow, 1, lines).value, {202, 50, 74, 50}, "the wrapped value");
  expectRect(geo::itemFrames(Layout::TwoPerRow, 0, lines).label, {4, 50, 56, 50}, "its row's caption");
  // Item 2 opens the second row, which starts at 50 + 50 = 100 instead of 75 because the first row
  // has two lines.
  expectRect(geo::itemFrames(Layout::TwoPerRow, 2, lines).value, {62, 100, 74, 25}, "the next row");
  // The overload taking line counts must agree with the one taking a number of items when nothing
  // wraps.
  EXPECT_NEAR(geo::cardHeight(Layout::TwoPerRow, std::vector<int>(3, 1), 375),
              geo::cardHeight(Layout::TwoPerRow, 3, 375), 1e-9)
      << "one line each: as before";
}

// A window with a plain root screen, for presenting the card.
class UtilTradeOrderAlertScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_shared<ViewController>();
    window_.setRootViewController(root_);
    window_.makeKeyAndVisible();
  }

  // Shows the card over root_ and lets pending events finish before the test goes on. ASSERT_EQ
  // ends just this helper, not the calling test.
  void present(const std::shared_ptr<UtilTradeOrderAlertViewController>& card) {
    root_->presentViewController(card, true);
    testsupport::ui::settle();
    ASSERT_EQ(window_.topPresentedViewController(), card.get());
  }

  Window window_;
  std::shared_ptr<ViewController> root_;
};

TEST_F(UtilTradeOrderAlertScreen, ConfirmActionRunsWhileTheCardIsShownThenTheCardCloses) {
  std::vector<std::string> events;
  // The card stores the confirm action, so capturing a strong pointer there would make the card
  // own itself and never be released.
  std::weak_ptr<UtilTradeOrderAlertViewController> weak;
  {
    auto card = UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
        QStringLiteral("下单确认"), rows(2), QStringLiteral("取消"), [&] { events.push_back("cancel"); },
        QStringLiteral("确认下单"), QColor(Qt::red), [&] {
          auto* top = window_.topPresentedViewController();
          // Notes the state at the moment the action runs: the card must still be the top
          // controller and on screen. Checking after the tap would come too late to tell the
          // order.
          events.push_back(top && top == weak.lock().get() && top->isOnScreen() ? "confirm while shown"
                                                                                : "confirm after close");
        });
    // Set before anything is tapped. The action captured weak by reference, so it sees this value
    // when it runs.
    weak = card;
    present(card);
  }  // only the presenting screen holds the card now
  ASSERT_TRUE(testsupport::ui::tap(window_, QStringLiteral("确认下单")));
  testsupport::ui::settle();
  // The single entry also shows that cancel did not run on the way out.
  EXPECT_EQ(events, std::vector<std::string>{"confirm while shown"});
  EXPECT_EQ(window_.topPresentedViewController(), root_.get());
  // Releasing the card may take further turns of the event loop, so this waits instead of checking
  // once.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return weak.expired(); })) << "the card and its actions are released";
}

TEST_F(UtilTradeOrderAlertScreen, CancelRunsItsActionOrJustCloses) {
  int cancels = 0;
  int confirms = 0;
  auto card = UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
      QStringLiteral("撤单确认"), rows(1), QStringLiteral("取消"), [&] { ++cancels; }, QStringLiteral("确定"),
      QColor(Qt::blue), [&] { ++confirms; });
  present(card);
  ASSERT_TRUE(testsupport::ui::tap(window_, QStringLiteral("取消")));
  // There is no settle() here, so both the action and the close must be complete when tap()
  // returns.
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(confirms, 0);
  EXPECT_EQ(window_.topPresentedViewController(), root_.get());

  // Without a cancel action the button only closes the card.
  auto bare = UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
      QStringLiteral("撤单确认"), rows(1), QStringLiteral("取消"), nullptr, QStringLiteral("确定"), QColor(Qt::blue),
      nullptr);
  present(bare);
  ASSERT_TRUE(testsupport::ui::tap(window_, QStringLiteral("取消")));
  EXPECT_EQ(window_.topPresentedViewController(), root_.get());
}

TEST_F(UtilTradeOrderAlertScreen, EscAndAltLeftLeaveByTheCancelButtonsWay) {
  int cancels = 0;
  int confirms = 0;
  // Builds a fresh card for each key, as the first one is closed by Esc. The counters are captured
  // by reference and add up over both cards.
  const auto make = [&] {
    return UtilTradeOrderAlertViewController::initWithTitleWithTwoDemoMutableArray(
        QStringLiteral("买入确认"), rows(4), QStringLiteral("取消"), [&] { ++cancels; }, QStringLiteral("确认买入"),
        QColor(Qt::red), [&] { ++confirms; });
  };
  present(make());
  testsupport::ui::pressKey(window_, Qt::Key_Escape);
  testsupport::ui::settle();
  EXPECT_EQ(cancels, 1) << "Esc runs the cancel action: the form waiting on the card is free again";
  EXPECT_EQ(window_.topPresentedViewController(), root_.get());

  present(make());
  QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
  // sendEvent() delivers at once and does not take ownership, so the event can live on the stack.
  QApplication::sendEvent(window_.widget(), &altLeft);
  testsupport::ui::settle();
  // One from Esc and one from Alt+Left. confirms staying at 0 shows that neither key takes the
  // confirm way.
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(confirms, 0);
  EXPECT_EQ(window_.topPresentedViewController(), root_.get());
}

// Return confirms the card as the form's Return pressed its button, so that
// Return, Return places an order; only a fresh press confirms, once.
TEST_F(UtilTradeOrderAlertScreen, ReturnConfirmsOnceAndOnlyAFreshReturn) {
  auto* field = new platform::ui::TextField(root_->view());
  field->setGeometry(20, 100, 300, 40);
  field->show();
  auto* order = new platform::ui::Button(QStringLiteral("下单"), root_->view());
  order->setGeometry(20, 160, 300, 40);
  order->show();
  int confirms = 0;
  int cancels = 0;
  // Each press of the button makes a new card, so a Return that got through to the form again
  // would show up as another card on top.
  order->addAction([&](platform::ui::Button&) {
    Window::presentOnKeyWindow(UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
                                   QStringLiteral("买入确认"), rows(2), QStringLiteral("取消"), [&] { ++cancels; },
                                   QStringLiteral("确认买入"), QColor(Qt::red), [&] { ++confirms; }),
                               false);
  });
  // Ties Return in the form to this button. Without it the key would not lead to the card.
  platform::ui::setFormReturnButton(root_->view(), order);
  namespace ui = testsupport::ui;

  // Return goes to the widget with focus, so the field must be clicked first.
  ASSERT_TRUE(ui::click(window_, field));
  ui::pressKey(window_, Qt::Key_Return);
  // The cast tells the card from the plain root controller, which is on top until the card is
  // shown.
  ASSERT_NE(dynamic_cast<UtilTradeOrderAlertViewController*>(window_.topPresentedViewController()), nullptr)
      << "Return in the form pressed 下单";
  EXPECT_EQ(confirms, 0) << "the Return that showed the card does not confirm it";
  ui::pressHeldKey(window_, Qt::Key_Return);
  EXPECT_EQ(confirms, 0) << "a key held down confirms nothing";
  // Two presses before the confirmation runs.
  for (int i = 0; i < 2; ++i) {
    // Both presses are sent directly with no settle() between them, so the second arrives before
    // the loop has had a turn to finish the first.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The receiver is looked up anew for each press because the first may move the focus. The
    // window's widget stands in when nothing has it, as sendEvent() needs a receiver.
    QApplication::sendEvent(ui::focused(window_) ? ui::focused(window_) : window_.widget(), &press);
  }
  ui::settle();
  EXPECT_EQ(confirms, 1) << "one order for two quick presses";
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(window_.topPresentedViewController(), root_.get());
}

// The form's field ends editing as the card shows: no keypad stays under it.
// A keypad that comes back beneath the card (a field of the screen below
// takes the keys again) waits: Esc and Alt+Left close the card on top first.
TEST_F(UtilTradeOrderAlertScreen, EditingEndsUnderTheCardAndEscClosesTheCardBeforeAKeypadBeneath) {
  namespace ui = testsupport::ui;
  auto* field = new platform::ui::TextField(root_->view());
  field->setGeometry(20, 100, 300, 40);
  auto* keypad = new QWidget;
  keypad->setFixedHeight(216);
  field->setInputView(keypad);
  field->show();
  ASSERT_TRUE(ui::click(window_, field));
  // A frame that is not empty means a keypad is docked. The rest of the test uses this as its
  // probe for the keypad.
  ASSERT_FALSE(platform::ui::inputDockFrame(field).isEmpty()) << "the keypad is docked";

  int cancels = 0;
  const auto make = [&] {
    return UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
        QStringLiteral("买入确认"), rows(2), QStringLiteral("取消"), [&] { ++cancels; }, QStringLiteral("确认买入"),
        QColor(Qt::red), nullptr);
  };
  // Presenting alone must end the editing; the test does nothing else to the field here.
  present(make());
  EXPECT_TRUE(platform::ui::inputDockFrame(field).isEmpty()) << "the field ended editing";
  EXPECT_FALSE(field->isEditing());

  // Both keys go through the same steps below. The second entry sends its event by hand and so
  // settles by itself.
  const std::function<void()> keys[] = {
      [&] { ui::pressKey(window_, Qt::Key_Escape); },
      [&] {
        QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        QApplication::sendEvent(window_.widget(), &altLeft);
        ui::settle();
      }};
  for (const auto& back : keys) {
    // On the first pass the card presented above is still up. That pass closes it, so the second
    // pass has to present a new one.
    if (window_.topPresentedViewController() == root_.get()) present(make());
    // Gives the keys back to a field that lies under the card, which docks its keypad again while
    // the card stays on top.
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::settle();
    ASSERT_FALSE(platform::ui::inputDockFrame(field).isEmpty());
    // The count grows over both passes, so each compares with its own starting value.
    const int before = cancels;
    // The first press may take one layer only: the card goes and its cancel action runs, while the
    // keypad stays docked. The second press below then closes the keypad.
    back();
    EXPECT_EQ(cancels, before + 1) << "the card on top goes first";
    EXPECT_EQ(window_.topPresentedViewController(), root_.get());
    EXPECT_FALSE(platform::ui::inputDockFrame(field).isEmpty()) << "the keypad beneath waits";
    back();
    EXPECT_TRUE(platform::ui::inputDockFrame(field).isEmpty()) << "then the keypad closes";
  }
}

TEST_F(UtilTradeOrderAlertScreen, WidgetsSitWhereTheGeometrySays) {
  auto card = UtilTradeOrderAlertViewController::initWithTitleWithTwoDemoMutableArray(
      QStringLiteral("委托确认"), rows(3), QStringLiteral("取消"), nullptr, QStringLiteral("确定"),
      QColor(Qt::red), nullptr);
  present(card);
  // Expected frames come from the width really in use, so the test holds on whatever screen size
  // is set.
  const double s = Screen::width();
  // Widgets have whole pixel geometry, so the expected frame is rounded by toRect() before the
  // comparison.
  EXPECT_EQ(card->cardView()->geometry(), geo::cardFrame(Layout::TwoPerRow, 3, s).toRect());
  EXPECT_TRUE(card->cardView()->isVisible());
  EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("委托确认"));
  // Stops the test here if a row is missing, since the loop below indexes up to 2.
  ASSERT_EQ(card->rowValues().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto f = geo::itemFrames(Layout::TwoPerRow, i);
    EXPECT_EQ(card->rowLabels()[i]->geometry(), f.label.toRect()) << i;
    EXPECT_EQ(card->rowValues()[i]->geometry(), f.value.toRect()) << i;
    EXPECT_EQ(card->rowValues()[i]->text(), QStringLiteral("值%1").arg(i));
  }
  // The third item is alone in the left column of the second row, in orange.
  EXPECT_EQ(card->rowValues()[2]->geometry().y(), 75);
  // Compares the colours with each other and not with a fixed orange, so a change of shade passes
  // but losing the difference does not.
  EXPECT_NE(card->rowValues()[2]->textColor(), card->rowValues()[0]->textColor());
  EXPECT_EQ(card->rowValues()[0]->textColor(), card->rowValues()[1]->textColor());
  // The buttons hang from the bottom of the card, so their frames need the same height the card
  // was given for three items.
  const double h = geo::cardHeight(Layout::TwoPerRow, 3, s);
  EXPECT_EQ(card->confirmButton()->geometry(), geo::confirmButtonFrame(h).toRect());
  EXPECT_EQ(card->cancelButton()->geometry(), geo::cancelButtonFrame(h).toRect());
  EXPECT_EQ(card->confirmButton()->backgroundColor(), QColor(Qt::red));
  // The presenting screen stays visible under the card.
  EXPECT_TRUE(root_->view()->isVisible());
}

// Every layout, with the captions and values the trading screens give it,
// shows each text whole inside the card.
TEST_F(UtilTradeOrderAlertScreen, EveryLayoutPassesTheLayoutCheck) {
  // Six items make three rows of two. The last pair holds the long value, so the check also covers
  // a row that has grown.
  const std::vector<UtilAlertDemo> order = {
      UtilAlertDemo::initWithKey(QStringLiteral("商品名称"), QStringLiteral("华东白银")),
      UtilAlertDemo::initWithKey(QStringLiteral("商品代码"), QStringLiteral("0301")),
      UtilAlertDemo::initWithKey(QStringLiteral("委托价格"), QStringLiteral("5,800.00")),
      UtilAlertDemo::initWithKey(QStringLiteral("委托数量"), QStringLiteral("10")),
      UtilAlertDemo::initWithKey(QStringLiteral("买卖方向"), QStringLiteral("买入")),
      // Too wide for its half even at 11 pixels: it wraps.
      UtilAlertDemo::initWithKey(QStringLiteral("条件"), QStringLiteral("现价5750<5750.00"))};
  const std::vector<UtilAlertDemo> quick = {
      UtilAlertDemo::initWithKey(QStringLiteral("卖出价格"), QStringLiteral("5800.00")),
      UtilAlertDemo::initWithKey(QStringLiteral("卖出数量"), QStringLiteral("1"))};
  for (const Layout layout : {Layout::OnePerRow, Layout::TwoPerRow, Layout::QuickSell}) {
    SCOPED_TRACE(int(layout));
    // The two list factories share a signature, so one pointer can name either. The quick factory
    // takes a further bool and is called separately below; made is not used for that layout.
    const auto made = layout == Layout::OnePerRow ? &UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray
                                                  : &UtilTradeOrderAlertViewController::initWithTitleWithTwoDemoMutableArray;
    auto card = layout == Layout::QuickSell
                    ? UtilTradeOrderAlertViewController::initWithTitleWithQuickSellMutableArray(
                          QStringLiteral("白银"), quick, QStringLiteral("取消"), nullptr, QStringLiteral("卖出平仓"),
                          QColor(Qt::blue), nullptr, true)
                    : made(QStringLiteral("白银"), order, QStringLiteral("取消"), nullptr, QStringLiteral("确定"),
                           QColor(Qt::blue), nullptr);
    present(card);
    // Gathers every finding into one string, so a failure prints them all. An empty string means
    // the layout passed.
    QString found;
    for (const auto& finding : platform::ui::layout::check(window_.widget())) found += finding.toString() + '\n';
    EXPECT_EQ(found, QString()) << found.toStdString();
    // The card must be gone before the next pass: present() expects the new one on top, and the
    // check walks the whole window.
    card->dismissViewController(false);
    testsupport::ui::settle();
  }
}

TEST_F(UtilTradeOrderAlertScreen, QuickCardCarriesTheNoteOfItsSideWhateverItsConfirmTitle) {
  // This card is never presented, so its labels and frames must be readable without a window. The
  // last argument, true here, is what picks the selling note.
  auto sell = UtilTradeOrderAlertViewController::initWithTitleWithQuickSellMutableArray(
      QStringLiteral("快速平仓"), rows(2), QStringLiteral("取消"), nullptr, QStringLiteral("卖出平仓"),
      QColor(Qt::green), nullptr, true);
  ASSERT_NE(sell->quickNoteLabel(), nullptr);
  EXPECT_EQ(sell->quickNoteLabel()->text(), QStringLiteral("为确保快速成交,卖出价格以成交市场价为准"));
  // Measures the first value with the card's own helper, because both the value's width and the
  // place of the reference text follow from it.
  const double valueWidth = UtilTradeOrderAlertViewController::stringWidthWithString(QStringLiteral("值0"));
  EXPECT_GT(valueWidth, 0);
  EXPECT_EQ(sell->rowValues()[0]->geometry(), geo::itemFrames(Layout::QuickSell, 0, valueWidth).value.toRect());
  EXPECT_EQ(sell->quickReferenceLabel()->geometry(), geo::quickReferenceFrame(valueWidth).toRect());
  EXPECT_EQ(sell->quickReferenceLabel()->text(), QStringLiteral("(参考市场价格)"));

  // A title that reads like a sell does not make a buy's note a sell's.
  auto buy = UtilTradeOrderAlertViewController::initWithTitleWithQuickSellMutableArray(
      QStringLiteral("快速平仓"), rows(1), QStringLiteral("取消"), nullptr, QStringLiteral("平仓卖出"),
      QColor(Qt::green), nullptr, false);
  ASSERT_NE(buy->quickNoteLabel(), nullptr);
  // Both the title and the confirm text speak of selling, yet the false passed last gives the
  // buying note.
  EXPECT_EQ(buy->quickNoteLabel()->text(), QStringLiteral("为确保快速成交,买入价格以成交市场价为准"));

  // No rows: no note, R / 6 high.
  auto empty = UtilTradeOrderAlertViewController::initWithTitleWithQuickSellMutableArray(
      QStringLiteral("快速平仓"), {}, QStringLiteral("取消"), nullptr, QStringLiteral("卖出平仓"), QColor(Qt::green),
      nullptr, true);
  // quickNoteLabel() may be null, so code that uses it has to check first, as the ASSERTs above
  // do.
  EXPECT_EQ(empty->quickNoteLabel(), nullptr);
  // With no rows nothing is added to R / 6, and the height is rounded to whole pixels: 667 / 6 =
  // 111.17 becomes 111 at width 375.
  EXPECT_EQ(empty->cardView()->height(), qRound(geo::referenceHeight(Screen::width()) / 6));
}

}  // namespace
