/*
 * Builds each icon by handing a drawing lambda to one helper, which prepares a transparent image,
 * the scale and a round pen, runs the lambda at once and wraps the pixels as a platform image. The
 * lambdas place their points as fractions of the size, so a shape keeps its proportions at
 * different sizes. They start with a pen in the icon's colour and no brush: outline icons draw
 * straight away, while solid ones set a brush and mostly drop the pen first.
 */
#include "QV_Quotation/screens/Base/Quotation_Icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

// `draw` works in points, because the painter is already scaled by two. Size 22 gives a 44-pixel
// image and a pen of 22 / 11 = 2 points. Size 14 would give 1.27, so the floor of 1.5 applies and
// small icons keep a visible line.
platform::ui::Image drawQuotationIcon(double size, const QColor& color,
                                      const std::function<void(QPainter&, double)>& draw) {
  constexpr double kScale = 2.0;
  // Rounded up so a fractional size keeps its last partial pixel: 10.3 points need 20.6 pixels and
  // get 21.
  const int pixels = static_cast<int>(std::ceil(size * kScale));
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(kScale, kScale);
  QPen pen(color, std::max(1.5, size / 11));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  draw(painter, size);
  // Painting is finished before the image is handed on, so no active painter still holds it.
  painter.end();
  return platform::ui::Image(image, kScale);
}

}  // namespace

namespace Quotation_Icons {

platform::ui::Image refresh(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [color](QPainter& p, double s) {
    const QRectF ring(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // runs from 60 to 350 degrees and leaves a 70-degree gap at the right.
    p.drawArc(ring, 60 * 16, 290 * 16);
    // The arrow head at the arc's open end.
    const double cx = s * 0.5 + s * 0.3 * std::cos(60 * M_PI / 180);
    // The sine is subtracted because y grows downwards. At size 22 the arc's start lies at about
    // (14.3, 5.3), and the head is built around that point.
    const double cy = s * 0.5 - s * 0.3 * std::sin(60 * M_PI / 180);
    QPainterPath head;
    head.moveTo(cx + s * 0.16, cy - s * 0.02);
    head.lineTo(cx - s * 0.02, cy - s * 0.12);
    head.lineTo(cx - s * 0.01, cy + s * 0.1);
    head.closeSubpath();
    p.setBrush(color);
    p.drawPath(head);
  });
}

platform::ui::Image search(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [](QPainter& p, double s) {
    p.drawEllipse(QRectF(s * 0.18, s * 0.18, s * 0.48, s * 0.48));
    p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.84, s * 0.84));
  });
}

platform::ui::Image add(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [](QPainter& p, double s) {
    p.drawLine(QPointF(s * 0.5, s * 0.15), QPointF(s * 0.5, s * 0.85));
    p.drawLine(QPointF(s * 0.15, s * 0.5), QPointF(s * 0.85, s * 0.5));
  });
}

platform::ui::Image remove(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [color](QPainter& p, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    // The bar is cut out of the disc, so it reads in any colour on any bar.
    QPen bar(Qt::black, std::max(1.5, s / 9));
    bar.setCapStyle(Qt::RoundCap);
    p.setPen(bar);
    // Clear mode makes the covered pixels transparent whatever the pen's colour, so the black is
    // never seen. It must come after the disc, which has to be drawn normally.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
  });
}

platform::ui::Image more(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [color](QPainter& p, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Centre and radii are given here, not a rectangle: at size 22 the centres are at x 4.84, 11
    // and 17.16, with a radius of 1.76.
    for (const double x : {0.22, 0.5, 0.78}) p.drawEllipse(QPointF(s * x, s * 0.5), s * 0.08, s * 0.08);
  });
}

platform::ui::Image share(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [](QPainter& p, double s) {
    // The path is left open between 0.35 and 0.65 at the top, so the arrow's shaft can pass
    // through the gap.
    QPainterPath box;
    box.moveTo(s * 0.35, s * 0.4);
    box.lineTo(s * 0.2, s * 0.4);
    box.lineTo(s * 0.2, s * 0.85);
    box.lineTo(s * 0.8, s * 0.85);
    box.lineTo(s * 0.8, s * 0.4);
    box.lineTo(s * 0.65, s * 0.4);
    p.drawPath(box);
    p.drawLine(QPointF(s * 0.5, s * 0.62), QPointF(s * 0.5, s * 0.12));
    p.drawLine(QPointF(s * 0.36, s * 0.26), QPointF(s * 0.5, s * 0.12));
    p.drawLine(QPointF(s * 0.64, s * 0.26), QPointF(s * 0.5, s * 0.12));
  });
}

platform::ui::Image comment(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [](QPainter& p, double s) {
    QPainterPath balloon;
    balloon.addRoundedRect(QRectF(s * 0.14, s * 0.18, s * 0.72, s * 0.5), s * 0.12, s * 0.12);
    p.drawPath(balloon);
    // Both tail strokes end on the balloon's lower edge, which is at 0.18 + 0.5 = 0.68.
    p.drawLine(QPointF(s * 0.34, s * 0.68), QPointF(s * 0.3, s * 0.86));
    p.drawLine(QPointF(s * 0.3, s * 0.86), QPointF(s * 0.5, s * 0.68));
  });
}

platform::ui::Image moveToTop(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [](QPainter& p, double s) {
    p.drawLine(QPointF(s * 0.3, s * 0.28), QPointF(s * 0.7, s * 0.28));
    p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.75));
    // The head's two strokes meet at the shaft's upper end, 0.38, which leaves a gap below the bar
    // at 0.28.
    p.drawLine(QPointF(s * 0.36, s * 0.52), QPointF(s * 0.5, s * 0.38));
    p.drawLine(QPointF(s * 0.64, s * 0.52), QPointF(s * 0.5, s * 0.38));
  });
}

}  // namespace Quotation_Icons

