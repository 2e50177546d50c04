/*
 * Judges how a window looks by walking its widget tree and reading geometry, fonts and rendered
 * pixels. check() has collect() list the visible controls with their rectangles, tests each one
 * alone for reach, cut text and blank items, then sends the texts of the visible widgets through
 * checkTexts(), and last compares the controls in pairs for overlap. The set of controls found out
 * of reach passes from the first step to the text step, so one cut is not told twice. Exemptions
 * and the texts that widgets paint themselves travel as dynamic properties on the widgets.
 * Geometry is read as it stands, so the layout must be settled before the call.
 */
#include "platform/ui/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVariant>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <set>

#include "platform/ui/Canvas.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace platform::ui::layout {

namespace layoutcheck_detail {

// The overlay and text-cut properties are yes/no flags read through hasFlag(), so one set on a
// container holds for all it contains. The painted-texts property is a list and belongs to the one
// widget that carries it.
constexpr const char* kOverlayProperty = "velkLayoutOverlay";
constexpr const char* kTextCutProperty = "velkLayoutTextCutAllowed";
// Matched against the object name of a layer in check(): controls of this layer are compared with
// those of other layers too.
constexpr const char* kDockName = "velkInputDock";
constexpr const char* kPaintedProperty = "velkLayoutPaintedTexts";
// Rectangles that share a one-point border do not overlap.
constexpr double kOverlapSlack = 1.0;

// The kind decides what may overlap and how far collect() looks: two controls that are not Display
// are compared even when neither draws, and Scroll is the one kind whose children are controls in
// their own right.
enum class ControlKind { None, Display, Interactive, Scroll };

// A snapshot made by collect(). The pointers are borrowed from the widget tree, and the rectangles
// do not follow later moves or scrolling.
struct CheckedControl {
  QWidget* widget = nullptr;
  ControlKind kind = ControlKind::None;
  bool draws = true;
  bool overlay = false;
  QWidget* layer = nullptr;
  QWidget* scope = nullptr;  // the scroll content it moves with, else its layer
  // Free of the scroll offset when the scope is scroll content, so rows out of sight can still be
  // compared with each other.
  QRectF inScope;            // its rectangle in the scope, cut by the views between
  QRectF inWindow;           // what of it the window shows
};

// ScrollView is asked for first, so it gets Scroll whatever the later tests would say. A plain
// container gets None and is not recorded, but collect() still looks inside it.
ControlKind kindOf(const QWidget* w) {
  if (qobject_cast<const ScrollView*>(w)) return ControlKind::Scroll;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
      qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const SegmentedControl*>(w) ||
      qobject_cast<const PageControl*>(w) || qobject_cast<const SearchBar*>(w) || qobject_cast<const Picker*>(w) ||
      qobject_cast<const DatePicker*>(w))
    return ControlKind::Interactive;
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const ImageView*>(w) ||
      qobject_cast<const ActivityIndicator*>(w) || qobject_cast<const CanvasView*>(w))
    return ControlKind::Display;
  return ControlKind::None;
}

// Label is tested before QLabel because its background counts as well: with no text it still draws
// unless the background's alpha is 0. Types without a test of their own count as drawing.
bool drawsSomething(const QWidget* w) {
  if (auto* label = qobject_cast<const Label*>(w))
    return !label->text().isEmpty() || label->backgroundColor().alpha() > 0;
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (!label->text().isEmpty()) return true;
    return !label->pixmap().isNull();
  }
  if (auto* button = qobject_cast<const Button*>(w)) return !button->drawsNothing();
  if (auto* image = qobject_cast<const ImageView*>(w)) return !image->drawsNothing();
  return true;
}

// The walk goes up through all parents and stops at the first true. A false set on a child
// therefore does not undo a true on a view above it.
bool hasFlag(const QWidget* w, const char* property) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p->property(property).toBool()) return true;
  return false;
}

// Qt's mapTo() needs `ancestor` to be the widget itself or a parent of it at some depth; callers
// pass the window or a view met on the way up.
QRectF rectIn(const QWidget* w, const QWidget* ancestor) {
  return QRectF(QPointF(w->mapTo(ancestor, QPoint(0, 0))), QSizeF(w->size()));
}

