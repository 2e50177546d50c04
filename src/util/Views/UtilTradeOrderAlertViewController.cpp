/*
 * Lays out an order confirmation card and makes sure it gives one answer. The functions in
 * util_trade_order_alert turn a layout, the rows and the screen width into plain frames, and
 * layOut() makes widgets from them. make() creates the controller, loads its view and then calls
 * layOut(), so the card is complete before it is presented. With two items per row the texts are
 * measured first, because the card's height and the row positions depend on how many lines they
 * take. Buttons, keys and the back key all end in finish(), which runs the chosen action and
 * dismisses the card.
 */
#include "util/Views/UtilTradeOrderAlertViewController.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace util_trade_order_alert {

namespace {
constexpr double W = kCardWidth;
// The quick layout's texts within their 40-point rows.
constexpr double kQuickTextTop = 9;
// The first row's texts end 9 + 22 = 31 points below kRowsTop. The note takes the next 40 - 22 =
// 18 and ends at 49, just where the second row's texts begin (40 + 9).
constexpr double kQuickTextHeight = 22;
}  // namespace

// The height of a screen of this width in the proportions 375 x 667: 375 gives 667, 414 gives
// about 736. The card is sized and centred by it, whatever the real height of the screen.
double referenceHeight(double screenWidth) { return screenWidth * 667.0 / 375.0; }

// Three rows on a width of 375 give 100 + 75 = 175 for one per row, 667 / 6 + 2 * 25, about 161,
// for two per row, and 667 / 6 + 120, about 231, for the quick layout. (rowCount + 1) / 2 rounds
// up, so an odd last item still gets a row of its own.
double cardHeight(UtilTradeOrderAlertLayout layout, std::size_t rowCount, double screenWidth) {
  const double n = static_cast<double>(rowCount);
  switch (layout) {
    case UtilTradeOrderAlertLayout::OnePerRow:
      return 100 + 25 * n;
    case UtilTradeOrderAlertLayout::TwoPerRow:
      return referenceHeight(screenWidth) / 6 + 25 * static_cast<double>((rowCount + 1) / 2);
    case UtilTradeOrderAlertLayout::QuickSell:
      return referenceHeight(screenWidth) / 6 + 40 * n;
  }
  return 0;
}

namespace {
constexpr double kRowHeight = 25;
// The lines of the two-per-row row `row` (its taller item).
int rowLines(const std::vector<int>& itemLines, std::size_t row) {
  int lines = 1;
  // The bound also covers an odd last item: of five items, row 2 looks at item 4 alone. A row past
  // the end counts as one line.
  for (std::size_t i = 2 * row; i < std::min(itemLines.size(), 2 * row + 2); ++i) lines = std::max(lines, itemLines[i]);
  return lines;
}
}  // namespace

// Only the two-per-row layout looks at the line counts; the others use just their number. Counts
// {1, 2, 1} make a first row of two lines and a second of one, so 75 points of rows. With all
// counts 1 the result equals that of the overload above.
double cardHeight(UtilTradeOrderAlertLayout layout, const std::vector<int>& itemLines, double screenWidth) {
  if (layout != UtilTradeOrderAlertLayout::TwoPerRow) return cardHeight(layout, itemLines.size(), screenWidth);
  double rows = 0;
  for (std::size_t row = 0; 2 * row < itemLines.size(); ++row) rows += kRowHeight * rowLines(itemLines, row);
  return referenceHeight(screenWidth) / 6 + rows;
}

QRectF cardFrame(UtilTradeOrderAlertLayout layout, const std::vector<int>& itemLines, double screenWidth) {
  const double h = cardHeight(layout, itemLines, screenWidth);
  const QPointF c = cardCentre(screenWidth);
  return {c.x() - W / 2, c.y() - h / 2, W, h};
}

// Takes the one-line frames for x, width and the colour flag, then replaces top and height. With
// counts {1, 2, 1}, items 0 and 1 both get a height of 50, though item 0 needs one line, and item
// 2 starts 50 below kRowsTop. The counts must be those given to cardHeight(), or the rows and the
// card no longer match.
ItemFrames itemFrames(UtilTradeOrderAlertLayout layout, std::size_t index, const std::vector<int>& itemLines) {
  ItemFrames f = itemFrames(layout, index);
  if (layout != UtilTradeOrderAlertLayout::TwoPerRow) return f;
  double top = kRowsTop;
  for (std::size_t row = 0; row < index / 2; ++row) top += kRowHeight * rowLines(itemLines, row);
  const double height = kRowHeight * rowLines(itemLines, index / 2);
  f.label = QRectF(f.label.x(), top, f.label.width(), height);
  f.value = QRectF(f.value.x(), top, f.value.width(), height);
  return f;
}

