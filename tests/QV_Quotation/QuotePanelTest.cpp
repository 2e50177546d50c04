// The quote panels: what they draw from the caches, the row buttons they ask
// for, and which painter a commodity gets.

#include <gtest/gtest.h>

#include <algorithm>

#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_DrawQuote.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteIndex.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteQuoteSys.h"
#include "QV_Quotation/Page/Quotation_RHColor.h"
#include "StoreFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "support/ChartHost.h"

using platform::ui::RecordingCanvas;
namespace panel_text = Quotation_ChartText;

namespace {

// The market types noted here hold once SetUp has delivered the market list, and the status once a
// test calls deliverProperty. The index shares market "01" with the issue commodity, so its status
// alone tells the two apart.
const Quotation_CommodityInfo kPanelIssue("01", "0101");      // market type 2
const Quotation_CommodityInfo kPanelQuoteSys("02", "0201");   // market type 3
const Quotation_CommodityInfo kPanelTimeBargain("03", "0301");  // market type 1
const Quotation_CommodityInfo kPanelIndex("01", "0199");      // status 2

// One bid and ask pair, in the field order deliverQuote uses to fill bsArray. The first level of a
// list is the innermost one on the panel.
struct PanelLevel {
  float buy;
  std::int32_t buyAmount;
  float sell;
  std::int32_t sellAmount;
};

// Tests feed answers into the store, paint a panel on a recording canvas and then inspect the
// recorded operations and the row buttons asked for. Painters read the store when they paint, so a
// test can deliver more data between two paints.
class QuotePanelTest : public QuotationStoreTest {
 protected:
  void SetUp() override {
    QuotationStoreTest::SetUp();
    store->initializeData();
    // Market types take part in choosing the painter and the fields it shows, so they must be in
    // place before a test builds a panel.
    deliver(marketListAnswer({{"01", 2}, {"02", 3}, {"03", 1}}));
    colors = store->rhColor();
  }

  // The default status is an ordinary commodity; tests pass 2 for an index. The default step gives
  // two decimals, which expected texts such as "102.00" rely on.
  void deliverProperty(const Quotation_CommodityInfo& key, std::int32_t status = 1, double minFloat = 0.01) {
    auto answer = std::make_shared<Quotation_CommodityPropertyResponseVO>();
    Quotation_CommodityProperty p;
    p.marketID = key.marketID;
    p.commodityID = key.commodityID;
    p.commodityName = "商品";
    p.status = status;
    p.minFloat = minFloat;
    answer->commodityPropertyArray.push_back(p);
    deliver(answer);
  }

  void deliverQuote(const Quotation_CommodityInfo& key, const std::vector<PanelLevel>& levels,
                    const std::function<void(Quotation_Quote&)>& edit = {}) {
    auto answer = quoteAnswer(*key.marketID, *key.commodityID, 101);
    // Price colours are judged against this value: 102 is an increase, 98 a decrease and 100
    // equal.
    answer->quote.yesterBalancePrice = 100;
    for (const PanelLevel& l : levels) answer->quote.bsArray.push_back({l.buy, l.buyAmount, l.sell, l.sellAmount});
    // The edit runs last, so it can replace the baseline above. An empty std::function throws when
    // called, hence the check.
    if (edit) edit(answer->quote);
    deliver(answer);
  }

  // Holds its own lists, so it can be examined after the canvas and the context are gone.
  struct Painted {
    std::vector<RecordingCanvas::Op> ops;
    std::vector<Quotation_RowButton> buttons;
    // Returns a new list on each call. Keep it in a variable while iterators into it are in use,
    // since begin and end of two separate calls do not belong together.
    std::vector<RecordingCanvas::Op> texts() const {
      std::vector<RecordingCanvas::Op> t;
      for (const auto& op : ops)
        if (op.kind == RecordingCanvas::Kind::Text) t.push_back(op);
      return t;
    }
    // The value drawn right after the caption of `key`.
    const RecordingCanvas::Op* valueOf(const std::string& key) const {
      const QString caption = panel_text::localized(key);
      // The caption is looked up in its localized form, as the panel draws it. The loop stops one
      // short of the end so that the following operation exists; a caption that is missing or
      // drawn last gives null. The pointer refers into ops and is valid only as long as this
      // object.
      for (std::size_t i = 0; i + 1 < ops.size(); ++i)
        if (ops[i].kind == RecordingCanvas::Kind::Text && ops[i].text == caption) return &ops[i + 1];
      return nullptr;
    }
  };