// The scroll content view `w` lies directly in, when its parent scrolls it.
bool isScrollContent(const QWidget* w) {
  auto* scroll = w ? qobject_cast<const ScrollView*>(w->parentWidget()) : nullptr;
  return scroll && scroll->contentView() == w;
}

// One point may go missing in each direction: of 100 x 20, a kept part of 99 x 20 passes and one
// of 98 x 20 is a loss. A part cut away entirely has no width and so counts as lost, if the whole
// was wider than the slack.
bool lostArea(const QRectF& whole, const QRectF& kept) {
  return kept.width() < whole.width() - kOverlapSlack || kept.height() < whole.height() - kOverlapSlack;
}

QString rectText(const QRectF& r) {
  return QStringLiteral("(%1, %2, %3 x %4)")
      .arg(std::lround(r.x()))
      .arg(std::lround(r.y()))
      .arg(std::lround(r.width()))
      .arg(std::lround(r.height()));
}

// Keeps a finding on one line and short: 24 characters pass unchanged, while 25 become the first
// 23 and an ellipsis.
QString shortText(QString text) {
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (text.size() > 24) text = text.left(23) + QChar(0x2026);
  return text;
}

// Adds `w` and what lies below it to `out`, parents before children. `layer` is the direct child
// of the window that the walk began in, and `insideControl` is true below a control that is not a
// scroll view.
void collect(QWidget* window, QWidget* w, QWidget* layer, bool insideControl, std::vector<CheckedControl>& out) {
  // isVisibleTo() asks whether the widget would show if the window did, so the window itself need
  // not be on screen. A hidden widget takes its whole subtree out of the check.
  if (!w->isVisibleTo(window) && w != window) return;
  const ControlKind kind = kindOf(w);
  if (kind != ControlKind::None && !insideControl) {
    CheckedControl c;
    c.widget = w;
    c.kind = kind;
    c.draws = drawsSomething(w);
    c.overlay = hasFlag(w, kOverlayProperty);
    c.layer = layer;
    // Scope: the nearest scroll content above it, else the layer.
    QRectF r(QPointF(0, 0), QSizeF(w->size()));
    const QWidget* child = w;
    QWidget* scope = layer;
    // Each turn moves the rectangle into the parent's coordinates and cuts it there. At the scope
    // the loop ends before cutting, so a control that sticks out of its scroll content or layer
    // keeps its full size there.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      r.translate(QPointF(child->pos()));
      if (isScrollContent(p) || p == layer) {
        scope = p;
        break;
      }
      r &= QRectF(QPointF(0, 0), QSizeF(p->size()));
      child = p;
    }
    c.scope = scope;
    c.inScope = r;
    // Unlike the rectangle in the scope, this one is cut by every view up to the window, scroll
    // views included. It is empty for a row scrolled out of sight.
    QRectF shown = rectIn(w, window);
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) shown &= rectIn(p, window);
    shown &= QRectF(window->rect());
    c.inWindow = shown;
    out.push_back(c);
  }
  // Once true it stays true for the whole subtree, so the label inside a button is taken as part
  // of the button and never reported as overlapping it.
  const bool inside = insideControl || (kind != ControlKind::None && kind != ControlKind::Scroll);
  for (QObject* o : w->children())
    if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow())
      collect(window, child, layer == window ? child : layer, inside, out);
}

// The part of the control that the views holding it let through, up to the
// first scroll content (scrolling brings the rest) or the window.
QRectF reachablePart(const QWidget* w, const QWidget* window, QRectF* whole) {
  QRectF r = rectIn(w, window);
  *whole = r;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    // The cut comes before the test that ends the loop: what sticks out of the scroll content
    // itself counts as lost, since no scrolling reaches it, while the scroll view's own edge takes
    // nothing away.
    r &= p == window ? QRectF(window->rect()) : rectIn(p, window);
    if (p == window || isScrollContent(p)) break;
  }
  return r;
}

