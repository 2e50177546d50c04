/*
 * A text change runs textDidChange, which cuts the text, measures it with fittingHeight and, when
 * the height differs from the last one, picks insets by comparing it with the limits from
 * setMaxNumberOfLines. It then either reports the height or lets the field scroll. The insets are
 * shared state: the measurement reads them and the same pass rewrites them, so the height reported
 * can differ from the one compared.
 */
#include "QV_Quotation/CustomView/InputTextView.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor kInputBorderGrey(170, 170, 170);

}  // namespace

InputTextView::InputTextView(QWidget* parent) : TextView(parent) { setup(); }

InputTextView::~InputTextView() = default;

void InputTextView::setup() {
  maxNumberOfWord_ = 10000;
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document()->setDocumentMargin(0);
  applyBorder();
  applyInsets();
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // Cutting the text in textDidChange() changes it again; the flag keeps that change from
    // starting a second pass inside the first.
    if (!changing_) textDidChange();
  });
}

void InputTextView::applyBorder() { setBorder(1.0, kInputBorderGrey, cornerRadius_); }

void InputTextView::applyInsets() {
  // Qt's viewport margins stand for both insets: the text starts below them.
  setViewportMargins(0, static_cast<int>(containerInset_.top + contentInset_.top), 0,
                     static_cast<int>(containerInset_.bottom + contentInset_.bottom));
}

void InputTextView::setTextContainerInset(Insets insets) {
  containerInset_ = insets;
  applyInsets();
}

void InputTextView::setContentInset(Insets insets) {
  contentInset_ = insets;
  applyInsets();
}

platform::ui::TextView* InputTextView::placeholderView() {
  if (!placeholderView_) {
    auto* view = new platform::ui::TextView(this);
    view->setObjectName(QStringLiteral("placeholderView"));
    view->setEditable(false);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFont(font());
    view->setTextColor(placeholderColor_);
    view->setBackgroundColor(Qt::transparent);
    view->document()->setDocumentMargin(0);
    // Stored before placePlaceholder(), which does nothing while this pointer is null.
    placeholderView_ = view;
    placePlaceholder();
    view->setText(placeholder_);
    view->setVisible(toPlainText().isEmpty());
  }
  return placeholderView_;
}

void InputTextView::setPlaceholder(const QString& placeholder) {
  placeholder_ = placeholder;
  placeholderView()->setText(placeholder);
}

void InputTextView::setPlaceholderColor(const QColor& color) {
  // Kept first, because placeholderView() reads the stored colour if it has to build the view now.
  placeholderColor_ = color;
  placeholderView()->setTextColor(color);
}

void InputTextView::setCornerRadius(unsigned radius) {
  cornerRadius_ = radius;
  applyBorder();
}

double InputTextView::lineHeight() const { return QFontMetricsF(font()).lineSpacing(); }

void InputTextView::setMaxNumberOfLines(unsigned lines) {
  maxNumberOfLines_ = lines;
  const double line = lineHeight();
  const double t = containerInset_.top;
  const double b = containerInset_.bottom;
  const double c = contentInset_.top;
  // With a line height of 17, container insets of 8 and 8 and no content inset, four lines give a
  // maximum of 84 and a minimum of 33. The limits are not derived again when textDidChange()
  // changes the insets: the same call made under insets of 4 and 4 would give 76 and 25.
  maxTextH_ = static_cast<int>(std::ceil(lines * line + t + b));
  minTextH_ = static_cast<int>(std::ceil(line + t + b) + 2 * c);
}

void InputTextView::setTextHeightChangeBlock(HeightChangeBlock block) {
  textHeightChangeBlock_ = std::move(block);
  textH_ = 0;  // so that the current height is reported now
  textDidChange();
}

double InputTextView::fittingHeight() const {
  const double width = std::max(1, contentsRect().width());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  int lines = 0;
  const QStringList paragraphs = toPlainText().split(QLatin1Char('\n'));
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, font());
    layout.setTextOption(option);
    layout.beginLayout();
    int here = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++here;
    }
    layout.endLayout();
    // A blank paragraph takes up a line too, hence at least one for each: "a", a blank line and
    // "b" count as three.
    lines += std::max(here, 1);
  }
  return std::max(lines, 1) * lineHeight() + containerInset_.top + containerInset_.bottom;
}

void InputTextView::textDidChange() {
  if (changing_) return;
  changing_ = true;
  QString text = toPlainText();
  if (static_cast<unsigned>(text.size()) > maxNumberOfWord_) {
    text.truncate(static_cast<int>(maxNumberOfWord_));
    QTextCursor cursor = textCursor();
    // The position is read before the text is replaced and held within the new length: with a
    // limit of 10, a cursor at 12 goes back to 10.
    const int position = std::min(cursor.position(), static_cast<int>(text.size()));
    setText(text);
    cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
  }
  changing_ = false;
  placeholderView()->setVisible(text.isEmpty());

  // Measured with the insets the previous pass left. The height is measured again below, once the
  // new insets are chosen.
  const int h = static_cast<int>(std::ceil(static_cast<float>(fittingHeight())));
  if (h == textH_) return;
  textH_ = h;
  double reported = 0;
  if (h <= minTextH_) {
    contentInset_ = {0, 0};
    containerInset_ = {8, 8};
    reported = std::ceil(fittingHeight());
  } else if (h >= maxTextH_) {
    contentInset_ = {4, 4};
    containerInset_ = {0, 0};
    // The 8 is the content inset, 4 above and 4 below, which fittingHeight() leaves out.
    reported = std::ceil(fittingHeight()) + 8;
  } else {
    contentInset_ = {0, 0};
    containerInset_ = {4, 4};
    reported = std::ceil(fittingHeight());
  }
  applyInsets();
  placePlaceholder();
  // With limits 33 and 84 and a line height of 17, four lines under insets of 8 and 8 measure 84
  // and report 68 + 8 = 76, so the field does not scroll; five lines report 93 and it does. While
  // no limit is set, maxTextH_ is 0 and scrolling stays off.
  scrollEnabled_ = maxTextH_ > 0 && reported > maxTextH_;
  setVerticalScrollBarPolicy(scrollEnabled_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  if (textHeightChangeBlock_ && !scrollEnabled_) {
    textHeightChangeBlock_(text, reported);
    if (parentWidget()) parentWidget()->updateGeometry();
    // Placed again, since the owner's action may have changed the field's size or insets.
    placePlaceholder();
  }
}

void InputTextView::resizeEvent(QResizeEvent* event) {
  TextView::resizeEvent(event);
  placePlaceholder();
}

void InputTextView::placePlaceholder() {
  // Over the field, its text where the field's first line starts.
  if (placeholderView_) placeholderView_->setGeometry(rect().adjusted(0, static_cast<int>(containerInset_.top + contentInset_.top), 0, 0));
}
