#pragma once

// The main page's own pictures, drawn: the rankings' medals and trading-state
// marks, the issue list's loudspeaker, the bar buttons' icons and the
// placeholder of a picture still loading. Each is taken from the main bundle
// when an image of its name is there, and drawn otherwise. Main thread.

#include <QSizeF>
#include <string>
#include <vector>

#include "platform/ui/Images.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {
class ImageView;
}

namespace mainpage::artwork {

// "gold.jpg", "silver.jpg", "copper.jpg" for ranks 0, 1 and 2; null otherwise.
platform::ui::Image medal(int rank);
// The ranks as the drawn medals show them.
std::vector<platform::ui::ShownText> medalTexts();
// "trading.png" for "交易中", "traded.png" for "交易结束", "traderest.png"
// for "节间休息"; null for any other state.
platform::ui::Image tradeState(const std::string& status);
// "issue_laba.png".
platform::ui::Image loudspeaker();
// "Placeholder": a light frame with a picture mark, `size` points.
platform::ui::Image placeholder(QSizeF size);
// The bar buttons: the personal centre, customer service.
platform::ui::Image personIcon();
platform::ui::Image serviceIcon();

// Shows the picture at `address` in `view`: the cached one at once, else the
// placeholder while it downloads (folder "images") on a global queue. A view
// that was given another address meanwhile (a reused cell) keeps that one.
void showRemotePicture(platform::ui::ImageView* view, const std::string& address);

}  // namespace mainpage::artwork
