#include "QV_Quotation/screens/Base/Quotation_Icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

platform::ui::Image drawQuotationIcon(double size, const QColor& color,
                                      const std::function<void(QPainter&, double)>& draw) {
  constexpr double kScale = 2.0;
  const int pixels = static_cast<int>(std::ceil(size * kScale));
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(kScale, kScale);
  QPen pen(color, std::max(1.5, size / 11));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  draw(painter, size);
  painter.end();
  return platform::ui::Image(image, kScale);
}

}  // namespace

namespace Quotation_Icons {

platform::ui::Image refresh(const QColor& color, double size) {
  return drawQuotationIcon(size, color, [color](QPainter& p, double s) {
    const QRectF ring(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
    p.drawArc(ring, 60 * 16, 290 * 16);
    // The arrow head at the arc's open end.
    const double cx = s * 0.5 + s * 0.3 * std::cos(60 * M_PI / 180);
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

}  // namespace Quotation_Icons
