// The web mall end to end: the main page's "OMBRIXSHOP" item opens the mall
// on operator-sim's start page, whose product share link shows the share
// panel over the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

// Waits about `ms` on the page's clock (the page paints, a panel slides in).
json webMallPause(const char* key, int ms) {
  const std::string script = std::string("window.") + key + " = window." + key + " || Date.now(); String(Date.now() - window." +
                             key + " > " + std::to_string(ms) + ")";
  return {{"runJavaScript", script}, {"pattern", "^true$"}, {"timeoutMs", 10000}};
}

class WebMallTest : public e2e::E2eFixture {};

TEST_F(WebMallTest, TheShopItemOpensTheMallAndItsShareLinkThePanel) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, demo.pinsCode);
    d.setBool("isFirstLoadMainPage_3.0.0", false);
  });
  const std::string mall = artifact("web-mall.png").string();
  const std::string panel = artifact("web-mall-share.png").string();
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      waitFor("Framework_MainPageVC"),
      {{"tapRow", "商城"}, {"timeoutMs", 60000}},
      waitFor("WebShop_WebVC"),
      {{"runJavaScript", "(document.getElementById('heading')||{}).textContent||''"},
       {"pattern", "^商城首页$"},
       {"timeoutMs", 60000}},
      webMallPause("webMallShown", 800),
      {{"screenshot", mall}},
      {{"report", "mall shown"}},
      {{"runJavaScript", "document.getElementById('share').click(); 'clicked'"}},
      {{"waitForVisible", "shareView"}, {"absent", false}, {"timeoutMs", 30000}},
      webMallPause("webMallPanel", 800),
      {{"screenshot", panel}},
      {{"report", "share panel shown"}},
      {{"quit", 0}},
  };
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  ASSERT_TRUE(e2e::noStepFailed(report));
  for (const std::string& file : {mall, panel}) e2e::expectPicture(file);
}

}  // namespace
