/*
 * Builds the result rows of the query lists. Holding and position rows keep a copy of their
 * record, register with the tab and turn record, commodity and quotation into ready texts through
 * Quote_holdingTexts or Quote_detailsTexts. Their handleData looks the quotation up in the tab's
 * state, while takeQuote uses the one it is handed; both end in the same display method. Order and
 * trade rows are plain functions instead: they describe the layout to a TradeKit_QueryCell, fill
 * it by name and return the cell without following quotations.
 */
#include "QV_Quote/CustomView/Quote_QueryCells.h"

#include "QV_Quote/CustomView/Quote_CellParts.h"
#include "QV_Quote/CustomView/Quote_TradeCells.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "platform/ui/Screen.h"

using namespace quote_parts;
using platform::ui::Label;

namespace {

const QColor kQueryCellCaption(120, 120, 120);

// A live figure: the label changes only when its text or colour does.
void queryShowText(Label* label, const QString& text, const QColor& colour) {
  if (label->text() != text) label->setText(text);
  if (label->textColor() != colour) label->setTextColor(colour);
}

Label* queryCaptioned(QWidget* parent, const char* name, const char* captionKey, int x, int y, int width) {
  // The caption gets a name of its own, so the plain name stays with the value label that the rows
  // fill.
  label(parent, (std::string(name) + "Caption").c_str(), {x, y, 62, 22}, Quote_text(captionKey), 12, kQueryCellCaption);
  // With width 177 the value starts 62 in and is 113 wide, which leaves 2 free before the next
  // column.
  auto* value = label(parent, name, {x + 62, y, width - 64, 22});
  value->setAdjustsFontSizeToFitWidth(true);
  return value;
}

}  // namespace

// ---- Quote_HoldingTableviewCell ----------------------------------------------

Quote_HoldingTableviewCell::Quote_HoldingTableviewCell(Quote_ListTab& tab)
    : TableViewCell(QStringLiteral("Quote_HoldingTableviewCell")), tab_(tab) {
  setObjectName(QStringLiteral("Quote_HoldingTableviewCell"));
  setSelectionStyle(SelectionStyle::None);
  QWidget* c = contentView();
  const int w = platform::ui::Screen::width();
  // Two columns inside margins of 10: at width 375 half is 177 and the right column starts at 187.
  const int half = (w - 20) / 2;
  side_ = sideMark(c, {10, 10, 18, 18});
  commodityName_ = label(c, "commodityName", {32, 6, half - 26, 26}, {}, 15);
  commodityName_->setAdjustsFontSizeToFitWidth(true);
  commodityID_ = label(c, "commodityID", {10 + half, 6, half - 60, 26}, {}, 13, kQueryCellCaption);
  profitLossRatio_ = queryCaptioned(c, "profitLossRatio", "profitLossRatioCaption", 10, 34, half);
  floatingLP_ = queryCaptioned(c, "floatingLP", "floatProfitCaption", 10 + half, 34, half);
  price_ = queryCaptioned(c, "price", "closePriceCaption", 10, 56, half);
  quantity_ = queryCaptioned(c, "quantity", "quantityCaption", 10 + half, 56, half);
  openAverage_ = queryCaptioned(c, "openAverage", "openAverageCaption", 10, 78, half);
  holdingAverage_ = queryCaptioned(c, "holdingAverage", "holdAverageCaption", 10 + half, 78, half);
  currentBail_ = queryCaptioned(c, "currentBail", "bailCaption", 10, 100, half);
  // The callback is read at the tap and not here, so the screen can set it after the row is made;
  // an unset one is skipped.
  outlined(c, "market", Quote_text("quoteChart"), {w - 54, 6, 44, 24}, kQuote_Red, [this] {
    if (onQuotation) onQuotation();
  });
  marketPosition_ = outlined(c, "Marketposition", Quote_text("shiJiaPingCang"), {w - 100, 124, 90, 26}, kQuote_Red, [this] {
    if (onMarketPosition) onMarketPosition();
  });
  // Comes after the labels, because a quotation makes the row write to them through the stored
  // pointers.
  tab_.followQuotes(this, this);
}

// Null when no panel is open, and also once the panel has been destroyed, since the QPointer
// clears itself.
Quote_SJPC_HoldingOrderView* Quote_HoldingTableviewCell::orderView() const { return orderView_; }

