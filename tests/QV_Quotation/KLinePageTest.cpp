// The K-line page: layout and title, the set buttons, pickers and function
// bar placed after the paint, the requests per cycle and the history rule.

#include <gtest/gtest.h>

#include <QWidget>
#include <thread>

#include "KLineFixture.h"
#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteProtocol.h"
#include "QV_Quotation/Page/Quotation_KLineCycles.h"
#include "QV_Quotation/Page/Quotation_PageKLine.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "support/ChartHost.h"
#include "support/Pump.h"

using platform::ui::RecordingCanvas;
using PickerKind = Quotation_PageKLine::PickerKind;
using namespace std::chrono_literals;

namespace {

// The page in a painting view shown by a detail-screen double, without a
// refresh thread (the test sends the requests).
class KLinePageTest : public KLineStoreTest {
 protected:
  // The maker is static state of the page class, so it is installed before show() can paint a page
  // and need a bar. The lambda captures this fixture to count bars, which ties it to the fixture's
  // lifetime; TearDown has to take it out again.
  void SetUp() override {
    KLineStoreTest::SetUp();
    Quotation_PageKLine::setFuncationViewMaker([this](QWidget* parent, const QRect& frame) {
      auto* bar = new KLineBarDouble(parent);
      bar->setGeometry(frame);
      ++barsMade;
      return bar;
    });
    view = std::make_unique<Quotation_PaintMainView>(QRect(0, 0, 320, 480));
    // A plain pointer: the fixture's unique_ptr keeps ownership of the view.
    detail->view = view.get();
    store->setCommodityDetailVC(detail);
  }
  // The view is shut down and deleted before the page reference is dropped. The maker has to be
  // cleared because it would otherwise outlive the fixture it captured and be called by a later
  // test's page.
  void TearDown() override {
    if (view) view->destory();
    view.reset();
    page.reset();
    Quotation_PageKLine::setFuncationViewMaker(nullptr);
    // Gives work still queued on the event loop its turn while the store exists, ahead of the base
    // teardown.
    testsupport::pumpFor(1ms);
    KLineStoreTest::TearDown();
  }

  // Builds a page on the view's paint rectangle, hands it to the view and paints once, so buttons
  // and bar exist on return. The reference lasts as long as `page` does: a second show() or
  // TearDown lets it go. Settings that must hold for the first paint, such as the index property
  // or a landscape size, go before this call.
  Quotation_PageKLine& show() {
    page = std::make_shared<Quotation_PageKLine>(view->paintRect());
    view->setMainGraph(page);
    repaint();
    return *page;
  }
  // Paints and lets the controls be placed.
  void repaint() {
    view->repaint();
    testsupport::pumpFor(1ms);
  }

  // The newest `count` requests waiting on the send thread (it keeps 20).
  std::vector<std::shared_ptr<const Quotation_RequestVO>> lastSent(std::size_t count) const {
    auto all = store->feed()->sendThread().pendingRequests();
    // Drops from the front and keeps the sending order: with 20 waiting and a count of 3, the
    // first 17 go. With fewer than `count` waiting the whole list is returned, and the size check
    // keeps the iterator from running before begin().
    if (all.size() > count) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(count));
    return all;
  }
  // Keeps the order of the list, so comparing the result with {21, 4, 7} checks the order of
  // sending as well as the kinds.
  static std::vector<int> typesOf(const std::vector<std::shared_ptr<const Quotation_RequestVO>>& requests) {
    std::vector<int> types;
    for (const auto& request : requests) types.push_back(request->getProtocolType());
    return types;
  }
  // Picks by dynamic type, the oldest match first, and gives nullptr when nothing matches. Callers
  // that dereference the result rely on the request being among those passed in.
  template <class Request>
  static std::shared_ptr<const Request> first(const std::vector<std::shared_ptr<const Quotation_RequestVO>>& requests) {
    for (const auto& request : requests)
      if (auto typed = std::dynamic_pointer_cast<const Request>(request)) return typed;
    return nullptr;
  }

  // Declared ahead of the view and page, so it is destroyed after them.
  std::shared_ptr<testsupport::DetailScreenDouble> detail = std::make_shared<testsupport::DetailScreenDouble>();
  std::unique_ptr<Quotation_PaintMainView> view;
  std::shared_ptr<Quotation_PageKLine> page;
  // Raised by the maker lambda; it shows whether a repaint kept the bar or had a new one made.
  int barsMade = 0;
};

}  // namespace

