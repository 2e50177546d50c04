#pragma once

// Sharing the commodity the detail screen shows to WeChat (a chat or
// moments), Weibo and QQ (a friend or QQ zone): a title and a description
// with the latest price, change and percentage, a link to the operator's
// quotation page of the commodity, and the module's logo. Everything comes
// from the module store's current commodity. A client that is not installed
// (always so on the desktop) shows "NOWEIXIN", "NOSINA" or "NOQQ" and sends
// nothing. Main thread.

#include <QImage>
#include <string>

#include "platform/services/ShareClients.h"

namespace Quotation_ShareTools {

std::string getTitle();
std::string getDesc();
std::string getUrl();
QImage getImage();
// JPEG at quality 1.0; empty for an image without pixels.
std::string getImageDataWithImage(const QImage& image);

platform::services::WeChatWebPageMessage getWXMessage();
platform::services::WeChatSendRequest requestWithText(const std::string& text,
                                                      const platform::services::WeChatWebPageMessage& message,
                                                      bool bText, platform::services::WeChatScene scene);
platform::services::WeiboMessage getWeiBoMessage();
platform::services::QQNewsMessage getQQMessage();

void WXFridentsShare();
void WXCircelShare();
void WeiBoShare();
void QQFridentsShare();
void QQHomeShare();

// The share panel's channel index: 0 WeChat chat, 1 moments, 2 Weibo, 3 QQ
// friend, 4 QQ zone; other indexes do nothing.
void shareWithType(int type);

}  // namespace Quotation_ShareTools
