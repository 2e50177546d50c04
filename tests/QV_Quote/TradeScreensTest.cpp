// The quote module's trading screens: the order forms' checks, filters and
// live figures, then the trading screen and its tabs against the loopback
// quote server (quotes held still) with the demo trader: a buy position of 2
// lots of 0201 with a stop loss, a resting limit buy of 0201, a sell position
// of 3 lots of 0202.

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>

#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_OneOrderViewController.h"
#include "QV_Quote/Controller/MainChildren/Quote_ListTabs.h"
#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QV_Quote/Tools/Quote_OrderForms.h"
#include "QV_Quote/Tools/Quote_OrderRequests.h"
#include "QuoteScreenFixture.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"

namespace {

using namespace quotetest;
namespace ui = testsupport::ui;

// ---- the forms -----------------------------------------------------------------

Quote_FormCommodity commodity(double spread) {
  // Lots run from 1 to 100 and slippage from 0 to 10, both ends included. The cases below test
  // each end and the first value past it, so changing these numbers means changing the cases too.
  Quote_FormCommodity c;
  c.pMinOrder = 1;
  c.pMaxOrder = 100;
  c.spread = spread;
  c.dotDiffMin = 0;
  c.dotDiffMax = 10;
  // Counts in steps of the spread, as buyPriceDotDiff does. A limit order's stop has to clear
  // both: 5 + 2 = 7 steps of 1, so a buy at 100 has its stop-loss bound at 93 and a sell at 107.
  c.stopLossPoint = 5;
  c.stopProfitPoint = 5;
  c.buyPriceDotDiff = 2;
  return c;
}

// Each check returns the key of the message to show, or nullopt when the form may go on. The table
// pairs the last accepted value with the first refused one, so a comparison that slips from < to
// <= fails by name.
TEST(QuoteOrderForms, EveryFormRefusesPastItsEdges) {
  using R = std::optional<std::string>;
  const char* hands = "sjorder_hands_error";
  const char* differ = "sjorder_differRange_error";
  struct Case {
    const char* what;
    R got;
    R expected;
  };
  const Quote_FormCommodity c1 = commodity(1);
  const Quote_FormCommodity half = commodity(0.5);
  // The first number is the upper edge and the second the lower; a price strictly between lower
  // and upper is refused. Here the edges are crossed: no price is above 200 and below 50 at once,
  // so nothing is refused and the spread and stop checks are tested alone.
  const Quote_LimitBand far{50, 200};  // every price passes the band
  // A real band: 105 and up or 95 and down passes, and the edges themselves pass. 104 and 96 lie
  // inside and are refused.
  const Quote_LimitBand band{105, 95};
  // Quantity 1 and no stops, so only the price can be the reason for a refusal.
  const auto limit = [](const char* price, bool buy = true) { return Quote_LimitForm{buy, price, "1"}; };
  // Arms the stop loss alone; the take-profit stays as the form's default leaves it.
  const auto withLoss = [](bool buy, const char* price, const char* loss) {
    Quote_LimitForm f{buy, price, "1"};
    f.stopLossOn = true;
    f.stopLoss = loss;
    return f;
  };
  // Slippage is on at 3, within 0 to 10, so that a refusal can come only from the quantity or from
  // the closable lots.
  const auto quick = [](const char* q, bool closing = false, std::int64_t closable = 0) {
    return Quote_QuickForm{q, closing, closable, true, "3"};
  };
  // A price has to be a whole number of spreads: 100.5 / 0.5 = 201 passes, 100.25 / 0.5 = 200.5
  // does not, and a spread of 0 refuses the price outright. Stop bounds are strict, unlike the
  // band edges: 2980 against a bound of 2980 is refused, 2979 passes. A close is capped by the 5
  // lots held, not by the 100 of the commodity, while the reverse quantity is held to the
  // commodity's own maximum and has its own message key.
  const std::vector<Case> cases = {
      // market-price opening
      {"empty quantity", Quote_marketOpenRefusal({"", true, "3"}, c1), hands},
      {"lowest lot", Quote_marketOpenRefusal({"1", true, "3"}, c1), std::nullopt},
      {"highest lot", Quote_marketOpenRefusal({"100", true, "3"}, c1), std::nullopt},
      {"above the lots", Quote_marketOpenRefusal({"101", true, "3"}, c1), hands},
      {"slippage off, nothing typed", Quote_marketOpenRefusal({"1", false, ""}, c1), std::nullopt},
      {"slippage at its maximum", Quote_marketOpenRefusal({"1", true, "10"}, c1), std::nullopt},
      {"slippage past it", Quote_marketOpenRefusal({"1", true, "11"}, c1), differ},
      // limit-price opening
      {"spread 0.5, 100.5", Quote_limitOrderRefusal(limit("100.5"), half, far), std::nullopt},
      {"spread 0.5, 100.25", Quote_limitOrderRefusal(limit("100.25"), half, far), "orderPriceIsErrorWithSpread"},
      {"spread 1, 12.5", Quote_limitOrderRefusal(limit("12.5"), c1, far), "orderPriceIsErrorWithSpread"},
      {"spread 0", Quote_limitOrderRefusal(limit("100"), commodity(0), far), "orderPriceIsErrorWithSpread"},
      {"upper band edge", Quote_limitOrderRefusal(limit("105"), c1, band), std::nullopt},
      {"lower band edge, selling", Quote_limitOrderRefusal(limit("95", false), c1, band), std::nullopt},
      {"inside, buying", Quote_limitOrderRefusal(limit("104"), c1, band), "zjorder_Price_error"},
      {"inside, selling", Quote_limitOrderRefusal(limit("96", false), c1, band), "zjorder_Price_error"},
      {"buy 100 stop 93", Quote_limitOrderRefusal(withLoss(true, "100", "93"), c1, far), "zjorder_stopLoss_error"},
      {"buy 100 stop 92", Quote_limitOrderRefusal(withLoss(true, "100", "92"), c1, far), std::nullopt},
      {"sell 100 stop 107", Quote_limitOrderRefusal(withLoss(false, "100", "107"), c1, far), "zjorder_stopLoss_error"},
      {"sell 100 stop 108", Quote_limitOrderRefusal(withLoss(false, "100", "108"), c1, far), std::nullopt},
      // a position's stops: sell price 3000, 20 points of 1
      {"stop 2979", Quote_stopRefusal({true, true, "2979"}, 1, {2980, 3020}), std::nullopt},
      {"stop 2980", Quote_stopRefusal({true, true, "2980"}, 1, {2980, 3020}), "zjorder_stopLoss_error"},
      {"no stop armed", Quote_stopRefusal({true, false, "2979"}, 1, {2980, 3020}), "zjorder_stopLossProfit_error"},
      // market close of 5 held
      {"close 6 of 5", Quote_closeRefusal({"6", true, "3"}, 5, c1), hands},
      {"close 5 of 5", Quote_closeRefusal({"5", true, "3"}, 5, c1), std::nullopt},
      {"reverse 101", Quote_closeRefusal({"5", false, "", true, "101"}, 5, c1), "sjclose_back_hands_error"},
      // quick order
      {"quick 101 of 100", Quote_quickOrderRefusal(quick("101"), c1), hands},
      {"quick 100", Quote_quickOrderRefusal(quick("100"), c1), std::nullopt},
      {"quick 0", Quote_quickOrderRefusal(quick("0"), c1), hands},
      {"closing without a holding", Quote_quickOrderRefusal(quick("1", true, 0), c1), hands},
  };
  // EXPECT rather than ASSERT, so one wrong case does not hide the ones after it; the text names
  // the case.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // With nothing to close the lower end drops to 0 as well. With 5 closable lots the range ends at
  // 5, and when opening it ends at the commodity's 100.
  EXPECT_EQ(Quote_quickRange(quick("", true, 0), c1), "(0-0)");
  EXPECT_EQ(Quote_quickRange(quick("", true, 5), c1), "(1-5)");
  EXPECT_EQ(Quote_quickRange(quick(""), c1), "(1-100)");
  EXPECT_EQ(Quote_dotDiffOf(false, "7"), "0") << "slippage off sends 0";
  // 100 - (5 + 2) x 1 = 93, the same bound that refuses "buy 100 stop 93" and lets 92 pass in the
  // table.
  const Quote_StopBounds buy = Quote_limitStopBounds(c1, true, 100);
  EXPECT_DOUBLE_EQ(buy.stopLoss, 93);
  EXPECT_DOUBLE_EQ(Quote_positionStopReferences(commodity(1), true, 3002, 3000).stopLoss, 2995);
}

TEST(QuoteOrderForms, FiltersStepsAndLiveFigures) {
  // The first argument is the text already in the field, the second what is being put in.
  EXPECT_FALSE(Quote_takesDigit("", "0")) << "no leading 0";
  EXPECT_TRUE(Quote_takesDigit("1", "0"));
  EXPECT_FALSE(Quote_takesDigit("", "12")) << "a paste of two digits";
  // An empty insertion is a deletion and has to pass, or the field could not be corrected.
  EXPECT_TRUE(Quote_takesDigit("12", ""));
  // The price filter keeps the part that is still a price: a third decimal is cut off, and so is a
  // letter.
  EXPECT_EQ(Quote_filterPrice("12.345"), "12.34");
  EXPECT_EQ(Quote_filterPrice("12a"), "12");
  // The quantity filter is stricter than the price one: one foreign character empties the whole
  // text instead of leaving "12", and a lone 0 goes too.
  EXPECT_EQ(Quote_filterQuantity("12a"), "");
  EXPECT_EQ(Quote_filterQuantity("0"), "");
  EXPECT_EQ(Quote_filterQuantity("70"), "70");

  // Empty text counts as 0. Stepping down stays at 0, stepping up adds 10, and 100 + 10 is held at
  // the maximum of 100.
  EXPECT_EQ(Quote_stepOpenQuantity("", false, 10, 100), "0");
  EXPECT_EQ(Quote_stepOpenQuantity("", true, 10, 100), "10");
  EXPECT_EQ(Quote_stepOpenQuantity("100", true, 10, 100), "100");
  // A close steps by one lot and stays within 1 and the 5 lots held, so 5 does not go up and 1
  // does not go down.
  EXPECT_EQ(Quote_stepCloseQuantity("5", true, 5), "5");
  EXPECT_EQ(Quote_stepCloseQuantity("1", false, 5), "1");
  EXPECT_EQ(Quote_stepCloseQuantity("4", true, 5), "5");

  // Bought at 100 and now at 102: (102 - 100) x 3 lots x 10 per point = 60.00, and 2 / 100 =
  // 2.00%.
  const Quote_FloatingText gain = Quote_holdingFloating(true, 100, 3, 10, 102);
  EXPECT_EQ(gain.text, "60.00   2.00%");
  EXPECT_EQ(gain.colour, QColor(233, 47, 48));
  // A holding price of 0 gives zero figures. Without that case the percentage would divide by 0
  // and the amount would read 3060.
  EXPECT_EQ(Quote_holdingFloating(true, 0, 3, 10, 102).text, "0.00   0.00%");
  // A sell holding loses as the price rises, so 101 against 100 is a loss and shows green; the
  // gain above shows red.
  EXPECT_EQ(Quote_holdingFloating(false, 100, 1, 1, 101).colour, QColor(9, 132, 6));

  // A price at its commodity's decimals on screen; as the shortest number on the wire.
  struct Price {
    // The spread decides the decimals on screen: 0.05 gives two, 0.1 and 0.5 one, 1 none and
    // 0.00001 five. A spread of 0 falls back to two.
    double value, spread;
    const char* shown;
    const char* sent;
  };
  // The odd values are chosen on purpose: 550.1000000000001 carries floating-point noise that must
  // reach neither text, and 0.00003 must go out as plain digits, not as 3e-05.
  for (const Price& p : std::vector<Price>{{3850.5, 0.05, "3850.50", "3850.5"},
                                           {3850, 1, "3850", "3850"},
                                           {545, 0.1, "545.0", "545"},
                                           {211.5, 0.5, "211.5", "211.5"},
                                           {550.1000000000001, 0.1, "550.1", "550.1"},
                                           {0.00003, 0.00001, "0.00003", "0.00003"},
                                           {12.5, 0, "12.50", "12.5"}}) {
    EXPECT_EQ(Quote_shownPrice(p.value, p.spread), p.shown) << p.value << " at " << p.spread;
    // The value is rounded to the commodity's decimals before it is written as the shortest
    // number; written directly, the noise in 550.1000000000001 could show in the order.
    EXPECT_EQ(Quote_orderPriceText(Quote_roundedPrice(p.value, p.spread)), p.sent) << p.value << " at " << p.spread;
  }

  // Both 568 and 480 come out 342 lower. For 460 that would be 118, but 126 is expected, so the
  // height stops shrinking at a minimum.
  EXPECT_EQ(Quote_SJJC_ViewController::noDataHeight(568), 226);
  EXPECT_EQ(Quote_SJJC_ViewController::noDataHeight(480), 138);
  EXPECT_EQ(Quote_SJJC_ViewController::noDataHeight(460), 126);
  EXPECT_EQ(Quote_ZJJC_ViewController::noDataHeight(667), 236);
  EXPECT_EQ(Quote_ZJJC_ViewController::noDataHeight(568), 180);
}

// ---- the screens ---------------------------------------------------------------

class QuoteTradeScreens : public QuoteScreenFixture {
 protected:
  void SetUp() override {
    QuoteScreenFixture::SetUp();
    loadScreens();
  }
  // Lets go of the fixture's own reference to the trading screen when the base fixture asks for
  // it.
  void dropScreens() override { main.reset(); }
  // The trading screen on the tab of `key`, its tabs' first lists in.
  Quote_MainViewController& open(std::uint64_t key = 0, std::optional<std::string> commodityID = std::nullopt) {
    // Each call builds a new screen and replaces the earlier one, so cells, panels and tab
    // pointers taken before a second call must be fetched again.
    main = platform::ui::Storyboard(QuoteTrade::kStoryboard)
               .instantiate<Quote_MainViewController>(QuoteTrade::kMainIdentifier);
    // The key and the commodity are set before the screen goes into the window, so it already has
    // them when it comes up.
    main->setSelectWithE_IssueFunctionKey(key);
    main->setQuoteCommodityID(std::move(commodityID));
    window.setRootViewController(main);
    ui::settle();
    // Waits for the tabs at 0 and 2 only. It is an EXPECT because ASSERT returns without a value,
    // which a function returning a reference cannot do.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !sjjc()->isActivityIndicatorShown() && !zdpc()->isActivityIndicatorShown(); }));
    // A second settle lets the rows built from those replies take their place before a test looks
    // for them.
    ui::settle();
    return *main;
  }
  template <class Tab>
  Tab* tab(std::size_t index) const {
    // Null when the tab at that index is of another type. It needs open() first, since main is
    // empty until then.
    return dynamic_cast<Tab*>(main->VCArray()[index].get());
  }
  // The indexes are the order of the screen's segments and the same numbers that show() takes, so
  // a reordering of the tabs has to be carried through here and in the tests' show() calls.
  Quote_SJJC_ViewController* sjjc() const { return tab<Quote_SJJC_ViewController>(0); }
  Quote_ZJJC_ViewController* zjjc() const { return tab<Quote_ZJJC_ViewController>(1); }
  Quote_ZDPC_ViewController* zdpc() const { return tab<Quote_ZDPC_ViewController>(2); }
  Quote_OrderCancelVC* cancels() const { return tab<Quote_OrderCancelVC>(3); }
  void show(std::int64_t index) {
    // Calls the segment's handler directly, as a tap on the segment would, and then lets the tab
    // appear. Appearing has effects of its own, such as emptying a form.
    main->segmentDidChange(int(index));
    ui::settle();
  }
  // Null when the topmost screen is not an order card. Tests use that both ways: non-null proves
  // that a form was accepted, null that it was refused before its card.
  UtilTradeOrderAlertViewController* card() const { return ui::topScreenAs<UtilTradeOrderAlertViewController>(window); }
  bool waitForAlert(const QString& text) {
    // Looks for the text within the message, so a longer message also counts; it gives up after 15
    // seconds and returns false.
    return testsupport::pumpUntil([&] { return ui::alertMessage(window).contains(text); }, std::chrono::seconds(15));
  }
  // Returns the first visible cell of the wanted type that pick accepts, or null. Hidden cells are
  // passed over, so a cell that is no longer shown cannot be taken for a row.
  template <class Cell, class Pick>
  Cell* row(Quote_ListTab* list, Pick pick) const {
    // The rows are not Qt classes of their own: found as cells, then cast.
    for (auto* found : list->tableView()->findChildren<platform::ui::TableViewCell*>())
      if (auto* cell = dynamic_cast<Cell*>(found); cell && cell->isVisible() && pick(*cell)) return cell;
    return nullptr;
  }
  static std::string field(const sim::RecordedRequest& r, const char* tag) { return r.element(tag).value_or("<none>"); }
  // On 指定平仓: the close panel of its first position, unfolded.
  Quote_SJPC_OrderView* firstClosePanel(Quote_HoldingDetailsInfo& position) {
    // The position is copied out through the parameter because the list can be replaced while the
    // test still needs its holding number. The result is null when there is no position, no
    // visible row or no close panel.
    open(2);
    if (zdpc()->positions().empty()) return nullptr;
    position = zdpc()->positions().front();
    zdpc()->togglePanel(0, Quote_ZDPC_HoldingCell::Panel::Close);
    ui::settle();
    // The row is matched by holding number rather than by place, since the order of child widgets
    // need not be the order of the rows.
    auto* cell = row<Quote_ZDPC_HoldingCell>(zdpc(), [&](auto& c) { return c.position().holdingID == position.holdingID; });
    return cell ? dynamic_cast<Quote_SJPC_OrderView*>(cell->orderView()) : nullptr;
  }

