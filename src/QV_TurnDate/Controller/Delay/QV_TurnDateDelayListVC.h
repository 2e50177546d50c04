#pragma once

// The withdrawal ("撤销申报") and query ("申报查询") tabs of the turn-date
// delivery container: the trader's declarations from the session's
// declaration cache, one card each, brought up to date with
// "delayorder_query" since the cache's update time on every appearance, once
// more when the screen comes back after 21 s or a declaration or trade-day
// broadcast, and on a pull. The withdrawal tab lists those in state "1" or
// "2" and withdraws one after a confirmation ("delayorder_wd" for the card's
// number, one in flight per number); an accepted withdrawal posts
// "QV_TurnDatebroadcast_delayOrder" and the list is queried again when the
// success alert is closed; a lost reply says the outcome is unknown and
// queries again. The query tab lists every declaration. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class QV_TurnDate_MemoryData;

// One card of a declaration list.
struct QV_TurnDateDelayOrderRow {
  std::string commodityName;
  std::string commodityID;
  std::string bsFlag;  // the side list's text
  bool buy = true;
  std::string quantity;
  std::string noQuantity;
  std::string orderStatus;
  std::string orderTime;
  std::string orderType;  // the declaration-type list's text
  std::string traderID;
  std::string orderNumber;
};

// The cards of the cached declarations, in cache order; `withdrawable`: only
// those in state "1" or "2".
std::vector<QV_TurnDateDelayOrderRow> QV_TurnDate_delayOrderRows(
    const std::vector<QV_TurnDateDelayOrderQueryRepRecVO>& orders, const QV_TurnDate_MemoryData& state,
    bool withdrawable);

class QV_TurnDateDelayListVC : public QV_TurnDateBaseVC,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  static constexpr double kCardHeight = 100;

  explicit QV_TurnDateDelayListVC(bool withdrawable, std::shared_ptr<platform::Clock> clock = nullptr);
  ~QV_TurnDateDelayListVC() override;

  void queryDelayOrderData();
  // The withdraw button of the card at `section` (withdrawal tab).
  void cancelBtnClicked(int section);

  bool withdrawable() const { return withdrawable_; }
  const std::vector<QV_TurnDateDelayOrderRow>& dataArray() const { return dataArray_; }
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
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  void rebuild();
  void submitOrderCancel(const std::string& orderNumber);
  void endRefreshing();

  const bool withdrawable_;
  TradeKit_RefreshRule refreshRule_;
  std::vector<QV_TurnDateDelayOrderRow> dataArray_;
  std::weak_ptr<QV_TurnDate_MemoryData> state_;
  std::unique_ptr<TradeKit_ChangeExchanger> exchanger_;
  platform::ui::TableView* table_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};

class QV_TurnDateDelayCancelVC : public QV_TurnDateDelayListVC {
 public:
  QV_TurnDateDelayCancelVC() : QV_TurnDateDelayListVC(true) {}
};

class QV_TurnDateDelayQueryVC : public QV_TurnDateDelayListVC {
 public:
  QV_TurnDateDelayQueryVC() : QV_TurnDateDelayListVC(false) {}
};
