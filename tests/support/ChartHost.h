#pragma once

// The chart test host: what a chart page needs around it until the commodity
// detail screen hosts the charts.
//
//   - the loopback quotation server (sim::QuotationServer) in this process,
//     with a fixed market clock and trade date so pictures do not depend on
//     the time of day;
//   - the quotation store, connected to it, with a chosen colour style and
//     refresh interval;
//   - a phone window whose screen is one painting view (Quotation_PaintMainView);
//   - a detail-screen double registered with the store: it hands out the
//     painting view (so the feed repaints it) and records the bid and ask rows
//     tapped.
//
//   testsupport::ChartHost host;
//   ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kBill));
//   ASSERT_TRUE(host.waitFor([&] { return host.billCount() >= 20; }));
//   host.screenshot("bill-portrait");          // <artifacts>/<suite>.<test>/bill-portrait.png
//   host.setLandscape(true);
//
// One host at a time: it disposes any store that exists when it starts, and
// disposes its own when it ends. Main thread.

#include <QImage>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "platform/ui/Window.h"
#include "quotation/QuotationServer.h"

namespace testsupport {

// The detail screen as the charts see it.
class DetailScreenDouble : public Quotation_CommodityDetailScreen {
 public:
  Quotation_ChartView* getCurMainView() override { return view; }
  void sellBtnClick(platform::ui::Button& sender) override;
  void buyBtnClick(platform::ui::Button& sender) override;

  Quotation_PaintMainView* view = nullptr;
  std::vector<int> sellTags;  // tags of the ask rows tapped, in order
  std::vector<int> buyTags;
};

class ChartHost {
 public:
  struct Options {
    Options();
    sim::QuotationServer::Options server;  // trade date 20240105, clock 10:30:00
    std::int64_t style = 0;                // colour style
    std::int64_t refreshSeconds = 3;       // the store's refresh interval
  };

  ChartHost();
  explicit ChartHost(Options options);
  ~ChartHost();
  ChartHost(const ChartHost&) = delete;
  ChartHost& operator=(const ChartHost&) = delete;

  sim::QuotationServer& server() { return server_; }
  const std::shared_ptr<Quotation_MemoryData>& store() const { return store_; }
  platform::ui::Window& window() { return *window_; }
  Quotation_PaintMainView& view() { return *view_; }
  DetailScreenDouble& detail() { return *detail_; }

  // Connects the store (once) and waits for the server's market list.
  bool connect(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Makes the commodity current, waits until its property, its market's
  // trade sections and date are known, and shows page `pageCode` for it.
  bool open(const std::string& marketID, const std::string& commodityID, unsigned pageCode,
            std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Pumps the main loop until `condition` holds.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The current commodity's cache entry, or null.
  std::shared_ptr<const Quotation_CommodityData> commodityData() const;
  // Deals cached for the current commodity.
  std::size_t billCount() const;

  // Turns the window; the painting view follows and is painted again.
  void setLandscape(bool landscape);
  // Paints the view now and writes the window's picture as <name>.png in
  // the test's artifact folder. Returns the picture.
  QImage screenshot(const std::string& name);

 private:
  Options options_;
  sim::QuotationServer server_;
  std::shared_ptr<Quotation_MemoryData> store_;
  std::unique_ptr<platform::ui::Window> window_;
  Quotation_PaintMainView* view_ = nullptr;  // owned by the window's root view
  std::shared_ptr<DetailScreenDouble> detail_;
  bool connected_ = false;
};

}  // namespace testsupport
