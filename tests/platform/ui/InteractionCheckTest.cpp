// The interaction check on small fixture screens: each rule finds its fault
// and says nothing of a screen that works.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <tuple>

#include "platform/ui/AlertController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/InteractionCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"

using namespace platform::ui;
namespace ui = testsupport::ui;

namespace {

using IRule = interaction::Finding::Rule;

// A screen that may turn, laid out by the test's function from its size.
class TurningScreen : public ViewController {
 public:
  // Empty unless a test sets it. The screen was already laid out in SetUp, so a test that sets it
  // later has to call it once itself.
  std::function<void(QWidget*)> layOut;
  bool turnsToLandscape() const override { return true; }

 protected:
  // Called again whenever the view is laid out, so the function has to work from the view's size
  // at that moment and not from a remembered one.
  void viewDidLayoutSubviews() override {
    if (layOut) layOut(view());
  }
};

// A screen pushed in a tab, as most screens are shown.
class InteractionCheckTest : public ::testing::Test {
 protected:
  // Pushing the screen gives it a back button, which the check clicks too; tests that count clicks
  // have to allow for it. The wait for the native window handle and the settling come last, so
  // that a test starts on a screen that has finished appearing.
  void SetUp() override {
    screen = std::make_shared<TurningScreen>();
    screen->setTitle(QStringLiteral("检查"));
    screen->setHidesBottomBarWhenPushed(true);
    ui::showPushedInTab(window, screen);
    window.widget()->activateWindow();
    testsupport::pumpUntil([this] { return window.widget()->windowHandle() != nullptr; });
    ui::settle();
  }

  QWidget* view() { return screen->view(); }

  // Runs the whole check, whichever rule is asked for, and returns the findings of that rule only.
  // So every call also clicks the buttons it can, and a test's counters go up even when it asks
  // about scrolling or the keypad. The text of all findings is kept in the report, for failure
  // messages and for tests that look at several rules after one run.
  std::vector<interaction::Finding> run(IRule rule, interaction::Counts* counts = nullptr) {
    interaction::Counts local;
    // The check gets its waiting from outside; here it is 20 milliseconds of event loop.
    // LateAlertScreen's timer is longer than this on purpose of its test, so the two numbers
    // belong together.
    const auto settle = [] { testsupport::pumpFor(std::chrono::milliseconds(20)); };
    const auto all = interaction::check(window, counts ? *counts : local, settle);
    report.clear();
    std::vector<interaction::Finding> out;
    for (const auto& f : all) {
      report += f.toString() + '\n';
      if (f.rule == rule) out.push_back(f);
    }
    return out;
  }

