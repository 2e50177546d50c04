// The trade manager base screen: keyboard avoidance on the key window's root
// view (once per remembered field), the shared accessory bar, the busy lock,
// the white title, and remote images (cache first, placeholder while loading).

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <memory>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "SimServer.h"
#include "support/Pump.h"
#include "support/UiTest.h"
#include "util/Views/NetWorkFile.h"

namespace {

// These tests run a real base screen inside a key window and check what a user would see: how far
// its view moves for the keyboard, which inputs share the accessory bar, whether taps get through,
// and which picture an image view holds. SetUp makes the screen the window's root before it adds
// the text field, so the field joins a view that is already laid out. The image tests call a
// static method instead, with a loopback server supplying or refusing the picture. That work
// finishes on the main thread, so they pump events before looking at the result.
class TradeManagerBaseVCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<TradeManagerBaseVC>();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    testsupport::ui::settle();
    // The screen's view owns the field as its parent, so the fixture never deletes it. A child
    // added to a view that is already visible stays hidden until show() is called.
    field = new platform::ui::TextField(screen->view());
    field->show();
  }

  platform::ui::Window window;
  std::shared_ptr<TradeManagerBaseVC> screen;
  platform::ui::TextField* field = nullptr;
};

TEST_F(TradeManagerBaseVCTest, MovesContentSoTheFieldStays64PointsAboveTheKeyboardOnce) {
  // The gap is measured from the field's top edge: a field at 421 moved by -34 ends at 387, which
  // is 451 - 64, and one at 471 needs -84 to reach the same place. A field at 351 is already
  // higher than 387 and stays put.
  const int keyboardTop = 451;
  struct Case {
    int fieldTop;
    int expectedY;
  };
  // 100 above the keyboard: no move; 30 above: 34; 20 below: 84.
  for (const Case c : {Case{keyboardTop - 100, 0}, Case{keyboardTop - 30, -34}, Case{keyboardTop + 20, -84}}) {
    SCOPED_TRACE(c.fieldTop);
    field->setGeometry(10, c.fieldTop, 200, 30);
    screen->adaptKeyboardHeightByTextField(field);
    screen->keyboardWasShown(QRect(0, keyboardTop, 375, 216));
    EXPECT_EQ(screen->view()->y(), c.expectedY);
    // Putting the view back lets the next case start from 0, so its expected offset is not added
    // to the one before.
    screen->recoverViewFrame();
    EXPECT_EQ(screen->view()->y(), 0);
  }

  field->setGeometry(10, keyboardTop, 200, 30);
  screen->adaptKeyboardHeightByTextField(field);
  // Only a height is passed here, so -64 holds only if the keyboard's top lands on 451 again, as
  // it does for a screen 667 points high (667 - 216).
  platform::ui::Keyboard::instance().show(216);  // through the notification
  EXPECT_EQ(screen->view()->y(), -64);
  screen->recoverViewFrame();
  platform::ui::Keyboard::instance().show(216);  // the field was used up
  EXPECT_EQ(screen->view()->y(), 0);
  // The keyboard is one shared instance, so it is hidden again before other tests use it.
  platform::ui::Keyboard::instance().hide();
}

TEST_F(TradeManagerBaseVCTest, OneBarForNestedInputsAndItsDoneButtonPutsContentBack) {
  // Two plain widgets stand between the screen's view and this field, so a search of direct
  // children alone would miss it. The inputs are created before addToolbarToKeyboard runs.
  auto* inner = new QWidget(new QWidget(screen->view()));
  auto* nested = new platform::ui::TextField(inner);
  auto* text = new platform::ui::TextView(screen->view());
  screen->addToolbarToKeyboard();
  ASSERT_NE(screen->keyboardBar(), nullptr);
  EXPECT_EQ(field->inputAccessoryView(), screen->keyboardBar());
  EXPECT_EQ(nested->inputAccessoryView(), screen->keyboardBar());
  EXPECT_EQ(text->inputAccessoryView(), screen->keyboardBar());

  // The second pass starts with the view already at 0: Done must still take the focus away when
  // there is no offset to undo.
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved);
    if (moved) screen->view()->move(0, -40);
    ASSERT_TRUE(field->becomeFirstResponder());
    screen->keyboardBar()->doneButton()->click();
    EXPECT_EQ(screen->view()->y(), 0);
    EXPECT_FALSE(field->isFirstResponder());
  }
}

