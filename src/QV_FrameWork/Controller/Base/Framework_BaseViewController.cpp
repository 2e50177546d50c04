#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"

#include <QFont>
#include <QLabel>
#include <QPalette>

#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "util/Views/NetWorkFile.h"

namespace {

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

QWidget* keyRootView() {
  platform::ui::Window* window = platform::ui::Window::key();
  if (!window || !window->rootViewController()) return nullptr;
  return window->rootViewController()->view();
}

}  // namespace

Framework_BaseViewController::Framework_BaseViewController() = default;
Framework_BaseViewController::~Framework_BaseViewController() = default;

void Framework_BaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  connect(&platform::ui::Keyboard::instance(), &platform::ui::Keyboard::willShow, this,
          [this](QRect endFrame) { keyboardWasShown(endFrame); });
}

void Framework_BaseViewController::setNavigationItemTitle(const QString& title) {
  auto* label = new QLabel(title);
  QFont font = label->font();
  font.setPointSize(18);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->adjustSize();
  navigationItem().setTitleView(label);
}

void Framework_BaseViewController::showActivityIndicatorView() {
  QWidget* root = view();
  if (!activityIndicatorView_) {
    activityIndicatorView_ = new platform::ui::BusyIndicator(root);
    activityIndicatorView_->setColor(QColor(0, 0, 255));
  }
  activityIndicatorView_->show();
  activityIndicatorView_->startAnimating();  // blocks input to the root view
}

void Framework_BaseViewController::hideActivityIndicatorView() {
  if (!activityIndicatorView_) return;
  activityIndicatorView_->stopAnimating();
  activityIndicatorView_->hide();
}

std::vector<QWidget*> Framework_BaseViewController::allSubviews(QWidget* view) {
  std::vector<QWidget*> all;
  if (!view) return all;
  const auto children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  all.insert(all.end(), children.begin(), children.end());
  for (QWidget* child : children) {
    auto below = allSubviews(child);
    all.insert(all.end(), below.begin(), below.end());
  }
  return all;
}

void Framework_BaseViewController::addToolbarToKeyboard() {
  QWidget* root = view();
  auto* bar = new UIKeyboardCustomView(QRect(0, 0, root->width(), 38), root);
  bar->hide();
  auto self = std::dynamic_pointer_cast<UIKeyboardViewDelegate>(weak_from_this().lock());
  if (self) bar->setDelegate(self);
  keyboardBar_ = bar;
  for (QWidget* widget : allSubviews(root)) {
    if (auto* field = qobject_cast<platform::ui::TextField*>(widget)) field->setInputAccessoryView(bar);
    else if (auto* text = qobject_cast<platform::ui::TextView*>(widget)) text->setInputAccessoryView(bar);
  }
}

void Framework_BaseViewController::adaptKeyboardHeightByTextField(QWidget* field) { editTextField_ = field; }

void Framework_BaseViewController::keyboardWasShown(const QRect& keyboardEndFrame) {
  if (!editTextField_) return;
  QPointer<QWidget> field = editTextField_;
  editTextField_.clear();  // one lift per remembered field
  QWidget* root = keyRootView();
  if (!root) return;
  const double fieldTop = root->mapFromGlobal(field->mapToGlobal(QPoint(0, 0))).y();
  const int offset = platform::ui::keyboard::liftOffset(fieldTop, keyboardEndFrame.top(), kKeyboardMargin);
  if (offset >= 1) root->move(0, -offset);
}

void Framework_BaseViewController::recoverViewFrame() {
  if (platform::ui::Window* window = platform::ui::Window::key()) window->endEditing();
  if (QWidget* root = keyRootView()) root->move(0, 0);
}

void Framework_BaseViewController::toolbarButtonTap(platform::ui::Button& button) {
  if (button.tag() == UIKeyboardCustomView::kDoneButtonTag) recoverViewFrame();
}

void Framework_BaseViewController::setImageWithImageView(platform::ui::ImageView* imageView, const std::string& url,
                                                         const std::string& fileUrl, const std::string& modelName) {
  if (!imageView || url.empty()) return;
  const std::string address = trimmed(fileUrl + url);
  const bool shop = modelName == kOmbrixShopModelName;
  platform::ui::Image cached = NetWorkFile::getLocalImageWithURL(address);
  if (!cached.isNull()) {
    imageView->setImage(cached);
    if (shop) Framework_MemoryData::GetInstance()->setOmbrixShareImage(cached.qimage());
    return;
  }
  imageView->setImage(platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / "Placeholder"));
  QPointer<platform::ui::ImageView> target = imageView;
  platform::dispatch::globalQueue().async([target, address, shop] {
    platform::ui::Image fetched = NetWorkFile::getImageWithUrl(address);
    platform::dispatch::mainQueue().async([target, fetched, shop] {
      if (!target || target->image().isNull()) return;
      target->setImage(fetched);
      if (shop) Framework_MemoryData::GetInstance()->setOmbrixShareImage(fetched.qimage());
    });
  });
}