  std::shared_ptr<Quote_MainViewController> main;
};

TEST_F(QuoteTradeScreens, KeysChooseTheTabAndTheHeaderFollowsTheChosenCommodity) {
  EXPECT_EQ(open(2).selectVC(), 2);
  EXPECT_EQ(main->childViewController(), main->VCArray()[2]) << "指定平仓";
  EXPECT_EQ(main->segmentForFunctionKey(7), 0);
  // -1 turns into the largest 64-bit value here. It has to end at the first tab like any unknown
  // key, and not be used as an index.
  EXPECT_EQ(main->segmentForFunctionKey(std::uint64_t(-1)), 0);

  // A commodity the market does not have: the first.
  open(0, "9999");
  // An ASSERT, as the next line reads through the value.
  ASSERT_TRUE(live->commodityInfo());
  EXPECT_EQ(live->commodityInfo()->commodityID, "0201");
  EXPECT_EQ(main->commodityField()->text(), "原油 (0201)");
  // Spread 0.1: one decimal (buy price 550.1); the first quotation marks both sides up.
  EXPECT_EQ(main->priceLabel(0)->text(), "550.1");
  EXPECT_EQ(main->bidColour(), kQuote_Red);
  EXPECT_EQ(main->askColour(), kQuote_Red);
  BinaryCommodtityQuotaion lower;
  lower.commodtityID = "0201";
  // Below the 550.1 shown, while the sell price is copied from the stored quotation, so exactly
  // one side changes.
  lower.buyPrice = 549.9;
  const auto was = live->quotationInfoDic().find("0201");
  lower.sellPrice = was->sellPrice;
  live->quotationInfoDic().merge({lower});
  // The quotes stand still in these tests, so the header is told by hand that the stored quotation
  // changed.
  main->updataQuotation();
  EXPECT_EQ(main->bidColour(), kQuote_Green) << "a lower bid";
  // An unchanged price keeps the colour of its last move; it is not repainted with the other side.
  EXPECT_EQ(main->askColour(), kQuote_Red) << "the ask unchanged";
}

// Each commodity's prices at its own decimals: 0201 steps by 0.1 (one
// decimal), 0202 by 1 (none). The header, a position's row and stop
// references, and its stop card, where a stop typed as a whole number shows
// at those decimals too.
TEST_F(QuoteTradeScreens, PricesShowAtTheDecimalsOfTheirCommodity) {
  struct Case {
    const char* code;
    const char* pattern;
    const char* wholeSuffix;  // what a whole number shows after it
  };
  for (const Case& c : {Case{"0201", "^[0-9]+\\.[0-9]$", ".0"}, Case{"0202", "^[0-9]+$", ""}}) {
    // Adds the commodity code to a failure inside the loop, which otherwise would not say which of
    // the two rounds it came from.
    SCOPED_TRACE(c.code);
    const QRegularExpression price(QString::fromLatin1(c.pattern));
    const auto expectPrice = [&](const QString& text, const char* what) {
      EXPECT_TRUE(price.match(text).hasMatch()) << what << ": " << text.toStdString();
    };
    open(2, c.code);
    for (int i = 0; i < 4; ++i) expectPrice(main->priceLabel(i)->text(), "header");
    const auto& positions = zdpc()->positions();
    const auto found = std::find_if(positions.begin(), positions.end(), [&](const auto& p) { return p.commodityID == c.code; });
    ASSERT_NE(found, positions.end());
    // A copy, since opening a panel or a new reply may change the list that found points into.
    const Quote_HoldingDetailsInfo position = *found;
    // The panel is toggled by index in the list, so the index is worked out from the same list the
    // position came from.
    zdpc()->togglePanel(int(found - positions.begin()), Quote_ZDPC_HoldingCell::Panel::Stops);
    ui::settle();
    auto* cell = row<Quote_ZDPC_HoldingCell>(zdpc(), [&](auto& r) { return r.position().holdingID == position.holdingID; });
    ASSERT_NE(cell, nullptr);
    for (const char* name : {"price", "pingCangPrice"})
      expectPrice(cell->findChild<platform::ui::Label*>(QString::fromLatin1(name))->text(), name);
    auto* panel = dynamic_cast<Quote_ZDPC_OrderView*>(cell->orderView());
    ASSERT_NE(panel, nullptr);
    expectPrice(panel->label_stoploss->text(), "stop-loss reference");
    expectPrice(panel->label_stopprofit->text(), "take-profit reference");
    // A stop loss a whole number beyond its reference.
    const double reference = panel->references().stopLoss;
    // The stop must lie strictly past the reference, below it for a buy and above it for a sell.
    // The extra 1 covers a reference that is already whole: floor(545.0) is 545 itself and would
    // be refused, 544 passes.
    const long long typed = position.isBuySell() ? (long long)std::floor(reference) - 1 : (long long)std::ceil(reference) + 1;
    // true works the stop loss and false the take-profit, so only the stop loss is armed here.
    panel->toggle(true);
    panel->tf_stoploss->setText(QString::number(typed));
    panel->submit();
    ASSERT_NE(card(), nullptr) << ui::alertMessage(window).toStdString();
    // Checked before the third row is read; that row holds the stop loss.
    ASSERT_EQ(card()->rowValues().size(), 3u);
    EXPECT_EQ(card()->rowValues()[2]->text(), QString::number(typed) + QString::fromLatin1(c.wholeSuffix));
    // Dismissing the card must send nothing, which the check after the loop confirms for both
    // commodities.
    card()->cancelbuttonCilck();
    ui::settle();
  }
  EXPECT_TRUE(server.requestsNamed("set_loss_profit").empty());
}

// A limit order's card shows the typed price at its commodity's decimals and
// the order carries it as a plain number: 3850 typed for 0202 (step 1) goes
// as 3850, 211.50 for 0201 (step 0.1) shows and goes as 211.5.
TEST_F(QuoteTradeScreens, ALimitOrderShowsAndSendsItsPriceAsANumber) {
  struct Case {
    const char* code;
    const char* typed;
    const char* shown;
    const char* sent;
  };
  open(1);
  // requestsNamed returns everything recorded so far, so the expected count grows by one with each
  // round.
  std::size_t sent = 0;
  for (const Case& c : {Case{"0202", "3850", "3850", "3850"}, Case{"0201", "211.50", "211.5", "211.5"}}) {
    SCOPED_TRACE(c.code);
    // Both rounds use the one open screen: the chosen commodity is swapped in the shared data, and
    // then the form is set up again for it.
    live->setCommodityInfo(*live->commodities()->find(c.code));
    auto* form = zjjc()->orderCell();
    ASSERT_NE(form, nullptr);
    form->initData();
    // 211.50 has to count as 2115 whole steps of 0.1 although neither number is exact in binary;
    // otherwise the form would refuse it and no card would come.
    ASSERT_TRUE(ui::fill(form->tf_price, QString::fromLatin1(c.typed)));
    ASSERT_TRUE(ui::fill(form->tf_quantity, "1"));
    form->submit();
    ASSERT_NE(card(), nullptr) << ui::alertMessage(window).toStdString();
    EXPECT_EQ(card()->rowValues()[0]->text(), c.shown);
    card()->okbuttonCilck();
    ASSERT_TRUE(waitForAlert("委托成功"));
    ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
    const auto orders = server.requestsNamed("order_x");
    ASSERT_EQ(orders.size(), ++sent);
    EXPECT_EQ(field(orders.back(), "PRICE"), c.sent);
  }
}

// 1005 typed where the range reads 1 to 100: the market and limit forms
// refuse it with the quantity message before any card, keep what was typed
// and send nothing.
TEST_F(QuoteTradeScreens, AQuantityPastItsRangeIsRefusedBeforeTheCardAndKept) {
  open();
  auto* market = sjjc()->orderCell();
  ASSERT_NE(market, nullptr);
  EXPECT_EQ(market->labelHandsRange->text(), "(1-100)");
  show(1);
  auto* limit = zjjc()->orderCell();
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->tf_quantity->placeholderText(), "1-100");
  struct Case {
    const char* what;
    int tab;
    platform::ui::TextField* quantity;
    std::function<void()> submit;
  };
  // The market form is submitted as a buy. The limit form also needs a price that passes, so that
  // the quantity is what gets refused; it is filled inside submit, after show(), because a tab
  // that appears may empty its form.
  const std::vector<Case> cases = {
      {"market", 0, market->txHands, [market] { market->placeOrder(true); }},
      {"limit", 1, limit->tf_quantity, [&] {
         ASSERT_TRUE(ui::fill(limit->tf_price, "500.0"));
         limit->submit();
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shown before it is filled, for the same reason: text typed earlier could be gone once the
    // tab appears.
    show(c.tab);
    ASSERT_TRUE(ui::fill(c.quantity, "1005"));
    c.submit();
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(ui::alertMessage(window), "请输入正确的手数");
    ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
    // Read after the alert is closed, so neither the refusal nor its dismissal may clear the
    // field.
    EXPECT_EQ(c.quantity->text(), "1005");
  }
  EXPECT_TRUE(server.requestsNamed("order_s").empty());
  EXPECT_TRUE(server.requestsNamed("order_x").empty());
}

TEST_F(QuoteTradeScreens, TabsListWhatTheirRepliesHold) {
  // Scripted before open(), because the tabs send their queries as the screen comes up. This
  // refusal has to show as an empty list.
  server.servlet(kServlet).script("holding_query", {sim::Envelope("holding_query").retcode(-202).message("无").reply()});
  // The numbers are picked to tell numeric from text order: descending as text they would run 9,
  // 100, 10, as numbers 100, 10, 9. Holding 11 has 0 lots and must drop out.
  server.servlet(kServlet).script(
      "holding_detail_query",
      {sim::Envelope::ok("holding_detail_query")
           .row({{"H_ID", "9"}, {"CO_I", "0201"}, {"TY", "1"}, {"C_QTY", "1"}, {"PR", "550"}, {"H_P", "550"}})
           .row({{"H_ID", "10"}, {"CO_I", "0201"}, {"TY", "1"}, {"C_QTY", "1"}, {"PR", "550"}, {"H_P", "550"}})
           .row({{"H_ID", "11"}, {"CO_I", "0201"}, {"TY", "1"}, {"C_QTY", "0"}, {"PR", "550"}, {"H_P", "550"}})
           .row({{"H_ID", "100"}, {"CO_I", "0202"}, {"TY", "2"}, {"C_QTY", "2"}, {"PR", "4200"}, {"H_P", "4200"}})
           .reply()});
  open();
  EXPECT_EQ(sjjc()->numberOfSectionsInTableView(*sjjc()->tableView()), 2) << "the form and the no-data row";
  std::vector<std::string> ids;
  for (const auto& p : zdpc()->positions()) ids.push_back(p.holdingID.value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"100", "10", "9"})) << "by number, none of 0 lots";

