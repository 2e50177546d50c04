#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/Images.h"
#include "platform/ui/UiTypes.h"

// Plain controls in the phone's vocabulary: thin QWidget subclasses that a
// screen places by frame (setGeometry) or in a layout. Sizes are points.
//
// Actions: a control keeps a list of callbacks (the phone's target-action)
// run when the user changes it (a tap, a toggle, a segment). Setting a value
// from code never runs them, as on the phone. Each control has a test hook
// (tap(), toggle(), tapSegment(), ...) that acts as the user would.
//
// Text fields, text views and search bars are in TextInput.h; pickers in
// Pickers.h.
namespace platform::ui {

// Background, corner radius and border of a view, painted by the controls
// below (and by View).
struct ViewStyle {
  QColor background = Qt::transparent;
  double cornerRadius = 0;
  double borderWidth = 0;
  QColor borderColor = Qt::black;
  void paint(QPainter& p, const QRectF& bounds) const;
};

// A plain view with a background colour, rounded corners and a border.
class View : public QWidget {
  Q_OBJECT
 public:
  explicit View(QWidget* parent = nullptr);
  void setBackgroundColor(const QColor& c) { style_.background = c; update(); }
  QColor backgroundColor() const { return style_.background; }
  void setCornerRadius(double r) { style_.cornerRadius = r; update(); }
  void setBorderWidth(double w) { style_.borderWidth = w; update(); }
  void setBorderColor(const QColor& c) { style_.borderColor = c; update(); }
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  ViewStyle style_;
};

// A one-style text label. Text is centred vertically (as on the phone); one
// line by default. With adjustsFontSizeToFitWidth on a one-line label the
// font shrinks down to minimumScaleFactor of its size before the text is
// truncated by the line-break mode.
class Label : public QLabel {
  Q_OBJECT
 public:
  enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QString& text, QWidget* parent = nullptr);

  void setTextColor(const QColor& c) { textColor_ = c; update(); }
  QColor textColor() const { return textColor_; }
  void setTextAlignment(Qt::Alignment horizontal);  // Left, HCenter or Right
  void setNumberOfLines(int n);                      // 0: as many as fit
  int numberOfLines() const { return lines_; }
  void setLineBreakMode(LineBreak mode) { lineBreak_ = mode; update(); }
  LineBreak lineBreakMode() const { return lineBreak_; }
  void setAdjustsFontSizeToFitWidth(bool on) { adjusts_ = on; update(); }
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setMinimumScaleFactor(double f) { minScale_ = f; update(); }
  double minimumScaleFactor() const { return minScale_; }

  void setBackgroundColor(const QColor& c) { style_.background = c; update(); }
  QColor backgroundColor() const { return style_.background; }
  void setCornerRadius(double r) { style_.cornerRadius = r; update(); }
  void setBorderWidth(double w) { style_.borderWidth = w; update(); }
  void setBorderColor(const QColor& c) { style_.borderColor = c; update(); }
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }

  // The font the label draws with at its current width (shrunk to fit).
  QFont fittedFont() const;
  // The lines the label shows at its current size, after truncation.
  QStringList displayedLines() const;
  // Whether the label shows less than its text: lines cut with an ellipsis,
  // left out, or lower than the label is high.
  bool isTextCut() const;
  // Where the label draws its text at its current size, in its own
  // coordinates (empty without text).
  QRectF textRect() const;
  // The size the text needs within `limit` (width bounds the wrapping).
  QSizeF sizeThatFits(QSizeF limit) const;
  void sizeToFit();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, 0); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QStringList layoutLines(const QFont& font, double width, double height, bool* cut = nullptr) const;
  // The lines shown, each with the rectangle it is drawn in.
  struct PlacedLine {
    QString text;
    QRectF rect;
  };
  std::vector<PlacedLine> placedLines(const QFont& font) const;
  QColor textColor_ = Qt::black;
  int lines_ = 1;
  LineBreak lineBreak_ = LineBreak::TruncateTail;
  bool adjusts_ = false;
  double minScale_ = 0;
  ViewStyle style_;
};

enum class ControlState { Normal, Highlighted, Selected, Disabled };

// A button with a title, an image and a background image for each state.
// States other than Normal fall back to Normal's values. The highlighted
// state is the pressed state. Buttons do not take the keyboard focus, so a
// tap leaves the field being edited as it is (as on the phone).
class Button : public QAbstractButton {
  Q_OBJECT
 public:
  // System: blue title that dims while pressed. Custom: white title; a pressed
  // image darkens when no highlighted image is set.
  enum class Type { System, Custom };
  using Action = std::function<void(Button&)>;

  explicit Button(QWidget* parent = nullptr, Type type = Type::System);
  Button(const QString& title, QWidget* parent = nullptr, Type type = Type::System);

