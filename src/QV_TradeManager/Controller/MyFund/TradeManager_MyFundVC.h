#pragma once

// The my-funds screen: for every account bound under the protection
// password, its funds summary over its trade modes, and above the list the
// totals over the accounts the user chose to count ("joined"). The summaries
// are kept in the user's funds file and shown from it. A refresh logs every
// bound account on where needed and asks every summary again; it succeeds or
// fails as a whole (a failure keeps the rows and the file as they were) and
// keeps each account's join choice. A refresh may start at most once per 60
// seconds; the refresh button counts the seconds down. While binding is
// closed the screen shows a notice and keeps no funds file.
// Storyboard "TradeManager_MyFundVCStoryboard", identifier "MybalanceVC_TradeManager".

#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"
#include "QV_TradeManager/Controller/MyFund/TradeManager_FundItemVO.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TableView.h"

class TradeManager_FundCell final : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "TradeManager_FundCell";
  TradeManager_FundCell();

  platform::ui::ImageView* memberImage() const { return memberImage_; }
  platform::ui::Label* tradeID() const { return tradeID_; }
  platform::ui::Label* marketName() const { return marketName_; }
  platform::ui::Label* currentCapital() const { return currentCapital_; }
  platform::ui::Label* allProfit() const { return allProfit_; }
  platform::ui::Label* profitLossRatio() const { return profitLossRatio_; }
  platform::ui::Button* buttonjoinFund() const { return buttonjoinFund_; }

  // Amounts and colours of one summary.
  void matchaDataWithFundItem(const TradeManager_FundItemVO& item);
  // Flips the button's title with its selected state (not the summary).
  void joinFundButtonClick();

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::ImageView* memberImage_;
  platform::ui::Label* tradeID_;
  platform::ui::Label* marketName_;
  platform::ui::Label* currentCapital_;
  platform::ui::Label* allProfit_;
  platform::ui::Label* profitLossRatio_;
  platform::ui::Button* buttonjoinFund_;
};

class TradeManager_MyFundVC final : public TradeManagerBaseVC,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  using FundDic = std::map<std::string, TradeManager_FundItemVO>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Period of the countdown timer (a test shortens it).
  static std::chrono::milliseconds tickInterval();
  static void setTickInterval(std::chrono::milliseconds interval);
  // Where "now" comes from (a test fixes it); nullptr restores the system clock.
  static void setClock(Clock clock);
  // Seconds since 1970 of now, as a double.
  static double getCurrentTimestamp();

  // A refresh's results take the join choice of the summaries already
  // kept under the same key; new accounts start joined.
  static void keepJoinFlags(const FundDic& before, FundDic& after);

  TradeManager_MyFundVC();
  ~TradeManager_MyFundVC() override;

  // Loads the rows from the funds file, or starts a refresh without one.
  void initData() override;
  // Refresh, after the protection password when it is not known.
  void refreshBtnClick();
  // The refresh itself.
  void senderData();
  // Totals over the joined summaries.
  void CalculatedTotalFund();
  // Joins or leaves the account of row `row`.
  void buttonJoinFundClick(int row);
  // (Re)starts the countdown from the last successful refresh.
  void timeCountdown();

  const FundDic& fundDic() const { return fundDic_; }
  const std::vector<TradeManager_FundItemVO>& dataArray() const { return dataArray_; }
  bool isRefreshing() const { return refreshing_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  QWidget* backgroundView() const { return backgroundView_; }
  platform::ui::Label* totalCurrentCapital() const { return totalCurrentCapital_; }
  platform::ui::Label* allProfit() const { return allProfit_; }
  platform::ui::Label* profitLossRatio() const { return profitLossRatio_; }
  platform::ui::Button* refreshBtn() const { return refreshBtn_; }
  platform::ui::Label* refreshLabel() const { return refreshLabel_; }
  int refreshBtnWidth() const;

  // Table.
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return 90; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void showBackground();
  void deleteFundFile();
  void writeFundFile(const FundDic& fundDic);
  std::optional<FundDic> readFundFile() const;
  bool fundFileExists() const;
  void applyButtonState(const TradeManager_RefreshCountdown::ButtonState& state);
  void showAlertControlWithSuccess(bool success);

  FundDic fundDic_;
  std::vector<TradeManager_FundItemVO> dataArray_;
  std::vector<std::string> dataKeys_;  // fundDic_ key of each row
  TradeManager_AccountViews::MarketIndex marketDIC_;
  bool refreshing_ = false;
  std::shared_ptr<platform::dispatch::RepeatingTimer> timer_;
  std::shared_ptr<TradeManager_RefreshCountdown> countdown_;

  QPointer<QWidget> backgroundView_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Label> totalCurrentCapital_;
  QPointer<platform::ui::Label> allProfit_;
  QPointer<platform::ui::Label> profitLossRatio_;
  QPointer<platform::ui::Button> refreshBtn_;
  QPointer<platform::ui::Label> refreshLabel_;
};
