/*
 * Builds the share title, description, link and picture for the currently selected commodity and
 * sends them through the WeChat, Weibo or QQ client. The text and link getters each read the quote
 * values anew from the current store, so a message is put together from several separate reads.
 * shareWithType picks the target, and the target's function checks for a client and an installed
 * app before building the message. If either is missing, the user gets an alert and nothing is
 * sent.
 */
#include "QV_Quotation/Tools/Quotation_ShareTools.h"

#include <QBuffer>
#include <QByteArray>
#include <QUrl>
#include <cstdio>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"

namespace {

struct ShareQuoteValues {
  std::string name;
  std::string commodityID;
  std::string marketID;  // the feed's market record's ID
  bool priced = false;
  std::string price;
  std::string change;
  std::string percent;  // "--" when the previous settlement is 0
};

// Fills the values step by step and returns early with what is known so far. The name and IDs come
// before the price check, so the link can still name a commodity that has no price yet. `priced`
// stays false until a nonzero current price is found.
ShareQuoteValues shareQuoteValues() {
  ShareQuoteValues v;
  const auto store = Quotation_MemoryData::current();
  if (!store) return v;
  const auto key = store->curCommodityInfo();
  if (!key) return v;
  // Two decimals apply when the commodity has no property record to give its own precision.
  std::int64_t precision = 2;
  if (const auto property = store->caches().commodityProperty(*key)) {
    v.name = property->commodityName.value_or("");
    v.commodityID = property->commodityID.value_or("");
    precision = property->getPrecision();
  }
  if (const auto market = store->caches().marketData(key->marketID.value_or(""))) v.marketID = market->marketID;
  const auto data = store->getCommodityDataWithCommodityInfo(*key);
  // Missing data and a missing quote both become 0, which the check below treats as no price.
  const float cur = data && data->quote ? data->quote->curPrice : 0.0f;
  const float yester = data && data->quote ? data->quote->yesterBalancePrice : 0.0f;
  if (cur == 0.0f) return v;
  v.priced = true;
  v.price = Quotation_CommonTools::StringWithDouble(cur, precision);
  // Leaving here also keeps the division below from having a zero divisor.
  if (yester == 0.0f) {
    // No previous settlement: neither a change nor a percentage to show.
    v.change = "--";
    v.percent = "--";
    return v;
  }
  // A price of 105 against a settlement of 100 gives a change of 5 and "5.00%".
  const float change = cur - yester;
  const float percent = change / yester * 100.0f;
  v.change = Quotation_CommonTools::StringWithDouble(change, precision);
  // Room for the largest finite float: a sign, 39 digits, the point, two decimals, "%" and the
  // terminator take 45 bytes.
  char text[48];
  std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(percent));
  v.percent = text;
  return v;
}

QString shareText(const char* key) { return Quotation_ChartText::localized(key); }

}  // namespace