  void setTitle(const QString& title, ControlState state = ControlState::Normal);
  QString title(ControlState state = ControlState::Normal) const;
  QString currentTitle() const { return title(state()); }
  void setTitleColor(const QColor& color, ControlState state = ControlState::Normal);
  QColor titleColor(ControlState state = ControlState::Normal) const;
  // The colour of a system button's title where no title colour was set (the
  // phone's tint, which a button takes from the bar it is placed in).
  void setTintColor(const QColor& color) {
    tint_ = color;
    update();
  }
  QColor tintColor() const { return tint_; }
  void setImage(const Image& image, ControlState state = ControlState::Normal);
  Image image(ControlState state = ControlState::Normal) const;
  void setBackgroundImage(const Image& image, ControlState state = ControlState::Normal);
  Image backgroundImage(ControlState state = ControlState::Normal) const;
  // The view's background colour, optionally per state.
  void setBackgroundColor(const QColor& color, ControlState state = ControlState::Normal);
  QColor backgroundColor(ControlState state = ControlState::Normal) const;
  void setTitleFont(const QFont& font);
  QFont titleFont() const { return font(); }
  // The title's font shrinks, down to `minimumScale` of its size, before the
  // title is shortened (the phone's title label that adjusts to fit).
  void setAdjustsFontSizeToFitWidth(bool on, double minimumScale = 0.75) {
    adjustsFont_ = on;
    minimumFontScale_ = minimumScale;
    update();
  }
  // The font the title is drawn with at the current width.
  QFont fittedTitleFont() const;

  void setContentEdgeInsets(const EdgeInsets& i) { contentInsets_ = i; update(); }
  void setTitleEdgeInsets(const EdgeInsets& i) { titleInsets_ = i; update(); }
  void setImageEdgeInsets(const EdgeInsets& i) { imageInsets_ = i; update(); }
  // Where the title and image sit: Qt::AlignLeft, AlignHCenter or AlignRight.
  void setContentHorizontalAlignment(Qt::Alignment a) { hAlign_ = a; update(); }

  void setCornerRadius(double r) { style_.cornerRadius = r; update(); }
  double cornerRadius() const { return style_.cornerRadius; }
  void setBorderWidth(double w) { style_.borderWidth = w; update(); }
  void setBorderColor(const QColor& c) { style_.borderColor = c; update(); }

  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }
  void setSelected(bool on) { selected_ = on; update(); }
  bool isSelected() const { return selected_; }
  bool isHighlighted() const { return isDown(); }
  ControlState state() const;

  // Runs on a completed tap (touch up inside) while enabled.
  void addAction(Action action) { actions_.push_back(std::move(action)); }
  void removeAllActions() { actions_.clear(); }
  // Acts as a user's tap: nothing when disabled or hidden by a disabled parent.
  void tap();

  void sizeToFit();
  QSize sizeHint() const override;
  // Whether the title is shown shortened (an ellipsis) or lower than it is high.
  bool isTitleCut() const;
  // Where the title is drawn, in the button's coordinates (empty without one).
  QRectF titleRect() const;
  // A clear tap area: no title, image, background or border.
  bool drawsNothing() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double titleRoom() const;
  QSizeF imageSize(const Image& image) const;
  // Where the image and the title of the current state go.
  struct ContentLayout {
    bool hasImage = false;
    QRectF imageRect;
    QString title;  // shortened to the room it has
    QRectF titleRect;
    QFont font;
  };
  ContentLayout contentLayout() const;
  template <typename T>
  const T* lookup(const std::map<ControlState, T>& m, ControlState s) const;
  void runActions();

  Type type_;
  std::map<ControlState, QString> titles_;
  std::map<ControlState, QColor> titleColors_;
  std::map<ControlState, Image> images_;
  std::map<ControlState, Image> backgrounds_;
  std::map<ControlState, QColor> backgroundColors_;
  EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  Qt::Alignment hAlign_ = Qt::AlignHCenter;
  ViewStyle style_;
  QColor tint_{0, 122, 255};
  bool selected_ = false;
  bool adjustsFont_ = false;
  double minimumFontScale_ = 0.75;
  std::vector<Action> actions_;
};

// A check box: a button whose selected state is the ticked one. It shows its
// images when they load; without artwork it draws a box, filled and ticked
// while selected. The screen decides what a tap changes.
class CheckBox : public Button {
  Q_OBJECT
 public:
  explicit CheckBox(QWidget* parent = nullptr);
  void setTintColor(const QColor& c) { tint_ = c; update(); }
  QSize sizeHint() const override { return QSize(30, 30); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor tint_ = QColor(70, 145, 238);
};

// An on/off switch.
class Switch : public QAbstractButton {
  Q_OBJECT
 public:
  using Action = std::function<void(Switch&)>;
  explicit Switch(QWidget* parent = nullptr);
  bool isOn() const { return isChecked(); }
  void setOn(bool on) { setChecked(on); }
  void setOnTintColor(const QColor& c) { onTint_ = c; update(); }
  void addAction(Action action) { actions_.push_back(std::move(action)); }
  // Acts as a user's tap (flips the value and runs the actions).
  void toggleByUser();
  QSize sizeHint() const override { return QSize(51, 31); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor onTint_ = QColor(76, 217, 100);
  std::vector<Action> actions_;
};

// Segments in a row; one is selected (or none, index -1).
class SegmentedControl : public QWidget {
  Q_OBJECT
 public:
  // Bordered: the phone's tinted outline. Underline: plain titles, the
  // selected one in the tint colour over a bar as wide as its title.
  enum class Style { Bordered, Underline };
  using Action = std::function<void(SegmentedControl&)>;