  // The defaults describe a portrait panel with five levels per side, which is what the row
  // positions in the tests assume.
  Painted paint(Quotation_DrawQuoteProtocol& painter, const QRectF& rc = QRectF(0, 150, 375, 220), int levels = 5,
                bool landscape = false) {
    RecordingCanvas canvas;
    Quotation_PaintContext context(canvas);
    painter.paintWithContextRef(context, rc, levels, landscape);
    return {canvas.ops(), context.rowButtons()};
  }

  // The palette the painters draw with; expected colours are taken from here instead of being
  // written out as values.
  std::shared_ptr<const Quotation_RHColor> colors;
};

// Keeps the order in which the painter asked for the buttons: asks from the outermost level
// inwards, then bids outwards. Ask tags start at 1000 and bid tags at 2000, so 1002 is the third
// ask.
std::vector<int> rowButtonTagsOf(const std::vector<Quotation_RowButton>& buttons) {
  std::vector<int> tags;
  for (const auto& b : buttons) tags.push_back(b.tag);
  return tags;
}

// A page that paints only a quote panel, for the painting view.
class PanelOnlyPage final : public Quotation_PageMain {
 public:
  PanelOnlyPage(const QRectF& rect, std::unique_ptr<Quotation_DrawQuoteProtocol> painter)
      : Quotation_PageMain(rect), painter_(std::move(painter)) {}
  void askForDataOnce() override {}
  void askForDataOnTimer() override {}
  unsigned currentPage() const override { return Quotation_PageCode::kMinLine; }
  void paint(Quotation_PaintContext& context) override {
    // Orientation and width are read from the current rectangle at each paint, so a resized view
    // yields other row frames without a new page.
    const bool landscape = rect().width() > rect().height();
    painter_->paintWithContextRef(context, QRectF(0, 40, rect().width(), painter_->getHeight()), levels, landscape);
  }
  void refreshPage() override {}
  void dispose() override {}
  // Public so that a test can lower it between two repaints and see rows disappear.
  int levels = 5;

 private:
  std::unique_ptr<Quotation_DrawQuoteProtocol> painter_;
};

}  // namespace