// Each type is measured in its own way, the toolkit's own classes before the Qt bases. Types not
// named here, such as multi-line editors, are not judged and return false.
bool textCut(const QWidget* w) {
  if (auto* label = qobject_cast<const Label*>(w)) return label->isTextCut();
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    // The font metrics below measure plain characters and would count markup as text, so rich text
    // is left out.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return false;
    const QRect r = label->contentsRect();
    const QFontMetricsF fm(label->font());
    // A wrapped text gives way in height, not width: it is cut when its lines at the present width
    // need over one point more than the label has.
    if (label->wordWrap()) return label->heightForWidth(label->width()) > label->height() + 1;
    return fm.horizontalAdvance(label->text()) > r.width() + 0.5 || fm.height() > r.height() + 1;
  }
  if (auto* button = qobject_cast<const Button*>(w)) return button->isTitleCut();
  if (auto* button = qobject_cast<const QAbstractButton*>(w))
    return !button->text().isEmpty() && button->sizeHint().width() > button->width();
  if (auto* segments = qobject_cast<const SegmentedControl*>(w)) {
    for (int i = 0; i < segments->numberOfSegments(); ++i)
      if (segments->isTitleCut(i)) return true;
    return false;
  }
  if (auto* field = qobject_cast<const QLineEdit*>(w)) {
    const QFontMetricsF fm(field->font());
    // With contents 100 wide and text margins of 8 on both sides, 100 - 8 - 8 - 4 leaves 80
    // points: a text of 80.5 passes and one of 81 is cut. displayText() is measured, so a password
    // counts by its mask characters.
    const QMargins margins = field->textMargins();
    // Qt keeps two points free at each side of the text.
    const double room = field->contentsRect().width() - margins.left() - margins.right() - 4;
    if (fm.height() > field->height() + 1) return true;
    // A text wider than the box shows only a part of it, whichever part the
    // cursor leaves in sight.
    const QString shown = field->text().isEmpty() ? field->placeholderText() : field->displayText();
    return !shown.isEmpty() && fm.horizontalAdvance(shown) > room + 0.5;
  }
  return false;
}

// What the window shows of the cell (whatever lies over it included) is one colour.
bool paintsNothing(QWidget* window, const QRect& shown) {
  // The picture may hold more pixels than `shown` has points on a dense screen, so the loops run
  // over the picture's own size.
  const QImage picture = window->grab(shown).toImage();
  // No picture at all counts as nothing painted.
  if (picture.isNull() || picture.width() == 0 || picture.height() == 0) return true;
  const QRgb first = picture.pixel(0, 0);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != first) return false;
  return true;
}

// Looks at the cells of tables and collections that lie directly in the content view; other
// controls return at once.
void checkItems(QWidget* window, const CheckedControl& c, std::vector<Finding>& out) {
  auto* scroll = qobject_cast<ScrollView*>(c.widget);
  if (!scroll || !(qobject_cast<TableView*>(scroll) || qobject_cast<CollectionView*>(scroll))) return;
  const QRectF viewport = rectIn(scroll, window) & c.inWindow;
  for (QObject* o : scroll->contentView()->children()) {
    auto* cell = qobject_cast<QWidget*>(o);
    if (!cell || !cell->isVisibleTo(window)) continue;
    if (!qobject_cast<TableViewCell*>(cell) && !qobject_cast<CollectionViewCell*>(cell)) continue;
    const QRectF whole = rectIn(cell, window);
    const QRect shown = (whole & viewport).toAlignedRect() & window->rect();
    // A strip under two points is too thin to judge: it could well be one colour in a properly
    // drawn cell.
    if (shown.width() < 2 || shown.height() < 2) continue;
    // An item in full sight: what the window shows of it (whatever covers it
    // included); one at the edge: the item's own picture, as its visible
    // strip may be blank margin.
    const bool inFull = shown.width() >= int(whole.width()) && shown.height() >= int(whole.height());
    if (inFull ? paintsNothing(window, shown) : paintsNothing(cell, cell->rect()))
      out.push_back({Finding::Rule::BlankItem, describe(cell), describe(scroll),
                     QStringLiteral("item at %1 is one flat colour").arg(rectText(rectIn(cell, window)))});
  }
}

// A text a widget shows: where it is drawn, in the widget's coordinates,
// and the font it is drawn with.
struct DrawnText {
  QRectF rect;
  QFont font;
};