  // A pending close shows on 撤单 only.
  auto reply = sim::Envelope::ok("my_order_query").field("UT", "99");
  // Only order 77 is in this reply, yet the cancel tab is expected to hold two afterwards: the row
  // joins the resting limit buy already known instead of replacing it.
  reply.row({{"OR_N", "77"}, {"STA", "1"}, {"TYPE", "2"}, {"SE_F", "2"}, {"O_T", "2"}, {"CO_I", "0202"}, {"PRI", "4100"}, {"QTY", "1"}});
  server.servlet(kServlet).script("my_order_query", {reply.reply()});
  cancels()->queryOrderData();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return cancels()->orders().size() == 2; })) << cancels()->orders().size();
  zjjc()->queryOrderData();
  // Waits for the query to end and not for a count: the tab may already hold its one order before
  // the reply, so a wait for one order would prove nothing.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !zjjc()->isActivityIndicatorShown(); }));
  ASSERT_EQ(zjjc()->orders().size(), 1u) << "the resting limit buy";
  // 1 marks an opening order and 2 a closing one, which is why order 77 is missing here.
  EXPECT_EQ(zjjc()->orders()[0].settleBasis(), 1);
}

TEST_F(QuoteTradeScreens, QuickCloseAndAPositionsCloseWithReverseSendTheirFields) {
  open();
  // The quick card's note names the close's side: the buy holding of 0201
  // closes by selling, the sell holding of 0202 by buying.
  auto* oilRow = row<Quote_SJJC_HoldingCell>(sjjc(), [](auto& c) { return c.holding().commodityID == "0201"; });
  ASSERT_NE(oilRow, nullptr);
  oilRow->quickPingCang();
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->confirmButton()->title(), "卖出平仓");
  EXPECT_EQ(card()->rowLabels()[0]->text(), "卖出价格");
  EXPECT_EQ(card()->quickNoteLabel()->text(), "为确保快速成交,卖出价格以成交市场价为准");
  // Cancelled on purpose. The later count of one order_s shows that this card sent nothing.
  card()->cancelbuttonCilck();
  ui::settle();
  auto* soy = row<Quote_SJJC_HoldingCell>(sjjc(), [](auto& c) { return c.holding().commodityID == "0202"; });
  ASSERT_NE(soy, nullptr);
  // A sell holding closes by buying, so the card and the order are both compared with the buy
  // price. It is read before the card opens.
  const double buyPrice = live->quotationInfoDic().find("0202")->buyPrice;
  soy->quickPingCang();
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->confirmButton()->title(), "买入平仓");
  EXPECT_EQ(card()->quickNoteLabel()->text(), "为确保快速成交,买入价格以成交市场价为准");
  EXPECT_EQ(card()->rowValues()[0]->text(), QString::number(buyPrice, 'f', 0)) << "0202 steps by 1";
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("平仓委托成功"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  auto orders = server.requestsNamed("order_s");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(field(orders[0], "BUY_SELL"), "1") << "a sell holding closes by buying";
  EXPECT_EQ(field(orders[0], "PRICE"), QString::number(buyPrice, 'f', 0).toStdString()) << "as the card showed it";
  EXPECT_EQ(field(orders[0], "QTY"), "3");
  EXPECT_EQ(field(orders[0], "SETTLE_BASIS"), "2");
  // A quick close carries its own slippage of 1000, far past what the forms accept, in line with
  // its note that the market price decides.
  EXPECT_EQ(field(orders[0], "DOT_DIFF"), "1000");
  // 1 closes by commodity; the close of a single position further down goes as 2 together with its
  // holding number.
  EXPECT_EQ(field(orders[0], "CLOSEMODE"), "1");
  EXPECT_EQ(field(orders[0], "OTHER_ID"), "M0001");
  // Asks the server's own books, so the test does not rest on the success message alone.
  EXPECT_EQ(quote->heldQuantity(kMarket, kTrader, "0202", false), 0);

  // The oil position: 1 lot closed, 2 opened the other way at the same price.
  show(2);
  const auto& positions = zdpc()->positions();
  const auto oil = std::find_if(positions.begin(), positions.end(), [](const auto& p) { return p.commodityID == "0201"; });
  ASSERT_NE(oil, positions.end());
  const auto position = *oil;
  zdpc()->togglePanel(int(oil - positions.begin()), Quote_ZDPC_HoldingCell::Panel::Close);
  ui::settle();
  auto* cell = row<Quote_ZDPC_HoldingCell>(zdpc(), [&](auto& c) { return c.position().holdingID == position.holdingID; });
  ASSERT_NE(cell, nullptr);
  auto* panel = dynamic_cast<Quote_SJPC_OrderView*>(cell->orderView());
  ASSERT_NE(panel, nullptr);
  panel->txHands->setText("1");
  // On this panel the call arms the reverse opening. On the market form the method of the same
  // name turns off the confirmation card instead.
  panel->btnOneOderClick();
  panel->txFanHand->setText("2");
  panel->orderClick();
  ASSERT_NE(card(), nullptr);
  card()->okbuttonCilck();
  // This message comes after the second order, so by then both requests have been recorded.
  ASSERT_TRUE(waitForAlert("反手建仓成功"));
  orders = server.requestsNamed("order_s");
  // The quick close from the first half, then this close and its reverse opening, in that order.
  ASSERT_EQ(orders.size(), 3u);
  const auto& close = orders[1];
  const auto& reverse = orders[2];
  EXPECT_EQ(field(close, "SETTLE_BASIS"), "2");
  EXPECT_EQ(field(close, "CLOSEMODE"), "2");
  EXPECT_EQ(field(close, "HOLDING_ID"), position.holdingID.value_or(""));
  EXPECT_EQ(field(close, "BUY_SELL"), "2");
  EXPECT_EQ(field(reverse, "SETTLE_BASIS"), "1");
  EXPECT_EQ(field(reverse, "CLOSEMODE"), "1");
  // One side serves both: selling closes the buy position and then opens a sell one, so BUY_SELL
  // stays the same while SETTLE_BASIS goes from 2 to 1.
  EXPECT_EQ(field(reverse, "BUY_SELL"), field(close, "BUY_SELL"));
  EXPECT_EQ(field(reverse, "PRICE"), field(close, "PRICE"));
  EXPECT_EQ(field(reverse, "QTY"), "2");
  EXPECT_EQ(field(reverse, "HOLDING_ID"), "");
}

