// Pictures of the bill page and of the three quote panels, portrait and
// landscape, drawn from the loopback quotation server through the store and
// the painting view, as artifacts to look at.

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "QV_Quotation/Page/Quotation_DrawQuoteProtocol.h"
#include "QV_Quotation/Page/Quotation_PageBill.h"
#include "platform/ui/Controls.h"
#include "support/ChartHost.h"

using namespace std::chrono_literals;

namespace {

// Distinct colours in a picture: a blank or one-colour picture has few.
std::size_t screenshotColourCount(const QImage& image) {
  // Looks at every second pixel of every second row, which is enough to tell a drawn picture from
  // a blank one. The RGB32 format has no alpha, so colours that differ only in transparency count
  // once.
  std::set<QRgb> colours;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); y += 2)
    for (int x = 0; x < rgb.width(); x += 2) colours.insert(rgb.pixel(x, y));
  return colours.size();
}

// A header zone with the commodity's quote panel in it, as the chart pages
// place it; it asks for the quote and the newest deals itself.
class HeaderPanelPage final : public Quotation_PageMain {
 public:
  explicit HeaderPanelPage(const QRectF& rect) : Quotation_PageMain(rect) {}
  void askForDataOnce() override {
    const auto shared = store();
    const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
    // Without a store or a chosen commodity there is nothing to ask for, and this page does not
    // try again on the timer.
    if (!info) return;
    auto quote = std::make_shared<Quotation_QuoteRequestVO>();
    quote->commodityInfo = *info;
    quote->time = std::string(1, '0');
    shared->askForData(quote);
    auto bills = std::make_shared<Quotation_BillDataRequestVO>();
    bills->commodityInfo = *info;
    bills->startNum = -1;
    bills->endNum = 50;
    shared->askForData(bills);
  }
  void askForDataOnTimer() override {}
  // Answers with the minute line's code because the view paints no header zone for the bill page,
  // and this page is there to show one.
  unsigned currentPage() const override { return Quotation_PageCode::kMinLine; }
  void paint(Quotation_PaintContext& context) override {
    const auto shared = store();
    // The painter is made at the first paint that finds a commodity and kept until dispose().
    // Before that the paint leaves the page empty and reports no zone.
    if (!painter_ && shared && shared->curCommodityInfo())
      painter_ = Quotation_DrawQuoteProtocol::make(*shared->curCommodityInfo(), shared);
    if (!painter_) return;
    // A square page counts as portrait.
    const bool landscape = rect().width() > rect().height();
    // Landscape: the panel at the right of the chart; portrait: under the title.
    const QRectF panel = landscape ? QRectF(rect().width() - painter_->getWidth(), 0, painter_->getWidth(),
                                            rect().height())
                                   : QRectF(0, 30, rect().width(), painter_->getHeight());
    // In landscape the zone is the panel itself. In portrait it starts at 0 and takes in the 30
    // points of title above the panel, so a panel 100 high gives a zone 130 high.
    setScorllZoneRect(landscape ? panel : QRectF(0, 0, rect().width(), panel.bottom()));
    painter_->paintWithContextRef(context, panel, 5, landscape);
  }
  void refreshPage() override {}
  void dispose() override { painter_.reset(); }
  // Nothing to recompute: paint works out the panel from rect() each time.
  void reSetGraphSize() override {}

 private:
  std::unique_ptr<Quotation_DrawQuoteProtocol> painter_;
};

}  // namespace

TEST(ChartScreenshots, BillPagePortraitAndLandscape) {
  testsupport::ChartHost host;
  // Run before the page is opened, so that the server already has deals to send for the 50 the
  // wait below needs.
  for (int i = 0; i < 100; ++i) host.server().market().tick();  // a morning of deals
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kBill));
  auto* page = dynamic_cast<Quotation_PageBill*>(host.view().mainGraph());
  ASSERT_NE(page, nullptr);
  // Both are needed: the deals must be in the cache and the page must have divided them, or the
  // picture could show an empty table.
  ASSERT_TRUE(host.waitFor([&] { return host.billCount() >= 50 && page->totalPages() > 0; }))
      << "deals cached: " << host.billCount();

  const QImage portrait = host.screenshot("bill-portrait");
  // The image is in device pixels: at a ratio of 2 it is 750 by 1334.
  EXPECT_EQ(portrait.size(), QSize(375, 667) * portrait.devicePixelRatio());
  EXPECT_GT(screenshotColourCount(portrait), 8u);
  // The bill page opens on its last page.
  EXPECT_EQ(page->curPageNo(), page->totalPages());
  EXPECT_GE(page->colNum(), 2);

  host.setLandscape(true);
  const QImage landscape = host.screenshot("bill-landscape");
  // Read through the pointer taken in portrait: turning the view gives the same page a new
  // rectangle and does not make a new page.
  EXPECT_EQ(page->rect().size(), QSizeF(667, 375));
  EXPECT_GT(screenshotColourCount(landscape), 8u);
  // The wider page has room for at least four columns where portrait is only required to have two.
  EXPECT_GE(page->colNum(), 4);
}

TEST(ChartScreenshots, QuotePanelsPortraitAndLandscape) {
  struct Panel {
    const char* name;
    const char* market;
    const char* commodity;
    std::size_t rowButtons;  // in portrait
  };
  // The commodity decides which panel is made, and the number of row buttons tells them apart:
  // ten, two, or none for the index.
  const Panel panels[] = {
      {"panel-full", "01", "0101", 10},
      {"panel-quote-trade-mode", "02", "0201", 2},
      {"panel-index", "01", "0199", 0},
  };
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.name);
    testsupport::ChartHost::Options options;
    options.style = 1;  // the dark scheme
    // A new host for each panel, so no cached deals or buttons are left from the one before.
    testsupport::ChartHost host(options);
    // The bill page is opened only to select the commodity; the panel page takes its place below.
    ASSERT_TRUE(host.open(p.market, p.commodity, Quotation_PageCode::kBill));
    auto panelPage = Quotation_PageMain::create<HeaderPanelPage>(host.view().paintRect());
    host.view().setMainGraph(panelPage);
    ASSERT_TRUE(host.waitFor([&] {
      const auto data = host.commodityData();
      return data && data->quote && host.billCount() >= 10;
    }));
    const QImage portrait = host.screenshot(std::string(p.name) + "-portrait");
    EXPECT_GT(screenshotColourCount(portrait), 8u);
    // Checked after the screenshot, when the panel has been painted. The count matters because the
    // loop below passes without checking anything when there are no buttons.
    EXPECT_EQ(host.view().rowButtonTags().size(), p.rowButtons);
    for (const int tag : host.view().rowButtonTags()) {
      const QRect frame = host.view().rowButton(tag)->geometry();
      EXPECT_TRUE(host.view().rect().contains(frame)) << tag;
      EXPECT_TRUE(host.view().rowButton(tag)->isVisible()) << tag;
    }
    host.setLandscape(true);
    const QImage landscape = host.screenshot(std::string(p.name) + "-landscape");
    EXPECT_GT(screenshotColourCount(landscape), 8u);
    // Landscape checks only that the buttons present lie inside the view; their number is not
    // fixed here.
    for (const int tag : host.view().rowButtonTags())
      EXPECT_TRUE(host.view().rect().contains(host.view().rowButton(tag)->geometry())) << tag;
  }
}
