#pragma once

// The result rows of the quote module's query lists:
// - Quote_HoldingTableviewCell: a holding per commodity and side with its
//   live figures (the rate and amount of floating profit, the closing
//   price) followed at every quotation, its quotation button and its
//   market-close button; the close panel below it when the screen opens it;
// - Quote_HoldingDetailsQueryShortCell / Quote_HoldingDetailsQueryLongCell:
//   an open position with its live figures, short or long; the long form
//   has the stop, close, withdraw and quotation buttons (a withdraw button is
//   0 wide and hidden while its stop is none) and, when the screen opens
//   one, the stop-loss and take-profit panel or the market-close panel
//   below;
// - the order and trade rows in their short and long forms, on the kit's
//   query cell (Quote_fillOrderCell, Quote_fillTradeCell).
// Main thread.

#include <QPointer>
#include <functional>

#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"
#include "QV_Quote/CustomView/Quote_TradeCells.h"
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
  Quote_SJPC_HoldingOrderView* orderView() const;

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

class Quote_HoldingDetailsQueryShortCell : public platform::ui::TableViewCell, public Quote_QuotedRow {
 public:
  static constexpr int kHeight = 124;
  explicit Quote_HoldingDetailsQueryShortCell(Quote_ListTab& tab, const char* identifier = "Quote_HoldingDetailsQueryShortCell");

  void matchData(const Quote_HoldingDetailsInfo& position);
  // The live figures at the state's quotation.
  void handleData();
  std::string quotedCommodity() const override { return position_.commodityID.value_or(""); }
  void changePriceView() override { handleData(); }
  void takeQuote(const BinaryCommodtityQuotaion& quote) override;
  const Quote_HoldingDetailsInfo& holdingDetailsInfo() const { return position_; }

  std::function<void()> onChangeForm;  // to the long form (the long cell: back to the short)

 protected:
  Quote_ListTab& tab_;
  Quote_HoldingDetailsInfo position_;

 private:
  void show(const Quote_DetailsTexts& texts);
  platform::ui::ImageView* side_ = nullptr;
};

class Quote_ZDPC_OrderView;
class Quote_HoldingDetailsQueryLongCell : public Quote_HoldingDetailsQueryShortCell {
 public:
  static constexpr int kHeight = 226;
  using Panel = Quote_HoldingPanel;
  static int heightWith(Panel panel);
  explicit Quote_HoldingDetailsQueryLongCell(Quote_ListTab& tab);

  // Shows `position` with `panel` below it.
  void matchData(const Quote_HoldingDetailsInfo& position, Panel panel);
  QWidget* orderView() const { return orderView_; }
  platform::ui::Button* cheXiaoZhiSunBtn() const { return cheXiaoZhiSun_; }
  platform::ui::Button* cheXiaoZhiYingBtn() const { return cheXiaoZhiYing_; }

  std::function<void(Panel)> onPanel;            // the stop or the close button
  std::function<void(bool stopLoss)> onWithdraw;  // a withdraw button
  std::function<void()> onQuotation;

 private:
  platform::ui::Button* cheXiaoZhiSun_ = nullptr;
  platform::ui::Button* cheXiaoZhiYing_ = nullptr;
  QPointer<QWidget> orderView_;
};

// An order's or a trade's row, short or long; `fold` gets the row's section.
platform::ui::TableViewCell* Quote_fillOrderCell(platform::ui::TableView& table, const Quote_OrderTexts& texts,
                                                 bool isLong, int section, std::function<void(int)> fold);
platform::ui::TableViewCell* Quote_fillTradeCell(platform::ui::TableView& table, const Quote_TradeTexts& texts,
                                                 bool isLong, int section, std::function<void(int)> fold);
