#pragma once

// The web mall's entry: the frame hands a start record and gets the mall's
// screen, which loads the record's first page when it is shown.
//
//   WebShop_Communicate::registerModule();   // at start-up, before any web view
//   if (auto mall = Framework_ModuleEntries::webShop()->getWebShopVCWithStartVO(start)) push(mall);
//
// Main thread.

#include <memory>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

namespace platform::ui {
class ViewController;
}

class WebShop_Communicate {
 public:
  // The mall bundle's storyboard "Main" and its two scenes.
  static constexpr const char* kStoryboard = "QV_WebShopBundle.Main";
  static constexpr const char* kWebScreen = "WebShop_WebVC";
  static constexpr const char* kShareScreen = "WebShop_ShareVC";

  // A new mall screen after the state took the record's ten values (nil
  // schemes as ""); nothing, and the state untouched, when webUrl is
  // missing or empty.
  static std::shared_ptr<platform::ui::ViewController> getWebShopVCWithStartVO(const WebShop_StartVO& startVO);

  // The mall's link schemes ("shopshare", "weixinpay", "newtab"), handed to
  // the web engine so their navigations reach the mall's filter. Before the
  // first web view of the process.
  static void registerSchemes();
  // The screens, the schemes and the frame's entry.
  static void registerModule();
};

// The frame's entry into the mall (its class-level operation).
class WebShop_CommunicateClass final : public ProtocolWebShopCommunicateClass {
 public:
  std::shared_ptr<platform::ui::ViewController> getWebShopVCWithStartVO(const WebShop_StartVO& startVO) override {
    return WebShop_Communicate::getWebShopVCWithStartVO(startVO);
  }
};
