#pragma once

// The small parts the quote module's rows and panels are built of: labels,
// filled and outlined buttons, check boxes drawn with the module's images,
// and bordered fields. Main thread.

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

namespace quote_parts {

platform::ui::Label* label(QWidget* parent, const char* name, const QRect& frame, const QString& text = {},
                           int pixelSize = 13, const QColor& colour = QColor(51, 51, 51),
                           Qt::Alignment alignment = Qt::AlignLeft);
// A filled button with a white title.
platform::ui::Button* button(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                             const QColor& fill, std::function<void()> tapped);
// An outlined button with a title in `colour`.
platform::ui::Button* outlined(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                               const QColor& colour, std::function<void()> tapped);
// A check box with its caption as the button's own title (the whole of it
// toggles); its selected state is its value.
platform::ui::Button* check(QWidget* parent, const char* name, const QString& caption, const QRect& frame,
                            std::function<void()> tapped);
void setChecked(platform::ui::Button* box, bool on);
platform::ui::TextField* field(QWidget* parent, const char* name, const QRect& frame, const QColor& border,
                               platform::ui::KeyboardType keyboard = platform::ui::KeyboardType::NumberPad);
// A field that takes input or not, drawn faint when not.
void setFieldEnabled(platform::ui::TextField* field, bool on, double offAlpha = 0.5);
// The side marker: "redcircle"/"bluecircle" of the module's bundle.
platform::ui::ImageView* sideMark(QWidget* parent, const QRect& frame);
void setSide(platform::ui::ImageView* mark, bool buy);

}  // namespace quote_parts
