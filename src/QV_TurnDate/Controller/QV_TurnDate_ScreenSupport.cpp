#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"

#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

QString QV_TurnDate_text(const char* key) {
  return platform::ui::Bundle::named(QV_TurnDate_Module::kBundleName).text(key);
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
