/*
 * Passes a start record to the mall through the shared QV_WebShopMemoryData instance instead of
 * through the screen, then creates the screen by its storyboard and scene names. registerModule
 * has to run first, because it stores the factories that those names look up. Each accepted start
 * record replaces the values the previous one left in the shared state.
 */
#include "web_mall/WebShop_Communicate.h"

#include "platform/ui/Storyboard.h"
#include "platform/ui/WebView.h"
#include "web_mall/Controller/WebShop_WebVC.h"
#include "web_mall/QV_WebShopMemoryData.h"

std::shared_ptr<platform::ui::ViewController> WebShop_Communicate::getWebShopVCWithStartVO(
    const WebShop_StartVO& startVO) {
  if (!startVO.webUrl || startVO.webUrl->empty()) return nullptr;
  const auto state = QV_WebShopMemoryData::getInstance();
  state->sessionID = startVO.sessionID;
  state->pinsCode = startVO.pinsCode;
  state->webUrl = startVO.webUrl;
  // The schemes are stored as plain strings, so code reading the state cannot tell an absent
  // scheme from an empty one.
  state->aliPayScheme = startVO.aliPayScheme.value_or("");
  state->yinLianScheme = startVO.yinLianScheme.value_or("");
  state->wexinShare = startVO.wexinShare;
  state->qqShare = startVO.qqShare;
  state->sinaShare = startVO.sinaShare;
  state->ombrixServerUrl = startVO.ombrixServerUrl;
  state->shareImage = startVO.shareImage;
  return platform::ui::Storyboard::storyboardWithName(kStoryboard).instantiateViewControllerWithIdentifier(kWebScreen);
}

void WebShop_Communicate::registerSchemes() {
  platform::ui::WebView::registerSchemes({"shopshare", "weixinpay", "newtab"});
}

void WebShop_Communicate::registerModule() {
  platform::ui::Storyboard::registerScreen(kStoryboard, kWebScreen, [] { return std::make_shared<WebShop_WebVC>(); });
  platform::ui::Storyboard::registerScreen(kStoryboard, kShareScreen, [] { return std::make_shared<WebShop_ShareVC>(); });
  registerSchemes();
  Framework_ModuleEntries::setWebShop(std::make_shared<WebShop_CommunicateClass>());
}
