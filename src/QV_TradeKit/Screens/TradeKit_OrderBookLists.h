#pragma once

// What the order-book list screens (cancellations, condition orders,
// declarations, delivery quotations) do alike: the incremental list query,
// the confirmation before a withdrawal and the handling of its outcome, the
// lists of cards. Main thread.

#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_TableScreen.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "platform/ui/TableView.h"

class TradeKit_ErrorTool;

// The base of the order-book list screens: the table screen with the kit's
// exchanger on the module's state; rebuild() makes the rows again from the
// state's cache.
class TradeKit_OrderBookListScreen : public TradeKit_TableScreen {
 protected:
  TradeKit_OrderBookListScreen(TradeKit_ScreenModule module, const std::shared_ptr<TradeKit_ModuleState>& state)
      : TradeKit_TableScreen(std::move(module)), exchanger_(std::weak_ptr<TradeKit_ModuleState>(state)) {}

  virtual void rebuild() = 0;
  // The incremental query of a list of the state (TradeKit_queryChangedList):
  // asked since `time`, merged by `cache`, its update time kept by `setTime`, then rebuild().
  template <class Request, class Reply, class State, class Time, class Cache, class SetTime>
  void queryChanged(const std::weak_ptr<State>& state, Time time, Cache cache, SetTime setTime) {
    const auto live = state.lock();
    if (!live) return;
    TradeKit_queryChangedList<Request, Reply>(
        live, ((*live).*time)(), cache, setTime, alive_, module().errors, [this] { return table_; },
        [this] { rebuild(); });
  }
  // Asks the text `questionKey`; confirmed, withdraws number `number`:
  // `Request` (its orderNumber) through the exchanger under `key`, posting
  // `changed`, its outcome as TradeKit_withdrawalActions says with `requery`.
  template <class Request, class Reply, class State>
  void withdrawAfterAsking(const std::weak_ptr<State>& state, const char* questionKey, const std::string& number,
                           const char* key, const char* changed, const char* screen, std::function<void()> requery) {
    TradeKit_askToWithdraw(module().bundleName, text(questionKey), alive_,
                           [this, state, number, key, changed, screen, requery = std::move(requery)] {
                             const auto live = state.lock();
                             if (!live) return;
                             auto request = live->template newRequest<Request>();
                             request->orderNumber = number;
                             TradeKit_sendChange<Reply>(*this, alive_, exchanger_, key, std::move(request), changed,
                                                        TradeKit_withdrawalActions(screen, module().bundleName,
                                                                                   module().errors, live, alive_,
                                                                                   requery));
                           });
  }

  TradeKit_ChangeExchanger exchanger_;
};

// A list of cards of `Row`s, one a section, 5 points apart; the no-data view
// takes the table's place while there are none.
template <class Row>
class TradeKit_OrderBookCardList : public TradeKit_OrderBookListScreen {
 public:
  const std::vector<Row>& dataArray() const { return dataArray_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 5; }

 protected:
  using TradeKit_OrderBookListScreen::TradeKit_OrderBookListScreen;

  void loadCards(const char* rootName, const char* tableName, double rowHeight) {
    loadTable(rootName, tableName, QColor(240, 240, 240));
    table_->setRowHeight(rowHeight);
  }
  void showCards(std::vector<Row> rows) {
    dataArray_ = std::move(rows);
    if (!table_) return;
    table_->reloadData();
    table_->setVisible(!dataArray_.empty());
    if (headerView()) headerView()->setVisible(dataArray_.empty());
  }
  // The card of `section`, or none.
  const Row* cardAt(int section) const {
    return section >= 0 && section < static_cast<int>(dataArray_.size()) ? &dataArray_[static_cast<std::size_t>(section)]
                                                                          : nullptr;
  }

  std::vector<Row> dataArray_;
};

// A card's or row's filled button (a withdrawal, a declaration) in the
// order-book buy colour, its tag the row's; a tap runs `tapped` with the tag.
platform::ui::Button* TradeKit_cardButton(platform::ui::TableViewCell* cell, const char* name, const QString& title,
                                          const QRect& frame, std::function<void(int)> tapped);

