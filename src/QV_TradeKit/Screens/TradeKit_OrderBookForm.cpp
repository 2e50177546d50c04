#include "QV_TradeKit/Screens/TradeKit_OrderBookForm.h"

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

platform::ui::Button* TradeKit_formButton(QWidget* parent, const char* name, const QString& title,
                                          std::function<void()> tapped, int corner) {
  auto* button = new platform::ui::Button(title, parent, platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setTitleColor(QColor(255, 255, 255));
  button->setCornerRadius(corner);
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
    buttons[i]->setBackgroundColor(lit, platform::ui::ControlState::Disabled);
    buttons[i]->setTitleColor(QColor(255, 255, 255), platform::ui::ControlState::Disabled);
    buttons[i]->setEnabled(!on);
  }
}

bool TradeKit_tellsQuantityFailure(const TradeKit_ChangeResult& result, const TradeKit_ErrorTool* errors) {
  if (!errors || result.outcome == TradeKit_ChangeOutcome::Dropped) return false;
  return result.outcome != TradeKit_ChangeOutcome::Refused || errors->endsSession(result.code);
}