// Empty when the widget has no text to show; a placeholder counts as text. Where the exact place
// of the text is not worked out, as for plain Qt buttons, segments and editors, the whole box
// stands for it.
std::optional<DrawnText> drawnText(const QWidget* w) {
  if (auto* label = qobject_cast<const Label*>(w)) {
    if (label->text().isEmpty()) return std::nullopt;
    return DrawnText{label->textRect(), label->fittedFont()};
  }
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty()) return std::nullopt;
    const QRectF box(label->contentsRect());
    if (label->textFormat() == Qt::RichText || label->wordWrap()) return DrawnText{box, label->font()};
    const QFontMetricsF fm(label->font());
    // The measured rectangle is not held to the box, so a line too long for its label reaches past
    // it and can be found cut by a parent.
    return DrawnText{fm.boundingRect(box, int(label->alignment()), label->text()), label->font()};
  }
  if (auto* button = qobject_cast<const Button*>(w)) {
    if (button->currentTitle().isEmpty()) return std::nullopt;
    return DrawnText{button->titleRect(), button->fittedTitleFont()};
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return std::nullopt;
    return DrawnText{QRectF(button->rect()), button->font()};
  }
  if (auto* field = qobject_cast<const QLineEdit*>(w)) {
    if (field->text().isEmpty() && field->placeholderText().isEmpty()) return std::nullopt;
    return DrawnText{QRectF(field->contentsRect()), field->font()};
  }
  if (auto* segments = qobject_cast<const SegmentedControl*>(w)) {
    if (segments->numberOfSegments() == 0) return std::nullopt;
    return DrawnText{QRectF(segments->rect()), segments->font()};
  }
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
    if (plain->toPlainText().isEmpty() && plain->placeholderText().isEmpty()) return std::nullopt;
    return DrawnText{QRectF(plain->rect()), plain->font()};
  }
  if (auto* rich = qobject_cast<const QTextEdit*>(w)) {
    if (rich->toPlainText().isEmpty() && rich->placeholderText().isEmpty()) return std::nullopt;
    return DrawnText{QRectF(rich->rect()), rich->font()};
  }
  return std::nullopt;
}

// Whether `p` scrolls what it holds: the content view of a scroll view, or
// the viewport of a Qt scroll area.
bool scrollsItsChildren(const QWidget* p) {
  if (isScrollContent(p)) return true;
  auto* area = p ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
  return area && area->viewport() == p;
}

// The first view holding `w` (below `window`, up to the content it scrolls
// with) whose bounds cut `text`; null when none does.
const QWidget* clippingAncestor(const QWidget* w, const QWidget* window, const QRectF& text, QRectF* inAncestor) {
  // Runs up to but not including the window, whose edge is left to the reach test in check(). In a
  // view 100 wide, a text ending at 101 passes and one ending at 102 is cut.
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    if (scrollsItsChildren(p)) break;  // scrolling brings the rest into sight
    const QRectF r = text.translated(QPointF(w->mapTo(p, QPoint(0, 0))));
    const QRectF bounds(QPointF(0, 0), QSizeF(p->size()));
    if (r.left() < bounds.left() - kOverlapSlack || r.top() < bounds.top() - kOverlapSlack ||
        r.right() > bounds.right() + kOverlapSlack || r.bottom() > bounds.bottom() + kOverlapSlack) {
      *inAncestor = r;
      return p;
    }
  }
  return nullptr;
}

// The texts a widget paints itself, as it paints them now.
void checkPaintedTexts(QWidget* w, std::vector<Finding>& out) {
  // A widget that never reported texts has no such property and is skipped, which also spares it
  // the painting below.
  if (!w->property(kPaintedProperty).isValid()) return;
  (void)w->grab();  // paints it, which renews its report
  for (const PaintedText& painted : paintedTexts(w)) {
    if (painted.text.isEmpty()) continue;
    const QString where = describe(w) + QStringLiteral(" \"") + shortText(painted.text) + QLatin1Char('"');
    // QFontInfo tells the size of the font really used, and gives pixels even when the font was
    // set in points.
    const int pixels = QFontInfo(painted.font).pixelSize();
    if (pixels < kSmallestTextPixels)
      out.push_back({Finding::Rule::SmallText, where, {}, QStringLiteral("drawn at %1 px").arg(pixels)});
    if (isTextCutAllowed(w)) continue;
    const QFontMetricsF fm(painted.font);
    // Three signs of a cut: the widget shortened the string itself ("Settings" shown as "Sett…"),
    // the shown string is wider than its box, or the line is taller than it.
    if (painted.shown != painted.text || fm.horizontalAdvance(painted.shown) > painted.box.width() + 0.5 ||
        fm.height() > painted.box.height() + 1)
      out.push_back({Finding::Rule::TextCut, where, {},
                     QStringLiteral("drawn as \"%1\" in %2").arg(painted.shown, rectText(painted.box))});
  }
}

