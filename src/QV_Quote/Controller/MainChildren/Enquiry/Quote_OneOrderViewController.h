#pragma once

// The quote module's quick order: a panel the quotation detail screen lays
// over itself (its flash buy or sell) to open or close a position in one
// commodity at the market price. It runs on a channel of its own to the
// address it is given, for the trader and session of the order record,
// without the module's session: it loads the commodity's parameters, the
// trader's holdings of it and the counterparty member, and asks the
// commodity's quotation about every two seconds while shown. An order needs
// the commodity's parameters and a quotation, and goes once per
// confirmation; accepted, the panel closes after its message; a lost reply
// leaves the panel open with its fields, saying the outcome is unknown.
// Main thread.

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "QV_Quote/Records/Quote_AccountRecords.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_Quote/Tools/Quote_OrderRequests.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "platform/ui/TextInput.h"

class HttpTrade;

class Quote_OneOrderViewController : public Quote_BaseVC, public platform::ui::TextFieldDelegate {
 public:
  static constexpr int kHeight = 252;
  // Seconds between two quotation requests.
  static constexpr int kQuotationPeriodMs = 2000;

  Quote_OneOrderViewController();
  ~Quote_OneOrderViewController() override;

  void setOneOrder(const OneOrderVO& order) { oneOrder_ = order; }
  void setCommunicateURL(const std::string& url) { communicateURL_ = url; }
  const OneOrderVO& oneOrder() const { return oneOrder_; }
  bool isSell() const { return oneOrder_.buyOrSell != 0; }

  // ---- actions ----
  void SJJCButtonClick();
  void ZJJCButtonClick();
  void subtractsButtonClick();
  void addButtonClick();
  void btnAllowMassage();
  void btnSJJCorSJPCClick();
  void btnCancelButtonCilck();

  bool isClosing() const { return closing_; }
  bool isClosed() const { return closed_; }
  const std::optional<Quote_CommodityQueryInfo>& info() const { return info_; }
  std::int64_t closable() const { return closing_ ? closableOfSide() : 0; }

  // ---- parts ----
  platform::ui::TextField* txHands() const { return txHands_; }
  platform::ui::TextField* txMaxDiffer() const { return txMaxDiffer_; }
  platform::ui::Label* labPrice() const { return labPrice_; }
  platform::ui::Label* labelHandsRange() const { return labelHandsRange_; }
  platform::ui::Button* orderButton() const { return btnMarkOrSell_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void initView();
  void loadCommodityAndHoldings();
  void askQuotation();
  void showPrice();
  void showOrderCard();
  void submitOrder(const Quote_MarketOrder& order);
  void showRange();
  void changeBuyOrSellButtonColor();
  std::int64_t closableOfSide() const;
  void close();
  QColor sideColour() const;

  OneOrderVO oneOrder_;
  std::string communicateURL_;
  std::shared_ptr<HttpTrade> httpTrade_;
  std::unique_ptr<TradeKit_ChangeExchanger> exchanger_;
  std::optional<Quote_CommodityQueryInfo> info_;
  std::optional<std::string> otherID_;
  std::optional<double> price_;  // the live price of the order's side
  std::int64_t buyHeld_ = 0;     // the trader's buy holding (closed by a sell)
  std::int64_t sellHeld_ = 0;    // his sell holding (closed by a buy)
  bool closing_ = false;
  bool closed_ = false;
  bool asking_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TradeKit_CardSlot card_;
  QTimer* timer_ = nullptr;

  platform::ui::View* root_ = nullptr;
  platform::ui::Button* SJJCbtn_ = nullptr;
  platform::ui::Button* ZJJCbtn_ = nullptr;
  platform::ui::Label* labCommodityinfo_ = nullptr;
  platform::ui::Label* UserCommondID_ = nullptr;
  platform::ui::Label* labPrice_ = nullptr;
  platform::ui::TextField* txHands_ = nullptr;
  platform::ui::Button* btnsub_ = nullptr;
  platform::ui::Button* btnAdd_ = nullptr;
  platform::ui::Label* labelHandsRange_ = nullptr;
  platform::ui::Button* btnAllowMassage_ = nullptr;
  platform::ui::TextField* txMaxDiffer_ = nullptr;
  platform::ui::Label* labelDifferRange_ = nullptr;
  platform::ui::Button* btnMarkOrSell_ = nullptr;
};
