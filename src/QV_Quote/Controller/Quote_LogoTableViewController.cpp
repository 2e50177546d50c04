/*
 * Shows a developer's launcher table whose rows open the quote module's trading screens. A tap
 * builds a trader from stored settings, asks the module's entry for the screen that belongs to the
 * row, and pushes it. The launcher is registered as a screen only when its setting enables it.
 */
#include "QV_Quote/Controller/Quote_LogoTableViewController.h"

#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TradeKit/Screens/TradeKit_DeveloperLogonVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace {

// Treats a setting stored as an empty string like a missing one, so an empty market setting still
// gives "test". `fallback` must not be null, as it is made into a std::string.
std::string quoteDeveloperSetting(const char* key, const char* fallback = "") {
  const auto value = platform::UserDefaults::standard()->getString(key).value_or("");
  return value.empty() ? fallback : value;
}

}  // namespace

bool Quote_LogoTableViewController::enabled() { return TradeKit_DeveloperLogonVC::enabled(kEnabledKey); }

bool Quote_LogoTableViewController::registerScreen() {
  return TradeKit_DeveloperLogonVC::registerIfEnabled(kEnabledKey, kStoryboard, kIdentifier, [] {
    return std::make_shared<Quote_LogoTableViewController>();
  });
}

void Quote_LogoTableViewController::viewDidLoad() {
  Quote_BaseVC::viewDidLoad();
  setLogoTitle(Quote_text("developerTitle"));
  table_ = new platform::ui::TableView(view(), platform::ui::TableView::Style::Grouped);
  table_->setObjectName(QStringLiteral("quoteLauncherTable"));
  table_->setRowHeight(44);
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->reloadData();
}

void Quote_LogoTableViewController::viewDidLayoutSubviews() {
  Quote_BaseVC::viewDidLayoutSubviews();
  // Layout can be asked for before viewDidLoad() has made the table.
  if (table_) table_->setGeometry(view()->rect());
}

platform::ui::TableViewCell* Quote_LogoTableViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                   platform::ui::IndexPath path) {
  auto* cell = table.dequeueReusableCell(QStringLiteral("launcherRow"));
  if (!cell) cell = new platform::ui::TableViewCell(QStringLiteral("launcherRow"));
  // Row 3 takes the text "developerRow3". The temporary string lives until the whole statement
  // ends, so its pointer stays valid during the call.
  cell->textLabel()->setText(Quote_text(("developerRow" + std::to_string(path.row)).c_str()));
  return cell;
}

void Quote_LogoTableViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                           platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  openRow(path.row);
}

// Reads the settings on every call, so edited values apply to the next tap. Returns null, and
// pushes nothing, when no trader could be made or the row has no screen.
std::shared_ptr<platform::ui::ViewController> Quote_LogoTableViewController::openRow(int row) {
  communicateURL_ = quoteDeveloperSetting(kServletKey);
  auto trader = TradeKit_developerLogon(QuoteTrade::kBundleName, communicateURL_, quoteDeveloperSetting(kTraderKey),
                                        quoteDeveloperSetting(kPasswordKey), quoteDeveloperSetting(kLogonKeyKey));
  if (!trader) return nullptr;
  trader->marketID = quoteDeveloperSetting(kMarketKey, "test");
  trader->tradeModelID = Quote_MemoryData::kTradeModelID;
  const auto entry = QuoteTrade::entry();
  std::shared_ptr<platform::ui::ViewController> screen;
  // Rows 0 to 4 are used directly as the function key, so the order of the rows must match the
  // values of E_QuoteFunctionKey.
  if (row >= 0 && row <= 4) {
    screen = entry->gotoMainTradeViewByTradeVO(*trader, E_QuoteFunctionKey(row), communicateURL_, nullptr);
  } else if (row == 5) {
    OneOrderVO order;
    // Assigns only the trader part of the order. The order's own fields are filled in afterwards.
    static_cast<TraderVO&>(order) = *trader;
    order.commodityID = quoteDeveloperSetting(kCommodityKey, "Ag10");
    order.buyOrSell = 0;
    screen = entry->getQuickTradeViewByTradeVO(order, communicateURL_);
  }
  // Without a navigation controller the screen isn't pushed, but the caller still receives it.
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
  return screen;
}
