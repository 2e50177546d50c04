// The mall screen on the real web view against the loopback mall pages:
// each special link acts from the mall host's main frame and from nowhere
// else, payments send their request and load their result pages, and no
// payment datum, pins code or session reaches the log.

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <sstream>

#include "HttpTrade/Log/VelkLog.h"
#include "MallFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/Artifacts.h"
#include "support/UiTest.h"
#include "web_mall/Utils/WebShop_UtilToos.h"

namespace {

using namespace std::chrono_literals;
using malltest::MallFixture;
using How = MallFixture::How;

class MallPageTest : public MallFixture {
 protected:
  // Whether the screen still shows the page it showed.
  void expectPageStays(WebShop_WebVC& screen, const QUrl& shown, const char* what) {
    // A wrong navigation would begin only on a later turn, so the address proves something only
    // after a pause. The heading check then shows that the document still answers.
    testsupport::pumpFor(400ms);
    EXPECT_EQ(screen.myWebView()->url(), shown) << what;
    EXPECT_FALSE(heading_(screen).isEmpty()) << what;
  }
  std::size_t sharePanelsShown(WebShop_WebVC& screen) { return screen.sharePanel() ? 1u : 0u; }
};

TEST_F(MallPageTest, SpecialLinksActFromTheMallsMainFrameAndThePageStays) {
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  const QUrl shown = screen->myWebView()->url();
  testsupport::pumpFor(300ms);
  testsupport::saveScreenshot(window->widget(), "web-mall-start.png");

  // Both rounds use the same screen and the same records, so each takes the current count first
  // and waits for exactly one more entry.
  for (How how : {How::Click, How::Script}) {
    const auto opened = openedOutside.size();
    follow(*screen, "newtabHttp", how);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return openedOutside.size() == opened + 1; }));
    EXPECT_EQ(openedOutside.back(), QUrl(QString::fromStdString(mall() + "/outside.html")));
    expectPageStays(*screen, shown, "newtab");

    const auto paid = payments.weChatPay->sent.size();
    follow(*screen, "payWx", how);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return payments.weChatPay->sent.size() == paid + 1; }));
    const auto& request = payments.weChatPay->sent.back();
    // These constants are the ones the served page puts into its link, so the values have come
    // whole through encoding, routing and decoding.
    EXPECT_EQ(request.timeStamp, sim::kMallTimeStamp);
    EXPECT_EQ(request.prepayId, sim::kMallPrepayID);
    EXPECT_EQ(request.nonceStr, sim::kMallNonce);
    EXPECT_EQ(request.sign, sim::kMallSign);
    EXPECT_EQ(request.package, sim::kMallPackage);
    EXPECT_EQ(request.partnerId, "1900000109");
    // The result pages are kept as soon as the link is handled, before any payment result; the
    // result notifications load them later.
    EXPECT_EQ(screen->successUrl(), mall() + "/pay/success.html");
    EXPECT_EQ(screen->failUrl(), mall() + "/pay/fail.html");
    expectPageStays(*screen, shown, "weixinpay");

    follow(*screen, "alipay", how);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !payments.alipay->paid.empty(); }));
    EXPECT_EQ(payments.alipay->paid.back().order, sim::kMallAlipayOrder);
    EXPECT_EQ(payments.alipay->paid.back().fromScheme, "zfbmarvolen");
    // Emptied so that the second round's wait cannot end on the first round's payment.
    payments.alipay->paid.clear();
    expectPageStays(*screen, shown, "alipay");
  }

  // Values holding "https://", and data encoded twice, pay too.
  for (const char* id : {"payWxHttps", "payWxTwice"}) {
    const auto paid = payments.weChatPay->sent.size();
    follow(*screen, id, How::Click);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return payments.weChatPay->sent.size() == paid + 1; })) << id;
    EXPECT_EQ(payments.weChatPay->sent.back().timeStamp, sim::kMallTimeStamp) << id;
  }
  EXPECT_EQ(screen->successUrl(), mall() + "/pay/success.html");

  // Without "noncestr": no request, but the result pages are kept.
  const auto paid = payments.weChatPay->sent.size();
  follow(*screen, "payWxNoNonce", How::Click);
  // Nothing happening cannot be waited for, so a fixed time passes before the count is compared.
  testsupport::pumpFor(500ms);
  EXPECT_EQ(payments.weChatPay->sent.size(), paid);
  EXPECT_EQ(screen->failUrl(), mall() + "/pay/fail.html");
  follow(*screen, "payWxNoData", How::Click);
  // Clearing is a visible change and can be waited for, unlike the missing request above. It
  // matters because a result arriving later would otherwise load the pages of an earlier payment.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->successUrl(); })) << "a link without data clears them";
  EXPECT_FALSE(screen->failUrl());
  expectPageStays(*screen, shown, "weixinpay without data");

  // A local file is never opened outside.
  const auto opened = openedOutside.size();
  follow(*screen, "newtabFile", How::Click);
  testsupport::pumpFor(500ms);
  EXPECT_EQ(openedOutside.size(), opened);
  expectPageStays(*screen, shown, "newtab:file");
}

