#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ModalKeys.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class Button;
class Label;
class View;
}  // namespace platform::ui

// One row of the order-confirmation card: a label and its value, already
// formatted for display.
struct UtilAlertDemo {
  QString alertDemoKey;
  QString alertValue;

  static UtilAlertDemo initWithKey(QString key, QString value) { return {std::move(key), std::move(value)}; }
};

// The three layouts of the card.
enum class UtilTradeOrderAlertLayout {
  OnePerRow,  // one pair per 25-point row
  TwoPerRow,  // two pairs per 25-point row, values from the second row on in orange
  QuickSell,  // one pair per 40-point row, with the market-price note
};

// Where everything of the card goes, in points. Pure functions of the layout,
// the number of rows and the screen's width, so the layout is testable
// without widgets. Frames are in the card's coordinates.
namespace util_trade_order_alert {

constexpr double kCardWidth = 280;
constexpr double kRowsTop = 50;
constexpr double kButtonHeight = 45;

// R: the height of a screen of this width in the 375 x 667 proportion.
double referenceHeight(double screenWidth);
double cardHeight(UtilTradeOrderAlertLayout layout, std::size_t rowCount, double screenWidth);
// Two per row with items of more than one line: `itemLines` holds the lines
// of each item (its caption or its value, whichever needs more); a row is
// 25 points a line of its taller item. Other layouts take one line an item.
double cardHeight(UtilTradeOrderAlertLayout layout, const std::vector<int>& itemLines, double screenWidth);
// The card's centre in its controller's view.
QPointF cardCentre(double screenWidth);
// The card in its controller's view (W x H around cardCentre).
QRectF cardFrame(UtilTradeOrderAlertLayout layout, std::size_t rowCount, double screenWidth);
QRectF cardFrame(UtilTradeOrderAlertLayout layout, const std::vector<int>& itemLines, double screenWidth);
double titleTop(UtilTradeOrderAlertLayout layout);
QRectF titleFrame(UtilTradeOrderAlertLayout layout);

struct ItemFrames {
  QRectF label;
  QRectF value;
  bool orangeValue = false;
};
// Frames of item `index`. `valueTextWidth` is the value's width in the
// 17-point system font (used by the quick layout only).
ItemFrames itemFrames(UtilTradeOrderAlertLayout layout, std::size_t index, double valueTextWidth = 0);
// Two per row with the lines of every item (as cardHeight above).
ItemFrames itemFrames(UtilTradeOrderAlertLayout layout, std::size_t index, const std::vector<int>& itemLines);

// The smallest a card's text shrinks to fit its box; a two-per-row text that
// does not fit at this size wraps instead, at its own size.
constexpr int kSmallestTextPixels = 11;
// The lines a two-per-row text takes in a box `boxWidth` wide, when it is
// `textWidth` wide at its own size of `pixels`: one when it fits shrunk to
// no less than kSmallestTextPixels, else as many as `wrappedLines` gives.
int twoPerRowLines(double textWidth, int pixels, double boxWidth, int wrappedLines);

QRectF confirmButtonFrame(double cardHeight);
QRectF cancelButtonFrame(double cardHeight);

// Quick layout, first row: the red note under the label, and the grey
// "(参考市场价格)" beside the value. Card coordinates.
QRectF quickNoteFrame();
QRectF quickReferenceFrame(double valueTextWidth);
// The market-price note of an order that sells, or of one that buys.
QString quickNote(bool sells);
QString quickReferenceText();

}  // namespace util_trade_order_alert

// The modal card that repeats an order's facts and asks for confirmation.
// Callers present it from the window's root and do the rest in the actions:
// a tap on either button runs that button's action (when there is one) while
// the card is still on screen, then closes the card without animation; only
// the first of the buttons' actions runs. Editing in the window ends as the
// card appears (no keypad stays docked under it), and the card takes the
// keys (ModalKeys): Return confirms, Esc cancels.
class UtilTradeOrderAlertViewController : public platform::ui::ViewController {
  Q_OBJECT

 public:
  using Action = std::function<void()>;
  using Layout = UtilTradeOrderAlertLayout;

  // The three initialisers; each lays the rows out at once.
  static std::shared_ptr<UtilTradeOrderAlertViewController> initWithTitleWithDemoMutableArray(
      const QString& title, const std::vector<UtilAlertDemo>& rows, const QString& cancelTitle,
      Action cancelBlack, const QString& trueTitle, const QColor& trueColor, Action trueBlock);
  static std::shared_ptr<UtilTradeOrderAlertViewController> initWithTitleWithTwoDemoMutableArray(
      const QString& title, const std::vector<UtilAlertDemo>& rows, const QString& cancelTitle,
      Action cancelBlack, const QString& trueTitle, const QColor& trueColor, Action trueBlock);
  // The quick close-out card: `sells` when the close sells, which its note says.
  static std::shared_ptr<UtilTradeOrderAlertViewController> initWithTitleWithQuickSellMutableArray(
      const QString& title, const std::vector<UtilAlertDemo>& rows, const QString& cancelTitle,
      Action cancelBlack, const QString& trueTitle, const QColor& trueColor, Action trueBlock, bool sells);

  // Use the initialisers above; public for std::make_shared.
  UtilTradeOrderAlertViewController(Layout layout, QString title, QString cancelTitle, Action cancelBlack,
                                    QString trueTitle, QColor trueColor, Action trueBlock);
  ~UtilTradeOrderAlertViewController() override;

  // The buttons' handlers.
  void okbuttonCilck();
  void cancelbuttonCilck();
  // Esc and Alt+Left leave the card as its cancel button does, so the form
  // that waits on it is free again.
  bool handleBackKey() override;

  // Width of `text` in the 17-point system font.
  static double stringWidthWithString(const QString& text);

  Action okBlack;
  Action cancelBlack;

  Layout layout() const { return layout_; }
  // The card's parts (null before the view is loaded).
  platform::ui::View* cardView() const { return card_; }
  platform::ui::Label* titleLabel() const { return titleLabel_; }
  platform::ui::Button* confirmButton() const { return confirm_; }
  platform::ui::Button* cancelButton() const { return cancel_; }
  const std::vector<platform::ui::Label*>& rowLabels() const { return rowLabels_; }
  const std::vector<platform::ui::Label*>& rowValues() const { return rowValues_; }
  platform::ui::Label* quickNoteLabel() const { return quickNote_; }
  platform::ui::Label* quickReferenceLabel() const { return quickReference_; }

 protected:
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  static std::shared_ptr<UtilTradeOrderAlertViewController> make(
      Layout layout, const QString& title, const std::vector<UtilAlertDemo>& rows, const QString& cancelTitle,
      Action cancelBlack, const QString& trueTitle, const QColor& trueColor, Action trueBlock, bool sells = false);
  void layOut(const std::vector<UtilAlertDemo>& rows);
  void finish(const Action& action);

  Layout layout_;
  bool sells_ = false;  // the quick layout's side
  QString title_;
  QString cancelTitle_;
  QString trueTitle_;
  QColor trueColor_;
  platform::ui::View* card_ = nullptr;
  platform::ui::Label* titleLabel_ = nullptr;
  platform::ui::Button* confirm_ = nullptr;
  platform::ui::Button* cancel_ = nullptr;
  std::vector<platform::ui::Label*> rowLabels_;
  std::vector<platform::ui::Label*> rowValues_;
  platform::ui::Label* quickNote_ = nullptr;
  platform::ui::Label* quickReference_ = nullptr;
  bool finished_ = false;
  platform::ui::ModalKeys keys_;
};