// Market type and property status decide together. Status 2 gives the index panel in market "01",
// but in a market of type 3 the quote trade mode's panel wins even for an index. With neither
// market nor property known, the full panel is the fallback.
TEST_F(QuotePanelTest, TheRuleChoosesThePainter) {
  deliverProperty(kPanelIssue);
  deliverProperty(kPanelQuoteSys);
  deliverProperty(kPanelIndex, 2);
  deliverProperty(Quotation_CommodityInfo("02", "0299"), 3);
  // The temporary painter lives until the end of the statement, long enough for the cast to look
  // at it.
  EXPECT_NE(dynamic_cast<Quotation_DrawQuote*>(Quotation_DrawQuoteProtocol::make(kPanelIssue, store).get()), nullptr);
  EXPECT_NE(dynamic_cast<Quotation_DrawQuoteQuoteSys*>(Quotation_DrawQuoteProtocol::make(kPanelQuoteSys, store).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<Quotation_DrawQuoteIndex*>(Quotation_DrawQuoteProtocol::make(kPanelIndex, store).get()), nullptr);
  EXPECT_NE(dynamic_cast<Quotation_DrawQuoteQuoteSys*>(
                Quotation_DrawQuoteProtocol::make(Quotation_CommodityInfo("02", "0299"), store).get()),
            nullptr)
      << "an index of the quote trade mode gets the quote trade mode's panel";
  EXPECT_NE(dynamic_cast<Quotation_DrawQuote*>(
                Quotation_DrawQuoteProtocol::make(Quotation_CommodityInfo("09", "X"), store).get()),
            nullptr)
      << "unknown market and property";

  Quotation_DrawQuote full(kPanelIssue, store);
  Quotation_DrawQuoteQuoteSys quoteSys(kPanelQuoteSys, store);
  Quotation_DrawQuoteIndex index(kPanelIndex, store);
  // Heights are whole rows plus a fixed 4. With a row of 20, for example, the full and index
  // panels would be 11 * 20 + 4 = 224 high and the quote trade mode's 84.
  const int r = full.fontHeight() + full.vGap();
  EXPECT_EQ(full.getHeight(), r * 11 + 4);
  EXPECT_EQ(quoteSys.getHeight(), r * 4 + 4);
  EXPECT_EQ(index.getHeight(), r * 11 + 4);
  EXPECT_GT(full.getWidth(), index.getWidth());
  EXPECT_GT(index.getWidth(), quoteSys.getWidth());
}

TEST_F(QuotePanelTest, NothingIsDrawnBeforeThePropertyArrives) {
  // The quote is delivered first to show that prices in the cache are not enough: without the
  // property neither texts nor buttons come out.
  deliverQuote(kPanelIssue, {{100, 5, 102, 5}});
  // The same painter serves both paints, so it has to look up the property while painting and not
  // when it is built.
  Quotation_DrawQuote painter(kPanelIssue, store);
  const Painted before = paint(painter);
  EXPECT_TRUE(before.ops.empty());
  EXPECT_TRUE(before.buttons.empty());
  deliverProperty(kPanelIssue);  // drawn at the next paint
  const Painted after = paint(painter);
  EXPECT_FALSE(after.ops.empty());
  EXPECT_EQ(rowButtonTagsOf(after.buttons), (std::vector<int>{1000, 2000}));
}

TEST_F(QuotePanelTest, ThreeLevelsLeaveTheOuterRowsBlank) {
  deliverProperty(kPanelIssue);
  // The third ask has a price but no volume. It still counts as a level, with its own row and
  // button.
  deliverQuote(kPanelIssue, {{100, 10, 102, 11}, {99, 20, 103, 21}, {98, 30, 104, 0}});
  Quotation_DrawQuote painter(kPanelIssue, store);
  const QRectF rc(0, 150, 375, 220);
  const Painted p = paint(painter, rc);
  EXPECT_EQ(rowButtonTagsOf(p.buttons), (std::vector<int>{1002, 1001, 1000, 2000, 2001, 2002}));
  const double r = painter.rowPitch();
  // One row for the header and one unit below it come before the ask rows.
  const double firstRow = rc.y() + r + 1;
  // Ask level 2 sits under the two blank rows of levels 4 and 3; bids follow the separator.
  EXPECT_EQ(p.buttons[0].frame, QRectF(rc.x() + 2, firstRow + 2 * r, rc.width() * 0.5 - 4, r));
  // Five ask rows are reserved even when only three are filled, so the first bid starts after 5
  // rows plus 1 for the separator, and the third bid two rows further down.
  EXPECT_EQ(p.buttons[3].frame.top(), firstRow + 5 * r + 1);
  EXPECT_EQ(p.buttons[5].frame.top(), firstRow + 7 * r + 1);
  // Each drawn row: its label with the level mark, price and volume.
  const auto texts = p.texts();
  // Text and colour must match on the same operation; finding them on two different ones does not
  // count.
  const auto has = [&](const QString& s, const QColor& c) {
    return std::any_of(texts.begin(), texts.end(), [&](const auto& op) { return op.text == s && op.color == c; });
  };
  EXPECT_TRUE(has(panel_text::localized("Sell") + "③", colors->clItem()));
  EXPECT_FALSE(has(panel_text::localized("Sell") + "④", colors->clItem()));
  // 104 lies above yesterday's 100 and 98 below it, which gives the two colours. The 21 is the ask
  // volume of level 2.
  EXPECT_TRUE(has("104.00", colors->clIncrease()));
  EXPECT_TRUE(has("98.00", colors->clDecrease()));
  EXPECT_TRUE(has("21", colors->clVolume()));
}

// While the feed is interrupted the values are the last ones heard: they are
// drawn in grey, captions as before, and in their colours again once it flows.
TEST_F(QuotePanelTest, AStalledFeedGreysTheValues) {
  deliverProperty(kPanelIssue);
  deliverQuote(kPanelIssue, {{100, 10, 102, 11}});
  Quotation_DrawQuote painter(kPanelIssue, store);
  // Gives the colour of the first text that matches. If nothing matches, the result is an invalid
  // colour, which equals none of the expected ones, so a missing text fails the test too.
  const auto colourOf = [&](const Painted& p, const QString& text) {
    for (const auto& op : p.texts())
      if (op.text == text) return op.color;
    return QColor();
  };
  const QString sell = panel_text::localized("Sell") + "①";
  store->setFeedStalled(true);
  const Painted stale = paint(painter);
  EXPECT_EQ(colourOf(stale, "102.00"), Quotation_RHColor::staleGrey());
  EXPECT_EQ(colourOf(stale, "100.00"), Quotation_RHColor::staleGrey());
  EXPECT_EQ(colourOf(stale, "11"), Quotation_RHColor::staleGrey());
  EXPECT_EQ(colourOf(stale, sell), colors->clItem());
  // No quote is delivered between the two paints. The flag alone brings the colours back, so the
  // painter must ask for it at each paint.
  store->setFeedStalled(false);
  const Painted fresh = paint(painter);
  EXPECT_EQ(colourOf(fresh, "102.00"), colors->clIncrease());
  // The bid of 100 equals yesterday's price, hence the neutral colour.
  EXPECT_EQ(colourOf(fresh, "100.00"), colors->clEqual());
  EXPECT_EQ(colourOf(fresh, "11"), colors->clVolume());
}

// Follows the row buttons from the painter's requests to real widgets: the view keeps one while
// its frame is unchanged, replaces it when the frame changes and removes it when its row is no
// longer painted.
TEST_F(QuotePanelTest, ThePaintingViewKeepsReplacesAndDropsRowButtons) {
  deliverProperty(kPanelIssue);
  deliverQuote(kPanelIssue, {{100, 10, 102, 11}, {99, 20, 103, 21}, {98, 30, 104, 31}});
  // A day between requests keeps timed requests out of the test.
  store->setAskforDataTimeSpace(86400);
  const auto detail = std::make_shared<testsupport::DetailScreenDouble>();
  store->setCommodityDetailVC(detail);
  Quotation_PaintMainView view(QRect(0, 0, 375, 667));
  detail->view = &view;
  auto page = Quotation_PageMain::create<PanelOnlyPage>(view.paintRect(), Quotation_DrawQuoteProtocol::make(kPanelIssue, store));
  view.setMainGraph(page);
  view.repaint();
  // The view lists its tags in ascending order, unlike the painter, which asks for 1002 first.
  ASSERT_EQ(view.rowButtonTags(), (std::vector<int>{1000, 1001, 1002, 2000, 2001, 2002}));
  platform::ui::Button* ask = view.rowButton(1001);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->parentWidget(), &view);

  view.repaint();
  EXPECT_EQ(view.rowButton(1001), ask) << "the same frame keeps the button";

  // A tap reaches the detail screen with the button's tag.
  view.show();
  ask->tap();
  // The tag range decides the side: tags from 1000 arrive as sell taps and tags from 2000 as buy
  // taps.
  view.rowButton(2002)->tap();
  EXPECT_EQ(detail->sellTags, (std::vector<int>{1001}));
  EXPECT_EQ(detail->buyTags, (std::vector<int>{2002}));

  // Half of 667 is wider than half of 375, so the row frames change. No repaint is requested here;
  // the resize alone must bring the new buttons.
  view.resize(667, 375);  // rotation
  ASSERT_NE(view.rowButton(1001), nullptr);
  EXPECT_NE(view.rowButton(1001), ask) << "another frame, another button";

  // With two levels left, tags 1002 and 2002 are not asked for at the next paint and their buttons
  // go.
  page->levels = 2;
  view.repaint();
  EXPECT_EQ(view.rowButtonTags(), (std::vector<int>{1000, 1001, 2000, 2001})) << "rows no longer drawn lose theirs";
  view.destory();
  EXPECT_TRUE(view.rowButtonTags().empty());
}