// The desktop's WeChat takes no payment: the pay button says so.
TEST_F(MallPageTest, APaymentNoClientTakesIsToldToTheUser) {
  // The recording client refuses the request but still notes it, which is why one entry is
  // expected below although the user is told the payment failed.
  payments.weChatPay->accepts = false;
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  follow(*screen, "payWx", How::Click);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(*window) != nullptr; }));
  EXPECT_EQ(testsupport::ui::alertMessage(*window), WebShop_UtilToos::bundleText("NOWEIXINPAY"));
  EXPECT_EQ(payments.weChatPay->sent.size(), 1u);
  testsupport::saveScreenshot(window->widget(), "web-mall-no-payment-client.png");
}

TEST_F(MallPageTest, TheSameLinksFromTheIframeOrAnotherHostDoNothing) {
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  // The iframe loads on its own, and the outer page's heading says nothing about it. Without this
  // wait the frame scripts could run before the link exists and the test would pass without trying
  // anything.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    return evaluate(*screen, QStringLiteral("!!document.getElementById('frame').contentDocument.getElementById('share')"))
        .toBool();
  }, 10s));
  const char* links[] = {"newtabHttp", "share", "payWx", "alipay"};
  // Checks the records of the whole test and not just the last round, so it holds only if no
  // earlier step left a trace. The pause gives a wrongly accepted link time to act.
  auto expectNothing = [&](const char* where) {
    testsupport::pumpFor(700ms);
    EXPECT_TRUE(openedOutside.empty()) << where;
    EXPECT_TRUE(payments.weChatPay->sent.empty()) << where;
    EXPECT_TRUE(payments.alipay->paid.empty()) << where;
    EXPECT_FALSE(screen->sharePanel()) << where;
    EXPECT_FALSE(screen->successUrl()) << where;
  };
  for (const char* id : links) {
    follow(*screen, id, How::FrameClick);
    follow(*screen, id, How::FrameScript);
  }
  expectNothing("iframe");

  // The same page at "localhost": another host than the mall's 127.0.0.1.
  std::string other = startPage();
  other.replace(other.find("127.0.0.1"), 9, "localhost");
  screen->initWeb(QString::fromStdString(other));
  // Both pages have the same heading, so the host is awaited first; otherwise the heading check
  // could be met by the page being left.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->myWebView()->url().host() == "localhost"; }, 10s));
  ASSERT_TRUE(waitForHeading(screen, QStringLiteral("商城首页")));
  for (const char* id : links) {
    follow(*screen, id, How::Click);
    follow(*screen, id, How::Script);
  }
  expectNothing("localhost");
  EXPECT_EQ(screen->myWebView()->url().host(), "localhost") << "the page stays";
}

