#pragma once

#include <QColor>

#include "platform/ui/Images.h"

// The small line icons of the quotation screens, drawn here at twice the
// point size (no picture files).
namespace Quotation_Icons {

platform::ui::Image refresh(const QColor& color, double size = 22);  // a circular arrow
platform::ui::Image search(const QColor& color, double size = 22);   // a magnifier
platform::ui::Image add(const QColor& color, double size = 16);      // a plus

}  // namespace Quotation_Icons
