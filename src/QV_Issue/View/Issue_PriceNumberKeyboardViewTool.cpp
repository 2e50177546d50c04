/*
 * Supplies the issue module's keypad look, built on the first call and then shared.
 */
#include "QV_Issue/View/Issue_PriceNumberKeyboardViewTool.h"

#include "QV_Issue/Entry/IssueTrade.h"

const TradeKit_KeypadLook& Issue_PriceNumberKeyboardViewTool::look() {
  static const TradeKit_KeypadLook issueLook{IssueTrade::kBundleName, "delectKeyBoard", "issue"};
  return issueLook;
}
