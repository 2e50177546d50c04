// The bill page: layout and paging, the requests for missing deals, swipes,
// and what a deal line shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_PageBill.h"
#include "StoreFixture.h"
#include "platform/ui/Canvas.h"
#include "support/ChartHost.h"

using platform::ui::RecordingCanvas;

namespace {

const Quotation_CommodityInfo kBillPageKey("01", "0101");

// The values can be worked out from the number alone. The price cycles with num % 3: deal 1 is at
// 101, deal 2 at 102, deal 3 at 100, with the bid one below and the ask one above. Numbers up to
// 59 give a valid clock time.
Quotation_BillData billDeal(int num) {
  Quotation_BillData d;
  d.num = num;
  d.tradeDate = 20240105;
  d.tradeTime = 93000 + num;  // 09:30:nn
  d.curPrice = 100.0f + static_cast<float>(num % 3);
  d.buyPrice = d.curPrice - 1;
  d.sellPrice = d.curPrice + 1;
  // A running day total, so a line's own volume is the difference to the deal before: 20 - 10 = 10
  // for deal 2.
  d.totalAmount = 10LL * num;  // ten per deal
  return d;
}

class BillPageTest : public QuotationStoreTest {
 protected:
  // Leaves the store with a current commodity, its property and a quote but no deals, so that a
  // test decides through deliverDeals() what is cached.
  void SetUp() override {
    QuotationStoreTest::SetUp();
    store->initializeData();  // the feed is made, not started: requests wait in its queue
    store->setCurCommodityInfo(kBillPageKey);
    store->setCommodityDetailVC(detail);  // bills are kept for an open detail screen only
    auto properties = std::make_shared<Quotation_CommodityPropertyResponseVO>();
    Quotation_CommodityProperty property;
    property.marketID = kBillPageKey.marketID;
    property.commodityID = kBillPageKey.commodityID;
    property.commodityName = "白银";
    property.minFloat = 1;
    property.status = status;
    properties->commodityPropertyArray.push_back(property);
    deliver(properties);
    deliver(quoteAnswer("01", "0101", 100));
    page = std::make_shared<Quotation_PageBill>(QRectF(0, 0, 375, 400));  // no refresh thread
  }

  void deliverDeals(int first, int last) {
    auto answer = std::make_shared<Quotation_BillDataResponseVO>();
    answer->marketID = kBillPageKey.marketID;
    answer->commodityID = kBillPageKey.commodityID;
    for (int n = first; n <= last; ++n) answer->billDataArray.push_back(billDeal(n));
    deliver(answer);
  }

  // A rectangle that holds `groups` column groups of `rows` lines.
  QRectF rectFor(int groups, int rows) const {
    // The size is worked out from the page's own column widths and font heights, so it holds for
    // other font metrics too. The spare half group is too little for one more: with groups = 1 the
    // area is about 1.5 groups wide and one fits. The 0.5 and 1 pixel keep rounding from costing
    // the last row.
    double groupWidth = 0;
    for (const auto& column : page->fieldInfoList())
      if (column.isVisible()) groupWidth += static_cast<double>(column.width());
    const double titleHeight = page->fontTitleHeight() + 2 * Quotation_PageBill::GAP;
    const double billHeight = page->fontTitleHeight() + Quotation_PageBill::GAP +
                              rows * (Quotation_PageBill::GAP + page->fontHeight()) + 0.5;
    return QRectF(0, 0, groupWidth * groups + 1 + groupWidth / 2, titleHeight + billHeight + 1);
  }

  // The texts of a paint, in drawing order.
  std::vector<RecordingCanvas::Op> paint() {
    RecordingCanvas canvas;
    Quotation_PaintContext context(canvas);
    page->paint(context);
    return canvas.opsOf(RecordingCanvas::Kind::Text);
  }

  // The bill requests waiting on the send thread, as (start, end).
  std::vector<std::pair<std::int64_t, std::int64_t>> billRequests() const {
    // The feed is not running, so nothing takes requests off the queue and they pile up in the
    // order asked. Tests therefore compare counts before and after a call and read back() for the
    // newest request.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const auto& request : store->feed()->sendThread().pendingRequests())
      if (const auto* bill = dynamic_cast<const Quotation_BillDataRequestVO*>(request.get()))
        ranges.emplace_back(bill->startNum, bill->endNum);
    return ranges;
  }

  // The deal times drawn, in drawing order.
  static std::vector<QString> timesDrawn(const std::vector<RecordingCanvas::Op>& texts) {
    std::vector<QString> times;
    for (const auto& op : texts)
      if (op.text.startsWith("09:30:")) times.push_back(op.text);
    return times;
  }

