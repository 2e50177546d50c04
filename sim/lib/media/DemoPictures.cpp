/*
 * Draws the demo's logos, trade-mode icons and welcome advertisement with QPainter and serves them
 * as PNG replies. installDemoPictures() works out the URL paths from the demo's addresses, draws
 * each picture once and registers a handler that keeps the finished bytes. Requests therefore do
 * no drawing, and changes made to the demo afterwards do not show. demoWelcomeAdvertList() names
 * the advertisement by the same path constant under which its picture is registered, so the two
 * stay in step.
 */
#include "media/DemoPictures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "SimServer.h"
#include "central/UserMarketDefaults.h"

namespace sim {
namespace {

std::string pngBytesOf(const QImage& image) {
  QByteArray bytes;
  // The buffer writes straight into the byte array, so the PNG is encoded in memory without a
  // temporary file.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The font of the demo pictures' texts (the Chinese glyphs come from the
// system's fallback when the family lacks them).
QFont pictureFont(int pixelSize, bool bold = true) {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  // Sizes are in pixels rather than points, so the text keeps its proportion to the picture
  // whatever the screen's resolution.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

Reply pngReply(std::string bytes) {
  Reply reply;
  reply.body = std::move(bytes);
  reply.contentType = "image/png";
  return reply;
}

// The first character of a name (UTF-8).
std::string firstCharacter(const std::string& name) {
  // Decoding to QString first keeps a Chinese character whole; cutting the std::string after one
  // byte would leave a broken UTF-8 sequence. An empty name gives a question mark, so the logo
  // still carries a mark.
  const QString text = QString::fromStdString(name);
  return text.isEmpty() ? std::string("?") : text.left(1).toStdString();
}

// Colours of the demo's markets, members and trade modes, in turn.
const QColor& pictureColour(std::size_t index) {
  static const QColor kColours[] = {QColor(70, 145, 238), QColor(31, 164, 99), QColor(245, 130, 52),
                                    QColor(123, 97, 255), QColor(232, 65, 60), QColor(20, 150, 160)};
  // The index wraps round the six colours, so any index is valid: 7 gives the same colour as 1.
  return kColours[index % std::size(kColours)];
}

// Pairs a trade mode's id, which goes into the icon's file name, with the character drawn on it.
// The colour follows the position in the table, not the id, so reordering the rows recolours the
// icons.
struct DemoTradeModeMark {
  const char* id;
  const char* mark;
};
constexpr DemoTradeModeMark kDemoTradeModeMarks[] = {{"1", "发"}, {"8", "认"}, {"3", "挂"},
                                                     {"4", "竞"}, {"9", "转"}, {"6", "银"}};

// The path part of an address (what a GET of it asks for).
std::string pathOfAddress(const std::string& address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string::npos) return address;
  const std::size_t slash = address.find('/', scheme + 3);
  return slash == std::string::npos ? std::string("/") : address.substr(slash);
}

}  // namespace

std::string demoLogoPng(std::string_view mark, const QColor& colour, int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents. Clearing it to transparent also keeps the area outside
  // the rounded corners see-through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient fill(0, 0, 0, pixels);
  fill.setColorAt(0, colour.lighter(118));
  fill.setColorAt(1, colour);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(0, 0, pixels, pixels), pixels * 0.22, pixels * 0.22);
  painter.setPen(Qt::white);
  // Integer arithmetic sets the text at 11/20 of the side: 66 pixels for a 120-pixel logo, 48 for
  // an 88-pixel icon.
  painter.setFont(pictureFont(pixels * 11 / 20));
  painter.drawText(QRectF(0, 0, pixels, pixels), Qt::AlignCenter,
                   QString::fromUtf8(mark.data(), static_cast<qsizetype>(mark.size())));
  // The painter has to finish before the image is encoded, so that all drawing has reached it.
  painter.end();
  return pngBytesOf(image);
}

std::string demoWelcomeAdvertPng() {
  constexpr int kWidth = 750;
  constexpr int kHeight = 1334;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(255, 183, 77));
  sky.setColorAt(1, QColor(232, 90, 60));
  // The gradient covers the whole image, which replaces the undefined pixels of the new QImage; no
  // separate clearing is needed.
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 28));
  painter.drawEllipse(QPointF(kWidth * 0.8, kHeight * 0.12), 300, 300);
  painter.drawEllipse(QPointF(kWidth * 0.1, kHeight * 0.7), 220, 220);

  // A rising bar chart on a white card.
  const QRectF card(95, 330, 560, 420);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(card, 36, 36);
  const double bars[] = {0.35, 0.5, 0.42, 0.65, 0.58, 0.85};
  for (std::size_t i = 0; i < std::size(bars); ++i) {
    const double height = bars[i] * 300;
    painter.setBrush(i + 1 == std::size(bars) ? QColor(232, 65, 60) : QColor(255, 160, 80));
    painter.drawRoundedRect(QRectF(card.left() + 50 + i * 80, card.bottom() - 50 - height, 52, height), 10, 10);
  }

  painter.setPen(Qt::white);
  painter.setFont(pictureFont(64));
  painter.drawText(QRectF(0, 860, kWidth, 90), Qt::AlignCenter, QStringLiteral("新客开户礼"));
  painter.setFont(pictureFont(34, false));
  painter.drawText(QRectF(0, 960, kWidth, 60), Qt::AlignCenter, QStringLiteral("绑定交易账号，行情交易一手掌握"));
  painter.setFont(pictureFont(26, false));
  painter.drawText(QRectF(0, 1200, kWidth, 50), Qt::AlignCenter, QStringLiteral("演示广告"));
  painter.end();
  return pngBytesOf(image);
}

