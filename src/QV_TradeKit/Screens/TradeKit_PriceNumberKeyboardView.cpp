/*
 * Builds a number keypad that acts as a text field's input view and delegate: four keys for
 * fractions of a given quantity beside a twelve-key digit block. A key tap goes through
 * clickButton, which uses the tag to append digits, drop the last character or replace the text,
 * then tells the keypad's own delegate. The delete key lies under an overlay that takes the mouse
 * itself and shortens the same field directly, once on press and repeatedly while held.
 */
#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"

#include <QMouseEvent>

#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"

namespace {

const QColor kTradeKitKeypadBack(203, 204, 204);
const QColor kTradeKitKeypadLine(188, 192, 199);

}  // namespace

// Both are read each time a timer starts. With 500 and 50 ms, a held key deletes once at the
// press, next at about 550 ms, then every 50 ms.
std::chrono::milliseconds TradeKit_LongButton::kHoldDelay{500};
std::chrono::milliseconds TradeKit_LongButton::kRepeatInterval{50};

TradeKit_LongButton::TradeKit_LongButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  // Single shot, or hold_ would fire again every 500 ms and restart repeat_ even after the field
  // had run empty.
  hold_.setSingleShot(true);
  QObject::connect(&hold_, &QTimer::timeout, this, [this] {
    isLonging_ = true;
    repeat_.start(static_cast<int>(kRepeatInterval.count()));
  });
  QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
    // An empty field ends the repeat for this press; text arriving later is not eaten until the
    // key is pressed again.
    if (!isLonging_ || !deleteOne()) repeat_.stop();
  });
}

// Returns false when there is no field or nothing left to delete, which is what stops the repeat
// timer.
bool TradeKit_LongButton::deleteOne() {
  if (!textfield_) return false;
  const QString text = textfield_->text();
  if (text.isEmpty()) return false;
  textfield_->setText(text.left(text.size() - 1));
  return true;
}

void TradeKit_LongButton::touchBegan() {
  deleteOne();
  hold_.start(static_cast<int>(kHoldDelay.count()));
}

// Stops both timers, since the release may come before the hold delay has run out or during the
// repeat.
void TradeKit_LongButton::touchEnded() {
  isLonging_ = false;
  hold_.stop();
  repeat_.stop();
}

void TradeKit_LongButton::mousePressEvent(QMouseEvent* e) {
  touchBegan();
  e->accept();
}

// Accepting the event keeps it from passing on to the delete button underneath, the overlay's
// parent.
void TradeKit_LongButton::mouseReleaseEvent(QMouseEvent* e) {
  touchEnded();
  e->accept();
}

// A press can end without a release arriving here, so a cancelled touch or lost mouse grab counts
// as a cancel; hideEvent does the same for a keypad hidden mid-press.
bool TradeKit_LongButton::event(QEvent* e) {
  if (e->type() == QEvent::TouchCancel || e->type() == QEvent::UngrabMouse) touchCancelled();
  return QWidget::event(e);
}

void TradeKit_LongButton::hideEvent(QHideEvent* e) {
  touchCancelled();
  QWidget::hideEvent(e);
}