  explicit SegmentedControl(const std::vector<QString>& titles = {}, QWidget* parent = nullptr);

  int numberOfSegments() const { return int(segments_.size()); }
  void insertSegment(const QString& title, int index);
  void removeAllSegments();
  void setTitle(const QString& title, int segment);
  QString titleForSegment(int segment) const;
  void setEnabledForSegment(bool enabled, int segment);
  bool isEnabledForSegment(int segment) const;

  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int index);  // -1 for none; runs no action

  void setTintColor(const QColor& c) { tint_ = c; update(); }
  QColor tintColor() const { return tint_; }
  void setTitleColors(const QColor& normal, const QColor& selected);
  void setStyle(Style s) { style_ = s; update(); }
  void setBackgroundColor(const QColor& c) { background_ = c; update(); }

  void addAction(Action action) { actions_.push_back(std::move(action)); }
  // Acts as a user's tap on a segment (a disabled segment does nothing).
  void tapSegment(int segment);
  int segmentAt(QPointF p) const;
  QRectF segmentRect(int segment) const;
  // Whether the segment's title is shown shortened.
  bool isTitleCut(int segment) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  struct Segment {
    QString title;
    bool enabled = true;
  };
  std::vector<Segment> segments_;
  int selected_ = -1;
  QColor tint_ = QColor(0, 122, 255);
  QColor normalTitle_;
  QColor selectedTitle_;
  QColor background_ = Qt::transparent;
  Style style_ = Style::Bordered;
  std::vector<Action> actions_;
};

// Page dots; a tap on either side of the current dot moves one page.
class PageControl : public QWidget {
  Q_OBJECT
 public:
  using Action = std::function<void(PageControl&)>;
  explicit PageControl(QWidget* parent = nullptr);
  void setNumberOfPages(int n);
  int numberOfPages() const { return pages_; }
  void setCurrentPage(int page);  // runs no action
  int currentPage() const { return current_; }
  void setHidesForSinglePage(bool on) { hidesForSingle_ = on; update(); }
  void setPageIndicatorTintColor(const QColor& c) { dot_ = c; update(); }
  void setCurrentPageIndicatorTintColor(const QColor& c) { currentDot_ = c; update(); }
  void addAction(Action action) { actions_.push_back(std::move(action)); }
  // Acts as a user's tap at `p` (in the control).
  void tapAt(QPointF p);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSingle_ = false;
  QColor dot_ = QColor(0, 0, 0, 60);
  QColor currentDot_ = Qt::black;
  std::vector<Action> actions_;
};

// Shows an image in one of the phone's content modes.
class ImageView : public QWidget {
  Q_OBJECT
 public:
  enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };
  explicit ImageView(QWidget* parent = nullptr);
  explicit ImageView(const Image& image, QWidget* parent = nullptr);
  void setImage(const Image& image) { image_ = image; update(); }
  const Image& image() const { return image_; }
  void setHighlightedImage(const Image& image) { highlighted_ = image; update(); }
  void setHighlighted(bool on) { isHighlighted_ = on; update(); }
  void setContentMode(ContentMode m) { mode_ = m; update(); }
  ContentMode contentMode() const { return mode_; }
  void setBackgroundColor(const QColor& c) { style_.background = c; update(); }
  void setCornerRadius(double r) { style_.cornerRadius = r; update(); }
  void setBorderWidth(double w) { style_.borderWidth = w; update(); }
  void setBorderColor(const QColor& c) { style_.borderColor = c; update(); }
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }
  // Where the image lands in the view for the current mode.
  QRectF imageRect() const;
  // No image (nor missing artwork to stand in for), background or border.
  bool drawsNothing() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Image image_;
  Image highlighted_;
  bool isHighlighted_ = false;
  ContentMode mode_ = ContentMode::ScaleToFill;
  ViewStyle style_;
};

// The spinning activity wheel.
class ActivityIndicator : public QWidget {
  Q_OBJECT
 public:
  enum class Style { White, WhiteLarge, Gray };
  explicit ActivityIndicator(QWidget* parent = nullptr, Style style = Style::Gray);
  void setStyle(Style s);
  void setColor(const QColor& c) { color_ = c; update(); }
  QColor color() const { return color_; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_.isActive(); }
  // Hidden while stopped (on by default).
  void setHidesWhenStopped(bool on);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Style style_;
  QColor color_;
  bool hidesWhenStopped_ = true;
  int step_ = 0;
  QTimer timer_;
};

// The texts the labels and buttons under `root` draw at their current sizes
// (hidden ones left out), each once.
std::vector<ShownText> textsShownIn(const QWidget& root);

// Loads the fonts of `texts` and renders their glyphs into the caches the
// window's painting reads. A screen built ahead of time is prepared so while
// the launch waits, and its first paint then loads none of them.
void prepareGlyphs(const std::vector<ShownText>& texts);

}  // namespace platform::ui
