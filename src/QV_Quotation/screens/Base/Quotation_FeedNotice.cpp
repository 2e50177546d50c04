/*
 * Paints one line of text in a band over a host widget, and watches the host through an event
 * filter to stay as wide as it and on top of its other children.
 */
#include "QV_Quotation/screens/Base/Quotation_FeedNotice.h"

#include <QEvent>
#include <QPainter>

#include "platform/ui/UiTypes.h"

Quotation_FeedNotice::Quotation_FeedNotice(QWidget* host, const QString& text, int top)
    : QWidget(host), text_(text), top_(top) {
  setObjectName(QStringLiteral("quotationFeedNotice"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  host->installEventFilter(this);
  place();
}

void Quotation_FeedNotice::setTop(int top) {
  top_ = top;
  place();
}

void Quotation_FeedNotice::place() {
  if (QWidget* host = parentWidget()) setGeometry(0, top_, host->width(), kHeight);
  raise();
}

bool Quotation_FeedNotice::eventFilter(QObject* watched, QEvent* event) {
  // A child added later would stack above the band, so that event places and raises it again too.
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
    place();
  return QWidget::eventFilter(watched, event);
}

void Quotation_FeedNotice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(40, 40, 40, 215));
  painter.setPen(Qt::white);
  painter.setFont(platform::ui::systemFont(13));
  // The 16 is the 8-pixel margin on both sides, so the shortened text fits the rectangle used
  // below.
  const QString shown = painter.fontMetrics().elidedText(text_, Qt::ElideRight, width() - 16);
  painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter, shown);
}