TradeKit_PriceNumberKeyboardView::TradeKit_PriceNumberKeyboardView(const TradeKit_KeypadLook& look,
                                                                   platform::ui::TextField* field,
                                                                   std::int64_t storehouseNumber, EndBlock block)
    : textfiled_(field), storehouseNumber_(storehouseNumber), block_(std::move(block)) {
  using namespace platform::ui;
  setObjectName(QString::fromStdString(look.namePrefix) + QStringLiteral("NumberKeypad"));
  const int width = Screen::width();
  resize(width, kHeight);
  // Whole pixels: up to two left over by the division stay as background at the right edge.
  const int keyWidth = (width - kLeftWidth) / 3;
  const auto bundle = Bundle::named(look.bundleName);
  const QString prefix = QString::fromStdString(look.namePrefix);

  auto* leftView = new View(this);
  leftView->setBackgroundColor(kTradeKitKeypadBack);
  leftView->setGeometry(0, 0, kLeftWidth, kHeight);
  auto* numberView = new View(this);
  numberView->setBackgroundColor(kTradeKitKeypadBack);
  numberView->setGeometry(kLeftWidth, 0, width - kLeftWidth, kHeight);

  auto key = [this, &prefix](QWidget* parent, const QString& title, int tag, QRect frame) {
    auto* b = new Button(title, parent, Button::Type::Custom);
    b->setTag(tag);
    b->setObjectName(prefix + QStringLiteral("Key%1").arg(tag));
    b->setBackgroundColor(QColor(255, 255, 255));
    b->setTitleColor(QColor(0, 0, 0));
    b->setTitleColor(QColor(255, 255, 255), ControlState::Highlighted);
    b->setTitleFont(QFont(b->font().family(), 17));
    b->setGeometry(frame);
    // The action outlives this constructor, so it holds the tag by value; prefix is used only
    // while the keys are built.
    b->addAction([this, tag](Button&) { clickButton(tag); });
    return b;
  };
  // The order matters: key i gets kWholeTag + i, and leftKeyboardInputText derives its divisor
  // from that offset.
  const char* const positions[] = {"全仓", "半仓", "1/3仓", "1/4仓"};
  for (int i = 0; i < 4; ++i)
    key(leftView, QString::fromUtf8(positions[i]), kWholeTag + i, QRect(0, i * kKeyHeight, kLeftWidth, kKeyHeight));
  for (int i = 0; i < 12; ++i) {
    // Keys fill row by row: i = 4 gives tag 205, titled 5, in the second column of the second row.
    const int tag = 201 + i;
    const QString title = tag < kThousandTag ? QString::number(tag - 200)
                          : tag == kThousandTag ? QStringLiteral("000")
                          : tag == kZeroTag     ? QStringLiteral("0")
                                                : QString();
    auto* b = key(numberView, title, tag, QRect((i % 3) * keyWidth, (i / 3) * kKeyHeight, keyWidth, kKeyHeight));
    if (tag == kDeleteTag) {
      b->setImage(Image(bundle.image(look.deleteImage).toImage(), Image::kDrawingScale));
      b->setAccessibleName(QStringLiteral("delete"));
      longButton_ = new TradeKit_LongButton(b);
      longButton_->setObjectName(prefix + QStringLiteral("KeyDeleteOverlay"));
      longButton_->setGeometry(0, 0, keyWidth, kKeyHeight);
      // The overlay keeps its own pointer to the field beside textfiled_, so both must name the
      // same field.
      longButton_->setTextfield(field);
    }
  }
  // Separator lines over the keys.
  auto line = [this](QRect frame) {
    auto* v = new View(this);
    v->setBackgroundColor(kTradeKitKeypadLine);
    v->setGeometry(frame);
    // The lines are created last and so lie over the keys; they must let the mouse through to
    // them.
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
  };
  for (int k = 0; k < 4; ++k) line(QRect(0, k * kKeyHeight, width, 1));
  for (int k = 0; k < 3; ++k) line(QRect(kLeftWidth + k * keyWidth, 0, 1, kHeight));

  if (field) {
    field->setDelegate(this);
    field->setInputView(this);
  }
}

QSize TradeKit_PriceNumberKeyboardView::sizeHint() const { return QSize(platform::ui::Screen::width(), kHeight); }

// The search is recursive because the keys are children of the two background views, not of the
// keypad. Null when no key has the tag.
platform::ui::Button* TradeKit_PriceNumberKeyboardView::keyWithTag(int tag) const {
  for (auto* b : findChildren<platform::ui::Button*>())
    if (b->tag() == tag) return b;
  return nullptr;
}

void TradeKit_PriceNumberKeyboardView::clickButton(int tag) {
  // Tags from 200 up belong to the digit block, so the fraction keys' tags must stay below 200.
  if (tag >= 200) {
    if (tag == kThousandTag)
      numberKeyboardInput(QStringLiteral("000"));
    else if (tag == kZeroTag)
      numberKeyboardInput(QStringLiteral("0"));
    else if (tag == kDeleteTag)
      numberKeyboardBackspace();
    else
      numberKeyboardInput(QString::number(tag - 200));
  } else {
    leftKeyboardInputText(tag);
  }
  // Told after the text is set, so the delegate reads the new text; it is also told when the tap
  // changed nothing, such as a backspace on an empty field.
  if (delegate_ && textfiled_) delegate_->numberDidChange(nullptr, *textfiled_);
}

void TradeKit_PriceNumberKeyboardView::numberKeyboardInput(const QString& text) {
  if (textfiled_) textfiled_->setText(textfiled_->text() + text);
}

void TradeKit_PriceNumberKeyboardView::numberKeyboardBackspace() {
  if (!textfiled_) return;
  const QString text = textfiled_->text();
  if (!text.isEmpty()) textfiled_->setText(text.left(text.size() - 1));
}

// Replaces the field's text instead of appending. The divisor is the key's offset plus one: a
// quantity of 1000 gives 1000, 500, 333 or 250, and 3 on the quarter key gives 0.
void TradeKit_PriceNumberKeyboardView::leftKeyboardInputText(int tag) {
  if (!textfiled_ || tag < kWholeTag || tag > kQuarterTag) return;
  // Whole-number division truncating toward zero, as C++ does.
  const std::int64_t quantity = storehouseNumber_ / (tag - kWholeTag + 1);
  textfiled_->setText(QString::number(quantity));
}

void TradeKit_PriceNumberKeyboardView::textFieldDidEndEditing(platform::ui::TextField& field) {
  if (block_) block_(field);
}

bool TradeKit_PriceNumberKeyboardView::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                        platform::ui::TextRange /*range*/,
                                                                        const QString& replacement) {
  // One digit at a time; never a 0 into an empty field.
  return &field != textfiled_ || TradeKit_quantityTakesInsertion(field.text(), replacement, false);
}
