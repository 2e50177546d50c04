/*
 * Binds the buy or sell screen to one module's state and message types, so the screen itself
 * handles only plain commodities, quotes and holdings. The state is held weakly and locked for
 * each piece of work; once it is gone, the commodity list is empty and no order is sent. Quotes
 * pass from the poll through a notification to the main queue, where the alive flag is checked
 * before the screen is touched. Quantity and holding queries use the exchanger's fetch, while
 * orders go through the exchanger set in the constructor.
 */
#pragma once

// An order-book module's buy or sell screen (TradeKit_OrderBookOrderVC) on
// its state `State` and its traits `Module`: the commodities with their
// direct breeds, the form's own quotation poll, "query_buy_or_sell_quantity",
// "order_submit" through the kit's exchanger, "holding_query", the search
// over the module's commodities and the quotation of a holding. Besides what
// TradeKit_OrderBookPolls and the state read, `Module` names
// QuantityRequest/Reply, OrderSubmitRequest/Reply, HoldingQueryRequest/Reply,
// kOrderNotification, kDelayOrderNotification, kCommodityChangeNotification
// and kSearchLayout. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderVC.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "QV_TradeKit/Thread/TradeKit_OrderBookPolls.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"

// The commodity of a module's row as the forms know it; `direct`: the firm
// trades its breed directly.
template <class Row>
TradeKit_OrderBookCommodity TradeKit_orderBookCommodityOf(const Row& row, bool direct) {
  TradeKit_OrderBookCommodity c;
  // Row fields are optional; a missing code or name becomes an empty string, so the forms need not
  // handle absence.
  c.code = row.commodityID.value_or("");
  c.name = row.commodityName.value_or("");
  c.lowerLimit = TradeKit_doubleOf(row.downLim);
  c.upperLimit = TradeKit_doubleOf(row.upLim);
  c.step = TradeKit_doubleOf(row.spreadPrice);
  c.quantityStep = TradeKit_doubleOf(row.spreadQuantity);
  c.tradeMode = TradeKit_int32Of(row.tradeMode);
  c.direct = direct;
  c.reference = TradeKit_doubleOf(row.lastPrice);
  return c;
}

// Gives one entry for each row, in the state's own order. The picker helpers find rows by position
// and rely on a stable order.
template <class State>
std::vector<TradeKit_OrderBookCommodity> TradeKit_orderBookCommodities(const State& state) {
  std::vector<TradeKit_OrderBookCommodity> out;
  for (const auto& row : state.commodities()->list)
    out.push_back(TradeKit_orderBookCommodityOf(row, state.isDirectBreed(row.breedID)));
  return out;
}

// A quotation reply's first row as a form shows it.
template <class Reply>
std::optional<TradeKit_DepthQuote> TradeKit_depthQuoteOf(const Reply& reply) {
  // Each level of the reply can be missing, and front() on an empty list is undefined, so all
  // three are checked first.
  if (!reply.resultList || !reply.resultList->recs || reply.resultList->recs->empty()) return std::nullopt;
  const auto& row = reply.resultList->recs->front();
  // The levels start empty and are filled in the reply's order. A row without depth data still
  // gives a quote with its prices.
  TradeKit_DepthQuote quote{row.commodityID.value_or(""), row.high.value_or(""), row.low.value_or(""),
                            row.last.value_or(""), row.change.value_or(""), {}};
  if (row.bsl && row.bsl->BSs)
    for (const auto& level : *row.bsl->BSs)
      quote.levels.push_back({level.buyPrice.value_or(""), level.buyQuantity.value_or(""),
                              level.sellPrice.value_or(""), level.sellQuantity.value_or("")});
  return quote;
}

