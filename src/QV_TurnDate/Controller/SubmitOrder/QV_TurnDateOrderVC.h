#pragma once

// The buy ("买入") and sell ("卖出") tabs of the turn-date trade container:
// the kit's order ticket with the three order types open ("1"), close ("2")
// and turn ("3", a holding rolled to a later date for a swap fee), the trade
// right of the commodity's B_T_M and the firm's direct breeds, the
// quotation poll of the shown commodity while the screen is shown,
// "query_buy_or_sell_quantity" for the type and price, "order_submit" on
// the module's session, and the trader's holdings by commodity and age
// ("holding_query") under the form. A holding handed over picks close
// (today's) or turn (earlier) with its closable quantity. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_OrderTicketVC.h"
#include "QV_TurnDate/Records/QV_TurnDate_AccountRecords.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"
#include "platform/foundation/NotificationCenter.h"

class QV_TurnDate_MemoryData;
class TradeKit_TickThread;

// One holding row of the order screens, as shown.
struct QV_TurnDateHoldingRow {
  std::string commodityID;
  std::string commodityName;
  std::int64_t buyHolding = 0;
  std::int64_t canBuyGoods = 0;
  std::int64_t sellHolding = 0;
  std::int64_t canSellGoods = 0;
  std::string buyEvenPrice;   // money text
  std::string sellEvenPrice;  // money text
  std::string margin;         // money text
  std::string orderProfit;    // FL_P as sent
  std::string profitLossRatio;  // "%.2f%%", "--" without a divisor
  std::string historyOrToday;
};

// The rows of a "holding_query" reply: sorted by commodity ID as text, those
// holding nothing left out; the ratio is FL_P over unit x (SE_A x SE_H +
// BU_A x BU_H), "--" when that is 0 (a commodity not listed has unit 0).
std::vector<QV_TurnDateHoldingRow> QV_TurnDate_holdingRows(const std::vector<QV_TurnDateHoldingQueryRepRecVO>& records,
                                                           const QV_TurnDate_MemoryData& state);

// Why the trade right refuses `type` ("1".."3") on `side` for `commodity`
// ("unAbleTrade"), or nothing.
std::optional<std::string> QV_TurnDate_tradeRightRefusal(const QV_TurnDateCommodityQueryRepRecVO& commodity,
                                                         bool direct, bool isSell, const std::string& type);

// The confirmation card's texts of a turn-date order of `type` ("1".."3")
// on a side; the price shown as typed (what is sent).
TradeKit_OrderCardKeys QV_TurnDate_orderCardKeys(bool sell, const std::string& type);

// The ticket of a turn-date commodity.
TradeKit_TicketCommodity QV_TurnDate_ticketCommodity(const QV_TurnDateCommodityQueryRepRecVO& commodity);

class QV_TurnDateOrderVC : public TradeKit_OrderTicketVC {
 public:
  explicit QV_TurnDateOrderVC(Side side);
  ~QV_TurnDateOrderVC() override;

  const std::optional<QV_TurnDateCommodityQueryRepRecVO>& info() const { return info_; }
  void showCommodity(const std::optional<QV_TurnDateCommodityQueryRepRecVO>& commodity);
  // A "commodity_data_query" reply: its first row, when it is the shown commodity's.
  void updataCommodityData(const QV_TurnDateCommodityDataQueryResponseVO& reply);
  const std::vector<QV_TurnDateHoldingRow>& holdingArray() const { return holdingArray_; }
  // The quotation poll while the screen is shown; none else.
  const std::shared_ptr<TradeKit_TickThread>& quotePoll() const { return poll_; }
  // The search screen; a pick shows its commodity on both order screens.
  void searchCommodity();

 protected:
  void showCode(const std::string& code) override;
  bool lists(const std::string& code) const override;
  void quoteSubject(const std::string& code) override;
  void askAvailable(const TradeKit_OrderFormFields& fields, std::function<void(TradeKit_AvailableAnswer)> got) override;
  bool submitOrder(const TradeKit_OrderFormFields& fields, TradeKit_ChangeExchanger::Done done) override;
  bool isSubmitting() const override;
  const TradeKit_KeypadLook& keypadLook() const override;
  TradeKit_OrderCheckKeys checkKeys() const override;
  void loadHoldings(std::function<void()> done) override;
  int holdingCount() const override { return static_cast<int>(holdingArray_.size()); }
  platform::ui::TableViewCell* holdingCell(platform::ui::TableView& table, int row) override;
  QWidget* makeHoldingHeader(int width) override;
  std::string holdingCode(int row) const override;
  void openQuotation(const std::string& code) override;
  std::vector<const char*> holdingNotifications() const override;
  std::string guideFlagKey() const override;
  std::vector<QString> guidePages() const override;
  std::vector<const char*> orderTypeTextKeys() const override;
  std::vector<const char*> availableCaptionKeys() const override;
  bool availableNeedsPrice() const override { return orderType() == "1"; }
  bool availableChecked() const override { return false; }
  bool plusStopsAtAvailable() const override { return false; }
  std::optional<std::string> tradeRightRefusal(const TradeKit_OrderFormFields& fields) const override;
  TradeKit_OrderCardKeys cardKeys() const override;
  void orderAcknowledged() override;
  bool keepsFieldsWhenUnknown() const override { return true; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void rememberCommodity() const;
  std::optional<std::string> rememberedCommodity() const;

  std::optional<QV_TurnDateCommodityQueryRepRecVO> info_;
  std::vector<QV_TurnDateHoldingRow> holdingArray_;
  std::weak_ptr<QV_TurnDate_MemoryData> state_;
  std::unique_ptr<TradeKit_ChangeExchanger> exchanger_;
  std::shared_ptr<TradeKit_TickThread> poll_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
  std::shared_ptr<platform::ui::ViewController> search_;
};

class QV_TurnDateBuyOrderVC : public QV_TurnDateOrderVC {
 public:
  QV_TurnDateBuyOrderVC() : QV_TurnDateOrderVC(Side::Buy) {}
};

class QV_TurnDateSellOrderVC : public QV_TurnDateOrderVC {
 public:
  QV_TurnDateSellOrderVC() : QV_TurnDateOrderVC(Side::Sell) {}
};