namespace Quotation_ShareTools {

std::string getTitle() {
  const ShareQuoteValues v = shareQuoteValues();
  if (!v.priced) return v.name + "(" + v.commodityID + ")\n最新价:-- 涨跌:-- 幅度:--";
  return v.name + "(" + v.commodityID + ")\n最新价:" + v.price + " 涨跌:" + v.change + " 幅度:" + v.percent;
}

std::string getDesc() {
  const ShareQuoteValues v = shareQuoteValues();
  if (!v.priced) return "最新价:--\n涨跌:-- \n幅度:--";
  return "最新价:" + v.price + "\n涨跌:" + v.change + " \n幅度:" + v.percent;
}

std::string getUrl() {
  const auto store = Quotation_MemoryData::current();
  const std::string base = store ? store->startData()->shareUrl : std::string();
  const ShareQuoteValues v = shareQuoteValues();
  // The IDs are query values: percent-encoded, so no ID changes the link's shape.
  const auto encoded = [](const std::string& value) {
    // An ID such as "A&B" becomes "A%26B" and stays one value.
    return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
  };
  return base + "/hq.html?marketID=" + encoded(v.marketID) + "&commodityID=" + encoded(v.commodityID);
}

QImage getImage() { return Quotation_Icons::logo().qimage(); }

// Returns the JPEG bytes in a string, or an empty string for a null image or a failed encoding.
std::string getImageDataWithImage(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG has no alpha channel, so the image is converted to an opaque format first; 100 is Qt's
  // highest quality setting.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 100)) return {};
  // The length is passed explicitly because JPEG data contains zero bytes, at which a plain C
  // string would end.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

platform::services::WeChatWebPageMessage getWXMessage() {
  platform::services::WeChatWebPageMessage message;
  message.title = getTitle();
  message.description = getDesc();
  message.thumbData = getImageDataWithImage(getImage());
  message.webpageUrl = getUrl();
  message.messageExt = "messageExt2";
  message.mediaTagName = "WECHAT_TAG_JUMP_SHOWRANK";
  return message;
}

// bText decides which payload is set; the other argument is ignored and its field keeps its
// default. The WeChat shares here pass false with an empty text, so they send the web page
// message.
platform::services::WeChatSendRequest requestWithText(const std::string& text,
                                                      const platform::services::WeChatWebPageMessage& message,
                                                      bool bText, platform::services::WeChatScene scene) {
  platform::services::WeChatSendRequest request;
  request.bText = bText;
  request.scene = scene;
  if (bText) request.text = text;
  else request.message = message;
  return request;
}

platform::services::WeiboMessage getWeiBoMessage() {
  platform::services::WeiboMessage message;
  message.text = getDesc() + getUrl();
  message.imageData = getImageDataWithImage(getImage());
  return message;
}

platform::services::QQNewsMessage getQQMessage() {
  platform::services::QQNewsMessage message;
  message.url = getUrl();
  message.title = getTitle();
  message.description = getDesc();
  message.previewImageData = getImageDataWithImage(getImage());
  return message;
}

namespace {
// Serves both chats and the timeline, which differ only in the scene. The message, with its JPEG
// encoding, is built only after the check has passed.
void weChatShare(platform::services::WeChatScene scene) {
  const auto client = platform::services::WeChatClient::shared();
  if (!client || !client->isWXAppInstalled()) {
    Quotation_DrawTools::showDialogWithMessage(shareText("NOWEIXIN"));
    return;
  }
  client->sendReq(requestWithText({}, getWXMessage(), false, scene));
}

void qqShare(platform::services::QQTarget target) {
  const auto client = platform::services::QQClient::shared();
  if (!client || !client->isQQInstalled()) {
    Quotation_DrawTools::showDialogWithMessage(shareText("NOQQ"));
    return;
  }
  client->sendNews(getQQMessage(), target);
}
}  // namespace

void WXFridentsShare() { weChatShare(platform::services::WeChatScene::Session); }
void WXCircelShare() { weChatShare(platform::services::WeChatScene::Timeline); }

void WeiBoShare() {
  const auto client = platform::services::WeiboClient::shared();
  if (!client || !client->isWeiboAppInstalled()) {
    Quotation_DrawTools::showDialogWithMessage(shareText("NOSINA"));
    return;
  }
  // The authorization data goes along with the message in the same call, its redirect address
  // taken from the current Weibo settings.
  platform::services::WeiboAuthorizeRequest authorize;
  authorize.redirectURI = platform::services::WeiboSettings::current().redirectURI;
  authorize.scope = "all";
  client->sendMessage(getWeiBoMessage(), authorize, std::nullopt);
}

void QQFridentsShare() { qqShare(platform::services::QQTarget::Friend); }
void QQHomeShare() { qqShare(platform::services::QQTarget::Zone); }

// Types 0 to 4 select a target; any other number does nothing, without an alert.
void shareWithType(int type) {
  switch (type) {
    case 0: WXFridentsShare(); break;
    case 1: WXCircelShare(); break;
    case 2: WeiBoShare(); break;
    case 3: QQFridentsShare(); break;
    case 4: QQHomeShare(); break;
    default: break;
  }
}

}  // namespace Quotation_ShareTools
