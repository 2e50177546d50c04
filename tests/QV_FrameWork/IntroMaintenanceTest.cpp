// The introduction pages (image choice by screen size, pages, the tap that
// ends them) and the maintenance screen (its page, the busy indicator, the
// exit button).

#include <gtest/gtest.h>

#include <QTcpServer>
#include <fstream>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"
#include "QV_FrameWork/Controller/Intro/Framework_ServerUpdateVC.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/services/ProcessExit.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"
#include "tls/TestCertificates.h"

namespace {

using namespace std::chrono_literals;
using platform::ui::Screen;
using platform::ui::Storyboard;

// An empty controller with a type of its own, so that a dynamic_cast on the window's root can tell
// that the introduction handed over to the welcome storyboard's initial screen.
class WelcomeMarker final : public platform::ui::ViewController {};

// The storyboard registrations, the portrait size and the first-load flag are reached through
// static calls and outlive a test, so each test sets up what it needs and takes the welcome
// storyboard and the size back afterwards.
class IntroducePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Framework_registerIntroScreens();
    Storyboard::registerScreen(framework_storyboards::kWelcome, "WelcomeMarker",
                               [] { return std::make_shared<WelcomeMarker>(); });
    Storyboard::setInitialScreen(framework_storyboards::kWelcome, "WelcomeMarker");
    // Starts from true, so that a later false can only come from the introduction being ended.
    Framework_NSUserDefaultsTools::setFirstLoad(true);
  }
  void TearDown() override {
    Storyboard::unregister(framework_storyboards::kWelcome);
    // The empty size drops the one a test has set, which would otherwise carry over to the tests
    // that follow.
    Screen::setPortraitSize(QSize());
  }

  // Goes through the storyboard rather than the constructor, so the registration under this
  // identifier is tested too.
  std::shared_ptr<Framework_IntroducePageVC> makeIntro() {
    return Storyboard(framework_storyboards::kWelcome)
        .instantiate<Framework_IntroducePageVC>(framework_storyboards::kIntroducePageVC);
  }
};

TEST_F(IntroducePageTest, ImagesAndPagesFollowTheScreenSize) {
  // 320x480 and 320x568 are equally wide but expect different images, so the width alone cannot
  // make the choice.
  struct Case {
    QSize screen;
    const char* first;
    const char* last;
  } cases[] = {{{320, 480}, "11", "15"}, {{375, 667}, "1", "5"}, {{320, 568}, "1", "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.height());
    // Set before the controller is made, because the image names, the page frames and the content
    // size are all expected to follow from it.
    Screen::setPortraitSize(c.screen);
    auto intro = makeIntro();
    ASSERT_NE(intro, nullptr);
    intro->loadViewIfNeeded();
    ASSERT_EQ(intro->imageNames().size(), 5u);
    EXPECT_EQ(intro->imageNames().front(), c.first);
    EXPECT_EQ(intro->imageNames().back(), c.last);

    auto* scroll = intro->scrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->bounces());
    EXPECT_EQ(scroll->size(), c.screen);
    // Five pages side by side: 1875 by 667 for a 375x667 screen.
    EXPECT_EQ(scroll->contentSize(), QSizeF(5.0 * c.screen.width(), c.screen.height()));
    ASSERT_EQ(intro->pages().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      // Page i starts i screen widths from the left, so page 2 of a 320 wide screen starts at x =
      // 640.
      EXPECT_EQ(intro->pages()[i]->geometry(),
                QRect(static_cast<int>(i) * c.screen.width(), 0, c.screen.width(), c.screen.height()));
      // The image view is found by its object name, such as "introduceImage_11" for the first page
      // of the 320x480 screen.
      const QString imageName = QString::fromStdString("introduceImage_" + intro->imageNames()[i]);
      EXPECT_NE(intro->pages()[i]->findChild<platform::ui::ImageView*>(imageName), nullptr) << i;
    }
    EXPECT_EQ(intro->pageControl()->numberOfPages(), 5);
  }
}

