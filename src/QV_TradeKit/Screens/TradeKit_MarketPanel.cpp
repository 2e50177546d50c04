/*
 * Shows four market figures as title and value labels and colours each against a reference price.
 * The constructor makes the labels and names them after their keys; layout, display and the
 * read-back methods then find them by those names, so no label pointers are stored. layoutIn
 * chooses the number of columns and with it the row count that panelHeight depends on, while show
 * only changes texts and colours.
 */
#include "QV_TradeKit/Screens/TradeKit_MarketPanel.h"

#include <QFontMetrics>

#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"

namespace {

const QColor kTradeKitPanelRise(233, 48, 56);
const QColor kTradeKitPanelFall(9, 132, 6);
const QColor kTradeKitPanelNeutral(51, 51, 51);
const char* const kTradeKitPanelKeys[] = {"news", "updown", "height", "down"};

// Exactly 0 stands for a missing figure. 3125.5 becomes "3125.50", while a tiny value such as
// 0.001 is not 0 and shows as "0.00".
QString tradeKitPanelValue(double value) {
  return value == 0 ? QStringLiteral("--") : QString::fromStdString(platform::numtext::formatC("%.2f", value));
}

// The test for 0 keeps a missing figure from being coloured as a fall: 0 against a reference of 10
// is grey, 9.5 is green and 10.5 is red.
QColor tradeKitPanelColour(double value, double reference) {
  if (value != 0 && value < reference) return kTradeKitPanelFall;
  if (value > reference) return kTradeKitPanelRise;
  return kTradeKitPanelNeutral;
}

}  // namespace

TradeKit_MarketPanel::TradeKit_MarketPanel(const std::string& bundleName, QWidget* parent)
    : platform::ui::View(parent) {
  setObjectName(QStringLiteral("NewsView"));
  setBorderWidth(1);
  setBorderColor(QColor(203, 204, 204));
  const auto bundle = platform::ui::Bundle::named(bundleName);
  // The order of the keys is also the order of the cells in layoutIn. The names built here must
  // match the patterns used by value() and layoutIn, or the labels are no longer found.
  for (const char* key : kTradeKitPanelKeys) {
    auto* title = new platform::ui::Label(bundle.text(key), this);
    title->setObjectName(QStringLiteral("%1Title").arg(QLatin1String(key)));
    QFont small = title->font();
    small.setPixelSize(11);
    title->setFont(small);
    title->setTextColor(QColor(120, 120, 120));
    auto* shown = new platform::ui::Label(QStringLiteral("--"), this);
    shown->setObjectName(QStringLiteral("%1Value").arg(QLatin1String(key)));
    QFont figure = shown->font();
    figure.setPixelSize(12);
    shown->setFont(figure);
    shown->setTextColor(kTradeKitPanelNeutral);
    // A price of four figures and two decimals stays at eleven pixels or
    // more on the narrowest phone.
    shown->setAdjustsFontSizeToFitWidth(true);
    shown->setMinimumScaleFactor(11.0 / 12);
  }
}

// Null for a key that has no label, which the callers that take a key from outside check for.
platform::ui::Label* TradeKit_MarketPanel::value(const char* titleKey) const {
  return findChild<platform::ui::Label*>(QStringLiteral("%1Value").arg(QLatin1String(titleKey)));
}

void TradeKit_MarketPanel::layoutIn(int width) {
  constexpr int kTitleRoom = 25;
  QFont smallest = value("news")->font();
  smallest.setPixelSize(11);
  const int widest = QFontMetrics(smallest).horizontalAdvance(QStringLiteral("00000.00"));
  // Measured at eleven pixels, the smallest size the values shrink to. If the sample text were 48
  // wide, a width of 148 would give 74 - 25 - 1 = 48 and two columns, and 147 would give 47 and
  // one.
  const int columns = width / 2 - kTitleRoom - 1 >= widest ? 2 : 1;
  // Two columns make 2 rows and a height of 40, one column 4 rows and 80.
  rows_ = 4 / columns;
  const int column = width / columns;
  for (int i = 0; i < 4; ++i) {
    const char* key = kTradeKitPanelKeys[i];
    // Cells fill row by row: with two columns, "height" (i = 2) lands at x = 0, y = 20.
    const int x = (i % columns) * column;
    const int y = (i / columns) * kRowHeight;
    if (auto* title = findChild<platform::ui::Label*>(QStringLiteral("%1Title").arg(QLatin1String(key))))
      title->setGeometry(x + 2, y, kTitleRoom - 2, kRowHeight);
    if (auto* shown = value(key)) shown->setGeometry(x + kTitleRoom, y, column - kTitleRoom - 1, kRowHeight);
  }
  resize(width, panelHeight());
}

void TradeKit_MarketPanel::show(const std::optional<TradeKit_MarketFigures>& figures, double reference) {
  // No quote becomes all zeros, which shows "--" in grey in every cell.
  const TradeKit_MarketFigures f = figures.value_or(TradeKit_MarketFigures{});
  auto set = [this](const char* key, const QString& text, const QColor& colour) {
    if (auto* shown = value(key)) {
      shown->setText(text);
      shown->setTextColor(colour);
    }
  };
  set("news", tradeKitPanelValue(f.last), tradeKitPanelColour(f.last, reference));
  set("height", tradeKitPanelValue(f.high), tradeKitPanelColour(f.high, reference));
  set("down", tradeKitPanelValue(f.low), tradeKitPanelColour(f.low, reference));
  // The colour comes from the latest price, not from the sign of the change: 10 against a
  // reference of 9.5 is red whatever change was passed in.
  const QColor changeColour = f.last == 0 || f.last == reference ? kTradeKitPanelNeutral
                              : f.last > reference              ? kTradeKitPanelRise
                                                                : kTradeKitPanelFall;
  // An unchanged price has a real change of zero, which tradeKitPanelValue would show as "--".
  const bool level = f.last != 0 && f.last == reference;
  set("updown", level ? QStringLiteral("0.00") : tradeKitPanelValue(f.change), changeColour);
}

// An unknown key answers an empty string here, and an invalid colour in valueColour.
QString TradeKit_MarketPanel::valueText(const char* titleKey) const {
  const auto* shown = value(titleKey);
  return shown ? shown->text() : QString();
}

QColor TradeKit_MarketPanel::valueColour(const char* titleKey) const {
  const auto* shown = value(titleKey);
  return shown ? shown->textColor() : QColor();
}