// Calls the static layout function with plain numbers, so no page, store or font is involved.
// Portrait: the title ends at 20, the quote at 170, and the chart starts one pixel lower at 171,
// which leaves 480 - 171 = 309.
TEST(KLinePageLayout, PortraitAndLandscapeRectangles) {
  const auto portrait = Quotation_PageKLine::layoutOf(QRectF(0, 0, 320, 480), 20, 320, 150, 45, 2, false);
  EXPECT_EQ(portrait.title, QRectF(0, 0, 320, 20));
  EXPECT_EQ(portrait.quote, QRectF(0, 20, 320, 150));
  EXPECT_EQ(portrait.kLine, QRectF(0, 171, 320, 309));

  // The panel takes 200 on the right, leaving 667 - 200 = 467 for the chart. The quote height of
  // 150 plays no part here: the quote fills what the title leaves, 375 - 20 = 355.
  const auto landscape = Quotation_PageKLine::layoutOf(QRectF(0, 0, 667, 375), 20, 200, 150, 45, 2, false);
  EXPECT_EQ(landscape.kLine, QRectF(0, 0, 467, 375));
  EXPECT_EQ(landscape.title, QRectF(467, 0, 200, 20));
  EXPECT_EQ(landscape.quote, QRectF(467, 20, 200, 355));

  // An index: the title is two lines over a panel as wide as the buttons.
  const auto index = Quotation_PageKLine::layoutOf(QRectF(0, 0, 667, 375), 20, 200, 150, 45, 2, true);
  // The passed width of 200 gives way to three buttons with their gaps, 3 * (45 + 2) = 141, so the
  // chart gets 667 - 141 = 526. The title doubles to 40 and the quote keeps 375 - 40 = 335.
  EXPECT_EQ(index.kLine, QRectF(0, 0, 526, 375));
  EXPECT_EQ(index.title, QRectF(526, 0, 141, 40));
  EXPECT_EQ(index.quote, QRectF(526, 40, 141, 335));
}

TEST_F(KLinePageTest, PortraitPagePlacesItsButtonsAndBarOnceAndKeepsThemOnTheSameRectangle) {
  Quotation_PageKLine& shown = show();
  ASSERT_NE(shown.drawQuote(), nullptr);
  const double fh = shown.fontHeight();
  EXPECT_EQ(shown.rcTitle(), QRectF(0, 0, 320, fh));
  EXPECT_EQ(shown.rcQuote(), QRectF(0, fh, 320, shown.drawQuote()->getHeight()));
  EXPECT_EQ(shown.rcKLine().y(), fh + shown.drawQuote()->getHeight() + 1);
  EXPECT_EQ(shown.rcKLine().bottom(), 480);
  EXPECT_EQ(view->mainGraph()->scorllZoneRect(), QRectF(0, 0, 320, fh + shown.drawQuote()->getHeight()));

  // Right to left: type, cycle, indicator, each 45 wide with 2 between.
  const PickerKind kinds[] = {PickerKind::Type, PickerKind::Cycle, PickerKind::Indicator};
  std::vector<platform::ui::Button*> buttons;
  for (int i = 0; i < 3; ++i) {
    platform::ui::Button* button = shown.setButton(kinds[i]);
    ASSERT_NE(button, nullptr);
    // The left edges come out at 273, 226 and 179; the last one is also the room left for the
    // title text. The height is one less than the title line.
    EXPECT_EQ(button->geometry(), QRect(320 - 2 - 45 - i * 47, 0, 45, static_cast<int>(fh) - 1));
    EXPECT_TRUE(button->isVisibleTo(view.get()));
    buttons.push_back(button);
  }
  EXPECT_EQ(buttons[0]->title(), Quotation_ChartText::localized("KLineType"));
  EXPECT_EQ(buttons[0]->titleFont().pixelSize(), 14);

  const double a = shown.fontWidth();
  const QRectF& k = shown.rcKLine();
  // The font width cancels out at the right edge: x plus width is always the chart's right edge
  // less 7. With a font width of 8 and a chart 320 wide from 0, the bar starts at 65 and is 248
  // wide, ending at 313.
  EXPECT_EQ(shown.funcationViewFrame(),
            QRectF(k.x() + 10 * a - 15, k.y() + (k.height() - a) * 0.5 - 10, k.width() - 2 - 10 * a + 10, 40));
  auto* bar = dynamic_cast<KLineBarDouble*>(shown.funcationBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->delegate, page.get());
  EXPECT_EQ(bar->images, (std::vector<std::string>{"funcation_0", "funcation_1", "funcation_2", "funcation_3",
                                                    "funcation_4"}));

  repaint();
  repaint();
  // Compares addresses, so a button deleted and remade on the same rectangle would normally show
  // up here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shown.setButton(kinds[i]), buttons[i]) << "no new button";
  EXPECT_EQ(barsMade, 1) << "no new bar";

  // Index 0 opens and folds the bar; a new rectangle makes a new bar that stays open.
  shown.funcationView(*bar, 0);
  EXPECT_TRUE(bar->isOpen());
  // Turns the view to landscape. The old controls are not dereferenced after this; the new ones
  // are fetched from the page again.
  view->resize(480, 320);
  view->reSetGraphSize();
  testsupport::pumpFor(1ms);
  EXPECT_EQ(barsMade, 2);
  ASSERT_NE(shown.funcationBar(), nullptr);
  // A fresh KLineBarDouble starts folded, so an open one shows that the page carried the state
  // over.
  EXPECT_TRUE(shown.funcationBar()->isOpen());
  EXPECT_NE(shown.setButton(PickerKind::Type), buttons[0]);
}