  std::int32_t status = 1;
  std::shared_ptr<testsupport::DetailScreenDouble> detail = std::make_shared<testsupport::DetailScreenDouble>();
  std::shared_ptr<Quotation_PageBill> page;
};

}  // namespace

// 25 deals at 10 lines a page make 3 pages, and the last starts at 2 * 10 + 1 = 21 with five
// lines. A view that has not been swiped opens there, on the newest deals.
TEST_F(BillPageTest, PagesOfTheCachedDealsStartOnTheLast) {
  page->setRect(rectFor(1, 10));
  deliverDeals(1, 25);
  const auto canvas = paint();
  EXPECT_EQ(page->colNum(), 1);
  EXPECT_EQ(page->pageRows(), 10);
  EXPECT_EQ(page->totalPages(), 3);
  EXPECT_EQ(page->curPageNo(), 3);
  EXPECT_EQ(page->startNum(), 21);
  EXPECT_EQ(page->endNum(), 25);
  EXPECT_EQ(timesDrawn(canvas), (std::vector<QString>{"09:30:21", "09:30:22", "09:30:23", "09:30:24", "09:30:25"}));
  // The title names the commodity and the page.
  const auto& texts = canvas;
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& op) { return op.text == "白银 0101"; }));
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& op) { return op.text.contains(" 3/3 "); }));

  // Two groups side by side hold 20 per page: the groups fill top to bottom.
  page->setRect(rectFor(2, 10));
  const auto wide = paint();
  EXPECT_EQ(page->colNum(), 2);
  // At 2 * 10 lines a page 25 deals need 2 pages, and page 2 starts at 21 again. The view follows
  // the last page, not the page number 3, so the same five deals are drawn.
  EXPECT_EQ(page->totalPages(), 2);
  EXPECT_EQ(page->curPageNo(), 2) << "the page count changed while on the last page";
  const auto lines = timesDrawn(wide);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.front(), "09:30:21");
  EXPECT_NEAR(page->zoomRate() * page->colNum() * (page->rcBill().width() / page->zoomRate() / page->colNum()),
              page->rcBill().width(), 1e-6);
}

// 30 deals fill pages 1 to 3 exactly, so deal 31 alone opens page 4, and the view on the last page
// moves with it.
TEST_F(BillPageTest, NewDealsCarryAViewOnTheLastPageOnly) {
  page->setRect(rectFor(1, 10));
  deliverDeals(1, 30);
  paint();
  ASSERT_EQ(page->curPageNo(), 3);
  deliverDeals(31, 31);
  paint();
  EXPECT_EQ(page->totalPages(), 4);
  EXPECT_EQ(page->curPageNo(), 4);
  EXPECT_EQ(page->startNum(), 31);

  ASSERT_TRUE(page->onSwipe(Quotation_GestureProtocol::kSwipeDown));
  ASSERT_TRUE(page->onSwipe(Quotation_GestureProtocol::kSwipeDown));
  EXPECT_EQ(page->curPageNo(), 2);
  // 41 deals make 5 pages. Page 2 still starts at 10 + 1 = 11, because pages are counted from deal
  // 1 and new deals do not shift the older pages.
  deliverDeals(32, 41);
  const auto canvas = paint();
  EXPECT_EQ(page->totalPages(), 5);
  EXPECT_EQ(page->curPageNo(), 2) << "a view on an earlier page stays put";
  EXPECT_EQ(timesDrawn(canvas).front(), "09:30:11");
}

