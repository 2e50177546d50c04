#pragma once

// The buy or sell screen of an order-book module (time-bargain, turn-date):
// one table whose head is the order form and whose rows are the trader's
// holdings per commodity.
//
// The form: the commodity (a picker over the module's list, and the search
// screen of the host), the module's order types (open, close, and turn-date's
// turn) with, where a close fixes no mode, the close mode (normal, today's or
// earlier holdings, holdings of a price), the price with the limit buttons,
// the quantity with its keypad and plus and minus, the quantity available for
// these inputs (the answer to the latest question only) and the order
// button; beside it the quotation (last, change, high, low) and the depth of
// at most five levels a side, three rows of "--" before the first quotation,
// the rows 30, 20 or 17 points high by the levels shown. The quotation poll
// runs only while the screen shows. Every check runs before anything is
// sent; the confirmation card sends once, the order it shows; an accepted
// order empties price and quantity, a refused one keeps them, a lost reply
// says the outcome is unknown and empties them (a close asks the available
// quantity again). A holding row shows its commodity in the form;
// a holding handed over by the container shows the type that takes it (a
// close in mode "1"; where the module turns, today's holding a close, an
// earlier one a turn, another age the type as it was) with its quantity. The commodity shown last is kept per trader. Main
// thread.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookForm.h"
#include "QV_TradeKit/Screens/TradeKit_PriceNumberKeyboardView.h"
#include "QV_TradeKit/Screens/TradeKit_TableScreen.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform::ui {
class Button;
class Label;
class Picker;
class TextField;
class View;
}  // namespace platform::ui
// One level of a quotation as received (texts), best first.
struct TradeKit_DepthLevel {
  std::string buyPrice;
  std::string buyQuantity;
  std::string sellPrice;
  std::string sellQuantity;
};

// A quotation of one commodity as received.
struct TradeKit_DepthQuote {
  std::string commodityID;
  std::string high;
  std::string low;
  std::string last;
  std::string change;
  std::vector<TradeKit_DepthLevel> levels;
};

// One holding row under the form, its texts made.
struct TradeKit_OrderBookHolding {
  std::string commodityID;
  std::string commodityName;
  std::string margin;
  std::string profit;
  std::string ratio;
  std::int64_t buyHolding = 0;
  std::int64_t canBuy = 0;
  std::int64_t sellHolding = 0;
  std::int64_t canSell = 0;
  std::string buyEvenPrice;
  std::string sellEvenPrice;
  double profitValue = 0;
  std::string age;  // "1" today's, "2" earlier; empty where the module keeps no ages
};

// The holding rows of a reply's records: sorted by commodity ID as text
// ("10" before "9"), rows holding nothing dropped.
template <class Row, class NameOf, class UnitOf>
std::vector<TradeKit_OrderBookHolding> TradeKit_orderBookHoldings(std::vector<Row> rows, NameOf nameOf,
                                                                  UnitOf unitOf);

