#pragma once

// The query menu of an order-book module's trade container: a grouped list
// of rows, two to a section (the last may hold one), each naming a query
// screen by its title key, the storyboard that makes it and its identifier
// there. Choosing a row makes a new screen and pushes it onto the navigation
// stack that holds the container. Main thread.

#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "platform/ui/TableView.h"

class TradeKit_QueryMenuVC : public TradeKit_BaseViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  struct Entry {
    const char* titleKey;
    const char* storyboard;
    const char* identifier = nullptr;  // the screen's in the storyboard; null: the storyboard's name
  };
  // A row's entry: 2 x section + row.
  static int entryIndex(platform::ui::IndexPath path) { return 2 * path.section + path.row; }

  TradeKit_QueryMenuVC(TradeKit_ScreenModule module, std::vector<Entry> entries, std::string rootName,
                       std::string tableName = "mainTableView");
  const std::vector<Entry>& menuEntries() const { return entries_; }
  platform::ui::TableView* tableView() const { return table_; }
  // The screen of the row at `path`, made and pushed; whether one was.
  bool openEntry(platform::ui::IndexPath path);

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(entries_.size() + 1) / 2; }
  int numberOfRowsInSection(platform::ui::TableView&, int section) override {
    return std::min<int>(2, int(entries_.size()) - 2 * section);
  }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 18; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void loadView() override;
  void viewDidLayoutSubviews() override;

 private:
  std::vector<Entry> entries_;
  std::string rootName_;
  std::string tableName_;
  platform::ui::TableView* table_ = nullptr;
};
