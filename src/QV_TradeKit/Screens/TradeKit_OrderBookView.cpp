/*
 * Shows a quote's price levels as rows of buttons, ten of them made once in the constructor and
 * reused for every quote. takeQuote and clearLevels change the levels and setReference the price
 * they are compared with; each ends in reload, which rewrites all texts, colours and tap states
 * from that state. Geometry is set in layoutRows alone, so the owner calls it once with a width
 * before the book is seen, and lays out what surrounds the book again when takeQuote says it grew.
 * A tap runs back through tapRow to the form's callback.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderBookView.h"

#include <algorithm>

#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"

namespace {

const QColor kTradeKitBookRise(233, 48, 56);
const QColor kTradeKitBookFall(9, 132, 6);
const QColor kTradeKitBookNeutral(51, 51, 51);
const QColor kTradeKitBookBorder(203, 204, 204);

// "--" for 0, else the price with two decimals or the quantity as a number.
QString tradeKitBookText(double value, bool price) {
  if (value == 0) return QStringLiteral("--");
  return QString::fromStdString(platform::numtext::formatC(price ? "%.2f" : "%.0f", value));
}

}  // namespace

TradeKit_OrderBookView::TradeKit_OrderBookView(std::string bundleName, QWidget* parent)
    : platform::ui::View(parent), bundleName_(std::move(bundleName)) {
  using namespace platform::ui;
  setObjectName(QStringLiteral("buyOrSellPriceTableView"));
  setBorderWidth(1);
  setBorderColor(kTradeKitBookBorder);
  // The tap action keeps the side and index, not the Row, because `row` is a local that is copied
  // into sellRows_ or buyRows_.
  auto makeRow = [&](bool sellSide, int index) {
    Row row;
    row.row = new Button(QString(), this, Button::Type::Custom);
    row.row->setObjectName(QStringLiteral("%1Level%2").arg(sellSide ? "sell" : "buy").arg(index + 1));
    row.row->addAction([this, sellSide, index](Button&) { tapRow(sellSide, index); });
    // The labels cover the button, so they let mouse events through; without that a tap on a text
    // would not reach the row.
    for (auto** label : {&row.title, &row.price, &row.quantity}) {
      *label = new Label(row.row);
      QFont font = (*label)->font();
      font.setPixelSize(13);
      (*label)->setFont(font);
      (*label)->setText(QStringLiteral("--"));
      (*label)->setAdjustsFontSizeToFitWidth(true);
      (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    row.price->setObjectName(row.row->objectName() + QStringLiteral("Price"));
    return row;
  };
  for (int i = 0; i < kMaxLevels; ++i) sellRows_.push_back(makeRow(true, i));
  for (int i = 0; i < kMaxLevels; ++i) buyRows_.push_back(makeRow(false, i));
}

void TradeKit_OrderBookView::setReference(double reference) {
  reference_ = reference;
  reload();
}

bool TradeKit_OrderBookView::takeQuote(std::vector<TradeKit_BookLevel> levels, bool shown) {
  // At most five levels a side: the book has titles for five.
  const int n = std::min(static_cast<int>(levels.size()), kMaxLevels);
  // 0 to 3 levels give 3 rows, 4 give 4, and 7 are cut to 5 above.
  const int rows = n < 4 ? kMinRows : n;
  if (shown) {
    levels.resize(static_cast<std::size_t>(n));
    levels_ = std::move(levels);
  }
  // A quote of another commodity grows the book too. From 3 to 5 rows the height goes from 120 to
  // 200, which the caller learns from the true. layoutRows ends in reload, so the texts are fresh
  // on this path as well.
  if (rows_ < rows) {
    rows_ = rows;
    layoutRows(width());
    return true;
  }
  reload();
  return false;
}

void TradeKit_OrderBookView::clearLevels() {
  // rows_ stays as it is, so the book keeps its height and shows "--" in every row.
  levels_.clear();
  reload();
}

void TradeKit_OrderBookView::layoutRows(int width) {
  // Half of a 40-point level per side: both sides fit in rows x 40.
  const int rowHeight = static_cast<int>(kLevelHeight / 2);
  auto place = [&](Row& row, int top, bool shown) {
    row.row->setVisible(shown);
    row.row->setGeometry(0, top, width, rowHeight);
    row.title->setGeometry(3, 0, 28, rowHeight);
    // At width 155 the 120 points left are split 72 to 48: the price runs from 32 to 104 and the
    // quantity from 104 to 152.
    row.price->setGeometry(32, 0, (width - 35) * 3 / 5, rowHeight);
    row.quantity->setGeometry(32 + (width - 35) * 3 / 5, 0, (width - 35) * 2 / 5, rowHeight);
    row.quantity->setTextAlignment(Qt::AlignRight);
  };
  // Sell side: the highest level on top, sell1 next to the buy side.
  for (int i = 0; i < kMaxLevels; ++i)
    place(sellRows_[static_cast<std::size_t>(i)], (rows_ - 1 - i) * rowHeight, i < rows_);
  // With 3 rows sell3 is at 0, sell1 at 40, buy1 at 60 and buy3 at 100, ending at bookHeight's
  // 120. Rows past rows_ get a place too, but are hidden.
  for (int i = 0; i < kMaxLevels; ++i)
    place(buyRows_[static_cast<std::size_t>(i)], (rows_ + i) * rowHeight, i < rows_);
  resize(width, bookHeight());
  reload();
}

void TradeKit_OrderBookView::reload() {
  // Indexed by row number, so raising kMaxLevels needs more titles here, or reload reads past the
  // end.
  static const char* const kSellTitles[] = {"sell1", "sell2", "sell3", "sell4", "sell5"};
  static const char* const kBuyTitles[] = {"buy1", "buy2", "buy3", "buy4", "buy5"};
  const auto bundle = platform::ui::Bundle::named(bundleName_);
  auto fill = [&](Row& row, const char* title, double price, double quantity) {
    row.title->setText(bundle.text(title));
    row.price->setText(tradeKitBookText(price, true));
    row.quantity->setText(tradeKitBookText(quantity, false));
    // The price alone decides the colour of both texts: against a reference of 100, 100.5 is red,
    // 99.5 green and exactly 100 grey.
    const QColor colour = price == 0 || price == reference_ ? kTradeKitBookNeutral
                          : price > reference_              ? kTradeKitBookRise
                                                            : kTradeKitBookFall;
    row.price->setTextColor(colour);
    row.quantity->setTextColor(colour);
    row.row->setEnabled(price != 0);  // a "--" row gives no price
  };
  for (std::size_t i = 0; i < sellRows_.size(); ++i) {
    // A row without a level is filled with zeros, which makes it a disabled "--" row.
    const bool has = i < levels_.size();
    fill(sellRows_[i], kSellTitles[i], has ? levels_[i].sellPrice : 0, has ? levels_[i].sellQuantity : 0);
  }
  for (std::size_t i = 0; i < buyRows_.size(); ++i) {
    const bool has = i < levels_.size();
    fill(buyRows_[i], kBuyTitles[i], has ? levels_[i].buyPrice : 0, has ? levels_[i].buyQuantity : 0);
  }
}

void TradeKit_OrderBookView::tapRow(bool sellSide, int row) {
  // Five buttons a side exist whatever the quote holds, so an index can lie past levels_.
  if (row < 0 || row >= rows_ || row >= static_cast<int>(levels_.size())) return;
  const auto& level = levels_[static_cast<std::size_t>(row)];
  const double price = sellSide ? level.sellPrice : level.buyPrice;
  if (price == 0) return;  // a "--" row
  if (onPrice_) onPrice_(price);
}

std::vector<std::array<QString, 3>> TradeKit_OrderBookView::rowTexts(bool sellSide) const {
  std::vector<std::array<QString, 3>> rows;
  // Both lists start at the best level, so the sell side comes out as sell1, sell2 and so on, from
  // the bottom of the screen up.
  const auto& source = sellSide ? sellRows_ : buyRows_;
  for (int i = 0; i < rows_ && i < static_cast<int>(source.size()); ++i) {
    const Row& row = source[static_cast<std::size_t>(i)];
    rows.push_back({row.title->text(), row.price->text(), row.quantity->text()});
  }
  return rows;
}