  Window window;
  std::shared_ptr<TurningScreen> screen;
  // Holds the findings of the latest run only, one on each line.
  QString report;
};

// The object name matters: findings name a control as "#" and this name, and the tests search for
// it. The parent owns the button. The counter is captured as a pointer, so it has to live as long
// as the button can be clicked; null leaves the button without any action.
Button* clickButton(QWidget* parent, const QString& title, const char* name, QRect frame, int* taps) {
  auto* b = new Button(title, parent, Button::Type::Custom);
  b->setObjectName(name);
  b->setBackgroundColor(QColor(70, 145, 238));
  b->setGeometry(frame);
  if (taps) b->addAction([taps](Button&) { ++*taps; });
  // A child added to a parent that is already visible stays hidden until it is shown.
  b->show();
  return b;
}

TEST_F(InteractionCheckTest, ButtonThatActsPassesAndOneThatCannotBeReachedIsFound) {
  int taps = 0;
  auto* label = new Label(QStringLiteral("0"), view());
  label->setGeometry(20, 100, 100, 30);
  label->show();
  // No counter is passed because the added action counts by itself. It also writes the count into
  // the label, so the click leaves a change on the screen.
  clickButton(view(), QStringLiteral("加一"), "plus", QRect(20, 20, 150, 44), nullptr)->addAction([label, &taps](Button&) {
    label->setText(QString::number(++taps));
  });
  interaction::Counts counts;
  EXPECT_TRUE(run(IRule::NoReaction, &counts).empty()) << report.toStdString();
  EXPECT_GE(counts.clicked, 2) << "the button and the back button";
  EXPECT_EQ(taps, 1) << "clicked once, through the window";
  EXPECT_NE(ui::topScreen(window), nullptr);
  EXPECT_EQ(ui::topScreen(window), screen.get()) << "the back button's pop was put back";

  // A clear view lies over the button: the click lands on it.
  auto* overlay = new QWidget(view());
  overlay->setObjectName("glass");
  // Made last and therefore on top of its siblings, it covers the view and paints nothing: the
  // button can still be seen but gets no click. The counter stays at 1 for that reason. The back
  // button lies outside this view, so there is one finding and not two.
  overlay->setGeometry(view()->rect());
  overlay->show();
  const auto found = run(IRule::NoReaction);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#plus"));
  EXPECT_TRUE(found[0].detail.contains("landed on QWidget #glass")) << found[0].detail.toStdString();
  EXPECT_EQ(taps, 1);
}

TEST_F(InteractionCheckTest, ButtonWhoseClickAPanRecogniserTakesIsFound) {
  int taps = 0;
  auto* panel = new View(view());
  panel->setGeometry(0, 0, 375, 300);
  panel->show();
  auto* label = new Label(QStringLiteral("0"), view());
  label->setGeometry(20, 400, 100, 30);
  label->show();
  // The button has two actions, and their order counts: the helper's raises the counter first,
  // then this one shows it. The other way round the label would be set to the "0" it already has,
  // and the click would change nothing.
  clickButton(panel, QStringLiteral("加一"), "plus", QRect(20, 20, 150, 44), &taps)->addAction([label, &taps](Button&) {
    label->setText(QString::number(taps));
  });
  // A pan that begins on the least movement cancels the button's press.
  auto* pan = new PanGestureRecognizer(panel);
  pan->setHysteresis(0);
  const auto found = run(IRule::NoReaction);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#plus"));
  EXPECT_EQ(taps, 0);

  // With 10 points of slack the same click no longer starts the pan. The counter going from 0 to 1
  // shows that the button was not reached in the first run and was reached once in this one.
  pan->setHysteresis(10);
  EXPECT_TRUE(run(IRule::NoReaction).empty()) << report.toStdString();
  EXPECT_EQ(taps, 1);
}

TEST_F(InteractionCheckTest, ControlThatDoesNothingIsFoundUnlessDisabledOrListed) {
  auto* idle = clickButton(view(), QStringLiteral("无用"), "idle", QRect(20, 20, 150, 44), nullptr);
  auto found = run(IRule::NoReaction);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#idle"));

  // A disabled button is expected to do nothing, so it is no finding.
  idle->setEnabled(false);
  EXPECT_TRUE(run(IRule::NoReaction).empty()) << report.toStdString();
  // Enabled again before it is renamed, so that the new object name alone accounts for the missing
  // finding. The name is what the table of quiet controls is searched by.
  idle->setEnabled(true);
  idle->setObjectName("quietControlFixture");
  EXPECT_FALSE(interaction::quietReason(idle).isEmpty());
  EXPECT_TRUE(run(IRule::NoReaction).empty()) << report.toStdString();
}

// The row count is a plain member, so that a test can change it and reload the table.
class CheckRows : public TableViewDataSource, public TableViewDelegate {
 public:
  int rows = 30;
  int selected = -1;
  int numberOfRowsInSection(TableView&, int) override { return rows; }
  // The dequeued cell is used without a null check, so a cell must be registered for "row" before
  // the table asks for rows; makeCheckTable sees to that.
  TableViewCell* cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
    TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("row"));
    cell->textLabel()->setText(QStringLiteral("第%1行").arg(ip.row + 1));
    return cell;
  }
  // Takes the selection back at once and changes the row's text instead, so that clicking a row
  // has a lasting, visible effect. The table can have no cell for the row at this moment, hence
  // the test for null.
  void didSelectRowAtIndexPath(TableView& table, IndexPath ip) override {
    selected = ip.row;
    table.deselectRow(ip);
    if (TableViewCell* cell = table.cellForRowAtIndexPath(ip)) cell->textLabel()->setText(QStringLiteral("已选"));
  }
};

