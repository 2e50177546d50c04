#include "QV_TradeKit/TradeKit_EntryStandInVC.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

#include "platform/ui/Bundle.h"

TradeKit_EntryStandInVC::TradeKit_EntryStandInVC(std::string bundleName, const char* moduleNameKey,
                                                 TradeKit_EntryScreenInfo info)
    : bundleName_(std::move(bundleName)), info_(std::move(info)) {
  setTitle(platform::ui::Bundle::named(bundleName_).text(moduleNameKey));
}

void TradeKit_EntryStandInVC::moveToMainThread(platform::ui::ViewController& controller) {
  if (auto* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
    controller.moveToThread(app->thread());
}

std::string TradeKit_EntryStandInVC::selectedTabTitle() const {
  return info_.selectedTab < info_.tabs.size() ? info_.tabs[info_.selectedTab] : std::string();
}

void TradeKit_EntryStandInVC::viewDidLoad() {
  const auto bundle = platform::ui::Bundle::named(bundleName_);
  auto* layout = new QVBoxLayout(view());
  const auto addLine = [&](const char* name, const QString& text) {
    auto* label = new QLabel(text, view());
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
  };
  addLine("standInModule", title());
  addLine("standInScreen", QString::fromStdString(info_.storyboard + " / " + info_.identifier));
  if (!info_.tabs.empty())
    addLine("standInTab", bundle.text("standInTab").arg(QString::fromStdString(selectedTabTitle())));
  addLine("standInTrader", bundle.text("standInTrader").arg(QString::fromStdString(info_.order.traderID.value_or(""))));
  if (info_.order.commodityID && !info_.order.commodityID->empty())
    addLine("standInCommodity", bundle.text("standInCommodity").arg(QString::fromStdString(*info_.order.commodityID)));
  addLine("standInNotice", bundle.text("standInNotice"));
  layout->addStretch();
}
