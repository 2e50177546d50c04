#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "platform/ui/ViewController.h"

// A screen that an entry of the quote module opened: where it comes from in
// the module's storyboards, the tab it shows and for whom.
struct Quote_EntryScreenInfo {
  std::string storyboard;
  std::string identifier;
  std::vector<std::string> tabs;  // tab titles of a tab container; empty for a single screen
  std::size_t selectedTab = 0;
  std::optional<std::uint64_t> functionKey;
  OneOrderVO order;  // the trader, and the commodity when one was handed in
  SharedText communicateURL;
};

// Stands in for the quote module's screens until they exist: it names the
// module, the screen, its selected tab, the trader and the commodity.
class Quote_EntryStandInVC : public platform::ui::ViewController {
 public:
  // Made on any thread; the controller belongs to the main thread.
  static std::shared_ptr<Quote_EntryStandInVC> make(Quote_EntryScreenInfo info);
  explicit Quote_EntryStandInVC(Quote_EntryScreenInfo info);

  const Quote_EntryScreenInfo& info() const { return info_; }
  // Title of the selected tab; empty for a single screen.
  std::string selectedTabTitle() const;

 protected:
  void viewDidLoad() override;

 private:
  Quote_EntryScreenInfo info_;
};
