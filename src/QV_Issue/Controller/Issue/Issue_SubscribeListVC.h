#pragma once

// Base of the subscription lists (the issue list, the placement list and the
// three date-range queries): one record per table section, drawn short; a
// button unfolds a record into its long form, one at a time; an optional
// action button per record; optional start and end date fields with a search
// button; pull to refresh; the no-data view for an empty list. A refused or
// failed query keeps the rows shown. Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue/Issue_SubscribeRows.h"
#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/ui/TableView.h"

struct Issue_SubscribeListStyle {
  const char* titleKey = "";
  double shortHeight = 100;
  double longHeight = 100;  // equal to shortHeight: records do not unfold
  bool dateRange = false;
  const char* actionKey = nullptr;  // the action button's title key; none without
  bool actionOnlyWhenLong = false;
};

class Issue_SubscribeListVC : public Issue_BaseViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  explicit Issue_SubscribeListVC(Issue_SubscribeListStyle style);
  ~Issue_SubscribeListVC() override;

  // Asks the server again (the search button, a pull, a notification).
  void query();
  // The unfold or fold-back button of `section`.
  void toggle(int section);

  const std::vector<Issue_ListRow>& rows() const { return rows_; }
  int selectIndexSection() const { return expandable_.selectIndexSection(); }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::TextField* startDateTF() const { return startDateTF_; }
  platform::ui::TextField* endDateTF() const { return endDateTF_; }
  double heightOfSection(int section) const;

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(rows_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return heightOfSection(path.section);
  }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // Sends the list's request; `start` and `end` are the date fields' texts
  // (already checked) or empty without date fields.
  virtual void sendQuery(const std::string& start, const std::string& end) = 0;
  // The alert text when the start date lies after the end date.
  virtual QString rangeErrorText() const;
  // The action button of `section` was tapped.
  virtual void actionTapped(int /*section*/) {}

  // Runs `request` on the module's session; an accepted reply's rows
  // (`rowsOf`) replace the list.
  template <class Reply>
  void fetch(std::shared_ptr<const RequestVO> request, std::function<std::vector<Issue_ListRow>(const Reply&)> rowsOf);
  // Fills U and S_I (and the dates) of a request of the module.
  template <class Request>
  void fillSession(Request& request, const std::string& start, const std::string& end) const;

  std::shared_ptr<Issue_MemoryData> state() const { return state_; }
  std::weak_ptr<bool> alive() const { return alive_; }
  static QString text(const char* key);

 private:
  void applyResult(const Issue_OrderResult& result,
                   const std::function<std::vector<Issue_ListRow>(const ResponseVO&)>& rowsOf);
  void buildCell(platform::ui::TableViewCell& cell, int section);

  Issue_SubscribeListStyle style_;
  std::shared_ptr<Issue_MemoryData> state_;
  std::vector<Issue_ListRow> rows_;
  TradeKit_ExpandableRows expandable_;
  std::unique_ptr<TradeKit_DateRange> range_;
  platform::ui::TableView* tableView_ = nullptr;
  platform::ui::TextField* startDateTF_ = nullptr;
  platform::ui::TextField* endDateTF_ = nullptr;
  platform::ui::Button* searchButton_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class Reply>
void Issue_SubscribeListVC::fetch(std::shared_ptr<const RequestVO> request,
                                  std::function<std::vector<Issue_ListRow>(const Reply&)> rowsOf) {
  if (!state_) return;
  if (style_.dateRange) showActivityIndicatorView();
  std::weak_ptr<bool> alive = alive_;
  Issue_OrderExchanger::fetch(state_, Issue_OrderExchanger::onSession<Reply>(state_, std::move(request)),
                              [this, alive, rowsOf = std::move(rowsOf)](const Issue_OrderResult& result) {
                                const auto held = alive.lock();
                                if (!held || !*held) return;
                                applyResult(result, [&rowsOf](const ResponseVO& reply) {
                                  return rowsOf(static_cast<const Reply&>(reply));
                                });
                              });
}

template <class Request>
void Issue_SubscribeListVC::fillSession(Request& request, const std::string& start, const std::string& end) const {
  if (!state_) return;
  request.userID = state_->session().traderID;
  request.sessionID = state_->sessionText();
  if constexpr (requires { request.startDate; }) {
    request.startDate = start;
    request.endDate = end;
  }
}
