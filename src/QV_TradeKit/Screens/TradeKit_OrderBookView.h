#pragma once

// The order book of an order form: up to five price levels a side, the sell
// side above the buy side with the best levels meeting in the middle. Rows
// start at three a side, grow with a quote that brings more levels (at most
// five, the titles "sell1".."sell5" and "buy1".."buy5" of the module's
// bundle) and never shrink. A price shows with two decimals, a quantity as a
// whole number, "--" for 0; both are rise red above the reference price,
// fall green below it and grey at it or at 0. A tap on a row that shows a
// price hands it to the form. Main thread.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "platform/ui/Controls.h"

// One level of a quote: the best first.
struct TradeKit_BookLevel {
  double buyPrice = 0;
  double buyQuantity = 0;
  double sellPrice = 0;
  double sellQuantity = 0;
};

class TradeKit_OrderBookView : public platform::ui::View {
 public:
  static constexpr int kMaxLevels = 5;
  static constexpr int kMinRows = 3;
  // One level takes a row on each side: 20 points each.
  static constexpr double kLevelHeight = 40;

  TradeKit_OrderBookView(std::string bundleName, QWidget* parent);

  int rowsPerSide() const { return rows_; }
  // The book's height: rows per side x 40.
  int bookHeight() const { return static_cast<int>(rows_ * kLevelHeight); }
  void setReference(double reference);
  // A quote with `levels` (best first): shown when `shown` (it is the form's
  // commodity), else only counted; the book grows to the levels' number
  // (3 at least, 5 at most). True when it grew.
  bool takeQuote(std::vector<TradeKit_BookLevel> levels, bool shown);
  // Empties the levels (another commodity is shown).
  void clearLevels();
  // Lays the rows out across `width`.
  void layoutRows(int width);
  // A tap on row `row` of one side: the price, when the row shows one.
  void tapRow(bool sellSide, int row);
  void setOnPrice(std::function<void(double)> onPrice) { onPrice_ = std::move(onPrice); }
  // The rows shown of a side: title, price, quantity.
  std::vector<std::array<QString, 3>> rowTexts(bool sellSide) const;

 private:
  struct Row {
    platform::ui::Button* row = nullptr;
    platform::ui::Label* title = nullptr;
    platform::ui::Label* price = nullptr;
    platform::ui::Label* quantity = nullptr;
  };
  void reload();

  std::string bundleName_;
  int rows_ = kMinRows;
  double reference_ = 0;
  std::vector<TradeKit_BookLevel> levels_;
  std::vector<Row> sellRows_;
  std::vector<Row> buyRows_;
  std::function<void(double)> onPrice_;
};
