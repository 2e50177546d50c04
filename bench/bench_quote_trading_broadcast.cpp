// One "broadcast_hq" on the quote module's trading tabs: the market-price tab
// showing 30 holdings and the designated-close tab showing 30 positions take
// a quotation reply that moves all 30 commodities, and refresh the closing
// prices and profits of their rows (queued to the main thread as the poll's
// notification is), beside the same texts computed and set on 60 bare labels
// of a plain widget, in the same run, events handled alike. Twice: with the
// tables a phone's height (only the rows on screen exist) and tall enough to
// hold every row.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WidgetBenchMain.h"
#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_Quote/Controller/MainChildren/Quote_ListTabs.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_CalHoldingFloatPAndLTool.h"
#include "QV_Quote/Tools/Quote_FormatColItemInfo_Tools.h"
#include "QV_Quote/Tools/Quote_OrderForms.h"
#include "SimServer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Controls.h"
#include "trade/QuoteTradingServer.h"
#include "trade/TradingServers.h"

namespace {

constexpr int kRows = 30;
constexpr const char* kBenchMarket = "1001";
constexpr const char* kBenchTrader = "100100001";

std::string benchCode(int i) { return "C" + std::to_string(100 + i); }

// The market, its session and the two tabs with their rows.
struct BroadcastBench {
  sim::LoopbackServer server;
  std::shared_ptr<sim::TradingServers> trading = std::make_shared<sim::TradingServers>();
  std::shared_ptr<sim::QuoteTradingServers> quote;
  std::shared_ptr<Quote_MemoryData> state;
  std::shared_ptr<Quote_SJJC_ViewController> holdingsTab;
  std::shared_ptr<Quote_ZDPC_ViewController> positionsTab;
  std::vector<Quote_HoldingInfo> holdings;
  std::vector<Quote_HoldingDetailsInfo> positions;

  BroadcastBench() {
    platform::Clock::setDefaultClock(std::make_shared<platform::ManualClock>());  // the polls wait for ever
    server.start();
    sim::QuoteTradingDemo demo;
    demo.seedDemoTrader = false;
    for (int i = 0; i < kRows; ++i)
      demo.commodities[kBenchMarket].push_back({benchCode(i), "商品" + std::to_string(i), 500.0 + i, 0.1, 10, "吨"});
    quote = std::make_shared<sim::QuoteTradingServers>(trading, demo);
    quote->holdQuotes(true);
    quote->install(server.servlet("/trade/1001/3"), kBenchMarket);
    const auto session = *trading->openSession(kBenchMarket, kBenchTrader, "3");
    state = Quote_MemoryData::GetInstance();
    state->setTrader(kBenchMarket, "演示市场", kBenchTrader, session, server.url("/trade/1001/3"), {});
    state->initData();
    for (int i = 0; i < kRows; ++i) {
      Quote_HoldingInfo h;
      h.commodityID = benchCode(i);
      h.TY = i % 2 ? "1" : "2";
      h.QTY = "3";
      h.A_H = std::to_string(500 + i);
      h.O_A = std::to_string(500 + i);
      holdings.push_back(h);
      Quote_HoldingDetailsInfo p;
      p.holdingID = std::to_string(9000 + i);
      p.commodityID = benchCode(i);
      p.TY = i % 2 ? "1" : "2";
      p.C_QTY = "2";
      p.PR = std::to_string(499 + i);
      p.H_P = std::to_string(500 + i);
      positions.push_back(p);
    }
  }
  ~BroadcastBench() {
    holdingsTab.reset();
    positionsTab.reset();
    if (state) state->dispose();
    for (const auto& poll : {state->sysTimeThread(), state->quotationThread()})
      if (poll) poll->join();
    server.stop();
    platform::Clock::setDefaultClock(nullptr);
  }

