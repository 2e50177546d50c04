/*
 * Gives the mall's screens their common parts: keyboard frames reported for the view go to the
 * shared form helper, which lifts the field, and the bar title and remote pictures are set up
 * here.
 */
#include "web_mall/Controller/WebShop_BaseVC.h"

#include <QLabel>

#include "util/Views/RemoteImage.h"

void WebShop_BaseVC::viewDidLoad() {
  ViewController::viewDidLoad();
  FormScreenSupport::observeKeyboard(view(), [this](QRect frame) { keyboardWasShown(frame); });
}

void WebShop_BaseVC::setNavigationItemTitle(const QString& title) {
  auto* label = new QLabel(title);
  label->setObjectName(QStringLiteral("navigationTitle"));
  FormScreenSupport::styleNavigationTitle(label);
  label->adjustSize();
  navigationItem().setTitleView(label);
}

void WebShop_BaseVC::addToolbarToKeyboard() { form_.addToolbarToKeyboard(view(), std::dynamic_pointer_cast<UIKeyboardViewDelegate>(shared_from_this())); }

void WebShop_BaseVC::setImageWithImageView(platform::ui::ImageView* imageView, const std::optional<std::string>& url,
                                           const std::string& fileUrl) {
  // A missing or empty url leaves the image view as it is, placeholder included, even when fileUrl
  // is given.
  if (!imageView || !url || url->empty()) return;
  remoteimage::show(imageView, FormScreenSupport::imageAddress(fileUrl, *url), remoteimage::placeholder());
}