TEST_F(QuoteTradeScreens, AClosedPositionLeavesTheListAtOnceWithNoPanelOpen) {
  Quote_HoldingDetailsInfo position;
  auto* panel = firstClosePanel(position);
  ASSERT_NE(panel, nullptr);
  // The full quantity, so that the position disappears instead of shrinking.
  panel->txHands->setText(QString::number(position.holdingQuantity()));
  panel->orderClick();
  ASSERT_NE(card(), nullptr);
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("平仓成功"));
  // As the success shows: no row of the closed holding, no panel open to close it twice.
  for (const auto& p : zdpc()->positions()) EXPECT_NE(p.holdingID, position.holdingID);
  // Open panels are remembered apart from the rows, so an entry left here could unfold the panel
  // again on the next reload.
  EXPECT_TRUE(zdpc()->selectDic().empty());
  for (QWidget* found : zdpc()->tableView()->findChildren<QWidget*>())
    if (dynamic_cast<Quote_SJPC_OrderView*>(found)) {
      // A removed panel may still exist as a child widget for a while, so what counts is that it
      // cannot be seen.
      EXPECT_FALSE(found->isVisible());
    }
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(server.requestsNamed("order_s").size(), 1u);
}

TEST_F(QuoteTradeScreens, TheReverseOpeningGoesWhenAHoldingsReplyRebuiltItsPanel) {
  Quote_HoldingDetailsInfo position;
  // A QPointer turns null when the widget is destroyed, which is how the test sees that the panel
  // is gone; a plain pointer would dangle.
  QPointer<Quote_SJPC_OrderView> panel = firstClosePanel(position);
  ASSERT_NE(panel, nullptr);
  panel->txHands->setText("1");
  panel->btnOneOderClick();
  panel->txFanHand->setText("1");
  panel->orderClick();
  ASSERT_NE(card(), nullptr);
  card()->okbuttonCilck();
  // A holdings reply lands before the close's: the list folds, the panel goes.
  zdpc()->setPositions(zdpc()->positions());
  // Gone at once, with no event loop run in between. What the reverse opening needs must therefore
  // be held outside the panel, or it would be lost here.
  ASSERT_EQ(panel, nullptr);
  ASSERT_TRUE(waitForAlert("反手建仓成功"));
  const auto orders = server.requestsNamed("order_s");
  // The close went out before the rebuild; the reverse opening follows only when the close's reply
  // arrives, after the panel is gone.
  ASSERT_EQ(orders.size(), 2u) << "the close and its reverse opening";
  EXPECT_EQ(field(orders[1], "SETTLE_BASIS"), "1");
  EXPECT_EQ(field(orders[1], "QTY"), "1");
}