void Quote_HoldingTableviewCell::matchaData(const Quote_HoldingInfo& holding, bool panelOpen) {
  // Has to precede handleData, which takes the holding and its commodity code from holding_.
  holding_ = holding;
  setSide(side_, holding.isBuySell());
  commodityID_->setText(QString::fromStdString(holding.commodityID.value_or("")));
  // The button folds the panel while it is open, so its title follows panelOpen on every fill.
  marketPosition_->setTitle(Quote_text(panelOpen ? "shiJiaPingCangFold" : "shiJiaPingCang"));
  handleData();
  // A panel left from the row's earlier use goes; an open one is made for this holding.
  if (orderView_) delete orderView_.data();
  // An open row gets a new panel on each fill, even for the same holding, so a pointer taken from
  // orderView() must not be kept across fills.
  if (panelOpen) {
    auto* panel = new Quote_SJPC_HoldingOrderView(tab_, holding, contentView());
    // The market-close button ends at 124 + 26 = 150, so starting at 158 leaves a gap of 8 below
    // it.
    panel->setGeometry(0, kHeight, platform::ui::Screen::width(), Quote_ClosePanel::kHeight);
    panel->show();
    orderView_ = panel;
  }
}

// Refreshes the whole row, name and quantities included. State, commodity and quotation may each
// be absent; the lookups then give null or nullopt, and Quote_holdingTexts is left to choose the
// texts.
void Quote_HoldingTableviewCell::handleData() {
  const auto& state = tab_.state();
  const auto commodities = state ? state->commodities() : nullptr;
  const auto* commodity = commodities ? commodities->find(quotedCommodity()) : nullptr;
  const auto quote = state ? state->quotationInfoDic().find(quotedCommodity()) : std::nullopt;
  const Quote_HoldingTexts texts = Quote_holdingTexts(holding_, commodity, quote);
  commodityName_->setText(texts.commodityName);
  quantity_->setText(texts.quantity);
  openAverage_->setText(texts.openAverage);
  holdingAverage_->setText(texts.holdingAverage);
  currentBail_->setText(texts.currentBail);
  showLive(texts);
}

// The quick path for a single quotation: it skips the lookup in the state and writes just the
// three live labels. The name, quantity, averages and margin keep what the last handleData wrote,
// so a change in those needs handleData.
void Quote_HoldingTableviewCell::takeQuote(const BinaryCommodtityQuotaion& quote) {
  const auto& state = tab_.state();
  const auto commodities = state ? state->commodities() : nullptr;
  showLive(Quote_holdingTexts(holding_, commodities ? commodities->find(quotedCommodity()) : nullptr, quote));
}

void Quote_HoldingTableviewCell::showLive(const Quote_HoldingTexts& texts) {
  queryShowText(profitLossRatio_, texts.profitLossRatio.text, texts.profitLossRatio.colour);
  queryShowText(floatingLP_, texts.floatingLP.text, texts.floatingLP.colour);
  // The price has no sign to show, so it stays dark grey while the two profit figures bring their
  // own colour.
  queryShowText(price_, texts.price, QColor(51, 51, 51));
}

// ---- Quote_HoldingDetailsQueryShortCell / LongCell ------------------------------------

