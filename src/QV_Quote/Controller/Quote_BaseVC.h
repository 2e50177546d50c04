#pragma once

// Base of every screen of the quote module: the kit's base screen with the
// module's bundle, its live session in the title and its commodity names;
// and what the module's screens and rows share: texts, the alert, the
// confirmation card, and one way to send a change and tell its outcome.
// Main thread.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quote/Tools/Quote_OrderRequests.h"
#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

TradeKit_ScreenModule Quote_screenModule();

inline const QColor kQuote_Red(233, 48, 56);
inline const QColor kQuote_Blue(70, 145, 241);
inline const QColor kQuote_ConfirmRed(231, 47, 46);
inline const QColor kQuote_Green(9, 132, 6);
inline const QColor kQuote_Grey(203, 204, 204);

// A text of the module's bundle.
QString Quote_text(const char* key);
// The module's alert: "promptInfo" over `message`, one "confirmButtonTitile".
void Quote_showAlert(const QString& message, std::function<void()> confirmed = {});
// The card's layout: an order's, or the quick close-out's of a close that buys or sells (its note says which).
enum class Quote_CardLayout { Order, QuickCloseBuying, QuickCloseSelling };
// The order-confirmation card, presented from the key window.
std::shared_ptr<UtilTradeOrderAlertViewController> Quote_presentCard(
    const QString& title, std::vector<UtilAlertDemo> rows, const QString& confirmTitle, const QColor& confirmColour,
    std::function<void()> confirmed, Quote_CardLayout layout = Quote_CardLayout::Order);
// A row of a card: the key's text and the value.
UtilAlertDemo Quote_cardRow(const char* key, const QString& value);

class Quote_BaseVC : public TradeKit_BaseViewController {
 public:
  Quote_BaseVC() : TradeKit_BaseViewController(Quote_screenModule()) {}
};

// What a sent change does with its outcome.
struct Quote_SendActions {
  const char* who = "";               // the class logged with a lost reply
  const char* successKey = nullptr;   // the text shown when accepted (none: nothing shown)
  // The text shown when the reply was lost: it names the request.
  const char* unknownKey = "orderOutcomeUnknown";
  std::function<void()> accepted;     // after the success text is up
  std::function<void()> afterwards;   // whatever the outcome (not Dropped)
  // A refusal the screen shows itself (else the error tool).
  std::function<void(const TradeKit_ChangeResult&)> refused;
};

// Sends the request `build` makes through `exchanger` under `key`, behind
// `screen`'s busy indicator (its touches refused until the outcome).
// Accepted: `changed` is posted, then the success text. A lost reply: the
// text of `actions.unknownKey` (the request's outcome is unknown), and both
// status notifications are posted so the lists ask again. A refusal or a reply without a return code: the error
// tool (or `actions.refused`). False when nothing was sent (one in flight).
template <class Reply>
bool Quote_sendChange(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                      Quote_OrderExchanger& exchanger, const std::string& key, Quote_OrderExchanger::Build build,
                      const char* changed, Quote_SendActions actions);
bool Quote_sendChangeWith(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                          const std::function<bool(TradeKit_ChangeExchanger::Done)>& send, const char* changed,
                          Quote_SendActions actions);

template <class Reply>
bool Quote_sendChange(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                      Quote_OrderExchanger& exchanger, const std::string& key, Quote_OrderExchanger::Build build,
                      const char* changed, Quote_SendActions actions) {
  return Quote_sendChangeWith(
      screen, alive,
      [&](TradeKit_ChangeExchanger::Done done) {
        return exchanger.send<Reply>(key, std::move(build), changed, std::move(done));
      },
      changed, std::move(actions));
}