TEST_F(QuotePanelTest, ImbalanceHeaderSignAndColour) {
  struct Case {
    const char* name;
    std::vector<PanelLevel> levels;
    bool quote;
    QString rate, diff;
    QColor colour;
  };
  // The rate is (bids - asks) / (bids + asks) over the levels. In the second case bids are 30 + 30
  // = 60 and asks 10 + 10 = 20, so 40 / 80 gives 50.00%. In the first, (10 - 30) / 40 gives
  // -50.00%, while the difference is shown as 20 without a sign; the colour carries the direction.
  // A zero sum gives zeros instead of a division.
  const Case cases[] = {
      {"more asks", {{100, 10, 102, 30}}, true, "-50.00%", "20", colors->clDecrease()},
      {"more bids", {{100, 30, 102, 10}, {99, 30, 103, 10}}, true, "50.00%", "40", colors->clIncrease()},
      {"all zero", {{100, 0, 102, 0}}, true, "0.00%", "0", colors->clEqual()},
      {"no levels", {}, true, "0.00%", "0", colors->clEqual()},
      {"no quote", {}, false, "0.00%", "0", colors->clEqual()},
  };
  deliverProperty(kPanelIssue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the quote of the previous case, without which "no quote" would still find one. The
    // property was delivered once before the loop and has to survive this, because a panel without
    // it draws nothing.
    store->caches().clearCommodityData();
    if (c.quote) deliverQuote(kPanelIssue, c.levels);
    Quotation_DrawQuote painter(kPanelIssue, store);
    const Painted p = paint(painter);
    // Points into p, so p must stay a named variable for the checks below.
    const auto* rate = p.valueOf("ConsignRate");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text, c.rate);
    EXPECT_EQ(rate->color, c.colour);
    const auto* diff = p.valueOf("ConsignDiff");
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->text, c.diff);
    EXPECT_EQ(diff->color, c.colour);
    if (!c.quote) {
      EXPECT_TRUE(p.buttons.empty()) << "blank rows without buttons";
    }
  }
  Quotation_Quote quote;
  // Limited to one level, the result is (1 - 3) / (1 + 3) = -50%. If the second level were counted
  // too, it would be (101 - 103) / 204, about -1%, so the limit is visible in the result.
  quote.bsArray = {{1, 1, 2, 3}, {1, 100, 2, 100}};
  const auto firstOnly = Quotation_DrawQuoteBase::computeConsignDiffRate(&quote, 1);
  ASSERT_TRUE(firstOnly);
  EXPECT_FLOAT_EQ(firstOnly->first, -50.0f);
  // No quote gives no value, which is different from a rate of zero; the panel itself then shows
  // 0.00%, as in the table above.
  EXPECT_FALSE(Quotation_DrawQuoteBase::computeConsignDiffRate(nullptr, 5));
}

