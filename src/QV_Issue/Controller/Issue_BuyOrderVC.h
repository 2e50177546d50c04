#pragma once

// The buy and the sell screen of the trade hub: the commodity with its price
// limits, a book of up to five levels per side, the quantity available, the
// price and quantity fields with their buttons, and the order button. Every
// check runs before anything is sent; the confirmation card sends the order
// once, and the order button stays inert until the outcome is in. Main thread.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/View/Issue_BuycommodityInputView.h"
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform::ui {
class Button;
class Label;
class TextField;
class View;
}  // namespace platform::ui
class UtilTradeOrderAlertViewController;
class Issue_PriceNumberKeyboardViewTool;

class Issue_BuyOrderVC : public Issue_BaseViewController,
                         public TradeKit_OrderHandOver,
                         public Issue_BuycommodityInputViewDelegate {
 public:
  static constexpr int kMaxLevels = 5;
  static constexpr double kBookRowHeight = 40;
  static constexpr double kFormExtraHeight = 98;

  explicit Issue_BuyOrderVC(Side side = Side::Buy);
  ~Issue_BuyOrderVC() override;

  // ---- hand-over from the hub ----
  Side handOverSide() const override { return side_; }
  void setCommondityID(const std::string& commodityID) override;
  void setSellVHolding(const std::optional<std::string>& quantity) override;

  // "1" buy, "2" sell.
  std::string buyOrSellType() const { return side_ == Side::Buy ? "1" : "2"; }
  // The commodity shown, when the module lists its code.
  const std::optional<Issue_CommodityQueryInfo>& info() const { return info_; }
  // Shows `commodity` (or nothing) and asks for the available quantity.
  void showCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity);

  // A price from the quotation screens ("quotationSenderPrice"): a positive
  // number goes into the price field.
  void takeQuotationPrice(double price);

  // ---- actions ----
  // Runs the checks; a failure shows its text, else the confirmation card.
  void orderSubmitClicked();
  void clearClicked();
  void subtractsButtonClick();
  void addButtonClick();
  void downstopclick();
  void upstopclick();
  // A tap on book row `row` of the sell (`sellSide`) or buy side.
  void bookRowTapped(bool sellSide, int row);
  // Asks "query_buy_or_sell_quantity" (nothing without a code, nor on a buy without a price).
  void searchBSQuanrity();

  // ---- quotes ----
  // Takes a quotation reply's first row when it is this commodity's.
  void updataCommodityData(const Issue_CommodityDataQueryResponseVO& reply);
  int rowsPerSide() const { return is3or5_; }
  // The height the form takes: book height + 98.
  double formRowHeight() const { return is3or5_ * kBookRowHeight + kFormExtraHeight; }

  // ---- parts, for tests and the layout check ----
  platform::ui::TextField* commodityIDTF() const { return commodityIDTF_; }
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  platform::ui::Label* bsQuantityLabel() const { return bsQuantityLabel_; }
  platform::ui::Label* nameLabel() const { return nameLabel_; }
  platform::ui::Button* orderButton() const { return orderButton_; }
  platform::ui::Button* lowerLimitButton() const { return lowPriceButton_; }
  platform::ui::Button* upperLimitButton() const { return highPriceButton_; }
  Issue_PriceNumberKeyboardViewTool* priceNumberView() const { return priceNumberView_; }
  Issue_BuycommodityInputView* commodityInputView() const { return commodityInputView_; }

  // ---- the commodity picker ----
  void didSelectRowWithInfo(const std::optional<Issue_CommodityQueryInfo>& info) override;
  // Book row texts: title, price, quantity.
  std::vector<std::array<QString, 3>> bookRows(bool sellSide) const;
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_; }
  const Issue_OrderExchanger& exchanger() const { return exchanger_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  struct BookRow {
    platform::ui::Button* row = nullptr;
    platform::ui::Label* title = nullptr;
    platform::ui::Label* price = nullptr;
    platform::ui::Label* quantity = nullptr;
  };
  void layoutBook();
  void reloadBook();
  void showLimits();
  // The held commodities (sell) or the recent choices (buy) for the picker.
  std::vector<Issue_CommodityQueryInfo> pickerList() const;
  void submitOrder();
  void handleOrderResult(const Issue_OrderResult& result);
  void setOrderButtonInert(bool inert);
  Issue_OrderFormFields fields() const;
  QString text(const char* key) const;

  Side side_;
  std::optional<Issue_CommodityQueryInfo> info_;
  std::optional<std::string> handedQuantity_;
  int is3or5_ = 3;
  std::vector<Issue_BSLInfo> sellLevels_;  // best first
  std::vector<Issue_BSLInfo> buyLevels_;
  Issue_OrderExchanger exchanger_;
  std::shared_ptr<UtilTradeOrderAlertViewController> card_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t quantityAsked_ = 0;

  platform::ui::View* root_ = nullptr;
  platform::ui::TextField* commodityIDTF_ = nullptr;
  platform::ui::Label* nameLabel_ = nullptr;
  platform::ui::Button* lowPriceButton_ = nullptr;
  platform::ui::Button* highPriceButton_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Label* bsQuantityLabel_ = nullptr;
  platform::ui::Button* orderButton_ = nullptr;
  platform::ui::Button* clearButton_ = nullptr;
  platform::ui::View* book_ = nullptr;
  Issue_PriceNumberKeyboardViewTool* priceNumberView_ = nullptr;
  Issue_BuycommodityInputView* commodityInputView_ = nullptr;
  std::vector<BookRow> sellRows_;
  std::vector<BookRow> buyRows_;
  platform::ObserverToken hqToken_;
  platform::ObserverToken tradeDayToken_;
};
