#pragma once

// The trading screen's query tab: six queries in three groups (commodity
// information and firm funds; trades and orders; holdings and holding
// details). A tap pushes a new screen of the query, made from its storyboard
// by its identifier; a query whose screen is not registered opens nothing.
// Main thread.

#include <string>
#include <vector>

#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "platform/ui/TableView.h"

class Query_EnquiryViewController : public Quote_BaseVC,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  // One entry: its title's text key, its storyboard and its identifier.
  struct Entry {
    const char* titleKey;
    const char* storyboard;
    const char* identifier;
  };
  static const std::vector<std::vector<Entry>>& entries();

  platform::ui::TableView* tableView() const { return tableView_; }
  // The screen of the entry at `path`, made and pushed; whether one was.
  bool openQuery(platform::ui::IndexPath path);

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 18; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  std::vector<std::vector<QString>> dataArray_;
  platform::ui::TableView* tableView_ = nullptr;
};

// Registers the query tab in the trading screen's storyboard and the
// screens of commodity information, firm funds and holding details under
// their storyboards; the developer launcher only with its setting on.
void Quote_registerEnquiryScreens();