TEST_F(QuotePanelTest, QuoteFieldsByMarketAndPanel) {
  deliverProperty(kPanelIssue);
  deliverProperty(kPanelTimeBargain);
  deliverProperty(kPanelQuoteSys);
  deliverProperty(kPanelIndex, 2);
  // Runs after the helper's own values are set, so the baseline of 100 becomes zero. The amounts
  // give a turnover rate of 50 / 200 = 25.00%.
  const auto zeroYesterday = [](Quotation_Quote& q) {
    q.yesterBalancePrice = 0;
    q.reserveChange = 0;
    q.reserveCount = 200;
    q.totalAmount = 50;
  };
  for (const auto& key : {kPanelIssue, kPanelTimeBargain, kPanelQuoteSys, kPanelIndex}) deliverQuote(key, {{100, 1, 102, 1}}, zeroYesterday);

  Quotation_DrawQuote issue(kPanelIssue, store);
  const Painted onIssue = paint(issue);
  ASSERT_NE(onIssue.valueOf("YesterdayLast"), nullptr);
  EXPECT_EQ(onIssue.valueOf("YesterdayLast")->text, "0.00");
  EXPECT_EQ(onIssue.valueOf("YesterdayLast")->color, colors->clEqual());
  ASSERT_NE(onIssue.valueOf("ChangeRate"), nullptr);
  EXPECT_EQ(onIssue.valueOf("ChangeRate")->text, "25.00%");
  // A null result means the caption is not drawn. Market type 2 shows the turnover rate and type 1
  // the change in open interest in its stead, so the checks for the two markets mirror each other.
  EXPECT_EQ(onIssue.valueOf("ReserveChange"), nullptr);

  Quotation_DrawQuote timeBargain(kPanelTimeBargain, store);
  const Painted onTimeBargain = paint(timeBargain);
  ASSERT_NE(onTimeBargain.valueOf("ReserveChange"), nullptr);
  // A change of zero is a real value and is written as "0", not as "--".
  EXPECT_EQ(onTimeBargain.valueOf("ReserveChange")->text, "0");
  EXPECT_EQ(onTimeBargain.valueOf("ReserveChange")->color, colors->clEqual());
  EXPECT_EQ(onTimeBargain.valueOf("ChangeRate"), nullptr);

  Quotation_DrawQuoteQuoteSys quoteSys(kPanelQuoteSys, store);
  const Painted onQuoteSys = paint(quoteSys);
  ASSERT_NE(onQuoteSys.valueOf("YesterdayLast"), nullptr);
  EXPECT_EQ(onQuoteSys.valueOf("YesterdayLast")->text, "0.00");

  Quotation_DrawQuoteIndex index(kPanelIndex, store);
  const Painted onIndex = paint(index);
  ASSERT_NE(onIndex.valueOf("YesterdayLast"), nullptr);
  // For the same zero the index panel shows "--", while the other two write "0.00".
  EXPECT_EQ(onIndex.valueOf("YesterdayLast")->text, "--");
  EXPECT_TRUE(onIndex.buttons.empty()) << "no bid and ask rows";
}