class TradeKit_OrderBookOrderVC : public TradeKit_TableScreen,
                                  public TradeKit_OrderHandOver,
                                  public platform::ui::TextFieldDelegate {
 public:
  static constexpr double kTitleRowHeight = 36;
  static constexpr double kHoldingRowHeight = 40;
  static constexpr double kAgedHoldingRowHeight = 58;  // name and age on two lines
  static constexpr double kNoDataHeight = 102;

  TradeKit_OrderBookOrderVC(TradeKit_ScreenModule module, Side side,
                            const TradeKit_OrderBookOrderTypes& types = TradeKit_orderBookOpenClose());
  ~TradeKit_OrderBookOrderVC() override;

  // ---- hand-over from the container ----
  Side handOverSide() const override { return side_; }
  void setCommondityID(const std::string& commodityID) override;
  void setSellVHolding(const std::optional<std::string>& quantity) override;
  void setHoldingAge(const std::optional<std::string>& age) override;

  bool isSell() const { return side_ == Side::Sell; }
  // The commodity and quantity handed over, until the screen next appears.
  const std::optional<std::string>& handedCommodityID() const { return handedCode_; }
  bool hasHandedCode() const { return handedCode_.has_value(); }
  const std::optional<std::string>& handedQuantity() const { return handedQuantity_; }
  const std::optional<TradeKit_OrderBookCommodity>& info() const { return info_; }
  // The order type's S_B ("1" open, "2" close, "3" turn); the close mode "1"
  // to "3" (empty until a close was chosen).
  const std::string& delegateType() const { return delegateType_; }
  const std::string& orderType() const { return delegateType_; }
  const TradeKit_OrderBookOrderTypes& orderTypes() const { return *types_; }
  const std::string& cmType() const { return cmType_; }
  int assignType() const { return assignType_; }

  // ---- actions ----
  void chooseCommodity(const std::string& commodityID);
  // Empties the form and takes the order type `type`.
  void selectOrderType(const std::string& type);
  void rbClicked() { selectOrderType("1"); }
  void rotClicked() { selectOrderType("2"); }
  void closeModeClicked(int mode);  // 1 normal, 2 by time, 3 by price
  void assignTypeChosen(int row);   // 0 today's holdings, 1 earlier ones
  void lowestBtnClicked() { limitClicked(lowestBtn_); }
  void highestBtnClicked() { limitClicked(highestBtn_); }
  void reduceQuantity();
  void addQuantity();
  void depthRowTapped(bool sellSide, int row);
  void submitOrderClicked();
  void searchBSQuanrity();
  void queryHoldings();
  void holdingRowTapped(int row);
  void goQuotation(int row);
  void searchCommodity();

  // ---- quotations (main thread) ----
  void takeQuote(const TradeKit_DepthQuote& quote);
  // Depth rows of a side shown: title, price, quantity.
  std::vector<std::array<QString, 3>> depthRows(bool sellSide) const;
  double depthPanelHeight() const;
  double cellHeight() const { return cellHeight_; }

  // ---- parts, for tests and the tours ----
  QWidget* formView() const { return form_; }
  platform::ui::TextField* commodityTF() const { return commodityTF_; }
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  platform::ui::TextField* assignPriceTF() const { return assignPriceTF_; }
  platform::ui::TextField* assignTypeTF() const { return assignTypeTF_; }
  platform::ui::Label* ableLabel() const { return ableLabel_; }
  platform::ui::Label* lastPriceLabel() const { return lastLabel_; }
  platform::ui::Button* submitButton() const { return submitBtn_; }
  platform::ui::Button* closeButton() const { return typeButton(1); }
  platform::ui::Button* openButton() const { return typeButton(0); }
  platform::ui::Button* typeButton(int index) const {
    return index >= 0 && index < static_cast<int>(typeBtns_.size()) ? typeBtns_[static_cast<std::size_t>(index)]
                                                                     : nullptr;
  }
  platform::ui::Button* searchButton() const { return searchBtn_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }
  TradeKit_PriceNumberKeyboardView* priceNumberView() const { return keypad_; }
  const std::vector<TradeKit_OrderBookHolding>& holdings() const { return holdings_; }
  bool isSubmitting() const { return exchanger_ && exchanger_->isInFlight(kSubmitKey); }

  // ---- table ----
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  static constexpr const char* kSubmitKey = "order_submit";

  // ---- what the module supplies ----
  virtual std::vector<TradeKit_OrderBookCommodity> commodities() const = 0;
  // The commodity handed over by a quotation (the state's), if any.
  virtual std::optional<std::string> handedCommodity() const { return std::nullopt; }
  // Starts (or points) the quotation poll at `code`; stops it.
  virtual void startQuotes(const std::string& code) = 0;
  virtual void stopQuotes() = 0;
  // "query_buy_or_sell_quantity" with B_S, C_I, S_B and PRICE; `got` on the
  // main queue with the quantity, or nothing on a refusal; failures are shown.
  virtual void askAvailable(const std::string& commodityID, const std::string& orderType, const std::string& price,
                            std::function<void(std::optional<std::string>)> got) = 0;
  // Sends the order through `exchanger` under kSubmitKey; false when nothing was sent.
  virtual bool sendOrder(const TradeKit_OrderSubmitWire& wire, TradeKit_ChangeExchanger::Done done) = 0;
  // `got` on the main queue with the rows, or nothing after a failure shown.
  virtual void loadHoldings(std::function<void(std::optional<std::vector<TradeKit_OrderBookHolding>>)> got) = 0;
  virtual void openQuotation(const std::string& code) = 0;
  // Presents the module's search; `chosen` gets the code, or nothing.
  virtual void presentSearch(std::function<void(std::optional<std::string>)> chosen) = 0;
  // The module's notifications: what reloads the holdings, what a commodity
  // change is announced with, the module's order notification.
  virtual std::vector<const char*> holdingNotifications() const = 0;
  virtual const char* commodityChangeNotification() const = 0;
  virtual const char* orderNotification() const = 0;
  // The user-defaults key of the first-use guide.
  virtual std::string guideFlagKey() const { return {}; }
  virtual const TradeKit_KeypadLook& keypadLook() const = 0;

  // Reads the module's commodities again; the one shown stays, or the first.
  void reloadCommodities();
  void setExchanger(std::shared_ptr<TradeKit_ChangeExchanger> exchanger) { exchanger_ = std::move(exchanger); }
  const std::shared_ptr<TradeKit_ChangeExchanger>& exchanger() const { return exchanger_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void reloadOnPull() override { queryHoldings(); }

 private:
  void buildForm();
  void layoutForm();
  void changeTrade();
  void showCommodity(const std::optional<TradeKit_OrderBookCommodity>& commodity);
  void clear();
  void reloadDepth();
  void showQuotePanel(const TradeKit_DepthQuote* quote);
  QColor colorOf(const std::string& price) const;
  TradeKit_OrderBookEntry entry() const;
  void sendConfirmed(const TradeKit_OrderSubmitWire& wire);
  void limitClicked(platform::ui::Button* limit);
  const TradeKit_OrderBookCommodity* find(const std::string& code) const;
  void rememberCommodity();
  void rememberCommodityCode(const std::string& code);
  std::optional<std::string> rememberedCommodity() const;
  void announceCommodity(const std::string& code);

  const TradeKit_OrderBookOrderType& type() const { return TradeKit_orderBookType(*types_, delegateType_); }
  bool choosesCloseMode() const { return delegateType_ == "2" && !*type().closeMode; }

  Side side_;
  const TradeKit_OrderBookOrderTypes* types_;
  std::optional<std::string> handedAge_;
  std::vector<TradeKit_OrderBookCommodity> commodities_;
  std::optional<TradeKit_OrderBookCommodity> info_;
  std::string delegateType_ = "1";
  std::string cmType_;
  int assignType_ = 1;
  bool isClear_ = false;
  bool shown_ = false;  // between appearing and disappearing: only then the quotations are polled
  std::vector<TradeKit_DepthLevel> levels_ = std::vector<TradeKit_DepthLevel>(3);
  double cellHeight_ = 0;
  std::optional<std::string> handedCode_;
  std::optional<std::string> handedQuantity_;
  std::uint64_t quantityAsked_ = 0;
  std::vector<TradeKit_OrderBookHolding> holdings_;
  std::shared_ptr<TradeKit_ChangeExchanger> exchanger_;
  TradeKit_CardSlot card_;

  platform::ui::View* form_ = nullptr;
  platform::ui::TextField* commodityTF_ = nullptr;
  platform::ui::Picker* commodityPicker_ = nullptr;
  platform::ui::Button* searchBtn_ = nullptr;
  std::vector<platform::ui::Button*> typeBtns_;
  std::array<platform::ui::Button*, 3> modeBtns_{};
  platform::ui::View* assignTypeRow_ = nullptr;
  platform::ui::TextField* assignTypeTF_ = nullptr;
  platform::ui::Picker* assignPicker_ = nullptr;
  platform::ui::View* assignPriceRow_ = nullptr;
  platform::ui::TextField* assignPriceTF_ = nullptr;
  platform::ui::Button* lowestBtn_ = nullptr;
  platform::ui::Button* highestBtn_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::Button* minusBtn_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Button* plusBtn_ = nullptr;
  platform::ui::Label* ableCaption_ = nullptr;
  platform::ui::Label* ableLabel_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
  platform::ui::View* panel_ = nullptr;
  platform::ui::Label* lastLabel_ = nullptr;
  platform::ui::Label* changeLabel_ = nullptr;
  platform::ui::Label* highLabel_ = nullptr;
  platform::ui::Label* lowLabel_ = nullptr;
  std::vector<std::array<platform::ui::Label*, 3>> sellRows_;
  std::vector<std::array<platform::ui::Label*, 3>> buyRows_;
  std::vector<platform::ui::Button*> depthButtons_;
  QWidget* titleRow_ = nullptr;
  QWidget* noDataView_ = nullptr;
  TradeKit_PriceNumberKeyboardView* keypad_ = nullptr;
};

template <class Row, class NameOf, class UnitOf>
std::vector<TradeKit_OrderBookHolding> TradeKit_orderBookHoldings(std::vector<Row> rows, NameOf nameOf,
                                                                  UnitOf unitOf) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.commodityID.value_or("") < b.commodityID.value_or("");
  });
  std::vector<TradeKit_OrderBookHolding> out;
  for (const Row& row : rows) {
    TradeKit_OrderBookHolding h;
    h.buyHolding = TradeKit_int64Of(row.buyHolding);
    h.sellHolding = TradeKit_int64Of(row.sellHolding);
    if (h.buyHolding + h.sellHolding == 0) continue;
    h.commodityID = row.commodityID.value_or("");
    h.commodityName = nameOf(h.commodityID);
    h.margin = TradeKit_moneyText(TradeKit_doubleOf(row.margin));
    h.profit = row.floatProfit.value_or("");
    h.profitValue = TradeKit_doubleOf(row.floatProfit);
    h.canBuy = TradeKit_int64Of(row.canBuyGoods);
    h.canSell = TradeKit_int64Of(row.canSellGoods);
    const double buyEven = TradeKit_doubleOf(row.buyEvenPrice);
    const double sellEven = TradeKit_doubleOf(row.sellEvenPrice);
    h.buyEvenPrice = TradeKit_moneyText(buyEven);
    h.sellEvenPrice = TradeKit_moneyText(sellEven);
    h.ratio = TradeKit_profitRatioText(h.profitValue, unitOf(h.commodityID), buyEven, h.buyHolding, sellEven,
                                       h.sellHolding);
    if constexpr (requires { row.historyOrToday; }) h.age = row.historyOrToday.value_or("");
    out.push_back(std::move(h));
  }
  return out;
}
