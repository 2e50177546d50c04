#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"

#include <QFont>
#include <QLabel>
#include <QVariant>

#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "util/Views/NetWorkFile.h"

namespace {

constexpr const char* kImageAddressProperty = "tradeManagerImageAddress";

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

QString TradeManagerBaseVC::bundleText(std::string_view key) {
  return QString::fromStdString(platform::ui::Bundle::named(kBundleName).localizedString(key).value_or(std::string()));
}

QString TradeManagerBaseVC::appText(std::string_view key) {
  return QString::fromStdString(platform::ui::Bundle::main().localizedString(key).value_or(std::string()));
}

std::map<std::string, MarketVO> TradeManagerBaseVC::allMarketDic() {
  std::map<std::string, MarketVO> markets;
  for (const MarketVO& market : TradeManager_MemoryData::GetInstance()->allMarketInfoArray()) {
    if (market.marketID) markets.emplace(*market.marketID, market);
  }
  return markets;
}

bool TradeManagerBaseVC::isTradeMainPage(const platform::ui::ViewController* screen) {
  return screen && screen->storyboardIdentifier() == "TradeManager_TradeMainPageVC";
}

void TradeManagerBaseVC::gotoTraderMainPageVC(platform::ui::NavigationController* nav) {
  if (!nav) return;
  auto home = platform::ui::Storyboard("TradeManager_MainPageStoryboard")
                  .instantiateViewControllerWithIdentifier("TradeManager_TradeMainPageVC");
  if (!home) return;
  nav->setViewControllers({home}, false);
}

QString TradeManagerBaseVC::marketName(const std::map<std::string, MarketVO>& markets,
                                       const std::optional<std::string>& marketID) {
  if (!marketID) return {};
  const auto it = markets.find(*marketID);
  if (it == markets.end()) return {};
  return QString::fromStdString(it->second.marketName.value_or(std::string()));
}

TradeManagerBaseVC::TradeManagerBaseVC() = default;
TradeManagerBaseVC::~TradeManagerBaseVC() = default;

void TradeManagerBaseVC::viewDidLoad() {
  ViewController::viewDidLoad();
  connect(&platform::ui::Keyboard::instance(), &platform::ui::Keyboard::willShow, this,
          [this](QRect endFrame) { keyboardWasShown(endFrame); });
}

void TradeManagerBaseVC::showActivityIndicatorView() {
  QWidget* root = view();
  if (!activityIndicatorView_) {
    activityIndicatorView_ = new platform::ui::BusyIndicator(root);
    activityIndicatorView_->setColor(QColor(0, 0, 255));
  }
  activityIndicatorView_->show();
  activityIndicatorView_->startAnimating();  // covers the view: no touch reaches it
}

void TradeManagerBaseVC::hideActivityIndicatorView() {
  if (!activityIndicatorView_) return;
  activityIndicatorView_->stopAnimating();
  activityIndicatorView_->hide();
}

bool TradeManagerBaseVC::isActivityIndicatorShown() const {
  return activityIndicatorView_ && activityIndicatorView_->isAnimating();
}

void TradeManagerBaseVC::setNavigationItemTitle(const QString& title) {
  auto* titleView = new QWidget;
  titleView->setFixedSize(150, 44);
  titleView->setAttribute(Qt::WA_TranslucentBackground);
  auto* label = new QLabel(title, titleView);
  label->setObjectName(kTitleLabelName);
  label->setGeometry(0, 0, 150, 44);
  QFont font = label->font();
  font.setPointSize(18);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  navigationItem().setTitleView(titleView);
}

QString TradeManagerBaseVC::navigationItemTitleText() {
  QWidget* titleView = navigationItem().titleView();
  if (!titleView) return {};
  auto* label = titleView->findChild<QLabel*>(kTitleLabelName);
  return label ? label->text() : QString();
}

std::vector<QWidget*> TradeManagerBaseVC::allSubviews(QWidget* view) {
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

void TradeManagerBaseVC::addToolbarToKeyboard() {
  QWidget* root = view();
  auto* bar = new UIKeyboardCustomView(QRect(0, 0, root->width(), 38), root);
  bar->hide();
  if (auto self = std::dynamic_pointer_cast<UIKeyboardViewDelegate>(weak_from_this().lock())) bar->setDelegate(self);
  keyboardBar_ = bar;
  for (QWidget* widget : allSubviews(root)) {
    if (auto* field = qobject_cast<platform::ui::TextField*>(widget)) field->setInputAccessoryView(bar);
    else if (auto* text = qobject_cast<platform::ui::TextView*>(widget)) text->setInputAccessoryView(bar);
  }
}

void TradeManagerBaseVC::toolbarButtonTap(platform::ui::Button& button) {
  if (button.tag() == UIKeyboardCustomView::kDoneButtonTag) recoverViewFrame();
}

void TradeManagerBaseVC::adaptKeyboardHeightByTextField(QWidget* field) { editTextField_ = field; }

void TradeManagerBaseVC::keyboardWasShown(const QRect& keyboardEndFrame) {
  if (!editTextField_) return;
  QPointer<QWidget> field = editTextField_;
  editTextField_.clear();  // one move per remembered field
  QWidget* root = keyRootView();
  if (!root || !field) return;
  const double fieldTop = root->mapFromGlobal(field->mapToGlobal(QPoint(0, 0))).y();
  const int shift = platform::ui::keyboard::liftOffset(fieldTop, keyboardEndFrame.top(), kKeyboardMargin);
  if (shift > 0) root->move(0, -shift);
}

void TradeManagerBaseVC::recoverViewFrame() {
  if (platform::ui::Window* window = platform::ui::Window::key()) window->endEditing();
  if (QWidget* root = keyRootView()) root->move(0, 0);
}

void TradeManagerBaseVC::setImageWithImageView(platform::ui::ImageView* imageView,
                                               const std::optional<std::string>& url,
                                               const std::optional<std::string>& fileUrl) {
  if (!imageView || !url || url->empty()) return;
  const std::string address = trimmed(fileUrl.value_or(std::string()) + *url);
  imageView->setProperty(kImageAddressProperty, QString::fromStdString(address));
  platform::ui::Image cached = NetWorkFile::getLocalImageWithURL(address);
  if (!cached.isNull()) {
    imageView->setImage(cached);
    return;
  }
  imageView->setImage(platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / "Placeholder"));
  QPointer<platform::ui::ImageView> target = imageView;
  platform::dispatch::globalQueue().async([target, address] {
    platform::ui::Image fetched = NetWorkFile::getImageWithUrl(address);
    platform::dispatch::mainQueue().async([target, fetched, address] {
      if (!target) return;
      if (target->property(kImageAddressProperty).toString() != QString::fromStdString(address)) return;
      target->setImage(fetched);
    });
  });
}
