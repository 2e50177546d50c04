#pragma once

// A developer's launcher of the quote module, outside the trade account
// manager: a tap on a row logs a test trader on to a quote trading servlet
// ("user_login", through the kit's developer logon) and opens, for rows 0 to
// 4, the trading screen on that tab through the module's entry, and for row
// 5 the quick order window of a test commodity; a later row logs on and
// opens nothing. It exists only with the user default
// "QuoteDeveloperScreens" on (off by default). The servlet, the trader, the
// password and the logon key come from the user defaults below (the market
// and the commodity too, "test" and "Ag10" when unset): nothing secret is
// built in, and neither the password nor the session is logged. Main thread.

#include <QString>
#include <memory>
#include <string>

#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "platform/ui/TableView.h"

class Quote_LogoTableViewController : public Quote_BaseVC,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kEnabledKey = "QuoteDeveloperScreens";
  static constexpr const char* kServletKey = "QuoteDeveloperServlet";
  static constexpr const char* kTraderKey = "QuoteDeveloperTrader";
  static constexpr const char* kPasswordKey = "QuoteDeveloperPassword";
  static constexpr const char* kLogonKeyKey = "QuoteDeveloperLogonKey";
  static constexpr const char* kMarketKey = "QuoteDeveloperMarket";
  static constexpr const char* kCommodityKey = "QuoteDeveloperCommodity";
  static constexpr const char* kStoryboard = "Quote_Developer";
  static constexpr const char* kIdentifier = "Quote_LogoTableViewController";
  static constexpr int kRows = 6;

  static bool enabled();
  // Registers the launcher when enabled(); whether it is registered.
  static bool registerScreen();

  // Logs on and opens the screen of `row` (blocking); the screen pushed, or null.
  std::shared_ptr<platform::ui::ViewController> openRow(int row);
  platform::ui::TableView* tableView() const { return table_; }

  int numberOfRowsInSection(platform::ui::TableView&, int) override { return kRows; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  std::string communicateURL_;
  platform::ui::TableView* table_ = nullptr;
};
