/*
 * Supplies small pictures, taking a bundle image where there is one and painting a substitute
 * otherwise. The picture functions pass a name, a size in points and a drawing callback to
 * bundleOrDrawn(), which runs the callback when the bundle has no such image. showRemotePicture()
 * builds on placeholder(): it shows a cached picture at once, or the placeholder while a worker
 * queue fetches the real one. The address stored on the view ties a finished download to the
 * latest request.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageArtwork.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

#include <QPointer>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"
#include "util/Views/NetWorkFile.h"

namespace mainpage::artwork {

namespace {

// Pixels per point of a drawn canvas: a 25 by 26 point medal is painted on 50 by 52 pixels.
constexpr double kArtworkScale = 2.0;

// The bundle's image of `name`, else `draw` on a transparent canvas of
// `size` points at two pixels per point.
platform::ui::Image bundleOrDrawn(const char* name, QSizeF size, const std::function<void(QPainter&)>& draw) {
  const QPixmap pixmap = platform::ui::Bundle::main().image(name);
  // A bundle image keeps its own size and pixel ratio; the requested size matters just for a drawn
  // one.
  if (!pixmap.isNull()) return platform::ui::Image(pixmap.toImage(), pixmap.devicePixelRatio());
  QImage canvas(qRound(size.width() * kArtworkScale), qRound(size.height() * kArtworkScale),
                QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  // The scaling lets the callbacks work in points, whatever the pixel size of the canvas.
  painter.scale(kArtworkScale, kArtworkScale);
  draw(painter);
  // Painting has to finish before the canvas is handed on as an image.
  painter.end();
  return platform::ui::Image(canvas, kArtworkScale);
}

// Shared by drawMedal() and medalTexts(), so the reported font stays the one that is drawn.
QFont medalFont() { return platform::ui::boldSystemFont(9); }

void drawMedal(QPainter& painter, QColor face, QColor rim, int rank) {
  // Ribbon, then the disc with its rank.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(220, 60, 60));
  painter.drawPolygon(QPolygonF({QPointF(5, 0), QPointF(10, 0), QPointF(13, 9), QPointF(8, 9)}));
  painter.setBrush(QColor(60, 110, 200));
  painter.drawPolygon(QPolygonF({QPointF(15, 0), QPointF(20, 0), QPointF(17, 9), QPointF(12, 9)}));
  // The rim goes down before the face: an 18 point disc under a 14 point one with the same centre
  // leaves a ring 2 points wide.
  painter.setBrush(rim);
  painter.drawEllipse(QRectF(3.5, 7, 18, 18));
  painter.setBrush(face);
  painter.drawEllipse(QRectF(5.5, 9, 14, 14));
  painter.setPen(QColor(255, 255, 255));
  painter.setFont(medalFont());
  // Ranks count from 0, so rank 0 is labelled 1. medalTexts() lists the same labels and must
  // change with this.
  painter.drawText(QRectF(5.5, 9, 14, 14), Qt::AlignCenter, QString::number(rank + 1));
}

}  // namespace

platform::ui::Image medal(int rank) {
  switch (rank) {
    case 0:
      return bundleOrDrawn("gold.jpg", QSizeF(25, 26),
                           [](QPainter& p) { drawMedal(p, QColor(240, 190, 40), QColor(200, 150, 20), 0); });
    case 1:
      return bundleOrDrawn("silver.jpg", QSizeF(25, 26),
                           [](QPainter& p) { drawMedal(p, QColor(180, 186, 196), QColor(140, 146, 156), 1); });
    case 2:
      return bundleOrDrawn("copper.jpg", QSizeF(25, 26),
                           [](QPainter& p) { drawMedal(p, QColor(205, 127, 70), QColor(160, 95, 50), 2); });
    default:
      return {};
  }
}

std::vector<platform::ui::ShownText> medalTexts() {
  return {{medalFont(), QStringLiteral("1")}, {medalFont(), QStringLiteral("2")}, {medalFont(), QStringLiteral("3")}};
}

platform::ui::Image tradeState(const std::string& status) {
  // Builds the drawing callback for one state. It captures by value because the callback runs
  // after mark() has returned. A moving market gets a rising line, the others two upright bars.
  const auto mark = [](QColor colour, bool moving) {
    return [colour, moving](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(QRectF(1, 1, 12, 12));
      p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      if (moving) {
        p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(6.5, 6), QPointF(8, 7.5), QPointF(10.5, 4.5)}));
      } else {
        p.drawLine(QPointF(5, 4.5), QPointF(5, 9.5));
        p.drawLine(QPointF(9, 4.5), QPointF(9, 9.5));
      }
    };
  };
  // The state text must match exactly. The two states that are not trading share the bars and
  // differ by colour.
  if (status == "交易中") return bundleOrDrawn("trading.png", QSizeF(14, 14), mark(QColor(233, 47, 48), true));
  if (status == "交易结束") return bundleOrDrawn("traded.png", QSizeF(14, 14), mark(QColor(150, 150, 150), false));
  if (status == "节间休息") return bundleOrDrawn("traderest.png", QSizeF(14, 14), mark(QColor(240, 150, 30), false));
  return {};
}

platform::ui::Image loudspeaker() {
  return bundleOrDrawn("issue_laba.png", QSizeF(20, 17), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(231, 47, 46));
    p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(6, 6), QPointF(11, 2), QPointF(11, 15), QPointF(6, 11),
                             QPointF(2, 11)}));
    p.setPen(QPen(QColor(231, 47, 46), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures arc angles in sixteenths of a degree, so this starts at -60 degrees and spans
    // 120, ending at +60 on the right of the speaker.
    p.drawArc(QRectF(9, 4, 6, 9), -60 * 16, 120 * 16);
    p.drawArc(QRectF(9, 1.5, 10, 14), -60 * 16, 120 * 16);
  });
}

platform::ui::Image placeholder(QSizeF size) {
  return bundleOrDrawn("Placeholder", size, [size](QPainter& p) {
    const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
    p.setPen(QPen(QColor(225, 225, 225), 1));
    p.setBrush(QColor(246, 246, 246));
    p.drawRoundedRect(box, 4, 4);
    // The mark scales with the shorter side: a 100 by 50 placeholder gives a side of 20, so a
    // frame 20 by 16 starting at (40, 15).
    const double side = std::min(size.width(), size.height()) * 0.4;
    const QRectF mark(box.center().x() - side / 2, box.center().y() - side / 2, side, side * 0.8);
    p.setPen(QPen(QColor(200, 200, 200), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(mark);
    p.drawPolyline(QPolygonF({mark.bottomLeft(), QPointF(mark.left() + side * 0.35, mark.top() + side * 0.4),
                              QPointF(mark.left() + side * 0.6, mark.bottom() - side * 0.2),
                              QPointF(mark.right() - side * 0.15, mark.top() + side * 0.5), mark.bottomRight()}));
  });
}

platform::ui::Image personIcon() {
  return bundleOrDrawn("personalCenter.png", QSizeF(22, 22), [](QPainter& p) {
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(7, 3, 8, 8));
    QPainterPath body;
    body.moveTo(3, 20);
    // Both control points lie at y 13, so the shoulders peak at y 14.75, clear of the head that
    // ends at y 11.
    body.cubicTo(3, 13, 19, 13, 19, 20);
    p.drawPath(body);
  });
}

platform::ui::Image serviceIcon() {
  return bundleOrDrawn("customerService.png", QSizeF(22, 22), [](QPainter& p) {
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4, 3, 14, 14), 0, 180 * 16);
    p.drawRoundedRect(QRectF(2.5, 9, 4, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(15.5, 9, 4, 7), 1.5, 1.5);
    p.drawLine(QPointF(17.5, 16), QPointF(13, 19.5));
  });
}

void showRemotePicture(platform::ui::ImageView* view, const std::string& address) {
  if (!view) return;
  // Stamped before the cache lookup and the early returns, so that a cached or empty address also
  // outdates a download still running for this view.
  view->setProperty("pictureAddress", QString::fromStdString(address));
  const platform::ui::Image cached = NetWorkFile::getLocalImageWithURL(address);
  if (!cached.isNull()) {
    view->setImage(cached);
    return;
  }
  // A view not yet laid out may have no size; at least 20 points each way keeps the canvas
  // drawable.
  view->setImage(placeholder(QSizeF(std::max(20, view->width()), std::max(20, view->height()))));
  if (address.empty()) return;
  QPointer<platform::ui::ImageView> target(view);
  platform::dispatch::globalQueue().async([target, address] {
    const platform::ui::Image fetched = NetWorkFile::getImageWithUrl(address);
    platform::dispatch::mainQueue().async([target, address, fetched] {
      // The result is dropped if the view is gone or has been given another address since the
      // download began.
      if (!target || target->property("pictureAddress").toString().toStdString() != address) return;
      // After a failed download the placeholder stays.
      if (!fetched.isNull()) target->setImage(fetched);
    });
  });
}

}  // namespace mainpage::artwork
