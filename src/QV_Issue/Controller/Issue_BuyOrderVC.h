#pragma once

// The buy and the sell screen of the issue trade hub: the kit's ticket over
// the module's commodities, with the module's commodity picker over the form
// while a code is entered, the commodity poll's quotes in the book and the
// market panel, the trade day's change, "query_buy_or_sell_quantity" for the
// available quantity, "order_submit" for the order, and the trader's
// holdings ("holding_query") under the form. The screens share the commodity
// poll of the module's state: the last of them to go stops it. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/View/Issue_BuycommodityInputView.h"
#include "QV_Issue/View/Issue_PriceNumberKeyboardViewTool.h"
#include "QV_TradeKit/Screens/TradeKit_OrderTicketVC.h"
#include "platform/foundation/NotificationCenter.h"

class Issue_BuyOrderVC : public TradeKit_OrderTicketVC, public Issue_BuycommodityInputViewDelegate {
 public:
  // The user-defaults key of the commodity the ticket showed last:
  // "IssueOrderVCCommodityID" + trader ID + market ID.
  static std::string lastCommodityKey(const std::string& traderID, const std::string& marketID);

  explicit Issue_BuyOrderVC(Side side = Side::Buy);
  ~Issue_BuyOrderVC() override;

  // The commodity shown, when the module lists its code.
  const std::optional<Issue_CommodityQueryInfo>& info() const { return info_; }
  // Shows `commodity` (or nothing) and asks for the available quantity.
  void showCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity);

  // Takes a quotation reply's first row when it is this commodity's.
  void updataCommodityData(const Issue_CommodityDataQueryResponseVO& reply);

  Issue_PriceNumberKeyboardViewTool* priceNumberView() const {
    return static_cast<Issue_PriceNumberKeyboardViewTool*>(TradeKit_OrderTicketVC::priceNumberView());
  }
  Issue_BuycommodityInputView* commodityInputView() const { return commodityInputView_; }
  const Issue_OrderExchanger& exchanger() const { return exchanger_; }
  // The holdings listed under the form.
  const std::vector<Issue_HoldingInfo>& holdingArray() const { return holdingArray_; }

  // ---- the commodity picker ----
  void didSelectRowWithInfo(const std::optional<Issue_CommodityQueryInfo>& info) override;
  // Esc puts the picker away as its close button does.
  bool handleBackKey() override;

 protected:
  void showCode(const std::string& code) override;
  bool lists(const std::string& code) const override;
  void quoteSubject(const std::string& code) override;
  void askAvailable(const TradeKit_OrderFormFields& fields, std::function<void(TradeKit_AvailableAnswer)> got) override;
  bool submitOrder(const TradeKit_OrderFormFields& fields, TradeKit_ChangeExchanger::Done done) override;
  bool isSubmitting() const override { return exchanger_.isSubmitting(); }
  const TradeKit_KeypadLook& keypadLook() const override { return Issue_PriceNumberKeyboardViewTool::look(); }
  void loadHoldings(std::function<void()> done) override;
  int holdingCount() const override { return static_cast<int>(holdingArray_.size()); }
  platform::ui::TableViewCell* holdingCell(platform::ui::TableView& table, int row) override;
  QWidget* makeHoldingHeader(int width) override;
  std::string holdingCode(int row) const override;
  void openQuotation(const std::string& code) override;
  std::vector<const char*> holdingNotifications() const override;
  std::string guideFlagKey() const override;
  std::vector<QString> guidePages() const override;
  std::string rememberedCodeKey() const override;
  void holdingsReloaded() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  // The held commodities (sell) or the recent choices (buy) for the picker.
  std::vector<Issue_CommodityQueryInfo> pickerList() const;

  std::optional<Issue_CommodityQueryInfo> info_;
  std::vector<Issue_HoldingInfo> holdingArray_;
  // The module state this ticket was made for; a later or dying one is not its own.
  std::weak_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Issue_BuycommodityInputView* commodityInputView_ = nullptr;
  platform::ObserverToken hqToken_;
  platform::ObserverToken tradeDayToken_;
};
