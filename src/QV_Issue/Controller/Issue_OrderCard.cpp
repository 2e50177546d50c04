/*
 * Builds the card that shows an order to the user before it is sent: four rows with name, code,
 * quantity and price, and a button for each answer. It sends nothing itself; the caller's two
 * callbacks decide what follows.
 */
#include "QV_Issue/Controller/Issue_OrderCard.h"

#include <vector>

#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

std::shared_ptr<UtilTradeOrderAlertViewController> Issue_orderCard(bool buy, const std::string& commodityName,
                                                                   const Issue_OrderFormFields& form,
                                                                   std::function<void()> cancelled,
                                                                   std::function<void()> confirmed) {
  const auto bundle = platform::ui::Bundle::named(IssueTrade::kBundleName);
  // Only the displayed text is normalised: "12.5" is shown as "12.50", while form.price keeps what
  // was typed.
  const auto price = platform::numtext::formatC("%.2f", platform::numtext::doubleValue(form.price));
  std::vector<UtilAlertDemo> rows = {
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_name"), QString::fromStdString(commodityName)),
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_code"), QString::fromStdString(form.commodityID)),
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_quantity"), QString::fromStdString(form.quantity)),
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_price"), QString::fromStdString(price)),
  };
  // The title, the confirm button's text and its colour all depend on the same buy flag, so they
  // have to change together to keep the card consistent.
  return UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
      bundle.text(buy ? "tradeBuyTrue" : "tradeSellTrue"), rows, bundle.text("cancelButtonTitile"),
      std::move(cancelled), bundle.text(buy ? "tradeBuy" : "tradeSell"), buy ? kIssue_BuyColour : kIssue_SellColour,
      std::move(confirmed));
}
