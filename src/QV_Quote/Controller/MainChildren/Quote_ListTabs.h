#pragma once

// The four trading tabs of the quote screen:
// - "市价建仓" (Quote_SJJC_ViewController): the market-price form over the
//   trader's holdings per commodity and side, each with its quick close and
//   a market-close form that unfolds;
// - "指价建仓" (Quote_ZJJC_ViewController): the limit-price form over the
//   pending orders that open;
// - "指定平仓" (Quote_ZDPC_ViewController): the open positions, newest
//   holding first, each unfolding its stop-loss and take-profit form or its
//   market-close form (one row at a time);
// - "撤单" (Quote_OrderCancelVC): every pending order, each with its withdraw.
// Each loads when the container loads, and again on the module's
// notifications and on a pull. Main thread.

#include <QPointer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"
#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QV_Quote/CustomView/Quote_TradeCells.h"

class Quote_SJJC_ViewController : public Quote_ListTab, public Quote_CommodityFollower {
 public:
  static constexpr const char* kGuidePage = "quoteSJJCGuide";
  // The no-data row's height for a screen `screenHeight` high.
  static double noDataHeight(int screenHeight) { return std::max(126, screenHeight - 342); }

  void queryHoldingCommodityData();
  // A holdings reply: those of 1 lot or more, in reply order; a list with
  // some folds every row.
  void setHoldings(const std::vector<Quote_HoldingInfo>& rows);
  void closeAccepted(const ClosedHolding& closed) override;
  void commodityDidChange() override;
  void shiJiaPingCangBtnClick(int section);
  const std::vector<Quote_HoldingInfo>& holdings() const { return holdings_; }
  std::optional<int> expandedSection() const { return expanded_; }
  Quote_SJJC_OrderCell* orderCell() const { return orderCell_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int section) override { return section == 0 ? 0.1 : 3; }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void reload() override { queryHoldingCommodityData(); }

 private:
  std::vector<Quote_HoldingInfo> holdings_;
  std::optional<int> expanded_;
  QPointer<Quote_SJJC_OrderCell> orderCell_;
};

class Quote_ZJJC_ViewController : public Quote_ListTab, public Quote_CommodityFollower {
 public:
  static double noDataHeight(int screenHeight) { return std::max(180, screenHeight - 431); }

  void queryOrderData();
  void commodityDidChange() override;
  const std::vector<Quote_OrderInfo>& orders() const { return orders_; }
  Quote_ZJJC_OrderCell* orderCell() const { return orderCell_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int section) override { return section == 0 ? 0.1 : 3; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void reload() override { queryOrderData(); }

 private:
  void rebuild();
  std::vector<Quote_OrderInfo> orders_;
  QPointer<Quote_ZJJC_OrderCell> orderCell_;
};

class Quote_ZDPC_ViewController : public Quote_ListTab {
 public:
  using Panel = Quote_ZDPC_HoldingCell::Panel;

  void queryHoldingCommodityData();
  // A positions reply: those of 1 lot or more, newest holding ID (as a
  // number) first; a list with some folds the unfolded row.
  void setPositions(std::vector<Quote_HoldingDetailsInfo> rows);
  void closeAccepted(const ClosedHolding& closed) override;
  // A row's stop or close button: that form on that row (the other row's
  // folds), or the row folds when it shows that form already.
  void togglePanel(int section, Panel panel);
  const std::vector<Quote_HoldingDetailsInfo>& positions() const { return positions_; }
  // The unfolded row: its holding ID and form.
  const std::map<std::string, Panel>& selectDic() const { return selectDic_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(positions_.size()); }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int section) override { return section == 0 ? 0.1 : 3; }

 protected:
  void viewDidLoad() override;
  void reload() override { queryHoldingCommodityData(); }

 private:
  Panel panelOf(const Quote_HoldingDetailsInfo& position) const;
  std::vector<Quote_HoldingDetailsInfo> positions_;
  std::map<std::string, Panel> selectDic_;
};

class Quote_OrderCancelVC : public Quote_ListTab {
 public:
  void queryOrderData();
  const std::vector<Quote_OrderInfo>& orders() const { return orders_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(orders_.size()); }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
    return Quote_OrderCancelCell::kHeight;
  }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }

 protected:
  void viewDidLoad() override;
  void reload() override { queryOrderData(); }

 private:
  void rebuild();
  std::vector<Quote_OrderInfo> orders_;
};

// Registers the four tabs in the storyboard "Quote_Main".
void Quote_registerTabs();
