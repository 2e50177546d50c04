#pragma once

// The confirmation card of an issue order, shared by the order form and the
// quick order: the kit's card with the module's texts.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"

inline const QColor kIssue_BuyColour = kTradeKit_BuyColour;
inline const QColor kIssue_SellColour = kTradeKit_SellColour;

inline std::shared_ptr<UtilTradeOrderAlertViewController> Issue_orderCard(bool buy, const std::string& commodityName,
                                                                          const Issue_OrderFormFields& form,
                                                                          std::function<void()> cancelled,
                                                                          std::function<void()> confirmed) {
  return TradeKit_orderCard(IssueTrade::kBundleName, buy, commodityName, form, std::move(cancelled),
                            std::move(confirmed));
}