TEST_F(KLinePageTest, LandscapeIndexTitleTakesTwoLines) {
  // Status 2 makes the commodity an index. It is set before show(), so the first paint already
  // places the buttons for the two-line title.
  setProperty(2, 1);  // an index
  view->resize(667, 375);
  view->reSetGraphSize();
  Quotation_PageKLine& shown = show();
  ASSERT_TRUE(shown.isIndex());
  ASSERT_TRUE(shown.isH());
  const double fh = shown.fontHeight();
  EXPECT_EQ(shown.rcTitle(), QRectF(667 - 141, 0, 141, 2 * fh));

  RecordingCanvas canvas;
  Quotation_PaintContext context(canvas);
  // Paints straight to the recording canvas, past the view, to read the texts and their positions;
  // the buttons checked below were placed by show().
  shown.paint(context);
  const auto texts = canvas.opsOf(RecordingCanvas::Kind::Text);
  const auto name = std::find_if(texts.begin(), texts.end(), [](const auto& op) { return op.text == "白银"; });
  ASSERT_NE(name, texts.end());
  EXPECT_EQ(name->points.front(), QPointF(667 - 141, 0)) << "the name on the first line";
  for (const PickerKind kind : {PickerKind::Type, PickerKind::Cycle, PickerKind::Indicator})
    EXPECT_EQ(shown.setButton(kind)->y(), static_cast<int>(fh)) << "the buttons on the second";
}

TEST_F(KLinePageTest, ALongNameShrinksUntilNameAndCodeFit) {
  Quotation_CommodityProperty property;
  property.marketID = kKLineKey.marketID;
  property.commodityID = kKLineKey.commodityID;
  property.commodityName = "很长很长很长很长很长很长很长的商品名称";
  property.tradeSecNoArray = {1, 2};
  store->caches().mergeProperties({property});
  Quotation_PageKLine& shown = show();
  RecordingCanvas canvas;
  Quotation_PaintContext context(canvas);
  shown.paint(context);
  const auto texts = canvas.opsOf(RecordingCanvas::Kind::Text);
  const auto name = std::find_if(texts.begin(), texts.end(),
                                 [&](const auto& op) { return op.text == QString::fromStdString(*property.commodityName); });
  ASSERT_NE(name, texts.end());
  // The three buttons take 3 * 47 = 141 of the 320, so name and code share 179.
  const double allowed = 320 - 3 * 47;
  EXPECT_LT(name->font.pixelSize(), 18);
  EXPECT_LE(RecordingCanvas::fixedTextSize(name->text + "0101", name->font).width(), allowed);
  // The chosen size must be the largest that fits: one pixel more has to overflow the 179. Without
  // this check a title shrunk far too much would pass too.
  QFont bigger = name->font;
  bigger.setPixelSize(name->font.pixelSize() + 1);
  EXPECT_GT(RecordingCanvas::fixedTextSize(name->text + "0101", bigger).width(), allowed) << "one point at a time";
  EXPECT_EQ(shown.setButton(PickerKind::Type)->titleFont().pixelSize(), 14) << "buttons keep their size";
}

