/*
 * Runs a chart page against a loopback server inside the test process. The constructor starts the
 * server, replaces the current store and shows a painting view in a window. open() goes through
 * connect(), which sets the store up on its first call, then selects the commodity, waits for its
 * market data and turns the page. The waits pump the main loop, so replies and painting go on
 * while a test waits. The destructor takes the parts down in a fixed order.
 */
#include "support/ChartHost.h"

#include <QVBoxLayout>

#include "QV_Quotation/Page/Quotation_RHColor.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ViewController.h"
#include "support/Artifacts.h"
#include "support/Pump.h"

namespace testsupport {

namespace {

// A screen that is one painting view, filling it at any size.
class ChartHostScreen final : public platform::ui::ViewController {
 public:
  Quotation_PaintMainView* paintView = nullptr;

 protected:
  void loadView() override {
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    paintView = new Quotation_PaintMainView(QRect(0, 0, 375, 667), root);
    layout->addWidget(paintView);
    setView(root);
  }
};

}  // namespace

void DetailScreenDouble::sellBtnClick(platform::ui::Button& sender) { sellTags.push_back(sender.tag()); }
void DetailScreenDouble::buyBtnClick(platform::ui::Button& sender) { buyTags.push_back(sender.tag()); }

ChartHost::Options::Options() {
  server.tradeDate = 20240105;
  server.clockTime = 103000;
}

ChartHost::ChartHost() : ChartHost(Options()) {}

// The server is built from options_, not from the parameter, which has already been moved from;
// options_ must therefore stay declared before server_.
ChartHost::ChartHost(Options options) : options_(std::move(options)), server_(options_.server) {
  server_.start();
  if (const auto old = Quotation_MemoryData::current()) old->dispose();
  store_ = Quotation_MemoryData::GetInstance();
  store_->setUserID("chart-host");

  auto screen = std::make_shared<ChartHostScreen>();
  window_ = std::make_unique<platform::ui::Window>();
  window_->setRootViewController(screen);
  window_->makeKeyAndVisible();
  // paintView is null until loadView() has run, so it is read only after the window shows the
  // screen.
  view_ = screen->paintView;
  detail_ = std::make_shared<DetailScreenDouble>();
  detail_->view = view_;
}

ChartHost::~ChartHost() {
  // The window owns the view, so the view is torn down while the window still exists; view_
  // dangles after the reset below.
  if (view_) view_->destory();
  if (store_) store_->dispose();
  window_.reset();
  server_.stop();
  testsupport::pumpFor(std::chrono::milliseconds(1));  // pages and buttons released on the main queue
}

bool ChartHost::connect(std::chrono::milliseconds timeout) {
  // The flag means the store has been set up, not that the link is up; later calls go straight to
  // the wait.
  if (!connected_) {
    connected_ = true;
    Quotation_FeedSettings settings;
    settings.connectTimeout = std::chrono::seconds(2);
    settings.reconnectInterval = std::chrono::milliseconds(20);
    settings.streamSettle = std::chrono::milliseconds(1);
    store_->setFeedSettings(settings);
    store_->initDataWithIP(server_.host(), server_.port(), 80);
    store_->initializeData();
    store_->setRhColor(std::make_shared<Quotation_RHColor>(options_.style));
    store_->setAskforDataTimeSpace(options_.refreshSeconds);
    if (!store_->startThread()) return false;
  }
  return waitFor([&] { return store_->isConnectSuccessful(); }, timeout);
}

bool ChartHost::open(const std::string& marketID, const std::string& commodityID, unsigned pageCode,
                     std::chrono::milliseconds timeout) {
  // Each wait gets the full timeout, so with 10 seconds open() can take about 20.
  if (!connect(timeout)) return false;
  const Quotation_CommodityInfo key(marketID, commodityID);
  store_->setCurMarketID(marketID);
  store_->setCurCommodityInfo(key);
  const bool known = waitFor(
      [&] {
        // Looked up again on each try, because the market's entry may appear or fill only while
        // the loop is pumped.
        const auto market = store_->caches().marketData(marketID);
        return store_->caches().commodityProperty(key) && market && !market->tradeSectionArray.empty() &&
               market->date > 0;
      },
      timeout);
  if (!known) return false;
  store_->setCommodityDetailVC(detail_);
  store_->setIsInCommodityDetailVC(true);
  if (!view_->directTOPage(pageCode)) return false;
  store_->setDetailChartState(pageCode, view_->mainGraph()->kLineCycle());
  return true;
}

bool ChartHost::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return testsupport::pumpUntil(condition, timeout);
}

std::shared_ptr<const Quotation_CommodityData> ChartHost::commodityData() const {
  const auto key = store_->curCommodityInfo();
  return key ? store_->getCommodityDataWithCommodityInfo(*key) : nullptr;
}

std::size_t ChartHost::billCount() const {
  const auto data = commodityData();
  // A missing commodity, cache entry or deal array counts as 0, so a test can poll this before any
  // deal has arrived.
  return data && data->billDataArray ? data->billDataArray->size() : 0;
}

void ChartHost::setLandscape(bool landscape) {
  window_->setOrientation(landscape ? platform::ui::Orientation::Landscape : platform::ui::Orientation::Portrait);
  testsupport::pumpFor(std::chrono::milliseconds(1));  // the layout places the view
  // Comes after the pump so that the graphs are measured against the turned layout, not the old
  // one.
  view_->reSetGraphSize();
}

QImage ChartHost::screenshot(const std::string& name) {
  view_->repaint();
  const QImage picture = window_->widget()->grab().toImage();
  // The result is ignored: the picture is returned even when its file could not be written.
  writeArtifact(picture, name);
  return picture;
}

}  // namespace testsupport
