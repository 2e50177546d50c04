/*
 * Draws a short code as a noisy picture: a random grey ground, characters shifted at random within
 * equal slots, and random lines on top. The text comes from the data source, which is asked again
 * at each drawing, so a click that redraws also fetches the code anew. All randomness passes
 * through random(), which uses the supplied generator if there is one.
 */
#include "QV_FrameWork/Controller/Logon/Framework_AuthCodeView.h"

#include <QFont>
#include <QRandomGenerator>
#include <cmath>

Framework_AuthCodeView::Framework_AuthCodeView(QWidget* parent) : platform::ui::CanvasView(parent) {
  setPainter([this](platform::ui::Canvas& canvas, const QRectF& bounds) { drawCode(canvas, bounds); });
}

// Null leaves tint and background as they are; drawCode then returns before painting anything.
void Framework_AuthCodeView::setDataSource(AuthCodeViewDataSource* dataSource) {
  dataSource_ = dataSource;
  if (dataSource_) {
    tint_ = QColor(255, 165, 0);  // orange until the first drawing
    setBackgroundColor(tint_);
  }
}

std::uint32_t Framework_AuthCodeView::random() { return random_ ? random_() : QRandomGenerator::global()->generate(); }

void Framework_AuthCodeView::redraw() { displayNow(); }

void Framework_AuthCodeView::mousePressEvent(QMouseEvent*) { redraw(); }

void Framework_AuthCodeView::drawCode(platform::ui::Canvas& canvas, const QRectF& bounds) {
  if (!dataSource_) return;
  const auto shade = [this](double alpha) {
    // Gives a grey level from 0.00 to 0.99: a random 257 becomes 0.57.
    const double level = (random() % 100) / 100.0;
    return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level),
                            static_cast<float>(alpha));
  };
  tint_ = shade(0.2);
  canvas.setFillColor(tint_);
  canvas.fillRect(bounds);

  const QString code = dataSource_->authCodeView(*this, 0);
  // Also keeps the slot width below from dividing by zero. The ground has been painted by then,
  // but no lines follow.
  if (code.isEmpty()) return;
  QFont font;
  font.setPixelSize(static_cast<int>(kFontSize));
  const QSizeF letter = canvas.measureText(QStringLiteral("S"), font);
  const double width = bounds.width();
  const double height = bounds.height();
  const double slot = width / code.size();
  // A slot without room puts its character at the slot's left or the top.
  const auto room = [](double free) { return free >= 1 ? static_cast<std::uint32_t>(std::floor(free)) : 0u; };
  // Every character is measured as an "S". With a width of 100, four characters and a letter 13
  // wide, a slot is 25 and the room 12, so the third character starts between 50 and 61.
  const std::uint32_t roomX = room(slot - letter.width());
  const std::uint32_t roomY = room(height - letter.height());
  for (qsizetype i = 0; i < code.size(); ++i) {
    // Both numbers are drawn even without room, so each character takes two values from the
    // generator whatever the view's size.
    const std::uint32_t rx = random();
    const std::uint32_t ry = random();
    const double x = (roomX ? rx % roomX : 0) + static_cast<double>(i) * slot;
    const double y = roomY ? ry % roomY : 0;
    canvas.drawText(code.mid(i, 1), QPointF(bounds.left() + x, bounds.top() + y), font, Qt::black);
  }

  canvas.setLineWidth(1);
  // At least 1, because these are the divisors of the remainders below; a width of 100 gives
  // positions 0 to 99.
  const std::uint32_t w = width >= 1 ? static_cast<std::uint32_t>(std::floor(width)) : 1u;
  const std::uint32_t h = height >= 1 ? static_cast<std::uint32_t>(std::floor(height)) : 1u;
  for (int line = 0; line < kLineCount; ++line) {
    canvas.setStrokeColor(shade(1.0));
    // Separate declarations fix the order x1, y1, x2, y2; calls placed directly in the arguments
    // of strokeLine could take their values in another order.
    const double x1 = random() % w, y1 = random() % h;
    const double x2 = random() % w, y2 = random() % h;
    canvas.strokeLine(QPointF(bounds.left() + x1, bounds.top() + y1), QPointF(bounds.left() + x2, bounds.top() + y2));
  }
}
