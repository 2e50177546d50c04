/*
 * Qt widgets that paint themselves: labels, buttons, switches, segment and page selectors, image
 * views and a spinner, all measured in widget pixels. Setters store state and ask for a repaint;
 * paintEvent then works out the geometry from that state and the current size. Measuring, cut-off
 * checks and painting share helpers such as layoutLines and contentLayout, so a change there moves
 * all of them together. User input changes the state first and then runs a copy of the action
 * list, while setters run no actions. At the end, the texts of a widget tree can be collected with
 * their fitted fonts and drawn off screen ahead of time.
 */
#include "platform/ui/Controls.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace platform::ui {

// ---- ViewStyle, View ------------------------------------------------------

void ViewStyle::paint(QPainter& p, const QRectF& bounds) const {
  if (background.alpha() == 0 && borderWidth <= 0) return;
  if (cornerRadius <= 0 && borderWidth <= 0) {
    // A plain rectangle: the painter's rectangle fill, not a path it would
    // span line by line.
    p.fillRect(bounds, background);
    return;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, cornerRadius > 0);
  // A stroke lies half on each side of its path, so the path moves in by half the border and its
  // radius shrinks by the same amount. With a border of 2 and a radius of 8, the path is inset by
  // 1 with radius 7, and the outer edge of the stroke lands on the bounds with radius 8.
  const double half = borderWidth / 2;
  QRectF r = bounds.adjusted(half, half, -half, -half);
  QPainterPath path;
  path.addRoundedRect(r, std::max(0.0, cornerRadius - half), std::max(0.0, cornerRadius - half));
  if (background.alpha() > 0) p.fillPath(path, background);
  if (borderWidth > 0) {
    QPen pen(borderColor);
    pen.setWidthF(borderWidth);
    p.strokePath(path, pen);
  }
  p.restore();
}

View::View(QWidget* parent) : QWidget(parent) {}

void View::paintEvent(QPaintEvent*) {
  QPainter p(this);
  style_.paint(p, QRectF(rect()));
}