TEST_F(QuoteTradeScreens, ACardSendsWhatItShowsWhenItsFormIsEmptiedOrRebuiltUnderIt) {
  open();
  auto* form = sjjc()->orderCell();
  ASSERT_NE(form, nullptr);
  form->txHands->setText("2");
  form->placeOrder(true);
  ASSERT_NE(card(), nullptr);
  form->emptyForm();  // as the tab's next appearance does
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("委托成功"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  auto orders = server.requestsNamed("order_s");
  ASSERT_EQ(orders.size(), 1u);
  // The 2 lots that stood in the form when the card was made, not the empty field at the time of
  // confirming.
  EXPECT_EQ(field(orders[0], "QTY"), "2");

  // A holdings reply rebuilds the close panel while its card is up: the card still sends its close.
  show(2);
  ASSERT_FALSE(zdpc()->positions().empty());
  const Quote_HoldingDetailsInfo position = zdpc()->positions().front();
  zdpc()->togglePanel(0, Quote_ZDPC_HoldingCell::Panel::Close);
  ui::settle();
  auto* cell = row<Quote_ZDPC_HoldingCell>(zdpc(), [&](auto& c) { return c.position().holdingID == position.holdingID; });
  ASSERT_NE(cell, nullptr);
  // A QPointer again, to prove that the rebuild really destroyed the panel before the card is
  // confirmed.
  QPointer<Quote_SJPC_OrderView> panel = dynamic_cast<Quote_SJPC_OrderView*>(cell->orderView());
  ASSERT_NE(panel, nullptr);
  panel->txHands->setText("1");
  panel->orderClick();
  ASSERT_NE(card(), nullptr);
  zdpc()->setPositions(zdpc()->positions());
  ASSERT_EQ(panel, nullptr);
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("平仓成功"));
  orders = server.requestsNamed("order_s");
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(field(orders[1], "QTY"), "1");
  EXPECT_EQ(field(orders[1], "HOLDING_ID"), position.holdingID.value_or(""));
}

