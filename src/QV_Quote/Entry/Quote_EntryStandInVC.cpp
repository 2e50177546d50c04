/*
 * Shows a plain screen of centred text lines describing what an entry opened: module, storyboard
 * and identifier, tab, trader and commodity. make creates the controller and hands it to the
 * application's thread, and viewDidLoad later builds the labels from the stored info.
 */
#include "QV_Quote/Entry/Quote_EntryStandInVC.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <utility>

#include "QV_Quote/Entry/QuoteTrade.h"
#include "platform/ui/Bundle.h"

std::shared_ptr<Quote_EntryStandInVC> Quote_EntryStandInVC::make(Quote_EntryScreenInfo info) {
  auto controller = std::make_shared<Quote_EntryStandInVC>(std::move(info));
  // Qt lets an object be pushed only from the thread it currently belongs to, so the move happens
  // here, in the creating thread. Without an application object the controller stays where it is.
  if (auto* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
    controller->moveToThread(app->thread());
  return controller;
}

Quote_EntryStandInVC::Quote_EntryStandInVC(Quote_EntryScreenInfo info) : info_(std::move(info)) {
  setTitle(platform::ui::Bundle::named(QuoteTrade::kBundleName).text("quoteModuleName"));
}

std::string Quote_EntryStandInVC::selectedTabTitle() const {
  // An index past the tabs gives an empty title: with 5 tabs, 4 is the last valid one.
  return info_.selectedTab < info_.tabs.size() ? info_.tabs[info_.selectedTab] : std::string();
}

void Quote_EntryStandInVC::viewDidLoad() {
  const auto bundle = platform::ui::Bundle::named(QuoteTrade::kBundleName);
  // The layout and labels are children of the view, which deletes them. As widgets they must be
  // created on the GUI thread.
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
