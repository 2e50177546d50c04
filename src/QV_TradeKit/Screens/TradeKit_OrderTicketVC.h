#pragma once

// The buy or sell ticket of a trading module: one table whose head is the
// order form and whose rows are the trader's holdings.
//
// The form shows the commodity with its price limits, a market panel
// (latest, change, high, low), a book of up to five levels per side, the
// quantity available, the price (at most two decimals) and quantity fields
// with their buttons and the quantity keypad, and the order button. Every
// check runs before anything is sent; the confirmation card sends the order
// once, and the order button stays inert until the outcome is in. An
// accepted order and one whose outcome is unknown empty price and quantity.
//
// Below the form: the module's holding rows, or one no-data row; they load
// when the screen loads and on the module's notifications, and a pull
// reloads them. A two-page guide lies over the window the first time a
// ticket is shown. The commodity the form showed when the screen last
// disappeared is stored per trader and market and shown again when nothing
// was handed over. Main thread.
//
// The frame knows commodities only as TradeKit_TicketCommodity; a module
// derives its buy and sell screens from it and supplies, through the hooks
// below, how a code finds its commodity, how the available quantity is asked,
// how an order is sent, its holdings, its keypad, check texts, guide and the
// key of the remembered commodity.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "QV_TradeKit/Screens/TradeKit_MarketPanel.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookView.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"
#include "QV_TradeKit/Screens/TradeKit_TableScreen.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"

namespace platform::ui {
class Button;
class Label;
class TextField;
class View;
}  // namespace platform::ui
// What the trading server answered to an available-quantity question.
struct TradeKit_AvailableAnswer {
  std::optional<double> quantity;       // accepted
  std::optional<std::string> failure;   // the transport failed: the channel's text
};

// The holdings section's four two-line columns, sized by each column's share
// (in percent) of the row between its margin and the row's button.
struct TradeKit_HoldingColumns {
  std::array<int, 4> x{};
  std::array<int, 4> w{};
  int buttonX = 0;
  TradeKit_HoldingColumns(int width, const std::array<int, 4>& sharePercent);
};

