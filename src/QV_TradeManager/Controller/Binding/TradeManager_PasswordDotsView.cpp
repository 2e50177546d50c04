/*
 * Turns the edits of a text field into a count from 0 to 6 and shows that count as dots. The count
 * belongs to the caller, who passes it to countEdit and must hide the dots and zero the count
 * together when an entry is cleared.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_PasswordDotsView.h"

#include <QResizeEvent>

TradeManager_PasswordDotsView::TradeManager_PasswordDotsView(QWidget* parent) : platform::ui::View(parent) {
  setObjectName(QStringLiteral("passwordView"));
  setBackgroundColor(Qt::white);
  resize(300, 44);
  for (int i = 0; i < kLength; ++i) {
    auto* dot = new platform::ui::View(this);
    dot->setTag(kFirstDotTag + i);
    dot->setBackgroundColor(Qt::black);
    dot->setCornerRadius(6);
    dot->hide();
  }
  // Called directly because a hidden widget gets its resize event only when it is shown.
  placeDots();
}

void TradeManager_PasswordDotsView::resizeEvent(QResizeEvent* event) {
  platform::ui::View::resizeEvent(event);
  placeDots();
}

void TradeManager_PasswordDotsView::placeDots() {
  // One dot centred in each sixth of the width.
  const int step = width() / kLength;
  // With the initial size of 300 by 44 the step is 50, so the dots start at x 19, 69 and so on up
  // to 269, at y 16.
  for (int i = 0; i < kLength; ++i)
    if (QWidget* dot = platform::ui::viewWithTag(this, kFirstDotTag + i))
      dot->setGeometry(i * step + (step - 12) / 2, (height() - 12) / 2, 12, 12);
}

void TradeManager_PasswordDotsView::silence(platform::ui::TextField& field) {
  field.setEchoMode(QLineEdit::NoEcho);
  field.setCaretHidden(true);
}

void TradeManager_PasswordDotsView::hideAllDots() {
  for (int i = 0; i < kLength; ++i) {
    if (QWidget* dot = platform::ui::viewWithTag(this, kFirstDotTag + i)) dot->hide();
  }
}

int TradeManager_PasswordDotsView::shownDots() const {
  int shown = 0;
  for (int i = 0; i < kLength; ++i) {
    const QWidget* dot = platform::ui::viewWithTag(const_cast<TradeManager_PasswordDotsView*>(this), kFirstDotTag + i);
    // isHidden looks at the dot's own flag, so the number is right even while a parent is not on
    // screen.
    if (dot && !dot->isHidden()) ++shown;
  }
  return shown;
}

std::optional<QString> TradeManager_PasswordDotsView::countEdit(const platform::ui::TextField& field,
                                                                platform::ui::TextRange range,
                                                                const QString& replacement, long long& count,
                                                                bool& accept) {
  accept = true;
  if (range.length >= 1) {  // a deletion
    // The tag of the last dot shown is 100 + count: 103 for a count of 3. At zero this is 100,
    // which no dot has.
    if (QWidget* dot = platform::ui::viewWithTag(this, int(100 + count))) dot->hide();
    if (count > 0) --count;
    return std::nullopt;
  }
  if (count >= kLength) {  // the entry is complete and about to be cleared
    accept = false;
    return std::nullopt;
  }
  ++count;
  if (QWidget* dot = platform::ui::viewWithTag(this, int(100 + count))) dot->show();
  // The field still holds its text from before the edit, five characters, so the new one is
  // appended here.
  if (count == kLength) return field.text() + replacement;
  return std::nullopt;
}