// Registers the cell before the data source is set and the table reloaded, as the rows depend on
// it. The frame is the parent's size at this moment and does not follow later changes. The rows
// object is only referred to and has to outlive the table's use of it.
TableView* makeCheckTable(QWidget* parent, CheckRows& rows) {
  auto* table = new TableView(parent);
  table->setObjectName("list");
  table->registerCell(QStringLiteral("row"), [](const QString& id) { return new TableViewCell(id); });
  table->setDataSource(&rows);
  table->setDelegate(&rows);
  table->setGeometry(parent->rect());
  table->show();
  table->reloadData();
  return table;
}

TEST_F(InteractionCheckTest, ListThatEndsWithItsLastRowPassesAndOneWithABlankFooterIsFound) {
  CheckRows rows;
  TableView* table = makeCheckTable(view(), rows);
  interaction::Counts counts;
  EXPECT_TRUE(run(IRule::ScrollsPastEnd, &counts).empty()) << report.toStdString();
  // The report covers all rules, so this asks for more than the line above: a plain list must give
  // no finding of any kind.
  EXPECT_TRUE(report.isEmpty()) << report.toStdString();
  EXPECT_GE(counts.scrolled, 2) << "a wheel notch and the end";
  EXPECT_EQ(table->contentOffset(), QPointF(0, 0)) << "the offset is put back";

  // A footer of 480 points that shows nothing.
  auto* footer = new QWidget;
  footer->resize(375, 480);
  // With only five rows left, the end of the scroll range is the empty footer: whoever scrolls
  // there has gone past the last row and sees blank space.
  rows.rows = 5;
  table->setTableFooterView(footer);
  table->reloadData();
  const auto found = run(IRule::ScrollsPastEnd);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#list"));
}

// The same list, but each row has a fixed name on the left and a band of figures beside it that
// scrolls sideways.
class WideCheckRows : public CheckRows {
 public:
  TableViewCell* cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
    TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("row"));
    // Tells a new cell from a reused one. The band and the name label are built once for each
    // cell; without this test every reuse would stack another pair on top of the old one.
    auto* columns = cell->findChild<ScrollView*>(QStringLiteral("columns"));
    if (!columns) {
      columns = new ScrollView(cell->contentView());
      columns->setObjectName(QStringLiteral("columns"));
      columns->setGeometry(120, 0, 255, 44);
      // 800 points of content in a frame of 255 leave 545 to scroll sideways. Content and frame
      // are both 44 high, so the band has nothing to scroll downwards, and a wheel turned down
      // over it belongs to the list.
      columns->setContentSize(QSizeF(800, 44));
      auto* figures = new Label(QStringLiteral("12.5   13.0   14.2   15.8   16.1   17.7"), columns->contentView());
      figures->setGeometry(0, 0, 800, 44);
      columns->show();
      auto* name = new Label(cell->contentView());
      name->setObjectName(QStringLiteral("name"));
      name->setGeometry(0, 0, 120, 44);
      name->show();
    }
    // Done for new and reused cells alike, as only this text depends on the row.
    cell->findChild<Label*>(QStringLiteral("name"))->setText(QStringLiteral("商品%1").arg(ip.row + 1));
    return cell;
  }
};

TEST_F(InteractionCheckTest, WheelOverARowThatScrollsSidewaysMovesTheListDown) {
  WideCheckRows rows;
  TableView* table = makeCheckTable(view(), rows);
  // The two rules look at the two ways this can go wrong: the wheel moving the band sideways, and
  // the wheel moving nothing.
  EXPECT_TRUE(run(IRule::WheelSideways).empty()) << report.toStdString();
  EXPECT_TRUE(run(IRule::WheelStill).empty()) << report.toStdString();
  EXPECT_EQ(table->contentOffset(), QPointF(0, 0));
}

