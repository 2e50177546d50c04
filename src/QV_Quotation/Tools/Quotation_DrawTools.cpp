/*
 * Wraps the platform layer for the charts: it scales font sizes, fits strings, shows alerts and
 * toasts, opens the commodity detail screen and turns packed feed numbers into dates. The
 * functions are static and keep no state of their own; what they change outside is the memory
 * store's current trade mode. Both dialog functions end in one path, which builds the alert at
 * once and queues its presentation on the main queue. Both date functions share a helper that pads
 * and joins the numbers before the strict digit parse.
 */
#include "QV_Quotation/Tools/Quotation_DrawTools.h"

#include "QV_Quotation/screens/Quotation_SideScreens.h"

#include <algorithm>
#include <cmath>

#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Tools/Quotation_DateTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using platform::ui::AlertActionStyle;
using platform::ui::AlertController;
using platform::ui::ViewController;

namespace {

constexpr double kDesignBodyPointSize = 17.0;

// An integer loses its leading zeros, so they are put back: 93000 at width 6 becomes "093000".
// Longer text is returned uncut.
std::string padded(std::int64_t value, std::size_t width) {
  std::string text = platform::numtext::integerText(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// Negative input is refused before padding, which would put zeros in front of the minus sign. With
// timeWidth 6, 20240105 and 93000 join to the 14 digits "20240105093000".
std::optional<Quotation_DrawTools::Date> parseJoined(std::int64_t date, std::int64_t time, std::size_t timeWidth) {
  if (date < 0 || time < 0) return std::nullopt;
  return Quotation_DateTools::ParseDigits(padded(date, 6) + padded(time, timeWidth));
}

// Qt reports a point size of -1 for a font set in pixels, so the pixel size is used then.
double pointSizeOf(const QFont& font) {
  return font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
}

}  // namespace

double Quotation_DrawTools::GetFontSizeWithSize(double size) {
  return GetFontSizeWithSize(size, kDesignBodyPointSize);
}

double Quotation_DrawTools::GetFontSizeWithSize(double size, double bodyPointSize) {
  return size * bodyPointSize / kDesignBodyPointSize;
}

void Quotation_DrawTools::DrawStr(platform::ui::Canvas& canvas, const QString& text, int x, int y, int border,
                                  TextAttributes& attrs) {
  const QFont original = attrs.font;
  QSizeF measured = canvas.measureText(text, attrs.font);
  const double startHeight = measured.height();
  double size = pointSizeOf(attrs.font);
  // Each pass takes off one point and measures again. The stop at 1 point ends the loop even for
  // text that can never fit, which is then drawn past the border.
  while (x + measured.width() > border && size > 1.0) {
    size = std::max(1.0, size - 1.0);
    attrs.font = platform::ui::systemFont(size);
    measured = canvas.measureText(text, attrs.font);
  }
  // A height of 20 shrunk to 15 gives 2.5, cut to 2; text that fitted at once gives 0.
  const double dy = std::trunc((startHeight - measured.height()) / 2);
  canvas.drawText(text, QPointF(x, y + dy), attrs.font, attrs.color);
  attrs.font = original;
}

platform::ui::Image Quotation_DrawTools::getImageFromColor(const QColor& color) {
  return platform::ui::Image::withColor(color, QSizeF(1, 1));
}

void Quotation_DrawTools::showDialogWithTitle(const QString& title, const QString& message,
                                              const QString& confirmTitle, std::function<void()> confirmHandler,
                                              const QString& cancelTitle, std::function<void()> cancelHandler,
                                              ViewController* presenter) {
  auto alert = AlertController::alertControllerWithTitle(title, message);
  if (!cancelTitle.isEmpty()) alert->addAction(cancelTitle, AlertActionStyle::Cancel, std::move(cancelHandler));
  alert->addAction(confirmTitle, AlertActionStyle::Default, std::move(confirmHandler));
  std::weak_ptr<ViewController> weak;
  if (presenter) weak = presenter->weak_from_this();
  const bool hasPresenter = presenter != nullptr;
  // Presentation happens after this call may have returned, so the presenter is held weakly.
  // hasPresenter tells a null presenter, which means the key window, from one destroyed while
  // waiting, whose alert is dropped.
  platform::dispatch::mainQueue().async([weak, hasPresenter, alert] {
    if (!hasPresenter) {
      platform::ui::Window::presentOnKeyWindow(alert, true);
    } else if (auto screen = weak.lock()) {
      screen->presentViewController(alert, true);
    }
  });
}

void Quotation_DrawTools::showDialogWithMessage(const QString& message) {
  const auto bundle = platform::ui::Bundle::main();
  showDialogWithTitle(bundle.text("promptInfo"), message, bundle.text("confirmButtonTitile"), {}, QString(), {},
                      nullptr);
}

platform::ui::Toast* Quotation_DrawTools::showViewMessage(const QString& text, QWidget* view, const QRect& frame) {
  if (!view) return nullptr;
  platform::ui::ToastTiming timing;
  timing.fadeInMs = 0;
  timing.holdMs = 0;
  timing.fadeOutMs = 3000;
  platform::ui::ToastStyle style;
  style.font = platform::ui::systemFont(15);
  style.textColor = Qt::white;
  style.background = Qt::gray;
  style.cornerRadius = 0;
  return platform::ui::Toast::show(view, text, timing, frame, style);
}

bool Quotation_DrawTools::pushToCommodityDetailViewcontrollerFromViewcontroller(
    ViewController* from, const std::optional<std::string>& tradeModeID) {
  auto* nav = from ? from->navigationController() : nullptr;
  if (!nav) return false;
  Quotation_registerSideScreens();
  auto screen = platform::ui::Storyboard(quotation_storyboards::kCommodityDetail).instantiateInitialViewController();
  if (!screen) return false;
  // Set only once a screen exists, so a failed call leaves the current trade mode alone, and
  // before the push, so that the mode is in place when the screen is shown.
  Quotation_MemoryData::GetInstance()->setCurTradeModeID(tradeModeID);
  screen->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(std::move(screen), true);
  return true;
}

std::optional<Quotation_DrawTools::Date> Quotation_DrawTools::GetDateWithyyyyMMddHHmmss(std::int64_t yyyyMMdd,
                                                                                       std::int64_t hhmmss) {
  return parseJoined(yyyyMMdd, hhmmss, 6);
}

std::optional<Quotation_DrawTools::Date> Quotation_DrawTools::GetDateWithyyyyMMddHHmm(std::int64_t yyyyMMdd,
                                                                                     std::int64_t hhmm) {
  return parseJoined(yyyyMMdd, hhmm, 4);
}
