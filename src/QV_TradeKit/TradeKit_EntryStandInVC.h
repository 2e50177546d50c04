#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

// A screen that an entry of a trading module opened: where it comes from in
// the module's storyboards, the tab it shows and for whom.
struct TradeKit_EntryScreenInfo {
  std::string storyboard;
  std::string identifier;
  std::vector<std::string> tabs;  // tab titles of a tab container; empty for a single screen
  std::size_t selectedTab = 0;
  std::optional<std::uint64_t> functionKey;
  OneOrderVO order;  // the trader, and the commodity when one was handed in
  SharedText communicateURL;
};

// Stands in for a trading module's screens until they exist: it names the
// module (the title), the screen, its selected tab, the trader and the
// commodity, in the texts of the module's bundle.
class TradeKit_EntryStandInVC : public platform::ui::ViewController {
 public:
  const TradeKit_EntryScreenInfo& info() const { return info_; }
  // Title of the selected tab; empty for a single screen.
  std::string selectedTabTitle() const;
  // What the module's entry or container hands the screen it stands for.
  void setOrder(OneOrderVO order);
  void setCommunicateURL(SharedText communicateURL);
  void setHandedCommodity(const std::string& commodityID);
  void setHandedQuantity(const std::optional<std::string>& quantity);
  const std::optional<std::string>& handedQuantity() const { return quantity_; }
  // Gives a controller made on another thread to the main thread.
  static void moveToMainThread(platform::ui::ViewController& controller);

 protected:
  TradeKit_EntryStandInVC(std::string bundleName, const char* moduleNameKey, TradeKit_EntryScreenInfo info);
  void viewDidLoad() override;

 private:
  void refreshLines();

  std::string bundleName_;
  TradeKit_EntryScreenInfo info_;
  std::optional<std::string> quantity_;
};

// The base of one module's stand-in `Self`, a class of its own so that
// callers can tell the modules' screens apart. `Module` names its bundle
// (kBundleName) and the key of the module's name in it (kModuleNameKey).
template <class Self, class Module>
class TradeKit_ModuleStandInVC : public TradeKit_EntryStandInVC {
 public:
  // Made on any thread; the controller belongs to the main thread.
  static std::shared_ptr<Self> make(TradeKit_EntryScreenInfo info) {
    auto controller = std::make_shared<Self>(std::move(info));
    moveToMainThread(*controller);
    return controller;
  }
  explicit TradeKit_ModuleStandInVC(TradeKit_EntryScreenInfo info)
      : TradeKit_EntryStandInVC(Module::kBundleName, Module::kModuleNameKey, std::move(info)) {}
};

// A module's stand-in `StandIn` for a buy or sell screen: it takes the
// commodity and quantity its container hands over and shows them.
template <class StandIn>
class TradeKit_OrderStandInVC : public StandIn, public TradeKit_OrderHandOver {
 public:
  TradeKit_OrderStandInVC(TradeKit_EntryScreenInfo info, Side side) : StandIn(std::move(info)), side_(side) {}
  Side handOverSide() const override { return side_; }
  void setCommondityID(const std::string& commodityID) override { this->setHandedCommodity(commodityID); }
  void setSellVHolding(const std::optional<std::string>& quantity) override { this->setHandedQuantity(quantity); }

 private:
  Side side_;
};

// Registers a module's stand-in `StandIn` in `storyboard` for each of
// `identifiers` that no screen is registered for yet; `buy` and `sell` name
// the order screens (TradeKit_OrderStandInVC). `trader` gives the live
// session's trader for the stand-in to show. Main thread.
template <class StandIn>
void TradeKit_registerStandIns(const std::string& storyboard, const std::vector<std::string>& identifiers,
                               const std::string& buy, const std::string& sell,
                               std::function<std::optional<std::string>()> trader) {
  using platform::ui::Storyboard;
  const auto registered = Storyboard::registeredScreens();
  for (const std::string& identifier : identifiers) {
    if (std::find(registered.begin(), registered.end(), std::pair(storyboard, identifier)) != registered.end()) continue;
    Storyboard::registerScreen(storyboard, identifier,
                               [=]() -> std::shared_ptr<platform::ui::ViewController> {
                                 TradeKit_EntryScreenInfo info{storyboard, identifier, {}, 0, std::nullopt, {}, {}};
                                 info.order.traderID = trader();
                                 if (identifier == buy)
                                   return std::make_shared<TradeKit_OrderStandInVC<StandIn>>(
                                       std::move(info), TradeKit_OrderHandOver::Side::Buy);
                                 if (identifier == sell)
                                   return std::make_shared<TradeKit_OrderStandInVC<StandIn>>(
                                       std::move(info), TradeKit_OrderHandOver::Side::Sell);
                                 return std::make_shared<StandIn>(std::move(info));
                               });
  }
}
