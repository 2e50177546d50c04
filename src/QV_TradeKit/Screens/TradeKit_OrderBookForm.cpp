/*
 * Builds the shared pieces of the order-book forms: buttons, bordered fields, the lit choice in a
 * row of buttons, and a commodity field tied to its picker. Picker rows are matched to commodities
 * by position, so the list that fills the titles and the list used to show a commodity must have
 * the same order. Showing a commodity sets the text first and fits the font afterwards, because
 * the fit measures the text already in the field.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderBookForm.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

namespace {

QString tradeKitCommodityTitle(const TradeKit_OrderBookCommodity& c) {
  return QString::fromStdString(c.code) + QLatin1Char('(') + QString::fromStdString(c.name) + QLatin1Char(')');
}

}  // namespace

platform::ui::Button* TradeKit_formButton(QWidget* parent, const char* name, const QString& title,
                                          std::function<void()> tapped, int corner) {
  auto* button = new platform::ui::Button(title, parent, platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setTitleColor(QColor(255, 255, 255));
  button->setCornerRadius(corner);
  // `tapped` must hold a function: calling an empty std::function throws.
  button->addAction([tapped = std::move(tapped)](platform::ui::Button&) { tapped(); });
  return button;
}

platform::ui::TextField* TradeKit_formField(QWidget* parent, const char* name, const QColor& border,
                                            platform::ui::TextFieldDelegate* delegate) {
  auto* field = new platform::ui::TextField(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setBorder(1, border);
  field->setTextAlignment(Qt::AlignHCenter);
  field->setDelegate(delegate);
  return field;
}

void TradeKit_lightChoice(const std::vector<platform::ui::Button*>& buttons, int chosen, const QColor& lit) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const bool on = static_cast<int>(i) == chosen;
    buttons[i]->setBackgroundColor(on ? lit : kTradeKit_IdleColour);
    // The lit button is also the disabled one, so its colours are set for that state too. With
    // `chosen` 1 of three, buttons 0 and 2 are idle and tappable and button 1 is lit and takes no
    // tap; with -1 all are idle and tappable.
    buttons[i]->setBackgroundColor(lit, platform::ui::ControlState::Disabled);
    buttons[i]->setTitleColor(QColor(255, 255, 255), platform::ui::ControlState::Disabled);
    buttons[i]->setEnabled(!on);
  }
}

bool TradeKit_tellsQuantityFailure(const TradeKit_ChangeResult& result, const TradeKit_ErrorTool* errors) {
  // The false for null `errors` matters to callers whose `tell` dereferences it, as
  // TradeKit_askOrderBookQuantity does.
  if (!errors || result.outcome == TradeKit_ChangeOutcome::Dropped) return false;
  // A refusal counts only when its code ends the session. An accepted result would give true here,
  // so callers must sort it out first.
  return result.outcome != TradeKit_ChangeOutcome::Refused || errors->endsSession(result.code);
}

void TradeKit_listCommodities(platform::ui::Picker& picker, const std::vector<TradeKit_OrderBookCommodity>& list) {
  std::vector<QString> titles;
  for (const auto& c : list) titles.push_back(tradeKitCommodityTitle(c));
  picker.setTitles(titles);
}

void TradeKit_showCommodityIn(platform::ui::TextField& field, platform::ui::Picker& picker,
                              const std::vector<TradeKit_OrderBookCommodity>& list,
                              const TradeKit_OrderBookCommodity& shown) {
  field.setText(tradeKitCommodityTitle(shown));
  TradeKit_fitFieldText(field);
  // The found pointer lies inside `list`, so its distance from the start is the row: the third
  // commodity gives 2. When the code is not listed, the picker keeps its row although the field
  // shows the new text.
  if (const auto* at = TradeKit_findCommodity(list, shown.code)) picker.selectRow(static_cast<int>(at - list.data()));
}

const TradeKit_OrderBookCommodity* TradeKit_findCommodity(const std::vector<TradeKit_OrderBookCommodity>& list,
                                                          const std::string& code) {
  // The first match wins among equal codes, and the pointer holds only until `list` is changed or
  // destroyed.
  const auto it = std::find_if(list.begin(), list.end(), [&](const TradeKit_OrderBookCommodity& c) { return c.code == code; });
  return it == list.end() ? nullptr : &*it;
}

void TradeKit_fitFieldText(platform::ui::TextField& field) {
  static constexpr const char* kOwnPixels = "tradeKitOwnPixels";
  static constexpr int kSmallest = 11;
  // The original size is stored once, on the first call. Later calls see a font that may already
  // be shrunk, and without the stored size a short text could not grow back.
  if (!field.property(kOwnPixels).isValid()) field.setProperty(kOwnPixels, QFontInfo(field.font()).pixelSize());
  const int own = field.property(kOwnPixels).toInt();
  const QMargins margins = field.textMargins();
  // Qt keeps two points free at each side of the text.
  const double room = field.contentsRect().width() - margins.left() - margins.right() - 4;
  QFont font = field.font();
  int pixels = own;
  // From an own size of 14 this measures 14, 13 and 12, then settles on 11 unmeasured. An own size
  // of 11 or less skips the loop and is kept.
  for (; pixels > kSmallest; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetricsF(font).horizontalAdvance(field.text()) <= room) break;
  }
  font.setPixelSize(pixels);
  if (font != field.font()) field.setFont(font);
}
