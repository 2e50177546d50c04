/*
 * Builds small controls with a fixed look, placed by an explicit frame inside the given parent,
 * which owns them as Qt children. Check boxes, fields and side marks are changed afterwards
 * through the setters here, which accept null and keep a control's look in step with its state.
 */
#include "QV_Quote/CustomView/Quote_CellParts.h"

#include <QGraphicsOpacityEffect>

#include "QV_Quote/Entry/QuoteTrade.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"

namespace quote_parts {

namespace {

platform::ui::Image bundleImage(const char* name) {
  return platform::ui::Image::fromFile(platform::ui::Bundle::named(QuoteTrade::kBundleName).path() / name);
}

}  // namespace

// The label's own font is copied and only its pixel size changed, so the family and weight stay.
// Text too wide for the frame is shrunk to fit.
platform::ui::Label* label(QWidget* parent, const char* name, const QRect& frame, const QString& text, int pixelSize,
                           const QColor& colour, Qt::Alignment alignment) {
  auto* made = new platform::ui::Label(text, parent);
  made->setObjectName(QString::fromLatin1(name));
  QFont font = made->font();
  font.setPixelSize(pixelSize);
  made->setFont(font);
  made->setTextColor(colour);
  made->setTextAlignment(alignment);
  made->setAdjustsFontSizeToFitWidth(true);
  made->setGeometry(frame);
  return made;
}

platform::ui::Button* button(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                             const QColor& fill, std::function<void()> tapped) {
  auto* made = new platform::ui::Button(title, parent, platform::ui::Button::Type::Custom);
  made->setObjectName(QString::fromLatin1(name));
  made->setBackgroundColor(fill);
  made->setTitleColor(Qt::white);
  made->setCornerRadius(4);
  made->setGeometry(frame);
  // An empty callback is allowed: calling an empty std::function would throw, so it is tested
  // first.
  made->addAction([tapped = std::move(tapped)](platform::ui::Button&) {
    if (tapped) tapped();
  });
  return made;
}

// Starts from the filled button with a white fill, whose title is white as well; the title colour
// must therefore be set afterwards or the text would not show.
platform::ui::Button* outlined(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                               const QColor& colour, std::function<void()> tapped) {
  auto* made = button(parent, name, title, frame, Qt::white, std::move(tapped));
  made->setTitleColor(colour);
  made->setBorderWidth(1);
  made->setBorderColor(colour);
  return made;
}

// A tap only runs the callback and does not change the value here; the callback has to call
// setChecked to toggle the box.
platform::ui::Button* check(QWidget* parent, const char* name, const QString& caption, const QRect& frame,
                            std::function<void()> tapped) {
  auto* made = new platform::ui::Button(caption, parent, platform::ui::Button::Type::Custom);
  made->setObjectName(QString::fromLatin1(name));
  made->setTitleColor(QColor(51, 51, 51));
  QFont font = made->titleFont();
  font.setPixelSize(13);
  made->setTitleFont(font);
  made->setContentHorizontalAlignment(Qt::AlignLeft);
  made->setTitleEdgeInsets({0, 4, 0, 0});
  made->setGeometry(frame);
  // Gives a new box its unchecked picture as well as its value.
  setChecked(made, false);
  made->addAction([tapped = std::move(tapped)](platform::ui::Button&) {
    if (tapped) tapped();
  });
  return made;
}

// Value and picture change together. Calling setSelected alone would leave the old picture in
// place.
void setChecked(platform::ui::Button* box, bool on) {
  if (!box) return;
  box->setSelected(on);
  box->setImage(bundleImage(on ? "checkbox_checked_bg" : "checkbox_disable_bg"));
}

platform::ui::TextField* field(QWidget* parent, const char* name, const QRect& frame, const QColor& border,
                               platform::ui::KeyboardType keyboard) {
  auto* made = new platform::ui::TextField(parent);
  made->setObjectName(QString::fromLatin1(name));
  made->setBorder(1, border);
  made->setCornerRadius(3);
  made->setKeyboardType(keyboard);
  made->setTextAlignment(Qt::AlignHCenter);
  made->setGeometry(frame);
  return made;
}

// The opacity effect is created on first use and then reused. The cast gives null for no effect or
// one of another kind, and setGraphicsEffect then replaces it and takes ownership of the new one.
// With the default offAlpha, a disabled field is drawn at 0.5 and an enabled one at 1.0.
void setFieldEnabled(platform::ui::TextField* field, bool on, double offAlpha) {
  if (!field) return;
  field->setEnabled(on);
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(field->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(field);
    field->setGraphicsEffect(effect);
  }
  effect->setOpacity(on ? 1.0 : offAlpha);
}

// The mark has no picture until setSide gives it one.
platform::ui::ImageView* sideMark(QWidget* parent, const QRect& frame) {
  auto* made = new platform::ui::ImageView(parent);
  made->setObjectName(QStringLiteral("buySellImage"));
  made->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  made->setGeometry(frame);
  return made;
}

void setSide(platform::ui::ImageView* mark, bool buy) {
  if (!mark) return;
  mark->setImage(bundleImage(buy ? "redcircle" : "bluecircle"));
  // Keeps the picture's file name as a property, so the side shown can be read back from the
  // widget without comparing images.
  mark->setProperty("imageName", buy ? "redcircle.png" : "bluecircle.png");
}

}  // namespace quote_parts
