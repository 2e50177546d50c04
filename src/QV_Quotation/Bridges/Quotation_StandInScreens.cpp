#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/Storyboard.h"

using platform::ui::Storyboard;

Quotation_StandInScreen::Quotation_StandInScreen(QString name) : name_(std::move(name)) {
  setTitle(name_);
}

void Quotation_StandInScreen::loadView() {
  auto* root = new QWidget;
  auto* layout = new QVBoxLayout(root);
  auto* label = new QLabel(name_, root);
  label->setObjectName("standInLabel");
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  setView(root);
}

void Quotation_registerStandInScreens() {
  namespace names = quotation_storyboards;
  const auto registerOne = [](const char* storyboard, const char* identifier, bool container) {
    if (Storyboard::exists(storyboard)) return;
    const QString name = QString::fromUtf8(identifier);
    Storyboard::registerScreen(storyboard, identifier,
                               [name, container]() -> std::shared_ptr<platform::ui::ViewController> {
                                 if (container) return std::make_shared<Quotation_StandInContainer>(name);
                                 return std::make_shared<Quotation_StandInScreen>(name);
                               });
    Storyboard::setInitialScreen(storyboard, identifier);
  };
  registerOne(names::kMultiQuote, names::kMultiQuote, true);
  registerOne(names::kMyCommodity, names::kMyCommodity, true);
  registerOne(names::kMarketSort, names::kMarketSort, false);
  registerOne(names::kCommodityDetail, names::kCommodityDetailVC, false);
  registerOne(names::kEdit, names::kSelectDisplayMarketVC, false);
}