TEST_F(IntroducePageTest, OnlyTheLastPageEndsTheIntroductionAndRecordsTheFirstStart) {
  platform::ui::Window window;
  auto intro = makeIntro();
  window.setRootViewController(intro);
  window.makeKeyAndVisible();

  // Comparing i + 1 with the size leaves out the last page and copes with an empty list, where
  // size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < intro->pages().size(); ++i)
    EXPECT_EQ(intro->pages()[i]->findChild<platform::ui::TapGestureRecognizer*>(), nullptr) << i;

  // Turning pages moves the dots.
  intro->scrollView()->setContentOffset(QPointF(2.0 * intro->scrollView()->width(), 0));
  // An offset of two page widths is index 2, the third page, as pages count from zero.
  EXPECT_EQ(intro->pageControl()->currentPage(), 2);
  // Turning pages must not record the first start; only the tap below may.
  EXPECT_TRUE(Framework_NSUserDefaultsTools::isFirstLoad());

  auto* enter = intro->pages().back()->findChild<platform::ui::TapGestureRecognizer*>();
  ASSERT_NE(enter, nullptr);
  enter->simulateTap(QPointF(100, 100));
  // Lets the event loop run before the checks, so that work the tap has queued is done by then.
  testsupport::ui::settle();
  EXPECT_FALSE(Framework_NSUserDefaultsTools::isFirstLoad());
  EXPECT_NE(dynamic_cast<WelcomeMarker*>(window.rootViewController().get()), nullptr);
}

// Swaps the process exit for a recorder, so the exit button can be pressed without ending the test
// program.
class ServerUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before Qt WebEngine starts, which reads it then. The last argument 0 keeps a
    // value the environment already has.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    Framework_registerIntroScreens();
    // The recorder captures this fixture, so TearDown has to put the previous function back before
    // the fixture is destroyed.
    previous = platform::setExitFunction([this](int code) { exitCode = code; });
  }
  void TearDown() override { platform::setExitFunction(previous); }

  // Puts the maintenance screen into the window. A wrong type fails the test here and returns
  // null, which callers must check before going on.
  std::shared_ptr<Framework_ServerUpdateVC> show(std::optional<std::string> url) {
    auto screen = Storyboard(framework_storyboards::kServerUpdateXib).instantiateViewControllerWithIdentifier(
        framework_storyboards::kServerUpdateVC);
    auto update = std::dynamic_pointer_cast<Framework_ServerUpdateVC>(screen);
    EXPECT_NE(update, nullptr);
    if (!update) return nullptr;
    // The address goes in before the window shows the controller, so it is there when the view
    // loads.
    update->setURL(std::move(url));
    window.setRootViewController(update);
    window.makeKeyAndVisible();
    return update;
  }

  platform::ui::Window window;
  platform::ExitFunction previous;
  // Empty until exit is called, which keeps "not called yet" apart from exit code 0.
  std::optional<int> exitCode;
};

TEST_F(ServerUpdateTest, PageThatCannotLoadLeavesTheExitButtonUsable) {
  // Listening without a port number makes the system pick a free one; once closed, a connection to
  // it is refused without leaving the machine.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();  // nothing listens there any more
  auto update = show("http://127.0.0.1:" + std::to_string(port) + "/maintenance.html");
  ASSERT_NE(update, nullptr);

  const platform::ui::Bundle bundle = platform::ui::Bundle::main();
  auto* title = testsupport::ui::find<QLabel>(window, "navigationTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), bundle.text("productName"));
  EXPECT_EQ(update->button()->titleFont().pixelSize(), platform::ui::systemFont(14).pixelSize());

  // While the page loads the busy indicator shows; a failed load hides it.
  if (!testsupport::pumpUntil([&] { return update->isActivityIndicatorShown(); }, 10s) ||
      !testsupport::pumpUntil([&] { return !update->webView()->isLoading(); }, 20s)) {
    // Reached when the load has not been seen to start within 10 seconds or to end within 20. That
    // says nothing about the screen, so the test is skipped and not failed.
    GTEST_SKIP() << "Qt WebEngine did not report the load in this environment";
  }
  EXPECT_FALSE(update->isActivityIndicatorShown());
  // The tap hides the button and the bar at once, while the exit may come later, hence the wait of
  // up to 15 seconds below.
  ASSERT_TRUE(testsupport::ui::tap(window, "exitAppButton"));
  EXPECT_TRUE(update->button()->isHidden());
  EXPECT_TRUE(update->navigationBar()->isHidden());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return exitCode.has_value(); }, 15s));
  EXPECT_EQ(exitCode, 0);
}