// Observes `Module`'s quotation poll (posted on its thread): each quotation
// goes to `take` on the main queue while `alive`.
template <class State, class Module>
platform::ObserverToken TradeKit_observeDepthQuotes(std::weak_ptr<bool> alive,
                                                    std::function<void(const TradeKit_DepthQuote&)> take) {
  using Reply = typename Module::CommodityDataQueryReply;
  // The handler runs where the poll posts, so the reply is reduced to a plain quote there and only
  // that copy crosses to the main queue.
  return platform::NotificationCenter::defaultCenter().addObserver(
      Module::kCommodityHqNotification, [alive, take](const platform::Notification& note) {
        const auto* reply = note.value<std::shared_ptr<const Reply>>(TradeKit_OrderBookPolls<State, Module>::kReplyKey);
        // Covers both a notification without a reply under the key and one that carries an empty
        // pointer.
        if (!reply || !*reply) return;
        const auto quote = TradeKit_depthQuoteOf(**reply);
        if (!quote) return;
        platform::dispatch::mainQueue().async([alive, take, quote] {
          // The flag is tested when the block runs, not when it is queued, because the screen can
          // be destroyed in between.
          if (const auto live = alive.lock(); live && *live) take(*quote);
        });
      });
}

// Asks `Module`'s "query_buy_or_sell_quantity" on `state`'s session off the
// main thread (TradeKit_quantityRequest); `got` on the main queue with the
// quantity, or nothing after a refusal or failure, told as
// TradeKit_availableQuantityOf says.
template <class Module, class State>
void TradeKit_askOrderBookQuantity(const std::shared_ptr<State>& state, const TradeKit_ErrorTool* errors,
                                   const std::string& commodityID, bool buy, const std::string& orderType,
                                   const std::string& price, std::function<void(std::optional<std::string>)> got) {
  // Without a state `got` is never called, so a caller must not depend on an answer.
  if (!state) return;
  using Reply = typename Module::QuantityReply;
  const std::weak_ptr<TradeKit_ModuleState> weak = state;
  auto request = TradeKit_quantityRequest(state->template newRequest<typename Module::QuantityRequest>(), commodityID,
                                          buy, orderType, price);
  TradeKit_ChangeExchanger::fetch(
      weak, TradeKit_ChangeExchanger::onSession<Reply>(state, std::move(request)),
      [weak, errors, got = std::move(got)](const TradeKit_ChangeResult& result) {
        // `errors` can be dereferenced here because `tell` runs only after
        // TradeKit_tellsQuantityFailure has found it non-null. The capture by reference holds
        // because `tell` is called before this expression ends.
        got(TradeKit_availableQuantityOf<Reply>(
            result, errors, [&](const TradeKit_ChangeResult& failure) { TradeKit_showFailure(*errors, weak.lock(), failure); }));
      });
}

// The module's commodities and recent choices for the kit's search: a
// choice moves to the front (at most 32767 kept), and the state keeps them.
template <class State>
TradeKit_CommodityShelf<typename State::CommodityRow> TradeKit_orderBookShelf() {
  using Row = typename State::CommodityRow;
  using Rows = std::vector<Row>;
  TradeKit_CommodityShelf<Row> shelf;
  shelf.commodities = []() -> std::shared_ptr<const Rows> {
    // The current state is looked up on each call and not captured, so a shelf kept across a
    // change of state works on the new one.
    const auto state = State::current();
    if (!state) return std::make_shared<const Rows>();
    auto commodities = state->commodities();
    // The aliasing pointer points at the inner list but shares ownership of the whole commodities
    // object, so the rows stay valid while the search holds it.
    return std::shared_ptr<const Rows>(commodities, &commodities->list);
  };
  shelf.updateHistory = [](const std::optional<Row>& chosen) {
    const auto state = State::current();
    if (!state) return Rows{};
    Rows history = state->commodityHistoryArray();
    // Without a choice the history is returned as it is and nothing is saved.
    if (chosen) {
      const auto same = std::find_if(history.begin(), history.end(),
                                     [&](const Row& row) { return row.commodityID == chosen->commodityID; });
      // The old entry is removed before the new one goes in front, so the choice is not listed
      // twice: A, B, C with C chosen becomes C, A, B.
      if (same != history.end()) history.erase(same);
      history.insert(history.begin(), *chosen);
      // A new choice on a full history of 32767 makes 32768, and the oldest entry at the back is
      // dropped.
      if (history.size() >= 32768) history.pop_back();
      state->setCommodityHistoryArray(history);
      state->saveCommodityHistoryArray();
    }
    return history;
  };
  shelf.setHistory = [](Rows rows) {
    if (const auto state = State::current()) {
      state->setCommodityHistoryArray(std::move(rows));
      state->saveCommodityHistoryArray();
    }
  };
  return shelf;
}