Quote_HoldingDetailsQueryShortCell::Quote_HoldingDetailsQueryShortCell(Quote_ListTab& tab, const char* identifier)
    : TableViewCell(QString::fromLatin1(identifier)), tab_(tab) {
  setObjectName(QString::fromLatin1(identifier));
  setSelectionStyle(SelectionStyle::None);
  QWidget* c = contentView();
  const int w = platform::ui::Screen::width();
  const int half = (w - 20) / 2;
  side_ = sideMark(c, {10, 10, 18, 18});
  label(c, "commodityName", {32, 6, half - 26, 26}, {}, 15)->setAdjustsFontSizeToFitWidth(true);
  label(c, "commodityID", {10 + half, 6, half - 60, 26}, {}, 13, kQueryCellCaption);
  // Compared as std::string because two char pointers would compare by address. The long form's
  // constructor must pass exactly this text, or its row would get the button of the short form.
  const bool isLong = identifier == std::string("Quote_HoldingDetailsQueryLongCell");
  // Both forms fire the same onChangeForm; the button's name and arrow are what differ, so the
  // handler has to know which form it belongs to.
  outlined(c, isLong ? "changeShortBtn" : "changeLongBtn", isLong ? QStringLiteral("▲") : QStringLiteral("▼"),
           {w - 44, 6, 34, 24}, kQueryCellCaption, [this] {
             if (onChangeForm) onChangeForm();
           });
  queryCaptioned(c, "floatProfit", "floatProfitCaption", 10, 34, half);
  queryCaptioned(c, "pingcangPrice", "closePriceCaption", 10 + half, 34, half);
  queryCaptioned(c, "holdingQuantity", "quantityCaption", 10, 56, half);
  queryCaptioned(c, "holdingProfit", "holdingProfitCaption", 10 + half, 56, half);
  queryCaptioned(c, "allProfit", "allProfitCaption", 10, 78, half);
  queryCaptioned(c, "jiancangNO", "openQuantityCaption", 10 + half, 78, half);
  queryCaptioned(c, "jiancangPrice", "openPriceCaption", 10, 100, half);
  queryCaptioned(c, "holdingPrice", "holdingPriceCaption", 10 + half, 100, half);
  // For a long row this runs in the base constructor, before that form's own labels are added.
  tab_.followQuotes(this, this);
}

void Quote_HoldingDetailsQueryShortCell::matchData(const Quote_HoldingDetailsInfo& position) {
  // Stored first, because handleData and quotedCommodity read position_.
  position_ = position;
  setSide(side_, position.isBuySell());
  handleData();
}

void Quote_HoldingDetailsQueryShortCell::handleData() {
  const auto& state = tab_.state();
  const auto commodities = state ? state->commodities() : nullptr;
  const auto quote = state ? state->quotationInfoDic().find(quotedCommodity()) : std::nullopt;
  // Unlike the holding row, which splits fixed and live texts, this one passes every text through
  // show on each refresh.
  show(Quote_detailsTexts(position_, commodities ? commodities->find(quotedCommodity()) : nullptr, quote));
}

void Quote_HoldingDetailsQueryShortCell::takeQuote(const BinaryCommodtityQuotaion& quote) {
  const auto& state = tab_.state();
  const auto commodities = state ? state->commodities() : nullptr;
  // Same as handleData except that the quotation is the one received, so the state's dictionary is
  // not searched.
  show(Quote_detailsTexts(position_, commodities ? commodities->find(quotedCommodity()) : nullptr, quote));
}

// Serves both forms with one list of names. A label added to the long form needs its name here
// too, or it is laid out but never filled.
void Quote_HoldingDetailsQueryShortCell::show(const Quote_DetailsTexts& t) {
  // Labels of the short form that the long form has too; the long form's others are set where found.
  const auto set = [this](const char* name, const QString& text, std::optional<QColor> colour = std::nullopt) {
    TradeKit_setCellText(this, name, text, colour);
  };
  set("commodityName", t.commodityName);
  set("commodityID", QString::fromStdString(position_.commodityID.value_or("")));
  set("floatProfit", t.floatProfit.text, t.floatProfit.colour);
  set("pingcangPrice", t.pingcangPrice);
  set("holdingQuantity", t.holdingQuantity);
  set("holdingProfit", t.holdingProfit.text, t.holdingProfit.colour);
  set("allProfit", t.allProfit.text, t.allProfit.colour);
  set("jiancangNO", t.jiancangNO);
  set("jiancangPrice", t.jiancangPrice);
  set("holdingPrice", t.holdingPrice);
  set("bail", t.bail);
  set("stopLoss", t.stopLoss);
  set("stopProfit", t.stopProfit);
  set("holdingID", t.holdingID);
  set("orderTime", t.orderTime);
}

// The height the table must give the row. A panel adds its own height and a margin of 6, so with a
// panel 100 high the row would be 226 + 100 + 6 = 332; without one it is 226.
int Quote_HoldingDetailsQueryLongCell::heightWith(Panel panel) {
  switch (panel) {
    case Panel::Stops: return kHeight + Quote_ZDPC_OrderView::kHeight + 6;
    case Panel::Close: return kHeight + Quote_ClosePanel::kHeight + 6;
    case Panel::None: break;
  }
  return kHeight;
}

