#pragma once

// The trade hub's query tab: five queries in three groups (commodity and
// firm funds; trades and orders; holding details). A tap pushes a new
// screen of the chosen query, made from the storyboard named after it.
// Main thread.

#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "platform/ui/TableView.h"

class Issue_EnquiryViewController : public Issue_BaseViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  // Screen identifiers per section; each is also its storyboard's name.
  static const std::vector<std::vector<std::string>>& screenIdentifiers();

  platform::ui::TableView* tableView() const { return tableView_; }
  // The screen a tap on the row opens, made and pushed.
  void openQuery(platform::ui::IndexPath path);

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int section) override {
    return static_cast<int>(dataArray_[static_cast<std::size_t>(section)].size());
  }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 18; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void initData();

  std::vector<std::vector<QString>> dataArray_;
  platform::ui::TableView* tableView_ = nullptr;
};
