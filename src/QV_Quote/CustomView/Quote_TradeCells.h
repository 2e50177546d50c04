#pragma once

// The rows and panels of the quote module's trading tabs. Each sends through
// its tab (Quote_ListTab): the tab's exchanger, behind the tab's busy
// indicator, once per confirmation. What a confirmation names (the order, the
// position, the holding, the price) is what is sent, whatever the list does
// meanwhile. Main thread.

#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "QV_Quote/Tools/Quote_OrderForms.h"
#include "QV_Quote/Tools/Quote_OrderRequests.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace quote_rows {
// The commodity record of `commodityID` in the live session, if any.
std::optional<Quote_CommodityQueryInfo> commodityOf(const Quote_MemoryData* state, const std::string& commodityID);
// The latest quotation's price at which a trader buys (`buy`) or sells.
std::optional<double> quotePrice(const Quote_MemoryData* state, const std::string& commodityID, bool buy);
}  // namespace quote_rows

// ---- market-price opening form (the market tab's first row) ----
class Quote_SJJC_OrderCell : public platform::ui::TableViewCell, public platform::ui::TextFieldDelegate {
 public:
  static constexpr int kHeight = 126;
  explicit Quote_SJJC_OrderCell(Quote_ListTab& tab);

  // The chosen commodity's ranges; the quantity emptied when the commodity changed.
  void showCommodity();
  // Shows the chosen commodity's form anew: quantity empty, default slippage.
  void emptyForm();
  void btnSubClick();
  void btnAddClick();
  void btnAllowMassage();
  void btnOneOderClick();
  // Checks the form and, confirmed (or at once with one-click on), sends the order.
  void placeOrder(bool buy);
  Quote_MarketOpenForm form() const;

  platform::ui::TextField* txHands = nullptr;
  platform::ui::TextField* txMaxDiffer = nullptr;
  platform::ui::Button* btnAllowMassageBox = nullptr;
  platform::ui::Button* btnDirect = nullptr;
  platform::ui::Label* labelHandsRange = nullptr;
  platform::ui::Label* labelDifferRange = nullptr;

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 private:
  // Sends `order` through `tab`; accepted, the cell (while it lives) empties its quantity.
  static void submitOrder(Quote_ListTab& tab, QPointer<Quote_SJJC_OrderCell> cell, const Quote_MarketOrder& order);
  Quote_ListTab& tab_;
  std::string shownCommodity_ = "\n";  // none yet
  std::function<void()> refreshSteppers_;
  std::vector<platform::ui::Button*> commodityControls_;  // steps, buy and sell
};

// ---- a summed holding of the market tab, with its quick close ----
class Quote_SJPC_HoldingOrderView;
class Quote_SJJC_HoldingCell : public platform::ui::TableViewCell, public Quote_QuotedRow {
 public:
  static constexpr int kHeight = 102;
  static constexpr int kExpandedHeight = 224;
  explicit Quote_SJJC_HoldingCell(Quote_ListTab& tab);

  void matchData(const Quote_HoldingInfo& holding, bool expanded);
  std::string quotedCommodity() const override { return holding_.commodityID.value_or(""); }
  void changePriceView() override;
  void takeQuote(const BinaryCommodtityQuotaion& quote) override;
  // The quick close: the whole holding at the quote of the tap, confirmed.
  void quickPingCang();
  const Quote_HoldingInfo& holding() const { return holding_; }
  Quote_SJPC_HoldingOrderView* orderView() const { return orderView_; }

  std::function<void()> onExpand;     // the market-close button
  std::function<void()> onQuotation;  // the chart button
  platform::ui::Label* floatingLP = nullptr;
  platform::ui::Label* pingCangjia = nullptr;

 private:
  void showClosePrice(double close);
  Quote_ListTab& tab_;
  Quote_HoldingInfo holding_;
  double ctrtSize_ = 0;
  double spread_ = 0;  // the commodity's price step: its prices' decimals
  platform::ui::ImageView* side_ = nullptr;
  platform::ui::Label* name_ = nullptr;
  platform::ui::Label* quantity_ = nullptr;
  platform::ui::Label* openAverage_ = nullptr;
  platform::ui::Label* average_ = nullptr;
  platform::ui::Button* expand_ = nullptr;
  QPointer<Quote_SJPC_HoldingOrderView> orderView_;
};