int twoPerRowLines(double textWidth, int pixels, double boxWidth, int wrappedLines) {
  // The text's width is scaled down to the smallest size before the comparison: if that is 11, a
  // text 140 wide at 14 pixels counts as 110 and still fits a box of 110 on one line. The first
  // test also keeps a size of 0 out of the division.
  if (pixels <= 0 || textWidth * kSmallestTextPixels / pixels <= boxWidth) return 1;
  return std::max(1, wrappedLines);
}

// The centre depends on the width alone, so cards of different heights share it and grow equally
// up and down.
QPointF cardCentre(double screenWidth) { return {screenWidth / 2, referenceHeight(screenWidth) / 2}; }

QRectF cardFrame(UtilTradeOrderAlertLayout layout, std::size_t rowCount, double screenWidth) {
  const double h = cardHeight(layout, rowCount, screenWidth);
  const QPointF c = cardCentre(screenWidth);
  return {c.x() - W / 2, c.y() - h / 2, W, h};
}

double titleTop(UtilTradeOrderAlertLayout layout) {
  return layout == UtilTradeOrderAlertLayout::TwoPerRow ? 15 : 20;
}

QRectF titleFrame(UtilTradeOrderAlertLayout layout) { return {0, titleTop(layout), W, 25}; }

// valueTextWidth matters only to the quick layout; the others have fixed widths. The last member
// of the result asks for an orange value.
ItemFrames itemFrames(UtilTradeOrderAlertLayout layout, std::size_t index, double valueTextWidth) {
  const double i = static_cast<double>(index);
  switch (layout) {
    case UtilTradeOrderAlertLayout::OnePerRow: {
      const double y = kRowsTop + 25 * i;
      // The right-aligned caption ends 12 points before the middle and the left-aligned value
      // starts 8 before it, which leaves a gap of 4.
      return {{0, y, W / 2 - 12, 25}, {W / 2 - 8, y, W / 2, 25}, false};
    }
    case UtilTradeOrderAlertLayout::TwoPerRow: {
      // Each pair within its half of the card, 4 points in from its edges:
      // a caption of four characters at 14 points, then the value.
      const double row = static_cast<double>(index / 2);
      const double left = static_cast<double>(index % 2) * W / 2;
      const double y = kRowsTop + 25 * row;
      // On a card 300 wide the left half holds the caption from 4 to 64 and the value from 66 to
      // 146, 4 points short of the middle. The flag is set from item 2 on, so the first row keeps
      // the normal colour.
      return {{left + 4, y, W / 5, 25}, {left + W / 5 + 6, y, W / 2 - W / 5 - 10, 25}, index >= 2};
    }
    case UtilTradeOrderAlertLayout::QuickSell: {
      // Texts on the 40-point row's middle line, as high as they need, so
      // that the note under the first row lies between the rows' texts; the
      // caption ends before the value begins, the value inside the card.
      const double y = kRowsTop + 40 * i + kQuickTextTop;
      // The caption spans 10 to 76. The value starts at 80 and is cut to W - 90, so it ends at
      // least 10 points before the card's right edge.
      return {{10, y, 66, kQuickTextHeight}, {80, y, std::min(valueTextWidth, W - 90), kQuickTextHeight}, false};
    }
  }
  return {};
}

// `h` must be the height the card was given, as both buttons are measured up from its foot. They
// meet in the middle and fill the whole width.
QRectF confirmButtonFrame(double h) { return {0, h - kButtonHeight, W / 2, kButtonHeight}; }
QRectF cancelButtonFrame(double h) { return {W / 2, h - kButtonHeight, W / 2, kButtonHeight}; }

// The note lies under the first row's texts, the reference text beside its value.
QRectF quickNoteFrame() { return {10, kRowsTop + kQuickTextTop + kQuickTextHeight, W - 20, 40 - kQuickTextHeight}; }
QRectF quickReferenceFrame(double valueTextWidth) {
  // The value starts at 80 and a gap of 10 follows it. On a card 300 wide, a value of 50 puts this
  // text at 140 with the full 100 points, and a value of 150 puts it at 240 with 50. For a value
  // of 210 no room is left, and the width stops at 0 instead of going negative.
  const double x = 10 + valueTextWidth + 80;
  return {x, kRowsTop + kQuickTextTop, std::max(0.0, std::min(100.0, W - 10 - x)), kQuickTextHeight};
}

