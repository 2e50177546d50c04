#pragma once

#include <QColor>
#include <string>

#include "platform/ui/Images.h"

// The small line icons of the quotation screens, drawn here at twice the
// point size (no picture files).
namespace Quotation_Icons {

platform::ui::Image refresh(const QColor& color, double size = 22);  // a circular arrow
platform::ui::Image search(const QColor& color, double size = 22);   // a magnifier
platform::ui::Image add(const QColor& color, double size = 16);      // a plus
platform::ui::Image remove(const QColor& color, double size = 22);   // a filled disc with a white bar
platform::ui::Image moveToTop(const QColor& color, double size = 30);  // an arrow up to a bar
// A small triangle pointing right (a collapsed section) or down (expanded).
platform::ui::Image disclosure(const QColor& color, bool expanded, double size = 14);
platform::ui::Image checkmark(const QColor& color, double size = 22);  // a tick in a filled circle
platform::ui::Image uncheck(const QColor& color, double size = 22);    // an empty circle
// The picture shown until a market's logo has arrived: a framed landscape.
platform::ui::Image placeholder(const QColor& color, double size = 40);
// The buttons of the K-line function bar by their image names: "funcation_0"
// (an open-or-fold arrow pointing right), "funcation_1" (zoom in),
// "funcation_2" (zoom out), "funcation_3" (one bar older), "funcation_4" (one
// bar newer). A null image for another name.
platform::ui::Image funcation(const std::string& name, const QColor& color, double size = 25);
platform::ui::Image more(const QColor& color, double size = 22);     // three dots in a row
platform::ui::Image share(const QColor& color, double size = 22);    // an arrow leaving a box
platform::ui::Image comment(const QColor& color, double size = 22);  // a speech balloon
// The share picture of the module: the application's mark on the
// navigation colour.
platform::ui::Image logo(double size = 120);

}  // namespace Quotation_Icons
