#pragma once

// What the K-line tests share: a store holding one commodity (market,
// sections and clock, property, cache entry written straight into the
// caches), bar makers, and a page double for the K-line painter.

#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/Page/Quotation_DrawKLine.h"
#include "QV_Quotation/Page/Quotation_FuncationBar.h"
#include "StoreFixture.h"

inline const Quotation_CommodityInfo kKLineKey("01", "0101");

// A bar with every price `price` (close `close` when given).
inline Quotation_KLineData kLineBar(std::int64_t date, float price, std::int64_t volume = 10, double money = 100) {
  Quotation_KLineData bar;
  bar.date = date;
  bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = bar.balancePrice = price;
  bar.totalAmount = volume;
  bar.totalMoney = money;
  bar.reserveCount = 1000;
  return bar;
}

// `count` day bars on consecutive dates from 20230101 (no calendar needed
// where only the count matters).
inline std::vector<Quotation_KLineData> kLineDayBars(int count, float price = 100) {
  std::vector<Quotation_KLineData> bars;
  for (int i = 0; i < count; ++i) bars.push_back(kLineBar(20230000 + (i / 28 + 1) * 100 + i % 28 + 1, price + i));
  return bars;
}

// The K-line painter's page: records what the painter asked of it.
class KLineHostDouble final : public Quotation_KLineHost {
 public:
  std::uint64_t kLineCycle() const override { return cycle; }
  void setKLineCycle(std::uint64_t c) override { cycle = c; }
  std::uint64_t kLineType() const override { return type; }
  void setKLineType(std::uint64_t t) override { type = t; }
  std::uint64_t kLineIndicator() const override { return indicator; }
  void setKLineIndicator(std::uint64_t i) override { indicator = i; }
  void changeCycle() override { ++cycleRequests; }
  bool askHistoryKLine() override {
    ++historyAsks;
    return historyAnswer;
  }
  void redisplayOverlay() override { ++overlays; }
  void repaintChart() override { ++repaints; }
  QWidget* messageView() override { return view; }

  std::uint64_t cycle = 1;
  std::uint64_t type = 0;
  std::uint64_t indicator = 22;
  bool historyAnswer = false;
  int cycleRequests = 0;
  int historyAsks = 0;
  int overlays = 0;
  int repaints = 0;
  QWidget* view = nullptr;
};

// The function bar until its widget exists: it records what the page set
// and shows where it sits as a translucent strip.
class KLineBarDouble final : public QWidget, public Quotation_FuncationBar {
 public:
  explicit KLineBarDouble(QWidget* parent) : QWidget(parent) {}
  QWidget* widget() override { return this; }
  bool isOpen() const override { return open; }
  void setIsOpen(bool o) override { open = o; }
  void funchationViewOpen() override { open = true; }
  void funchationViewFold() override { open = false; }
  void setDelegate(Quotation_FuncationViewDelegate* d) override { delegate = d; }
  void setImagesArray(const std::vector<std::string>& names) override { images = names; }

  bool open = false;
  Quotation_FuncationViewDelegate* delegate = nullptr;
  std::vector<std::string> images;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 55, height()), QColor(128, 128, 128, 90));
  }
};

// A store with commodity 01/0101 of an issue market (type 2) trading
// 09:00-11:30 and 13:30-15:00 on 20240105, its clock at 10:30:00.
class KLineStoreTest : public QuotationStoreTest {
 protected:
  void SetUp() override {
    QuotationStoreTest::SetUp();
    store->initializeData();  // the feed and history threads are made, not started: requests wait
    store->setCurCommodityInfo(kKLineKey);
    setMarket(2);
    setProperty(1, 1);
  }

  void setMarket(std::uint64_t type, std::int32_t time = 103000) {
    store->caches().updateMarket("01", [&](Quotation_MarketData& m) {
      m.marketID = "01";
      m.marketType = type;
      m.date = 20240105;
      m.time = time;
      m.tradeSectionArray = {{1, 20240105, 900, 20240105, 1130, 20240105, 1},
                             {2, 20240105, 1330, 20240105, 1500, 20240105, 1}};
    });
  }

  void setProperty(std::int32_t status, float unit) {
    Quotation_CommodityProperty property;
    property.marketID = kKLineKey.marketID;
    property.commodityID = kKLineKey.commodityID;
    property.commodityName = "白银";
    property.status = status;
    property.unit = unit;
    property.minFloat = 1;
    property.tradeSecNoArray = {1, 2};
    store->caches().mergeProperties({property});
  }

  // Edits the commodity's cache entry (made when missing).
  void editEntry(const std::function<void(Quotation_CommodityData&)>& edit) {
    store->caches().updateCommodity(kKLineKey, [&](Quotation_CommodityData& d) {
      edit(d);
      return true;
    });
  }

  template <class T>
  static std::shared_ptr<const std::vector<T>> listOf(std::vector<T> items) {
    return std::make_shared<const std::vector<T>>(std::move(items));
  }

  std::shared_ptr<const Quotation_CommodityData> entry() const {
    return store->getCommodityDataWithCommodityInfo(kKLineKey);
  }
};