QString quickNote(bool sells) {
  return sells ? QStringLiteral("为确保快速成交,卖出价格以成交市场价为准")
               : QStringLiteral("为确保快速成交,买入价格以成交市场价为准");
}

QString quickReferenceText() { return QStringLiteral("(参考市场价格)"); }

}  // namespace util_trade_order_alert

namespace {

namespace geo = util_trade_order_alert;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::View;

// The platform's named colours.
const QColor kOrange(255, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kLightGray(170, 170, 170);

// The card: white, rounded, clipping its subviews to the rounded shape.
class CardView : public View {
 public:
  using View::View;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    View::resizeEvent(e);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    // A widget's mask is a fixed region that does not follow its size, so it is made anew on each
    // resize. QRegion takes no painter path, hence the detour through a polygon.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
  }
};

constexpr int kTwoPerRowPixels = 14;

// Shrinks the label's text to fit its width, to no less than the smallest size.
void shrinkToFit(Label* label) {
  label->setAdjustsFontSizeToFitWidth(true);
  // QFontInfo gives the size in pixels even for a font that was set in points. The label wants a
  // factor, not a size: 11 of 15 pixels would be about 0.73. Without a usable pixel size the label
  // keeps its own limit.
  const int pixels = QFontInfo(label->font()).pixelSize();
  if (pixels > 0) label->setMinimumScaleFactor(double(geo::kSmallestTextPixels) / pixels);
}

// The lines `text` takes in a two-per-row box `width` wide.
int twoPerRowLines(const QString& text, double width) {
  const QFont font = platform::ui::systemFont(kTwoPerRowPixels);
  const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
  // A label without a parent does the measuring, so that the text wraps as it will in the label
  // that is shown.
  Label probe(text);
  probe.setFont(font);
  probe.setNumberOfLines(0);
  const QSizeF wrapped = probe.sizeThatFits(QSizeF(width, 0));
  // Rounding turns the measured height into whole lines: 33 points at a spacing of 17 are 1.94, so
  // 2 lines.
  const int wrappedLines = int(std::lround(wrapped.height() / QFontMetricsF(font).lineSpacing()));
  return geo::twoPerRowLines(textWidth, kTwoPerRowPixels, width, wrappedLines);
}

Label* makeLabel(QWidget* parent, const QString& text, const QRectF& frame, const QFont& font,
                 Qt::Alignment align) {
  auto* label = new Label(text, parent);
  label->setGeometry(frame.toRect());
  label->setFont(font);
  label->setTextAlignment(align);
  return label;
}

}  // namespace

UtilTradeOrderAlertViewController::UtilTradeOrderAlertViewController(Layout layout, QString title,
                                                                     QString cancelTitle, Action onCancel,
                                                                     QString trueTitle, QColor trueColor,
                                                                     Action onConfirm)
    : okBlack(std::move(onConfirm)),
      cancelBlack(std::move(onCancel)),
      layout_(layout),
      title_(std::move(title)),
      cancelTitle_(std::move(cancelTitle)),
      trueTitle_(std::move(trueTitle)),
      trueColor_(std::move(trueColor)),
      keys_(*this, [this](int key) -> std::function<void()> {
        // Escape cancels; any other key that keys_ asks about confirms.
        if (key == Qt::Key_Escape) return [this] { cancelbuttonCilck(); };
        return [this] { okbuttonCilck(); };
      }) {
  // The presenting screen stays visible under the card.
  setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverFullScreen);
  setModalBackground(platform::ui::ModalBackground::Clear);
}

UtilTradeOrderAlertViewController::~UtilTradeOrderAlertViewController() = default;

std::shared_ptr<UtilTradeOrderAlertViewController> UtilTradeOrderAlertViewController::make(
    Layout layout, const QString& title, const std::vector<UtilAlertDemo>& rows, const QString& cancelTitle,
    Action onCancel, const QString& trueTitle, const QColor& trueColor, Action onConfirm, bool sells) {
  // The card has to live in a shared_ptr because finish() calls shared_from_this().
  auto card = std::make_shared<UtilTradeOrderAlertViewController>(layout, title, cancelTitle, std::move(onCancel),
                                                                  trueTitle, trueColor, std::move(onConfirm));
  // Set before layOut(), which picks the wording of the quick note from it. The view must be
  // loaded by then too, as the card becomes its child.
  card->sells_ = sells;
  card->loadViewIfNeeded();
  card->layOut(rows);
  return card;
}

