#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"

#include <vector>

#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

std::shared_ptr<UtilTradeOrderAlertViewController> TradeKit_orderCard(const std::string& bundleName, bool buy,
                                                                      const std::string& commodityName,
                                                                      const TradeKit_OrderFormFields& form,
                                                                      std::function<void()> cancelled,
                                                                      std::function<void()> confirmed) {
  const auto bundle = platform::ui::Bundle::named(bundleName);
  const auto price = platform::numtext::formatC("%.2f", platform::numtext::doubleValue(form.price));
  std::vector<UtilAlertDemo> rows = {
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_name"), QString::fromStdString(commodityName)),
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_code"), QString::fromStdString(form.commodityID)),
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_quantity"), QString::fromStdString(form.quantity)),
      UtilAlertDemo::initWithKey(bundle.text("oneOrder_price"), QString::fromStdString(price)),
  };
  return UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
      bundle.text(buy ? "tradeBuyTrue" : "tradeSellTrue"), rows, bundle.text("cancelButtonTitile"),
      std::move(cancelled), bundle.text(buy ? "tradeBuy" : "tradeSell"), buy ? kTradeKit_BuyColour : kTradeKit_SellColour,
      std::move(confirmed));
}