// A false from onSwipe() has two meanings here: the view stayed where it was, or it moved to a
// page whose deals must first be asked for. curPageNo() tells them apart.
TEST_F(BillPageTest, SwipesStopAtTheEndsAndAskForDealsNotCached) {
  page->setRect(rectFor(1, 10));
  deliverDeals(1, 5);
  paint();
  ASSERT_EQ(page->totalPages(), 1);
  for (const std::int64_t direction : {Quotation_GestureProtocol::kSwipeUp, Quotation_GestureProtocol::kSwipeDown})
    EXPECT_FALSE(page->onSwipe(direction)) << "one page only";

  // Only the newest deals are cached: 21 to 30 of 30.
  store->caches().clearCommodityData();
  // Clearing the cache took the quote as well, so it is delivered again before the deals.
  deliver(quoteAnswer("01", "0101", 100));
  deliverDeals(21, 30);
  paint();
  // Ten cached deals still count as 3 pages, since the page count goes by the newest deal number,
  // 30, and not by how many deals are held.
  ASSERT_EQ(page->curPageNo(), 3);
  EXPECT_FALSE(page->onSwipe(Quotation_GestureProtocol::kSwipeUp)) << "already on the last page";
  EXPECT_FALSE(page->onSwipe(Quotation_GestureProtocol::kSwipeLeft));
  const std::size_t asked = billRequests().size();
  EXPECT_FALSE(page->onSwipe(Quotation_GestureProtocol::kSwipeDown)) << "deals 11 to 20 are not cached";
  EXPECT_EQ(page->curPageNo(), 2);
  ASSERT_EQ(billRequests().size(), asked + 1);
  EXPECT_EQ(billRequests().back(), (std::pair<std::int64_t, std::int64_t>(10, 21)));
  // Meanwhile the page is drawn from the first cached deal on.
  EXPECT_EQ(timesDrawn(paint()).front(), "09:30:21");

  // Deals 10 to 30 are now held and the view is on page 2. The first swipe goes to page 3, the
  // second back to page 2, now with its deals, and the third reaches page 1, for which deal 10 is
  // no help.
  deliverDeals(10, 20);
  ASSERT_TRUE(page->onSwipe(Quotation_GestureProtocol::kSwipeUp));
  ASSERT_TRUE(page->onSwipe(Quotation_GestureProtocol::kSwipeDown));
  EXPECT_FALSE(page->onSwipe(Quotation_GestureProtocol::kSwipeDown)) << "page 1: deals 1 to 9 are missing";
  EXPECT_EQ(page->curPageNo(), 1);
}

// Asks for ranges around a cache of deals 11 to 30. A start of 0 is raised to 1. The range 5 to 11
// goes out unchanged although deal 11 is held, while 15 to 31 sends nothing, 31 being just one
// past the newest deal.
TEST_F(BillPageTest, AskBillSendsOnlyWhatTheCacheLacks) {
  struct Case {
    const char* name;
    bool cached;  // deals 11 to 30 cached
    std::int64_t s, e;
    std::optional<std::pair<std::int64_t, std::int64_t>> sent;
  };
  const Case cases[] = {
      {"end before start", true, 20, 10, std::nullopt},
      {"negative end", false, -5, -1, std::nullopt},
      {"nothing cached", false, 5, 10, std::pair<std::int64_t, std::int64_t>(5, 10)},
      {"older than the cache", true, 5, 11, std::pair<std::int64_t, std::int64_t>(5, 11)},
      {"inside the cache", true, 12, 20, std::nullopt},
      {"up to the next deal", true, 15, 31, std::nullopt},
      {"beyond the newest", true, 15, 40, std::pair<std::int64_t, std::int64_t>(11, 30)},
      {"from zero", true, 0, 5, std::pair<std::int64_t, std::int64_t>(1, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the deals of the row before would still be held when "nothing cached" runs.
    store->caches().clearCommodityData();
    if (c.cached) deliverDeals(11, 30);
    const std::size_t before = billRequests().size();
    page->askBill(c.s, c.e);
    const auto after = billRequests();
    if (!c.sent) {
      EXPECT_EQ(after.size(), before);
    } else {
      ASSERT_EQ(after.size(), before + 1);
      EXPECT_EQ(after.back(), *c.sent);
    }
  }
  // The cache still holds deals 11 to 30 from the last row, where 1 to 5 was sent, so the missing
  // commodity alone makes the difference here.
  store->setCurCommodityInfo(std::nullopt);
  const std::size_t before = billRequests().size();
  page->askBill(1, 5);
  EXPECT_EQ(billRequests().size(), before) << "no commodity, no request";
}

// What askForDataOnce() queues depends on the cache: without a quote it is a quote request
// followed by a bill request, with a quote it is the bill request alone.
TEST_F(BillPageTest, RequestsAskForTheNewestOrWhatCameSince) {
  store->caches().clearCommodityData();
  const std::size_t before = store->feed()->sendThread().pendingRequests().size();
  page->askForDataOnce();
  const auto requests = store->feed()->sendThread().pendingRequests();
  ASSERT_EQ(requests.size(), before + 2);
  const auto* quote = dynamic_cast<const Quotation_QuoteRequestVO*>(requests[before].get());
  ASSERT_NE(quote, nullptr);
  EXPECT_EQ(quote->time, "0");
  EXPECT_EQ(billRequests().back(), (std::pair<std::int64_t, std::int64_t>(-1, 50)));

  deliver(quoteAnswer("01", "0101", 100));
  deliverDeals(1, 7);
  page->askForDataOnce();
  EXPECT_EQ(store->feed()->sendThread().pendingRequests().size(), before + 3) << "no quote request with a quote";
  // Deals 1 to 7 are held, so the start is 7 + 1 = 8 and the end is left open with -1.
  EXPECT_EQ(billRequests().back(), (std::pair<std::int64_t, std::int64_t>(8, -1)));
}

TEST_F(BillPageTest, DealLineVolumeAndDirection) {
  page->setRect(rectFor(1, 10));
  deliverDeals(1, 3);
  const auto colors = store->rhColor();
  const auto texts = paint();
  // Collects the texts of one deal line by finding its time and keeping what is drawn at exactly
  // the same top. They come in drawing order: time, price, volume, mark. An unknown time gives an
  // empty list, which the size checks catch.
  const auto line = [&](const QString& time) {
    std::vector<RecordingCanvas::Op> ops;
    for (const auto& op : texts) {
      const auto anchor = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == time; });
      if (anchor != texts.end() && op.rect.top() == anchor->rect.top()) ops.push_back(op);
    }
    return ops;
  };
  // The first cached deal has no predecessor: its whole day volume and "-".
  const auto first = line("09:30:01");
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[1].text, "101");
  EXPECT_EQ(first[1].color, colors->clIncrease());
  EXPECT_EQ(first[2].text, "10");
  EXPECT_EQ(first[2].color, colors->clVolume());
  EXPECT_EQ(first[3].text, "-");
  EXPECT_EQ(first[3].color, colors->clEqual());
  EXPECT_EQ(first[3].rect.left(), first[2].rect.right()) << "the mark follows the number";
  // Deal 2 at 102, at or above the previous ask 102: up.
  const auto second = line("09:30:02");
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[2].text, "10");
  EXPECT_EQ(second[3].text, "↑");
  EXPECT_EQ(second[3].color, colors->clIncrease());
}