TEST_F(KLinePageTest, SetButtonsOpenAndCloseTheirPickers) {
  Quotation_PageKLine& shown = show();
  shown.setButton(PickerKind::Cycle)->tap();
  platform::ui::Picker* cycles = shown.picker(PickerKind::Cycle);
  ASSERT_NE(cycles, nullptr);
  EXPECT_TRUE(cycles->isVisibleTo(view.get()));
  // Centred in the view: 40 from the left and 150 from the top.
  EXPECT_EQ(cycles->geometry(), QRect((320 - 240) / 2, (480 - 180) / 2, 240, 180));
  EXPECT_EQ(cycles->numberOfRows(0), 7);
  EXPECT_EQ(cycles->selectedRow(), 0) << "the day chart is the current choice";
  // Closing hides the picker and does not delete it, which is why `cycles` is still read after
  // this and the following taps.
  shown.setButton(PickerKind::Cycle)->tap();
  EXPECT_FALSE(cycles->isVisibleTo(view.get())) << "a second press closes it";

  shown.setButton(PickerKind::Cycle)->tap();
  shown.setButton(PickerKind::Type)->tap();
  EXPECT_FALSE(cycles->isVisibleTo(view.get()));
  ASSERT_NE(shown.picker(PickerKind::Type), nullptr);
  EXPECT_TRUE(shown.picker(PickerKind::Type)->isVisibleTo(view.get()));

  // The current row changes nothing and paints nothing; another one repaints.
  const int paints = view->paintCount();
  // Type rows count from 0 like the type itself, so row 0 is the current type and row 2 gives type
  // 2. Cycle rows are one behind their cycle: row 4 further down gives cycle 5.
  shown.picker(PickerKind::Type)->chooseRow(0);
  EXPECT_EQ(view->paintCount(), paints);
  shown.picker(PickerKind::Type)->chooseRow(2);
  EXPECT_EQ(shown.kLineType(), 2u);
  EXPECT_GT(view->paintCount(), paints);
  EXPECT_TRUE(shown.picker(PickerKind::Type)->isVisibleTo(view.get())) << "the picker stays open";

  // A new cycle tells the store which bars the receive thread moves with bills.
  shown.setButton(PickerKind::Cycle)->tap();
  shown.picker(PickerKind::Cycle)->chooseRow(4);
  EXPECT_EQ(shown.kLineCycle(), 5u);
  EXPECT_EQ(store->detailKLineCycle(), 5u);
  EXPECT_EQ(store->detailPage(), Quotation_PageCode::kKLine);

  // A tap on the chart closes every picker.
  shown.onSingleTapUp(QPointF(5, 300));
  EXPECT_FALSE(shown.picker(PickerKind::Cycle)->isVisibleTo(view.get()));
}