// Goes through all visible descendants, not just the controls collect() kept, so a label inside a
// button is measured too.
void checkTexts(QWidget* window, const std::set<const QWidget*>& outside, std::vector<Finding>& out) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || w->isWindow()) continue;
    checkPaintedTexts(w, out);
    const auto text = drawnText(w);
    if (!text || text->rect.isEmpty()) continue;
    const int pixels = QFontInfo(text->font).pixelSize();
    if (pixels < kSmallestTextPixels)
      out.push_back({Finding::Rule::SmallText, describe(w), {}, QStringLiteral("drawn at %1 px").arg(pixels)});
    // Stands after the size test on purpose: a text too small is told even for a control already
    // reported as out of reach or allowed to be cut.
    if (outside.count(w) || isTextCutAllowed(w)) continue;
    QRectF inAncestor;
    if (const QWidget* cutBy = clippingAncestor(w, window, text->rect, &inAncestor))
      out.push_back({Finding::Rule::TextClipped, describe(w), describe(cutBy),
                     QStringLiteral("text at %1 in a view of %2 x %3")
                         .arg(rectText(inAncestor))
                         .arg(cutBy->width())
                         .arg(cutBy->height())});
  }
}

}  // namespace layoutcheck_detail

// Replaces the widget's earlier report. An empty list is stored as well and keeps the widget among
// those that checkPaintedTexts() repaints. The map keys must match those read in paintedTexts().
void reportPaintedTexts(QWidget* widget, const std::vector<PaintedText>& texts) {
  if (!widget) return;
  QVariantList report;
  for (const PaintedText& t : texts)
    report.push_back(QVariantMap{{QStringLiteral("text"), t.text},
                                 {QStringLiteral("shown"), t.shown},
                                 {QStringLiteral("box"), t.box},
                                 {QStringLiteral("font"), QVariant::fromValue(t.font)}});
  widget->setProperty(layoutcheck_detail::kPaintedProperty, report);
}

// Gives the last stored report, which may be older than the widget's present state unless it has
// been painted since. No report gives an empty list.
std::vector<PaintedText> paintedTexts(const QWidget* widget) {
  std::vector<PaintedText> texts;
  if (!widget) return texts;
  for (const QVariant& v : widget->property(layoutcheck_detail::kPaintedProperty).toList()) {
    const QVariantMap m = v.toMap();
    texts.push_back({m.value(QStringLiteral("text")).toString(), m.value(QStringLiteral("shown")).toString(),
                     m.value(QStringLiteral("box")).toRectF(), m.value(QStringLiteral("font")).value<QFont>()});
  }
  return texts;
}

// Takes the widget and all it holds out of the overlap comparison; reach, text and blank-item
// tests still apply to them.
void setOverlay(QWidget* widget, bool on) {
  if (widget) widget->setProperty(layoutcheck_detail::kOverlayProperty, on);
}

bool isOverlay(const QWidget* widget) { return layoutcheck_detail::hasFlag(widget, layoutcheck_detail::kOverlayProperty); }

// Silences the findings about cut and clipped text for the widget and all it holds, but not the
// one about text too small.
void setTextCutAllowed(QWidget* widget, bool on) {
  if (widget) widget->setProperty(layoutcheck_detail::kTextCutProperty, on);
}

bool isTextCutAllowed(const QWidget* widget) {
  return layoutcheck_detail::hasFlag(widget, layoutcheck_detail::kTextCutProperty);
}

QString Finding::toString() const {
  // Looked up by the rule's number, so the texts must stand in the order of the enum, and a new
  // rule needs its text here.
  static const char* names[] = {"outside the visible area", "overlap", "text cut", "blank item", "text cut by a parent",
                                "text too small"};
  // A full line reads: overlap: Button "OK" / Label "Total": (10, 20, 30 x 8) in common.
  QString line = QString::fromLatin1(names[static_cast<int>(rule)]) + QStringLiteral(": ") + control;
  if (!other.isEmpty()) line += QStringLiteral(" / ") + other;
  if (!detail.isEmpty()) line += QStringLiteral(": ") + detail;
  return line;
}