// Fills the hooks of TradeKit_OrderBookOrderVC for one module. It keeps at most one quotation
// poll, which is redirected when the commodity changes and dropped when quotes stop.
template <class State, class Module>
class TradeKit_OrderBookOrderOf : public TradeKit_OrderBookOrderVC {
 public:
  using Polls = TradeKit_OrderBookPolls<State, Module>;

  // The screen stays with the state that is current at construction, even if State::current()
  // later gives another. The exchanger gets the same state, also weakly.
  TradeKit_OrderBookOrderOf(TradeKit_ScreenModule module, Side side,
                            const TradeKit_OrderBookOrderTypes& types = TradeKit_orderBookOpenClose())
      : TradeKit_OrderBookOrderVC(std::move(module), side, types), state_(State::current()) {
    setExchanger(std::make_shared<TradeKit_ChangeExchanger>(std::weak_ptr<TradeKit_ModuleState>(state_.lock())));
  }
  // The flag goes false before the poll is told to stop, so a quote already waiting on the main
  // queue is discarded and does not reach a destroyed screen.
  ~TradeKit_OrderBookOrderOf() override {
    *alive_ = false;
    if (poll_) poll_->pleaseStop();
  }
  bool isPolling() const { return poll_ != nullptr; }

 protected:
  void viewDidLoad() override {
    TradeKit_OrderBookOrderVC::viewDidLoad();
    tokens_.push_back(
        TradeKit_observeDepthQuotes<State, Module>(alive_, [this](const TradeKit_DepthQuote& quote) { takeQuote(quote); }));
    // The form works on copies of the state's rows, including price limits and last price, so a
    // new trade day means reading them again.
    tokens_.push_back(TradeKit_observeOnMain(Module::kChangeTradeDayNotification, alive_, [this] { reloadCommodities(); }));
  }

