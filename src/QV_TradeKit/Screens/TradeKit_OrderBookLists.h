#pragma once

// What the order-book list screens (cancellations, condition orders,
// declarations, delivery quotations) do alike: the incremental list query,
// the confirmation before a withdrawal and the handling of its outcome.
// Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/TableView.h"

class TradeKit_ErrorTool;

// The base of the order-book list screens: the kit's exchanger on the
// module's state, the flag the work queued for the screen checks (false
// once it goes), and the table, which forgets its data source and delegate
// when the screen goes.
class TradeKit_OrderBookListScreen : public TradeKit_BaseViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  platform::ui::TableView* tableView() const { return table_; }

 protected:
  TradeKit_OrderBookListScreen(TradeKit_ScreenModule module, const std::shared_ptr<TradeKit_ModuleState>& state)
      : TradeKit_BaseViewController(std::move(module)), exchanger_(std::weak_ptr<TradeKit_ModuleState>(state)) {}
  ~TradeKit_OrderBookListScreen() override {
    *alive_ = false;
    if (table_) {
      table_->setDataSource(nullptr);
      table_->setDelegate(nullptr);
    }
  }

  // The module bundle's text of `key`.
  QString text(const char* key) const { return platform::ui::Bundle::named(module().bundleName).text(key); }

  TradeKit_ChangeExchanger exchanger_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::ui::TableView* table_ = nullptr;
};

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
