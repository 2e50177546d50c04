/*
 * Drives the UI widgets the way a user would and checks what they report, draw, or tell their
 * actions and delegates. The calls fall into two families that the tests keep apart: setters such
 * as setText or setOn stand for program code and stay silent, while typeText, tapSegment,
 * chooseRow and their like stand for the user and are announced. Parents live on the stack and own
 * the children made with new, so the order of declaration decides the order of teardown. Some
 * state is shared by the whole process, namely the first responder, the Keyboard instance, the
 * clipboard and the animation switch, so a test that changes it can affect the next one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTableView>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toast.h"
#include "support/Artifacts.h"
#include "support/Pump.h"

using namespace platform::ui;

namespace {

// Scope guard around a process-wide switch, so animations come back even when a failed ASSERT
// leaves the test early. The destructor turns them on whatever the state was before, so guards
// must not be nested: the inner one would end the effect for the outer.
struct MotionOff {
  MotionOff() { motion::setAnimationsEnabled(false); }
  ~MotionOff() { motion::setAnimationsEnabled(true); }
};

// The texts a screen built ahead shows: each label's and button's once, in
// the font it draws with at its size; hidden and empty ones left out.
TEST(ControlsTest, TextsShownInAScreenAreThoseItsControlsDraw) {
  // The root is never shown, so the collection has to go by what was explicitly hidden and not by
  // what is visible on screen.
  QWidget root;
  root.resize(200, 200);
  auto* fitted = new Label(QStringLiteral("上海黄金交易所"), &root);
  fitted->setFont(systemFont(20));
  fitted->resize(100, 30);
  // Seven full-width characters at 20 pixels need about 140, and the label has 100, so the font
  // must shrink, though not below 20 * 0.5 = 10.
  fitted->setAdjustsFontSizeToFitWidth(true);
  fitted->setMinimumScaleFactor(0.5);
  auto* twin = new Label(QStringLiteral("行情"), &root);
  twin->setFont(systemFont(12));
  // Same text and same size as the twin, so the two give one entry. The next label differs only in
  // size and must give its own.
  auto* same = new Label(QStringLiteral("行情"), &root);
  same->setFont(systemFont(12));
  auto* larger = new Label(QStringLiteral("行情"), &root);
  larger->setFont(systemFont(14));
  auto* hiddenPanel = new QWidget(&root);
  // The label is not hidden itself; it has to be left out because its parent is.
  new Label(QStringLiteral("隐藏"), hiddenPanel);
  hiddenPanel->hide();
  new Label(QString(), &root);
  auto* button = new Button(QStringLiteral("登录"), &root);
  button->setTitleFont(systemFont(16));

  const std::vector<ShownText> texts = textsShownIn(root);
  std::vector<std::pair<QString, int>> seen;
  // Text and pixel size are enough to tell the entries apart, and a plain pair gives a direct
  // comparison. The comparison is ordered, so the texts must come in the order the controls were
  // created.
  for (const ShownText& shown : texts) seen.emplace_back(shown.text, shown.font.pixelSize());
  // The shrunk size depends on the metrics of the installed font, so it is taken from the label
  // and not written as a number. The check below the comparison makes sure it really shrank.
  const std::vector<std::pair<QString, int>> expected = {
      {QStringLiteral("上海黄金交易所"), fitted->fittedFont().pixelSize()},
      {QStringLiteral("行情"), 12},
      {QStringLiteral("行情"), 14},
      {QStringLiteral("登录"), 16}};
  EXPECT_EQ(seen, expected);
  EXPECT_LT(fitted->fittedFont().pixelSize(), 20) << "the shrunk font, as the label draws it";
}

// A font made without a widget is measured (sizes, cuts) as it is and drawn
// as a painter resolves it: both must pick the same glyphs, or the measured
// width is not the drawn one and each size is set up twice.
TEST(ControlsTest, FontsMadeHereMeasureAsTheyAreDrawn) {
  QImage canvas(8, 8, QImage::Format_RGB32);
  QPainter painter(&canvas);
  for (const QFont& font : {systemFont(11), boldSystemFont(15), fontNamed(QStringLiteral("Helvetica"), 11)}) {
    // Setting the font makes the painter resolve it against its device, and painter.font() then
    // gives the resolved one to compare with the font as made.
    painter.setFont(font);
    EXPECT_EQ(font.hintingPreference(), painter.font().hintingPreference()) << font.toString().toStdString();
    // Both sides could agree with each other and still differ from ordinary widget text, so the
    // application's default font is the third point of comparison.
    EXPECT_EQ(font.hintingPreference(), QGuiApplication::font().hintingPreference());
  }
}

// ---- Label ----------------------------------------------------------------

TEST(ControlsTest, LabelShrinksToItsMinimumScaleThenTruncates) {
  Label label(QStringLiteral("上海黄金交易所"));
  label.setFont(systemFont(20));
  label.resize(100, 30);
  // Measured with the unshrunk font. If an installed font were so narrow that the text fitted, the
  // cuts below would prove nothing, hence the ASSERT that follows.
  const double full = QFontMetricsF(label.font()).horizontalAdvance(label.text());
  ASSERT_GT(full, 100) << "the text must overflow for this test";

  // Without shrinking the text is cut with an ellipsis at the tail.
  ASSERT_EQ(label.displayedLines().size(), 1);
  // U+2026 is the single ellipsis character, not three dots.
  EXPECT_TRUE(label.displayedLines()[0].endsWith(QChar(0x2026)));

  // Shrinking far enough: the whole text fits, no ellipsis.
  label.setAdjustsFontSizeToFitWidth(true);
  label.setMinimumScaleFactor(0.5);
  EXPECT_LT(label.fittedFont().pixelSize(), 20);
  // The floor is 20 * 0.5 = 10 pixels. The size found lies between that and 20, its exact value
  // depending on the font's metrics.
  EXPECT_GE(label.fittedFont().pixelSize(), 10);
  EXPECT_LE(QFontMetricsF(label.fittedFont()).horizontalAdvance(label.text()), 100);
  EXPECT_EQ(label.displayedLines(), QStringList{label.text()});

  // A minimum scale that cannot fit stops at the floor and truncates.
  label.setMinimumScaleFactor(0.8);
  // 20 * 0.8 = 16 pixels. Seven characters of about 16 still need some 112 of the 100 available,
  // so the label stays at the floor and cuts the text there.
  EXPECT_EQ(label.fittedFont().pixelSize(), 16);
  EXPECT_TRUE(label.displayedLines()[0].endsWith(QChar(0x2026)));

  // Head truncation keeps the end.
  label.setAdjustsFontSizeToFitWidth(false);
  label.setLineBreakMode(Label::LineBreak::TruncateHead);
  EXPECT_TRUE(label.displayedLines()[0].startsWith(QChar(0x2026)));
  EXPECT_TRUE(label.displayedLines()[0].endsWith(QStringLiteral("所")));
}

TEST(ControlsTest, LabelWrapsIntoItsLineCountAndMarksTheCut) {
  Label label(QStringLiteral("风险提示：交易有风险，入市需谨慎。请仔细阅读交易规则后再下单。"));
  label.setFont(systemFont(14));
  label.setNumberOfLines(2);
  // The height has room for far more than two lines, so the cut can come only from the line count.
  label.resize(120, 200);
  const QStringList lines = label.displayedLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
  // With no limit every line shows and nothing is cut.
  label.setNumberOfLines(0);
  const QStringList all = label.displayedLines();
  EXPECT_GT(all.size(), 2);
  // Joining the lines without a separator must give back the text exactly, which shows that
  // wrapping neither drops nor adds a character.
  EXPECT_EQ(all.join(QString()), label.text());
}

// ---- Button ---------------------------------------------------------------

TEST(ControlsTest, ButtonStateValuesFallBackToNormalAndTapsRespectEnabled) {
  Button button(QStringLiteral("买入"));
  // Only the selected state gets a title of its own. The other states have none and must answer
  // with the normal one.
  button.setTitle(QStringLiteral("已选"), ControlState::Selected);
  button.setTitleColor(Qt::red);
  button.setTag(7);
  int taps = 0;
  Button* tapped = nullptr;
  button.addAction([&](Button& b) {
    ++taps;
    tapped = &b;
  });

  EXPECT_EQ(button.state(), ControlState::Normal);
  EXPECT_EQ(button.currentTitle(), QStringLiteral("买入"));
  EXPECT_EQ(button.title(ControlState::Highlighted), QStringLiteral("买入"));  // falls back
  button.setSelected(true);
  EXPECT_EQ(button.currentTitle(), QStringLiteral("已选"));
  button.setDown(true);
  // The button is still selected while held down, so this also fixes the precedence: highlighted
  // wins over selected.
  EXPECT_EQ(button.state(), ControlState::Highlighted);
  button.setDown(false);

  button.tap();
  EXPECT_EQ(taps, 1);
  // The action receives the button itself by reference, so one handler can serve several buttons
  // and tell them apart by tag.
  EXPECT_EQ(tapped, &button);
  EXPECT_EQ(tapped->tag(), 7);

  button.setEnabled(false);
  EXPECT_EQ(button.state(), ControlState::Disabled);
  // A tap made from code must respect the disabled state just as a finger's would, so the count
  // stays at 1.
  button.tap();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);  // a tap leaves the edited field alone
}

// Pictures of controls without their artwork (no image files ship yet): a
// check box shows its state, missing pictures a placeholder, and an image
// view left empty on purpose nothing.
TEST(ControlsTest, ControlsWithoutArtworkStayVisible) {
  // grab() renders the widget into a pixmap without the widget being shown.
  auto picture = [](QWidget& w) { return w.grab().toImage(); };
  // True when every pixel equals the top left one, meaning nothing recognisable was drawn. This
  // avoids comparing with stored pictures, which would change with fonts and styles.
  auto flat = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
  };
  CheckBox box;
  box.resize(30, 30);
  // The path does not exist, so the image is marked as missing artwork. That differs from an empty
  // image, which asks for nothing to be drawn.
  box.setImage(Image::fromFile("/nonexistent/signed_bg.png"));
  const QImage off = picture(box);
  box.setSelected(true);
  const QImage on = picture(box);
  EXPECT_FALSE(flat(off));
  EXPECT_FALSE(flat(on));
  // Being visible is not enough: two identical placeholders would hide whether the box is checked.
  EXPECT_NE(off, on);

  ImageView logo;
  logo.resize(44, 44);
  logo.setImage(Image::fromFile("/nonexistent/logo.png"));
  EXPECT_TRUE(logo.image().isMissingArtwork());
  EXPECT_FALSE(flat(picture(logo)));
  EXPECT_FALSE(logo.drawsNothing());
  // A default image means the caller wants the view blank, so no placeholder may appear.
  logo.setImage({});
  EXPECT_TRUE(logo.drawsNothing());

  Button more(nullptr, Button::Type::Custom);
  more.resize(40, 40);
  // With neither title nor image a custom button is empty on purpose. The missing picture set next
  // turns it into one that needs a placeholder.
  EXPECT_TRUE(more.drawsNothing());
  more.setImage(Image::fromFile("/nonexistent/t_moreTrader.png"));
  EXPECT_FALSE(more.drawsNothing());
  EXPECT_FALSE(flat(picture(more)));
}

TEST(ControlsTest, ViewWithTagFindsDescendants) {
  QWidget root;
  auto* a = new Button(&root);
  auto* inner = new View(&root);
  // Placed one level deeper than the other tagged view, so a search through direct children alone
  // would miss it.
  auto* b = new Label(inner);
  a->setTag(3);
  b->setTag(12);
  EXPECT_EQ(viewWithTag(&root, 12), b);
  EXPECT_EQ(viewWithTag(&root, 3), a);
  EXPECT_EQ(viewWithTag(&root, 99), nullptr);
}

// ---- Segments, switch, page dots ------------------------------------------

TEST(ControlsTest, UserChangesRunActionsAndCodeChangesDoNot) {
  SegmentedControl seg({QStringLiteral("买入"), QStringLiteral("卖出"), QStringLiteral("撤单")});
  std::vector<int> seen;
  seg.addAction([&](SegmentedControl& s) { seen.push_back(s.selectedSegmentIndex()); });
  // Selecting from code must leave the record empty; a 0 at the front of the result would mean the
  // action ran.
  seg.setSelectedSegmentIndex(0);
  seg.tapSegment(2);
  seg.tapSegment(2);  // already selected: nothing new
  seg.setEnabledForSegment(false, 1);
  seg.tapSegment(1);  // disabled
  // Only the first tap on segment 2 is recorded. The repeat changes nothing, and the disabled
  // segment neither takes the selection nor reports.
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_EQ(seg.selectedSegmentIndex(), 2);

  Switch sw;
  int flips = 0;
  sw.addAction([&](Switch&) { ++flips; });
  sw.setOn(true);
  EXPECT_EQ(flips, 0);
  // The switch was turned on by code, so the user's flip turns it off and is the first one
  // counted.
  sw.toggleByUser();
  EXPECT_FALSE(sw.isOn());
  EXPECT_EQ(flips, 1);

  PageControl dots;
  dots.resize(100, 20);
  dots.setNumberOfPages(3);
  std::vector<int> pages;
  dots.addAction([&](PageControl& p) { pages.push_back(p.currentPage()); });
  // A tap moves one page towards its side and does not jump to the dot under it: at x = 90 of 100
  // the page goes 0, 1, 2 and then stays, and at x = 10 it steps back to 1. The tap that changes
  // nothing adds no entry.
  dots.tapAt(QPointF(90, 10));
  dots.tapAt(QPointF(90, 10));
  dots.tapAt(QPointF(90, 10));  // already on the last page
  dots.tapAt(QPointF(10, 10));
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 1}));
}

TEST(ControlsTest, ActivityIndicatorHidesWhenStopped) {
  QWidget host;
  ActivityIndicator spinner(&host);
  // The host is never shown, so isVisible() would be false throughout. isHidden() tells whether
  // the indicator hid itself.
  EXPECT_TRUE(spinner.isHidden());
  spinner.startAnimating();
  EXPECT_TRUE(spinner.isAnimating());
  EXPECT_FALSE(spinner.isHidden());
  spinner.stopAnimating();
  EXPECT_TRUE(spinner.isHidden());
}

// ---- Text fields ----------------------------------------------------------

struct Edit {
  TextRange range;
  QString replacement;
  // The field's text at the moment of asking, before the edit is applied or refused.
  QString textBefore;
  // Memberwise comparison, which lets whole vectors of edits be compared in one expectation.
  bool operator==(const Edit&) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages, which would otherwise
// show raw bytes. The text before the edit takes part in comparisons but is not printed.
void PrintTo(const Edit& e, std::ostream* os) {
  *os << "{" << e.range.location << "," << e.range.length << ",\"" << e.replacement.toStdString() << "\"}";
}

// Records what the field asks; refuses any replacement containing `refuse`.
class FieldRecordingDelegate : public TextFieldDelegate {
 public:
  QString refuse;
  std::vector<Edit> edits;
  std::vector<std::string> events;
  // Answer given whenever the field asks to stop editing. A refusal is not recorded in events.
  bool allowEnd = true;

  bool textFieldShouldChangeCharacters(TextField& f, TextRange r, const QString& s) override {
    edits.push_back({r, s, f.text()});
    // Every string contains the empty string, so without the first test an unset filter would
    // refuse everything.
    return refuse.isEmpty() || !s.contains(refuse);
  }
  void textFieldDidBeginEditing(TextField&) override { events.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
  void textFieldDidEndEditing(TextField&) override { events.push_back("didEnd"); }
  bool textFieldShouldReturn(TextField& f) override {
    events.push_back("return");
    // Resigning inside the callback makes "didEnd" follow "return" in the record before the key
    // press has finished.
    f.resignFirstResponder();
    return true;
  }
};

TEST(TextFieldTest, FilterSeesUtf16RangesAndCanRefuseACharacter) {
  TextField field;
  FieldRecordingDelegate d;
  d.refuse = QStringLiteral("x");
  field.setDelegate(&d);

  // Typing goes through the filter one character at a time, so the refusal of "x" leaves its
  // neighbours alone and the "1" is offered at position 1, not 2.
  field.typeText(QStringLiteral("ax1"));
  EXPECT_EQ(field.text(), QStringLiteral("a1"));
  field.typeText(QString::fromUtf8("\xF0\x9F\x98\x80"));  // one emoji, two UTF-16 units
  field.typeText(QStringLiteral("b"));
  // The first deletion takes "b", one unit at 4. The second must take both halves of the emoji at
  // once, range {2, 2}, as removing one unit would leave a broken surrogate.
  field.deleteBackward();
  field.deleteBackward();

  // In one of the literals the "b" stands apart because a hex escape takes as many hex digits as
  // follow it, and b is one of them.
  const std::vector<Edit> expected = {
      {{0, 0}, QStringLiteral("a"), QString()},
      {{1, 0}, QStringLiteral("x"), QStringLiteral("a")},
      {{1, 0}, QStringLiteral("1"), QStringLiteral("a")},
      {{2, 0}, QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("a1")},
      {{4, 0}, QStringLiteral("b"), QString::fromUtf8("a1\xF0\x9F\x98\x80")},
      {{4, 1}, QString(), QString::fromUtf8("a1\xF0\x9F\x98\x80" "b")},
      {{2, 2}, QString(), QString::fromUtf8("a1\xF0\x9F\x98\x80")},
  };
  EXPECT_EQ(d.edits, expected);
  EXPECT_EQ(field.text(), QStringLiteral("a1"));
}

TEST(TextFieldTest, PastedTextAndReplacedSelectionsReachTheFilterWhole) {
  TextField field;
  FieldRecordingDelegate d;
  field.setDelegate(&d);
  field.setText(QStringLiteral("1234"));  // from code: not filtered
  EXPECT_TRUE(d.edits.empty());
  field.becomeFirstResponder();
  // Selects "23". Replacing it is one edit of range {1, 2}, not a deletion followed by an
  // insertion, and gives "1564".
  field.setSelection(1, 2);
  field.insert(QStringLiteral("56"));
  ASSERT_EQ(d.edits.size(), 1u);
  EXPECT_EQ(d.edits[0].range, (TextRange{1, 2}));
  EXPECT_EQ(d.edits[0].replacement, QStringLiteral("56"));
  EXPECT_EQ(field.text(), QStringLiteral("1564"));
}

TEST(TextFieldTest, KeyboardKindsLimitTypedCharacters) {
  struct Case {
    KeyboardType type;
    // UTF-8 bytes, decoded with fromUtf8 before use, since the cases hold a character outside
    // ASCII.
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {KeyboardType::Default, "a1.+中", "a1.+中"},
      {KeyboardType::NumberPad, "a1.+中2", "12"},
      {KeyboardType::DecimalPad, "a1.+中2", "1.2"},
      {KeyboardType::PhonePad, "a1.+#中", "1+#"},
      {KeyboardType::ASCIICapable, "a1.+中", "a1.+"},
      {KeyboardType::NumbersAndPunctuation, "a1.+中", "1.+"},
  };
  for (const Case& c : cases) {
    // A new field for each keyboard, so no text carries over. Characters the keyboard lacks are
    // dropped one by one and the rest kept: the number pad makes "12" from "a1.+中2".
    TextField field;
    field.setKeyboardType(c.type);
    field.typeText(QString::fromUtf8(c.typed));
    EXPECT_EQ(field.text(), QString::fromUtf8(c.kept)) << "keyboard " << int(c.type);
  }
}

// The phone's habit: a delegate that formats the text itself and answers no.
class FormattingDelegate : public TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharacters(TextField& f, TextRange r, const QString& s) override {
    QString next = f.text();
    // Builds the text the edit would have produced. The upper-case form is set at once, and
    // answering false keeps the field from inserting the same characters a second time. This works
    // because setText does not ask the delegate again; otherwise it would recurse without end.
    next.replace(r.location, r.length, s);
    f.setText(next.toUpper());
    return false;
  }
};

TEST(TextFieldTest, ADelegateMaySetTheTextItselfAndRefuse) {
  TextField field;
  FormattingDelegate d;
  field.setDelegate(&d);
  // The second character shows that the cursor follows a text set inside the callback: after "A"
  // the "b" must be offered at position 1 to give "AB".
  field.typeText(QStringLiteral("ab"));
  EXPECT_EQ(field.text(), QStringLiteral("AB"));
}

TEST(TextFieldTest, EditingEventsComeInThePhonesOrder) {
  QWidget window;
  window.resize(375, 667);
  auto* field = new TextField(&window);
  auto* other = new TextField(&window);
  FieldRecordingDelegate d;
  // Only the first field has the delegate and the actions, so the other one's begin and end do not
  // appear in the records.
  field->setDelegate(&d);
  std::vector<std::string> actions;
  field->addAction(TextFieldEvent::EditingDidBegin, [&](TextField&) { actions.push_back("begin"); });
  field->addAction(TextFieldEvent::EditingChanged, [&](TextField&) { actions.push_back("changed"); });
  field->addAction(TextFieldEvent::EditingDidEnd, [&](TextField&) { actions.push_back("end"); });

  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(firstResponder(), field);
  field->typeText(QStringLiteral("12"));
  field->setText(QStringLiteral("99"));  // from code: no event

  // A refusal to end keeps the field editing.
  d.allowEnd = false;
  // The refused attempts here and by the other field must leave no "didEnd" or "end" behind, as
  // the lists compared below show.
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_TRUE(field->isEditing());
  EXPECT_FALSE(other->becomeFirstResponder());  // the first one refuses to give way
  d.allowEnd = true;

  // Another field taking over ends this one first.
  ASSERT_TRUE(other->becomeFirstResponder());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(firstResponder(), other);

  EXPECT_EQ(d.events, (std::vector<std::string>{"didBegin", "didEnd"}));
  // Two typed characters give two changes, and the text set from code adds none.
  EXPECT_EQ(actions, (std::vector<std::string>{"begin", "changed", "changed", "end"}));

  // Ending editing inside a view reaches the field being edited there.
  EXPECT_TRUE(endEditingIn(&window));
  EXPECT_EQ(firstResponder(), nullptr);
  EXPECT_FALSE(endEditingIn(&window));
}

TEST(TextFieldTest, ReturnKeyAsksTheDelegate) {
  TextField field;
  FieldRecordingDelegate d;
  field.setDelegate(&d);
  field.becomeFirstResponder();
  field.pressReturn();
  EXPECT_EQ(d.events, (std::vector<std::string>{"didBegin", "return", "didEnd"}));
  EXPECT_FALSE(field.isEditing());
}

TEST(TextFieldTest, ReturnMovesThroughAFormAndItsLastFieldPressesTheMainButton) {
  QWidget window;
  window.resize(375, 667);
  auto* form = new QWidget(&window);
  form->setGeometry(window.rect());
  auto* amount = new TextField(form);
  auto* price = new TextField(form);  // on the amount's line, to its right
  auto* password = new TextField(form);
  amount->setGeometry(20, 100, 150, 30);
  // Four pixels lower than the amount, yet still on its line. Fields are ordered by overlapping
  // rows and then left to right, so small misalignments in a form do not break the order.
  price->setGeometry(190, 104, 150, 30);
  password->setGeometry(20, 160, 300, 30);
  auto* submit = new Button(QStringLiteral("提交"), form);
  int submits = 0;
  submit->addAction([&](Button&) { ++submits; });
  window.show();

  // Without a main button Return only asks the delegate.
  ASSERT_TRUE(password->becomeFirstResponder());
  password->pressReturn();
  EXPECT_EQ(submits, 0);

  setFormReturnButton(form, submit);
  EXPECT_EQ(formOf(password), form);
  ASSERT_TRUE(amount->becomeFirstResponder());
  amount->pressReturn();
  EXPECT_TRUE(price->isEditing()) << "the next field along the line";
  price->pressReturn();
  EXPECT_TRUE(password->isEditing());
  password->pressReturn();
  EXPECT_EQ(submits, 1) << "the last field's Return is the main button";
  // Return on the last field also ends its editing, besides pressing the button.
  EXPECT_FALSE(password->isEditing());

  // A disabled main button, or a hidden last field, changes what Return does.
  submit->setEnabled(false);
  password->becomeFirstResponder();
  password->pressReturn();
  EXPECT_EQ(submits, 1);
  submit->setEnabled(true);
  // A hidden field no longer counts in the order, so Return on the price finds no next field and
  // presses the button.
  password->hide();
  price->becomeFirstResponder();
  price->pressReturn();
  EXPECT_EQ(submits, 2) << "the price is now the last field";
}

// ---- Input views ----------------------------------------------------------

TEST(InputViewTest, PickerUsedAsInputViewWritesTheChosenRow) {
  QWidget window;
  window.resize(375, 667);
  auto* question1 = new TextField(&window);
  auto* question2 = new TextField(&window);
  question1->setGeometry(20, 100, 300, 30);
  question2->setGeometry(20, 600, 300, 30);
  auto* picker = new Picker(&window);  // one picker for both fields, as on the phone
  picker->hide();
  picker->setTitles({QStringLiteral("您母亲的名字？"), QStringLiteral("您的出生地？"), QStringLiteral("您的小学？")});
  picker->bindToField(*question1);
  picker->bindToField(*question2);
  // Made without a parent; it is placed in the dock beside the picker once the field starts
  // editing.
  auto* bar = new View;
  bar->resize(375, 38);
  question1->setInputAccessoryView(bar);

  int shown = 0, hidden = 0;
  // The Keyboard outlives this test. The context is declared after the counters and so destroyed
  // first, which cuts the connections before the lambdas could write to counters that are gone.
  QObject context;
  QObject::connect(&Keyboard::instance(), &Keyboard::willShow, &context, [&] { ++shown; });
  QObject::connect(&Keyboard::instance(), &Keyboard::willHide, &context, [&] { ++hidden; });

  ASSERT_TRUE(question1->becomeFirstResponder());
  ASSERT_FALSE(picker->isHidden());
  EXPECT_NE(picker->parentWidget(), &window);  // docked
  EXPECT_EQ(bar->parentWidget(), picker->parentWidget());
  const QRect dock = picker->parentWidget()->geometry();
  // QRect::bottom() is top + height - 1, so the lowest row of a window 667 high is 666.
  EXPECT_EQ(dock.bottom(), 666);  // at the window's bottom, where the phone's keyboard is
  EXPECT_EQ(dock.width(), 375);
  EXPECT_EQ(picker->geometry().top(), 38);  // under the accessory bar
  EXPECT_EQ(shown, 1);

  // Both fields are bound to the picker, but the choice goes only to the one being edited.
  picker->chooseRow(2);
  EXPECT_EQ(question1->text(), QStringLiteral("您的小学？"));
  EXPECT_TRUE(question2->text().isEmpty());

  // The second field has no accessory: the picker alone, at the bottom again.
  ASSERT_TRUE(question2->becomeFirstResponder());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(picker->parentWidget()->geometry().bottom(), 666);
  EXPECT_EQ(picker->selectedRow(), 2);  // the picker keeps its row
  picker->chooseRow(1);
  EXPECT_EQ(question2->text(), QStringLiteral("您的出生地？"));
  EXPECT_EQ(question1->text(), QStringLiteral("您的小学？"));

  question2->resignFirstResponder();
  EXPECT_TRUE(picker->isHidden());
  EXPECT_EQ(picker->parentWidget(), &window);  // back where it came from
  // A lower bound, because moving from one field to the other may count as hiding too.
  EXPECT_GE(hidden, 1);
  picker->chooseRow(0);  // nobody editing: nothing written
  EXPECT_EQ(question2->text(), QStringLiteral("您的出生地？"));
}

TEST(InputViewTest, DatePickerKeepsToItsBoundsAndWritesTheField) {
  QWidget window;
  window.resize(375, 667);
  auto* field = new TextField(&window);
  field->setGeometry(0, 50, 375, 30);
  // Has no parent until it is bound; the field then adopts it and deletes it along with itself.
  auto* picker = new DatePicker;
  picker->setMinimumDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  picker->setMaximumDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
  picker->bindToField(*field, QStringLiteral("yyyyMMdd"));
  EXPECT_EQ(picker->parentWidget(), field);  // adopted by the field

  // A date past the maximum is pulled back to the bound and not refused, so the picker holds
  // 2024-12-31.
  picker->setDate(QDateTime(QDate(2030, 5, 5), QTime(0, 0)));
  EXPECT_EQ(picker->date().date(), QDate(2024, 12, 31));
  ASSERT_TRUE(field->becomeFirstResponder());
  // The user's choice is clamped as well, and the field gets the clamped day: June 2023 becomes
  // 20240101.
  picker->chooseDate(QDateTime(QDate(2023, 6, 1), QTime(0, 0)));
  EXPECT_EQ(field->text(), QStringLiteral("20240101"));
  picker->chooseDate(QDateTime(QDate(2024, 3, 8), QTime(0, 0)));
  EXPECT_EQ(field->text(), QStringLiteral("20240308"));
  field->resignFirstResponder();
  EXPECT_EQ(picker->parentWidget(), field);

  // Days beyond the bounds are drawn greyed, days within as they are.
  auto* calendar = picker->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  // Brings the calendar to December 2024, whose six-week grid also shows the first days of January
  // 2025.
  picker->setDate(QDateTime(QDate(2024, 12, 20), QTime(0, 0)));
  const auto grey = [calendar](QDate day) {
    return calendar->dateTextFormat(day).foreground().color() == QColor(200, 200, 200);
  };
  EXPECT_TRUE(grey(QDate(2025, 1, 2)));
  EXPECT_FALSE(grey(QDate(2024, 12, 31)));
  calendar->setCurrentPage(2024, 1);
  // The greying has to follow the page on view: the last day of 2023 is checked only after turning
  // to January 2024, where it appears in the first week.
  EXPECT_TRUE(grey(QDate(2023, 12, 31))) << "the page turned to";
  EXPECT_FALSE(grey(QDate(2024, 1, 1)));
  EXPECT_EQ(calendar->palette().color(QPalette::Disabled, QPalette::Text), QColor(200, 200, 200))
      << "days of the months around greyed too";
  // Shown at its own height, the six weeks show whole: each row at least as
  // high as its text, the last one inside the view.
  DatePicker shown;
  shown.resize(375, shown.sizeHint().height());
  shown.show();
  // Handles pending layout requests at once, so the sizes read below are final without running the
  // event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  auto* days = shown.findChild<QTableView*>();
  ASSERT_NE(days, nullptr);
  // Row 0 of the calendar's table holds the weekday names and rows 1 to 6 the weeks.
  EXPECT_GE(days->rowHeight(6), QFontMetrics(days->font()).height()) << "the last week";
  // The row's top plus its height is its lower edge, which must not pass the end of the viewport.
  EXPECT_LE(days->rowViewportPosition(6) + days->rowHeight(6), days->viewport()->height());
  testsupport::saveScreenshot(&shown, "date-picker.png");
}

TEST(InputViewTest, AFieldFilledFromAPickerTakesNoTypedPastedOrComposedText) {
  QWidget window;
  window.resize(375, 667);
  auto* bank = new TextField(&window);
  auto* banks = new Picker;
  banks->setTitles({QStringLiteral("工商银行"), QStringLiteral("建设银行")});
  banks->bindToField(*bank);
  bank->setText(QStringLiteral("工商银行"));
  auto* date = new TextField(&window);
  auto* dates = new DatePicker;
  dates->bindToField(*date, QStringLiteral("yyyyMMdd"));
  date->setText(QStringLiteral("20240102"));
  auto* quantity = new TextField(&window);
  quantity->setInputView(new View);  // a keypad: its field is typed in as well
  window.show();

  for (TextField* field : {bank, date}) {
    const QString before = field->text();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->typeText(QStringLiteral("123456xyz"));
    field->deleteBackward();
    // With everything selected, a paste or composed text that slipped through would replace the
    // whole value and could not go unnoticed.
    field->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("9"));
    field->paste();
    // Composition has two stages, tried separately: the text still being composed, and then the
    // committed text.
    QInputMethodEvent composing(QStringLiteral("pin"), {});
    QApplication::sendEvent(field, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(field, &committed);
    EXPECT_EQ(field->text(), before);
    // Tells the input method that the field takes no text, so it should not start composing at
    // all.
    EXPECT_FALSE(field->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_TRUE(field->choosesFromInputView());
  }
  // The pickers still write their choice.
  ASSERT_TRUE(bank->becomeFirstResponder());
  banks->chooseRow(1);
  EXPECT_EQ(bank->text(), QStringLiteral("建设银行"));
  ASSERT_TRUE(date->becomeFirstResponder());
  dates->chooseDate(QDateTime(QDate(2024, 3, 8), QTime(0, 0)));
  EXPECT_EQ(date->text(), QStringLiteral("20240308"));

  // An input view alone does not lock a field; being bound to a picker does. A custom keypad still
  // relies on typed text.
  EXPECT_FALSE(quantity->choosesFromInputView());
  quantity->typeText(QStringLiteral("12"));
  EXPECT_EQ(quantity->text(), QStringLiteral("12"));
}

TEST(InputViewTest, ReturnPassesOverAFieldFilledFromAPicker) {
  QWidget window;
  window.resize(375, 667);
  auto* form = new QWidget(&window);
  form->setGeometry(window.rect());
  auto* amount = new TextField(form);
  auto* bank = new TextField(form);
  auto* password = new TextField(form);
  auto* date = new TextField(form);
  amount->setGeometry(20, 100, 300, 30);
  bank->setGeometry(20, 140, 300, 30);
  password->setGeometry(20, 180, 300, 30);
  // The date comes below the password, so the password is the last typed field although not the
  // last field of the form.
  date->setGeometry(20, 220, 300, 30);
  auto* banks = new Picker;
  banks->setTitles({QStringLiteral("工商银行")});
  banks->bindToField(*bank);
  (new DatePicker)->bindToField(*date);
  auto* submit = new Button(QStringLiteral("提交"), form);
  int submits = 0;
  submit->addAction([&](Button&) { ++submits; });
  setFormReturnButton(form, submit);
  window.show();

  ASSERT_TRUE(amount->becomeFirstResponder());
  amount->pressReturn();
  EXPECT_TRUE(password->isEditing()) << "past the bank's picker";
  ASSERT_TRUE(bank->becomeFirstResponder());
  bank->pressReturn();
  // A picker's field is skipped as a target but can still be where Return starts from.
  EXPECT_TRUE(password->isEditing()) << "from the picker's field on to the next typed one";
  password->pressReturn();
  EXPECT_EQ(submits, 1) << "only a picker's field follows: the main button";
}

// Serves as both data source and delegate, with eight rows whose titles count from 1 while the row
// numbers count from 0.
class QuestionDelegate : public PickerDataSource, public PickerDelegate {
 public:
  std::vector<int> chosen;
  int numberOfRows(Picker&, int) override { return 8; }
  QString titleForRow(Picker&, int row, int) override { return QStringLiteral("问题%1").arg(row + 1); }
  void didSelectRow(Picker&, int row, int) override { chosen.push_back(row); }
};

TEST(InputViewTest, PickerAsksItsDataSourceAndTellsItsDelegateOnlyOfUserChoices) {
  Picker picker;
  QuestionDelegate q;
  picker.setDataSource(&q);
  picker.setDelegate(&q);
  EXPECT_EQ(picker.numberOfRows(0), 8);
  EXPECT_EQ(picker.selectedRow(), 0);
  // Selecting from code moves the row without telling the delegate, so 5 is missing from the
  // record.
  picker.selectRow(5);
  picker.chooseRow(3);
  // With rows 0 to 7 the choice is ignored and not clamped to the last row: the selection stays at
  // 3 and nothing is reported.
  picker.chooseRow(42);  // out of range
  EXPECT_EQ(q.chosen, (std::vector<int>{3}));
  EXPECT_EQ(picker.selectedRow(), 3);
  EXPECT_EQ(picker.titleForRow(7), QStringLiteral("问题8"));
}

// ---- Search bar, toast ----------------------------------------------------

class SearchRecorder : public SearchBarDelegate {
 public:
  std::vector<QString> texts;
  int searches = 0, cancels = 0;
  void searchBarTextDidChange(SearchBar&, const QString& t) override { texts.push_back(t); }
  void searchBarSearchButtonClicked(SearchBar&) override { ++searches; }
  void searchBarCancelButtonClicked(SearchBar&) override { ++cancels; }
  // Refuses a lone space. The text is offered character by character, so "黄 金" loses its space and
  // keeps the rest.
  bool searchBarShouldChangeText(SearchBar&, TextRange, const QString& s) override { return s != QStringLiteral(" "); }
};

TEST(ControlsTest, SearchBarForwardsToItsDelegate) {
  SearchBar bar;
  SearchRecorder r;
  bar.setDelegate(&r);
  bar.setShowsCancelButton(true);
  bar.typeText(QStringLiteral("黄 金"));
  bar.pressSearch();
  bar.tapCancel();
  EXPECT_EQ(bar.text(), QStringLiteral("黄金"));
  // The refused space causes no change report, so there are two entries and not three.
  EXPECT_EQ(r.texts, (std::vector<QString>{QStringLiteral("黄"), QStringLiteral("黄金")}));
  EXPECT_EQ(r.searches, 1);
  EXPECT_EQ(r.cancels, 1);
}

TEST(ToastTest, ToastsFadeOnTheirOwnAndGo) {
  QWidget host;
  host.resize(320, 568);
  Toast* first = Toast::show(&host, QStringLiteral("服务器一"), Toast::Timing{0, 0, 150}, QRect(85, 418, 150, 20));
  // Same place as the first toast, so a new toast neither replaces nor waits for one already
  // there. Only the last number differs, 150 against 400, which makes the first one go earlier.
  Toast* second = Toast::show(&host, QStringLiteral("服务器二"), Toast::Timing{0, 0, 400}, QRect(85, 418, 150, 20));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->geometry(), QRect(85, 418, 150, 20));
  EXPECT_EQ(Toast::toastsOn(&host).size(), 2u);
  // Runs the event loop until the condition holds, since the toasts leave by timers that need it.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return Toast::toastsOn(&host).size() == 1; }));
  EXPECT_EQ(Toast::toastsOn(&host)[0], second);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return Toast::toastsOn(&host).empty(); }));
}

TEST(ToastTest, WithoutAnimationsAToastStillLastsItsTime) {
  // Declared before the host and so destroyed after it: animations stay off until the toast's
  // parent is gone.
  MotionOff off;
  QWidget host;
  host.resize(320, 480);
  Toast::show(&host, QStringLiteral("已复制"), Toast::Timing{0, 120, 0});
  // 40 ms is well inside the 120 given to the toast, so it must still be there; dropping the wait
  // along with the animation would fail here.
  testsupport::pumpFor(std::chrono::milliseconds(40));
  EXPECT_EQ(Toast::toastsOn(&host).size(), 1u);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return Toast::toastsOn(&host).empty(); }));
}

}  // namespace
