// One "broadcast_hq" on the quote module's trading tabs: the market-price tab
// holding 30 holdings and the designated-close tab holding 30 positions take
// a quotation reply that moves all 30 commodities, and refresh the closing
// prices and profits of the rows they show (queued to the main thread as the
// poll's notification is), beside the same texts computed and set on as many
// bare labels of a plain widget as the tabs show (two per holding row, three
// per position row), all on screen, in the same run, events handled alike.
// Twice: with the tables a phone's height (only the rows on screen exist)
// and tall enough to hold every row.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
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

[[maybe_unused]] const bool benchBroadcastCompares = [] {
  benchmark::AddCustomContext("compares",
                              "BM_BroadcastOnTheTabs/<height>: a reply moving 30 commodities refreshing the rows the "
                              "two trading tabs show vs BM_SameTextsOnBareLabels/<height>: the same texts computed and "
                              "set on as many bare labels as those rows hold (counter labels)");
  return true;
}();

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
    // The tabs' own first queries go to the loopback server; their replies
    // (no holdings) must be in before the rows are set, or they replace them.
    for (int i = 0; i < 100; ++i) {
      settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    holdingsTab->setHoldings(holdings);
    positionsTab->setPositions(positions);
    settle();
  }
  void dropTabs() {
    for (auto* tab : {static_cast<platform::ui::ViewController*>(holdingsTab.get()),
                      static_cast<platform::ui::ViewController*>(positionsTab.get())})
      tab->view()->setParent(nullptr);
    holdingsTab.reset();
    positionsTab.reset();
    settle();
  }
  // The rows each tab shows at `height`: the cells a broadcast refreshes.
  struct Shown {
    int holdings = 0;
    int positions = 0;
  };
  template <class Cell>
  static int shownCells(platform::ui::ViewController& tab) {
    int shown = 0;
    for (QWidget* widget : tab.view()->findChildren<QWidget*>())
      if (dynamic_cast<Cell*>(widget) && !widget->isHidden()) ++shown;
    return shown;
  }
  Shown shownRows(int height) {
    QWidget host;
    showTabs(host, height);
    const Shown shown{shownCells<Quote_SJJC_HoldingCell>(*holdingsTab), shownCells<Quote_ZDPC_HoldingCell>(*positionsTab)};
    dropTabs();
    return shown;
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
  const int labels = 2 * BroadcastBench::shownCells<Quote_SJJC_HoldingCell>(*b.holdingsTab) +
                     3 * BroadcastBench::shownCells<Quote_ZDPC_HoldingCell>(*b.positionsTab);
  bool up = true;
  for (auto _ : run) {
    auto batch = b.move(up = !up);
    platform::NotificationCenter::defaultCenter().post(Quote_MemoryData::kQuotationNotification, nullptr,
                                                       {{Quote_MemoryData::kQuotationsKey, batch}});
    BroadcastBench::settle();
  }
  run.counters["labels"] = labels;
  b.dropTabs();
}

// The same texts on bare labels, one per text the tabs' shown rows hold:
// looked up in the reply, computed, set.
void BM_SameTextsOnBareLabels(benchmark::State& run) {
  auto& b = bench();
  const int height = int(run.range(0));
  const BroadcastBench::Shown shown = b.shownRows(height);
  QWidget host;
  host.resize(750, height);
  const auto column = [&](int count, int x) {
    std::vector<platform::ui::Label*> labels;
    for (int i = 0; i < count; ++i) {
      auto* label = new platform::ui::Label(&host);
      label->setGeometry(x, i * 20, 375, 20);
      labels.push_back(label);
    }
    return labels;
  };
  const std::vector<platform::ui::Label*> holdingLabels = column(2 * shown.holdings, 0);
  const std::vector<platform::ui::Label*> positionLabels = column(3 * shown.positions, 375);
  host.show();
  BroadcastBench::settle();
  bool up = true;
  for (auto _ : run) {
    auto batch = b.move(up = !up);
    for (int i = 0; i < shown.holdings; ++i) {
      const Quote_HoldingInfo& h = b.holdings[std::size_t(i)];
      const auto* q = batch->find(h.commodityID.value_or(""));
      const double close = h.isBuySell() ? q->sellPrice : q->buyPrice;
      holdingLabels[std::size_t(2 * i)]->setText(benchFormatted(close, 8));
      const auto floating = Quote_holdingFloating(h.isBuySell(), h.averagePrice(), h.quantity(), 10, close);
      auto* label = holdingLabels[std::size_t(2 * i + 1)];
      label->setText(floating.text);
      label->setTextColor(floating.colour);
    }
    for (int i = 0; i < shown.positions; ++i) {
      // The tab lists the newest holding first.
      const Quote_HoldingDetailsInfo& p = b.positions[std::size_t(kRows - 1 - i)];
      const auto* q = batch->find(p.commodityID.value_or(""));
      const bool buy = p.isBuySell();
      const double close = buy ? q->sellPrice : q->buyPrice;
      const double n = double(p.holdingQuantity());
      const double f = buy ? Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(close, p.holdingPrice(), 10, n)
                           : Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(p.holdingPrice(), close, 10, n);
      const double s = (buy ? p.holdingPrice() - p.price() : p.price() - p.holdingPrice()) * 10 * n;
      auto* const* labels = &positionLabels[std::size_t(3 * i)];
      labels[0]->setText(benchFormatted(close, 7));
      labels[1]->setText(benchFormatted(f, 7));
      labels[1]->setTextColor(Quote_profitColour(f));
      labels[2]->setText(benchFormatted(f + s, 7));
      labels[2]->setTextColor(Quote_profitColour(f + s));
    }
    BroadcastBench::settle();
  }
  run.counters["labels"] = double(holdingLabels.size() + positionLabels.size());
}

// A phone's height, and tall enough for all 30 rows of either tab.
BENCHMARK(BM_BroadcastOnTheTabs)->Arg(667)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameTextsOnBareLabels)->Arg(667)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