TEST_F(QuoteTradeScreens, StopsSetPostHoldThenOrderStatusAndADisarmedOneGoesAsZero) {
  open(2);
  ASSERT_FALSE(zdpc()->positions().empty());
  // The list runs from the highest holding number down, and the oil position comes last; the
  // ASSERT below guards that assumption.
  const auto position = zdpc()->positions().back();  // the oil buy position, with its stop loss
  ASSERT_EQ(position.commodityID, "0201");
  zdpc()->togglePanel(int(zdpc()->positions().size()) - 1, Quote_ZDPC_HoldingCell::Panel::Stops);
  ui::settle();
  auto* cell = row<Quote_ZDPC_HoldingCell>(zdpc(), [&](auto& c) { return c.position().holdingID == position.holdingID; });
  ASSERT_NE(cell, nullptr);
  auto* panel = dynamic_cast<Quote_ZDPC_OrderView*>(cell->orderView());
  ASSERT_NE(panel, nullptr);
  panel->toggle(false);  // the take-profit only
  // Past the reference even after rounding down: 555.1 becomes 557. A buy position's take-profit
  // lies above its reference.
  const QString whole = QString::number(std::floor(panel->references().stopProfit) + 2);
  panel->tf_stopprofit->setText(whole + ".00");
  // Declared before the two observers, whose callbacks write to it by reference, so it outlives
  // them.
  std::vector<std::string> posted;
  const auto watch = [&](const char* name) {
    return platform::NotificationCenter::defaultCenter().addObserver(name, [&posted, name](const platform::Notification&) { posted.push_back(name); });
  };
  auto t1 = watch(Quote_MemoryData::kHoldStatusNotification);
  auto t2 = watch(Quote_MemoryData::kOrderStatusNotification);
  panel->submit();
  ASSERT_NE(card(), nullptr);
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("止损止盈设置成功"));
  const auto sets = server.requestsNamed("set_loss_profit");
  ASSERT_EQ(sets.size(), 1u);
  // Sent as 0 although the position already has a stop loss: the old value is not repeated for a
  // side that is not armed.
  EXPECT_EQ(field(sets[0], "STOP_LOSS"), "0") << "not armed";
  EXPECT_EQ(field(sets[0], "STOP_PROFIT"), whole.toStdString()) << "the typed price as a plain number";
  EXPECT_EQ(field(sets[0], "TY"), "2") << "a buy position closes by selling";
  EXPECT_EQ(field(sets[0], "H_ID"), position.holdingID.value_or(""));
  // At least two, since further notifications may follow; only the first two and their order
  // matter.
  ASSERT_GE(posted.size(), 2u);
  EXPECT_EQ(posted[0], Quote_MemoryData::kHoldStatusNotification);
  EXPECT_EQ(posted[1], Quote_MemoryData::kOrderStatusNotification);
}