  // Both tabs side by side in one window, as the labels of the baseline are.
  void showTabs(QWidget& host, int height) {
    host.resize(750, height);
    holdingsTab = std::make_shared<Quote_SJJC_ViewController>();
    positionsTab = std::make_shared<Quote_ZDPC_ViewController>();
    int x = 0;
    for (platform::ui::ViewController* tab : {static_cast<platform::ui::ViewController*>(holdingsTab.get()),
                                              static_cast<platform::ui::ViewController*>(positionsTab.get())}) {
      tab->loadViewIfNeeded();
      tab->view()->setParent(&host);
      tab->view()->setGeometry(x, 0, 375, height);
      x += 375;
    }
    host.show();
    settle();
    holdingsTab->setHoldings(holdings);
    positionsTab->setPositions(positions);
    settle();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // A reply moving every commodity, one of two price sets in turn.
  std::shared_ptr<const Quote_QuotationBatch> move(bool up) {
    std::vector<BinaryCommodtityQuotaion> rows;
    for (int i = 0; i < kRows; ++i) {
      BinaryCommodtityQuotaion q;
      q.commodtityID = benchCode(i);
      q.curPrice = 500 + i + (up ? 1.0 : -1.0);
      q.buyPrice = q.curPrice + 0.1;
      q.sellPrice = q.curPrice - 0.1;
      q.highPrice = q.buyPrice;
      q.lowPrice = q.sellPrice;
      rows.push_back(q);
    }
    return state->quotationInfoDic().merge(std::move(rows));
  }
};

BroadcastBench& bench() {
  static BroadcastBench made;
  return made;
}

QString benchFormatted(const Quote_CellValue& value, std::int64_t type) {
  return QString::fromStdString(Quote_FormatColItemInfo_Tools::getFormatResult(value, type));
}

void BM_BroadcastOnTheTabs(benchmark::State& run) {
  auto& b = bench();
  QWidget host;
  b.showTabs(host, int(run.range(0)));
  bool up = true;
  for (auto _ : run) {
    auto batch = b.move(up = !up);
    platform::NotificationCenter::defaultCenter().post(Quote_MemoryData::kQuotationNotification, nullptr,
                                                       {{Quote_MemoryData::kQuotationsKey, batch}});
    BroadcastBench::settle();
  }
  for (auto* tab : {static_cast<platform::ui::ViewController*>(b.holdingsTab.get()),
                    static_cast<platform::ui::ViewController*>(b.positionsTab.get())})
    tab->view()->setParent(nullptr);
  b.holdingsTab.reset();
  b.positionsTab.reset();
  BroadcastBench::settle();
}

// The same texts on 60 labels: looked up in the reply, computed, set.
void BM_SameTextsOnBareLabels(benchmark::State& run) {
  auto& b = bench();
  QWidget host;
  host.resize(750, int(run.range(0)));
  std::vector<platform::ui::Label*> labels;
  for (int i = 0; i < 2 * kRows; ++i) {
    auto* label = new platform::ui::Label(&host);
    label->setGeometry(i < kRows ? 0 : 375, (i % kRows) * 20, 375, 20);
    labels.push_back(label);
  }
  host.show();
  BroadcastBench::settle();
  bool up = true;
  for (auto _ : run) {
    auto batch = b.move(up = !up);
    for (int i = 0; i < kRows; ++i) {
      const Quote_HoldingInfo& h = b.holdings[std::size_t(i)];
      const auto* q = batch->find(h.commodityID.value_or(""));
      const double close = h.isBuySell() ? q->sellPrice : q->buyPrice;
      labels[std::size_t(i)]->setText(benchFormatted(close, 8));
      const auto floating = Quote_holdingFloating(h.isBuySell(), h.averagePrice(), h.quantity(), 10, close);
      labels[std::size_t(i)]->setText(floating.text);
      labels[std::size_t(i)]->setTextColor(floating.colour);
    }
    for (int i = 0; i < kRows; ++i) {
      const Quote_HoldingDetailsInfo& p = b.positions[std::size_t(i)];
      const auto* q = batch->find(p.commodityID.value_or(""));
      const bool buy = p.isBuySell();
      const double close = buy ? q->sellPrice : q->buyPrice;
      const double n = double(p.holdingQuantity());
      const double f = buy ? Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(close, p.holdingPrice(), 10, n)
                           : Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(p.holdingPrice(), close, 10, n);
      const double s = (buy ? p.holdingPrice() - p.price() : p.price() - p.holdingPrice()) * 10 * n;
      auto* label = labels[std::size_t(kRows + i)];
      label->setText(benchFormatted(close, 7));
      label->setText(benchFormatted(f, 7));
      label->setText(benchFormatted(f + s, 7));
      label->setTextColor(Quote_profitColour(f + s));
    }
    BroadcastBench::settle();
  }
}

// A phone's height, and tall enough for all 30 rows of either tab.
BENCHMARK(BM_BroadcastOnTheTabs)->Arg(667)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameTextsOnBareLabels)->Arg(667)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
