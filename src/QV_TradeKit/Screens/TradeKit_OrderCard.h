#pragma once

// The confirmation card of an order: the side's title ("tradeBuyTrue" or
// "tradeSellTrue" of the module's bundle), the commodity's name
// ("oneOrder_name") and code ("oneOrder_code"), the quantity
// ("oneOrder_quantity") and the price with two decimals ("oneOrder_price"),
// a cancel button ("cancelButtonTitile") and a confirm button ("tradeBuy" or
// "tradeSell") in the side's colour. The order-book modules' cards, two rows
// to a line, and the slot a form keeps its card in.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QColor>

#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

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

// The rows an order-book card begins with: the commodity's name
// ("commodityName") and code ("commodityID"), the quantity
// ("commodityQuantity") and the price rounded to two decimals from its text
// ("commodityPrice"), captions of the module's bundle.
std::vector<UtilAlertDemo> TradeKit_orderBookCardRows(const std::string& bundleName, const std::string& name,
                                                     const std::string& code, const std::string& quantity,
                                                     const std::string& price);

// What a confirmation sends: the order taken when its card (or question) was
// made. The action returned hands that order to `send` once, whatever the
// form holds by then; a second call does nothing, and the order is dropped
// once sent.
template <class Order>
std::function<void()> TradeKit_sendOnce(Order order, std::function<void(const Order&)> send) {
  auto held = std::make_shared<std::optional<Order>>(std::move(order));
  return [held, send = std::move(send)] {
    if (!*held) return;
    const Order taken = std::move(**held);
    held->reset();
    if (send) send(taken);
  };
}

// The one confirmation card a form shows at a time, presented on the key
// window. Either button forgets the card, then runs the form's action; once
// the slot (the form) is gone they run nothing.
class TradeKit_CardSlot {
 public:
  // Makes the card with the two buttons' actions it is given.
  using Make = std::function<std::shared_ptr<UtilTradeOrderAlertViewController>(std::function<void()> cancel,
                                                                                std::function<void()> confirm)>;

  TradeKit_CardSlot() = default;
  TradeKit_CardSlot(const TradeKit_CardSlot&) = delete;
  TradeKit_CardSlot& operator=(const TradeKit_CardSlot&) = delete;
  ~TradeKit_CardSlot() { *alive_ = false; }

  void show(const Make& make, std::function<void()> confirmed, std::function<void()> cancelled = {});
  // The card of `order`, taken now: `make` builds the card from it and the
  // confirm button sends that same order (TradeKit_sendOnce).
  template <class Order>
  using MakeFor = std::function<std::shared_ptr<UtilTradeOrderAlertViewController>(
      const Order& order, std::function<void()> cancel, std::function<void()> confirm)>;
  template <class Order>
  void showOrder(Order order, const MakeFor<std::type_identity_t<Order>>& make,
                 std::function<void(const std::type_identity_t<Order>&)> send, std::function<void()> cancelled = {}) {
    show([&](std::function<void()> cancel,
             std::function<void()> confirm) { return make(order, std::move(cancel), std::move(confirm)); },
         TradeKit_sendOnce<Order>(order, std::move(send)), std::move(cancelled));
  }
  // An order-book card: `rows` two to a line under the title `titleKey`, the
  // cancel button and the confirm button `okKey` in `colour`, texts of `bundleName`.
  void showOrderBookCard(const std::string& bundleName, const char* titleKey, const char* okKey,
                         const std::vector<UtilAlertDemo>& rows, const QColor& colour,
                         std::function<void()> confirmed, std::function<void()> cancelled = {});
  // Forgets the card (its buttons still close it).
  void reset() { card_.reset(); }
  explicit operator bool() const { return card_ != nullptr; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& card() const { return card_; }

 private:
  std::shared_ptr<UtilTradeOrderAlertViewController> card_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
