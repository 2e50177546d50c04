/*
 * Shows a fixed table of launch rows and opens the module screen behind the one tapped. A tap goes
 * through btnLogonClick, which logs on with the stored settings, fills a trader from the reply and
 * asks the module's entry for the screen. The row's section selects the entry call and its
 * function key goes along as an argument, except for the quick order. Whenever the launcher
 * appears, it logs the entry out.
 */
#include "QV_Issue/Controller/Issue_StaticTableViewController.h"

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace {

// An unset key reads as an empty string, so callers test for emptiness and not for absence.
std::string issueDeveloperSetting(const char* key) {
  return platform::UserDefaults::standard()->getString(key).value_or("");
}

std::string issueDeveloperText(const char* key) {
  return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key).toStdString();
}

}  // namespace

bool Issue_StaticTableViewController::enabled() {
  return platform::UserDefaults::standard()->getBool(kEnabledKey).value_or(false);
}

bool Issue_StaticTableViewController::registerScreen() {
  if (!enabled()) return false;
  platform::ui::Storyboard::registerScreen(kStoryboard, kIdentifier,
                                           [] { return std::make_shared<Issue_StaticTableViewController>(); });
  return true;
}

// The list is built once and shared, so the Row pointers from rowAt stay valid. Its sections must
// agree with numberOfSectionsInTableView, which gives 4, and with the switch in btnLogonClick.
const std::vector<Issue_StaticTableViewController::Row>& Issue_StaticTableViewController::rows() {
  static const std::vector<Row> all = {
      {0, 0, "买入"},         {0, 1, "卖出"}, {0, 2, "撤单"},         {0, 3, "持仓"}, {0, 4, "查询"},
      {1, 5, "申购"},         {1, 6, "增发配售"}, {1, 7, "申购查询"},
      {2, 8, "提货单注册"},   {2, 9, "过户"}, {2, 10, "提货单查询"}, {2, 11, "查询费用"},
      {3, 0, "快速下单"},
  };
  return all;
}

// Counts matches inside the section, so the order of rows() is the order on screen. For section 1,
// row 2, the five rows of section 0 are skipped and the third match is returned, with function key
// 7. An index beyond the section gives null.
const Issue_StaticTableViewController::Row* Issue_StaticTableViewController::rowAt(platform::ui::IndexPath indexPath) const {
  int seen = 0;
  for (const Row& row : rows()) {
    if (row.section != indexPath.section) continue;
    if (seen++ == indexPath.row) return &row;
  }
  return nullptr;
}

int Issue_StaticTableViewController::numberOfRowsInSection(platform::ui::TableView&, int section) {
  int count = 0;
  for (const Row& row : rows()) count += row.section == section ? 1 : 0;
  return count;
}

platform::ui::TableViewCell* Issue_StaticTableViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath indexPath) {
  auto* cell = table.dequeueReusableCell("launcherRow");
  // A new cell is made when none can be reused. The text is set either way, since a reused cell
  // may still carry another row's title.
  if (!cell) cell = new platform::ui::TableViewCell("launcherRow");
  const Row* row = rowAt(indexPath);
  cell->textLabel()->setText(row ? row->title : QString());
  return cell;
}

void Issue_StaticTableViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(QString::fromStdString(issueDeveloperText("developerTitle")));
  // The servlet address is read once, on load, while the account settings are read again at each
  // logon.
  communicateURL_ = issueDeveloperSetting(kServletKey);
  table_ = new platform::ui::TableView(view(), platform::ui::TableView::Style::Grouped);
  table_->setObjectName("issueLauncherTable");
  table_->setRowHeight(44);
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->reloadData();
}

void Issue_StaticTableViewController::viewDidLayoutSubviews() {
  // Layout may run before viewDidLoad has made the table, hence the check.
  if (table_) table_->setGeometry(view()->rect());
}

void Issue_StaticTableViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  IssueTrade::entry()->logout();  // every launch starts afresh
}

void Issue_StaticTableViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                             platform::ui::IndexPath indexPath) {
  table.deselectRow(indexPath);
  btnLogonClick(indexPath);
}

void Issue_StaticTableViewController::btnLogonClick(platform::ui::IndexPath indexPath) {
  const Row* row = rowAt(indexPath);
  // An unknown row and an empty servlet address end in the same alert, before any request is made.
  if (!row || communicateURL_.empty()) {
    TradeKit_presentAlert(IssueTrade::kBundleName, issueDeveloperText("developerNoServlet"));
    return;
  }
  auto request = std::make_shared<LogonReqVO>();
  request->userID = issueDeveloperSetting(kAccountKey);
  request->password = issueDeveloperSetting(kPasswordKey);
  request->encryptStr = issueDeveloperSetting(kLogonKeyKey);
  HttpTrade channel(communicateURL_);
  // The calling thread waits here until the exchange ends, so the screen does not respond
  // meanwhile.
  const auto response = channel.sendSynchronousRequestVO(request);
  const auto* reply = dynamic_cast<const LogonRepVO*>(response.get());
  // A null response makes the cast null as well, so the first test stops before response->error()
  // is reached. A reply of another type is caught the same way.
  if (!reply || response->error() || !reply->result) {
    VLOG_INFO("LogonRepVO error=%s", response && response->error() ? "transport" : "no reply");
    TradeKit_presentAlert(IssueTrade::kBundleName, issueDeveloperText("developerLogonFailed"));
    return;
  }
  // The exchange worked but the logon was refused: the server's own message is shown, or an empty
  // one if it sent none.
  if (!reply->result->isLogonSuccess()) {
    TradeKit_presentAlert(IssueTrade::kBundleName, reply->result->retMessage().value_or(""));
    return;
  }
  TraderVO trader;
  // The dereference is valid because userID was assigned above, even if only with an empty string.
  trader.traderID = *request->userID;
  trader.marketID = issueDeveloperSetting(kMarketKey);
  trader.sessionID = reply->result->tradingSessionID();
  trader.tradeModelID = "1";
  const auto entry = IssueTrade::entry();
  const auto key = E_IssueFunctionKey(row->functionKey);
  std::shared_ptr<platform::ui::ViewController> screen;
  switch (row->section) {
    case 0: screen = entry->gotoMainTradeViewByTraderVO(trader, key, communicateURL_, nullptr); break;
    case 1: screen = entry->gotoIssueSubscribeViewByByTraderVO(trader, key, communicateURL_, nullptr); break;
    case 2: screen = entry->gotoBillManagementViewByByTraderVO(trader, key, communicateURL_, nullptr); break;
    default: {
      OneOrderVO order;
      // Only the trader part of the order is assigned; the order's own fields keep their defaults.
      // The row's function key is not used in this branch.
      static_cast<TraderVO&>(order) = trader;
      screen = entry->getQuickTradeViewByTradeVO(order, communicateURL_);
    }
  }
  // The entry may return no screen, in which case the launcher simply stays in place.
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}
