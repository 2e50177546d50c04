#pragma once

// The declaration tab ("交收申报") of the turn-date delivery container: the
// delivery quotation, one card per commodity (buy, sell, today's and traded
// quantities, today's price, the neutral side and quantity), from "delay_hq"
// into the session's cache on every appearance and a pull, then from the
// delivery quotation poll while the screen is shown (each poll reply with
// rows rebuilds the list, sorted by commodity). A card's declare button asks
// "delay_tradestatus_query": STA "0" opens the delivery panel (side, price,
// quantity; type "1") on buy, anything else the neutral panel (price,
// quantity; type "2"). Both prices must be numbers (isDoubleValue) and the
// quantity a whole number from 1; a confirmation card sends "delayorder"
// once (one in flight). An accepted declaration posts
// "QV_TurnDatebroadcast_delayOrder", closes the panel and re-queries when
// its alert is closed; a refusal closes the panel; a lost reply says the
// outcome is unknown, keeps the panel and re-queries. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class QV_TurnDate_MemoryData;
class TradeKit_TickThread;
class UtilTradeOrderAlertViewController;
namespace platform::ui {
class Button;
class Label;
class View;
}  // namespace platform::ui

// One card of the delivery quotation.
struct QV_TurnDateDelayHqRow {
  std::string commodityName;
  std::string commodityID;
  std::string buyQuantity;
  std::string sellQuantity;
  std::string todayQuantity;
  std::string tradeQuantity;
  std::string todayPrice;  // PR with two decimals, rounded on its digits
  std::string neutralFlag;  // the neutral-flag list's text
  std::string neutralQuantity;
};

// The cards of the cached delivery quotations, sorted by commodity ID as text.
std::vector<QV_TurnDateDelayHqRow> QV_TurnDate_delayHqRows(const std::vector<QV_TurnDateDelayHqQueryRepRecVO>& quotes,
                                                           const QV_TurnDate_MemoryData& state);

// Why a declaration may not be sent, as a text key, or nothing: a price that
// is no number ("tfPriceIsError"), a quantity that is not a whole number from 1
// without a leading zero ("tfQuantityIsNil").
std::optional<std::string> QV_TurnDate_delayRefusal(const std::string& price, const std::string& quantity);

class QV_TurnDateDelayVC : public QV_TurnDateBaseVC,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate,
                           public platform::ui::TextFieldDelegate {
 public:
  static constexpr double kCardHeight = 96;

  QV_TurnDateDelayVC();
  ~QV_TurnDateDelayVC() override;

  void queryOrderData();
  // The declare button of the card at `section`.
  void delayBtnClicked(int section);
  // The delivery panel's side buttons, submit and close; the neutral panel's.
  void buyClicked();
  void sellClicked();
  void submitOrderClicked();
  void zSubmitBtnClicked();
  void closeSubmitViewClicked();

  const std::vector<QV_TurnDateDelayHqRow>& dataArray() const { return dataArray_; }
  // "1" the delivery panel is open, "2" the neutral one, empty none.
  const std::string& openPanel() const { return orderType_; }
  const std::string& buySellType() const { return buySellType_; }
  platform::ui::TableView* tableView() const { return table_; }
  platform::ui::TextField* priceField() const { return priceTF_; }
  platform::ui::TextField* quantityField() const { return quantityTF_; }
  platform::ui::Button* submitButton() const { return submitBtn_; }
  const std::shared_ptr<TradeKit_TickThread>& poll() const { return poll_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_; }
  bool showsNoData() const;

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kCardHeight; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 5; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  void takeQuotes(const QV_TurnDateDelayHqQueryResponseVO& reply);
  void rebuild();
  void openPanel(const std::string& type);
  void changeSubmitBtn();
  void confirmAndSend();
  void submitDelayOrder();
  void endRefreshing();

  std::vector<QV_TurnDateDelayHqRow> dataArray_;
  std::string chosenCommodity_;
  std::string orderType_;
  std::string buySellType_;
  std::weak_ptr<QV_TurnDate_MemoryData> state_;
  std::unique_ptr<TradeKit_ChangeExchanger> exchanger_;
  std::shared_ptr<TradeKit_TickThread> poll_;
  std::shared_ptr<UtilTradeOrderAlertViewController> card_;
  platform::ui::TableView* table_ = nullptr;
  platform::ui::View* submitView_ = nullptr;
  platform::ui::Button* backdrop_ = nullptr;
  platform::ui::Label* panelTitle_ = nullptr;
  platform::ui::Label* commodityLabel_ = nullptr;
  platform::ui::Button* buyBtn_ = nullptr;
  platform::ui::Button* sellBtn_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
  platform::ui::Button* closeBtn_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
