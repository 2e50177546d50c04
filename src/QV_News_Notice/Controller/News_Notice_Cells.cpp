/*
 * Builds and lays out the rows of the module's lists and lets the keyboard work them like a tap.
 * The base class draws a ring while a row has focus and turns a key press into tapRow on the table
 * that holds it. Each concrete cell makes its subviews once, in its constructor, and leaves their
 * frames to layoutSubviews, which computes them anew from the content view's size. The brief is
 * the one text set here, as it is shortened first; the rest is filled in through the cells'
 * accessors.
 */
#include "QV_News_Notice/Controller/News_Notice_Cells.h"

#include <QKeyEvent>
#include <QPainter>

#include "QV_News_Notice/Controller/News/News_ListRows.h"
#include "platform/ui/UiTypes.h"

namespace {

const QColor kNewsCellGrey(128, 128, 128);

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are listed.
bool isNewsCellTapKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space;
}

platform::ui::Label* newsCellLabel(QWidget* parent, int tag, const char* name, double fontSize, bool bold,
                                   const QColor& colour) {
  auto* label = new platform::ui::Label(parent);
  label->setTag(tag);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(bold ? platform::ui::boldSystemFont(fontSize) : platform::ui::systemFont(fontSize));
  label->setTextColor(colour);
  // One line with a cut tail is the default; labels that need two lines change this after the
  // call.
  label->setLineBreakMode(platform::ui::Label::LineBreak::TruncateTail);
  return label;
}

platform::ui::ImageView* newsCellPicture(QWidget* parent, const char* name) {
  auto* picture = new platform::ui::ImageView(parent);
  // Both cells that use this helper have their picture under tag 1; their labels count on from 2.
  picture->setTag(1);
  picture->setObjectName(QString::fromLatin1(name));
  picture->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
  picture->setBackgroundColor(QColor(238, 238, 238));
  return picture;
}

}  // namespace

News_Notice_RowCell::News_Notice_RowCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier, Style::Default) {
  // Reached with Tab, not by a press: a press or a drag leaves no focus ring.
  setFocusPolicy(Qt::TabFocus);
  setSeparatorInset(platform::ui::EdgeInsets{0, 0, 0, 0});
}

void News_Notice_RowCell::keyPressEvent(QKeyEvent* event) {
  if (!isNewsCellTapKey(*event)) {
    // Other keys go on to the base class; a key that taps stops here, even when no row is found.
    TableViewCell::keyPressEvent(event);
    return;
  }
  // The row is looked up at the press, not stored, because a reused cell can stand for a different
  // row later. A cell outside a table does nothing.
  if (auto* table = tableView())
    if (const auto row = table->indexPathForCell(this)) table->tapRow(*row);
}

void News_Notice_RowCell::paintEvent(QPaintEvent* event) {
  TableViewCell::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(235, 37, 33), 2));
  // A pen 2 wide is centred on its line, so the inset of 1 keeps the whole ring inside: in a row
  // 88 high it covers 0 to 2 and 86 to 88.
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void News_Notice_RowCell::focusInEvent(QFocusEvent* event) {
  TableViewCell::focusInEvent(event);
  // The ring depends on hasFocus, so each focus change asks for a repaint to draw or erase it.
  update();
}

void News_Notice_RowCell::focusOutEvent(QFocusEvent* event) {
  TableViewCell::focusOutEvent(event);
  update();
}

// ---- news ----

News_Notice_NewsCell::News_Notice_NewsCell() : News_Notice_RowCell(QString::fromLatin1(kIdentifier)) {
  picture_ = newsCellPicture(contentView(), "newsPicture");
  title_ = newsCellLabel(contentView(), 2, "newsTitle", 15, true, Qt::black);
  brief_ = newsCellLabel(contentView(), 3, "newsBrief", 13, false, kNewsCellGrey);
  brief_->setNumberOfLines(2);
  // Breaks between any two characters, so text without spaces fills both lines too.
  brief_->setLineBreakMode(platform::ui::Label::LineBreak::CharWrap);
  time_ = newsCellLabel(contentView(), 4, "newsTime", 11, false, kNewsCellGrey);
}

void News_Notice_NewsCell::setBrief(const std::string& brief) {
  const QString text = QString::fromStdString(News_ListRows::briefText(brief));
  // A final line break would take up one of the two lines with nothing on it. Just one is removed.
  brief_->setText(text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text);
  brief_->setProperty("lineSpacing", 1.1);
}

// Title and brief are placed from the top, the time from the bottom. At height 88 they span 8 to
// 28, 30 to 66 and 66 to 82; in a lower row the time would run into the brief.
void News_Notice_NewsCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int w = contentView()->width();
  const int h = contentView()->height();
  picture_->setGeometry(10, 10, 90, h - 20);
  const int x = 110;
  // Picture and margins take 120 points; the clamp keeps a narrower cell from getting a negative
  // width.
  const int textWidth = std::max(0, w - x - 10);
  title_->setGeometry(x, 8, textWidth, 20);
  brief_->setGeometry(x, 30, textWidth, 36);
  time_->setGeometry(x, h - 22, textWidth, 16);
}

// ---- advertisement ----

News_Notice_AdCell::News_Notice_AdCell() : News_Notice_RowCell(QString::fromLatin1(kIdentifier)) {
  picture_ = newsCellPicture(contentView(), "adPicture");
  title_ = newsCellLabel(contentView(), 2, "adTitle", 14, false, Qt::black);
}

void News_Notice_AdCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int w = contentView()->width();
  const int h = contentView()->height();
  // At height 120 the picture spans 8 to 88 and the title 92 to 112, so the 40 points taken off
  // hold the title and the gaps.
  picture_->setGeometry(10, 8, std::max(0, w - 20), std::max(0, h - 40));
  title_->setGeometry(10, h - 28, std::max(0, w - 20), 20);
}

// ---- notice ----

News_Notice_NoticeCell::News_Notice_NoticeCell() : News_Notice_RowCell(QString::fromLatin1(kIdentifier)) {
  logo_ = new platform::ui::ImageView(contentView());
  logo_->setTag(1);
  logo_->setObjectName(QStringLiteral("noticeLogo"));
  logo_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  title_ = newsCellLabel(contentView(), 2, "noticeTitle", 15, false, Qt::black);
  title_->setNumberOfLines(2);
  title_->setLineBreakMode(platform::ui::Label::LineBreak::CharWrap);
  market_ = newsCellLabel(contentView(), 3, "noticeMarket", 11, false, kNewsCellGrey);
  time_ = newsCellLabel(contentView(), 4, "noticeTime", 11, false, kNewsCellGrey);
  time_->setTextAlignment(Qt::AlignRight);
}

// The title ends at 46 and the lower line starts at h - 22, so the two stay apart from a height of
// 68 upwards.
void News_Notice_NoticeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int w = contentView()->width();
  const int h = contentView()->height();
  logo_->setGeometry(10, (h - 40) / 2, 40, 40);
  const int x = 60;
  const int textWidth = std::max(0, w - x - 10);
  title_->setGeometry(x, 6, textWidth, 40);
  market_->setGeometry(x, h - 22, textWidth / 2, 16);
  // The time takes the odd point: at width 321 the text is 251 wide, the market gets 125 and the
  // time 126, ending at 311, 10 short of the edge.
  time_->setGeometry(x + textWidth / 2, h - 22, textWidth - textWidth / 2, 16);
}
