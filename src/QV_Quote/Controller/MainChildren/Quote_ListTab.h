#pragma once

// What the trading tabs of the quote screen share: one table whose data
// source and delegate the tab is, the module's state, the exchanger every row
// of the tab sends through (behind the tab's busy indicator), the
// notifications it observes, and the quotations: on "broadcast_hq" only the
// rows of the commodities the reply named are refreshed. Main thread.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "QV_Quote/Quotations/Quote_QuotationMap.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

// A row or panel that follows its commodity's quotation.
class Quote_QuotedRow {
 public:
  virtual ~Quote_QuotedRow() = default;
  virtual std::string quotedCommodity() const = 0;
  virtual void changePriceView() = 0;
  // A reply's quotation of the row's commodity: the row refreshes from it.
  virtual void takeQuote(const BinaryCommodtityQuotaion& /*quote*/) { changePriceView(); }
};

class Quote_ListTab : public Quote_BaseVC,
                      public platform::ui::TableViewDataSource,
                      public platform::ui::TableViewDelegate {
 public:
  Quote_ListTab();
  ~Quote_ListTab() override;

  platform::ui::TableView* tableView() const { return table_; }
  const std::shared_ptr<Quote_MemoryData>& state() const { return state_; }
  Quote_OrderExchanger& exchanger() { return exchanger_; }
  const std::weak_ptr<bool> alive() const { return alive_; }
  bool isAlive() const { return *alive_; }

  // A row or panel that wants the quotations of its commodity (kept while
  // `widget` lives; skipped while it is hidden, as a row the table keeps
  // for reuse is).
  void followQuotes(Quote_QuotedRow* row, QWidget* widget);
  // The rows of the commodities `batch` names refresh (all without a batch).
  void quotesChanged(const Quote_QuotationBatch* batch);

  // A close order of a row's panel was accepted: a tab that lists holdings
  // folds the panel, takes a holding closed whole off the list at once and
  // asks for the holdings again. `holdingID` is empty for a close by
  // commodity and side.
  struct ClosedHolding {
    std::string commodityID;
    std::string holdingID;
    bool buyHolding = true;
    std::int64_t quantity = 0;  // closed
  };
  virtual void closeAccepted(const ClosedHolding& /*closed*/) {}

  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  // Asks the server again (a pull, a notification).
  virtual void reload() = 0;
  // Observes `names`; each reloads the list on the main queue.
  void reloadOn(std::initializer_list<const char*> names);
  // The pull-down refresh ends and the busy indicator goes.
  void endLoading();
  // Scrolls the form of the field being edited into what the table shows.
  void keepEditedFormInSight();
  // Sends the query `request` off the main thread behind the busy
  // indicator; `accepts` the return codes taken as an answer (-202: nothing
  // to list). On the main queue while the tab lives: a failure or refusal
  // goes to the error tool, then `done` gets the exchange.
  template <class Reply>
  void query(std::shared_ptr<const RequestVO> request, TradeKit_Accepts accepts,
             std::function<void(const TradeKit_Exchange<Reply>&)> done);
  // The incremental order query: the order cache merged, then `done`.
  void queryOrders(std::function<void()> done);

  std::shared_ptr<Quote_MemoryData> state_;
  Quote_OrderExchanger exchanger_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::ui::TableView* table_ = nullptr;
  std::vector<platform::ObserverToken> tokens_;

 private:
  struct Follower {
    Quote_QuotedRow* row;
    QPointer<QWidget> widget;
  };
  std::vector<Follower> followers_;
  void showQueryFailure(TradeKit_Outcome outcome, std::int64_t code, const std::string& message);
};

template <class Reply>
void Quote_ListTab::query(std::shared_ptr<const RequestVO> request, TradeKit_Accepts accepts,
                          std::function<void(const TradeKit_Exchange<Reply>&)> done) {
  auto state = state_;
  if (!state) return;
  showActivityIndicatorView();
  std::weak_ptr<bool> alive = alive_;
  platform::dispatch::globalQueue().async([this, state, alive, request = std::move(request), accepts = std::move(accepts),
                                           done = std::move(done)] {
    auto answer = state->template send<Reply>(request, accepts);
    platform::dispatch::mainQueue().async([this, alive, answer = std::move(answer), done] {
      if (const auto held = alive.lock(); !held || !*held) return;
      endLoading();
      showQueryFailure(answer.outcome, answer.code, answer.message);
      if (done) done(answer);
    });
  });
}
