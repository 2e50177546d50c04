#pragma once

// The funds flow (tab "流水查询"): the transfers between a start and an end
// date ("funds_records", both "yyyy-MM-dd", inclusive), first asked as soon
// as the screen loads for today, then by the search button and whenever a
// transfer's outcome was unknown. A start after the end sends nothing. Each
// transfer is one section of one row, short (102 points) or, for at most one
// at a time, long (137 points, with the date and the note); the long one
// stays at its position across queries. A refused or failed query keeps the
// rows shown. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include "QV_Bank/Controller/Bank/QV_BankBaseVC.h"
#include "QV_Bank/Controller/Bank/QV_BankFundsFlowTexts.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class QV_BankFundsFlowVC : public QV_BankBaseVC,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
 public:
  static constexpr double kShortHeight = 102;
  static constexpr double kLongHeight = 137;

  QV_BankFundsFlowVC();

  // Checks the dates and asks the server.
  void queryFundsFlow();
  void searchBtnClick();
  // The row buttons: unfold `section` (folding another), fold it back.
  void replaceCellClass(int section);
  void replaceShortCell(int section);

  const std::vector<FundsRecord>& dataArray() const { return dataArray_; }
  int selectIndexSection() const { return expandable_.selectIndexSection(); }
  platform::ui::TableView* mainTableView() const { return mainTableView_; }
  platform::ui::TextField* startDateTF() const { return startDateTF_; }
  platform::ui::TextField* endDateTF() const { return endDateTF_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return expandable_.isLong(path.section) ? kLongHeight : kShortHeight;
  }
  double heightForHeaderInSection(platform::ui::TableView&, int section) override { return section == 0 ? 0 : 4; }
  bool shouldHighlightRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return false; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  std::string screenName() const override { return "QV_BankFundsFlowVC"; }

 private:
  void hiddenKeyBoard();
  void fillCell(platform::ui::TableViewCell& cell, int section, bool isLong);

  std::vector<FundsRecord> dataArray_;
  std::optional<QV_BankFundsFlowTexts> texts_;  // made again with every list
  TradeKit_ExpandableRows expandable_;
  int flowAsk_ = 0;
  std::unique_ptr<TradeKit_DateRange> range_;
  platform::ObserverToken fundsChanged_;
  platform::ui::TableView* mainTableView_ = nullptr;
  platform::ui::TextField* startDateTF_ = nullptr;
  platform::ui::TextField* endDateTF_ = nullptr;
  platform::ui::Button* searchBtn_ = nullptr;
};