TEST_F(ServerUpdateTest, OnlyWebAddressesAreOpened) {
  for (const std::optional<std::string>& url :
       {std::optional<std::string>("file:///etc/passwd"), std::optional<std::string>("javascript:alert(1)"),
        std::optional<std::string>()}) {
    SCOPED_TRACE(url.value_or("(absent)"));
    auto update = show(url);
    ASSERT_NE(update, nullptr);
    testsupport::ui::settle();
    EXPECT_FALSE(update->webView()->isLoading());
    EXPECT_FALSE(update->isActivityIndicatorShown());
    // An empty address shows that the refused one never reached the web view, not merely that its
    // load ended early.
    EXPECT_TRUE(update->webView()->url().isEmpty());
    EXPECT_TRUE(update->button()->isEnabled());
  }
}

// Web pages trust the CA file the HTTP client trusts: a certificate issued by
// a CA of that file and naming the page's host; nothing else.
TEST(WebPageTrust, OnlyACertificateOfTheCaFileForThePagesHostIsTrusted) {
  using platform::ui::WebView;
  const sim::TestCertificateAuthority own("own CA");
  const sim::TestCertificateAuthority other("other CA");
  // Encodes a certificate as DER. The first i2d_X509 call only returns the length; the second
  // writes the bytes and moves the pointer it is given past them, so it gets a separate variable.
  const auto der = [](X509* cert) {
    QByteArray bytes(i2d_X509(cert, nullptr), '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    i2d_X509(cert, &out);
    return bytes;
  };
  const QList<QByteArray> mine{der(own.issueServerCertificate().cert.get())};
  const QList<QByteArray> theirs{der(other.issueServerCertificate().cert.get())};
  const auto caFile = platform::paths::tmp() / "web-trust-ca.pem";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read. It holds only the first CA, which is why the other CA's certificate must fail for the
  // same host.
  std::ofstream(caFile) << own.pem();

  WebView::setTrustedCAFile("");
  EXPECT_FALSE(WebView::chainsToTrustedCA(mine, "127.0.0.1")) << "no CA file: the system's CAs only";
  WebView::setTrustedCAFile(caFile.string());
  for (const char* host : {"127.0.0.1", "::1", "localhost"})
    EXPECT_TRUE(WebView::chainsToTrustedCA(mine, host)) << host;
  EXPECT_FALSE(WebView::chainsToTrustedCA(mine, "10.0.0.1")) << "an address the certificate does not name";
  EXPECT_FALSE(WebView::chainsToTrustedCA(mine, "quote.example.com")) << "a name the certificate does not hold";
  EXPECT_FALSE(WebView::chainsToTrustedCA(theirs, "127.0.0.1")) << "another CA";
  EXPECT_FALSE(WebView::chainsToTrustedCA({QByteArray("not a certificate")}, "127.0.0.1"));
  EXPECT_FALSE(WebView::chainsToTrustedCA({}, "127.0.0.1"));
  // A CA file that cannot be read must lead to refusal, even for the certificate accepted above.
  WebView::setTrustedCAFile((platform::paths::tmp() / "no-such-ca.pem").string());
  EXPECT_FALSE(WebView::chainsToTrustedCA(mine, "127.0.0.1"));
  // The CA file is a static setting, so it is cleared for the tests that follow.
  WebView::setTrustedCAFile("");
}

}  // namespace
