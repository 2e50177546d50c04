/*
 * Settles the answers of list queries and carries a withdrawal from question to outcome. An answer
 * first ends the table's pull, then either shows a failure or hands the reply on. A withdrawal is
 * first confirmed in an alert; the actions built here then report acceptance or an unknown
 * outcome, and both ways lead to a fresh query of the list.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderBookLists.h"

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/ui/AlertController.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookForm.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"

void TradeKit_takeListAnswer(const TradeKit_ChangeResult& result, const std::shared_ptr<TradeKit_ModuleState>& state,
                             const TradeKit_ErrorTool* errors, platform::ui::TableView* table,
                             const std::function<void(const ResponseVO&)>& take) {
  // This comes before the returns below, so the pull also ends after a failure or when the state
  // is gone. The table may be null.
  if (auto* header = table ? table->refreshHeader() : nullptr) header->endRefreshing();
  if (!state) return;
  // An accepted outcome without a reply takes the failure path, because `take` needs an object to
  // refer to.
  if (result.outcome != TradeKit_ChangeOutcome::Accepted || !result.reply) {
    if (errors) TradeKit_showFailure(*errors, state, result);
    return;
  }
  take(*result.reply);
}

void TradeKit_askToWithdraw(const std::string& bundleName, const QString& message, std::weak_ptr<bool> alive,
                            std::function<void()> confirmed) {
  const auto bundle = platform::ui::Bundle::named(bundleName);
  auto alert = platform::ui::AlertController::alertControllerWithTitle(bundle.text("promptInfo"), message);
  alert->addAction(bundle.text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   [alive = std::move(alive), confirmed = std::move(confirmed)] {
                     // The alert may outlast the screen that asked. Either an expired token or one
                     // set to false stops the withdrawal.
                     if (const auto live = alive.lock(); live && *live) confirmed();
                   });
  alert->addAction(bundle.text("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                   platform::ui::AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

TradeKit_ChangeActions TradeKit_withdrawalActions(const char* screen, const std::string& bundleName,
                                                  const TradeKit_ErrorTool* errors,
                                                  std::shared_ptr<TradeKit_ModuleState> state,
                                                  std::weak_ptr<bool> alive, std::function<void()> requery,
                                                  const char* unknownKey) {
  TradeKit_ChangeActions actions;
  actions.screen = screen;
  actions.errors = errors;
  actions.state = std::move(state);
  actions.accepted = [bundleName, alive, requery](const TradeKit_ChangeResult&) {
    TradeKit_tellDone(bundleName, "cancelOrderSuccess", alive, requery);
  };
  // The withdrawal may or may not have taken effect, so the list is queried again even when there
  // is no `errors` to show the message. `unknownKey` is kept as a bare pointer and must outlive
  // the actions, as a string literal does.
  actions.unknown = [bundleName, errors, requery, unknownKey](const TradeKit_ChangeResult&) {
    if (errors) errors->processMessage(platform::ui::Bundle::named(bundleName).text(unknownKey).toStdString());
    requery();
  };
  return actions;
}

platform::ui::Button* TradeKit_cardButton(platform::ui::TableViewCell* cell, const char* name, const QString& title,
                                          const QRect& frame, std::function<void(int)> tapped) {
  auto* button = new platform::ui::Button(title, cell->contentView(), platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setBackgroundColor(kTradeKit_OrderBookBuyColour);
  button->setTitleColor(QColor(255, 255, 255));
  button->setCornerRadius(4);
  button->setGeometry(frame);
  // The tag is read at the moment of the tap, so a reused cell only needs a new tag for its button
  // to act on another row.
  button->addAction([tapped = std::move(tapped)](platform::ui::Button& b) { tapped(b.tag()); });
  return button;
}
