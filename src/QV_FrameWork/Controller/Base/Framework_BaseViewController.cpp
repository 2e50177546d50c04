/*
 * Gives screens keyboard handling, a title label, a busy indicator and remote images, largely by
 * forwarding to FormScreenSupport with this screen's view and the shared margin. Keyboard handling
 * starts in viewDidLoad, so a subclass that overrides it has to call it, or fields are not lifted
 * when the keyboard comes up. Loading an image has a flow of its own: the file cache first, then a
 * placeholder, then a background fetch whose result is applied on the main queue.
 */
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"

#include <QLabel>
#include <QPalette>

#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "util/Views/NetWorkFile.h"

Framework_BaseViewController::Framework_BaseViewController() = default;
Framework_BaseViewController::~Framework_BaseViewController() = default;

void Framework_BaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  FormScreenSupport::observeKeyboard(this, [this](QRect endFrame) { keyboardWasShown(endFrame); });
}

void Framework_BaseViewController::setNavigationItemTitle(const QString& title) {
  auto* label = new QLabel(title);
  FormScreenSupport::styleNavigationTitle(label);
  label->adjustSize();
  navigationItem().setTitleView(label);
}

void Framework_BaseViewController::showActivityIndicatorView() { form_.showActivityIndicator(view()); }

void Framework_BaseViewController::hideActivityIndicatorView() { form_.hideActivityIndicator(); }

std::vector<QWidget*> Framework_BaseViewController::allSubviews(QWidget* view) {
  return FormScreenSupport::allSubviews(view);
}

void Framework_BaseViewController::addToolbarToKeyboard() {
  // The bar is handed its delegate through shared ownership, so a shared_ptr must already own the
  // screen; otherwise lock() gives null and so does the cast.
  form_.addToolbarToKeyboard(view(), std::dynamic_pointer_cast<UIKeyboardViewDelegate>(weak_from_this().lock()));
}

void Framework_BaseViewController::adaptKeyboardHeightByTextField(QWidget* field) {
  form_.rememberFieldAndLift(field, kKeyboardMargin);
}

void Framework_BaseViewController::keyboardWasShown(const QRect& keyboardEndFrame) {
  form_.liftAboveKeyboard(keyboardEndFrame, kKeyboardMargin);
}

void Framework_BaseViewController::recoverViewFrame() { FormScreenSupport::recoverViewFrame(); }

void Framework_BaseViewController::toolbarButtonTap(platform::ui::Button& button) {
  FormScreenSupport::handleToolbarTap(button);
}

void Framework_BaseViewController::setImageWithImageView(platform::ui::ImageView* imageView, const std::string& url,
                                                         const std::string& fileUrl, const std::string& modelName,
                                                         QSizeF shownSize) {
  if (!imageView || url.empty()) return;
  const std::string address = FormScreenSupport::imageAddress(fileUrl, url);
  const bool shop = modelName == kOmbrixShopModelName;
  // The shop's picture is also shared, at its own size.
  const platform::ui::Image cached =
      shownSize.isEmpty() || shop
          ? NetWorkFile::getLocalImageWithURL(address)
          : NetWorkFile::getLocalImageFittedToFill(address, std::string(NetWorkFile::kDefaultImageDirectory), shownSize,
                                                   imageView->devicePixelRatioF());
  if (!cached.isNull()) {
    imageView->setImage(cached);
    if (shop) Framework_MemoryData::GetInstance()->setOmbrixShareImage(cached.qimage());
    return;
  }
  imageView->setImage(platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / "Placeholder"));
  // The download can outlast the image view. The tasks therefore carry a QPointer, which Qt clears
  // when the view is destroyed, and they capture nothing of the screen itself.
  QPointer<platform::ui::ImageView> target = imageView;
  platform::dispatch::globalQueue().async([target, address, shop] {
    platform::ui::Image fetched = NetWorkFile::getImageWithUrl(address);
    platform::dispatch::mainQueue().async([target, fetched, shop] {
      // After a failed download the placeholder stays. If the view is gone the task ends here,
      // before the share picture is set.
      if (!target || fetched.isNull()) return;
      target->setImage(fetched);
      if (shop) Framework_MemoryData::GetInstance()->setOmbrixShareImage(fetched.qimage());
    });
  });
}
