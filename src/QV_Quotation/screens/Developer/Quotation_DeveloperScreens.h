#pragma once

// Screens for trying the quotation module on its own, without the
// application frame: a launcher that starts the module against a test
// quotation server, and a table that opens trade views for a test commodity.
// They exist only when the user default "QuotationDeveloperScreens" is on
// (off by default); every address and test value is a user default too, so
// the product carries no test server, account or commodity of its own.
// Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class Quotation_FrameBridge;
class QuotationCommunicate;

namespace quotation_developer {
// The switch, and the settings the screens read.
inline constexpr const char* kEnabledKey = "QuotationDeveloperScreens";
inline constexpr const char* kServerIPKey = "QuotationTestServerIP";
inline constexpr const char* kServerPortKey = "QuotationTestServerPort";
inline constexpr const char* kServerHttpPortKey = "QuotationTestServerHttpPort";
inline constexpr const char* kFileServerKey = "QuotationTestFileServer";
// A list of maps with "marketID", "marketName", "marketLogo" and "hqi".
inline constexpr const char* kMarketsKey = "QuotationTestMarkets";
inline constexpr const char* kMarketIDKey = "QuotationTestMarketID";
inline constexpr const char* kCommodityIDKey = "QuotationTestCommodityID";
// Storyboard and identifiers.
inline constexpr const char* kStoryboard = "Quotation_Test";
inline constexpr const char* kWelcome = "Quotation_WelcomeVC";
inline constexpr const char* kTest = "Quotation_TestVC";
inline constexpr const char* kMainTest = "Quotation_MianTestVC";

bool enabled();
}  // namespace quotation_developer

// The navigation controller of the stand-alone run, holding the launcher.
class Quotation_WelcomeVC : public platform::ui::NavigationController {
 public:
  Quotation_WelcomeVC();
};

// Starts the module against the test quotation server and shows its quote
// view as the window's root.
class Quotation_TestVC : public platform::ui::ViewController {
 public:
  Quotation_TestVC();

  void multiQuotePageClickHandle();
  void myCommodityClickHandle();

  // The start record the launcher builds from the settings: the test
  // server's address and ports, the test markets, the file server and the
  // trade modes "1" and "3".
  static QuotationStartVO startRecord();
  // The module the last set-up started (tests).
  const std::shared_ptr<QuotationCommunicate>& module() const { return module_; }

 protected:
  void loadView() override;

 private:
  void setUp();
  std::shared_ptr<QuotationCommunicate> module_;
};

// A table whose rows open the trade views for the test commodity on the buy
// side: rows 0 to 3 the frame's full trade view for the trade modes "1",
// "3", "4" and "6"; rows 4 to 6 the trade account manager's quick order view
// for "1", "3" and "4" (rows 4 and 5 with the test commodity), placed as a
// child at y 300, 300 points high.
class Quotation_MianTestVC : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  static constexpr int kRows = 7;

  Quotation_MianTestVC();
  // The frame to ask; by default the quotation module's.
  void setFrameWorkCommunicate(std::shared_ptr<Quotation_FrameBridge> frame) { frame_ = std::move(frame); }

  // The trade record of a row.
  static TradeVO tradeForRow(int row);
  platform::ui::TableView* tableView() const { return table_; }

  int numberOfRowsInSection(platform::ui::TableView&, int) override { return kRows; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

 protected:
  void loadView() override;

 private:
  std::shared_ptr<Quotation_FrameBridge> frame() const;
  std::shared_ptr<Quotation_FrameBridge> frame_;
  platform::ui::TableView* table_ = nullptr;
};

// Registers the three screens under "Quotation_Test" when the developer
// switch is on; otherwise registers nothing and answers false.
bool Quotation_registerDeveloperScreens();