  std::vector<TradeKit_OrderBookCommodity> commodities() const override {
    const auto state = state_.lock();
    return state ? TradeKit_orderBookCommodities(*state) : std::vector<TradeKit_OrderBookCommodity>{};
  }
  void startQuotes(const std::string& code) override {
    // A running poll is pointed at the new code instead of being replaced, so going from one
    // commodity to another does not start a second poll.
    if (poll_) {
      poll_->setSubject(code);
      return;
    }
    const auto state = state_.lock();
    // A disposed state may still be locked, so it is checked separately; no poll is started on it.
    if (!state || state->isDisposed()) return;
    poll_ = Polls::makeCommodityPoll(state, code);
    poll_->start();
  }
  // Dropping the pointer as well makes the next startQuotes() build a new poll instead of setting
  // a subject on a stopped one.
  void stopQuotes() override {
    if (poll_) poll_->pleaseStop();
    poll_.reset();
  }
  void askAvailable(const std::string& commodityID, const std::string& orderType, const std::string& price,
                    std::function<void(std::optional<std::string>)> got) override {
    // The query asks for the buy side, hence the negation: a sell screen passes false, which
    // becomes bsFlag "2".
    TradeKit_askOrderBookQuantity<Module>(state_.lock(), module().errors, commodityID, !isSell(), orderType, price,
                                          std::move(got));
  }
  bool sendOrder(const TradeKit_OrderSubmitWire& wire, TradeKit_ChangeExchanger::Done done) override {
    const auto state = state_.lock();
    // False here means that nothing was sent and `done` will not run, so the caller has to end its
    // own waiting state.
    if (!state) return false;
    auto request = state->template newRequest<typename Module::OrderSubmitRequest>();
    TradeKit_fillOrderSubmit(*request, wire);
    return exchanger()->template exchange<typename Module::OrderSubmitReply>(
        kSubmitKey, std::move(request), Module::kOrderNotification, std::move(done));
  }
  void loadHoldings(std::function<void(std::optional<std::vector<TradeKit_OrderBookHolding>>)> got) override {
    const auto state = state_.lock();
    // As with the quantity query, `got` is not called when the state is already gone.
    if (!state) return;
    auto request = state->template newRequest<typename Module::HoldingQueryRequest>();
    request->commodityID = "";
    const TradeKit_ErrorTool* errors = module().errors;
    std::weak_ptr<State> weak = state;
    TradeKit_ChangeExchanger::fetch(
        std::weak_ptr<TradeKit_ModuleState>(state),
        TradeKit_ChangeExchanger::onSession<typename Module::HoldingQueryReply>(state, request),
        [weak, errors, got = std::move(got)](const TradeKit_ChangeResult& result) {
          const auto live = weak.lock();
          // A state that vanished while the query was under way counts as a failure even if the
          // answer was accepted. `got` still runs, with nothing, so the caller learns that the
          // query has ended.
          if (result.outcome != TradeKit_ChangeOutcome::Accepted || !live) {
            if (errors && live) TradeKit_showFailure(*errors, live, result);
            got(std::nullopt);
            return;
          }
          // A reply of another class or without rows leaves `rows` empty. `got` then receives the
          // result for no holdings, which differs from the nothing given after a failure.
          const auto* reply = dynamic_cast<const typename Module::HoldingQueryReply*>(result.reply.get());
          std::vector<typename Module::HoldingRow> rows;
          if (reply && reply->resultList && reply->resultList->recs) rows = *reply->resultList->recs;
          // Both lookups capture the locked state, which keeps it alive while the holdings are
          // built.
          got(TradeKit_orderBookHoldings(
              std::move(rows), [live](const std::string& id) { return live->getCommodityNameWithCommodityID(id); },
              [live](const std::string& id) {
                // A commodity no longer in the list gives a trade unit of 0.
                const auto* c = live->commodities()->find(id);
                return c ? static_cast<double>(TradeKit_int32Of(c->tradeUnit)) : 0.0;
              }));
        });
  }
  void openQuotation(const std::string& code) override {
    if (const auto state = state_.lock()) TradeKit_openQuotation(*this, *state, Module::kTradeModeID, code);
  }
  void presentSearch(std::function<void(std::optional<std::string>)> chosen) override {
    using Search = TradeKit_RecordSearchViewController<typename State::CommodityRow>;
    auto search = std::make_shared<Search>(module(), QString::fromLatin1(Module::kSearchLayout),
                                           TradeKit_orderBookShelf<State>());
    search->setSearchFinishBlock([chosen = std::move(chosen)](const std::optional<typename State::CommodityRow>& pick) {
      // Closing without a pick and picking a row without an ID both reach the caller as nothing.
      chosen(pick ? pick->commodityID : std::nullopt);
    });
    search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    presentViewController(std::move(search), true);
  }
  std::vector<const char*> holdingNotifications() const override {
    return {Module::kTradeNotification, Module::kDelayOrderNotification, Module::kOrderNotification};
  }
  const char* commodityChangeNotification() const override { return Module::kCommodityChangeNotification; }
  const char* orderNotification() const override { return Module::kOrderNotification; }
  std::string guideFlagKey() const override { return TradeKit_OrderBookDefaults::kFirstBuyOrSellOrderKey; }
  // The look is a static, one for each Module, so the returned reference stays valid after the
  // screen is gone.
  const TradeKit_KeypadLook& keypadLook() const override { return TradeKit_orderBookKeypadLook<Module>(); }

 private:
  // Weak, so that an open screen does not keep a state alive; methods lock it and must cope with
  // null.
  std::weak_ptr<State> state_;
  // Set by startQuotes() and cleared by stopQuotes(); isPolling() reads null as no poll.
  std::shared_ptr<TradeKit_TickThread> poll_;
};