Quote_HoldingDetailsQueryLongCell::Quote_HoldingDetailsQueryLongCell(Quote_ListTab& tab)
    : Quote_HoldingDetailsQueryShortCell(tab, "Quote_HoldingDetailsQueryLongCell") {
  QWidget* c = contentView();
  const int w = platform::ui::Screen::width();
  const int half = (w - 20) / 2;
  queryCaptioned(c, "bail", "bailCaption", 10, 122, half);
  queryCaptioned(c, "holdingID", "holdingIDCaption", 10 + half, 122, half);
  // Narrowed by 52 to make room for the withdraw button. At width 375 the value ends at 133, the
  // button covers 135 to 185 and the right column starts at 187.
  queryCaptioned(c, "stopLoss", "stopLossCaption", 10, 144, half - 52);
  // One callback serves both withdraw buttons: true means the stop loss, false the take-profit.
  cheXiaoZhiSun_ = outlined(c, "cheXiaoZhiSunBtn", Quote_text("withdrawStop"), {half - 42, 144, 50, 22}, kQuote_Blue, [this] {
    if (onWithdraw) onWithdraw(true);
  });
  queryCaptioned(c, "stopProfit", "stopProfitCaption", 10 + half, 144, half - 52);
  cheXiaoZhiYing_ = outlined(c, "cheXiaoZhiYingBtn", Quote_text("withdrawStop"), {w - 60, 144, 50, 22}, kQuote_Blue, [this] {
    if (onWithdraw) onWithdraw(false);
  });
  queryCaptioned(c, "orderTime", "orderTimeCaption", 10, 166, w - 20);
  Quote_addHoldingButtons(c, 192, w, {"zhiSunZhiYingBtn", "shiJiaPingCangBtn", "hangQingBtn"}, onPanel, onQuotation);
}

void Quote_HoldingDetailsQueryLongCell::matchData(const Quote_HoldingDetailsInfo& position, Panel panel) {
  // Fills the shared and the long labels alike, since the base's show knows the names of both.
  Quote_HoldingDetailsQueryShortCell::matchData(position);
  // A withdraw button is 0 wide and hidden while its stop is none.
  const Quote_DetailsTexts t = Quote_detailsTexts(position, nullptr, std::nullopt);
  // The width is set on every fill and not just when hiding, so a reused row whose last position
  // had no stop gets its button back at full width.
  cheXiaoZhiSun_->resize(t.stopLossButtonWidth, cheXiaoZhiSun_->height());
  cheXiaoZhiSun_->setVisible(t.stopLossButtonWidth > 0);
  cheXiaoZhiYing_->resize(t.stopProfitButtonWidth, cheXiaoZhiYing_->height());
  cheXiaoZhiYing_->setVisible(t.stopProfitButtonWidth > 0);
  // Undoes the sum in heightWith: for an open panel, taking off the content height and the 6
  // leaves the panel's own height, and the margin stays free at the bottom of the row.
  Quote_showHoldingPanel(orderView_, tab_, position, panel, contentView(),
                         {0, kHeight, platform::ui::Screen::width(), heightWith(panel) - kHeight - 6});
}

// ---- order and trade rows ---------------------------------------------------------