// The three factories differ in the layout they pass on. Only the quick one passes `sells`, since
// no other layout shows the note that depends on it.
std::shared_ptr<UtilTradeOrderAlertViewController> UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
    const QString& title, const std::vector<UtilAlertDemo>& rows, const QString& cancelTitle, Action onCancel,
    const QString& trueTitle, const QColor& trueColor, Action onConfirm) {
  return make(Layout::OnePerRow, title, rows, cancelTitle, std::move(onCancel), trueTitle, trueColor,
              std::move(onConfirm));
}

std::shared_ptr<UtilTradeOrderAlertViewController>
UtilTradeOrderAlertViewController::initWithTitleWithTwoDemoMutableArray(const QString& title,
                                                                        const std::vector<UtilAlertDemo>& rows,
                                                                        const QString& cancelTitle, Action onCancel,
                                                                        const QString& trueTitle,
                                                                        const QColor& trueColor, Action onConfirm) {
  return make(Layout::TwoPerRow, title, rows, cancelTitle, std::move(onCancel), trueTitle, trueColor,
              std::move(onConfirm));
}

std::shared_ptr<UtilTradeOrderAlertViewController>
UtilTradeOrderAlertViewController::initWithTitleWithQuickSellMutableArray(const QString& title,
                                                                          const std::vector<UtilAlertDemo>& rows,
                                                                          const QString& cancelTitle,
                                                                          Action onCancel, const QString& trueTitle,
                                                                          const QColor& trueColor,
                                                                          Action onConfirm, bool sells) {
  return make(Layout::QuickSell, title, rows, cancelTitle, std::move(onCancel), trueTitle, trueColor,
              std::move(onConfirm), sells);
}

double UtilTradeOrderAlertViewController::stringWidthWithString(const QString& text) {
  // Measured at size 17 while the quick rows draw at 15, so a frame of this width has some room to
  // spare.
  return QFontMetricsF(platform::ui::systemFont(17)).horizontalAdvance(text);
}

void UtilTradeOrderAlertViewController::loadView() {
  auto* backdrop = new View;
  backdrop->setBackgroundColor(QColor(0, 0, 0, 102));  // black at 40 %
  backdrop->setFocusPolicy(Qt::StrongFocus);
  setView(backdrop);
}

void UtilTradeOrderAlertViewController::viewWillAppear(bool) {
  // The form's field ends editing: its keypad goes, and the keys are the card's.
  if (platform::ui::Window* window = this->window()) window->endEditing();
  keys_.start();
}

void UtilTradeOrderAlertViewController::viewDidAppear(bool) { view()->setFocus(Qt::OtherFocusReason); }

// Ends what viewWillAppear() started. Keys can still arrive between the answer and this point, and
// finished_ turns them away.
void UtilTradeOrderAlertViewController::viewDidDisappear(bool) { keys_.stop(); }

