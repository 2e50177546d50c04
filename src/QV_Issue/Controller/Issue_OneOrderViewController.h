#pragma once

// The quick order: a panel the quotation detail screen lays over itself to
// buy or sell one issue commodity without opening the trade hub. It runs on a
// channel of its own to the address it is given, for the trader and session
// of the order record, without the module's session. It observes the prices
// the detail screen's book posts ("quotationSenderPrice"). An order is sent
// once per confirmation; a lost reply leaves the panel open saying the
// outcome is unknown. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Entry/Issue_ScreenPresets.h"
#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_Issue/View/Issue_PriceNumberKeyboardViewTool.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "platform/foundation/NotificationCenter.h"

class HttpTrade;
class UtilTradeOrderAlertViewController;

// Posted by the quotation detail screen when a price of its book is tapped;
// user info "price": the price as decimal text at the commodity's precision.
inline constexpr const char* kIssue_QuotationSenderPrice = "quotationSenderPrice";
inline constexpr const char* kIssue_QuotationSenderPriceKey = "price";

class Issue_OneOrderViewController : public Issue_BaseViewController,
                                     public Issue_ScreenPresets,
                                     public platform::ui::TextFieldDelegate,
                                     public Issue_PriceNumberKeyboardViewToolDelegate {
 public:
  Issue_OneOrderViewController();
  ~Issue_OneOrderViewController() override;

  void setOneOrderVO(const OneOrderVO& order) override { oneOrderVO_ = order; }
  void setCommodityURL(const std::string& url) override { commodityURL_ = url; }
  const OneOrderVO& oneOrderVO() const { return oneOrderVO_; }
  bool isSell() const { return oneOrderVO_.buyOrSell != 0; }

  // The commodity's parameters once "query_commodity" answered.
  const std::optional<Issue_CommodityQueryInfo>& info() const { return info_; }

  // ---- actions ----
  void buttonBuyOrderClick();
  void buttonCancelClick();
  // Escape: ends the editing (the keypad goes), or closes the panel.
  void escapePressed();
  void subtractsButtonClick();
  void addButtonClick();
  void lowButtonCilck();
  void hightButtonClick();
  // A price posted by the quotation screens: a positive decimal text.
  void changPrice(const std::string& priceText);
  // Enables the order button when the price lies within the limits and the quantity is 1 or more.
  void changeBuyOrSellButtonColor();
  // Asks "query_buy_or_sell_quantity" (not on a buy without a price).
  void senderIssue_QueryBSQuantityResponseVO();

  // ---- parts, for tests and the layout check ----
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  platform::ui::Label* bsQuantityLabel() const { return bsQuantityLabel_; }
  platform::ui::Label* commodityLabel() const { return commodityLabel_; }
  platform::ui::Label* userLine() const { return userCommondID_; }
  platform::ui::Label* statusLabel() const { return statusLabel_; }
  // Why nothing can be ordered when the commodity's parameters did not come.
  platform::ui::Label* noticeLabel() const { return noticeLabel_; }
  platform::ui::Button* buttonBuy() const { return buttonBuy_; }
  Issue_PriceNumberKeyboardViewTool* priceNumberView() const { return priceNumberView_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }
  // True once the panel removed itself from its host.
  bool isClosed() const { return closed_; }
  // While a field is edited (its keypad up) the panel keeps only the price,
  // quantity and order rows: it is this much lower, its bottom unmoved.
  static constexpr int kCompactLift = 76;
  bool fitsAboveKeypad(const platform::ui::TextField& field) const;
  bool isCompact() const { return compact_; }

  // ---- text delegate of the price field ----
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  // ---- keypad ----
  void numberDidChange(void* sender, platform::ui::TextField& field) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  class EscapeFilter;
  void initData();
  void initView();
  void showOrderVC();
  void submitOrder(const Issue_OrderFormFields& order);
  void handleOrderResult(const Issue_OrderResult& result);
  void showAlert(const QString& message, bool closeAfter);
  void close();
  void setCompact(bool compact);
  QString text(const char* key) const;

  OneOrderVO oneOrderVO_;
  std::string commodityURL_;
  std::shared_ptr<HttpTrade> httpTrade_;
  std::optional<Issue_CommodityQueryInfo> info_;
  std::unique_ptr<Issue_OrderExchanger> exchanger_;
  TradeKit_CardSlot card_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t quantityAsked_ = 0;
  bool closed_ = false;
  bool compact_ = false;
  platform::ObserverToken priceToken_;
  std::unique_ptr<EscapeFilter> escapeFilter_;

  platform::ui::View* root_ = nullptr;
  platform::ui::Label* userCommondID_ = nullptr;
  platform::ui::Label* commodityLabel_ = nullptr;
  platform::ui::Label* lowCaption_ = nullptr;
  platform::ui::Label* hightCaption_ = nullptr;
  platform::ui::Button* btnLowprice_ = nullptr;
  platform::ui::Button* btnHightprice_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Button* subbtn_ = nullptr;
  platform::ui::Button* addbtn_ = nullptr;
  platform::ui::Label* cankaoKemai_ = nullptr;
  platform::ui::Label* bsQuantityLabel_ = nullptr;
  platform::ui::Label* statusLabel_ = nullptr;
  platform::ui::Label* noticeLabel_ = nullptr;
  platform::ui::Button* buttonBuy_ = nullptr;
  platform::ui::Button* buttonCancel_ = nullptr;
  Issue_PriceNumberKeyboardViewTool* priceNumberView_ = nullptr;
};
