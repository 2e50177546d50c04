#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"

#include <vector>

#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

std::shared_ptr<UtilTradeOrderAlertViewController> TradeKit_orderCard(const std::string& bundleName, bool buy,
                                                                      const std::string& commodityName,
                                                                      const TradeKit_OrderFormFields& form,
                                                                      std::function<void()> cancelled,
                                                                      std::function<void()> confirmed,
                                                                      const TradeKit_OrderCardKeys& keys) {
  const auto bundle = platform::ui::Bundle::named(bundleName);
  const auto price = keys.priceAsTyped
                         ? form.price
                         : platform::numtext::formatC("%.2f", platform::numtext::doubleValue(form.price));
  auto text = [&](const std::string& key) { return bundle.text(key.c_str()); };
  std::vector<UtilAlertDemo> rows = {
      UtilAlertDemo::initWithKey(text(keys.name), QString::fromStdString(commodityName)),
      UtilAlertDemo::initWithKey(text(keys.code), QString::fromStdString(form.commodityID)),
      UtilAlertDemo::initWithKey(text(keys.quantity), QString::fromStdString(form.quantity)),
      UtilAlertDemo::initWithKey(text(keys.price), QString::fromStdString(price)),
  };
  const std::string title = keys.title.empty() ? (buy ? "tradeBuyTrue" : "tradeSellTrue") : keys.title;
  const std::string confirm = keys.confirm.empty() ? (buy ? "tradeBuy" : "tradeSell") : keys.confirm;
  return UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
      keys.titleText.empty() ? text(title) : QString::fromStdString(keys.titleText), rows, bundle.text("cancelButtonTitile"), std::move(cancelled), text(confirm),
      buy ? kTradeKit_BuyColour : kTradeKit_SellColour, std::move(confirmed));
}