// ---- limit-price opening form (the limit tab's first row) ----
class Quote_ZJJC_OrderCell : public platform::ui::TableViewCell,
                             public platform::ui::TextFieldDelegate,
                             public Quote_QuotedRow {
 public:
  static constexpr int kHeight = 215;
  explicit Quote_ZJJC_OrderCell(Quote_ListTab& tab);

  // The chosen commodity again; the form emptied when it changed.
  void initData();
  std::string quotedCommodity() const override;
  void changePriceView() override;
  void setBuy(bool buy);
  void toggleStop(bool stopLoss);
  void toggleOneClick();
  void clearClicked();
  void submit();
  Quote_LimitForm form() const;
  const Quote_LimitBand& band() const { return band_; }

  platform::ui::TextField* tf_price = nullptr;
  platform::ui::TextField* tf_quantity = nullptr;
  platform::ui::TextField* tf_stoploss = nullptr;
  platform::ui::TextField* tf_stopprofit = nullptr;
  platform::ui::Button* btn_stopLoss = nullptr;
  platform::ui::Button* btn_stopprofit = nullptr;
  platform::ui::Button* btn_yiSubmitOrder = nullptr;
  platform::ui::Label* label_buyPrice = nullptr;
  platform::ui::Label* label_sellPrice = nullptr;
  platform::ui::Label* label_stoploss = nullptr;
  platform::ui::Label* label_stopProfit = nullptr;

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 private:
  void refreshStopBounds();
  // Sends `form` for commodity `code` through `tab`; accepted, the cell (while it lives) empties its form.
  static void sendOrder(Quote_ListTab& tab, QPointer<Quote_ZJJC_OrderCell> cell, const Quote_LimitForm& form,
                        const std::string& code);
  Quote_ListTab& tab_;
  std::optional<Quote_CommodityQueryInfo> commodity_;
  Quote_LimitBand band_;
  bool buy_ = true;
  bool formShown_ = false;
  std::function<void()> refreshSteppers_;
  platform::ui::Button* btn_buy = nullptr;
  platform::ui::Button* btn_sell = nullptr;
  platform::ui::Button* btn_submit = nullptr;
  platform::ui::Button* subBtn = nullptr;
  platform::ui::Button* addBtn = nullptr;
  platform::ui::Button* btn_max = nullptr;
  platform::ui::Label* lossSign_ = nullptr;
  platform::ui::Label* profitSign_ = nullptr;
};

// ---- a pending order with its withdraw button (limit and cancel tabs) ----
class Quote_OrderCancelCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kHeight = 158;
  explicit Quote_OrderCancelCell(Quote_ListTab& tab);

  void matchaData(const Quote_OrderInfo& order);
  // Asks to withdraw the order shown now, named in the question; the order
  // sent is that one whatever the list shows when the user confirms.
  void orderCancelClick();
  const Quote_OrderInfo& order() const { return order_; }

 private:
  Quote_ListTab& tab_;
  Quote_OrderInfo order_;
};

// ---- an open position of the designated-close tab ----
// What a held position's row opens below it.
enum class Quote_HoldingPanel { None, Stops, Close };
// A held position's three buttons in `content` at `y`, a third of the row's
// width `w` each: set stops, close at market and the quotation, named as
// given. A tap calls `onPanel` or `onQuotation` as they are at the tap.
void Quote_addHoldingButtons(QWidget* content, int y, int w, const std::array<const char*, 3>& names,
                             const std::function<void(Quote_HoldingPanel)>& onPanel,
                             const std::function<void()>& onQuotation);
// Replaces `view`, the panel below a held position's row, with the one
// `panel` names for `position`, at `frame` in `content` (none for None).
void Quote_showHoldingPanel(QPointer<QWidget>& view, Quote_ListTab& tab, const Quote_HoldingDetailsInfo& position,
                            Quote_HoldingPanel panel, QWidget* content, const QRect& frame);
class Quote_ZDPC_OrderView;
class Quote_SJPC_OrderView;
class Quote_ZDPC_HoldingCell : public platform::ui::TableViewCell, public Quote_QuotedRow {
 public:
  static constexpr int kHeight = 158;
  static constexpr int kExpandedHeight = 293;
  static constexpr int kPanelTop = 160;
  using Panel = Quote_HoldingPanel;
  explicit Quote_ZDPC_HoldingCell(Quote_ListTab& tab);

  void matchaData(const Quote_HoldingDetailsInfo& position, Panel panel);
  std::string quotedCommodity() const override { return position_.commodityID.value_or(""); }
  void changePriceView() override;
  void takeQuote(const BinaryCommodtityQuotaion& quote) override;
  // Withdraws the stop-loss (or take-profit) of the position shown at the
  // tap, named in the question.
  void withdrawStop(bool stopLoss);
  const Quote_HoldingDetailsInfo& position() const { return position_; }
  QWidget* orderView() const { return orderView_; }