// The pixels a font is drawn at, whether it was sized in pixels or in points.
static int drawnPixelSize(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

// ---- Label ----------------------------------------------------------------

Label::Label(QWidget* parent) : QLabel(parent) {
  setFont(systemFont(17));
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

Label::Label(const QString& text, QWidget* parent) : Label(parent) { setText(text); }

void Label::setTextAlignment(Qt::Alignment horizontal) {
  setAlignment((horizontal & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
  update();
}

// Zero means no limit, and a negative count becomes zero. The word wrap flag is only kept in step
// for QLabel itself; layoutLines goes by lines_.
void Label::setNumberOfLines(int n) {
  lines_ = std::max(0, n);
  setWordWrap(lines_ != 1);
  update();
}

// Shrinks the font only for a one-line label that allows it and whose text is too wide. The result
// depends on the current width, so it has to be asked for again after a resize. For size 20, scale
// 0.5, width 80 and a text 100 wide, the floor is 10 and the search starts at 20 * 80 / 100 = 16.
QFont Label::fittedFont() const {
  QFont f = font();
  if (!adjusts_ || lines_ != 1 || text().isEmpty()) return f;
  const double width = contentsRect().width();
  const double need = QFontMetricsF(f).horizontalAdvance(text());
  if (need <= width || need <= 0) return f;
  const int size = drawnPixelSize(f);
  const int floor = std::max(1, int(std::ceil(size * minScale_)));
  int s = std::max(floor, int(std::floor(size * width / need)));
  // Widths do not scale exactly with the size: step down until it fits.
  for (; s > floor; --s) {
    f.setPixelSize(s);
    if (QFontMetricsF(f).horizontalAdvance(text()) <= width) return f;
  }
  // The floor size is returned without measuring. Text that is still too wide at this size is left
  // for layoutLines to elide or for the painter to clip.
  f.setPixelSize(floor);
  return f;
}

// Splits the text into the lines that are really shown, already elided. Painting, measuring and
// isTextCut all come through here, which keeps what they report equal to what is drawn. The
// optional cut flag tells whether some text was lost.
QStringList Label::layoutLines(const QFont& f, double width, double height, bool* cut) const {
  const QString t = text();
  QFontMetricsF fm(f);
  if (cut) *cut = false;
  Qt::TextElideMode elide = Qt::ElideNone;
  switch (lineBreak_) {
    case LineBreak::TruncateHead: elide = Qt::ElideLeft; break;
    case LineBreak::TruncateMiddle: elide = Qt::ElideMiddle; break;
    case LineBreak::TruncateTail: elide = Qt::ElideRight; break;
    default: break;
  }
  if (lines_ == 1) {
    const QString whole = t.section(QLatin1Char('\n'), 0, 0);
    QString first = whole;
    if (elide != Qt::ElideNone) first = fm.elidedText(first, elide, width);
    // Text is lost in three ways: the line was elided, there was more after the first line break,
    // or a mode without ellipsis left the line wider than the label. The half pixel absorbs
    // rounding in the font metrics.
    if (cut) *cut = first != whole || whole.size() != t.size() || fm.horizontalAdvance(first) > width + 0.5;
    return {first};
  }
  // Several lines: wrap, keep as many as the count and the height allow,
  // and end the last kept line with an ellipsis when text was left over.
  int maxLines = lines_ > 0 ? lines_ : 1 << 20;
  // The small addend keeps a height that is an exact multiple of the line spacing from being
  // rounded down, as when 60 / 20 comes out a hair under 3. At least one line is kept even in a
  // label lower than a line.
  const int byHeight = std::max(1, int(std::floor(height / fm.lineSpacing() + 1e-6)));
  maxLines = std::min(maxLines, byHeight);
  QStringList out;
  const QStringList paragraphs = t.split(QLatin1Char('\n'));
  bool truncated = false;
  // QTextLayout does not break at a newline character, so each paragraph gets a layout of its own.
  for (int pi = 0; pi < paragraphs.size() && !truncated; ++pi) {
    QTextLayout layout(paragraphs[pi], f);
    QTextOption opt;
    opt.setWrapMode(lineBreak_ == LineBreak::CharWrap ? QTextOption::WrapAnywhere
                                                      : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      // The check comes after the line was created: only the existence of one more line proves
      // that text is left over. With room for two lines, a text that fills exactly two is not
      // truncated, while a third valid line makes it so.
      if (int(out.size()) == maxLines) {
        truncated = true;
        break;
      }
      out << paragraphs[pi].mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // The paragraph ended just as the last line was used up, so the paragraphs after it have no
    // room.
    if (pi + 1 < paragraphs.size() && int(out.size()) == maxLines) truncated = true;
  }
  if (truncated && !out.isEmpty() && elide != Qt::ElideNone) {
    // With several lines the ellipsis goes to the right end of the last line, for the head and
    // middle modes too. The appended characters make the line end in an ellipsis even where its
    // own text would have fitted.
    out.back() = fm.elidedText(out.back() + QStringLiteral("\u2026\u2026"), Qt::ElideRight, width);
  }
  if (cut) *cut = truncated;
  return out;
}

QStringList Label::displayedLines() const {
  const QRect r = contentsRect();
  return layoutLines(fittedFont(), r.width(), r.height());
}

bool Label::isTextCut() const {
  if (text().isEmpty()) return false;
  const QRect r = contentsRect();
  const QFont f = fittedFont();
  bool cut = false;
  const QStringList lines = layoutLines(f, r.width(), r.height(), &cut);
  // Lines taller than the label lose the tops and bottoms of their glyphs.
  const QFontMetricsF fm(f);
  // The last line needs no leading below it, so one leading is taken off. The height matters only
  // for a single line, since layoutLines keeps more than one only if the height holds them. A line
  // with spacing 22 and leading 2 needs 20: it passes at height 19 and counts as cut at 18.
  const double need = fm.lineSpacing() * double(lines.size()) - fm.leading();
  return cut || need > r.height() + 1.0;
}

// A limit of zero or less means unlimited in that direction. Measures with the full font, not the
// fitted one, so the answer is the size at which no shrinking is needed. A one-line label ignores
// the limit altogether.
QSizeF Label::sizeThatFits(QSizeF limit) const {
  QFontMetricsF fm(font());
  if (lines_ == 1) {
    return QSizeF(std::ceil(fm.horizontalAdvance(text().section(QLatin1Char('\n'), 0, 0))),
                  std::ceil(fm.height()));
  }
  const double width = limit.width() > 0 ? limit.width() : 1e6;
  const QStringList lines = layoutLines(font(), width, limit.height() > 0 ? limit.height() : 1e6);
  double w = 0;
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  return QSizeF(std::ceil(w), std::ceil(fm.lineSpacing() * std::max<qsizetype>(1, lines.size())));
}

void Label::sizeToFit() {
  // One line is measured without a limit. Several lines wrap at the present width, so that width
  // has to be set before this call; a width of zero leaves the text unwrapped.
  const QSizeF s = sizeThatFits(QSizeF(lines_ == 1 ? 0 : width(), 0));
  resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize Label::sizeHint() const {
  const QSizeF s = sizeThatFits(QSizeF(width() > 0 ? width() : 0, 0));
  return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

std::vector<Label::PlacedLine> Label::placedLines(const QFont& f) const {
  const QRect r = contentsRect();
  const QStringList lines = layoutLines(f, r.width(), r.height());
  const QFontMetricsF fm(f);
  // The block of lines is centred vertically whatever the vertical alignment says. If it is higher
  // than the contents, y starts above the top and the overflow is shared between both ends.
  const double total = fm.lineSpacing() * lines.size() - fm.leading();
  double y = r.top() + (r.height() - total) / 2;
  const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
  std::vector<PlacedLine> placed;
  for (const QString& line : lines) {
    const double w = fm.horizontalAdvance(line);
    double x = r.left();
    if (h & Qt::AlignRight) x = r.right() + 1 - w;
    else if (h & Qt::AlignHCenter) x = r.left() + (r.width() - w) / 2;
    placed.push_back({line, QRectF(x, y, w, fm.height())});
    y += fm.lineSpacing();
  }
  return placed;
}

QRectF Label::textRect() const {
  if (text().isEmpty()) return {};
  QRectF united;
  for (const PlacedLine& line : placedLines(fittedFont())) united |= line.rect;
  // In Clip mode paintEvent clips to the contents, so the part of the text outside them is not
  // counted either.
  if (lineBreak_ == LineBreak::Clip) united &= QRectF(contentsRect());
  return united;
}

void Label::paintEvent(QPaintEvent*) {
  QPainter p(this);
  style_.paint(p, QRectF(rect()));
  const QFont f = fittedFont();
  QFontMetricsF fm(f);
  p.setFont(f);
  p.setPen(textColor_);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (lineBreak_ == LineBreak::Clip) p.setClipRect(contentsRect());
  // drawText with a point takes the baseline, not the top of the line, hence the added ascent.
  for (const PlacedLine& line : placedLines(f)) p.drawText(QPointF(line.rect.left(), line.rect.top() + fm.ascent()), line.text);
}

// ---- Button ---------------------------------------------------------------

Button::Button(QWidget* parent, Type type) : QAbstractButton(parent), type_(type) {
  setFocusPolicy(Qt::NoFocus);
  setFont(systemFont(type == Type::System ? 15 : 17));
  // Mouse clicks and tap() both end in the clicked signal, so this one connection runs the actions
  // for both.
  connect(this, &QAbstractButton::clicked, this, [this] { runActions(); });
}

Button::Button(const QString& title, QWidget* parent, Type type) : Button(parent, type) { setTitle(title); }

// Finds the value set for a state, or else the one for Normal, or null if neither was set. The
// pointer leads into the map itself, so it must not be kept while entries are removed.
template <typename T>
const T* Button::lookup(const std::map<ControlState, T>& m, ControlState s) const {
  auto it = m.find(s);
  if (it != m.end()) return &it->second;
  it = m.find(ControlState::Normal);
  return it != m.end() ? &it->second : nullptr;
}

// The order decides when several apply: a disabled button is Disabled even if selected, and a
// selected button shows as Highlighted while it is held down.
ControlState Button::state() const {
  if (!isEnabled()) return ControlState::Disabled;
  if (isDown()) return ControlState::Highlighted;
  if (selected_) return ControlState::Selected;
  return ControlState::Normal;
}

void Button::setTitle(const QString& t, ControlState s) {
  titles_[s] = t;
  // Only the Normal title is passed on to QAbstractButton; titles of other states live in titles_
  // alone.
  if (s == ControlState::Normal) setText(t);
  updateGeometry();
  update();
}

QString Button::title(ControlState s) const {
  const QString* t = lookup(titles_, s);
  return t ? *t : QString();
}

void Button::setTitleColor(const QColor& c, ControlState s) { titleColors_[s] = c; update(); }

// Takes the colour set for the state, then one derived from the Normal colour, then a default by
// button type. The derived ones scale the alpha: a Normal colour with alpha 0.5 becomes 0.175 when
// disabled, and 0.1 when a System button is highlighted.
QColor Button::titleColor(ControlState s) const {
  if (const QColor* c = lookup(titleColors_, s)) {
    // lookup may already have fallen back to Normal, so the map is asked again whether this state
    // has a colour of its own, which is then used undimmed.
    if (titleColors_.count(s) || s == ControlState::Normal) return *c;
    // No colour for this state: the Normal one, shown as the phone does.
    if (type_ == Type::System && s == ControlState::Highlighted) {
      QColor dim = *c;
      dim.setAlphaF(dim.alphaF() * 0.2);
      return dim;
    }
    if (s == ControlState::Disabled) {
      QColor dim = *c;
      dim.setAlphaF(dim.alphaF() * 0.35);
      return dim;
    }
    return *c;
  }
  // Reached only when neither this state nor Normal has a colour. Here the alpha is replaced, not
  // scaled.
  QColor base = type_ == Type::System ? tint_ : QColor(Qt::white);
  if (s == ControlState::Highlighted && type_ == Type::System) base.setAlphaF(0.2);
  if (s == ControlState::Disabled) base = QColor(0, 0, 0, 66);
  return base;
}

void Button::setImage(const Image& image, ControlState s) {
  images_[s] = image;
  updateGeometry();
  update();
}

Image Button::image(ControlState s) const {
  const Image* i = lookup(images_, s);
  return i ? *i : Image();
}

void Button::setBackgroundImage(const Image& image, ControlState s) {
  backgrounds_[s] = image;
  // The background image plays no part in sizeHint, so a repaint is enough and the layout is not
  // told.
  update();
}

Image Button::backgroundImage(ControlState s) const {
  const Image* i = lookup(backgrounds_, s);
  return i ? *i : Image();
}

void Button::setBackgroundColor(const QColor& c, ControlState s) {
  backgroundColors_[s] = c;
  update();
}

QColor Button::backgroundColor(ControlState s) const {
  const QColor* c = lookup(backgroundColors_, s);
  return c ? *c : QColor(Qt::transparent);
}

void Button::setTitleFont(const QFont& f) {
  setFont(f);
  updateGeometry();
  update();
}

void Button::runActions() {
  // Works on a copy, so an action may add or remove actions without upsetting the loop. Such a
  // change takes effect from the next click.
  const auto actions = actions_;
  for (const Action& a : actions) a(*this);
}

void Button::tap() {
  if (!isEnabled()) return;
  click();
}

// Image and title stand side by side, so their widths add up while the greater height wins. Insets
// count only for a part that is present. An image of 20 by 20 beside a title of 40 by 18, with no
// insets, gives 60 by 20, which a System button raises to 60 by 30.
QSize Button::sizeHint() const {
  const QString t = title(state());
  const Image img = image(state());
  QFontMetricsF fm(font());
  double w = t.isEmpty() ? 0 : fm.horizontalAdvance(t) + titleInsets_.left + titleInsets_.right;
  double h = t.isEmpty() ? 0 : fm.height() + titleInsets_.top + titleInsets_.bottom;
  if (!img.isNull()) {
    w += img.size().width() + imageInsets_.left + imageInsets_.right;
    h = std::max(h, img.size().height() + imageInsets_.top + imageInsets_.bottom);
  }
  w += contentInsets_.left + contentInsets_.right;
  h += contentInsets_.top + contentInsets_.bottom;
  if (type_ == Type::System && !t.isEmpty()) h = std::max(h, 30.0);
  return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void Button::sizeToFit() { resize(sizeHint()); }

// Judged for the current state, so the answer can change when the button is pressed, selected or
// disabled. Missing artwork counts as something drawn because a placeholder appears for it.
bool Button::drawsNothing() const {
  const ControlState s = state();
  const Image img = image(s);
  return title(s).isEmpty() && img.isNull() && !img.isMissingArtwork() && backgroundImage(s).isNull() &&
         backgroundColor(s).alpha() == 0 && style_.borderWidth <= 0;
}

QSizeF Button::imageSize(const Image& img) const {
  if (!img.isMissingArtwork()) return img.size();
  // Missing artwork shows as a placeholder as high as the content allows.
  const double side = std::min(24.0, contentInsets_.inset(QRectF(rect())).height() - imageInsets_.top - imageInsets_.bottom);
  return QSizeF(std::max(0.0, side), std::max(0.0, side));
}

// The width left for the title once the image and both sets of insets are taken off. With a
// content width of 100, an image of 20 with 4 of insets and title insets of 6, that is 70. Font
// fitting, eliding and the cut check all use this figure, so they agree.
double Button::titleRoom() const {
  const Image img = image(state());
  const bool hasImage = !img.isNull() || img.isMissingArtwork();
  const double imgW = hasImage ? imageSize(img).width() + imageInsets_.left + imageInsets_.right : 0;
  const QRectF content = contentInsets_.inset(QRectF(rect()));
  return std::max(0.0, content.width() - imgW - titleInsets_.left - titleInsets_.right);
}

QFont Button::fittedTitleFont() const {
  QFont f = font();
  const QString t = title(state());
  if (!adjustsFont_ || t.isEmpty()) return f;
  const double room = titleRoom();
  const int size = drawnPixelSize(f);
  const int floor = std::max(1, int(std::ceil(size * minimumFontScale_)));
  // Tries whole pixel sizes from the full one down to the floor. If none fits, the font stays at
  // the last size tried and contentLayout elides the title. A font sized in points comes back
  // sized in pixels even if the full size fits.
  for (int s = size; s >= floor; --s) {
    f.setPixelSize(s);
    if (QFontMetricsF(f).horizontalAdvance(t) <= room) return f;
  }
  return f;
}

bool Button::isTitleCut() const {
  const QString t = title(state());
  if (t.isEmpty()) return false;
  const QFontMetricsF fm(fittedTitleFont());
  const double high = contentInsets_.inset(QRectF(rect())).height() - titleInsets_.top - titleInsets_.bottom;
  return fm.horizontalAdvance(t) > titleRoom() + 0.5 || fm.height() > high + 1.0;
}

// Places image and title as one group for the current state and size. paintEvent and titleRect
// both use it, so the reported title position is the painted one.
Button::ContentLayout Button::contentLayout() const {
  ContentLayout out;
  const QRectF bounds(rect());
  const ControlState s = state();
  const QRectF content = contentInsets_.inset(bounds);
  const Image img = image(s);
  out.hasImage = !img.isNull() || img.isMissingArtwork();
  const QString t = title(s);
  out.font = fittedTitleFont();
  QFontMetricsF fm(out.font);
  const QSizeF imgSize = out.hasImage ? imageSize(img) : QSizeF(0, 0);
  const double imgW = out.hasImage ? imgSize.width() + imageInsets_.left + imageInsets_.right : 0;
  out.title = t.isEmpty() ? t : fm.elidedText(t, Qt::ElideMiddle, titleRoom());
  const double titleW = out.title.isEmpty() ? 0 : fm.horizontalAdvance(out.title) + titleInsets_.left + titleInsets_.right;
  const double groupW = imgW + titleW;
  // Centred unless the alignment says left or right. A group 80 wide in a content 200 wide starts
  // 60 from its left edge. QRectF::right() is the true edge, so the right case needs no extra
  // pixel.
  double x = content.left() + (content.width() - groupW) / 2;
  if (hAlign_ & Qt::AlignLeft) x = content.left();
  else if (hAlign_ & Qt::AlignRight) x = content.right() - groupW;
  if (out.hasImage) {
    // Half the difference of the insets moves the image to the middle of the inset area: 6 above
    // and 0 below push it 3 down.
    QRectF r(x + imageInsets_.left, content.top() + (content.height() - imgSize.height()) / 2 +
                                        (imageInsets_.top - imageInsets_.bottom) / 2,
             imgSize.width(), imgSize.height());
    // An image too big for the button shrinks into it.
    const QRectF room = imageInsets_.inset(content);
    // Only the height is tested, and the width follows by the same factor: 40 by 40 in a room 20
    // high becomes 20 by 20. The left edge stays, and the title position still counts the unshrunk
    // width. Without the check for a positive room, the image would collapse or turn inside out.
    if (r.height() > room.height() && room.height() > 0) {
      const double k = room.height() / r.height();
      r = QRectF(r.left(), room.top(), r.width() * k, room.height());
    }
    out.imageRect = r;
  }
  if (!out.title.isEmpty()) {
    const double tx = x + imgW + titleInsets_.left;
    const double ty = content.top() + (content.height() - fm.height()) / 2 + (titleInsets_.top - titleInsets_.bottom) / 2;
    out.titleRect = QRectF(tx, ty, fm.horizontalAdvance(out.title), fm.height());
  }
  return out;
}

QRectF Button::titleRect() const { return contentLayout().titleRect; }

void Button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF bounds(rect());
  const ControlState s = state();

  QPainterPath clip;
  clip.addRoundedRect(bounds, style_.cornerRadius, style_.cornerRadius);
  // The clip keeps the background image and the contents from spilling over the rounded corners.
  if (style_.cornerRadius > 0) p.setClipPath(clip);

  ViewStyle bg = style_;
  bg.background = backgroundColor(s);
  // The border is left out here and drawn last, so that neither the background image nor the
  // contents cover it.
  bg.borderWidth = 0;
  bg.paint(p, bounds);
  const Image back = backgroundImage(s);
  if (!back.isNull()) back.draw(p, bounds);

  // Content: image then title, as one group placed by the alignment.
  const ContentLayout layout = contentLayout();
  if (layout.hasImage) {
    const Image img = image(s);
    const QRectF& r = layout.imageRect;
    if (img.isMissingArtwork()) Image::drawPlaceholder(p, r);
    else img.draw(p, r);
    // A pressed Custom button without a highlighted image of its own gets a dark veil over the
    // image. The map is asked directly because image() would have fallen back to the Normal one.
    if (s == ControlState::Highlighted && !images_.count(ControlState::Highlighted) && type_ == Type::Custom) {
      p.fillRect(r, QColor(0, 0, 0, 80));
    }
  }
  if (!layout.title.isEmpty()) {
    p.setFont(layout.font);
    p.setPen(titleColor(s));
    p.drawText(QPointF(layout.titleRect.left(), layout.titleRect.top() + QFontMetricsF(layout.font).ascent()),
               layout.title);
  }
  // The clip has to go before the border is stroked, or it would cut into the soft outer edge of
  // the rounded line.
  p.setClipping(false);
  if (style_.borderWidth > 0) {
    ViewStyle border = style_;
    border.background = Qt::transparent;
    border.paint(p, bounds);
  }
}

// ---- CheckBox -------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent) : Button(parent, Type::Custom) {}

// With an image for the current state, or a Normal one to fall back on, this paints like a plain
// button. Otherwise it draws its own box and tick, without a title.
void CheckBox::paintEvent(QPaintEvent* e) {
  const Image art = image(state());
  if (!art.isNull()) {
    Button::paintEvent(e);
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // At most 18, with a pixel left free on each side in a smaller widget.
  const double side = std::min({18.0, double(width()) - 2, double(height()) - 2});
  const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
  QColor tint = tint_;
  if (!isEnabled()) tint.setAlphaF(0.4);
  if (isSelected()) {
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(box, 3, 3);
    QPen tick(Qt::white, std::max(1.5, side / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    // The tick is laid out on a grid of 18 units, so it scales with the box: at a side of 9, one
    // unit is half a pixel.
    const double u = side / 18;
    p.drawPolyline(QPolygonF{QPointF(box.left() + 4 * u, box.top() + 9.5 * u),
                             QPointF(box.left() + 7.5 * u, box.top() + 13 * u),
                             QPointF(box.left() + 14 * u, box.top() + 5.5 * u)});
  } else {
    p.setPen(QPen(isDown() ? tint : QColor(160, 160, 166), 1.2));
    p.setBrush(Qt::white);
    // Inset by half the pen width of 1.2, which keeps the whole outline inside the box.
    p.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 3, 3);
  }
}

// ---- Switch ---------------------------------------------------------------

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::NoFocus);
  resize(sizeHint());
  // clicked comes after the checked state has flipped, so actions see the new state. It is not
  // sent when code sets the state, so only a click runs them.
  connect(this, &QAbstractButton::clicked, this, [this] {
    const auto actions = actions_;
    for (const Action& a : actions) a(*this);
  });
}

void Switch::toggleByUser() {
  if (isEnabled()) click();
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double radius = r.height() / 2;
  QColor track = isOn() ? onTint_ : QColor(229, 229, 234);
  if (!isEnabled()) track.setAlphaF(0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(track);
  p.drawRoundedRect(r, radius, radius);
  // The knob keeps 2 clear of the track on its outer side. In a widget of 51 by 31 the track runs
  // from 1 to 50 and the knob is 25 wide, at x 3 when off and 23 when on.
  const double d = r.height() - 4;
  const double x = isOn() ? r.right() - 2 - d : r.left() + 2;
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
  p.drawEllipse(QRectF(x, r.top() + 2, d, d));
}

// ---- SegmentedControl -----------------------------------------------------

SegmentedControl::SegmentedControl(const std::vector<QString>& titles, QWidget* parent) : QWidget(parent) {
  setFont(systemFont(13));
  for (const QString& t : titles) segments_.push_back({t, true});
}

void SegmentedControl::insertSegment(const QString& title, int index) {
  index = std::clamp(index, 0, numberOfSegments());
  segments_.insert(segments_.begin() + index, {title, true});
  // Keeps the same segment selected when one goes in at or before it: with 1 selected, inserting
  // at 1 makes it 2, inserting at 2 changes nothing. No selection is -1 and stays so, since the
  // index is at least 0.
  if (selected_ >= index) ++selected_;
  updateGeometry();
  update();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = -1;
  update();
}

void SegmentedControl::setTitle(const QString& title, int segment) {
  if (segment < 0 || segment >= numberOfSegments()) return;
  segments_[segment].title = title;
  update();
}

QString SegmentedControl::titleForSegment(int segment) const {
  if (segment < 0 || segment >= numberOfSegments()) return {};
  return segments_[segment].title;
}

void SegmentedControl::setEnabledForSegment(bool enabled, int segment) {
  if (segment < 0 || segment >= numberOfSegments()) return;
  segments_[segment].enabled = enabled;
  update();
}

bool SegmentedControl::isEnabledForSegment(int segment) const {
  return segment >= 0 && segment < numberOfSegments() && segments_[segment].enabled;
}

// An index out of range clears the selection. A disabled segment can be selected this way, and no
// actions run; both differ from tapSegment.
void SegmentedControl::setSelectedSegmentIndex(int index) {
  selected_ = (index >= 0 && index < numberOfSegments()) ? index : -1;
  update();
}

void SegmentedControl::setTitleColors(const QColor& normal, const QColor& selected) {
  normalTitle_ = normal;
  selectedTitle_ = selected;
  update();
}

void SegmentedControl::tapSegment(int segment) {
  if (!isEnabled() || !isEnabledForSegment(segment)) return;
  const bool changed = segment != selected_;
  // Stored before the actions run, so they read the new index.
  selected_ = segment;
  update();
  // A tap on the selected segment sends nothing, as on the phone.
  if (!changed) return;
  const auto actions = actions_;
  for (const Action& a : actions) a(*this);
}

// Widths are fractional, so the segments fill the control without a gap: three in 100 pixels start
// at 0, 33.3 and 66.7. The index is not checked here.
QRectF SegmentedControl::segmentRect(int segment) const {
  if (segments_.empty()) return {};
  const double w = double(width()) / numberOfSegments();
  return QRectF(segment * w, 0, w, height());
}

int SegmentedControl::segmentAt(QPointF p) const {
  if (segments_.empty() || width() <= 0) return -1;
  const int i = int(p.x() / (double(width()) / numberOfSegments()));
  return (i >= 0 && i < numberOfSegments() && p.y() >= 0 && p.y() <= height()) ? i : -1;
}

bool SegmentedControl::isTitleCut(int segment) const {
  if (segment < 0 || segment >= numberOfSegments()) return false;
  const QFontMetricsF fm(font());
  // The 4 matches the margin that paintEvent takes off before eliding, so this agrees with what is
  // drawn.
  return fm.horizontalAdvance(segments_[segment].title) > segmentRect(segment).width() - 4 + 0.5 ||
         fm.height() > height() + 1.0;
}

QSize SegmentedControl::sizeHint() const {
  QFontMetricsF fm(font());
  double w = 0;
  // All segments are equally wide, so the widest title sets the width for each: titles of 30 and
  // 50 give 2 * 70 = 140.
  for (const Segment& s : segments_) w = std::max(w, fm.horizontalAdvance(s.title) + 20);
  return QSize(int(std::ceil(w * std::max(1, numberOfSegments()))), 29);
}

// Accepting the press makes Qt send the release here too; an ignored press would go on to the
// parent.
void SegmentedControl::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e) {
  // The place of the release decides, not that of the press, so sliding to another segment before
  // letting go picks that one.
  const int i = segmentAt(e->position());
  if (i >= 0) tapSegment(i);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixel puts the one-pixel outline on pixel centres, where it stays sharp under
  // antialiasing.
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (background_.alpha() > 0) p.fillRect(rect(), background_);
  QFontMetricsF fm(font());
  p.setFont(font());
  // An invalid colour means none was set, and the style then chooses one.
  const QColor normalTitle = normalTitle_.isValid() ? normalTitle_ : (style_ == Style::Bordered ? tint_ : QColor(51, 51, 51));
  const QColor selectedTitle = selectedTitle_.isValid() ? selectedTitle_ : (style_ == Style::Bordered ? QColor(Qt::white) : tint_);
  if (style_ == Style::Bordered) {
    QPainterPath outline;
    outline.addRoundedRect(bounds, 4, 4);
    if (selected_ >= 0) {
      p.save();
      // The clip makes the fill of the first or last segment follow the rounded corners. It is
      // undone before the outline and the dividers are drawn on top.
      p.setClipPath(outline);
      p.fillRect(segmentRect(selected_), tint_);
      p.restore();
    }
    p.setPen(QPen(tint_, 1));
    p.drawPath(outline);
    for (int i = 1; i < numberOfSegments(); ++i) {
      const double x = segmentRect(i).left();
      p.drawLine(QPointF(x, bounds.top()), QPointF(x, bounds.bottom()));
    }
  }
  for (int i = 0; i < numberOfSegments(); ++i) {
    const QRectF r = segmentRect(i);
    QColor c = i == selected_ ? selectedTitle : normalTitle;
    if (!segments_[i].enabled || !isEnabled()) c.setAlphaF(c.alphaF() * 0.4);
    p.setPen(c);
    const QString t = fm.elidedText(segments_[i].title, Qt::ElideRight, r.width() - 4);
    p.drawText(r, Qt::AlignCenter, t);
    if (style_ == Style::Underline && i == selected_) {
      // The line is as wide as the title as shown, after eliding, and no wider than the segment.
      const double tw = std::min(r.width(), fm.horizontalAdvance(t));
      p.fillRect(QRectF(r.center().x() - tw / 2, r.bottom() - 2, tw, 2), tint_);
    }
  }
}

// ---- PageControl ----------------------------------------------------------

PageControl::PageControl(QWidget* parent) : QWidget(parent) {}

void PageControl::setNumberOfPages(int n) {
  pages_ = std::max(0, n);
  // Keeps the current page within the new count: on page 4 of 5, a change to 3 pages moves it to
  // 2. Without pages it is 0.
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  update();
}

void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  update();
}

QSize PageControl::sizeHint() const { return QSize(std::max(1, pages_) * 16, 37); }

void PageControl::tapAt(QPointF p) {
  if (!isEnabled() || pages_ < 2) return;
  // The left half steps back, the right half forward, one page at a time. At either end the clamp
  // gives the same page, and the tap then sends nothing.
  const int next = std::clamp(current_ + (p.x() < width() / 2.0 ? -1 : 1), 0, pages_ - 1);
  if (next == current_) return;
  current_ = next;
  update();
  const auto actions = actions_;
  for (const Action& a : actions) a(*this);
}

void PageControl::mousePressEvent(QMouseEvent* e) { e->accept(); }
void PageControl::mouseReleaseEvent(QMouseEvent* e) { tapAt(e->position()); }

void PageControl::paintEvent(QPaintEvent*) {
  if (pages_ == 0 || (hidesForSingle_ && pages_ == 1)) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Dots shrink with a control lower than 7. At full size the gap is 9.1, so three pages take 21 +
  // 18.2 = 39.2, centred in the width.
  const double d = std::min(7.0, double(height()));
  const double gap = d * 1.3;
  const double total = pages_ * d + (pages_ - 1) * gap;
  double x = (width() - total) / 2;
  const double y = (height() - d) / 2;
  p.setPen(Qt::NoPen);
  for (int i = 0; i < pages_; ++i) {
    p.setBrush(i == current_ ? currentDot_ : dot_);
    if (d < 4) p.drawRect(QRectF(x, y, d, d));  // a hairline bar: square dots
    else p.drawEllipse(QRectF(x, y, d, d));
    x += d + gap;
  }
}

// ---- ImageView ------------------------------------------------------------

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}
ImageView::ImageView(const Image& image, QWidget* parent) : QWidget(parent), image_(image) {
  resize(sizeHint());
}

QSize ImageView::sizeHint() const {
  const QSizeF s = image_.size();
  return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

// Where the image lands in the widget. ScaleAspectFill and Center can reach beyond the bounds, and
// paintEvent clips the overhang. An empty size returns early, which also keeps the divisions below
// from dividing by zero.
QRectF ImageView::imageRect() const {
  const Image& img = (isHighlighted_ && !highlighted_.isNull()) ? highlighted_ : image_;
  const QRectF b(rect());
  const QSizeF s = img.size();
  if (img.isNull() || s.isEmpty()) return {};
  switch (mode_) {
    case ContentMode::ScaleToFill: return b;
    case ContentMode::Center:
      return QRectF(b.center().x() - s.width() / 2, b.center().y() - s.height() / 2, s.width(), s.height());
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      const double kx = b.width() / s.width();
      const double ky = b.height() / s.height();
      // The smaller factor shows the whole image, the larger covers the whole view. For 100 by 50
      // in a view of 200 by 200 the factors are 2 and 4: fit gives 200 by 100, fill gives 400 by
      // 200.
      const double k = mode_ == ContentMode::ScaleAspectFit ? std::min(kx, ky) : std::max(kx, ky);
      const QSizeF t(s.width() * k, s.height() * k);
      return QRectF(b.center().x() - t.width() / 2, b.center().y() - t.height() / 2, t.width(), t.height());
    }
  }
  return b;
}

void ImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  style_.paint(p, QRectF(rect()));
  if (style_.cornerRadius > 0) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), style_.cornerRadius, style_.cornerRadius);
    p.setClipPath(clip);
  } else {
    p.setClipRect(rect());
  }
  const Image& img = (isHighlighted_ && !highlighted_.isNull()) ? highlighted_ : image_;
  if (img.isMissingArtwork()) {
    Image::drawPlaceholder(p, QRectF(rect()));
    return;
  }
  img.draw(p, imageRect());
}

bool ImageView::drawsNothing() const {
  return image_.isNull() && !image_.isMissingArtwork() && style_.background.alpha() == 0 && style_.borderWidth <= 0;
}

// ---- ActivityIndicator ----------------------------------------------------

ActivityIndicator::ActivityIndicator(QWidget* parent, Style style) : QWidget(parent) {
  // The style comes first because the sizeHint used below depends on it.
  setStyle(style);
  // Twelve steps of 83 ms make one turn in about a second.
  timer_.setInterval(83);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % 12;
    update();
  });
  resize(sizeHint());
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (hidesWhenStopped_) hide();
}

