#include "web_mall/Controller/WebShop_BaseVC.h"

#include <QLabel>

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
