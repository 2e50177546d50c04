#pragma once

// The confirmation card of an order: the side's title ("tradeBuyTrue" or
// "tradeSellTrue" of the module's bundle), the commodity's name
// ("oneOrder_name") and code ("oneOrder_code"), the quantity
// ("oneOrder_quantity") and the price with two decimals ("oneOrder_price"),
// a cancel button ("cancelButtonTitile") and a confirm button ("tradeBuy" or
// "tradeSell") in the side's colour.

#include <functional>
#include <memory>
#include <string>

#include <QColor>

#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"

class UtilTradeOrderAlertViewController;

// Text keys of a card, when a module's differ from the ones above (empty:
// the default); `priceAsTyped` shows the price as the form holds it.
struct TradeKit_OrderCardKeys {
  std::string title;
  std::string titleText;  // the title itself, when it is made of texts (wins over `title`)
  std::string confirm;
  std::string name = "oneOrder_name";
  std::string code = "oneOrder_code";
  std::string quantity = "oneOrder_quantity";
  std::string price = "oneOrder_price";
  bool priceAsTyped = false;
};

inline const QColor kTradeKit_BuyColour(233, 48, 56);
inline const QColor kTradeKit_SellColour(70, 145, 241);

std::shared_ptr<UtilTradeOrderAlertViewController> TradeKit_orderCard(const std::string& bundleName, bool buy,
                                                                      const std::string& commodityName,
                                                                      const TradeKit_OrderFormFields& form,
                                                                      std::function<void()> cancelled,
                                                                      std::function<void()> confirmed,
                                                                      const TradeKit_OrderCardKeys& keys = {});
