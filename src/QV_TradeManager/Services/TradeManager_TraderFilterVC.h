#pragma once

// The account choosers shown before a jump into a trading module when more
// than one of the user's accounts belongs to the request's market. The user
// taps an account: the chooser closes and hands it to `returnTraderBlock`.
// A tap on the dimmed background around the list (tag 1000) closes it
// without a choice. Both choosers behave alike; they differ only in their
// names: TradeManager_MemberTradeFilterVC serves the order and subscription
// jumps, TradeManager_QuotationAndSubscribeTraderFilterVC the quick order
// jump. Storyboard "TradeManager_TraderFilterStoryboard". Main thread.

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/TableView.h"

// A row of a chooser: market logo and name, trader ID; the two state marks
// stay hidden.
class TradeManager_TraderFilterCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit TradeManager_TraderFilterCell(const QString& reuseIdentifier);

  platform::ui::ImageView* memberLogo() const { return memberLogo_; }
  platform::ui::Label* memberName() const { return memberName_; }
  platform::ui::Label* traderID() const { return traderID_; }
  platform::ui::Button* stateBtn() const { return stateBtn_; }
  platform::ui::Label* bindingStateBtn() const { return bindingStateBtn_; }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::ImageView* memberLogo_;
  platform::ui::Label* memberName_;
  platform::ui::Label* traderID_;
  platform::ui::Button* stateBtn_;
  platform::ui::Label* bindingStateBtn_;
};

class TradeManager_MemberTradeFilterCell final : public TradeManager_TraderFilterCell {
  Q_OBJECT
 public:
  TradeManager_MemberTradeFilterCell() : TradeManager_TraderFilterCell(QStringLiteral("TradeManager_MemberTradeFilterCell")) {}
};

class TradeManager_QuotationAndSubscribeTraderFilterCell final : public TradeManager_TraderFilterCell {
  Q_OBJECT
 public:
  TradeManager_QuotationAndSubscribeTraderFilterCell()
      : TradeManager_TraderFilterCell(QStringLiteral("TradeManager_QuotationAndSubscribeTraderFilterCell")) {}
};

class TradeManager_TraderFilterVC : public TradeManagerBaseVC,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "TradeManager_TraderFilterStoryboard";
  static constexpr double kRowHeight = 60;

  using TraderRecord = std::shared_ptr<TradeManager_BaseTraderInfoVO>;
  using ReturnTraderBlock = std::function<void(TraderRecord)>;

  // The candidates (logged-on and bound records). Shown sorted by trader ID.
  void setTradersDataArray(std::vector<TraderRecord> traders) { tradersDataArray_ = std::move(traders); }
  const std::vector<TraderRecord>& tradersDataArray() const { return tradersDataArray_; }
  // Receives the picked account, once.
  void setReturnTraderBlock(ReturnTraderBlock block) { returnTraderBlock_ = std::move(block); }

  // Market ID to market, built when the view loads.
  const std::map<std::string, MarketVO>& marketInfoDic() const { return markets_.byID; }
  platform::ui::TableView* tableView() const { return tableView_; }
  // The dimmed area around the list (tag 1000).
  QWidget* backgroundArea() const { return background_; }
  platform::ui::TapGestureRecognizer* tapRecognizer() const { return tap_; }

  // Closes the chooser without a choice (the background's tap).
  void event();
  // The reuse identifier of the rows (the cell's class name) and a new cell.
  virtual QString cellIdentifier() const = 0;
  virtual TradeManager_TraderFilterCell* makeCell() const = 0;

  // Table.
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }

 protected:
  // The public event() above closes the chooser; Qt's event handler stays as it is.
  using TradeManagerBaseVC::event;
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;

 private:
  void layoutPanel();

  std::vector<TraderRecord> tradersDataArray_;
  ReturnTraderBlock returnTraderBlock_;
  TradeManager_AccountViews::MarketIndex markets_;
  bool picked_ = false;
  QPointer<QWidget> background_;
  QPointer<QWidget> panel_;
  QPointer<platform::ui::Label> titleLabel_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::TapGestureRecognizer> tap_;
};

class TradeManager_MemberTradeFilterVC final : public TradeManager_TraderFilterVC {
 public:
  static constexpr const char* kIdentifier = "TradeManager_MemberTradeFilterVC";
  QString cellIdentifier() const override { return QStringLiteral("TradeManager_MemberTradeFilterCell"); }
  TradeManager_TraderFilterCell* makeCell() const override { return new TradeManager_MemberTradeFilterCell(); }
};

class TradeManager_QuotationAndSubscribeTraderFilterVC final : public TradeManager_TraderFilterVC {
 public:
  static constexpr const char* kIdentifier = "TradeManager_QuotationAndSubscribeTraderFilterVC";
  QString cellIdentifier() const override {
    return QStringLiteral("TradeManager_QuotationAndSubscribeTraderFilterCell");
  }
  TradeManager_TraderFilterCell* makeCell() const override {
    return new TradeManager_QuotationAndSubscribeTraderFilterCell();
  }
};