QString describe(const QWidget* widget) {
  if (!widget) return QStringLiteral("(none)");
  QString name = QString::fromLatin1(widget->metaObject()->className());
  // Drops the namespace: platform::ui::Button becomes Button. With no colon, lastIndexOf() gives
  // -1 and the whole name stays.
  name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  QString text;
  // For a field that hides its input, the placeholder is told instead of the typed text, so a
  // password does not end up in a report.
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
  else if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
  else if (auto* field = qobject_cast<const QLineEdit*>(widget))
    text = field->echoMode() == QLineEdit::Normal && !field->text().isEmpty() ? field->text() : field->placeholderText();
  else if (auto* segments = qobject_cast<const SegmentedControl*>(widget)) {
    QStringList titles;
    for (int i = 0; i < segments->numberOfSegments(); ++i) titles << segments->titleForSegment(i);
    text = titles.join(QLatin1Char('|'));
  }
  if (!text.isEmpty()) name += QStringLiteral(" \"") + layoutcheck_detail::shortText(text) + QLatin1Char('"');
  if (!widget->objectName().isEmpty()) name += QStringLiteral(" #") + widget->objectName();
  return name;
}

std::vector<Finding> check(QWidget* window) {
  using namespace layoutcheck_detail;
  std::vector<Finding> findings;
  if (!window) return findings;
  // Each direct child of the window that is not a window itself starts a layer of its own.
  std::vector<CheckedControl> controls;
  for (QObject* o : window->children())
    if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow()) collect(window, child, child, false, controls);

  std::set<const QWidget*> outside;
  for (const CheckedControl& c : controls) {
    // An empty label or image has nothing to miss. A button that draws nothing goes on, as it can
    // still be clicked and must be in reach.
    if (!c.draws && c.kind == ControlKind::Display) continue;
    QRectF whole;
    const QRectF kept = reachablePart(c.widget, window, &whole);
    // A control of no width or height shows nothing to reach (a text it holds is a cut).
    if (!whole.isEmpty() && lostArea(whole, kept)) {
      findings.push_back({Finding::Rule::OutsideVisibleArea, describe(c.widget), {},
                          QStringLiteral("at %1, shown %2").arg(rectText(whole), rectText(kept))});
      outside.insert(c.widget);
    }
    if (c.draws && !isTextCutAllowed(c.widget) && textCut(c.widget))
      findings.push_back({Finding::Rule::TextCut, describe(c.widget), {},
                          QStringLiteral("%1 x %2").arg(c.widget->width()).arg(c.widget->height())});
    checkItems(window, c, findings);
  }
  checkTexts(window, outside, findings);

  for (std::size_t i = 0; i < controls.size(); ++i) {
    const CheckedControl& a = controls[i];
    if (a.overlay) continue;
    // Starting after `i` takes each pair once and never a control with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const CheckedControl& b = controls[j];
      if (b.overlay) continue;
      const bool bothDraw = a.draws && b.draws;
      const bool bothTapped = a.kind != ControlKind::Display && b.kind != ControlKind::Display;
      // Two that draw would cover each other, and two that take clicks would compete for them. An
      // invisible button over a label does neither, so that pair is passed over.
      if (!bothDraw && !bothTapped) continue;
      const bool dock = a.layer->objectName() == QLatin1String(kDockName) ||
                        b.layer->objectName() == QLatin1String(kDockName);
      // Layers may lie over one another, as a presented card does over a screen, so controls of
      // different layers are compared just when one of them is in the dock.
      if (a.layer != b.layer && !dock) continue;
      // A list and a button in one of its rows always share area; that is nesting, not overlap.
      if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
      // In one scope the offset does not matter: rows at 900 to 940 and 930 to 970 share 10 points
      // even while scrolled out of sight. Across scopes, what counts is the area both show in the
      // window.
      const QRectF common = a.scope == b.scope ? (a.inScope & b.inScope) : (a.inWindow & b.inWindow);
      if (common.width() <= kOverlapSlack || common.height() <= kOverlapSlack) continue;
      findings.push_back({Finding::Rule::Overlap, describe(a.widget), describe(b.widget),
                          QStringLiteral("%1 in common").arg(rectText(common))});
    }
  }
  return findings;
}

}  // namespace platform::ui::layout
