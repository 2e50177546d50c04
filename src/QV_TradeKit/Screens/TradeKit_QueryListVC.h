#pragma once

// The query kit of the order-book modules' query screens (time-bargain,
// turn-date): a list screen of one record per section that keeps itself
// current, and a screen of caption and value rows.
//
// TradeKit_QueryListVC: one table filling the screen, the empty-list view
// when no record shows, the reload rule (the module's notifications, coming
// back after 21 s), pull to refresh (and, for paged lists, pull at the end
// for older records), records unfolded one at a time, and the query sent
// off the main thread with refusals and failures going to the module's error
// tool. A screen supplies its query and its rows. Main thread.
//
// TradeKit_CaptionValueTable: framed panels of caption / value rows in a
// scroll view, each value found by its name.

#include <QColor>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class TradeKit_QueryListVC : public TradeKit_BaseViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  // `pagesOlder`: a pull at the end of the list asks for older records.
  TradeKit_QueryListVC(TradeKit_ScreenModule module, std::shared_ptr<platform::Clock> clock, std::string rootName,
                       std::string tableName, bool pagesOlder = false);
  ~TradeKit_QueryListVC() override;

  // The screen's query (the newest records).
  virtual void query() = 0;
  // Older records (paged lists only).
  virtual void queryOlder() {}
  // The records shown.
  virtual int rowCount() const = 0;

  platform::ui::TableView* tableView() const { return tableView_; }
  TradeKit_RefreshRule& refreshRule() { return refreshRule_; }
  const TradeKit_ExpandableRows& expandedRows() const { return rows_; }
  // The record of `section` was unfolded or folded back by its button.
  void toggleRow(int section);

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return rowCount(); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Each of `names` (posted on any thread) queries again now and on the next
  // appearance.
  void observe(std::initializer_list<const char*> names);
  // Reloads the table; the empty-list view stands in for an empty list.
  void showRows();
  // The pull controls leave their refreshing state; the busy indicator goes.
  void endRefreshing();
  std::weak_ptr<bool> alive() const { return alive_; }

  // Sends `request` on the module's live session; `done` runs on the main
  // queue while the screen lives, after refusals and failures were shown,
  // and then the pulls end.
  template <class Reply>
  void sendQuery(std::shared_ptr<const RequestVO> request, std::string who,
                 std::function<void(const TradeKit_Exchange<Reply>&)> done) {
    const auto state = module().state ? module().state() : nullptr;
    if (!state || !module().errors) return;
    TradeKit_sendQuery<Reply>(*module().errors, state, std::move(request), alive_, std::move(who),
                              [this, done = std::move(done)](const TradeKit_Exchange<Reply>& answer) {
                                if (done) done(answer);
                                endRefreshing();
                              });
  }

 private:
  std::string rootName_;
  std::string tableName_;
  bool pagesOlder_;
  TradeKit_RefreshRule refreshRule_;
  TradeKit_ExpandableRows rows_;
  platform::ui::TableView* tableView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};

// Panels of caption and value rows, in a scroll view filling `root`.
class TradeKit_CaptionValueTable {
 public:
  struct Row {
    QString caption;
    std::string name;  // the value label's object name
  };
  using Panel = std::vector<Row>;

  // Builds the panels, each framed by `border`, one under the other.
  TradeKit_CaptionValueTable(QWidget* root, const std::vector<Panel>& panels, const QColor& border);
  // The value of `name` (nothing for an unknown name).
  void setValue(const std::string& name, const QString& text, std::optional<QColor> colour = std::nullopt);
  QString value(const std::string& name) const;
  QWidget* content() const { return content_; }

 private:
  QWidget* content_ = nullptr;
};
