#pragma once

// The result rows of the quote module's query lists:
// - Quote_HoldingTableviewCell: a holding per commodity and side with its
//   live figures (the rate and amount of floating profit, the closing
//   price) followed at every quotation, its quotation button and its
//   market-close button; the close panel below it when the screen opens it;
// - the order and trade rows in their short and long forms, on the kit's
//   query cell (Quote_fillOrderCell, Quote_fillTradeCell).
// Main thread.

#include <QPointer>
#include <functional>

#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "QV_Quote/Tools/Quote_QueryRows.h"
#include "QV_TradeKit/Screens/TradeKit_QueryCell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

class Quote_SJPC_HoldingOrderView;

class Quote_HoldingTableviewCell : public platform::ui::TableViewCell, public Quote_QuotedRow {
 public:
  static constexpr int kHeight = 158;
  static constexpr int kPanelTop = 150;
  explicit Quote_HoldingTableviewCell(Quote_ListTab& tab);

  // Shows `holding`, with its close panel when `panelOpen`.
  void matchaData(const Quote_HoldingInfo& holding, bool panelOpen);
  // The live figures at the state's quotation.
  void handleData();
  std::string quotedCommodity() const override { return holding_.commodityID.value_or(""); }
  void changePriceView() override { handleData(); }
  void takeQuote(const BinaryCommodtityQuotaion& quote) override;
  const Quote_HoldingInfo& holdingInfo() const { return holding_; }
  Quote_SJPC_HoldingOrderView* orderView() const { return orderView_; }

  std::function<void()> onMarketPosition;  // the market-close button
  std::function<void()> onQuotation;       // the quotation button

 private:
  void showLive(const Quote_HoldingTexts& texts);
  Quote_ListTab& tab_;
  Quote_HoldingInfo holding_;
  platform::ui::ImageView* side_ = nullptr;
  platform::ui::Label* commodityName_ = nullptr;
  platform::ui::Label* commodityID_ = nullptr;
  platform::ui::Label* profitLossRatio_ = nullptr;
  platform::ui::Label* floatingLP_ = nullptr;
  platform::ui::Label* price_ = nullptr;
  platform::ui::Label* quantity_ = nullptr;
  platform::ui::Label* openAverage_ = nullptr;
  platform::ui::Label* holdingAverage_ = nullptr;
  platform::ui::Label* currentBail_ = nullptr;
  platform::ui::Button* marketPosition_ = nullptr;
  QPointer<Quote_SJPC_HoldingOrderView> orderView_;
};

// An order's or a trade's row, short or long; `fold` gets the row's section.
platform::ui::TableViewCell* Quote_fillOrderCell(platform::ui::TableView& table, const Quote_OrderTexts& texts,
                                                 bool isLong, int section, std::function<void(int)> fold);
platform::ui::TableViewCell* Quote_fillTradeCell(platform::ui::TableView& table, const Quote_TradeTexts& texts,
                                                 bool isLong, int section, std::function<void(int)> fold);
