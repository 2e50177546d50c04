/*
 * Gives the trading tabs their table, their queries and their quotation updates. Queries run on a
 * background queue and notifications may arrive on other threads, so both hand their work to the
 * main queue, where the rows are changed. Each such block first checks the shared alive_ flag,
 * since the tab may be gone by the time it runs. Quotations reach the rows through the followers
 * list, while the notifications named in reloadOn lead to the subclass's reload().
 */
#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

// exchanger_ is built from state_, so state_ has to stay declared before it. The state is taken
// once and may be null, which the queries check.
Quote_ListTab::Quote_ListTab() : state_(Quote_MemoryData::current()), exchanger_(state_) {}

// Cleared before the members go, so a block still queued for the main queue finds the tab dead and
// does not touch it.
Quote_ListTab::~Quote_ListTab() { *alive_ = false; }

void Quote_ListTab::loadView() {
  // table_ is null until this has run, hence the checks in methods that can be called earlier.
  const auto list = TradeKit_makeListView(*this, "quoteTab", "tableView", QColor(240, 240, 240));
  table_ = list.table;
  table_->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
  setView(list.root);
}

void Quote_ListTab::viewDidLoad() {
  Quote_BaseVC::viewDidLoad();
  table_->setGeometry(view()->rect());
  std::weak_ptr<bool> alive = alive_;
  // A keypad or keyboard shown: once the tab has its height above it, the
  // edited field's form is scrolled into sight.
  QObject::connect(&platform::ui::Keyboard::instance(), &platform::ui::Keyboard::willShow, view(), [this, alive](QRect) {
    platform::dispatch::mainQueue().async([this, alive] {
      if (const auto held = alive.lock(); held && *held) keepEditedFormInSight();
    });
  });
  tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
      Quote_MemoryData::kQuotationNotification, [this, alive](const platform::Notification& note) {
        // Posted on the quotation poll's thread; the rows change on the main queue.
        std::shared_ptr<const Quote_QuotationBatch> batch;
        // The shared pointer is copied because the note is only good during this call. Without a
        // batch it stays null, and quotesChanged then refreshes the visible rows of all
        // commodities.
        if (const auto* carried = note.value<std::shared_ptr<const Quote_QuotationBatch>>(Quote_MemoryData::kQuotationsKey))
          batch = *carried;
        platform::dispatch::mainQueue().async([this, alive, batch] {
          if (const auto held = alive.lock(); held && *held) quotesChanged(batch.get());
        });
      }));
}

void Quote_ListTab::keepEditedFormInSight() {
  // The form of the field being edited (a row's panel, the order form) in
  // what the table shows above the keypad.
  if (table_ && table_->isVisible()) table_->scrollEditedFormIntoView();
}

void Quote_ListTab::viewDidAppear(bool animated) {
  Quote_BaseVC::viewDidAppear(animated);
  addToolbarToKeyboard();
}

void Quote_ListTab::viewDidLayoutSubviews() {
  Quote_BaseVC::viewDidLayoutSubviews();
  if (table_) table_->setGeometry(view()->rect());
}

// Notifications are not merged: two posted in a row send two queries.
void Quote_ListTab::reloadOn(std::initializer_list<const char*> names) {
  std::weak_ptr<bool> alive = alive_;
  for (const char* name : names)
    tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(name, [this, alive](const platform::Notification&) {
      platform::dispatch::mainQueue().async([this, alive] {
        if (const auto held = alive.lock(); held && *held) reload();
      });
    }));
}

// query() calls this for each reply that finds the tab alive, refused or not. A load-more footer
// has to be ended by its owner.
void Quote_ListTab::endLoading() {
  hideActivityIndicatorView();
  if (auto* header = table_ ? table_->refreshHeader() : nullptr) header->endRefreshing();
}

void Quote_ListTab::scrollViewDidScroll(platform::ui::ScrollView&) {
  // Gives the pull-down to tabs that did not install one on appearing.
  if (!table_->refreshHeader()) table_->setRefreshHeader([this] { reload(); });
}

// Drops entries whose widget is gone and the row's own former entry, so a row registered again is
// not refreshed twice. `row` is a plain pointer and has to live as long as `widget`.
void Quote_ListTab::followQuotes(Quote_QuotedRow* row, QWidget* widget) {
  followers_.erase(std::remove_if(followers_.begin(), followers_.end(),
                                  [&](const Follower& f) { return !f.widget || f.row == row; }),
                   followers_.end());
  followers_.push_back({row, widget});
}

void Quote_ListTab::quotesChanged(const Quote_QuotationBatch* batch) {
  for (const Follower& follower : followers_) {
    // The widget is checked before the row is touched, as it alone tells whether the row still
    // exists.
    if (!follower.widget || follower.widget->isHidden()) continue;
    if (!batch) {
      follower.row->changePriceView();
    } else if (const auto* quote = batch->find(follower.row->quotedCommodity())) {
      // A batch naming only commodity A leaves a row of B as it is.
      follower.row->takeQuote(*quote);
    }
  }
}

void Quote_ListTab::queryOrders(std::function<void()> done) {
  if (!state_) return;
  auto request = std::make_shared<Quote_OrderQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->sessionID = state_->sessionText();
  // Only orders changed since this time are asked for.
  request->updateTime = std::to_string(state_->orderLastUpdateTime());
  auto state = state_;
  // Captures the state rather than the tab, so the rows go into the cache whose update time was
  // sent.
  query<Quote_OrderQueryResponseVO>(request, {}, [state, done](const TradeKit_Exchange<Quote_OrderQueryResponseVO>& answer) {
    if (answer.accepted() && answer.reply) {
      const auto& reply = *answer.reply;
      std::vector<Quote_OrderInfo> rows;
      if (reply.resultList && reply.resultList->orderArray) rows = *reply.resultList->orderArray;
      // An empty reply keeps the old update time, so the next query starts from the same point.
      if (!rows.empty()) {
        state->cacheOrderArray(std::move(rows));
        // A reply without a result block sets 0, and the next query asks from 0 again.
        state->setOrderLastUpdateTime(reply.result ? reply.result->updateTime() : 0);
      }
    }
    // Runs after a refusal too, so the caller can still show what is cached.
    if (done) done();
  });
}
