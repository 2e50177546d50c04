#pragma once

// A developer's launcher of the issue module, outside the trade account
// manager: it logs a test trader on to an issue trading servlet and opens the
// module's screens through the entry as the trade manager would. It exists
// only with the user default "IssueDeveloperScreens" on (off by default); the
// servlet, the account, its password and the logon key come from the user
// defaults below: nothing is built in. The password is never logged.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class Issue_StaticTableViewController : public platform::ui::ViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kEnabledKey = "IssueDeveloperScreens";
  static constexpr const char* kServletKey = "IssueDeveloperServlet";
  static constexpr const char* kAccountKey = "IssueDeveloperAccount";
  static constexpr const char* kPasswordKey = "IssueDeveloperPassword";
  static constexpr const char* kLogonKeyKey = "IssueDeveloperLogonKey";
  static constexpr const char* kMarketKey = "IssueDeveloperMarket";
  static constexpr const char* kStoryboard = "Issue_Developer";
  static constexpr const char* kIdentifier = "Issue_StaticTableViewController";

  static bool enabled();
  // Registers the launcher when enabled(); whether it is registered.
  static bool registerScreen();

  // Sections: trade hub, subscription hub, bill management, quick order;
  // the row is the function key.
  struct Row {
    int section;
    int functionKey;
    QString title;
  };
  static const std::vector<Row>& rows();

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 4; }
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                      platform::ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  // Logs the account on and opens the row's screen (main thread, blocking).
  void btnLogonClick(platform::ui::IndexPath indexPath);

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

 private:
  const Row* rowAt(platform::ui::IndexPath indexPath) const;
  std::string communicateURL_;
  platform::ui::TableView* table_ = nullptr;
};