// Meant to run once per controller: it creates a new card and appends to rowLabels_ and
// rowValues_, so a second call would put a second card over the first.
void UtilTradeOrderAlertViewController::layOut(const std::vector<UtilAlertDemo>& rows) {
  using platform::ui::boldSystemFont;
  using platform::ui::systemFont;
  const double screenWidth = platform::ui::Screen::width();
  // Two per row: a text that does not fit its half at 11 pixels wraps, and
  // its row grows by a line for each line more.
  std::vector<int> lines(rows.size(), 1);
  if (layout_ == Layout::TwoPerRow)
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto f = geo::itemFrames(layout_, i);
      // An item is as tall as the longer of its caption and value. The geometry functions then
      // take the taller of the two items that share a row.
      lines[i] = std::max(twoPerRowLines(rows[i].alertDemoKey, f.label.width()),
                          twoPerRowLines(rows[i].alertValue, f.value.width()));
    }
  // The same height that cardFrame() works out below from the same counts, so the buttons placed
  // with it sit at the card's foot.
  const double h = geo::cardHeight(layout_, lines, screenWidth);

  card_ = new CardView(view());
  card_->setObjectName(QStringLiteral("orderAlertCard"));
  card_->setBackgroundColor(Qt::white);
  card_->setCornerRadius(8);
  card_->setGeometry(geo::cardFrame(layout_, lines, screenWidth).toRect());

  titleLabel_ = makeLabel(card_, title_, geo::titleFrame(layout_), boldSystemFont(17), Qt::AlignHCenter);
  titleLabel_->setObjectName(QStringLiteral("orderAlertTitle"));
  if (layout_ == Layout::TwoPerRow) shrinkToFit(titleLabel_);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const UtilAlertDemo& row = rows[i];
    Label* key = nullptr;
    Label* value = nullptr;
    switch (layout_) {
      case Layout::OnePerRow: {
        const auto f = geo::itemFrames(layout_, i);
        key = makeLabel(card_, row.alertDemoKey, f.label, systemFont(14), Qt::AlignRight);
        value = makeLabel(card_, row.alertValue, f.value, systemFont(14), Qt::AlignLeft);
        break;
      }
      case Layout::TwoPerRow: {
        const auto f = geo::itemFrames(layout_, i, lines);
        key = makeLabel(card_, row.alertDemoKey, f.label, systemFont(kTwoPerRowPixels), Qt::AlignRight);
        value = makeLabel(card_, row.alertValue, f.value, systemFont(kTwoPerRowPixels), Qt::AlignLeft);
        for (Label* text : {key, value}) {
          // A text either wraps at its full 14 pixels or shrinks on a single line. The test is the
          // one that gave the row its height, now applied to the width of the placed label.
          if (twoPerRowLines(text->text(), text->width()) > 1) text->setNumberOfLines(0);
          else shrinkToFit(text);
        }
        if (f.orangeValue) value->setTextColor(kOrange);
        break;
      }
      case Layout::QuickSell: {
        // One measurement serves two frames, the value's and that of the reference text placed
        // after it.
        const double valueWidth = stringWidthWithString(row.alertValue);
        const auto f = geo::itemFrames(layout_, i, valueWidth);
        key = makeLabel(card_, row.alertDemoKey, f.label, systemFont(15), Qt::AlignLeft);
        value = makeLabel(card_, row.alertValue, f.value, systemFont(15), Qt::AlignLeft);
        shrinkToFit(key);
        shrinkToFit(value);
        // Only the first row carries the note and the reference text. In the other layouts, or
        // without rows, they are not created, which is why quickNote_ is checked before it is
        // raised.
        if (i == 0) {
          quickNote_ = makeLabel(card_, geo::quickNote(sells_), geo::quickNoteFrame(), systemFont(11),
                                 Qt::AlignLeft);
          quickNote_->setTextColor(kRed);
          quickNote_->setObjectName(QStringLiteral("orderAlertQuickNote"));
          quickReference_ = makeLabel(card_, geo::quickReferenceText(), geo::quickReferenceFrame(valueWidth),
                                      systemFont(13), Qt::AlignLeft);
          quickReference_->setTextColor(kLightGray);
          quickReference_->setObjectName(QStringLiteral("orderAlertQuickReference"));
        }
        break;
      }
    }
    // Both lists keep the order of `rows`, so one index finds an item's caption and its value.
    rowLabels_.push_back(key);
    rowValues_.push_back(value);
  }

  confirm_ = new Button(trueTitle_, card_, Button::Type::System);
  confirm_->setObjectName(QStringLiteral("orderAlertConfirm"));
  confirm_->setGeometry(geo::confirmButtonFrame(h).toRect());
  confirm_->setTitleColor(Qt::white);
  confirm_->setBackgroundColor(trueColor_);
  confirm_->addAction([this](Button&) { okbuttonCilck(); });

  cancel_ = new Button(cancelTitle_, card_, Button::Type::System);
  cancel_->setObjectName(QStringLiteral("orderAlertCancel"));
  cancel_->setGeometry(geo::cancelButtonFrame(h).toRect());
  cancel_->setTitleColor(Qt::black);
  // The cancel button gets a border because it has no background colour of its own here, unlike
  // the confirm button.
  cancel_->setBorderWidth(1);
  cancel_->setBorderColor(kLightGray);
  cancel_->addAction([this](Button&) { cancelbuttonCilck(); });

  // The notes lie over the rows; the buttons lie over everything.
  if (quickNote_) quickNote_->raise();
  confirm_->raise();
  cancel_->raise();
}

void UtilTradeOrderAlertViewController::okbuttonCilck() { finish(okBlack); }
void UtilTradeOrderAlertViewController::cancelbuttonCilck() { finish(cancelBlack); }

// Back counts as cancel. The result is true even when the card has already answered and nothing
// runs.
bool UtilTradeOrderAlertViewController::handleBackKey() {
  cancelbuttonCilck();
  return true;
}

// The action runs while the card is still on screen; the card closes after.
void UtilTradeOrderAlertViewController::finish(const Action& action) {
  if (finished_) return;  // the card answers once
  // Set before the action runs, so a key or tap that comes in while it is running cannot start a
  // second one.
  finished_ = true;
  const auto keep = shared_from_this();  // the action may drop the caller's last reference
  // An empty action is allowed; the card then just closes.
  if (action) {
    const Action run = action;  // the action may replace the card's actions
    run();
  }
  dismissViewController(false);
}
