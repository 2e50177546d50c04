/*
 * Builds placeholder screens that show their own name and registers them with the storyboard
 * registry. Registration skips a storyboard and identifier pair that is already taken, so it has
 * to run after the real screens have registered for them to win. The my-commodity placeholder also
 * gets a second label, created in loadView and filled each time the screen appears.
 */
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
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
  if (name_ == QString::fromUtf8(quotation_storyboards::kMyCommodity)) {
    // Until the my-commodity tab exists its stand-in lists the stored
    // entries ("<market>_<commodity>"), so that adding one shows.
    list_ = new QLabel(root);
    list_->setObjectName("standInList");
    list_->setAlignment(Qt::AlignCenter);
    layout->addWidget(list_);
  }
  setView(root);
}

// Reading the store here rather than in loadView lets entries added while another screen was
// showing turn up on return.
void Quotation_StandInScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Only the my-commodity screen creates this label; for other names it stays null.
  if (!list_) return;
  QStringList lines;
  // Entries are grouped by mode in this order, one per line; market "M1" with commodity "C2" gives
  // "M1_C2", and a missing ID leaves its side of the underscore empty.
  for (const auto* mode : {"1", "3", "4"})
    for (const auto& entry : Quotation_StoreSettings::myCommodity(mode))
      lines << QString::fromStdString(entry.marketID.value_or("") + "_" + entry.commodityID.value_or(""));
  list_->setText(lines.join(QLatin1Char('\n')));
}

void Quotation_registerStandInScreens() {
  namespace names = quotation_storyboards;
  const auto registerOne = [](const char* storyboard, const char* identifier, bool container) {
    // A storyboard may hold real screens beside the one still missing.
    for (const auto& [board, screen] : Storyboard::registeredScreens())
      if (board == storyboard && screen == identifier) return;
    // Must be read before the registration below, so that a storyboard that already existed keeps
    // its initial screen.
    const bool first = !Storyboard::exists(storyboard);
    const QString name = QString::fromUtf8(identifier);
    Storyboard::registerScreen(storyboard, identifier,
                               [name, container]() -> std::shared_ptr<platform::ui::ViewController> {
                                 // Only this type implements Quotation_TradeModeContainer, which
                                 // callers need to set a tab index.
                                 if (container) return std::make_shared<Quotation_StandInContainer>(name);
                                 return std::make_shared<Quotation_StandInScreen>(name);
                               });
    if (first) Storyboard::setInitialScreen(storyboard, identifier);
  };
  registerOne(names::kMultiQuote, names::kMultiQuote, true);
  registerOne(names::kMyCommodity, names::kMyCommodity, true);
  registerOne(names::kCommodityDetail, names::kCommodityDetailVC, false);
}
