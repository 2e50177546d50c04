#pragma once

// The trading modules' entries as the trade tab calls them: one operation
// per screen that a jump or a home-page panel opens. Each hands the module
// the store's bridge where the entry takes one. A module that refuses its
// set-up shows its own alert and gives nothing. Screens are made on the
// main thread; the order-book modules' set-ups run anywhere.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"

namespace platform::ui {
class ViewController;
}

struct TradeManager_TradeModuleEntries {
  using Screen = std::shared_ptr<platform::ui::ViewController>;

  // Home-page panels.
  static Screen issueMainTrade(const TraderVO& trader, unsigned functionKey, const std::string& address);
  static Screen issueSubscribe(const TraderVO& trader, unsigned functionKey, const std::string& address);
  static Screen issueBill(const TraderVO& trader, unsigned functionKey, const std::string& address);
  static std::optional<std::string> issueBillManagementWebURL(const TraderVO& trader, const std::string& address);
  static Screen quoteMainTrade(const TraderVO& trader, unsigned functionKey, const std::string& address);
  // Time-bargain and turn-date open in two steps: the set-up of the trade
  // (or, `delivery`, of the delivery) opening, whose three loading requests
  // block the caller (any thread; false when the module refused and told
  // the user), then on the main thread the container on the key's tab.
  static bool timeBargainSetUp(const TraderVO& trader, const std::string& address, bool delivery);
  static Screen timeBargainContainer(std::int64_t functionKey, bool delivery);
  static bool turnDateSetUp(const TraderVO& trader, const std::string& address, bool delivery);
  static Screen turnDateContainer(std::int64_t functionKey, bool delivery);
  static Screen bankMain(const TraderVO& trader, std::int64_t functionKey, const std::string& address);
  static Screen bankFundsPassword(const TraderVO& trader, const std::string& address);
};
