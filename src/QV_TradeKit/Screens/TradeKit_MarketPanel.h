#pragma once

// The small market panel of an order form: latest price and change over
// high and low, titled by the module's texts "news", "updown", "height" and
// "down". A value shows with two decimals, "--" when it is 0 or no quote is
// in. Latest, high and low are fall green below the reference price (and
// not 0), rise red above it, grey otherwise; the change takes the colour of
// the latest price against the reference and shows "0.00" when they are
// equal and not 0. Main thread.

#include <optional>
#include <string>

#include <QString>

#include "platform/ui/Controls.h"

// The figures of one quote.
struct TradeKit_MarketFigures {
  double last = 0;
  double change = 0;
  double high = 0;
  double low = 0;
};

class TradeKit_MarketPanel : public platform::ui::View {
 public:
  static constexpr int kRowHeight = 20;

  TradeKit_MarketPanel(const std::string& bundleName, QWidget* parent);

  // Shows a quote's figures against `reference`, or empties the panel.
  void show(const std::optional<TradeKit_MarketFigures>& figures, double reference);
  // Lays the figures out across `width`: two to a row, or one to a row
  // where half the width cannot hold a price of five figures.
  void layoutIn(int width);
  int panelHeight() const { return rows_ * kRowHeight; }

  // The value shown under a title key ("news", "updown", "height", "down").
  QString valueText(const char* titleKey) const;
  QColor valueColour(const char* titleKey) const;

 private:
  platform::ui::Label* value(const char* titleKey) const;

  int rows_ = 2;
};