platform::ui::TableViewCell* Quote_fillOrderCell(platform::ui::TableView& table, const Quote_OrderTexts& t, bool isLong,
                                                 int section, std::function<void(int)> fold) {
  // Each form has its own identifier, because the long one has two more lines and the two layouts
  // must not be mixed up on reuse.
  TradeKit_QueryCell cell(table, QuoteTrade::kBundleName, isLong ? "Quote_OrderQueryLongCell" : "Quote_OrderQueryShortCell",
                          [&](TradeKit_QueryCell& made) {
                            made.title("commodityName", "orderTypeTitle");
                            made.pair(0, "settleBasisCaption", "settleBasis", "orderStateCaption", "orderState");
                            made.pair(1, "priceCaption", "price", "quantityCaption", "quantity");
                            made.pair(2, "stopLossCaption", "stopLoss", "stopProfitCaption", "stopProfit");
                            made.pair(3, "frozenMarginCaption", "frozenMargin", "frozenFeeCaption", "frozenFee");
                            made.line(4, "orderTypeCaption", "orderType");
                            // The first number is the line within the cell: both forms use 0 to 4,
                            // and the long one goes on with 5 and 6.
                            if (isLong) {
                              made.pair(5, "holdingNumberCaption", "number", "deadTimeCaption", "deadTime");
                              made.pair(6, "agentCaption", "phoneNumID", "orderNOCaption", "orderNO");
                            }
                            // Moving fold empties it, so this layout function can hand it over
                            // just once; it also captures by reference and must not outlive the
                            // call.
                            made.foldButton(isLong, std::move(fold));
                          });
  // The mark takes 1 for a buy and 2 for a sell.
  cell.sideMark(t.buy ? 1 : 2);
  cell.set("commodityName", t.commodityName.toStdString());
  // The second half of the title is left blank; the order type has a line of its own below.
  cell.set("orderTypeTitle", std::string());
  cell.set("settleBasis", t.settleBasis.toStdString());
  cell.set("price", t.price.toStdString());
  cell.set("quantity", t.quantity.toStdString());
  cell.set("stopLoss", t.stopLoss.toStdString());
  cell.set("stopProfit", t.stopProfit.toStdString());
  cell.set("frozenMargin", t.frozenMargin.toStdString());
  cell.set("frozenFee", t.frozenFee.toStdString());
  cell.set("orderState", t.orderState.toStdString());
  cell.set("orderType", t.orderType.toStdString());
  // These four labels are laid out in the long form alone, so they are filled under the same
  // condition.
  if (isLong) {
    cell.set("number", t.number.toStdString());
    cell.set("deadTime", t.deadTime.toStdString());
    cell.set("phoneNumID", t.phoneNumID.toStdString());
    cell.set("orderNO", t.orderNO.toStdString());
  }
  // Runs on every fill, because the section of a reused cell can change while fold, which receives
  // it, does not carry it.
  cell.tagButtons(section);
  return cell.cell();
}

platform::ui::TableViewCell* Quote_fillTradeCell(platform::ui::TableView& table, const Quote_TradeTexts& t, bool isLong,
                                                 int section, std::function<void(int)> fold) {
  // Works like Quote_fillOrderCell, with a separate pair of identifiers so that trade and order
  // layouts stay apart.
  TradeKit_QueryCell cell(table, QuoteTrade::kBundleName, isLong ? "Quote_TradeQueryLongCell" : "Quote_TradeQueryShortCell",
                          [&](TradeKit_QueryCell& made) {
                            made.title("commodityName", "tradeTypeTitle");
                            made.pair(0, "priceCaption", "price", "quantityCaption", "quantity");
                            made.pair(1, "transferPLCaption", "transferPL", "commCaption", "comm");
                            made.pair(2, "settleBasisCaption", "settleBasis", "tradeTypeCaption", "tradeType");
                            made.pair(3, "orderNOCaption", "orderNO", "holdingNOCaption", "holdingNO");
                            // The same line has a different label name in each form, and the fill
                            // below has to make the same choice.
                            made.line(4, "otherIDCaption", isLong ? "traderID" : "otherID");
                            // The long form adds one line here, number 5, against two for orders.
                            if (isLong) made.pair(5, "tradeNOCaption", "tradeNO", "tradeTimeCaption", "tradeTime");
                            made.foldButton(isLong, std::move(fold));
                          });
  cell.sideMark(t.buy ? 1 : 2);
  cell.set("commodityName", t.commodityName.toStdString());
  cell.set("tradeTypeTitle", std::string());
  cell.set("price", t.price.toStdString());
  cell.set("quantity", t.quantity.toStdString());
  // The one value in this row that brings a colour with its text.
  cell.set("transferPL", t.transferPL.text.toStdString(), t.transferPL.colour);
  cell.set("comm", t.comm.toStdString());
  cell.set("settleBasis", t.settleBasis.toStdString());
  // Both names show t.otherID; only the label it goes to depends on the form.
  cell.set(isLong ? "traderID" : "otherID", t.otherID.toStdString());
  cell.set("tradeType", t.tradeType.toStdString());
  cell.set("orderNO", t.orderNO.toStdString());
  cell.set("holdingNO", t.holdingNO.toStdString());
  if (isLong) {
    cell.set("tradeNO", t.tradeNO.toStdString());
    cell.set("tradeTime", t.tradeTime.toStdString());
  }
  // Done last and on each fill, so the fold button reports the section the row now stands for.
  cell.tagButtons(section);
  return cell.cell();
}
