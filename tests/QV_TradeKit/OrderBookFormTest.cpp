// What the order forms share: the quantity's steps and typed digits, the
// available-quantity answer (what is told), and the one card a form shows.
#include <gtest/gtest.h>

#include <memory>

#include "QV_TradeKit/Records/TradeKit_OrderBookRecords.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookForm.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

namespace ui = testsupport::ui;

// The optional third argument is the available quantity. It caps plus and does not hold back
// minus.
TEST(OrderBookForm, QuantityStepsAndTypedDigitsByForm) {
  // The ticket holds plus to the available quantity; the order-book forms go on.
  EXPECT_EQ(TradeKit_steppedQuantity("5", true, QString("5")), "5");
  EXPECT_EQ(TradeKit_steppedQuantity("5", true), "6");
  // An empty field counts as 0, so plus gives 1.
  EXPECT_EQ(TradeKit_steppedQuantity("", true), "1");
  // Minus does not go below 1, so a quantity of 1 stays as it is.
  EXPECT_EQ(TradeKit_steppedQuantity("1", false), "1");
  // The quantity is above the available 1, and minus still takes a single step, from 3 to 2,
  // without jumping to the limit.
  EXPECT_EQ(TradeKit_steppedQuantity("3", false, QString("1")), "2");
  // From an empty field minus gives 0, and not the 1 at which a typed quantity stops.
  EXPECT_EQ(TradeKit_steppedQuantity("", false), "0");

  struct Case {
    const char* current;
    QString typed;
    bool formTakes;   // a form: a 0 may lead, the checks refuse it
    bool panelTakes;  // the keypad, the single-holding panel: never a leading 0
  };
  // Empty input passes, which lets text be deleted. Two digits at once are refused, as are the
  // Arabic-Indic three (U+0663) and the fullwidth five (U+FF15): Unicode calls them digits, but
  // only 0 to 9 are taken. A 0 after another digit is fine in both.
  const Case cases[] = {
      {"", "", true, true},           {"12", "", true, true},        {"", "5", true, true},
      {"", "0", true, false},         {"1", "0", true, true},        {"1", "23", false, false},
      {"", "a", false, false},        {"", ".", false, false},       {"", QString(QChar(0x0663)), false, false},
      {"", QString(QChar(0xFF15)), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current + std::string(" + ") + c.typed.toStdString());
    EXPECT_EQ(TradeKit_quantityTakesInsertion(c.current, c.typed), c.formTakes);
    // With false a leading 0 is refused as well; the forms above use the default, which lets it
    // in.
    EXPECT_EQ(TradeKit_quantityTakesInsertion(c.current, c.typed, false), c.panelTakes);
  }
}

using FormQuantityReply = TradeKit_ResultResponseVO<TradeKit_QuantityResultVO>;

// Checks two separate results of one call: the quantity it returns, and whether the callback is
// told. A missing quantity alone is no reason to tell.
TEST(OrderBookForm, TheAvailableQuantityTellsOnlyALostSessionOrAFailure) {
  // The listed codes are the ones this tool takes for a lost session: -103 is told below, while -5
  // passes in silence.
  const TradeKit_ErrorTool errors("QV_QuoteBundle.bundle", {-101, -103});
  auto answered = std::make_shared<FormQuantityReply>();
  answered->result.emplace();
  answered->result->QUANTITY = "7";
  // A reply that has arrived but has no result, unlike the null reply of a lost exchange.
  auto bare = std::make_shared<FormQuantityReply>();
  struct Case {
    const char* what;
    TradeKit_ChangeOutcome outcome;
    std::int64_t code;
    std::shared_ptr<const ResponseVO> reply;
    std::optional<std::string> quantity;
    bool told;
  };
  // Just the accepted reply with a result gives a quantity. A plain refusal stays silent, while an
  // exchange with an unknown or invalid outcome is told although its code is 0.
  const Case cases[] = {
      {"accepted", TradeKit_ChangeOutcome::Accepted, 0, answered, "7", false},
      {"accepted without a result", TradeKit_ChangeOutcome::Accepted, 0, bare, std::nullopt, false},
      {"refused", TradeKit_ChangeOutcome::Refused, -5, bare, std::nullopt, false},
      {"refused: the session ended", TradeKit_ChangeOutcome::Refused, -103, bare, std::nullopt, true},
      {"lost", TradeKit_ChangeOutcome::Unknown, 0, nullptr, std::nullopt, true},
      {"no return code", TradeKit_ChangeOutcome::Invalid, 0, nullptr, std::nullopt, true},
      {"dropped with its session", TradeKit_ChangeOutcome::Dropped, 0, nullptr, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TradeKit_ChangeResult result;
    result.outcome = c.outcome;
    result.code = c.code;
    result.reply = c.reply;
    // Kept across both calls below, so the second check fails if the call without an error tool
    // tells anything.
    int told = 0;
    EXPECT_EQ(TradeKit_availableQuantityOf<FormQuantityReply>(result, &errors,
                                                              [&](const TradeKit_ChangeResult&) { ++told; }),
              c.quantity);
    EXPECT_EQ(told, c.told ? 1 : 0);
    EXPECT_EQ(TradeKit_availableQuantityOf<FormQuantityReply>(result, nullptr,
                                                              [&](const TradeKit_ChangeResult&) { ++told; }),
              c.quantity);
    EXPECT_EQ(told, c.told ? 1 : 0) << "no error tool: nothing told";
  }
}

// Shows real cards in a window and counts which of the two callbacks ran.
class OrderBookCardSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    window.makeKeyAndVisible();
    ui::settle();
  }
  void show() {
    // The slot passes its own cancel and confirm to the builder instead of the two counters. That
    // lets it forget the card when a button is tapped and keep the counters from running once it
    // is gone.
    slot->show(
        [](std::function<void()> cancel, std::function<void()> confirm) {
          return UtilTradeOrderAlertViewController::initWithTitleWithTwoDemoMutableArray(
              "买入确认", {UtilAlertDemo::initWithKey("数量", "2")}, "取消", std::move(cancel), "确认买入",
              kTradeKit_OrderBookBuyColour, std::move(confirm));
        },
        [this] { ++confirmed; }, [this] { ++cancelled; });
    ui::settle();
  }
  platform::ui::Window window;
  // Held by pointer so that a test can destroy the slot, as a closing form would, while its card
  // is still up.
  std::unique_ptr<TradeKit_CardSlot> slot = std::make_unique<TradeKit_CardSlot>();
  int confirmed = 0;
  int cancelled = 0;
};

// Uses one slot for three cards in turn: cancelled, confirmed, and left behind by its form.
TEST_F(OrderBookCardSlotTest, EitherButtonForgetsTheCardAndNothingRunsOnceTheFormIsGone) {
  show();
  ASSERT_TRUE(*slot);
  ASSERT_TRUE(ui::tap(window, "取消"));
  EXPECT_FALSE(*slot);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(confirmed, 0);

  // The slot is empty again after the cancel, so it takes a second card.
  show();
  ASSERT_TRUE(ui::tap(window, "确认买入"));
  EXPECT_FALSE(*slot);
  EXPECT_EQ(confirmed, 1);

  show();
  // The test's own pointer keeps the card alive after the slot is gone, so that its button can
  // still be pressed.
  const auto card = slot->card();
  slot.reset();  // the form went while its card was up
  // Pressed directly on the card. Both counters must stay at the 1 they had reached before.
  card->okbuttonCilck();
  ui::settle();
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 1);
}

}  // namespace
