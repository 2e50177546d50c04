#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Images.h"

class QWidget;
namespace platform::ui {
class Canvas;
class ViewController;
class Toast;
}  // namespace platform::ui

// Screen and drawing helpers of the quotation charts and screens: font
// scaling, a string fitted left of a border, colour images, dialogs,
// transient messages, opening the commodity detail screen, and the packed
// integer date/time of the feed as a date.
class Quotation_DrawTools {
 public:
  using Date = std::chrono::local_seconds;

  // Text attributes of DrawStr: the font and the text colour.
  struct TextAttributes {
    QFont font;
    QColor color = Qt::black;
  };

  // A design size (made for a body font of 17 points) scaled to the user's
  // preferred body text size. The desktop has no such preference (its
  // application font is no phone text size), so the phone's default of 17
  // points holds and the design size is used as it is.
  static double GetFontSizeWithSize(double size);
  // The same with the body font's point size given (what the above uses).
  static double GetFontSizeWithSize(double size, double bodyPointSize);

  // Draws `text` with its top left at (x, y). While it would reach past
  // `border`, the font is replaced by the system font one point smaller (not
  // below 1 point); the smaller text is moved down by half the height lost,
  // cut to whole points. `attrs` keeps its font on return.
  static void DrawStr(platform::ui::Canvas& canvas, const QString& text, int x, int y, int border,
                      TextAttributes& attrs);

  // A 1 x 1 point image of the colour.
  static platform::ui::Image getImageFromColor(const QColor& color);

  // An alert with title and message; a cancel action first when
  // `cancelTitle` is not empty, then the confirm action. `presenter`
  // presents it, animated, on the main queue (the key window's root when
  // `presenter` is null).
  static void showDialogWithTitle(const QString& title, const QString& message, const QString& confirmTitle,
                                  std::function<void()> confirmHandler, const QString& cancelTitle,
                                  std::function<void()> cancelHandler, platform::ui::ViewController* presenter);
  // The application's "promptInfo" alert with one "confirmButtonTitile"
  // button, presented by the key window's root.
  static void showDialogWithMessage(const QString& message);
  // A label over `view` in `frame` (15-point system font, white on grey,
  // centred) that fades to nothing over 3 seconds and is then removed.
  static platform::ui::Toast* showViewMessage(const QString& text, QWidget* view, const QRect& frame);

  // Pushes the initial screen of the commodity detail storyboard onto the
  // navigation stack of `from` (tab bar hidden), after setting the store's
  // current trade mode. False when `from` has no navigation controller.
  static bool pushToCommodityDetailViewcontrollerFromViewcontroller(platform::ui::ViewController* from,
                                                                    const std::optional<std::string>& tradeModeID);

  // yyyyMMdd and HHmmss (or HHmm) as a date; none when it does not parse
  // (negative numbers, impossible dates or times, more digits than the form).
  static std::optional<Date> GetDateWithyyyyMMddHHmmss(std::int64_t yyyyMMdd, std::int64_t hhmmss);
  static std::optional<Date> GetDateWithyyyyMMddHHmm(std::int64_t yyyyMMdd, std::int64_t hhmm);
};
