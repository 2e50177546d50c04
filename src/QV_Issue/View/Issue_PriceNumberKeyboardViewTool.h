#pragma once

// The issue module's quantity keypad: the kit's, with the module's delete
// image ("delectKeyBoard") and object names ("issueNumberKeypad",
// "issueKey<tag>").

#include <cstdint>
#include <utility>

#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"

using Issue_PriceNumberKeyboardViewToolDelegate = TradeKit_PriceNumberKeyboardViewDelegate;
using LongButton = TradeKit_LongButton;

class Issue_PriceNumberKeyboardViewTool : public TradeKit_PriceNumberKeyboardView {
 public:
  static const TradeKit_KeypadLook& look();
  // Edits `field`: becomes its text delegate and input view.
  Issue_PriceNumberKeyboardViewTool(platform::ui::TextField* field, std::int64_t storehouseNumber, EndBlock block)
      : TradeKit_PriceNumberKeyboardView(look(), field, storehouseNumber, std::move(block)) {}
};