class TradeKit_OrderTicketVC : public TradeKit_TableScreen,
                               public TradeKit_OrderHandOver,
                               public platform::ui::TextFieldDelegate {
 public:
  static constexpr int kMaxLevels = TradeKit_OrderBookView::kMaxLevels;
  // The form: the book's height and 98.
  static constexpr int kFormExtraHeight = 98;
  static constexpr double kHoldingRowHeight = 55;
  static constexpr double kHoldingHeaderHeight = 35;
  static constexpr double kNoDataMinHeight = 134;
  static constexpr const char* kNoDataCell = "nodataCell";

  TradeKit_OrderTicketVC(TradeKit_ScreenModule module, Side side);
  ~TradeKit_OrderTicketVC() override;

  // ---- hand-over from the hub ----
  Side handOverSide() const override { return side_; }
  void setCommondityID(const std::string& commodityID) override;
  void setSellVHolding(const std::optional<std::string>& quantity) override;
  // What the hub handed over for the coming visit.
  bool hasHandedCode() const { return handedCode_; }
  const std::optional<std::string>& handedQuantity() const { return handedQuantity_; }

  // "1" buy, "2" sell.
  std::string buyOrSellType() const { return side_ == Side::Buy ? "1" : "2"; }
  bool isSell() const { return side_ == Side::Sell; }
  // The commodity shown.
  const std::optional<TradeKit_TicketCommodity>& ticket() const { return ticket_; }
  // Shows `commodity` (or nothing) and asks for the available quantity.
  void showTicket(const std::optional<TradeKit_TicketCommodity>& commodity);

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
  // Reloads the holdings.
  void queryHoldingCommodityData();
  // The holding row's commodity button: the form shows that commodity.
  void holderCellButtonClick(int row);
  // The holding row's quotation button.
  void goQuotation(int row);

  // ---- quotes ----
  // A quote of `code` with its levels (best first) and figures: shown when it
  // is the commodity's; the book grows to its levels either way.
  void takeQuote(const std::string& code, std::vector<TradeKit_BookLevel> levels,
                 const TradeKit_MarketFigures& figures);
  int rowsPerSide() const { return book_ ? book_->rowsPerSide() : TradeKit_OrderBookView::kMinRows; }
  // Book row texts: title, price, quantity.
  std::vector<std::array<QString, 3>> bookRows(bool sellSide) const { return book_->rowTexts(sellSide); }

  // ---- parts, for tests and the layout check ----
  QWidget* formView() const { return form_; }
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
  TradeKit_MarketPanel* marketPanel() const { return panel_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }

  // ---- table ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return kHoldingHeaderHeight; }
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  // ---- price field ----
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  // ---- what the module supplies ----
  // Shows the module's commodity of `code`, or none when it lists no such
  // code (showTicket, with whatever the module keeps beside).
  virtual void showCode(const std::string& code) = 0;
  // Whether the module lists `code`.
  virtual bool lists(const std::string& code) const = 0;
  // The commodity the module's quote poll asks for from now on.
  virtual void quoteSubject(const std::string& /*code*/) {}
  // Asks the trading server for the quantity available at the fields'
  // price; `got` runs on the main queue with the answer (nothing on a refusal).
  virtual void askAvailable(const TradeKit_OrderFormFields& fields, std::function<void(TradeKit_AvailableAnswer)> got) = 0;
  // Sends the order; false when nothing was sent.
  virtual bool submitOrder(const TradeKit_OrderFormFields& fields, TradeKit_ChangeExchanger::Done done) = 0;
  virtual bool isSubmitting() const = 0;
  virtual const TradeKit_KeypadLook& keypadLook() const = 0;
  // Holdings: loads them (`done` on the main queue once the module's list is
  // in), counts them, makes a row and its section's header, names a row's
  // commodity and opens a commodity's quotation.
  virtual void loadHoldings(std::function<void()> done) = 0;
  virtual int holdingCount() const = 0;
  virtual platform::ui::TableViewCell* holdingCell(platform::ui::TableView& table, int row) = 0;
  virtual QWidget* makeHoldingHeader(int width) = 0;
  virtual std::string holdingCode(int row) const = 0;
  virtual void openQuotation(const std::string& code) = 0;
  // The module's notifications that reload the holdings (any thread).
  virtual std::vector<const char*> holdingNotifications() const = 0;
  // The guide's flag key and pages; no pages: no guide.
  virtual std::string guideFlagKey() const { return {}; }
  virtual std::vector<QString> guidePages() const { return {}; }
  // The user-defaults key of the remembered commodity (the live session's);
  // empty: none is kept.
  virtual std::string rememberedCodeKey() const { return {}; }
  // The holdings were reloaded (the sell screen refreshes its picker).
  virtual void holdingsReloaded() {}

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void reloadOnPull() override { queryHoldingCommodityData(); }
  // The holdings section's header: the captions of `keys` (the module's texts),
  // two lines per column, in `colour`.
  QWidget* makeHoldingCaptions(const char* objectName, const TradeKit_HoldingColumns& columns,
                               const std::array<std::array<const char*, 2>, 4>& keys, const QColor& colour) const;
  TradeKit_OrderFormFields fields() const;
  platform::ui::View* rootView() const { return root_; }
  // Empties price, quantity and the available quantity.
  void clearPriceAndQuantity();

 private:
  void buildForm();
  void layoutForm();
  void showLimits();
  void sendConfirmed(const TradeKit_OrderFormFields& order);
  void setOrderButtonInert(bool inert);
  void setPrice(double price);
  int formHeight() const;
  double noDataHeight() const;
  void showRemembered();

  Side side_;
  std::optional<TradeKit_TicketCommodity> ticket_;
  std::optional<std::string> typedOver_;  // the code shown before another was typed over it
  std::optional<std::string> handedQuantity_;
  bool handedCode_ = false;
  TradeKit_CardSlot card_;
  std::uint64_t quantityAsked_ = 0;

  platform::ui::View* form_ = nullptr;
  platform::ui::TextField* commodityIDTF_ = nullptr;
  platform::ui::Label* nameLabel_ = nullptr;
  platform::ui::Button* lowPriceButton_ = nullptr;
  platform::ui::Button* highPriceButton_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Button* minusButton_ = nullptr;
  platform::ui::Button* plusButton_ = nullptr;
  platform::ui::Label* availableCaption_ = nullptr;
  platform::ui::Label* bsQuantityLabel_ = nullptr;
  platform::ui::Button* orderButton_ = nullptr;
  platform::ui::Button* clearButton_ = nullptr;
  std::vector<platform::ui::Label*> captions_;
  TradeKit_MarketPanel* panel_ = nullptr;
  TradeKit_OrderBookView* book_ = nullptr;
  TradeKit_PriceNumberKeyboardView* priceNumberView_ = nullptr;
  QWidget* holdingHeader_ = nullptr;
};
