#pragma once

// The confirmation card of an issue order, shared by the order form and the
// quick order: the side's title, the commodity's name and code, the quantity
// and the price, a cancel and a confirm button in the side's colour.

#include <functional>
#include <memory>
#include <string>

#include <QColor>

#include "QV_Issue/Controller/Issue_OrderEntry.h"

class UtilTradeOrderAlertViewController;

inline const QColor kIssue_BuyColour(233, 48, 56);
inline const QColor kIssue_SellColour(70, 145, 241);

std::shared_ptr<UtilTradeOrderAlertViewController> Issue_orderCard(bool buy, const std::string& commodityName,
                                                                   const Issue_OrderFormFields& form,
                                                                   std::function<void()> cancelled,
                                                                   std::function<void()> confirmed);