TEST_F(InteractionCheckTest, ScreenThatTurnsBackAsItWasPassesAndOneThatLosesItsBarIsFound) {
  // The small frame is a placeholder; the layout function below gives the real one.
  Button* bar = clickButton(view(), QStringLiteral("买入"), "buy", QRect(0, 0, 10, 10), nullptr);
  bar->addAction([](Button& b) { b.setTitle(QStringLiteral("已买")); });
  bool broken = false;
  // The flag is captured by reference, so setting it later turns this same function into the
  // faulty one. Then the turn to landscape hides the bar, and the turn back skips the line that
  // could show it, because the view is higher than wide again: the bar stays hidden.
  screen->layOut = [bar, &broken](QWidget* v) {
    // The faulty layout hides the bar in landscape and forgets it upright.
    if (v->width() > v->height()) bar->setVisible(!broken);
    bar->setGeometry(0, v->height() - 49, v->width(), 49);
  };
  screen->layOut(view());
  // Starts upright, so that one turn and back can be compared with a known state; the orientation
  // after the run is checked against it.
  window.setOrientation(Orientation::Portrait);
  ui::settle();
  interaction::Counts counts;
  EXPECT_TRUE(run(IRule::TurnChanged, &counts).empty()) << report.toStdString();
  EXPECT_EQ(counts.turned, 1);
  EXPECT_EQ(window.orientation(), Orientation::Portrait);

  broken = true;
  const auto found = run(IRule::TurnChanged);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#buy")) << found[0].toString().toStdString();
}

TEST_F(InteractionCheckTest, ReturnInALastFieldThatReachesNoButtonIsFound) {
  auto* name = new TextField(view());
  name->setObjectName("name");
  name->setGeometry(20, 20, 300, 30);
  auto* code = new TextField(view());
  code->setObjectName("code");
  code->setGeometry(20, 70, 300, 30);
  int submits = 0;
  Button* submit = clickButton(view(), QStringLiteral("提交"), "submit", QRect(20, 120, 150, 44), nullptr);
  // Shows the count as the button's title, so each click changes something that can be seen.
  submit->addAction([&submits](Button& b) { b.setTitle(QString::number(++submits)); });
  for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(code)}) w->show();
  // Ties Return in the last field of this view to the button.
  setFormReturnButton(view(), submit);
  // The last field answers Return itself, and reaches nothing.
  struct Refuses : TextFieldDelegate {
    bool textFieldShouldReturn(TextField&) override { return false; }
  } refuses;
  code->setDelegate(&refuses);
  interaction::Counts counts;
  const auto found = run(IRule::ReturnIgnored, &counts);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#code")) << "only the last field is tried";
  EXPECT_EQ(counts.returns, 1);

  // Without the delegate, Return in the last field takes its usual way to the form's button.
  code->setDelegate(nullptr);
  // The run above has already clicked the button as part of the whole check, so the count starts
  // from here and not from zero.
  const int clicked = submits;
  EXPECT_TRUE(run(IRule::ReturnIgnored).empty()) << report.toStdString();
  EXPECT_EQ(submits, clicked + 2) << "Return's and the button's own click";
  // A disabled main button rightly does nothing: not tried.
  submit->setEnabled(false);
  interaction::Counts none;
  EXPECT_TRUE(run(IRule::ReturnIgnored, &none).empty()) << report.toStdString();
  // The count tells a field that was not tried from one that was tried and passed; the empty list
  // of findings alone could not.
  EXPECT_EQ(none.returns, 0);
}

