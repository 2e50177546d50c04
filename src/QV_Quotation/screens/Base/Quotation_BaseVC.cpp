/*
 * Gives screens their shared title, busy indicator, keyboard handling and feed notice. Most calls
 * pass through to form_ or the static FormScreenSupport helpers, with this screen's view and
 * margin filled in. viewDidLoad() starts the keyboard observer, so a derived screen that overrides
 * it must call this one.
 */
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"

#include <cxxabi.h>

#include <QLabel>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/screens/Base/Quotation_FeedNotice.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "platform/ui/NavigationController.h"

Quotation_BaseVC::Quotation_BaseVC() = default;
Quotation_BaseVC::~Quotation_BaseVC() = default;

void Quotation_BaseVC::viewDidLoad() {
  ViewController::viewDidLoad();
  int status = 0;
  // typeid sees the most derived class, as the object is fully built by now. __cxa_demangle
  // returns a malloc'ed buffer, hence std::free; if it fails, the mangled name is kept.
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
  className_ = status == 0 && name ? name.get() : typeid(*this).name();
  FormScreenSupport::observeKeyboard(this, [this](QRect endFrame) { keyboardWasShown(endFrame); });
}

QString Quotation_BaseVC::bundleText(const char* key) { return Quotation_ChartText::localized(key); }

void Quotation_BaseVC::setLogoTitle(const QString& title) {
  auto* label = new QLabel(title);
  FormScreenSupport::styleNavigationTitle(label);
  // Sized after styling, because the font decides the label's size.
  label->adjustSize();
  navigationItem().setTitleView(label);
}

void Quotation_BaseVC::paintNavigationBar() { Quotation_ScreenTools::paintNavigationBar(*this); }

void Quotation_BaseVC::showActivityIndicatorView() { form_.showActivityIndicator(view()); }

void Quotation_BaseVC::hideActivityIndicatorView() { form_.hideActivityIndicator(); }

void Quotation_BaseVC::addToolbarToKeyboard() {
  form_.addToolbarToKeyboard(view(), std::dynamic_pointer_cast<UIKeyboardViewDelegate>(weak_from_this().lock()));
}

std::vector<QWidget*> Quotation_BaseVC::allSubviews(QWidget* view) { return FormScreenSupport::allSubviews(view); }

void Quotation_BaseVC::toolbarButtonTap(platform::ui::Button& button) { FormScreenSupport::handleToolbarTap(button); }

void Quotation_BaseVC::adaptKeyboardHeightByTextField(QWidget* field) {
  // Uses the same margin as keyboardWasShown(), so the field gets the same clearance whether the
  // keyboard or the edit comes first.
  form_.rememberFieldAndLift(field, kKeyboardMargin);
}

void Quotation_BaseVC::keyboardWasShown(const QRect& keyboardEndFrame) {
  form_.liftAboveKeyboard(keyboardEndFrame, kKeyboardMargin);
}

void Quotation_BaseVC::recoverViewFrame() { FormScreenSupport::recoverViewFrame(); }

void Quotation_BaseVC::showFeedNotice(QWidget* host, int top) {
  if (!host) host = view();
  // A notice belongs to one host. For another host the old one is deleted, which nulls the
  // QPointer, and the next line makes a new one.
  if (feedNotice_ && feedNotice_->parentWidget() != host) delete feedNotice_;
  if (!feedNotice_) feedNotice_ = new Quotation_FeedNotice(host, bundleText("quotesInterruptedNotice"), top);
  feedNotice_->setTop(top);
  feedNotice_->show();
}

void Quotation_BaseVC::hideFeedNotice() {
  if (feedNotice_) feedNotice_->hide();
}

// isHidden() reports an explicit hide, not whether the screen is on display, so a notice on a
// covered screen still counts as shown and layouts keep room for it.
bool Quotation_BaseVC::isFeedNoticeShown() const { return feedNotice_ && !feedNotice_->isHidden(); }
