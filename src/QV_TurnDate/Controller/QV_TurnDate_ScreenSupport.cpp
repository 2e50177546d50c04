/*
 * Looks a key up in the turn-date bundle, found by name on each call.
 */
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"

#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "platform/ui/Bundle.h"

QString QV_TurnDate_text(const char* key) {
  return platform::ui::Bundle::named(QV_TurnDate_Module::kBundleName).text(key);
}