TEST_F(MallPageTest, ResultNotificationsLoadTheirPages) {
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  auto& center = platform::NotificationCenter::defaultCenter();

  // Nothing kept yet: the WeChat results load nothing.
  const QUrl start = screen->loadedUrl();
  // No pay link has been followed yet, so there is no success or fail address to load.
  center.post("kWechatSuccess");
  center.post("kWechatFail");
  testsupport::pumpFor(300ms);
  EXPECT_EQ(screen->loadedUrl(), start);

  // Fills the success and fail addresses that the first two cases rely on. The recording client
  // sends no result itself, so the test posts the notifications in its place.
  follow(*screen, "payWx", How::Click);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return payments.weChatPay->sent.size() == 1; }));
  struct Case {
    std::function<void()> post;
    std::string page;
    QString heading;
  };
  // Posted by address, so it has to live until the loop below has run.
  const nlohmann::json alipayResult = {{"resultCode", "9000"}, {"returnUrl", mall() + "/pay/return.html"}};
  // The pages come from three places: the WeChat ones from the followed link, the Alipay success
  // page from the notification's "returnUrl", and the Alipay failure page from a fixed path under
  // the mall.
  const Case cases[] = {
      {[&] { center.post("kWechatSuccess"); }, mall() + "/pay/success.html", QStringLiteral("支付成功")},
      {[&] { center.post("kWechatFail"); }, mall() + "/pay/fail.html", QStringLiteral("支付失败")},
      {[&] { center.post("kAlipaySuccess", &alipayResult); }, mall() + "/pay/return.html", QStringLiteral("支付结果")},
      {[&] { center.post("kAlipayFail"); }, mall() + "/upload/fail.html", QStringLiteral("支付未完成")},
  };
  for (const Case& c : cases) {
    c.post();
    // Compared with no pumping in between: the post reaches the screen and starts the load before
    // it returns. The page itself arrives later, hence the heading wait.
    EXPECT_EQ(screen->loadedUrl(), QUrl(QString::fromStdString(c.page)));
    EXPECT_TRUE(waitForHeading(screen, c.heading)) << c.page;
  }
  // A success without its page loads nothing.
  const QUrl before = screen->loadedUrl();
  // The code alone reports success, but with no "returnUrl" there is nowhere to go, so the screen
  // stays where it was.
  const nlohmann::json noPage = {{"resultCode", "9000"}};
  center.post("kAlipaySuccess", &noPage);
  EXPECT_EQ(screen->loadedUrl(), before);

  // The Alipay client's own call-back loads returnUrl when it processed the pay.
  screen->initWeb(QString::fromStdString(startPage()));
  ASSERT_TRUE(waitForHeading(screen, QStringLiteral("商城首页")));
  follow(*screen, "alipay", How::Click);
  // The recording client holds the payment's call-back until finish() is called, so the test
  // decides when and with what result it ends.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return payments.alipay->pending != nullptr; }));
  // The first value says the payment was not processed. An address is given all the same, to show
  // that the flag decides and not the address.
  payments.alipay->finish({false, mall() + "/pay/success.html", "6001"});
  EXPECT_EQ(screen->loadedUrl().path().toStdString(), std::string(sim::kMallPath)) << "not processed: nothing loads";
  follow(*screen, "alipay", How::Click);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return payments.alipay->pending != nullptr; }));
  payments.alipay->finish({true, mall() + "/pay/return.html", "9000"});
  EXPECT_TRUE(waitForHeading(screen, QStringLiteral("支付结果")));
}

TEST_F(MallPageTest, ACallbackAfterTheScreenWentLeavesItAlone) {
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  follow(*screen, "alipay", How::Click);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return payments.alipay->pending != nullptr; }));
  std::weak_ptr<WebShop_WebVC> weak = screen;
  // The screen has three owners here: this pointer, the window and the navigation controller. All
  // must let go before it can be destroyed.
  screen.reset();
  window->setRootViewController(nullptr);
  navigation.reset();
  testsupport::ui::settle();
  // The payment is still pending, so this also shows that its call-back does not keep the screen
  // alive. What follows then runs with the screen really gone.
  ASSERT_TRUE(weak.expired());
  payments.alipay->finish({true, mall() + "/pay/return.html", "9000"});  // no crash, nothing to load
  // The same for the notification: after the screen's end, a post must not reach it.
  platform::NotificationCenter::defaultCenter().post("kAlipayFail");
}

TEST_F(MallPageTest, PaymentRunsLeaveNoSecretInTheLog) {
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  for (const char* id : {"payWx", "payWxHttps", "payWxNoNonce", "alipay"}) follow(*screen, id, How::Click);
  // Four links but two WeChat requests: "payWx" and "payWxHttps" send one each, "payWxNoNonce"
  // sends none, and "alipay" goes to the other client and stays pending.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return payments.weChatPay->sent.size() == 2 && payments.alipay->pending; }));
  // The return address carries its own mark, so a log line that prints the result's address is
  // caught as well.
  payments.alipay->finish({true, mall() + "/pay/return.html?trade=RESULT-SECRET-5", "9000"});
  platform::NotificationCenter::defaultCenter().post("kWechatSuccess");
  testsupport::pumpFor(300ms);
  // Lines still in the logger's buffer would be missing from the file, and a secret among them
  // would go unseen.
  VelkLog::flush();
  std::ifstream file(VelkLog::fileLogger().filePath());
  std::stringstream log;
  log << file.rdbuf();
  // Comes before the search for secrets because an empty or unreadable file would pass all of
  // those checks.
  ASSERT_NE(log.str().find("商城微信支付"), std::string::npos) << "the outcome is logged";
  for (const char* secret : {sim::kMallPrepayID, sim::kMallNonce, sim::kMallSign, sim::kMallPackage,
                             sim::kMallAlipayOrder, "RESULT-SECRET-5", "PINS-SECRET-4", "SESSION-SECRET-3"})
    EXPECT_EQ(log.str().find(secret), std::string::npos) << secret << " is in the log";
}

}  // namespace
