/*
 * Draws simple logos with QPainter and serves them as PNG replies, or a plain 404 for a logo
 * marked missing. Each picture is drawn once at registration and its bytes are kept in the route's
 * handler.
 */
#include "quotation/MarketLogos.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include "SimServer.h"

namespace sim {

std::string marketLogoPng(int seed) {
  // Shapes only: the operator runs without a GUI application, so no fonts.
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromHsv((seed * 71) % 360, 170, 200));
  painter.drawEllipse(QRectF(4, 4, 88, 88));
  painter.setBrush(Qt::white);
  const int bars = 1 + seed % 3;
  // The group stays centred whatever its size: seed 2 gives three bars with tops at 16, 30 and 44,
  // seed 3 a single one at 30.
  for (int i = 0; i < bars; ++i) painter.drawRoundedRect(QRectF(26, 30 + i * 14 - (bars - 1) * 7, 44, 8), 3, 3);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void installMarketLogos(LoopbackServer& server, const std::string& fileServerPath, const std::vector<MarketLogo>& logos) {
  int seed = 1;
  for (const MarketLogo& logo : logos) {
    const std::string path = fileServerPath + logo.path;
    if (logo.missing) {
      server.onGet(path, [](const RecordedRequest&) {
        Reply reply;
        reply.status = 404;
        reply.contentType = "text/plain";
        reply.body = "no such logo";
        return reply;
      });
      continue;
    }
    // The seed advances only for drawn logos, so a missing entry does not shift the colours of
    // those after it.
    server.onGet(path, [body = marketLogoPng(seed++)](const RecordedRequest&) {
      Reply reply;
      reply.contentType = "image/png";
      reply.body = body;
      return reply;
    });
  }
}

}  // namespace sim
