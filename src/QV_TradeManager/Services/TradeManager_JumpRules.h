#pragma once

// The decisions of a jump into a trading module and of the trade tab's
// screens that need no screen and no network: which accounts fit a trade
// request, the trade-mode rewrite, which module serves a trade mode, the
// function keys of the home page's panel buttons, the order in which the
// account choosers list their rows, the home page's panel layout and the
// my-funds refresh countdown.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"

// Trading modules by the trade modes they serve.
enum class TradeManager_TradeModule { None, Issue, Quote, TimeBargain, TurnDate, Bank };

// Panels of the trading home page.
enum class TradeManager_PanelKind { Issue, Quote, TimeBargain, Bank, TurnDate };

struct TradeManager_JumpRules {
  // ---- candidate accounts of a trade request ----

  // One account as the candidate rules see it: its key ("market+trader")
  // and its market.
  struct Account {
    std::string key;
    SharedText marketID;
  };
  // A chosen account: a logged-on one (index into the logged-on list) or a
  // bound one (index into the binding list).
  struct Candidate {
    bool loggedOn = true;
    std::size_t index = 0;
    bool operator==(const Candidate&) const = default;
  };
  // Logged-on accounts of the market first, in their given order; then, only
  // while binding is unlocked, bound accounts of the market whose key is not
  // logged on. Market IDs compare as exact texts; an absent market ID fits
  // no request. Skipped bound accounts are told to `log` with the reason.
  static std::vector<Candidate> filterCandidates(const std::vector<Account>& loggedOn, bool bindingUnlocked,
                                                 const std::vector<Account>& bound, const SharedText& marketID,
                                                 const std::function<void(const std::string&)>& log = {});

  // Same text, both present.
  static bool sameText(const SharedText& a, const SharedText& b) { return a && b && *a == *b; }

  // ---- trade modes and modules ----

  // A trader that entered through trade mode "8" trades "1" requests in "8":
  // the request itself is changed. True when it was rewritten.
  static bool rewriteTradeMode(const SharedText& entranceTradeModelID, TradeVO& trade);
  // "1" and "8" issue, "3" quote, "4" time-bargain, "9" turn-date, "6" bank.
  static TradeManager_TradeModule moduleForTradeMode(const SharedText& tradeModeID);
  // Function key of an order screen of the issue module: 1 (sell) for a
  // non-zero side, else 0 (buy).
  static unsigned issueOrderFunctionKey(std::uint64_t buyOrSell) { return buyOrSell != 0 ? 1u : 0u; }

  // ---- panel buttons ----

  // Issue panel: tags 0-7 are the keys themselves, 10-13 keys 8-11, every
  // other tag key 0.
  static unsigned issueFunctionKeyForTag(std::int64_t tag);
  // Quote panel: tags 0-4 are the keys themselves, every other tag key 0.
  static unsigned quoteFunctionKeyForTag(std::int64_t tag);
  // Delivery containers of the time-bargain and turn-date panels: tab = tag - 5.
  static std::int64_t deliveryTabForTag(std::int64_t tag) { return tag - 5; }

  // ---- account choosers ----

  // The rows of a chooser: sorted by trader ID as plain text (so "1000"
  // before "200" before "30"); an absent ID sorts as the empty text. The
  // order of equal IDs is kept.
  template <class T, class TraderIdOf>
  static void sortByTraderID(std::vector<T>& rows, TraderIdOf traderIdOf) {
    std::stable_sort(rows.begin(), rows.end(), [&](const T& a, const T& b) {
      const SharedText& x = traderIdOf(a);
      const SharedText& y = traderIdOf(b);
      return x.value_or(std::string()) < y.value_or(std::string());
    });
  }
  // Only a tap on the background area, which carries this tag, closes a
  // chooser (or the account switcher) without a choice.
  static constexpr int kBackgroundTag = 1000;
  static bool closesWithoutChoice(int touchedTag) { return touchedTag == kBackgroundTag; }
};

// Where the home page places its panels and rows for a trader's trade modes.
struct TradeManager_HomeLayout {
  static constexpr int kFirstY = 140;
  static constexpr int kGap = 10;
  static constexpr int kPanelX = 5;
  static constexpr int kChangePasswordHeight = 45;
  static constexpr int kLogOffHeight = 50;

  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };
  struct Placement {
    TradeManager_PanelKind panel;
    Rect frame;
    bool operator==(const Placement&) const = default;
  };

  std::vector<Placement> panels;  // in trade-mode order; a repeated mode repeats its panel
  Rect changePasswordRow;
  Rect logOffRow;
  int contentHeight = 0;

  static int panelHeight(TradeManager_PanelKind panel);
  // The panel of a trade mode: "8" counts as 1, any other text as its
  // leading integer; modes without a panel give none.
  static std::optional<TradeManager_PanelKind> panelForTradeMode(const SharedText& tradeModeID);
  static TradeManager_HomeLayout make(const std::vector<SharedText>& tradeModeIDs, int screenWidth);
};

// The my-funds refresh button: after a successful refresh it stays disabled
// for 60 seconds, its label counting the seconds down.
class TradeManager_RefreshCountdown {
 public:
  static constexpr int kPeriodSeconds = 60;
  static constexpr int kIdleWidth = 46;
  static constexpr int kCountingWidth = 80;

  struct ButtonState {
    bool enabled = true;
    int width = kIdleWidth;
    std::string label;  // "同步" or "剩余:%.2d秒"
    bool operator==(const ButtonState&) const = default;
  };

  // Seconds left for a refresh made at `lastRefresh` (seconds since 1970),
  // seen at `now`: 60 less the whole seconds elapsed.
  static int remainingAt(double lastRefresh, double now);
  static ButtonState idle();
  static ButtonState counting(int remaining);

  explicit TradeManager_RefreshCountdown(int remaining) : remaining_(remaining) {}
  // One tick of the timer: the button's state, and whether the countdown
  // is over (the timer then stops).
  ButtonState tick();
  bool finished() const { return finished_; }
  int remaining() const { return remaining_; }

 private:
  int remaining_;
  bool finished_ = false;
};
