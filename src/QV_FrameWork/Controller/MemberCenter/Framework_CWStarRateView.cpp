/*
 * Turns taps and arrow keys into whole-star scores and paints the result. Both inputs end in
 * setScorePercent, which limits the share and asks for a repaint, and then hand the stored share
 * to the callback. Code that calls setScorePercent directly gets the repaint without the callback.
 * With no stars, painting, taps and the arrow keys change nothing, which also keeps the divisions
 * by numberOfStars_ from dividing by zero.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_CWStarRateView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"

namespace {

const QColor kStarYellow(252, 186, 38);
const QColor kStarGray(214, 214, 214);

// A five-pointed star filling `box` (aspect kept).
QPainterPath starPathIn(const QRectF& box) {
  const double side = std::min(box.width(), box.height()) * 0.92;
  const QPointF centre = box.center();
  const double outer = side / 2;
  const double inner = outer * 0.42;
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? outer : inner;
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle) + side * 0.04);
    if (i == 0) path.moveTo(point);
    else path.lineTo(point);
  }
  path.closeSubpath();
  return path;
}

}  // namespace

Framework_CWStarRateView::Framework_CWStarRateView(QWidget* parent, int numberOfStars)
    : QWidget(parent), numberOfStars_(std::max(0, numberOfStars)) {
  setFocusPolicy(Qt::NoFocus);
}

void Framework_CWStarRateView::setScorePercent(double percent) {
  if (percent == scorePercent_) return;
  // NaN needs its own case because std::clamp would pass it through, and a NaN score would spoil
  // the clip width.
  scorePercent_ = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
  update();
}

void Framework_CWStarRateView::setUserInteractionEnabled(bool enabled) {
  interactive_ = enabled;
  setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
}

void Framework_CWStarRateView::userTapRateView(double x) {
  if (numberOfStars_ <= 0) return;
  const int stars = membercenter::starsForTap(x, width(), numberOfStars_);
  setScorePercent(static_cast<double>(stars) / numberOfStars_);
  // Runs after each tap, even one that selects the score already shown.
  if (onChange_) onChange_(scorePercent_);
}

void Framework_CWStarRateView::paintEvent(QPaintEvent*) {
  if (numberOfStars_ <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double cell = static_cast<double>(width()) / numberOfStars_;
  QPainterPath stars;
  for (int i = 0; i < numberOfStars_; ++i) stars.addPath(starPathIn(QRectF(i * cell, 0, cell, height())));
  painter.fillPath(stars, kStarGray);
  // The clip makes partial stars: at width 110 and score 0.5 it ends at 55, which is two and a
  // half cells of 22.
  painter.setClipRect(QRectF(0, 0, width() * scorePercent_, height()));
  painter.fillPath(stars, kStarYellow);
  if (hasFocus()) {
    // Without this the focus frame would be cut off at the score as well.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(70, 145, 238), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

void Framework_CWStarRateView::mouseReleaseEvent(QMouseEvent* event) {
  if (!interactive_ || !rect().contains(event->position().toPoint())) return;
  userTapRateView(event->position().x());
}

void Framework_CWStarRateView::keyPressEvent(QKeyEvent* event) {
  if (!interactive_ || numberOfStars_ <= 0) return QWidget::keyPressEvent(event);
  // Keys step from the nearest whole star: 0.5 of five stars is 2.5, which rounds to 3, so Right
  // gives 4 (0.8) and Left gives 2 (0.4).
  const int now = static_cast<int>(std::lround(scorePercent_ * numberOfStars_));
  int next = now;
  if (event->key() == Qt::Key_Left) next = std::max(0, now - 1);
  else if (event->key() == Qt::Key_Right) next = std::min(numberOfStars_, now + 1);
  else return QWidget::keyPressEvent(event);
  setScorePercent(static_cast<double>(next) / numberOfStars_);
  if (onChange_) onChange_(scorePercent_);
}