  std::function<void(Panel)> onPanel;
  std::function<void()> onQuotation;

 private:
  void showClosePrice(double close);
  Quote_ListTab& tab_;
  Quote_HoldingDetailsInfo position_;
  double ctrtSize_ = 0;
  double spread_ = 0;  // the commodity's price step: its prices' decimals
  QPointer<QWidget> orderView_;
  platform::ui::ImageView* side_ = nullptr;
  platform::ui::Label* pingCangPrice_ = nullptr;
  platform::ui::Label* floatProfit_ = nullptr;
  platform::ui::Label* allProfit_ = nullptr;
  platform::ui::Button* chexiaozhisun_ = nullptr;
  platform::ui::Button* chexiaozhiying_ = nullptr;
};

// ---- the stop-loss and take-profit panel of a position ----
class Quote_ZDPC_OrderView : public QWidget, public Quote_QuotedRow {
 public:
  static constexpr int kHeight = 130;
  Quote_ZDPC_OrderView(Quote_ListTab& tab, const Quote_HoldingDetailsInfo& position, QWidget* parent);

  std::string quotedCommodity() const override { return position_.commodityID.value_or(""); }
  void changePriceView() override;
  void toggle(bool stopLoss);
  void submit();
  Quote_StopForm form() const;
  Quote_StopBounds references() const;

  platform::ui::TextField* tf_stoploss = nullptr;
  platform::ui::TextField* tf_stopprofit = nullptr;
  platform::ui::Button* btn_stoploss = nullptr;
  platform::ui::Button* btn_stopprofit = nullptr;
  platform::ui::Label* label_stoploss = nullptr;
  platform::ui::Label* label_stopprofit = nullptr;

 private:
  Quote_ListTab& tab_;
  Quote_HoldingDetailsInfo position_;
  std::optional<Quote_CommodityQueryInfo> commodity_;
};

// ---- market close of a position (designated close) or of a summed holding ----
class Quote_ClosePanel : public QWidget {
 public:
  static constexpr int kHeight = 122;
  Quote_ClosePanel(Quote_ListTab& tab, std::string commodityID, bool buyHolding, std::int64_t held, QWidget* parent);

  void btnSubClick();
  void btnAddClick();
  void btnAllowMassage();
  void btnOneOderClick();
  // Checks, takes the quote's price and asks for confirmation.
  void orderClick();
  Quote_CloseForm form() const;

  platform::ui::TextField* txHands = nullptr;
  platform::ui::TextField* txMaxDiffer = nullptr;
  platform::ui::TextField* txFanHand = nullptr;
  platform::ui::Button* btnAllowMassageBox = nullptr;
  platform::ui::Button* btnDirect = nullptr;
  platform::ui::Button* btnPingCang = nullptr;

 protected:
  // The close order of this panel: a position names its holding ID.
  virtual std::string holdingID() const { return {}; }
  virtual const char* who() const = 0;

 private:
  // A confirmed close: the order, the reverse opening it carries, and who sends it.
  struct Close {
    const char* who = "";
    Quote_MarketOrder order;
    std::optional<Quote_MarketOrder> reverse;
  };
  // Sends `close` through `tab`; accepted, the panel (while it lives) empties its quantity.
  static void send(Quote_ListTab& tab, QPointer<Quote_ClosePanel> panel, const Close& close);
  static void sendReverse(Quote_ListTab& tab, const char* who, const Quote_MarketOrder& order);
  Quote_ListTab& tab_;
  std::string commodityID_;
  bool buyHolding_;
  std::int64_t held_;
  std::optional<Quote_CommodityQueryInfo> commodity_;
};

class Quote_SJPC_OrderView : public Quote_ClosePanel {
 public:
  Quote_SJPC_OrderView(Quote_ListTab& tab, const Quote_HoldingDetailsInfo& position, QWidget* parent);

 protected:
  std::string holdingID() const override { return holdingID_; }
  const char* who() const override { return "Quote_SJPC_OrderView"; }

 private:
  std::string holdingID_;
};

class Quote_SJPC_HoldingOrderView : public Quote_ClosePanel {
 public:
  Quote_SJPC_HoldingOrderView(Quote_ListTab& tab, const Quote_HoldingInfo& holding, QWidget* parent);

 protected:
  const char* who() const override { return "Quote_SJPC_HoldingOrderView"; }
};
