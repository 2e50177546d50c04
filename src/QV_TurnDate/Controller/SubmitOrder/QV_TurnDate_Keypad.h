#pragma once

// The turn-date order forms' quantity keypad: the kit's, with the module's
// delete image "keyboardDelete" and key names "turnDateKey<tag>".

#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"

inline const TradeKit_KeypadLook& QV_TurnDate_keypadLook() {
  static const TradeKit_KeypadLook look{"QV_TurnDateBundle.bundle", "keyboardDelete", "turnDate"};
  return look;
}