TEST_F(QuotePanelTest, QuoteTradeModeShowsNoVolumes) {
  deliverProperty(kPanelQuoteSys);
  // The volumes 77 and 88 occur nowhere else in the quote's levels, so finding either text would
  // mean that a volume was drawn.
  deliverQuote(kPanelQuoteSys, {{100, 77, 102, 88}});
  Quotation_DrawQuoteQuoteSys painter(kPanelQuoteSys, store);
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape);
    const QRectF rc(0, 100, landscape ? 200 : 375, 200);
    const Painted p = paint(painter, rc, 5, landscape);
    // Five levels are requested but one was delivered, so one button per side is expected in both
    // orientations.
    EXPECT_EQ(rowButtonTagsOf(p.buttons), (std::vector<int>{1000, 2000}));
    const auto texts = p.texts();
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const auto& op) { return op.text == "77" || op.text == "88"; }));
    const auto ask = std::find_if(texts.begin(), texts.end(), [](const auto& op) { return op.text == "102.00"; });
    ASSERT_NE(ask, texts.end());
    EXPECT_EQ(ask->color, colors->clIncrease());
    // The text after the price is the one in the volume's place.
    EXPECT_EQ((ask + 1)->text, "--");
    EXPECT_EQ((ask + 1)->color, colors->clEqual());
    if (landscape) {
      // In landscape the fields take the panel's full height first and the levels start below
      // them. In portrait the two share the width, which is why the other branch checks for half
      // of it.
      EXPECT_EQ(p.buttons[0].frame.top(), rc.y() + painter.getHeight()) << "the fields on top";
    } else {
      EXPECT_EQ(p.buttons[0].frame.width(), rc.width() * 0.5 - 4) << "the levels on the left";
    }
  }
}

