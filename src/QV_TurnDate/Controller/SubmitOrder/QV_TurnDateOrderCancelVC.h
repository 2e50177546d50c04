#pragma once

// The cancel tab ("撤单") of the turn-date trade container: the trader's
// orders in state "1" or "2" from the session's order cache, one card each,
// brought up to date with "my_order_query" since the cache's update time on
// every appearance, on the module's order and trade notifications (also
// while another tab shows) and on a pull. A card's cancel button asks to
// withdraw that card's order ("order_cancel" for its OR_N, one in flight per
// order number); its quotation button opens the commodity's quotation. A
// withdrawal accepted posts "QV_TurnDatebroadcast_order" and the list is
// queried again; a lost reply says the outcome is unknown and re-queries.
// Main thread.

#include <memory>
#include <string>
#include <vector>

#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class QV_TurnDate_MemoryData;

// One card of the cancel screen.
struct QV_TurnDateOrderCancelRow {
  std::string commodityName;
  std::string commodityID;
  std::string price;  // PRI as decimal text with two decimals
  std::string quantity;
  std::string bsFlag;       // the side list's text
  std::string orderType;    // the order-type list's text
  std::string balance;
  std::string orderStatus;  // the order-state list's text
  std::string orderTime;    // the time of day of TIME, empty without a blank
  std::string traderID;
  std::string orderNumber;
  bool buy = true;
};

// The cards of the cached orders in state "1" or "2", in cache order.
std::vector<QV_TurnDateOrderCancelRow> QV_TurnDate_orderCancelRows(const std::vector<QV_TurnDateOrderQueryRepRecVO>& orders,
                                                                   const QV_TurnDate_MemoryData& state);
// A decimal text with two decimals, rounded on its digits (no float on the
// way): "1234567.89" stays, "12.345" gives "12.35"; not a number: as sent.
std::string QV_TurnDate_priceText(const std::string& text);
// The time of day of "yyyy-MM-dd HH:mm:ss": the second blank-separated word;
// empty when there is no blank.
std::string QV_TurnDate_timeOfDay(const std::string& text);

class QV_TurnDateOrderCancelVC : public QV_TurnDateBaseVC,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr double kCardHeight = 112;

  QV_TurnDateOrderCancelVC();
  ~QV_TurnDateOrderCancelVC() override;

  void queryOrderData();
  // The cancel and quotation buttons of the card at `section`.
  void btnClickHandle(int section);
  void goQuotationBtnClicked(int section);

  const std::vector<QV_TurnDateOrderCancelRow>& dataArray() const { return dataArray_; }
  platform::ui::TableView* tableView() const { return table_; }
  bool showsNoData() const;

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kCardHeight; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 5; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  void rebuild();
  void submitOrderCancel(const std::string& orderNumber);
  void endRefreshing();

  std::vector<QV_TurnDateOrderCancelRow> dataArray_;
  std::weak_ptr<QV_TurnDate_MemoryData> state_;
  std::unique_ptr<TradeKit_ChangeExchanger> exchanger_;
  platform::ui::View* root_ = nullptr;
  platform::ui::TableView* table_ = nullptr;
  QWidget* headerView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
