/*
 * Lays out the introduction to account binding and the service agreement screen, both built in
 * code by loadView before viewDidLoad fills them in. The introduction derives its picture and
 * content heights from the screen size, and its start button pushes the next screen of the binding
 * storyboard. The agreement picks one of two texts by the store's MEMBERID, reads it on the global
 * queue and returns to the main queue to show it.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingIntroduceVC.h"

#include <fstream>
#include <sstream>

#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

// At a width of 375 this gives (187.5 - 40) * 8/7, about 168.57. A width below 80 would give a
// negative height.
double TradeManager_BindingIntroduceVC::imageHeightForScreenWidth(double width) {
  return (width * 0.5 - 40) * double(8.0f / 7.0f);
}

// A screen of 414 by 736 gives 628. A width of exactly 375 still takes the fixed 563, whatever the
// height.
double TradeManager_BindingIntroduceVC::contentHeightForScreen(double width, double height) {
  return width > 375 ? height - 108 : 563;
}

void TradeManager_BindingIntroduceVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setBackgroundColor(Qt::white);
  root->resize(width, platform::ui::Screen::height());
  auto* text = new platform::ui::Label(bundleText("bindingIntroduce"), root);
  text->setNumberOfLines(0);
  text->setGeometry(20, 20, width - 40, 200);
  auto* start = new platform::ui::Button(bundleText("startBinding"), root, platform::ui::Button::Type::Custom);
  start->setObjectName(QStringLiteral("startBinding"));
  start->setBackgroundColor(QColor(0, 122, 255));
  start->setCornerRadius(4);
  start->setGeometry(20, 240, width - 40, 44);
  start->addAction([this](platform::ui::Button&) { startSetPassword(); });
  setView(root);
}

void TradeManager_BindingIntroduceVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  setNavigationItemTitle(bundleText("bindingIntroduceTitle"));
  const double width = platform::ui::Screen::width();
  imageHight1_ = imageHight2_ = imageHeightForScreenWidth(width);
  contentViewHeight_ = contentHeightForScreen(width, platform::ui::Screen::height());
}

// Does nothing when the storyboard yields no screen or this one is not in a navigation stack.
void TradeManager_BindingIntroduceVC::startSetPassword() {
  auto screen = platform::ui::Storyboard("TradeManager_BindingStoryboard")
                    .instantiateViewControllerWithIdentifier("TradeManager_BindingSetPasswordVC");
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void TradeManager_BindingServiceProtocolContentVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setBackgroundColor(Qt::white);
  root->resize(width, platform::ui::Screen::height());
  protocolContentTV_ = new platform::ui::TextView(root);
  protocolContentTV_->setObjectName(QStringLiteral("protocolContentTV"));
  protocolContentTV_->setGeometry(10, 10, width - 20, platform::ui::Screen::height() - 84);
  setView(root);
}

// loadView sizes the text from the whole screen; here it follows the view's real bounds, with 10
// points left free on every side.
void TradeManager_BindingServiceProtocolContentVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  protocolContentTV_->setGeometry(view()->rect().adjusted(10, 10, -10, -10));
}

void TradeManager_BindingServiceProtocolContentVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  setNavigationItemTitle(bundleText("bindingServiceAgreement"));
  // An unset MEMBERID does not equal "-1", so it selects the custom market agreement.
  const bool general = TradeManager_MemoryData::GetInstance()->MEMBERID() == std::optional<std::string>("-1");
  const std::string name = std::string(general ? kGeneralAgreement : kCustomMarketAgreement) + ".txt";
  const auto file = platform::ui::Bundle::named(kBundleName).pathForResource(name);
  // The screen may be closed during the read, so the main-queue block must lock this before it
  // touches any member through the raw this.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  platform::dispatch::globalQueue().async([this, weak, file] {
    std::string content;
    if (file) {
      std::ifstream in(*file, std::ios::binary);
      std::ostringstream buffer;
      buffer << in.rdbuf();
      content = buffer.str();
    }
    // The text view is touched on the main queue alone. If the resource was not found, content is
    // still empty and the view shows no text.
    platform::dispatch::mainQueue().async([this, weak, content] {
      if (!weak.lock()) return;
      protocolContentTV_->setText(QString::fromUtf8(content.data(), qsizetype(content.size())));
      protocolContentTV_->setEditable(false);
    });
  });
}
