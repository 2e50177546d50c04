#pragma once

// What the order-book modules' forms (buy and sell, the quick window, the
// condition order, the declaration panel, the single-holding panel) make
// alike: their colours, buttons and fields, the lit choice among their type
// buttons, the keypad look and the available-quantity question. Main thread
// but for the pure functions.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"

class TradeKit_ErrorTool;
namespace platform::ui {
class Button;
class Picker;
class TextField;
class TextFieldDelegate;
}  // namespace platform::ui

// The buy side (the sell side is kTradeKit_SellColour), the lit choice of a
// form's types and kinds, and what is idle or off.
inline const QColor kTradeKit_OrderBookBuyColour(231, 47, 46);
inline const QColor kTradeKit_ChosenColour(255, 128, 0);
inline const QColor kTradeKit_IdleColour(166, 166, 166);
inline QColor TradeKit_orderBookSideColour(bool buy) { return buy ? kTradeKit_OrderBookBuyColour : kTradeKit_SellColour; }

// A form's button `name` in `parent`: white title, corners of `corner`, a tap runs `tapped`.
platform::ui::Button* TradeKit_formButton(QWidget* parent, const char* name, const QString& title,
                                          std::function<void()> tapped, int corner = 3);
// A form's field `name` in `parent`: a border of `border`, centred text, `delegate` its text delegate.
platform::ui::TextField* TradeKit_formField(QWidget* parent, const char* name, const QColor& border,
                                            platform::ui::TextFieldDelegate* delegate);
// Lights button `chosen` of `buttons` in `lit`, the others idle; like a
// chosen segment, the lit one takes no tap.
void TradeKit_lightChoice(const std::vector<platform::ui::Button*>& buttons, int chosen, const QColor& lit);

// A form's commodity field and the picker under it: the commodities of
// `list` as "code(name)"; `shown` in the field, its row chosen in the picker.
void TradeKit_listCommodities(platform::ui::Picker& picker, const std::vector<TradeKit_OrderBookCommodity>& list);
void TradeKit_showCommodityIn(platform::ui::TextField& field, platform::ui::Picker& picker,
                              const std::vector<TradeKit_OrderBookCommodity>& list,
                              const TradeKit_OrderBookCommodity& shown);
// Sets the field's text at the field's own font size or, when that is wider
// than the field, at the largest size from 11 pixels up that fits (a field
// shows the start of a text that does not fit even then). Again after the
// field changes its width.
void TradeKit_fitFieldText(platform::ui::TextField& field);
// The commodity of `code` in `list`, or none.
const TradeKit_OrderBookCommodity* TradeKit_findCommodity(const std::vector<TradeKit_OrderBookCommodity>& list,
                                                          const std::string& code);

// The quantity keypad of a module: its bundle's "keyboardDelete", its file prefix.
template <class Module>
const TradeKit_KeypadLook& TradeKit_orderBookKeypadLook() {
  static const TradeKit_KeypadLook look{Module::kBundleName, "keyboardDelete", Module::kFilePrefix};
  return look;
}

// "query_buy_or_sell_quantity" of a form, `Request` filled by the caller's
// `request` (the trader and session): the commodity, side, order type ("1"
// open, "2" close, "3" turn) and the price as typed.
template <class Request>
std::shared_ptr<Request> TradeKit_quantityRequest(std::shared_ptr<Request> request, const std::string& commodityID,
                                                  bool buy, const std::string& orderType, const std::string& price) {
  request->commodityID = commodityID;
  request->bsFlag = buy ? "1" : "2";
  request->orderType = orderType;
  request->price = price;
  return request;
}

// The quantity available an answer of class `Reply` gives: an accepted
// one's QUANTITY, or nothing. Nothing else is told but a refusal that ends
// the session and a failure (`tell` runs with them); a dropped one is not.
template <class Reply>
std::optional<std::string> TradeKit_availableQuantityOf(const TradeKit_ChangeResult& result,
                                                        const TradeKit_ErrorTool* errors,
                                                        const std::function<void(const TradeKit_ChangeResult&)>& tell);
bool TradeKit_tellsQuantityFailure(const TradeKit_ChangeResult& result, const TradeKit_ErrorTool* errors);

template <class Reply>
std::optional<std::string> TradeKit_availableQuantityOf(const TradeKit_ChangeResult& result,
                                                        const TradeKit_ErrorTool* errors,
                                                        const std::function<void(const TradeKit_ChangeResult&)>& tell) {
  if (result.outcome == TradeKit_ChangeOutcome::Accepted) {
    const auto* reply = dynamic_cast<const Reply*>(result.reply.get());
    return reply && reply->result ? reply->result->QUANTITY : std::nullopt;
  }
  if (TradeKit_tellsQuantityFailure(result, errors)) tell(result);
  return std::nullopt;
}
