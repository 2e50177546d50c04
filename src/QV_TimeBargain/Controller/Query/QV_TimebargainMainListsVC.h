#pragma once

// The query tab of the time-bargain trade container ("查询"): the seven
// query screens in four sections (commodity terms and funds; trades and
// orders; holdings and holdings by price; condition orders). Choosing a row
// pushes that screen, made from the storyboard of its name, onto the
// navigation stack that holds the container. Main thread.

#include <array>
#include <string>

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "platform/ui/TableView.h"

class QV_TimebargainMainListsVC : public QV_TimebargainBaseVC,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainMainListsVC";
  struct Entry {
    const char* titleKey;
    const char* storyboard;  // also the screen's identifier in it
  };
  static const std::array<Entry, 7>& entries();
  // A row's entry: 2 x section + row.
  static int entryIndex(platform::ui::IndexPath path) { return 2 * path.section + path.row; }

  platform::ui::TableView* tableView() const { return table_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 4; }
  int numberOfRowsInSection(platform::ui::TableView&, int section) override { return section == 3 ? 1 : 2; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 18; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void loadView() override;
  void viewDidLayoutSubviews() override;

 private:
  platform::ui::TableView* table_ = nullptr;
};
