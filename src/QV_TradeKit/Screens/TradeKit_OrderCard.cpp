/*
 * Builds the cards that ask the user to confirm an order, and keeps the one a form has open.
 * TradeKit_orderCard makes a whole card from the form's fields, while TradeKit_orderBookCardRows
 * gives just the first rows, to which a module can add its own before showOrderBookCard. Every
 * card shown through the slot passes TradeKit_CardSlot::show, which wraps the form's two actions
 * so that a button first empties the slot and then acts. The slot's alive flag keeps a card that
 * outlives its form from calling into it.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"

#include <vector>

#include "platform/foundation/NumberText.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

std::shared_ptr<UtilTradeOrderAlertViewController> TradeKit_orderCard(const std::string& bundleName, bool buy,
                                                                      const std::string& commodityName,
                                                                      const TradeKit_OrderFormFields& form,
                                                                      std::function<void()> cancelled,
                                                                      std::function<void()> confirmed,
                                                                      const TradeKit_OrderCardKeys& keys) {
  const auto bundle = platform::ui::Bundle::named(bundleName);
  // A typed "12.5" shows as "12.50", or stays "12.5" with priceAsTyped. Only the card's text
  // changes; `form` keeps what was typed.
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
  // titleText wins over the title key, and the key over the side's default; the confirm button has
  // no ready-made text, only a key or the default.
  const std::string title = keys.title.empty() ? (buy ? "tradeBuyTrue" : "tradeSellTrue") : keys.title;
  const std::string confirm = keys.confirm.empty() ? (buy ? "tradeBuy" : "tradeSell") : keys.confirm;
  return UtilTradeOrderAlertViewController::initWithTitleWithDemoMutableArray(
      keys.titleText.empty() ? text(title) : QString::fromStdString(keys.titleText), rows, bundle.text("cancelButtonTitile"), std::move(cancelled), text(confirm),
      buy ? kTradeKit_BuyColour : kTradeKit_SellColour, std::move(confirmed));
}

std::vector<UtilAlertDemo> TradeKit_orderBookCardRows(const std::string& bundleName, const std::string& name,
                                                     const std::string& code, const std::string& quantity,
                                                     const std::string& price) {
  const auto bundle = platform::ui::Bundle::named(bundleName);
  return {
      UtilAlertDemo::initWithKey(bundle.text("commodityName"), QString::fromStdString(name)),
      UtilAlertDemo::initWithKey(bundle.text("commodityID"), QString::fromStdString(code)),
      UtilAlertDemo::initWithKey(bundle.text("commodityQuantity"), QString::fromStdString(quantity)),
      UtilAlertDemo::initWithKey(bundle.text("commodityPrice"), QString::fromStdString(TradeKit_twoDecimals(price))),
  };
}

void TradeKit_CardSlot::show(const Make& make, std::function<void()> confirmed, std::function<void()> cancelled) {
  // A weak pointer, so that an open card does not keep the flag alive. It fails to lock once the
  // slot is destroyed, and the flag itself is already false while the slot's destructor runs.
  const std::weak_ptr<bool> alive = alive_;
  const auto forget = [this, alive](const std::function<void()>& then) {
    if (const auto live = alive.lock(); !live || !*live) return;
    // The slot is emptied before the action runs: an action that opens another card would
    // otherwise have it wiped here, and one that tests the slot would still find it taken.
    card_.reset();
    if (then) then();
  };
  // `make` takes cancel first and confirm second, the reverse of show's own parameters. Both have
  // the same type, so the compiler would not notice a swap.
  card_ = make([forget, cancelled = std::move(cancelled)] { forget(cancelled); },
               [forget, confirmed = std::move(confirmed)] { forget(confirmed); });
  platform::ui::Window::presentOnKeyWindow(card_, false);
}

void TradeKit_CardSlot::showOrderBookCard(const std::string& bundleName, const char* titleKey, const char* okKey,
                                          const std::vector<UtilAlertDemo>& rows, const QColor& colour,
                                          std::function<void()> confirmed, std::function<void()> cancelled) {
  // show calls this maker before it returns, so capturing the parameters by reference is enough.
  show(
      [&](std::function<void()> cancel, std::function<void()> confirm) {
        const auto bundle = platform::ui::Bundle::named(bundleName);
        return UtilTradeOrderAlertViewController::initWithTitleWithTwoDemoMutableArray(
            bundle.text(titleKey), rows, bundle.text("cancelButtonTitile"), std::move(cancel), bundle.text(okKey),
            colour, std::move(confirm));
      },
      std::move(confirmed), std::move(cancelled));
}
