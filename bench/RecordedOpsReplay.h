#pragma once

// The baseline of the paint benchmarks: the primitives a paint recorded,
// replayed with a bare QPainter into an image (texts placed by their top
// left, as the canvas places them; lines with their antialiasing and dashes).

#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <vector>

#include "platform/ui/Canvas.h"

inline void replayRecordedOps(const std::vector<platform::ui::RecordingCanvas::Op>& ops, QImage& image) {
  using Kind = platform::ui::RecordingCanvas::Kind;
  QPainter painter(&image);
  bool antialias = true;
  painter.setRenderHint(QPainter::Antialiasing, antialias);
  for (const auto& op : ops) {
    switch (op.kind) {
      case Kind::Text: {
        painter.setFont(op.font);
        painter.setPen(op.color);
        const QFontMetricsF metrics(op.font, &image);
        painter.drawText(QPointF(op.points[0].x(), op.points[0].y() + metrics.ascent()), op.text);
        break;
      }
      case Kind::FillRect:
        painter.fillRect(op.rect, op.state.fillColor);
        break;
      case Kind::ClearRect:
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(op.rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
      case Kind::StrokeRect:
        painter.setPen(QPen(op.state.strokeColor, op.state.lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(op.rect);
        break;
      case Kind::Line: {
        if (op.state.antialias != antialias) {
          antialias = op.state.antialias;
          painter.setRenderHint(QPainter::Antialiasing, antialias);
        }
        QPen pen(op.state.strokeColor, op.state.lineWidth);
        if (!op.state.dashLengths.empty()) {
          // QPen measures dashes in line widths.
          const double unit = op.state.lineWidth > 0 ? op.state.lineWidth : 1.0;
          QList<qreal> pattern;
          for (const double length : op.state.dashLengths) pattern << length / unit;
          pen.setDashPattern(pattern);
        }
        painter.setPen(pen);
        painter.drawLine(op.points[0], op.points[1]);
        break;
      }
      default:
        break;
    }
  }
}
