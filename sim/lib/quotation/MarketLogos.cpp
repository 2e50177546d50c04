#include "quotation/MarketLogos.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "SimServer.h"

namespace sim {

std::string marketLogoPng(const std::string& text, int seed) {
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromHsv((seed * 71) % 360, 170, 200));
  painter.drawEllipse(QRectF(4, 4, 88, 88));
  painter.setPen(Qt::white);
  QFont font;
  font.setPixelSize(34);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRectF(0, 0, 96, 96), Qt::AlignCenter, QString::fromStdString(text));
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
    server.onGet(path, [body = marketLogoPng(logo.text, seed++)](const RecordedRequest&) {
      Reply reply;
      reply.contentType = "image/png";
      reply.body = body;
      return reply;
    });
  }
}

}  // namespace sim
