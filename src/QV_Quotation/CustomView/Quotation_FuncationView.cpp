/*
 * Builds a row of image buttons and moves it between a folded stack at the left edge and an open
 * row. The state is reached in two ways: layoutButtons places the buttons at once after new images
 * or a resize, while slide animates them there when the bar is opened or folded. Both first stop
 * and drop the animations in slides_, so two placements do not drive one button together. A tap
 * goes to the delegate as the button's tag, and the row itself stays as it is until the delegate's
 * side calls for an open or a fold.
 */
#include "QV_Quotation/CustomView/Quotation_FuncationView.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>

#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/UiTypes.h"

namespace {

const QColor kFuncationIconGrey(128, 128, 128);

// The button's opacity, as its graphics effect holds it (1 without one).
void setFuncationAlpha(QWidget* button, double alpha) {
  // Full opacity removes the effect instead of setting it to 1, so an opaque button is painted
  // directly. The effect is made on the first translucent value and reused for the later steps of
  // a slide.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
  if (alpha >= 1.0) {
    if (effect) button->setGraphicsEffect(nullptr);
    return;
  }
  if (!effect) {
    effect = new QGraphicsOpacityEffect(button);
    button->setGraphicsEffect(effect);
  }
  effect->setOpacity(alpha);
}

platform::ui::Image funcationImageNamed(const std::string& name) {
  // A drawn icon wins, and the bundle's image file is used if there is none. When both are missing
  // the result is a null image, and the button is still made.
  platform::ui::Image drawn = Quotation_Icons::funcation(name, kFuncationIconGrey);
  if (!drawn.isNull()) return drawn;
  const QPixmap file = platform::ui::Bundle::named(quotation_storyboards::kBundle).image(name);
  return file.isNull() ? platform::ui::Image() : platform::ui::Image(file.toImage(), file.devicePixelRatio());
}

}  // namespace

Quotation_FuncationView::Quotation_FuncationView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("funcationView"));
}

Quotation_FuncationView::~Quotation_FuncationView() {
  for (auto& animation : slides_) animation->stop();
}

Quotation_FuncationBar* Quotation_FuncationView::make(QWidget* parent, const QRect& frame) {
  auto* bar = new Quotation_FuncationView(parent);
  bar->setGeometry(frame);
  return bar;
}

void Quotation_FuncationView::setButtonClock(std::shared_ptr<Quotation_ButtonClock> clock) {
  // Kept as well as handed out, so that buttons made later by setImagesArray get the same clock.
  clock_ = std::move(clock);
  for (auto* button : btnArray_) button->setClock(clock_);
}

void Quotation_FuncationView::setImagesArray(const std::vector<std::string>& names) {
  imagesArray_ = names;
  for (const std::string& name : names) {
    auto* button = new Quotation_CustomButton(this);
    button->setObjectName(QString::fromStdString(name));
    // The unmirrored image is kept because mirrorFirstImage derives both orientations from it.
    images_.push_back(funcationImageNamed(name));
    button->setImage(images_.back());
    button->addTarget(this, [this](Quotation_CustomButton& pressed) { tap(pressed); });
    if (clock_) button->setClock(clock_);
    button->show();
    btnArray_.push_back(button);
  }
  layoutButtons();
}

void Quotation_FuncationView::tap(Quotation_CustomButton& button) {
  if (delegate_) delegate_->funcationView(*this, button.tag());
}

void Quotation_FuncationView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutButtons();
}

void Quotation_FuncationView::mirrorFirstImage(bool mirrored) {
  mirrored_ = mirrored;
  if (btnArray_.empty() || images_.empty()) return;
  btnArray_.front()->setImage(mirrored ? images_.front().mirrored() : images_.front());
}

void Quotation_FuncationView::layoutButtons() {
  for (auto& animation : slides_) animation->stop();
  slides_.clear();
  const int h = height();
  for (std::size_t i = 0; i < btnArray_.size(); ++i) {
    Quotation_CustomButton* button = btnArray_[i];
    // Open, button i stands at i * 55, so button 2 is at x = 110. Folded, all share x = 0 and
    // those after the first are transparent and hidden.
    if (isOpen_) {
      setFuncationAlpha(button, 1.0);
      button->show();
      button->setGeometry(static_cast<int>(i) * kButtonWidth, 0, kButtonWidth, h);
    } else {
      if (i > 0) {
        setFuncationAlpha(button, 0.0);
        button->hide();
      }
      button->setGeometry(0, 0, kButtonWidth, h);
    }
    // The tag is the index that tap reports, so it has to follow the order of btnArray_.
    button->setTag(static_cast<int>(i));
  }
  if (!btnArray_.empty() && btnArray_.front()->isVisible() != true) btnArray_.front()->show();
  if (!btnArray_.empty()) btnArray_.front()->raise();
  mirrorFirstImage(isOpen_);
}

void Quotation_FuncationView::slide(bool open) {
  for (auto& animation : slides_) animation->stop();
  slides_.clear();
  const bool animated = platform::ui::motion::animationsEnabled();
  // Button 0 stays in place in both states, so the slide starts at 1.
  for (std::size_t i = 1; i < btnArray_.size(); ++i) {
    QPointer<Quotation_CustomButton> button = btnArray_[i];
    // Starting from the present position lets a slide that is reversed halfway turn back without a
    // jump in place.
    const int fromX = button->x();
    const int toX = open ? static_cast<int>(i) * kButtonWidth : 0;
    const double fromAlpha = open ? 0.0 : 1.0;
    const double toAlpha = open ? 1.0 : 0.0;
    if (open) button->show();
    // Hiding waits for the end of a fold so the button can be seen leaving. Stopping an animation
    // midway does not emit finished, so a fold cut short by an open does not hide the button
    // afterwards.
    const auto finish = [button, open] {
      if (button && !open) button->hide();
    };
    if (!animated) {
      button->move(toX, button->y());
      setFuncationAlpha(button, toAlpha);
      finish();
      continue;
    }
    auto animation = std::make_unique<QVariantAnimation>();
    animation->setDuration(kSlideMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The button is the context object, so the connection ends with it. At t = 0.5 of an opening
    // from the fold, button 2 is at x = 55 with opacity 0.5.
    QObject::connect(animation.get(), &QVariantAnimation::valueChanged, button,
                     [button, fromX, toX, fromAlpha, toAlpha](const QVariant& value) {
                       const double t = value.toDouble();
                       button->move(static_cast<int>(fromX + (toX - fromX) * t), button->y());
                       setFuncationAlpha(button, fromAlpha + (toAlpha - fromAlpha) * t);
                     });
    QObject::connect(animation.get(), &QVariantAnimation::finished, button, finish);
    animation->start();
    slides_.push_back(std::move(animation));
  }
  // The first button is raised so that the others come out from beneath it and go back under it.
  if (!btnArray_.empty()) btnArray_.front()->raise();
}

void Quotation_FuncationView::funchationViewOpen() {
  slide(true);
  mirrorFirstImage(true);
  // Set at once, not when the slide ends, so a resize during the slide lays the row out in its
  // final open state.
  isOpen_ = true;
}

void Quotation_FuncationView::funchationViewFold() {
  slide(false);
  mirrorFirstImage(false);
  isOpen_ = false;
}