TEST_F(QuoteTradeScreens, MoneyIsSentOnceAndNeverTakenForDoneWhenUnknown) {
  open();
  auto* form = sjjc()->orderCell();
  ASSERT_NE(form, nullptr);
  // A double confirmation sends once.
  server.servlet(kServlet).script("order_s", {sim::Envelope::ok("order_s").reply().after(std::chrono::milliseconds(200))});
  form->txHands->setText("1");
  form->placeOrder(true);
  ASSERT_NE(card(), nullptr);
  // The card is held in a variable because after the first confirmation it need no longer be the
  // topmost screen, and card() could then return null.
  auto first = ui::topScreenAs<UtilTradeOrderAlertViewController>(window);
  first->okbuttonCilck();
  first->okbuttonCilck();
  EXPECT_TRUE(sjjc()->isActivityIndicatorShown()) << "inert until the outcome";
  ASSERT_TRUE(waitForAlert("委托成功"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(server.requestsNamed("order_s").size(), 1u);
  // Only a confirmed success empties the quantity; the two cases below keep it.
  EXPECT_EQ(form->txHands->text(), "");

  // No RETCODE: an error, never a success.
  server.servlet(kServlet).script("order_s", {sim::Envelope("order_s").reply()});
  form->txHands->setText("1");
  // One-click stays on for the rest of the test, so the later placeOrder sends without a card too.
  form->btnOneOderClick();  // one-click: no card
  form->placeOrder(true);
  // Waits for whatever alert comes, since the point is that it does not report success.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }, std::chrono::seconds(15)));
  EXPECT_FALSE(ui::alertMessage(window).contains("委托成功")) << ui::alertMessage(window).toStdString();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(form->txHands->text(), "1") << "kept";

  // A dropped reply (applied): unknown, the fields kept, the lists ask again.
  const std::int64_t before = quote->heldQuantity(kMarket, kTrader, "0201", true);
  quote->dropNextChangeReply();
  form->placeOrder(true);
  ASSERT_TRUE(waitForAlert("结果未知")) << ui::alertMessage(window).toStdString();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(form->txHands->text(), "1");
  EXPECT_EQ(quote->heldQuantity(kMarket, kTrader, "0201", true), before + 1);
  // No reply told the client about the new lot, so the list can show it only after asking again.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    const auto& held = sjjc()->holdings();
    return std::any_of(held.begin(), held.end(), [&](const auto& h) { return h.commodityID == "0201" && h.quantity() == before + 1; });
  })) << "the tab asked again and shows it";
}

// The limit form ends editing before its card shows. Return in its last
// field shows the card; a held Return confirms nothing; the next Return sends
// the order once.
TEST_F(QuoteTradeScreens, TheLimitCardComesWithEditingEndedAndReturnConfirmsItOnce) {
  open(1);
  auto* form = zjjc()->orderCell();
  ASSERT_NE(form, nullptr);
  const auto chosen = live->commodityInfo();
  ASSERT_TRUE(chosen);
  const double step = Quote_formCommodityOf(*chosen).spread;
  // Ten steps below the lower edge and on a whole step, so it passes both price checks. With a
  // step of 0.1 and an edge of 545.0: 5450 - 10 = 5440 steps, or 544.00. Formatting at two
  // decimals drops binary noise from the product.
  form->tf_price->setText(QString::number(std::floor(form->band().lower / step - 10) * step, 'f', 2));
  // Focus and text come through real clicks and keys here, since the test is about which widget
  // receives Return.
  ASSERT_TRUE(ui::click(window, form->tf_quantity));
  ui::typeKeys(window, QStringLiteral("1"));
  ASSERT_TRUE(form->tf_quantity->isEditing());
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_NE(card(), nullptr) << ui::alertMessage(window).toStdString();
  // A field still being edited would take the next Return itself and could submit the form again
  // instead of confirming the card.
  EXPECT_EQ(platform::ui::firstResponder(), nullptr) << "no field of the form is edited under the card";
  ui::pressHeldKey(window, Qt::Key_Return);
  // The key that opened the card may still be down; its repeats must not confirm an order nobody
  // has read.
  ASSERT_NE(card(), nullptr);
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(waitForAlert("委托成功")) << ui::alertMessage(window).toStdString();
  EXPECT_EQ(server.requestsNamed("order_x").size(), 1u);
}