namespace Quotation_Icons {

platform::ui::Image disclosure(const QColor& color, bool expanded, double size) {
  return drawQuotationIcon(size, color, [color, expanded](QPainter& p, double s) {
    QPainterPath arrow;
    if (expanded) {
      arrow.moveTo(s * 0.15, s * 0.3);
      arrow.lineTo(s * 0.85, s * 0.3);
      arrow.lineTo(s * 0.5, s * 0.75);
    } else {
      arrow.moveTo(s * 0.3, s * 0.15);
      arrow.lineTo(s * 0.75, s * 0.5);
      arrow.lineTo(s * 0.3, s * 0.85);
    }
    arrow.closeSubpath();
    // Without a pen the triangle is only its fill and keeps sharp corners; the helper's round pen
    // would thicken it.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(arrow);
  });
}

platform::ui::Image checkmark(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [color](QPainter& p, double s) {
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    // The tick is white whatever `color` is, and a little thicker than the usual line: 22 / 9 is
    // about 2.4 points against 2.
    QPen tick(Qt::white, std::max(1.5, s / 9));
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    // drawPath also fills an open path with the current brush, so the disc's brush is removed and
    // only the two strokes are drawn.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(s * 0.28, s * 0.52);
    path.lineTo(s * 0.44, s * 0.67);
    path.lineTo(s * 0.72, s * 0.36);
    p.drawPath(path);
  });
}

platform::ui::Image uncheck(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [](QPainter& p, double s) {
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
  });
}

platform::ui::Image placeholder(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [color](QPainter& p, double s) {
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.2, s * 0.76, s * 0.6), s * 0.06, s * 0.06);
    p.drawEllipse(QRectF(s * 0.58, s * 0.3, s * 0.12, s * 0.12));
    QPainterPath hills;
    hills.moveTo(s * 0.16, s * 0.74);
    hills.lineTo(s * 0.38, s * 0.46);
    hills.lineTo(s * 0.56, s * 0.66);
    hills.lineTo(s * 0.66, s * 0.56);
    hills.lineTo(s * 0.84, s * 0.74);
    hills.closeSubpath();
    // The brush is set only now, so the frame and the small circle above stay outlines and only
    // the hills are filled.
    p.setBrush(color);
    p.drawPath(hills);
  });
}

platform::ui::Image funcation(const std::string& name, const QColor& color, double size) {
  // Shared by both zoom icons: the horizontal stroke is always drawn, and `plus` adds the vertical
  // one. Both cross at 0.39, the lens's centre (0.14 + 0.25).
  const auto magnifier = [](QPainter& p, double s, bool plus) {
    p.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.5, s * 0.5));
    p.drawLine(QPointF(s * 0.57, s * 0.57), QPointF(s * 0.86, s * 0.86));
    p.drawLine(QPointF(s * 0.27, s * 0.39), QPointF(s * 0.51, s * 0.39));
    if (plus) p.drawLine(QPointF(s * 0.39, s * 0.27), QPointF(s * 0.39, s * 0.51));
  };
  // The two directions mirror each other about the middle: pointing right, the tip is at 0.7 and
  // the tail at 0.35; pointing left, they are at 0.3 and 0.65.
  const auto chevron = [](QPainter& p, double s, bool right) {
    QPainterPath path;
    const double tip = right ? 0.7 : 0.3;
    const double tail = right ? 0.35 : 0.65;
    path.moveTo(s * tail, s * 0.18);
    path.lineTo(s * tip, s * 0.5);
    path.lineTo(s * tail, s * 0.82);
    p.drawPath(path);
  };
  // Names are matched exactly, and one that matches no branch falls through to the empty image at
  // the end.
  if (name == "funcation_0")
    return drawQuotationIcon(size, color, [color](QPainter& p, double s) {
      p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
      QPainterPath arrow;
      arrow.moveTo(s * 0.4, s * 0.28);
      arrow.lineTo(s * 0.66, s * 0.5);
      arrow.lineTo(s * 0.4, s * 0.72);
      arrow.closeSubpath();
      p.setBrush(color);
      p.drawPath(arrow);
    });
  if (name == "funcation_1")
    return drawQuotationIcon(size, color, [magnifier](QPainter& p, double s) { magnifier(p, s, true); });
  if (name == "funcation_2")
    return drawQuotationIcon(size, color, [magnifier](QPainter& p, double s) { magnifier(p, s, false); });
  if (name == "funcation_3")
    return drawQuotationIcon(size, color, [chevron](QPainter& p, double s) { chevron(p, s, false); });
  if (name == "funcation_4")
    return drawQuotationIcon(size, color, [chevron](QPainter& p, double s) { chevron(p, s, true); });
  return {};
}

platform::ui::Image logo(double size) {
  return drawQuotationIcon(size, Qt::white, [](QPainter& p, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(231, 47, 46));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    // Three rising candles.
    p.setBrush(Qt::white);
    const double w = s * 0.14;
    // The three bars stand on one base line at 0.78 (0.52 + 0.26, 0.38 + 0.4, 0.22 + 0.56), so a
    // changed top needs a matching height.
    p.drawRect(QRectF(s * 0.2, s * 0.52, w, s * 0.26));
    p.drawRect(QRectF(s * 0.43, s * 0.38, w, s * 0.4));
    p.drawRect(QRectF(s * 0.66, s * 0.22, w, s * 0.56));
  });
}

}  // namespace Quotation_Icons