TEST_F(QuotePanelTest, LatestDealsWithVolumeAndMark) {
  deliverProperty(kPanelIssue);
  deliverQuote(kPanelIssue, {{100, 1, 102, 1}});
  const auto detail = std::make_shared<testsupport::DetailScreenDouble>();
  store->setCommodityDetailVC(detail);
  auto bills = std::make_shared<Quotation_BillDataResponseVO>();
  bills->marketID = kPanelIssue.marketID;
  bills->commodityID = kPanelIssue.commodityID;
  Quotation_BillData first;
  first.num = 1;
  // The time is packed as hours, minutes and seconds in decimal digits: 93001 is drawn as
  // 09:30:01, with the leading zero restored.
  first.tradeTime = 93001;
  first.curPrice = 101;
  first.buyPrice = 100;
  first.sellPrice = 102;
  // This is a running total, not the volume of the deal. A deal's own volume is the difference to
  // the previous total: 45 - 40 = 5 for the second, and the whole 40 for the first.
  first.totalAmount = 40;
  // Copies the bid of 100 and the ask of 102. The second deal's price of 100 then lies at the
  // previous bid, which marks it as down.
  Quotation_BillData second = first;
  second.num = 2;
  second.tradeTime = 93002;
  second.curPrice = 100;
  second.totalAmount = 45;
  bills->billDataArray = {first, second};
  deliver(bills);
  Quotation_DrawQuote painter(kPanelIssue, store);
  // Taller than the default rectangle, to leave room for the rows of deals.
  const auto texts = paint(painter, QRectF(0, 150, 375, 400)).texts();
  const auto at = [&](const QString& time) {
    return std::find_if(texts.begin(), texts.end(), [&](const auto& op) { return op.text == time; });
  };
  ASSERT_NE(at("09:30:01"), texts.end());
  EXPECT_EQ((at("09:30:01") + 2)->text, "40") << "the first deal's whole volume";
  // The first deal has nothing before it to compare with, so it gets no arrow.
  EXPECT_EQ((at("09:30:01") + 3)->text, "--");
  ASSERT_NE(at("09:30:02"), texts.end());
  EXPECT_EQ((at("09:30:02") + 2)->text, "5");
  EXPECT_EQ((at("09:30:02") + 3)->text, "↓");
  EXPECT_EQ((at("09:30:02") + 3)->color, colors->clDecrease());
}

TEST(QuotationDealDirection, RuleTable) {
  struct Case {
    const char* name;
    bool hasPrevious;
    float previousBid, previousAsk, price;
    panel_text::DealDirection want;
  };
  // With a bid of 9 and an ask of 11 the middle is 10: 9.5 is nearer the bid and goes down, 10.5
  // goes up, 10 is level. A bid of 0.0005 counts as none and gives Down, although 10 is far nearer
  // the ask of 11, so that check comes before the comparison of distances.
  const Case cases[] = {
      {"no previous deal", false, 0, 0, 10, panel_text::DealDirection::Unknown},
      {"no previous bid", true, 0.0005f, 11, 10, panel_text::DealDirection::Down},
      {"at the ask", true, 9, 11, 11, panel_text::DealDirection::Up},
      {"above the ask", true, 9, 11, 12, panel_text::DealDirection::Up},
      {"at the bid", true, 9, 11, 9, panel_text::DealDirection::Down},
      {"nearer the bid", true, 9, 11, 9.5f, panel_text::DealDirection::Down},
      {"nearer the ask", true, 9, 11, 10.5f, panel_text::DealDirection::Up},
      {"in the middle", true, 9, 11, 10, panel_text::DealDirection::Level},
  };
  for (const Case& c : cases) {
    Quotation_BillData previous;
    previous.buyPrice = c.previousBid;
    previous.sellPrice = c.previousAsk;
    Quotation_BillData deal;
    deal.curPrice = c.price;
    // The deal carries just its price. Bid and ask come from the deal before it, and a null
    // pointer stands for the first deal.
    EXPECT_EQ(panel_text::dealDirection(c.hasPrevious ? &previous : nullptr, deal), c.want) << c.name;
  }
}