TEST_F(InteractionCheckTest, KeypadThatPushesItsFormsButtonOutOfSightIsFound) {
  auto* quantity = new TextField(view());
  quantity->setObjectName("quantity");
  quantity->setGeometry(20, 20, 300, 30);
  auto* keypad = new View;
  keypad->resize(375, 260);
  keypad->setBackgroundColor(Qt::gray);
  // Makes this view appear in place of a keyboard while the field is edited. Its 260 points are
  // what the form's lower part has to stay clear of.
  quantity->setInputView(keypad);
  int submits = 0;
  // At the bottom of a screen that gets the height above the keypad and does
  // not lay itself out again.
  Button* submit = clickButton(view(), QStringLiteral("提交"), "submit", QRect(20, view()->height() - 60, 150, 44),
                               &submits);
  quantity->show();
  setFormReturnButton(view(), submit);
  const auto found = run(IRule::KeypadCovers);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#quantity"));
  EXPECT_TRUE(found[0].detail.contains("#submit")) << found[0].detail.toStdString();

  // The button right under the field stays in sight; another button of the
  // form may go under the keypad, a field that reads after the edited one
  // may not.
  submit->move(20, 60);
  clickButton(view(), QStringLiteral("重置"), "reset", QRect(20, view()->height() - 60, 150, 44), &submits);
  EXPECT_TRUE(run(IRule::KeypadCovers).empty()) << report.toStdString();
  auto* code = new TextField(view());
  code->setObjectName("code");
  // To the right of the second button, which ends at 170, and at the same height, so the two are
  // alike except that one is a field.
  code->setGeometry(200, view()->height() - 60, 150, 30);
  code->show();
  const auto next = run(IRule::KeypadCovers);
  // Searches for the pair instead of counting, because the new field is a control of its own and
  // may bring further findings.
  EXPECT_TRUE(std::any_of(next.begin(), next.end(),
                          [](const auto& f) { return f.control.contains("#quantity") && f.detail.contains("#code"); }))
      << report.toStdString();
}

// A screen that names no form: its fields are one form, judged as a named
// one is (but for a main button); a field named in the quiet table is not
// tried with Return.
TEST_F(InteractionCheckTest, ScreenWhoseFieldsNameNoFormIsJudgedAsOneForm) {
  // Builds a field with a keypad of its own, so that editing any of them takes the same 260 points
  // from the screen.
  const auto field = [this](const char* name, int y) {
    auto* f = new TextField(view());
    f->setObjectName(name);
    f->setGeometry(20, y, 300, 30);
    auto* keypad = new View;
    keypad->resize(375, 260);
    keypad->setBackgroundColor(Qt::gray);
    f->setInputView(keypad);
    f->show();
    return f;
  };
  field("name", 20);
  // The second field stands near the bottom, so it is both the last one for Return and the one
  // that the first field's keypad pushes out of sight.
  TextField* code = field("code", view()->height() - 60);
  // The returned list is dropped: the expectations below read two rules from the report of this
  // one run.
  run(IRule::ReturnIgnored);
  const QString all = report;
  EXPECT_TRUE(all.contains("Return ignored: TextField #code")) << all.toStdString();
  EXPECT_FALSE(all.contains("Return ignored: TextField #name")) << "only the last field is tried";
  // The dot does not match a line break, so both names have to stand in the same finding and not
  // merely somewhere in the report.
  EXPECT_TRUE(all.contains(QRegularExpression("keypad covers the form: TextField #name.*TextField #code")))
      << all.toStdString();

  // Two changes for two rules: the quiet name takes the field out of the Return trial, and the
  // move to 60 puts it right under the first field, clear of the keypad.
  code->setObjectName("quietControlFixture");
  code->move(20, 60);
  EXPECT_TRUE(run(IRule::ReturnIgnored).empty()) << report.toStdString();
  EXPECT_TRUE(run(IRule::KeypadCovers).empty()) << report.toStdString();
}

