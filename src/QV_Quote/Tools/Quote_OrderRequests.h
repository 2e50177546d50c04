#pragma once

// The quote module's change requests as its screens fill them, and the
// exchanger that sends them off the main thread on the module's session,
// one per key at a time (a double confirmation sends once). Every builder
// writes the fields in the request's element order; agency fields stay empty.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_Quote/Records/Quote_OrderRecords.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_OrderForms.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"

Quote_FormCommodity Quote_formCommodityOf(const Quote_CommodityQueryInfo& info);

// Who sends: the trader, the session as decimal text and the counterparty member.
struct Quote_OrderIdentity {
  std::string traderID;
  std::string sessionID;
  std::string otherID;
};

// An "order_s" of any kind.
struct Quote_MarketOrder {
  bool buy = true;               // BUY_SELL "1", else "2"
  std::string commodityID;
  // Plain strings: the record is handed to the thread that sends it.
  std::string price;             // as sent (Quote_orderPriceText)
  std::string quantity;          // as typed
  bool close = false;            // SETTLE_BASIS "2", else "1"
  std::string dotDiff = "0";
  std::string holdingID;         // set: CLOSEMODE "2" with HOLDING_ID; empty: CLOSEMODE "1"
};
std::shared_ptr<Quote_OrderSSubmitRequestVO> Quote_marketOrderRequest(const Quote_OrderIdentity& who,
                                                                      const Quote_MarketOrder& order);
// A price as every request carries it: the shortest plain text (no
// exponent) that reads back as the same number, in the C locale (3850, 211.5).
std::string Quote_orderPriceText(double price);

// The typed price and stops go as the numbers they read as ("3850.0": 3850).
std::shared_ptr<Quote_OrderXSubmitRequestVO> Quote_limitOrderRequest(const Quote_OrderIdentity& who,
                                                                     const Quote_LimitForm& form,
                                                                     const std::string& commodityID);
std::shared_ptr<Quote_OrderCancelRequestVO> Quote_cancelRequest(const Quote_OrderIdentity& who,
                                                                const std::string& orderNO);
// Stops of a position: TY is the closing side ("2" for a buy position); a
// price not armed goes as "0", an armed one as the number it reads as.
std::shared_ptr<Quote_SetLossProfitRequestVO> Quote_setStopsRequest(const Quote_OrderIdentity& who,
                                                                    const std::string& holdingID,
                                                                    const std::string& commodityID,
                                                                    const Quote_StopForm& form);
// TYPE "1" withdraws the stop-loss, "2" the take-profit.
std::shared_ptr<Quote_WithDrawLossProfitRequestVO> Quote_withdrawStopRequest(const Quote_OrderIdentity& who,
                                                                             const std::string& holdingID,
                                                                             const std::string& commodityID,
                                                                             bool stopLoss);

// The exchanger of the quote screens, on the live module session.
class Quote_OrderExchanger : public TradeKit_ChangeExchanger {
 public:
  using Build = std::function<std::shared_ptr<const RequestVO>(const Quote_OrderIdentity&)>;
  explicit Quote_OrderExchanger(std::weak_ptr<Quote_MemoryData> state)
      : TradeKit_ChangeExchanger(std::weak_ptr<TradeKit_ModuleState>(state.lock())), state_(std::move(state)) {}

  // Builds the request for the session's trader (the counterparty asked of
  // the server first when not known yet, off the main thread) and sends it
  // under `key`; false when nothing was sent.
  template <class Reply>
  bool send(const std::string& key, Build build, const char* changed, Done done) {
    auto state = state_.lock();
    if (!state) return false;
    Quote_OrderIdentity who;
    if (!identity(who.traderID, who.sessionID)) return false;
    return exchange(
        key,
        [state, who, build = std::move(build)]() mutable {
          if (const auto other = state->getOtherFirmInfo()) who.otherID = other->eMemberID.value_or("");
          return TradeKit_typedAnswer<Reply>(state->sendAndSort(build(who)));
        },
        changed, std::move(done));
  }

 private:
  std::weak_ptr<Quote_MemoryData> state_;
};
