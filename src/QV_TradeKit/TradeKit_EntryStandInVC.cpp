/*
 * Builds a placeholder screen of centred text lines from the entry's screen info and the module's
 * bundle. viewDidLoad creates the labels and gives each an object name; refreshLines finds the
 * trader and commodity labels by those names and fills them. The setters store their value first,
 * so they may be called before or after the view is loaded.
 */
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

#include "platform/ui/Bundle.h"

TradeKit_EntryStandInVC::TradeKit_EntryStandInVC(std::string bundleName, const char* moduleNameKey,
                                                 TradeKit_EntryScreenInfo info)
    : bundleName_(std::move(bundleName)), info_(std::move(info)) {
  // Reads the member bundleName_, because the parameter of the initializer list has already been
  // moved from.
  setTitle(platform::ui::Bundle::named(bundleName_).text(moduleNameKey));
}

void TradeKit_EntryStandInVC::moveToMainThread(platform::ui::ViewController& controller) {
  // Qt lets an object be moved only from the thread it currently belongs to, so this has to run on
  // the thread that made the controller. Without an application object nothing is moved.
  if (auto* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
    controller.moveToThread(app->thread());
}

std::string TradeKit_EntryStandInVC::selectedTabTitle() const {
  return info_.selectedTab < info_.tabs.size() ? info_.tabs[info_.selectedTab] : std::string();
}

void TradeKit_EntryStandInVC::setOrder(OneOrderVO order) {
  info_.order = std::move(order);
  refreshLines();
}

// No label shows the address, so no refresh is needed.
void TradeKit_EntryStandInVC::setCommunicateURL(SharedText communicateURL) { info_.communicateURL = std::move(communicateURL); }

void TradeKit_EntryStandInVC::setHandedCommodity(const std::string& commodityID) {
  info_.order.commodityID = commodityID;
  refreshLines();
}

void TradeKit_EntryStandInVC::setHandedQuantity(const std::optional<std::string>& quantity) {
  quantity_ = quantity;
  refreshLines();
}

void TradeKit_EntryStandInVC::refreshLines() {
  QWidget* root = viewIfLoaded();
  // Before the view is loaded there are no labels to fill; the values wait in info_ until
  // viewDidLoad calls this method at its end.
  if (!root) return;
  const auto bundle = platform::ui::Bundle::named(bundleName_);
  if (auto* trader = root->findChild<QLabel*>("standInTrader"))
    trader->setText(bundle.text("standInTrader").arg(QString::fromStdString(info_.order.traderID.value_or(""))));
  if (auto* commodity = root->findChild<QLabel*>("standInCommodity")) {
    const std::string id = info_.order.commodityID.value_or("");
    commodity->setText(bundle.text("standInCommodity").arg(QString::fromStdString(id)));
    // Without a commodity the whole line is hidden, so its caption does not stand there with an
    // empty value.
    commodity->setVisible(!id.empty());
  }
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
  // The trader and commodity lines start empty, only to fix their place in the layout;
  // refreshLines below sets their texts.
  addLine("standInTrader", QString());
  addLine("standInCommodity", QString());
  addLine("standInNotice", bundle.text("standInNotice"));
  layout->addStretch();
  refreshLines();
}