// A form taller than its scroll view: Return in the last field in sight moves
// on to the one scrolled out of sight, and Return there sends the form.
TEST_F(InteractionCheckTest, ReturnFollowsTheFormToItsFieldOutOfSight) {
  auto* scroll = new ScrollView(view());
  // 200 points are in sight of a form 600 high: the first field, at 20, can be seen, the second,
  // at 500, only after scrolling.
  scroll->setGeometry(0, 0, view()->width(), 200);
  auto* form = new View(scroll->contentView());
  form->resize(view()->width(), 600);
  scroll->setContentSize(QSizeF(view()->width(), 600));
  for (const auto& [name, y] : {std::pair{"first", 20}, std::pair{"second", 500}}) {
    auto* f = new TextField(form);
    f->setObjectName(name);
    // The fields are not shown one by one: they are added while the form is still hidden, and Qt
    // shows such children together with their parent.
    f->setGeometry(20, y, 300, 30);
  }
  int submits = 0;
  Button* submit = clickButton(form, QStringLiteral("提交"), "submit", QRect(20, 540, 150, 44), &submits);
  scroll->show();
  form->show();
  // The form itself is passed here and not the screen's view, so the fields are those inside the
  // scrolled part.
  setFormReturnButton(form, submit);
  EXPECT_TRUE(run(IRule::ReturnIgnored).empty()) << report.toStdString();
  // One submit over the whole run, although the button at 540 lies below the part in sight.
  EXPECT_EQ(submits, 1);
}

// A code field whose editing lays its search list over the rest of the form:
// the list hides the form's button by design, the keypad does not; a plain
// view over it, or the keypad over it, is still found.
TEST_F(InteractionCheckTest, FieldsOwnSearchListOverItsFormIsNotTheKeypadCovering) {
  // The screen has a field, a button at 120 and a panel from 60 to 360 that comes up over the
  // button while the field is edited. The test changes one thing at a time: what the panel holds,
  // then where the button is.
  auto* code = new TextField(view());
  code->setObjectName("code");
  code->setGeometry(20, 20, 300, 30);
  auto* keypad = new View;
  keypad->resize(375, 260);
  keypad->setBackgroundColor(Qt::gray);
  code->setInputView(keypad);
  int submits = 0;
  Button* submit = clickButton(view(), QStringLiteral("买入"), "submit", QRect(20, 120, 150, 44), &submits);
  setFormReturnButton(view(), submit);
  auto* over = new View(view());
  over->setObjectName("over");
  over->setBackgroundColor(QColor(234, 234, 234));
  over->setGeometry(0, 60, 375, 300);
  auto* list = new TableView(over);
  list->setGeometry(0, 0, 375, 300);
  // Hidden until editing begins, so that the button is in sight when the check first looks at the
  // screen.
  over->hide();
  // Raised as well as shown, because it must lie above its siblings to hide the button.
  code->addAction(TextFieldEvent::EditingDidBegin, [over](TextField&) {
    over->show();
    over->raise();
  });
  code->addAction(TextFieldEvent::EditingDidEnd, [over](TextField&) { over->hide(); });
  code->show();
  EXPECT_TRUE(run(IRule::KeypadCovers).empty()) << report.toStdString();

  // The same view without a list is no search list.
  delete list;
  const auto plain = run(IRule::KeypadCovers);
  ASSERT_EQ(plain.size(), 1u) << report.toStdString();
  EXPECT_TRUE(plain[0].detail.contains("#submit")) << plain[0].detail.toStdString();

  // With the list back, a button under the keypad is still found.
  new TableView(over);
  submit->move(20, view()->height() - 60);
  const auto under = run(IRule::KeypadCovers);
  ASSERT_EQ(under.size(), 1u) << report.toStdString();
  EXPECT_TRUE(under[0].detail.contains("#submit")) << under[0].detail.toStdString();
}