TEST_F(QuoteTradeScreens, ACancelTakesTheTappedOrderAndARefusedCloseSendsNoReverse) {
  open(3);
  ASSERT_EQ(cancels()->orders().size(), 1u);
  auto* cell = row<Quote_OrderCancelCell>(cancels(), [](auto&) { return true; });
  ASSERT_NE(cell, nullptr);
  // Copied now because the reload below may rebuild the cell or give it another order.
  const std::string tapped = cell->order().orderNO.value_or("");
  // Esc takes 取消: nothing is withdrawn.
  cell->orderCancelClick();
  ui::settle();
  ASSERT_NE(ui::topAlert(window), nullptr);
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_TRUE(server.requestsNamed("order_wd").empty());
  cell->orderCancelClick();
  // The list reloads (and could change) before the user confirms.
  cancels()->queryOrderData();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !cancels()->isActivityIndicatorShown(); }));
  // The question still names the tapped order after the reload, and the request is then checked
  // against the same number.
  ASSERT_TRUE(ui::alertMessage(window).contains(QString::fromStdString(tapped)));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(waitForAlert("撤单成功"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  const auto wd = server.requestsNamed("order_wd");
  ASSERT_EQ(wd.size(), 1u);
  EXPECT_EQ(field(wd[0], "ORDER_NO"), tapped);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return cancels()->orders().empty(); })) << "re-queried on the hold status";

  // A refused close: no reverse opening.
  show(2);
  // The server refuses this one close, with a reverse opening armed behind it.
  server.servlet(kServlet).script("order_s", {sim::Envelope("order_s").retcode(-31).message("持仓不足").reply()});
  zdpc()->togglePanel(0, Quote_ZDPC_HoldingCell::Panel::Close);
  ui::settle();
  const auto first = zdpc()->positions().front();
  auto* row0 = row<Quote_ZDPC_HoldingCell>(zdpc(), [&](auto& c) { return c.position().holdingID == first.holdingID; });
  ASSERT_NE(row0, nullptr);
  auto* panel = dynamic_cast<Quote_SJPC_OrderView*>(row0->orderView());
  ASSERT_NE(panel, nullptr);
  panel->txHands->setText("1");
  panel->btnOneOderClick();
  panel->orderClick();
  ASSERT_NE(card(), nullptr);
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("持仓不足"));
  EXPECT_TRUE(ui::alertMessage(window).contains("反手建仓未发出")) << ui::alertMessage(window).toStdString();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ui::settle();
  // Counted after the alert is closed and events have run, so a late reverse opening would show up
  // as well.
  EXPECT_EQ(server.requestsNamed("order_s").size(), 1u) << "the reverse waits for an accepted close";

  // A close whose reply is lost: its outcome unknown, the reverse not sent, and both said.
  quote->dropNextChangeReply();
  // The same panel is used again with its fields as they were, so a refused close must leave it in
  // place with the reverse still armed.
  panel->orderClick();
  ASSERT_NE(card(), nullptr);
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("平仓委托结果未知，反手建仓未发出")) << ui::alertMessage(window).toStdString();
  ui::settle();
  // The refused close and this one. An opening sent after a close of unknown outcome could leave
  // the trader holding both sides.
  EXPECT_EQ(server.requestsNamed("order_s").size(), 2u) << "no reverse after an unknown close";
}

// ---- the quick order -----------------------------------------------------------

TEST_F(QuoteTradeScreens, AFlashBuyOpensAtTheQuoteAndClosesItself) {
  OneOrderVO order;
  order.marketID = kMarket;
  order.marketName = "演示市场";
  order.traderID = kTrader;
  order.sessionID = std::to_string(session);
  order.commodityID = "0201";
  // 0 is buying in this structure, while the order sent at the end carries BUY_SELL 1 for the same
  // side.
  order.buyOrSell = 0;
  auto host = std::make_shared<platform::ui::ViewController>();
  window.setRootViewController(host);
  auto panel = platform::ui::Storyboard(QuoteTrade::kOneOrderIdentifier)
                   .instantiate<Quote_OneOrderViewController>(QuoteTrade::kOneOrderIdentifier);
  ASSERT_NE(panel, nullptr);
  // The order and the server address are given before the panel joins its host, so they are there
  // when it starts asking for data.
  panel->setOneOrder(order);
  panel->setCommunicateURL(server.url(kServlet));
  host->addChildView(panel, nullptr, QRect(0, 300, 375, Quote_OneOrderViewController::kHeight));
  // "--" stands in the label until a quotation arrives, so this waits for both the commodity's
  // data and a real price.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->info() && panel->labPrice()->text() != "--"; }));
  EXPECT_EQ(panel->labelHandsRange()->text(), "(1-100)");
  // Past the range: refused before the card, kept.
  ASSERT_TRUE(ui::fill(panel->txHands(), "1005"));
  panel->btnSJJCorSJPCClick();
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(ui::alertMessage(window), "请输入正确的手数");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(panel->txHands()->text(), "1005");
  // Switches the panel from opening to closing. A close by buying needs a sell holding, and the
  // trader's 0201 lots are bought, so the range is empty.
  panel->ZJJCButtonClick();
  EXPECT_EQ(panel->labelHandsRange()->text(), "(0-0)") << "no sell holding of 0201 to close by buying";
  // Back to opening, where the range is the commodity's own again; the quantity is then typed
  // anew.
  panel->SJJCButtonClick();
  panel->txHands()->setText("2");
  panel->btnSJJCorSJPCClick();
  ASSERT_NE(card(), nullptr);
  card()->okbuttonCilck();
  ASSERT_TRUE(waitForAlert("委托成功"));
  const auto orders = server.requestsNamed("order_s");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(field(orders[0], "BUY_SELL"), "1");
  EXPECT_EQ(field(orders[0], "SETTLE_BASIS"), "1");
  EXPECT_EQ(field(orders[0], "QTY"), "2");
  // No slippage was typed in this test; 3 is what the panel sends by itself.
  EXPECT_EQ(field(orders[0], "DOT_DIFF"), "3");
  EXPECT_EQ(field(orders[0], "OTHER_ID"), "M0001");
  // The price as shown (one decimal for 0201), sent as a plain number.
  EXPECT_TRUE(QRegularExpression("^[0-9]+\\.[0-9]$").match(panel->labPrice()->text()).hasMatch())
      << panel->labPrice()->text().toStdString();
  // Comparing with the label after the order works because the quotes stand still; with moving
  // prices the label could have changed since.
  EXPECT_EQ(field(orders[0], "PRICE"), Quote_orderPriceText(panel->labPrice()->text().toDouble()));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  // The panel closes itself once the success message is dismissed, with no call from the test.
  EXPECT_TRUE(panel->isClosed());
}

}  // namespace
