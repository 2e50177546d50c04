#pragma once

// A row of an order-book module's query list, laid out from caption / value
// lines: a title line (side mark, commodity name shrinking to fit, code),
// then lines of one or two caption / value pairs, and an optional button
// that unfolds or folds the row back. The cell is made once per reuse
// identifier and filled per row; captions are text keys of the module's
// bundle, values are found by name. Main thread.
//
//   TradeKit_QueryCell cell(table, bundle, "ShortTradeCell", [&](TradeKit_QueryCell& made) {
//     made.title("commodityNameLabel", "commodityIDLabel");
//     made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
//   });
//   cell.set("priceLabel", row.price);

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/TableView.h"

class TradeKit_QueryCell {
 public:
  static constexpr int kTitleHeight = 34;
  static constexpr int kLineHeight = 22;
  static constexpr const char* kSideMarkName = "isBuySellImage";

  TradeKit_QueryCell(platform::ui::TableView& table, std::string bundleName, const char* identifier,
                     const std::function<void(TradeKit_QueryCell&)>& build);

  // ---- building (once per cell) ----
  void title(const char* nameLabel, const char* idLabel);
  // Line `line` under the title: two caption / value pairs side by side.
  void pair(int line, const char* captionKey, const char* valueName, const char* captionKey2, const char* valueName2);
  // Line `line`: one pair over the whole width.
  void line(int line, const char* captionKey, const char* valueName);
  // The fold button (top right): ▼ unfolds, ▲ folds back; `tapped` gets the row's section.
  void foldButton(bool isLong, std::function<void(int)> tapped);
  // A button at the bottom right, `slot` 0 the rightmost; `tapped` gets the section.
  platform::ui::Button* actionButton(int slot, int line, const char* name, const char* titleKey,
                                     std::function<void(int)> tapped, const QColor& colour);

  // ---- filling (per row) ----
  void set(const char* name, const std::string& text, std::optional<QColor> colour = std::nullopt);
  // The side mark: 1 buy (red), 2 sell (blue), with the side's word; none for another side.
  void sideMark(std::int64_t side);
  // Every button of the row gets the row's section as tag.
  void tagButtons(int section);
  platform::ui::TableViewCell* cell() const { return cell_; }

  // Red above 0, green below, black at 0, of a number text as shown
  // ("-0.00" is black).
  static QColor signColour(const std::string& shown);

 private:
  QString text(const char* key) const;
  void caption(const char* key, int x, int y, int width);
  void value(const char* name, int x, int y, int width);

  std::string bundleName_;
  platform::ui::TableViewCell* cell_ = nullptr;
  int width_ = 0;
};