TEST_F(InteractionCheckTest, SidewaysBandThatRestsBetweenColumnsIsFound) {
  auto* band = new ScrollView(view());
  band->setObjectName("band");
  // The frame is 240 wide, three columns of 80.
  band->setGeometry(135, 20, 240, 44);
  for (int i = 0; i < 8; ++i) {
    auto* column = new Label(QStringLiteral("57%1.0").arg(i), band->contentView());
    column->setGeometry(i * 80, 0, 72, 44);
  }
  // The content is 613 wide, so the furthest offset is 613 - 240 = 373. That is no multiple of 80:
  // scrolled to its end, the band rests in the middle of a column.
  band->setContentSize(QSizeF(8 * 80 - 27, 44));  // the last column is cut short
  band->show();
  const auto found = run(IRule::BandCut);
  ASSERT_EQ(found.size(), 1u) << report.toStdString();
  EXPECT_TRUE(found[0].control.contains("#band"));
  EXPECT_EQ(band->contentOffset(), QPointF(0, 0)) << "the offset is put back";

  // Now the furthest offset is 640 - 240 = 400, exactly five columns, so the band's end is also a
  // column's edge.
  band->setContentSize(QSizeF(8 * 80, 44));
  EXPECT_TRUE(run(IRule::BandCut).empty()) << report.toStdString();
}

// A screen that, once closed, has its opener show an alert a moment later, as
// a late reply does.
class LateAlertScreen : public ViewController {
 public:
  // Weak, so that the late timer does not keep the opener alive, and finds null instead of a dead
  // object if it has gone.
  std::weak_ptr<ViewController> opener;

 protected:
  void viewDidDisappear(bool) override {
    // 30 milliseconds is longer than the 20 that the fixture's settling takes, so the alert can
    // arrive after the check has already waited for the closed screen. The timer holds its own
    // copy of the weak pointer and does not touch this screen, which may be gone by then.
    QTimer::singleShot(30, [opener = opener] {
      if (auto o = opener.lock())
        o->presentViewController(
            AlertController::alertControllerWithTitle(QStringLiteral("迟到"), QString(), AlertControllerStyle::Alert),
            false);
    });
  }
};

TEST_F(InteractionCheckTest, AnAlertThatComesAfterAClickWasPutBackIsClosedBeforeTheNextClick) {
  // The button's action shares ownership of this one screen, so it outlives being popped and would
  // be pushed again by another click.
  auto opened = std::make_shared<LateAlertScreen>();
  opened->opener = screen;
  clickButton(view(), QStringLiteral("打开"), "open", QRect(20, 20, 150, 44), nullptr)->addAction([this, opened](Button&) {
    if (auto* nav = screen->navigationController()) nav->pushViewController(opened, false);
  });
  int taps = 0;
  auto* label = new Label(QStringLiteral("0"), view());
  label->setGeometry(20, 200, 100, 30);
  label->show();
  // Stands below the opening button. An alert left lying over the screen would take the click
  // meant for this one, and the button would be reported as doing nothing.
  clickButton(view(), QStringLiteral("加一"), "plus", QRect(20, 100, 150, 44), nullptr)->addAction([label, &taps](Button&) {
    label->setText(QString::number(++taps));
  });
  EXPECT_TRUE(run(IRule::NoReaction).empty()) << report.toStdString();
  EXPECT_EQ(taps, 1);
}

// A confirmation card, presented over the screen, whose caption box starts
// `captionX` points in from the card's left edge.
class CardScreen : public ViewController {
 public:
  explicit CardScreen(int captionX) : captionX_(captionX) {
    // Presented over the full screen, with a see-through backdrop, so that the screen beneath goes
    // on showing around the card.
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  }

 protected:
  void loadView() override {
    auto* backdrop = new View;
    backdrop->setBackgroundColor(QColor(0, 0, 0, 102));
    auto* card = new View(backdrop);
    card->setObjectName(QStringLiteral("card"));
    card->setBackgroundColor(Qt::white);
    card->setGeometry(47, 250, 280, 150);
    auto* caption = new Label(QStringLiteral("商品名称"), card);
    caption->setFont(systemFont(14));
    caption->setTextAlignment(Qt::AlignRight);
    // Four characters at 14 points are about 56 wide and stand at the right of the 58 point box.
    // Starting at -4, the box ends at 54 and the text begins near -2, so the card's left edge cuts
    // into the first character. Starting at 4, all of it lies within the card.
    caption->setGeometry(captionX_, 50, 58, 25);
    auto* close = new Button(QStringLiteral("取消"), card, Button::Type::Custom);
    close->setObjectName(QStringLiteral("cardClose"));
    close->setBackgroundColor(QColor(70, 145, 238));
    close->setGeometry(0, 105, 280, 45);
    // Gives the card a working way out, so that its own button has an effect when clicked.
    close->addAction([this](Button&) { dismissViewController(false); });
    setView(backdrop);
  }

