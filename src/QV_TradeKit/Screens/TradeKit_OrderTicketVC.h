#pragma once

// The buy or sell ticket of a trading module: the commodity with its price
// limits, a book of up to five levels per side, the quantity available, the
// price and quantity fields with their buttons and the quantity keypad, and
// the order button. Every check runs before anything is sent; the
// confirmation card sends the order once, and the order button stays inert
// until the outcome is in. Main thread.
//
// The frame knows commodities only as TradeKit_TicketCommodity; a module
// derives its buy and sell screens from it and supplies, through the hooks
// below, how a code finds its commodity, how the available quantity is
// asked, how an order is sent and which keypad and check texts it uses.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookView.h"
#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"

namespace platform::ui {
class Button;
class Label;
class TextField;
class View;
}  // namespace platform::ui
class UtilTradeOrderAlertViewController;

class TradeKit_OrderTicketVC : public TradeKit_BaseViewController, public TradeKit_OrderHandOver {
 public:
  static constexpr int kMaxLevels = TradeKit_OrderBookView::kMaxLevels;
  static constexpr double kBookRowHeight = TradeKit_OrderBookView::kLevelHeight;
  static constexpr double kFormExtraHeight = 98;

  TradeKit_OrderTicketVC(TradeKit_ScreenModule module, Side side);
  ~TradeKit_OrderTicketVC() override;

  // ---- hand-over from the hub ----
  Side handOverSide() const override { return side_; }
  void setCommondityID(const std::string& commodityID) override;
  void setSellVHolding(const std::optional<std::string>& quantity) override;

  // "1" buy, "2" sell.
  std::string buyOrSellType() const { return side_ == Side::Buy ? "1" : "2"; }
  bool isSell() const { return side_ == Side::Sell; }
  // The commodity shown.
  const std::optional<TradeKit_TicketCommodity>& ticket() const { return ticket_; }
  // Shows `commodity` (or nothing) and asks for the available quantity.
  void showTicket(const std::optional<TradeKit_TicketCommodity>& commodity);

  // A price from the quotation screens: a positive number goes into the price field.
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
  void bookRowTapped(bool sellSide, int row) { book_->tapRow(sellSide, row); }
  // Asks for the available quantity (nothing without a code, nor on a buy without a price).
  void searchBSQuanrity();

  // ---- quotes ----
  // A quote of `code` with its levels (best first): shown when it is the
  // commodity's; the book grows to its levels either way.
  void takeQuote(const std::string& code, std::vector<TradeKit_BookLevel> levels);
  int rowsPerSide() const { return book_ ? book_->rowsPerSide() : TradeKit_OrderBookView::kMinRows; }
  // The height the form takes: book height + 98.
  double formRowHeight() const { return rowsPerSide() * kBookRowHeight + kFormExtraHeight; }
  // Book row texts: title, price, quantity.
  std::vector<std::array<QString, 3>> bookRows(bool sellSide) const { return book_->rowTexts(sellSide); }

  // ---- parts, for tests and the layout check ----
  platform::ui::TextField* commodityIDTF() const { return commodityIDTF_; }
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  platform::ui::Label* bsQuantityLabel() const { return bsQuantityLabel_; }
  platform::ui::Label* nameLabel() const { return nameLabel_; }
  platform::ui::Button* orderButton() const { return orderButton_; }
  platform::ui::Button* lowerLimitButton() const { return lowPriceButton_; }
  platform::ui::Button* upperLimitButton() const { return highPriceButton_; }
  TradeKit_PriceNumberKeyboardView* priceNumberView() const { return priceNumberView_; }
  TradeKit_OrderBookView* bookView() const { return book_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_; }

 protected:
  // ---- what the module supplies ----
  // Shows the module's commodity of `code`, or none when it lists no such
  // code (showTicket, with whatever the module keeps beside).
  virtual void showCode(const std::string& code) = 0;
  // The commodity the module's quote poll asks for from now on.
  virtual void quoteSubject(const std::string& /*code*/) {}
  // Asks the trading server for the quantity available at the fields'
  // price; `got` runs on the main queue with it (nothing on a refusal).
  virtual void askAvailable(const TradeKit_OrderFormFields& fields,
                            std::function<void(std::optional<double>)> got) = 0;
  // Sends the order; false when nothing was sent.
  virtual bool submitOrder(const TradeKit_OrderFormFields& fields, TradeKit_ChangeExchanger::Done done) = 0;
  virtual bool isSubmitting() const = 0;
  virtual const TradeKit_KeypadLook& keypadLook() const = 0;
  virtual TradeKit_OrderCheckKeys checkKeys() const { return {}; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  QString text(const char* key) const;
  TradeKit_OrderFormFields fields() const;
  platform::ui::View* formRoot() const { return root_; }

 private:
  void layoutBook();
  void showLimits();
  void sendConfirmed();
  void handleOrderResult(const TradeKit_ChangeResult& result);
  void setOrderButtonInert(bool inert);
  void setPrice(double price);

  Side side_;
  std::optional<TradeKit_TicketCommodity> ticket_;
  std::optional<std::string> handedQuantity_;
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
  TradeKit_OrderBookView* book_ = nullptr;
  TradeKit_PriceNumberKeyboardView* priceNumberView_ = nullptr;
};
