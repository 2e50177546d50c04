/*
 * Exercises the drawing, date and dialog helpers at two levels. The font, date and text tests are
 * pure calculations, with a recording canvas in place of a real one so that the drawn position and
 * size can be read back. The dialog, toast and push tests need a live window with a navigation
 * stack, which the DrawToolsScreens fixture sets up. Alerts are presented on a later turn of the
 * main queue, so those tests must let the queue settle before they look for one.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Tools/Quotation_DateTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "QV_Quotation/Tools/Quotation_ErrorTools.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiTypes.h"
#include "support/Pump.h"
#include "support/UiTest.h"

namespace {

using namespace std::chrono;
using platform::ui::RecordingCanvas;
namespace ui = testsupport::ui;

// Builds a local time without a time zone, so the expected values do not depend on where the test
// runs.
Quotation_DrawTools::Date at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DrawToolsFontSize, ScalesDesignSizeToBodyFont) {
  struct Case { double size, body, expected; };
  // The factor is the body size over 17: 10 at body 8.5 gives 10 * 8.5 / 17 = 5, and at body 17
  // sizes stay as they are.
  for (const Case& c : {Case{17, 17, 17}, Case{12, 17, 12}, Case{17, 34, 34}, Case{10, 8.5, 5}, Case{0, 20, 0}}) {
    EXPECT_DOUBLE_EQ(Quotation_DrawTools::GetFontSizeWithSize(c.size, c.body), c.expected)
        << c.size << " at body " << c.body;
  }
}

TEST(DrawToolsDates, ParsesPackedDateAndTime) {
  // Dates and times are packed as decimal digits, so leading zeros of the time are lost and have
  // to be restored: 93120 means 09:31:20, and 5 without seconds means 00:05. Values that name no
  // real day or time must give no date instead of rolling over into the next one.
  struct Case { std::int64_t date, time; bool seconds; std::optional<Quotation_DrawTools::Date> expected; };
  const Case cases[] = {
      {20261205, 93120, true, at(2026, 12, 5, 9, 31, 20)},
      {20261205, 0, true, at(2026, 12, 5, 0, 0, 0)},
      {20261205, 235959, true, at(2026, 12, 5, 23, 59, 59)},
      {20240229, 931, false, at(2024, 2, 29, 9, 31, 0)},
      {20261205, 5, false, at(2026, 12, 5, 0, 5, 0)},
      {20230229, 931, false, std::nullopt},   // no such day
      {20261305, 931, false, std::nullopt},   // month 13
      {20261205, 2460, false, std::nullopt},  // minute 60
      {20261205, 246000, true, std::nullopt}, // hour 24
      {20261205, 1234567, true, std::nullopt},  // too many time digits
      {261205, 931, false, std::nullopt},     // short date never lines up
      {-20261205, 931, false, std::nullopt},
      {20261205, -1, true, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = c.seconds ? Quotation_DrawTools::GetDateWithyyyyMMddHHmmss(c.date, c.time)
                               : Quotation_DrawTools::GetDateWithyyyyMMddHHmm(c.date, c.time);
    EXPECT_EQ(got, c.expected) << c.date << " " << c.time;
  }
}

TEST(DrawToolsDates, FormatsWithPattern) {
  struct Case { const char* pattern; const char* expected; };
  // Month, day, hour, minute and second are all single digits, so padded patterns such as MM and
  // unpadded ones such as M give different text.
  const auto date = at(2026, 3, 7, 9, 5, 2);
  for (const Case& c : {Case{"yyyy-MM-dd HH:mm:ss", "2026-03-07 09:05:02"}, Case{"yyyyMMdd", "20260307"},
                        Case{"HHmm", "0905"}, Case{"M/d H:m", "3/7 9:5"}, Case{"yy'年'MM", "26年03"}}) {
    EXPECT_EQ(Quotation_DateTools::FormatDate(date, c.pattern), c.expected) << c.pattern;
  }
  // A parse and a format give back the packed integers.
  const auto parsed = Quotation_DrawTools::GetDateWithyyyyMMddHHmmss(20261231, 235900);
  // Must stop the test here, since the next line dereferences the optional.
  ASSERT_TRUE(parsed);
  EXPECT_EQ(Quotation_DateTools::FormatDate(*parsed, "yyyyMMddHHmmss"), "20261231235900");
}

// RecordingCanvas: a Latin character is half the pixel size wide, a line 1.2 x high.
TEST(DrawToolsDrawStr, ShrinksUntilTextFitsAndCentresVertically) {
  // The border is the x of the right edge, not a width: text 100 wide from x = 10 just fits at
  // 110. The size drops in whole points until the text fits, so for 90 it passes 17, where 10 + 85
  // = 95 is still too far. The y then moves down by half the lost height, cut to whole points,
  // which keeps the text centred on its original line.
  struct Case { int border; int expectedSize; double expectedY; };
  // "ABCDEFGHIJ" at 20 px is 100 wide and 24 high; drawn from x = 10.
  const Case cases[] = {
      {110, 20, 50},  // fits exactly: unchanged
      {400, 20, 50},
      {90, 16, 52},   // 80 wide at 16: 10 + 80 <= 90; (24 - 19.2) / 2 = 2.4 -> 2
      {89, 15, 53},   // 75 wide at 15; (24 - 18) / 2 = 3
      {0, 1, 61},     // can never fit: stops at 1 point; (24 - 1.2) / 2 = 11.4 -> 11
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    Quotation_DrawTools::TextAttributes attrs{platform::ui::systemFont(20), Qt::red};
    Quotation_DrawTools::DrawStr(canvas, QStringLiteral("ABCDEFGHIJ"), 10, 50, c.border, attrs);
    const auto texts = canvas.opsOf(RecordingCanvas::Kind::Text);
    // Sizes tried on the way down may only be measured; a single text operation is drawn.
    ASSERT_EQ(texts.size(), 1u) << c.border;
    EXPECT_EQ(texts[0].text, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(texts[0].rect.topLeft(), QPointF(10, c.expectedY)) << "border " << c.border;
    // Recovers the chosen size from the recorded font: a Latin letter is half as wide as the size,
    // so 16 points measure 8.
    EXPECT_EQ(RecordingCanvas::fixedTextSize(QStringLiteral("A"), texts[0].font).width(), c.expectedSize / 2.0)
        << "border " << c.border;
    EXPECT_EQ(texts[0].color, QColor(Qt::red));
    // The caller's attributes keep their font.
    EXPECT_EQ(attrs.font, platform::ui::systemFont(20));
  }
}

TEST(DrawToolsImage, OnePointOfTheColour) {
  const auto image = Quotation_DrawTools::getImageFromColor(QColor(10, 20, 30));
  EXPECT_EQ(image.size(), QSizeF(1, 1));
  EXPECT_EQ(image.qimage().pixelColor(0, 0), QColor(10, 20, 30));
}

// Puts a root controller in a navigation stack inside a key window and settles the queue, so each
// test starts with the screen in place. TearDown answers alerts that are still up, which matters
// when an assertion ends a test early. The window is declared first and so is destroyed last,
// after the fixture has dropped its own references to the controllers.
class DrawToolsScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_shared<platform::ui::ViewController>();
    nav_ = std::make_shared<platform::ui::NavigationController>(root_);
    window_.setRootViewController(nav_);
    window_.makeKeyAndVisible();
    ui::settle();
  }
  void TearDown() override { ui::answerLeftAlerts(window_); }
  platform::ui::Window window_;
  std::shared_ptr<platform::ui::ViewController> root_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
};

TEST_F(DrawToolsScreens, DialogShowsTextsAndRunsTheTappedAction) {
  int confirmed = 0, cancelled = 0;
  Quotation_DrawTools::showDialogWithTitle(QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("确定"),
                                           [&] { ++confirmed; }, QStringLiteral("取消"), [&] { ++cancelled; },
                                           root_.get());
  EXPECT_EQ(ui::topAlert(window_), nullptr);  // presented on a later turn of the main queue
  ui::settle();
  EXPECT_EQ(ui::alertTitle(window_), QStringLiteral("标题"));
  EXPECT_EQ(ui::alertMessage(window_), QStringLiteral("内容"));
  // This refers into the alert itself, so it is read before the tap below starts the dismissal.
  // Cancel comes first in the list although its title is passed after the confirm title.
  const auto& actions = ui::topAlert(window_)->actions();
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].style, platform::ui::AlertActionStyle::Cancel);
  EXPECT_EQ(actions[0].title, QStringLiteral("取消"));
  EXPECT_EQ(actions[1].style, platform::ui::AlertActionStyle::Default);
  ASSERT_TRUE(ui::tapAlertAction(window_, QStringLiteral("确定")));
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
  // The dismissal ends on a later turn of the main queue.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window_) == nullptr; }))
      << "still shown: " << ui::alertTitle(window_).toStdString() << " / " << ui::alertMessage(window_).toStdString();

  // No cancel title: only the confirm action.
  Quotation_DrawTools::showDialogWithTitle(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("好"), {},
                                           QString(), {}, root_.get());
  ui::settle();
  ASSERT_NE(ui::topAlert(window_), nullptr);
  EXPECT_EQ(ui::topAlert(window_)->actions().size(), 1u);
}

TEST_F(DrawToolsScreens, MessageDialogAndErrorToolsUseTheApplicationTexts) {
  const auto bundle = platform::ui::Bundle::main();
  // No presenting controller is passed, yet the alert has to appear in the window that SetUp made
  // key.
  Quotation_DrawTools::showDialogWithMessage(QStringLiteral("网络错误"));
  ui::settle();
  EXPECT_EQ(ui::alertTitle(window_), bundle.text("promptInfo"));
  EXPECT_EQ(ui::alertMessage(window_), QStringLiteral("网络错误"));
  ASSERT_EQ(ui::topAlert(window_)->actions().size(), 1u);
  ASSERT_TRUE(ui::tapAlertAction(window_, bundle.text("confirmButtonTitile")));
  EXPECT_EQ(ui::topAlert(window_), nullptr);

  // With a null first argument the given text is still shown, and the code 7 does not appear in
  // the message.
  Quotation_ErrorTools::processErrorResponse(nullptr, 7, "评论失败");
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window_), QStringLiteral("评论失败"));
  ASSERT_TRUE(ui::tapAlertAction(window_, bundle.text("confirmButtonTitile")));
  Quotation_ErrorTools::processNSError(nullptr, "连接超时");
  ui::settle();
  EXPECT_EQ(ui::alertTitle(window_), bundle.text("promptInfo"));
  EXPECT_EQ(ui::alertMessage(window_), QStringLiteral("连接超时"));
}

TEST_F(DrawToolsScreens, ViewMessageSitsInFrameAndGoesAway) {
  QWidget host;
  host.resize(375, 667);
  auto* toast = Quotation_DrawTools::showViewMessage(QStringLiteral("已添加"), &host, QRect(20, 300, 200, 40));
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->message(), QStringLiteral("已添加"));
  EXPECT_EQ(toast->geometry(), QRect(20, 300, 200, 40));
  // Asks the host for its toasts instead of using the pointer, which is not touched again once the
  // toast may have gone.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return platform::ui::Toast::toastsOn(&host).empty(); },
                                     std::chrono::milliseconds(5000)));
  // Without a host view there is nothing to show the message on, and the result is null.
  EXPECT_EQ(Quotation_DrawTools::showViewMessage(QStringLiteral("x"), nullptr, QRect()), nullptr);
}

TEST_F(DrawToolsScreens, PushesCommodityDetailWithTradeMode) {
  ASSERT_TRUE(Quotation_DrawTools::pushToCommodityDetailViewcontrollerFromViewcontroller(root_.get(), "TM1"));
  ui::settle();
  ASSERT_EQ(nav_->viewControllers().size(), 2u);
  EXPECT_TRUE(nav_->topViewController()->hidesBottomBarWhenPushed());
  // The trade mode travels to the pushed screen through the shared Quotation_MemoryData instance,
  // not as an argument of the screen alone.
  EXPECT_EQ(Quotation_MemoryData::GetInstance()->curTradeModeID(), std::optional<std::string>("TM1"));
  // A screen outside a navigation stack cannot push.
  platform::ui::ViewController loose;
  EXPECT_FALSE(Quotation_DrawTools::pushToCommodityDetailViewcontrollerFromViewcontroller(&loose, "TM2"));
  // A refused push must leave the shared trade mode alone: it is still TM1, so TM2 was not stored
  // before the check for a navigation stack.
  EXPECT_EQ(Quotation_MemoryData::GetInstance()->curTradeModeID(), std::optional<std::string>("TM1"));
}

}  // namespace