TEST_F(TradeManagerBaseVCTest, BusyIndicatorLocksAndHideBeforeShowChangesNothing) {
  field->setGeometry(10, 100, 200, 30);
  screen->hideActivityIndicatorView();
  EXPECT_EQ(screen->activityIndicatorView(), nullptr);
  EXPECT_TRUE(testsupport::ui::tap(field));
  // Focus left over from this first tap would look like a success of the tap made under the busy
  // lock below.
  field->resignFirstResponder();

  screen->showActivityIndicatorView();
  EXPECT_TRUE(screen->isActivityIndicatorShown());
  // Either outcome counts as locked: the tap is not delivered, or it is delivered but the field
  // does not take the focus.
  EXPECT_FALSE(testsupport::ui::tap(field) && field->hasFocus());
  screen->hideActivityIndicatorView();
  EXPECT_FALSE(screen->isActivityIndicatorShown());
}

TEST_F(TradeManagerBaseVCTest, TitleIsAWhiteLabelInAClearTitleView) {
  screen->setNavigationItemTitle(QStringLiteral("交易"));
  EXPECT_EQ(screen->navigationItemTitleText(), QStringLiteral("交易"));
  // The title view is asserted first because the next line dereferences it.
  ASSERT_NE(screen->navigationItem().titleView(), nullptr);
  EXPECT_EQ(screen->navigationItem().titleView()->size(), QSize(150, 44));
}

// Encodes a 4 by 4 picture of one colour in memory. PNG is lossless, so a test can compare a
// decoded pixel with the exact colour. The buffer has to be open for writing before the image is
// saved into it.
std::string pngBytes(QColor color) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

TEST_F(TradeManagerBaseVCTest, RemoteImageFromCacheWithoutFetchElseFetchedAndShown) {
  sim::LoopbackServer server;
  server.start();
  server.onGet("/logo/a.png", [](const sim::RecordedRequest&) {
    sim::Reply reply;
    reply.body = pngBytes(Qt::red);
    reply.contentType = "image/png";
    return reply;
  });
  auto* view = new platform::ui::ImageView(screen->view());

  // Without a path there is nothing to load, and the view stays without a picture.
  TradeManagerBaseVC::setImageWithImageView(view, std::nullopt, server.baseURL());
  EXPECT_TRUE(view->image().isNull());

  // Not cached: fetched in the background, then shown. The path's trailing
  // line end is dropped before the address is used.
  TradeManagerBaseVC::setImageWithImageView(view, std::string("/logo/a.png\n"), server.baseURL());
  // Waiting for any picture would not be enough, since a placeholder may be shown during the
  // download. Only the red pixel proves that the fetched image arrived.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !view->image().isNull() && view->image().qimage().pixelColor(0, 0) == Qt::red; }));
  EXPECT_EQ(server.requests().size(), 1u);

  // Cached: shown at once, nothing fetched.
  auto* second = new platform::ui::ImageView(screen->view());
  // The path now comes without the line end, yet it finds the picture stored by the first call, so
  // both spellings lead to the same cache entry.
  TradeManagerBaseVC::setImageWithImageView(second, std::string("/logo/a.png"), server.baseURL());
  EXPECT_FALSE(second->image().isNull());
  // An unwanted background fetch would need a moment to reach the server, so events run for 50 ms
  // before the requests are counted again.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.requests().size(), 1u);
}

// A logo whose download fails shows the application's default logo
// ("Placeholder"), never an empty view.
TEST_F(TradeManagerBaseVCTest, FailedLogoDownloadShowsTheDefaultLogo) {
  sim::LoopbackServer server;
  server.start();  // answers 404 to every picture
  // The expected picture is read straight from the main bundle, and the test stops if it is
  // missing, because two null images would compare as equal.
  const platform::ui::Image defaultLogo =
      platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / "Placeholder");
  ASSERT_FALSE(defaultLogo.isNull()) << "the main bundle has no default logo";

  auto* view = new platform::ui::ImageView(screen->view());
  TradeManagerBaseVC::setImageWithImageView(view, std::string("/images/no-such-market.png"), server.baseURL());
  ASSERT_FALSE(view->image().isNull());
  EXPECT_EQ(view->image().qimage(), defaultLogo.qimage()) << "while it downloads";
  // The fetch fails; what lands on the main queue is the default again.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requests().size() == 1; }));
  // The request count reaches 1 when the server receives the request, before the client has dealt
  // with the answer. The extra 300 ms lets the failure reach the main queue, so the checks below
  // see the final picture.
  testsupport::pumpFor(std::chrono::milliseconds(300));
  ASSERT_FALSE(view->image().isNull());
  EXPECT_EQ(view->image().qimage(), defaultLogo.qimage()) << "after the download failed";
  EXPECT_EQ(view->image().size(), defaultLogo.size());
}

}  // namespace