 private:
  int captionX_;
};

TEST_F(InteractionCheckTest, WhatAClickPresentsIsLayoutCheckedOnce) {
  // The outer pointer is a shared slot: both buttons' actions read the card from it at each click,
  // so putting another card into the slot below changes what they present without building the
  // buttons again.
  auto card = std::make_shared<std::shared_ptr<CardScreen>>(std::make_shared<CardScreen>(-4));
  for (const auto& [title, name, y] : {std::tuple{"下单", "order", 20}, std::tuple{"再下单", "orderAgain", 100}})
    clickButton(view(), QString::fromUtf8(title), name, QRect(20, y, 150, 44), nullptr)->addAction([this, card](Button&) {
      screen->presentViewController(*card, false);
    });
  auto shown = run(IRule::ShownLayout);
  ASSERT_EQ(shown.size(), 1u) << "told once for both buttons:\n" << report.toStdString();
  EXPECT_TRUE(shown[0].control.contains(QStringLiteral("商品名称"))) << report.toStdString();
  // Both titles contain this text, since 再下单 ends in 下单, so the expectation holds whichever of the
  // two buttons the finding names.
  EXPECT_TRUE(shown[0].detail.contains(QStringLiteral("下单"))) << report.toStdString();

  *card = std::make_shared<CardScreen>(4);
  EXPECT_TRUE(run(IRule::ShownLayout).empty()) << report.toStdString();
}

}  // namespace

namespace {

// An alert that a click presents and whose Esc takes nothing is found,
// unless every answer of it commits.
TEST_F(InteractionCheckTest, AnAlertThatEscLeavesIsFoundUnlessEveryAnswerCommits) {
  // One alert to try: the roles of its two answers and whether the check should report it. The
  // cancel role comes first here, though the confirming answer is added to the alert first.
  struct Case {
    const char* what;
    AlertActionRole cancel;
    AlertActionRole confirm;
    bool found;
  };
  const Case cases[] = {
      {"取消 not known as harmless", AlertActionRole::Auto, AlertActionRole::Auto, true},
      {"取消 harmless", AlertActionRole::Harmless, AlertActionRole::Auto, false},
      {"every answer commits", AlertActionRole::Committing, AlertActionRole::Committing, false},
  };
  // The action reads this pointer at each click, so a single button serves all the cases; the loop
  // moves it on before each run.
  const Case* current = &cases[0];
  clickButton(view(), QStringLiteral("撤单"), "withdraw", QRect(20, 20, 150, 44), nullptr)->addAction([&](Button&) {
    auto alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QStringLiteral("确定撤单吗"));
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, {}, current->confirm);
    // Added with the default style, not a cancel style, so the alert is told apart by the roles
    // alone. Neither answer has a handler, as only Esc is of interest.
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Default, {}, current->cancel);
    screen->presentViewController(alert, false);
  });
  for (const Case& c : cases) {
    current = &c;
    const auto found = run(IRule::EscIgnored);
    // The first case leaves both roles open and gives one finding. A harmless 取消 gives Esc an
    // answer to take, and two committing answers leave none that it should take, so the other
    // cases give none.
    EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.what << "\n" << report.toStdString();
    if (!found.empty()) {
      EXPECT_TRUE(found[0].detail.contains(QStringLiteral("撤单"))) << found[0].toString().toStdString();
    }
  }
}

}  // namespace