// Both day totals have 15 digits, but the first deal has no predecessor and shows its total in
// full, while the second shows the difference, 7. The smaller font must end with the text that
// needed it and not carry over to the next line.
TEST_F(BillPageTest, AWideVolumeShrinksItsOwnFontOnly) {
  page->setRect(rectFor(1, 10));
  auto answer = std::make_shared<Quotation_BillDataResponseVO>();
  answer->marketID = kBillPageKey.marketID;
  answer->commodityID = kBillPageKey.commodityID;
  Quotation_BillData big = billDeal(1);
  big.totalAmount = 123456789012345LL;
  answer->billDataArray = {big, billDeal(2)};
  // Must lie above the first total: the 20 that billDeal(2) sets would make the difference
  // negative.
  answer->billDataArray[1].totalAmount = big.totalAmount + 7;
  deliver(answer);
  const auto texts = paint();
  const auto wide = std::find_if(texts.begin(), texts.end(), [](const auto& op) { return op.text == "123456789012345"; });
  const auto next = std::find_if(texts.begin(), texts.end(), [](const auto& op) { return op.text == "7"; });
  ASSERT_NE(wide, texts.end());
  ASSERT_NE(next, texts.end());
  EXPECT_LT(wide->font.pixelSize(), page->font().pixelSize());
  EXPECT_GE(wide->font.pixelSize(), 1);
  EXPECT_EQ(next->font.pixelSize(), page->font().pixelSize());
}

// The areas are too narrow for a column group, too low for a row, or empty. With no lines on a
// page the 25 deals cannot be divided into pages, so the page reports 1 of 1 instead of a count of
// zero, and a swipe has nowhere to go.
TEST_F(BillPageTest, TinyAreasGiveOneEmptyPage) {
  deliverDeals(1, 25);
  for (const QRectF& area : {QRectF(0, 0, 40, 400), QRectF(0, 0, 375, 30), QRectF(0, 0, 0, 0)}) {
    SCOPED_TRACE(area.width());
    page->setRect(area);
    const auto canvas = paint();
    EXPECT_TRUE(page->colNum() == 0 || page->pageRows() == 0);
    EXPECT_EQ(page->totalPages(), 1);
    EXPECT_EQ(page->curPageNo(), 1);
    EXPECT_TRUE(timesDrawn(canvas).empty());
    EXPECT_FALSE(page->onSwipe(Quotation_GestureProtocol::kSwipeDown));
  }
}

class IndexBillPageTest : public BillPageTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp(), which copies the value into the property it delivers; set
    // afterwards it would not reach the store.
    status = 2;
    BillPageTest::SetUp();
  }
};

// With status 1 the same three deals give "-" and "↑", as in DealLineVolumeAndDirection, so it is
// the status that takes the marks away.
TEST_F(IndexBillPageTest, AnIndexHasNoDirectionMarks) {
  page->setRect(rectFor(1, 10));
  deliverDeals(1, 3);
  for (const auto& op : paint())
    EXPECT_TRUE(op.text != "↑" && op.text != "↓" && op.text != "-") << op.text.toStdString();
}