void installDemoPictures(LoopbackServer& server, const UserMarketDemo& demo,
                         const std::vector<Framework_QureyAllMemberInfoResponseRecVO>& members) {
  // An address set in the demo wins over the default below webBaseURL. Only its path is kept,
  // because handlers are registered by path without scheme or host.
  const auto addressOf = [&demo](const char* element, const char* path) {
    const auto custom = demo.addresses.find(element);
    return pathOfAddress(custom != demo.addresses.end() ? custom->second : demo.webBaseURL + path);
  };
  const std::string fileServer = addressOf("FILESERVER", "/files");
  const std::string memberFiles = addressOf("MUS", "/memberfiles");
  // The trailing slash matters: the advertisement's path is appended directly and does not begin
  // with one. A custom "DS" address needs to end in a slash for the same reason.
  const std::string detail = addressOf("DS", "/detail/");

  for (std::size_t i = 0; i < demo.markets.size(); ++i) {
    const auto& market = demo.markets[i];
    // A market without a logo gets no handler, but it still uses up its place in the colour
    // sequence.
    if (!market.logo || market.logo->empty()) continue;
    // The shared pointer lets copies of the handler share one set of bytes; each reply then takes
    // its own copy.
    auto bytes = std::make_shared<const std::string>(
        demoLogoPng(firstCharacter(market.marketName.value_or("")), pictureColour(i)));
    server.onGet(fileServer + *market.logo, [bytes](const RecordedRequest&) { return pngReply(*bytes); });
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& member = members[i];
    if (!member.logo || member.logo->empty()) continue;
    // The full name is used only when the short name is absent, not when it is present but empty.
    // Adding 3 starts the members at the fourth colour, so a market and a member at the same
    // position differ.
    auto bytes = std::make_shared<const std::string>(
        demoLogoPng(firstCharacter(member.shortName.value_or(member.name.value_or(""))), pictureColour(i + 3)));
    server.onGet(memberFiles + *member.logo, [bytes](const RecordedRequest&) { return pngReply(*bytes); });
  }
  for (std::size_t i = 0; i < std::size(kDemoTradeModeMarks); ++i) {
    const auto& mode = kDemoTradeModeMarks[i];
    auto bytes = std::make_shared<const std::string>(demoLogoPng(mode.mark, pictureColour(i), 88));
    // The icons are always placed below webBaseURL; entries in the demo's addresses do not move
    // them.
    server.onGet(pathOfAddress(demo.webBaseURL + "/images/trademode" + mode.id + ".png"),
                 [bytes](const RecordedRequest&) { return pngReply(*bytes); });
  }
  auto advert = std::make_shared<const std::string>(demoWelcomeAdvertPng());
  server.onGet(detail + kDemoWelcomeAdvertPath, [advert](const RecordedRequest&) { return pngReply(*advert); });
}

std::string demoWelcomeAdvertList() {
  nlohmann::json list = nlohmann::json::array();
  list.push_back({{"id", "1"},
                  {"imgurl", kDemoWelcomeAdvertPath},
                  {"time", std::to_string(kDemoWelcomeAdvertSeconds)},
                  {"ijurl", ""}});
  return list.dump();
}

}  // namespace sim