// Sends `request` (reply of class `Reply`) off the main thread; on the main
// queue, while `alive`: the pull of `table` ends (also after a failure), a
// failure is shown by `errors`, an accepted reply goes to `take`.
template <class Reply>
void TradeKit_queryList(const std::shared_ptr<TradeKit_ModuleState>& state, std::shared_ptr<const RequestVO> request,
                        std::weak_ptr<bool> alive, const TradeKit_ErrorTool* errors,
                        std::function<platform::ui::TableView*()> table, std::function<void(const Reply&)> take);

// A list of the state asked since its update time: `Request` carries
// `updateTime`; an accepted reply's rows are merged with the state's member
// `cache` and its UT kept with `setTime`, then `rebuild` runs (also with no
// rows). As TradeKit_queryList otherwise.
template <class Request, class Reply, class State, class Cache, class SetTime>
void TradeKit_queryChangedList(const std::shared_ptr<State>& state, std::int64_t updateTime, Cache cache,
                               SetTime setTime, std::weak_ptr<bool> alive, const TradeKit_ErrorTool* errors,
                               std::function<platform::ui::TableView*()> table, std::function<void()> rebuild) {
  auto request = state->template newRequest<Request>();
  request->updateTime = TradeKit_decimal(updateTime);
  std::weak_ptr<State> weak = state;
  TradeKit_queryList<Reply>(state, std::move(request), std::move(alive), errors, std::move(table),
                            [weak, cache, setTime, rebuild = std::move(rebuild)](const Reply& reply) {
                              const auto live = weak.lock();
                              if (!live) return;
                              if (reply.resultList && reply.resultList->recs && !reply.resultList->recs->empty()) {
                                ((*live).*cache)(*reply.resultList->recs);
                                if (reply.result) ((*live).*setTime)(TradeKit_int64Of(reply.result->UT));
                              }
                              rebuild();
                            });
}

// The answer of a list query sorted as TradeKit_queryList says.
void TradeKit_takeListAnswer(const TradeKit_ChangeResult& result, const std::shared_ptr<TradeKit_ModuleState>& state,
                             const TradeKit_ErrorTool* errors, platform::ui::TableView* table,
                             const std::function<void(const ResponseVO&)>& take);

// Asks before a withdrawal: `message` with the confirm and cancel buttons
// of `bundleName`; the confirm runs `confirmed` while `alive`.
void TradeKit_askToWithdraw(const std::string& bundleName, const QString& message, std::weak_ptr<bool> alive,
                            std::function<void()> confirmed);

// The outcome of a withdrawal: accepted, "cancelOrderSuccess" whose button
// runs `requery`; unknown, `unknownKey` shown and `requery` at once.
TradeKit_ChangeActions TradeKit_withdrawalActions(const char* screen, const std::string& bundleName,
                                                  const TradeKit_ErrorTool* errors,
                                                  std::shared_ptr<TradeKit_ModuleState> state,
                                                  std::weak_ptr<bool> alive, std::function<void()> requery,
                                                  const char* unknownKey = "cancelOutcomeUnknown");

template <class Reply>
void TradeKit_queryList(const std::shared_ptr<TradeKit_ModuleState>& state, std::shared_ptr<const RequestVO> request,
                        std::weak_ptr<bool> alive, const TradeKit_ErrorTool* errors,
                        std::function<platform::ui::TableView*()> table, std::function<void(const Reply&)> take) {
  std::weak_ptr<TradeKit_ModuleState> weak = state;
  TradeKit_ChangeExchanger::fetch(
      weak, TradeKit_ChangeExchanger::onSession<Reply>(state, std::move(request)),
      [weak, alive = std::move(alive), errors, table = std::move(table), take = std::move(take)](
          const TradeKit_ChangeResult& result) {
        if (const auto live = alive.lock(); !live || !*live) return;
        TradeKit_takeListAnswer(result, weak.lock(), errors, table(), [&take](const ResponseVO& reply) {
          if (const auto* typed = dynamic_cast<const Reply*>(&reply)) take(*typed);
        });
      });
}
