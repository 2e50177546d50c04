#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"

#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

QString QV_TurnDate_text(const char* key) {
  return platform::ui::Bundle::named(QV_TurnDate_Module::kBundleName).text(key);
}

void QV_TurnDate_askFirst(const char* messageKey, std::weak_ptr<bool> alive, std::function<void()> confirmed) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(QV_TurnDate_text("promptInfo"),
                                                                       QV_TurnDate_text(messageKey));
  alert->addAction(QV_TurnDate_text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   [alive = std::move(alive), confirmed = std::move(confirmed)] {
                     if (const auto live = alive.lock(); live && *live) confirmed();
                   });
  alert->addAction(QV_TurnDate_text("cancelButtonTitile"), platform::ui::AlertActionStyle::Cancel, [] {});
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void QV_TurnDate_tellDone(const char* messageKey, std::weak_ptr<bool> alive, std::function<void()> then) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(QV_TurnDate_text("promptInfo"),
                                                                       QV_TurnDate_text(messageKey));
  alert->addAction(QV_TurnDate_text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   [alive = std::move(alive), then = std::move(then)] {
                     if (const auto live = alive.lock(); live && *live && then) then();
                   });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void QV_TurnDate_openQuotation(platform::ui::ViewController& screen, const QV_TurnDate_MemoryData& state,
                               const std::string& commodityID) {
  const auto bridge = state.tradeManagerCommunicate();
  if (!bridge) return;
  TradeVO trade;
  trade.tradeModeID = QV_TurnDate_Module::kTradeModeID;
  trade.marketID = state.session().marketID;
  trade.commodityID = commodityID;
  auto quotation = bridge->gotoQuotation(trade);
  if (!quotation) return;
  quotation->setHidesBottomBarWhenPushed(true);
  if (auto* navigation = screen.navigationController()) navigation->pushViewController(std::move(quotation), true);
}