TEST_F(KLinePageTest, RequestsOfEachCycle) {
  // The newest bar of each list has its own date, so the start time of a request tells which list
  // it was taken from.
  editEntry([&](Quotation_CommodityData& d) {
    d.dayKLine = listOf<Quotation_KLineData>({kLineBar(20240104, 10)});
    d.monthKLine = listOf<Quotation_KLineData>({kLineBar(202312, 10)});
    d.min5KLine = listOf<Quotation_KLineData>({kLineBar(202401051025, 10)});
  });
  page = std::make_shared<Quotation_PageKLine>(QRectF(0, 0, 320, 480));
  struct Case {
    std::uint64_t cycle;
    std::int32_t kind;
    // Date of the newest cached bar in the list this cycle is built from.
    std::int64_t start;
    bool joinCalculate;
  };
  // Days and weeks both ask for kind 0 from the day bars, months for kind 2, and cycles 4 to 7 all
  // for kind 5 from the five-minute bars. Those last four also set the join flag, but on the
  // timer's bill request and not on the one sent by askForDataOnce().
  const Case cases[] = {{1, 0, 20240104, false},     {2, 0, 20240104, false},     {3, 2, 202312, false},
                        {4, 5, 202401051025, true}, {5, 5, 202401051025, true}, {6, 5, 202401051025, true},
                        {7, 5, 202401051025, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cycle);
    page->setKLineCycle(c.cycle);
    page->askForDataOnce();
    // Looks at the newest requests and not at the queue's size: five requests a case over seven
    // cases exceed the 20 it keeps.
    const auto once = lastSent(3);
    EXPECT_EQ(typesOf(once), (std::vector<int>{21, 4, 7})) << "K-line, quote, bills";
    ASSERT_NE(first<Quotation_KLineRequestVO>(once), nullptr);
    EXPECT_EQ(first<Quotation_KLineRequestVO>(once)->kLintType, c.kind);
    EXPECT_EQ(first<Quotation_KLineRequestVO>(once)->startTime, c.start);
    EXPECT_FALSE(first<Quotation_BillDataRequestVO>(once)->isJoinCalculate);

    page->askForDataOnTimer();
    const auto timer = lastSent(2);
    EXPECT_EQ(typesOf(timer), (std::vector<int>{7, 4})) << "no K-line request between cycle changes";
    EXPECT_EQ(first<Quotation_BillDataRequestVO>(timer)->isJoinCalculate, c.joinCalculate);
  }

  // Without cached data everything is asked from the start.
  store->caches().clearCommodityData();
  page->setKLineCycle(1);
  page->askForDataOnce();
  const auto fresh = lastSent(3);
  EXPECT_EQ(first<Quotation_KLineRequestVO>(fresh)->startTime, 0);
  EXPECT_EQ(first<Quotation_QuoteRequestVO>(fresh)->time, "0");
  EXPECT_EQ(first<Quotation_BillDataRequestVO>(fresh)->startNum, -1);
  EXPECT_EQ(first<Quotation_BillDataRequestVO>(fresh)->endNum, 18);

  // With a quote and bills: the quote's stamp and the bills after the last.
  editEntry([&](Quotation_CommodityData& d) {
    Quotation_Quote quote;
    quote.tradeDate = 20240105;
    quote.tradeTime = 93005;
    d.quote = std::make_shared<const Quotation_Quote>(quote);
    Quotation_BillData bill;
    bill.num = 41;
    d.billDataArray = std::make_shared<const Quotation_BillList>(std::vector<Quotation_BillData>{bill});
  });
  page->askForDataOnTimer();
  const auto later = lastSent(2);
  // The time is padded to six digits, so 93005 becomes 093005 behind the date.
  EXPECT_EQ(first<Quotation_QuoteRequestVO>(later)->time, "20240105093005");
  // One past the last cached bill, 41 + 1, and the end number changes from 18 to -1.
  EXPECT_EQ(first<Quotation_BillDataRequestVO>(later)->startNum, 42);
  EXPECT_EQ(first<Quotation_BillDataRequestVO>(later)->endNum, -1);

  // A change of cycle asks for the new cycle's bars only.
  const std::size_t waiting = store->feed()->sendThread().pendingRequests().size();
  page->setKLineCycle(3);
  page->changeCycle();
  EXPECT_EQ(typesOf(lastSent(1)), (std::vector<int>{21}));
  EXPECT_EQ(first<Quotation_KLineRequestVO>(lastSent(1))->kLintType, 2);
  // An upper bound and not an exact count, since a full queue drops an old request for the new one
  // and does not grow.
  EXPECT_LE(store->feed()->sendThread().pendingRequests().size(), waiting + 1);
}

TEST_F(KLinePageTest, HistoryIsAskedWhileTheCyclesFileNumberIsOneOrMore) {
  page = std::make_shared<Quotation_PageKLine>(QRectF(0, 0, 320, 480));
  struct Case {
    std::uint64_t cycle;
    std::int16_t dayFile;
    std::int16_t min5File;
    bool asked;
  };
  // Cycles 1 and 2 go by the day file number, 4 to 7 by the five-minute one. The rows with a 5 or
  // a 3 in the other column make sure that the wrong number is not read: {1, 0, 5} must not ask.
  const Case cases[] = {
      {1, 2, 0, true},  {2, 1, 0, true},  {1, 0, 5, false}, {1, -1, 5, false},
      {3, 5, 5, false},  // months have no history files
      {4, 0, 1, true},  {7, 0, 2, true},  {5, 3, 0, false},
  };
  // SetUp stores a market and a property but no cache entry, so this has to run before the first
  // editEntry().
  EXPECT_FALSE(page->askHistoryKLine()) << "no cache entry";
  for (const Case& c : cases) {
    editEntry([&](Quotation_CommodityData& d) {
      d.preDayKLineFileNo = c.dayFile;
      d.preMin5KLineFileNo = c.min5File;
    });
    page->setKLineCycle(c.cycle);
    const std::size_t before = store->httpThread()->pendingCount();
    EXPECT_EQ(page->askHistoryKLine(), c.asked) << c.cycle << " " << c.dayFile << " " << c.min5File;
    // Exactly one, not one more than before: the history thread is not started and drains nothing,
    // yet asking again in the next case still leaves a single download waiting.
    if (c.asked) EXPECT_EQ(store->httpThread()->pendingCount(), 1u);
    else EXPECT_EQ(store->httpThread()->pendingCount(), before);
  }
}