void ActivityIndicator::setStyle(Style s) {
  style_ = s;
  // Overwrites color_, so a colour of one's own has to be set after the style.
  color_ = s == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
  updateGeometry();
  update();
}

QSize ActivityIndicator::sizeHint() const { return style_ == Style::WhiteLarge ? QSize(37, 37) : QSize(20, 20); }

void ActivityIndicator::startAnimating() {
  // A running timer is left alone, since starting it again would restart the current interval.
  if (!timer_.isActive()) timer_.start();
  show();
}

void ActivityIndicator::stopAnimating() {
  timer_.stop();
  if (hidesWhenStopped_) hide();
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  // When stopped, visibility follows at once; while running, the new setting waits for
  // stopAnimating.
  if (!isAnimating()) setVisible(!on);
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(width(), height());
  const double outer = side / 2;
  const double inner = outer * 0.45;
  const double w = std::max(1.5, side / 12);
  p.translate(width() / 2.0, height() / 2.0);
  for (int i = 0; i < 12; ++i) {
    QColor c = color_;
    // Adding 12 keeps the remainder from going negative. At step 3, spoke 3 is the faintest with
    // 0.25 and spoke 2 the strongest with 1.0; the strength fades backwards from there. As step_
    // grows, the bright spoke moves clockwise.
    c.setAlphaF(0.25 + 0.75 * double((i - step_ + 12) % 12) / 11.0);
    QPen pen(c, w, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.save();
    p.rotate(i * 30.0);
    // The round cap reaches half the pen width past the end, so the line stops that much short of
    // the rim.
    p.drawLine(QPointF(0, -inner), QPointF(0, -outer + w / 2));
    p.restore();
  }
}

// ---- glyphs prepared ahead ----

std::vector<ShownText> textsShownIn(const QWidget& root) {
  std::vector<ShownText> texts;
  const auto add = [&texts](const QFont& font, const QString& text) {
    if (text.isEmpty()) return;
    for (const ShownText& known : texts)
      if (known.text == text && known.font == font) return;
    texts.push_back({font, text});
  };
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    // Asks whether the widget would show once root does, so this also works before root is on
    // screen.
    if (!widget->isVisibleTo(&root)) continue;
    if (const auto* label = qobject_cast<const Label*>(widget)) add(label->fittedFont(), label->text());
    else if (const auto* button = qobject_cast<const Button*>(widget)) add(button->fittedTitleFont(), button->currentTitle());
  }
  return texts;
}

// Draws the texts into a throwaway image so that their glyphs are already rasterised when the
// widgets first paint. That helps only if the fonts equal those used for painting, which is why
// textsShownIn gathers the fitted ones.
void prepareGlyphs(const std::vector<ShownText>& texts) {
  if (texts.empty()) return;
  // The window's backing store is opaque: glyphs drawn on an opaque image go
  // to the same cache as the window's (the cache is kept per pixel format).
  QImage scratch(64, 64, QImage::Format_RGB32);
  QPainter painter(&scratch);
  for (const ShownText& shown : texts) {
    painter.setFont(shown.font);
    painter.drawText(QPointF(0, QFontMetricsF(shown.font).ascent()), shown.text);
  }
}

}  // namespace platform::ui
