// The trader password change: the first broken rule is the one reported,
// and a valid change is sent to the trading server the account logged on to.

#include <gtest/gtest.h>

#include "LogonScreensFixture.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_ChangeTraderPasswordVC.h"

namespace logonscreens {
namespace {

TEST(ChangePasswordRulesTest, FirstBrokenRuleWins) {
  // An empty key means that no rule is broken and the change may be sent.
  struct Case {
    const char *original, *fresh, *again;
    std::optional<std::string> key;
  };
  // The first rows leave several fields wrong at once, which fixes the order: original, new,
  // confirmation, then whether the last two match.
  const Case cases[] = {
      {"", "", "", "txPasswordIsNil"},
      {"old", "", "x", "txNewPasswordIsNil"},
      {"old", "new", "", "txConfirmPasswordIsNil"},
      {"old", "abc", "ABC", "txConfirmPasswordError"},  // case counts
      {"same", "same", "same", std::nullopt},           // equality with the old one is the server's business
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.original + std::string("/") + c.fresh + "/" + c.again);
    const auto key = TradeManager_ChangeTraderPasswordVC::validationKey(c.original, c.fresh, c.again);
    // Copied into a std::string so that the keys are compared by their text.
    EXPECT_EQ(key ? std::optional<std::string>(*key) : std::nullopt, c.key);
  }
}

TEST_F(LogonScreensFixture, ChangeGoesToTheAccountsTradingServerAndSuccessReturnsToTheRoot) {
  // No logon is run: the account, its session and its server address are set by hand, and the
  // request must carry or follow these values.
  TradeManager_CurrentTraderInfoVO current;
  current.marketID = "2001";
  current.traderID = "300001";
  current.sessionID = "S-1";
  current.entranceTradeServerURL = server.url("/trade/2001/1");
  store->setCurrentTraderInfo(current);
  // The canned reply sits on the same path as the server address set above.
  server.servlet("/trade/2001/1").reply("change_password",
                                        sim::Envelope::ok("change_password").reply());
  auto nav = showAlone(std::make_shared<HomePageStandIn>());
  auto screen = std::make_shared<TradeManager_ChangeTraderPasswordVC>();
  nav->pushViewController(screen, false);
  testsupport::ui::settle();
  ASSERT_TRUE(testsupport::ui::fill(screen->originalPasswordTextField(), "pw-old"));
  ASSERT_TRUE(testsupport::ui::fill(screen->setNewPasswordTextField(), "pw-new"));
  ASSERT_TRUE(testsupport::ui::fill(screen->confirmNewPasswordTextField(), "pw-new"));
  screen->confirmButton();
  // The success alert appears only after the reply has been handled, so the request can be
  // inspected from here on.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == QStringLiteral("修改成功"); }));
  const auto sent = server.requestsNamed("change_password");
  // One tap must send one request; the size is also checked before indexing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("U"), std::optional<std::string>("300001"));
  EXPECT_EQ(sent[0].element("NEW_PASSWORD"), std::optional<std::string>("pw-new"));
  EXPECT_EQ(sent[0].element("S_I"), std::optional<std::string>("S-1"));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, TradeManagerBaseVC::appText("confirmButtonTitile")));
  // The return to the root follows the tap on the alert, which is why it is checked last.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace logonscreens