TEST_F(KLinePageTest, AShortListAsksForTheFileOnceAndACursorMoveAsksNothing) {
  KLineHostDouble host;
  Quotation_DrawKLine painter(kKLineKey, &host);
  // The extra 2 and ten font widths are what the painter takes beside the bars, leaving 320 for
  // them: 40 bars of 8.
  const QRectF fortyBars(0, 0, 320 + 2 + 10 * painter.fontWidth(), 300);
  const auto paintOnce = [&] {
    RecordingCanvas canvas;
    painter.paintWithContextRef(canvas, fortyBars);
  };
  editEntry([&](Quotation_CommodityData& d) {
    // 25 bars against a window of 40, so the list is short and the file number alone decides
    // whether history is asked for.
    d.dayKLine = listOf(kLineDayBars(25));
    d.preDayKLineFileNo = 0;
  });
  paintOnce();
  EXPECT_EQ(painter.pos()->screenCount(), 40);
  EXPECT_EQ(host.historyAsks, 0) << "file number 0: no history left";

  editEntry([&](Quotation_CommodityData& d) { d.preDayKLineFileNo = 3; });
  host.historyAnswer = true;
  paintOnce();
  EXPECT_EQ(host.historyAsks, 1);
  // Nothing changed since the last paint: the list is still short, but the same file number is not
  // asked for twice.
  paintOnce();
  EXPECT_EQ(host.historyAsks, 1) << "file 3 was asked for";

  // Four pixels in is the middle of the first 8-wide bar.
  painter.onSingleTapUp(QPointF(painter.areas().panels[0].x() + 4, 10));
  RecordingCanvas overlay;
  painter.paintOther(overlay);
  EXPECT_EQ(host.historyAsks, 1) << "a cursor move asks nothing";

  // 30 bars still do not fill 40, and file number 2 differs from the 3 already asked for, so the
  // next paint asks again.
  editEntry([&](Quotation_CommodityData& d) {
    d.dayKLine = listOf(kLineDayBars(30));  // file 3 came, still short
    d.preDayKLineFileNo = 2;
  });
  paintOnce();
  EXPECT_EQ(host.historyAsks, 2);
}

TEST_F(KLinePageTest, AStoredIndicatorOutsideTheTableStartsAsOrder) {
  // Stored before the page is built, because the page takes its starting indicator from the
  // settings.
  Quotation_UserSettings::setKLineIndicator(23);
  page = std::make_shared<Quotation_PageKLine>(QRectF(0, 0, 320, 480));
  EXPECT_EQ(page->kLineIndicator(), 22u);
  ASSERT_EQ(page->drawKLine()->indicators().size(), 3u);
  // The chosen indicator is the third of the chart's areas.
  EXPECT_EQ(page->drawKLine()->indicators()[2]->indicatorName(), "ORDER");
}

TEST_F(KLinePageTest, FunctionBarTapsFromAnotherThreadMoveTheChartOnTheMainThread) {
  editEntry([&](Quotation_CommodityData& d) { d.dayKLine = listOf(kLineDayBars(200)); });
  Quotation_PageKLine& shown = show();
  auto* bar = shown.funcationBar();
  ASSERT_NE(bar, nullptr);
  const std::int64_t zoom = shown.drawKLine()->pos()->virtualRatio();
  const int paints = view->paintCount();
  std::thread held([&] { shown.funcationView(*bar, 1); });  // a held zoom button repeats
  // No events are pumped between the tap and the next check, so an unchanged zoom shows that the
  // tap was queued for the main thread and not carried out on `held`.
  held.join();
  EXPECT_EQ(shown.drawKLine()->pos()->virtualRatio(), zoom) << "not on the tapping thread";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return view->paintCount() > paints; }));
  EXPECT_EQ(shown.drawKLine()->pos()->virtualRatio(), zoom + 1);

  // Called on the main thread, it takes effect before returning, so no pump is needed. The
  // window's end moves from 0 to 1, counted in bars back from the newest.
  shown.funcationView(*bar, 3);  // one bar older, repainted at once
  EXPECT_EQ(shown.drawKLine()->pos()->endPos(), 1);
  EXPECT_GT(view->paintCount(), paints + 1);
}
