/*
 * Builds the trading rows of a quote list: market and limit opening forms, holding rows with close
 * and stop panels, and pending orders that can be withdrawn. The rows read commodities and
 * quotations from the state of the Quote_ListTab they were given, and cells and panels that follow
 * quotes refresh their price labels from it. A tap checks the form, copies what is to be sent into
 * a value, and passes it through a confirmation to Quote_sendChange; the two opening forms can
 * skip the card. Confirmations may run after a cell or panel has been rebuilt, so they hold the
 * tab with its alive flag and at most a QPointer to the widget. A close with a reverse opening is
 * two exchanges, the second started from the accepted handler of the first.
 */
#include "QV_Quote/CustomView/Quote_TradeCells.h"

#include <algorithm>

#include "QV_Quote/CustomView/Quote_CellParts.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_CalHoldingFloatPAndLTool.h"
#include "QV_Quote/Tools/Quote_FormatColItemInfo_Tools.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace quote_parts;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::TextField;

namespace {

const QColor kCaption(120, 120, 120);
constexpr const char* kOrderStatus = Quote_MemoryData::kOrderStatusNotification;
constexpr const char* kHoldStatus = Quote_MemoryData::kHoldStatusNotification;

QString formatted(const Quote_CellValue& value, std::int64_t type) {
  return QString::fromStdString(Quote_FormatColItemInfo_Tools::getFormatResult(value, type));
}
QString money(double value) { return QString::asprintf("%.2f", value); }
QString lots(std::int64_t value) { return QString::number(value); }
// Cells and panels compute their fixed frames from this width while they are being built, so the x
// positions below are sums against the screen width and not against the parent widget.
int rowWidth() { return platform::ui::Screen::width(); }

// A check the form failed: its text through the error tool.
void refuse(const std::string& key) { Quote_ProcessErrorTool::processMessage(Quote_text(key.c_str()).toStdString()); }

// A label of a live figure paints its own white ground, so that a change
// repaints the label alone and not the row beneath it.
Label* live(Label* label) {
  // The attribute tells Qt that the label fills its whole rectangle itself, so Qt does not clear
  // the ground first. It depends on the white background set beside it: without that fill, pixels
  // of the previous figure would stay visible behind the new one.
  label->setAdjustsFontSizeToFitWidth(false);  // figures fit: no measuring on every paint
  label->setBackgroundColor(Qt::white);
  label->setAttribute(Qt::WA_OpaquePaintEvent);
  return label;
}

// A live figure: the label changes only when its text or colour does.
void showText(Label* label, const QString& text, std::optional<QColor> colour) {
  // Quotations can arrive far more often than the shown figure changes, so both setters are
  // guarded by a comparison. A colour of nullopt means the label keeps the one it has, which is
  // how the close price is shown; profit figures pass a colour with their text.
  if (label->text() != text) label->setText(text);
  if (colour && label->textColor() != *colour) label->setTextColor(*colour);
}

// Keeps a quantity's - and + enabled only while a step changes it: `limits`
// gives the lowest and highest quantity now (none: no step). Returns the
// refresh, for a change of limits with the same text.
std::function<void()> boundSteppers(TextField* field, Button* sub, Button* add,
                                    std::function<std::optional<std::pair<std::int64_t, std::int64_t>>()> limits) {
  // The limits are asked for again on each run and not stored, so the buttons follow a commodity
  // that changed after the form was built. With no range both buttons go off; otherwise the two
  // directions are judged separately, so at the lowest quantity "-" can be off while "+" stays on.
  auto refresh = [field, sub, add, limits = std::move(limits)] {
    const auto range = limits();
    sub->setEnabled(range && Quote_canStepQuantity(field->text(), false, range->first, range->second));
    add->setEnabled(range && Quote_canStepQuantity(field->text(), true, range->first, range->second));
  };
  // The "-" button is the context object of the connection, so Qt drops the connection when that
  // button is destroyed. The first refresh below is needed because textChanged does not fire for
  // the text the field already holds.
  QObject::connect(field, &QLineEdit::textChanged, sub, refresh);
  refresh();
  return refresh;
}

// Asks a yes/no question; `confirmed` runs on the first button.
void ask(const QString& message, std::function<void()> confirmed) {
  // The message arrives complete, with its placeholder already filled by the caller. The cancel
  // button has an empty handler, so declining runs nothing; whatever `confirmed` needs must be
  // captured by value, because it runs after the method that asked has returned.
  auto alert = platform::ui::AlertController::alertControllerWithTitle(Quote_text("promptInfo"), message);
  alert->addAction(Quote_text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, std::move(confirmed));
  alert->addAction(Quote_text("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                   platform::ui::AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// A field label pair: a grey caption and a value label beside it.
Label* captioned(QWidget* parent, const char* name, const char* captionKey, int x, int y, int width) {
  // The caption takes the first 58 points and the value the rest: x 10 and width 150 put the
  // caption at 10 to 68 and the value at 68 to 160. The value carries the plain name and the
  // caption the name plus "Caption", so a lookup by the plain name finds the value. Only the value
  // label is returned, as the caption's text does not change.
  label(parent, (std::string(name) + "Caption").c_str(), {x, y, 58, 20}, Quote_text(captionKey), 12, kCaption);
  return label(parent, name, {x + 58, y, width - 58, 20});
}

}  // namespace

namespace quote_rows {

// Returns a copy, so the caller can keep it in a member or use it after the state has replaced its
// table. No state, no table and no such code all give nullopt; callers then fall back to the
// values they had or to zero decimals.
std::optional<Quote_CommodityQueryInfo> commodityOf(const Quote_MemoryData* state, const std::string& commodityID) {
  const auto commodities = state ? state->commodities() : nullptr;
  const auto* found = commodities ? commodities->find(commodityID) : nullptr;
  if (!found) return std::nullopt;
  return *found;
}

// `buy` names the side of the order to be sent and not of a holding: a caller closing a buy
// holding passes false and gets the sell price. nullopt means there is no quotation. The labels
// turn that into 0 with value_or, while the order paths refuse to go on, so that a 0 is not sent
// as a price.
std::optional<double> quotePrice(const Quote_MemoryData* state, const std::string& commodityID, bool buy) {
  const auto quote = state ? state->quotationInfoDic().find(commodityID) : std::nullopt;
  if (!quote) return std::nullopt;
  return buy ? quote->buyPrice : quote->sellPrice;
}

}  // namespace quote_rows

// ---- Quote_SJJC_OrderCell ---------------------------------------------------

Quote_SJJC_OrderCell::Quote_SJJC_OrderCell(Quote_ListTab& tab)
    : TableViewCell(QStringLiteral("Quote_SJJC_OrderCell")), tab_(tab) {
  // The widgets come first, then the steppers that need the quantity field and its two buttons,
  // and showCommodity last, because it writes to the range labels and runs refreshSteppers_.
  setObjectName(QStringLiteral("Quote_SJJC_OrderCell"));
  setSelectionStyle(SelectionStyle::None);
  QWidget* c = contentView();
  const int w = rowWidth();
  label(c, "handsCaption", {10, 10, 44, 30}, Quote_text("handsCaption"));
  Button* sub = button(c, "btnsub", QStringLiteral("-"), {56, 10, 32, 30}, kQuote_Red, [this] { btnSubClick(); });
  txHands = field(c, "txHands", {90, 10, w - 250, 30}, kQuote_Red);
  txHands->setDelegate(this);
  Button* add = button(c, "btnAdd", QStringLiteral("+"), {w - 158, 10, 32, 30}, kQuote_Red, [this] { btnAddClick(); });
  labelHandsRange = label(c, "labelHandsRange", {w - 122, 10, 112, 30}, {}, 12, kCaption);
  btnAllowMassageBox = check(c, "btnAllowMassage", Quote_text("slippageCaption"), {10, 48, 96, 30}, [this] { btnAllowMassage(); });
  txMaxDiffer = field(c, "txMaxDiffer", {108, 48, 60, 30}, kQuote_Red);
  txMaxDiffer->setDelegate(this);
  labelDifferRange = label(c, "labelDifferRange", {172, 48, std::max(30, w - 290), 30}, {}, 12, kCaption);
  btnDirect = check(c, "btnDirect", Quote_text("oneClickOrder"), {w - 112, 48, 104, 30}, [this] { btnOneOderClick(); });
  const int half = (w - 30) / 2;
  // The two order buttons are collected in commodityControls_ so that showCommodity can switch
  // them together. The steppers are left out of the list, since their state also depends on the
  // typed quantity and is kept by boundSteppers.
  commodityControls_.push_back(
      button(c, "btnBuy", Quote_text("buyFlagJianCang"), {10, 86, half, 32}, kQuote_Red, [this] { placeOrder(true); }));
  commodityControls_.push_back(
      button(c, "btnSell", Quote_text("sellFlagJianCang"), {20 + half, 86, half, 32}, kQuote_Blue, [this] { placeOrder(false); }));
  setChecked(btnAllowMassageBox, true);
  setChecked(btnDirect, false);
  // The limits come from the commodity chosen in the tab's state at the moment of the call. With
  // limits of 1 and 50, an order quantity is stepped within that range; with nothing chosen there
  // is no range and both steppers are off.
  refreshSteppers_ = boundSteppers(txHands, sub, add, [this]() -> std::optional<std::pair<std::int64_t, std::int64_t>> {
    const auto chosen = tab_.state() ? tab_.state()->commodityInfo() : std::nullopt;
    if (!chosen) return std::nullopt;
    return std::pair(chosen->pMinOrder(), chosen->pMaxOrder());
  });
  showCommodity();
}

// Forces a reset through showCommodity. The line break is a marker that does not match a commodity
// code or the empty code of "none chosen", so the comparison there fails and the quantity is
// emptied even though the commodity is the same as before.
void Quote_SJJC_OrderCell::emptyForm() {
  shownCommodity_ = "\n";
  showCommodity();
}

// Runs both for a new choice and for a reload of the same commodity. Buttons, range labels and
// steppers are renewed in either case, as the limits may have changed under the same code; only
// the typed values depend on whether the code differs from shownCommodity_.
void Quote_SJJC_OrderCell::showCommodity() {
  const auto chosen = tab_.state() ? tab_.state()->commodityInfo() : std::nullopt;
  const Quote_FormCommodity c = chosen ? Quote_formCommodityOf(*chosen) : Quote_FormCommodity{};
  // Steps and orders act on the chosen commodity: none chosen, none offered.
  for (Button* control : commodityControls_) control->setEnabled(chosen.has_value());
  labelHandsRange->setText(QString::asprintf("(%lld-%lld)", (long long)c.pMinOrder, (long long)c.pMaxOrder));
  labelDifferRange->setText(QString::asprintf("(%.0f-%.0f)", c.dotDiffMin, c.dotDiffMax));
  // A new commodity starts an empty form; the same one keeps what was typed
  // (a reload after an unknown outcome leaves the fields as they were).
  const std::string code = chosen ? chosen->commodityID.value_or("") : "";
  // This must come before the early return: with the same code the quantity text stays,
  // textChanged does not fire, and the steppers would go on using the old limits.
  if (refreshSteppers_) refreshSteppers_();
  if (code == shownCommodity_) return;
  shownCommodity_ = code;
  // The slippage field starts at the commodity's own default, printed without decimals, while the
  // quantity starts empty and has to be typed. With no commodity chosen the slippage text is left
  // as it was.
  if (chosen) txMaxDiffer->setText(QString::asprintf("%.0f", chosen->userQuoteDotDiffDefault()));
  txHands->setText({});
}

Quote_MarketOpenForm Quote_SJJC_OrderCell::form() const {
  return {txHands->text(), btnAllowMassageBox->isSelected(), txMaxDiffer->text()};
}

// The commodity is read again at the tap, so the step uses the limits of now. Setting the text
// fires textChanged, which brings the enabled state of the two steppers up to date without a
// further call.
void Quote_SJJC_OrderCell::btnSubClick() {
  const auto chosen = tab_.state() ? tab_.state()->commodityInfo() : std::nullopt;
  if (chosen) txHands->setText(Quote_stepOpenQuantity(txHands->text(), false, chosen->pMinOrder(), chosen->pMaxOrder()));
}

void Quote_SJJC_OrderCell::btnAddClick() {
  const auto chosen = tab_.state() ? tab_.state()->commodityInfo() : std::nullopt;
  if (chosen) txHands->setText(Quote_stepOpenQuantity(txHands->text(), true, chosen->pMinOrder(), chosen->pMaxOrder()));
}

// The box does not flip by itself: the handler works out the new state, stores it with setChecked
// and passes the same value to the field. Changing one without the other would leave a locked
// field beside a ticked box, or the reverse.
void Quote_SJJC_OrderCell::btnAllowMassage() {
  const bool on = !btnAllowMassageBox->isSelected();
  setChecked(btnAllowMassageBox, on);
  setFieldEnabled(txMaxDiffer, on, 0.2);
}

void Quote_SJJC_OrderCell::btnOneOderClick() { setChecked(btnDirect, !btnDirect->isSelected()); }

// Serves both the quantity and the slippage field, as this cell is the delegate of both. The
// decision rests on the present text and the replacement; the range of the edit plays no part.
bool Quote_SJJC_OrderCell::textFieldShouldChangeCharacters(TextField& field, platform::ui::TextRange,
                                                           const QString& replacement) {
  return Quote_takesDigit(field.text(), replacement);
}

// The steps run from cheap to final: end editing, find the commodity, check the form, find a
// price, then fix the order. A failed form check or a missing quotation shows a text and stops; a
// missing commodity stops silently, as the two buttons are disabled in that state anyway.
void Quote_SJJC_OrderCell::placeOrder(bool buy) {
  txHands->resignFirstResponder();
  txMaxDiffer->resignFirstResponder();
  const auto chosen = tab_.state() ? tab_.state()->commodityInfo() : std::nullopt;
  if (!chosen) return;
  if (const auto refusal = Quote_marketOpenRefusal(form(), Quote_formCommodityOf(*chosen))) return refuse(*refusal);
  const std::string code = chosen->commodityID.value_or("");
  // No quotation of the commodity: no market price to send.
  const auto price = quote_rows::quotePrice(tab_.state().get(), code, buy);
  if (!price) return refuse("orderNoQuotation");
  // The order is taken now: the card shows it and its confirmation sends it,
  // whatever the form holds by then; its price at the commodity's decimals.
  const double captured = Quote_roundedPrice(*price, chosen->spread());
  Quote_MarketOrder order;
  order.buy = buy;
  order.commodityID = code;
  order.price = Quote_orderPriceText(captured);
  order.quantity = txHands->text().toStdString();
  order.dotDiff = Quote_dotDiffOf(btnAllowMassageBox->isSelected(), txMaxDiffer->text()).toStdString();
  QPointer<Quote_SJJC_OrderCell> self(this);
  // The lambda holds a plain pointer to the tab, and the alive flag decides whether it may be
  // used: the weak pointer must still lock and the flag must still be true. `self` may be null by
  // then, which does not stop the order; it only means there is no field left to empty.
  const auto send = [tab = &tab_, alive = tab_.alive(), self](const Quote_MarketOrder& taken) {
    if (const auto held = alive.lock(); held && *held) submitOrder(*tab, self, taken);
  };
  // With the one-click box ticked the same `send` runs at once. Both ways share the captured order
  // and the alive check, so a change to the sending belongs in submitOrder and not in either
  // branch.
  if (btnDirect->isSelected()) return send(order);
  Quote_presentCard(QString::fromStdString(chosen->commodityName.value_or("")),
                    {Quote_cardRow(buy ? "buypriceNumber" : "sellpriceNumber", Quote_shownPrice(captured, chosen->spread())),
                     Quote_cardRow(buy ? "buyNumber" : "sellNumber", QString::fromStdString(order.quantity))},
                    Quote_text(buy ? "buyFlagJianCang" : "sellFlagJianCang"), buy ? kQuote_ConfirmRed : kQuote_Blue,
                    TradeKit_sendOnce<Quote_MarketOrder>(order, send));
}

// Works without a cell object, since it can run after the cell was rebuilt; everything it needs
// comes in as arguments. The request is put together only when an identity is supplied, from a
// copy of the order held by the builder lambda. An accepted order empties the quantity but leaves
// the slippage for the next one.
void Quote_SJJC_OrderCell::submitOrder(Quote_ListTab& tab, QPointer<Quote_SJJC_OrderCell> cell,
                                       const Quote_MarketOrder& order) {
  Quote_SendActions actions;
  actions.who = "Quote_SJJC_OrderCell";
  actions.successKey = "orderSuccess";
  actions.accepted = [cell] {
    if (cell) cell->txHands->setText({});
  };
  Quote_sendChange<Quote_OrderSSubmitResponseVO>(
      tab, tab.alive(), tab.exchanger(), "order_s:open",
      [order](const Quote_OrderIdentity& who) { return Quote_marketOrderRequest(who, order); }, kOrderStatus,
      std::move(actions));
}

// ---- Quote_SJJC_HoldingCell -------------------------------------------------

Quote_SJJC_HoldingCell::Quote_SJJC_HoldingCell(Quote_ListTab& tab)
    : TableViewCell(QStringLiteral("Quote_SJJC_HoldingCell")), tab_(tab) {
  // The labels that follow the quotation are wrapped in live(), and the ones that change only with
  // a new holding are not. followQuotes is called last, when the labels written by the quote
  // methods already exist.
  setSelectionStyle(SelectionStyle::None);
  QWidget* c = contentView();
  const int w = rowWidth();
  const int half = (w - 20) / 2;
  side_ = sideMark(c, {10, 8, 18, 18});
  name_ = label(c, "commodityName", {32, 6, half - 30, 22}, {}, 15);
  floatingLP = live(label(c, "floatingLP", {10 + half, 6, half, 22}, {}, 14, QColor(51, 51, 51), Qt::AlignRight));
  pingCangjia = live(captioned(c, "pingCangjia", "closePriceCaption", 10, 32, half));
  quantity_ = captioned(c, "quantity", "quantityCaption", 10 + half, 32, half);
  openAverage_ = captioned(c, "openAveragePrice", "openAverageCaption", 10, 54, half);
  average_ = captioned(c, "averagePrice", "holdAverageCaption", 10 + half, 54, half);
  const int third = (w - 40) / 3;
  button(c, "quickPingCang", Quote_text("quickPingCang"), {10, 76, third, 22}, kQuote_Blue, [this] { quickPingCang(); });
  // onExpand and onQuotation are looked up at the tap, so the owner of the row may assign them
  // after construction; an empty one makes the tap do nothing.
  expand_ = outlined(c, "shiJiaPingCang", Quote_text("shiJiaPingCang"), {20 + third, 76, third, 22}, kQuote_Red, [this] {
    if (onExpand) onExpand();
  });
  outlined(c, "goQuotationButton", Quote_text("quoteChart"), {30 + 2 * third, 76, third, 22}, kQuote_Red, [this] {
    if (onQuotation) onQuotation();
  });
  tab_.followQuotes(this, this);
}

// Fills the row for a holding and can be called repeatedly on the same cell. holding_ is set first
// because the price methods at the end read the side, average price and quantity from it.
void Quote_SJJC_HoldingCell::matchData(const Quote_HoldingInfo& holding, bool expanded) {
  holding_ = holding;
  const std::string code = holding.commodityID.value_or("");
  name_->setText(QString::fromStdString(tab_.getCommodityNameWithCommodityID(code)));
  const auto commodity = quote_rows::commodityOf(tab_.state().get(), code);
  // When the commodity is not in the state's table, the contract size and spread of the previous
  // fill are kept, so a short gap in the table does not drop the decimals or the profit factor.
  // They must be set before the prices below are formatted.
  ctrtSize_ = commodity ? commodity->ctrtSize() : ctrtSize_;
  spread_ = commodity ? commodity->spread() : spread_;
  quantity_->setText(formatted(holding.quantity(), 11));
  average_->setText(Quote_shownPrice(holding.averagePrice(), spread_));
  openAverage_->setText(Quote_shownPrice(holding.openAveragePrice(), spread_));
  setSide(side_, holding.isBuySell());
  expand_->setTitle(Quote_text(expanded ? "shiJiaPingCangFold" : "shiJiaPingCang"));
  // The old panel is deleted on each fill, also when the row stays expanded, so a new one is built
  // from the new holding and text typed into the old one is gone. orderView_ is cleared by the
  // delete, which leaves it null for a folded row.
  if (orderView_) delete orderView_.data();
  if (expanded) {
    auto* panel = new Quote_SJPC_HoldingOrderView(tab_, holding, contentView());
    // The panel sits directly below the folded part of the row, starting at y = kHeight. The
    // explicit show() is needed because Qt does not show a child that is added to an already
    // visible parent.
    panel->setGeometry(0, kHeight, rowWidth(), Quote_ClosePanel::kHeight);
    panel->show();
    orderView_ = panel;
  }
  changePriceView();
}

// Pulls the latest price from the state, for the moments when no new quotation has arrived, such
// as after a fill. Without a quotation the close price is 0 and showClosePrice is still run with
// it.
void Quote_SJJC_HoldingCell::changePriceView() {
  // A buy holding closes at the sell price, a sell holding at the buy price.
  showClosePrice(quote_rows::quotePrice(tab_.state().get(), quotedCommodity(), !holding_.isBuySell()).value_or(0));
}

// Makes the same choice of side as changePriceView, but from a quotation that was handed in, which
// saves the lookup. A change to the side rule must be made in both methods.
void Quote_SJJC_HoldingCell::takeQuote(const BinaryCommodtityQuotaion& quote) {
  showClosePrice(holding_.isBuySell() ? quote.sellPrice : quote.buyPrice);
}

void Quote_SJJC_HoldingCell::showClosePrice(double close) {
  const bool buy = holding_.isBuySell();
  showText(pingCangjia, Quote_shownPrice(close, spread_), std::nullopt);
  const Quote_FloatingText floating =
      Quote_holdingFloating(buy, holding_.averagePrice(), holding_.quantity(), ctrtSize_, close);
  showText(floatingLP, floating.text, floating.colour);
}

// Closes the whole holding at the market without a form: the quantity is that of the holding and
// the side is the opposite one. The holding is copied first, because matchData may overwrite
// holding_ while the card is open, and the order must stay the one the user saw.
void Quote_SJJC_HoldingCell::quickPingCang() {
  const Quote_HoldingInfo holding = holding_;  // the holding of the tap
  const bool buy = holding.isBuySell();
  const std::string code = holding.commodityID.value_or("");
  const auto price = quote_rows::quotePrice(tab_.state().get(), code, !buy);
  if (!price) return refuse("orderNoQuotation");
  Quote_ListTab* tab = &tab_;
  const double captured = Quote_roundedPrice(*price, spread_);
  Quote_presentCard(QString::fromStdString(tab_.getCommodityNameWithCommodityID(code)),
                    {Quote_cardRow(buy ? "sellpriceNumber" : "buypriceNumber", Quote_shownPrice(captured, spread_)),
                     Quote_cardRow(buy ? "sellNumber" : "buyNumber", lots(holding.quantity()))},
                    Quote_text(buy ? "sellFlagPingCang" : "buyFlagPingCang"), buy ? kQuote_Blue : kQuote_ConfirmRed,
                    [tab, alive = tab_.alive(), holding, captured] {
                      // The cell is not captured at all, only the tab, its alive flag, the holding
                      // and the price. The confirmation therefore works when the row has gone, and
                      // returns without sending when the tab has.
                      if (const auto held = alive.lock(); !held || !*held) return;
                      Quote_MarketOrder order;
                      // Closing reverses the side: a buy holding of 3 becomes an order with buy =
                      // false, quantity 3 and close = true. There is no slippage field to read
                      // here, so dotDiff is a fixed text.
                      order.buy = !holding.isBuySell();
                      order.commodityID = holding.commodityID.value_or("");
                      order.price = Quote_orderPriceText(captured);
                      order.quantity = lots(holding.quantity()).toStdString();
                      order.close = true;
                      order.dotDiff = "1000";
                      Quote_SendActions actions;
                      actions.who = "Quote_SJJC_HoldingCell";
                      actions.successKey = "closeOrdersubmit_success";
                      actions.unknownKey = "closeOutcomeUnknown";
                      Quote_sendChange<Quote_OrderSSubmitResponseVO>(
                          *tab, tab->alive(), tab->exchanger(), "order_s:quickclose:" + order.commodityID,
                          [order](const Quote_OrderIdentity& who) { return Quote_marketOrderRequest(who, order); },
                          kOrderStatus, std::move(actions));
                    },
                    // A buy holding closes by selling.
                    buy ? Quote_CardLayout::QuickCloseSelling : Quote_CardLayout::QuickCloseBuying);
}

// ---- Quote_ZJJC_OrderCell ---------------------------------------------------

Quote_ZJJC_OrderCell::Quote_ZJJC_OrderCell(Quote_ListTab& tab)
    : TableViewCell(QStringLiteral("Quote_ZJJC_OrderCell")), tab_(tab) {
  // Unlike the market form, this cell keeps its own copy of the commodity in commodity_, which the
  // steppers, the maximum button, the stop bounds and submit all read. initData is the place where
  // that copy is renewed.
  setObjectName(QStringLiteral("Quote_ZJJC_OrderCell"));
  setSelectionStyle(SelectionStyle::None);
  QWidget* c = contentView();
  const int w = rowWidth();
  btn_buy = check(c, "btn_buy", Quote_text("buyFlag"), {10, 6, 80, 28}, [this] { setBuy(true); });
  btn_sell = check(c, "btn_sell", Quote_text("sellFlag"), {96, 6, 80, 28}, [this] { setBuy(false); });
  btn_yiSubmitOrder = check(c, "btn_yiSubmitOrder", Quote_text("oneClickOrder"), {w - 112, 6, 104, 28}, [this] { toggleOneClick(); });
  label(c, "priceCaption", {10, 40, 44, 30}, Quote_text("priceCaption"));
  tf_price = field(c, "tf_price", {56, 40, 110, 30}, kQuote_Grey, platform::ui::KeyboardType::DecimalPad);
  tf_price->setDelegate(this);
  label_buyPrice = label(c, "label_buyPrice", {172, 40, (w - 180) / 2, 30}, {}, 12, kQuote_Red);
  label_sellPrice = label(c, "label_sellPrice", {172 + (w - 180) / 2, 40, (w - 180) / 2, 30}, {}, 12, kQuote_Blue);
  label(c, "quantityCaption", {10, 76, 44, 30}, Quote_text("handsCaption"));
  subBtn = button(c, "subBtn", QStringLiteral("-"), {56, 76, 30, 30}, kQuote_Red, [this] {
    if (commodity_) tf_quantity->setText(Quote_stepOpenQuantity(tf_quantity->text(), false, commodity_->pMinOrder(), commodity_->pMaxOrder()));
  });
  tf_quantity = field(c, "tf_quantity", {88, 76, w - 220, 30}, kQuote_Red);
  tf_quantity->setDelegate(this);
  addBtn = button(c, "addBtn", QStringLiteral("+"), {w - 130, 76, 30, 30}, kQuote_Red, [this] {
    if (commodity_) tf_quantity->setText(Quote_stepOpenQuantity(tf_quantity->text(), true, commodity_->pMinOrder(), commodity_->pMaxOrder()));
  });
  btn_max = outlined(c, "btn_zuidazhi", Quote_text("maxQuantity"), {w - 94, 76, 84, 30}, kQuote_Red, [this] {
    if (commodity_) tf_quantity->setText(QString::number(commodity_->pMaxOrder()));
  });
  refreshSteppers_ = boundSteppers(tf_quantity, subBtn, addBtn, [this]() -> std::optional<std::pair<std::int64_t, std::int64_t>> {
    if (!commodity_) return std::nullopt;
    return std::pair(commodity_->pMinOrder(), commodity_->pMaxOrder());
  });
  btn_stopLoss = check(c, "btn_stopLoss", Quote_text("stopLossCaption"), {10, 112, 76, 30}, [this] { toggleStop(true); });
  tf_stoploss = field(c, "tf_stoploss", {88, 112, 90, 30}, kQuote_Grey, platform::ui::KeyboardType::DecimalPad);
  lossSign_ = label(c, "label_stoplosssign", {182, 112, 14, 30}, QStringLiteral("<"));
  label_stoploss = label(c, "label_stoploss", {196, 112, w - 206, 30}, {}, 12, kCaption);
  btn_stopprofit = check(c, "btn_stopprofit", Quote_text("stopProfitCaption"), {10, 146, 76, 30}, [this] { toggleStop(false); });
  tf_stopprofit = field(c, "tf_stopprofit", {88, 146, 90, 30}, kQuote_Grey, platform::ui::KeyboardType::DecimalPad);
  profitSign_ = label(c, "label_stopprofitsign", {182, 146, 14, 30}, QStringLiteral(">"));
  label_stopProfit = label(c, "label_stopProfit", {196, 146, w - 206, 30}, {}, 12, kCaption);
  // The three price fields are cleaned after the edit and not before it. The text is written back
  // only if the filter dropped something, so an ordinary edit leaves the cursor where it was.
  for (TextField* f : {tf_price, tf_stoploss, tf_stopprofit})
    f->addAction(platform::ui::TextFieldEvent::EditingChanged, [this](TextField& edited) {
      const QString kept = Quote_filterPrice(edited.text());
      if (kept != edited.text()) edited.setText(kept);
      // Stops are measured from the limit price, so emptying that price unticks both boxes and
      // locks both fields. Together with the check in toggleStop and the reset in clearClicked
      // this keeps a rule: a stop is ticked only while a price is present.
      if (&edited == tf_price && kept.isEmpty()) {
        setChecked(btn_stopLoss, false);
        setChecked(btn_stopprofit, false);
        setFieldEnabled(tf_stoploss, false);
        setFieldEnabled(tf_stopprofit, false);
      }
      refreshStopBounds();
    });
  const int half = (w - 30) / 2;
  outlined(c, "btn_clear", Quote_text("orderClear"), {10, 180, half, 30}, kQuote_Red, [this] { clearClicked(); });
  btn_submit = button(c, "btn_submitOrder", Quote_text("submitOrder"), {20 + half, 180, half, 30}, kQuote_Red, [this] { submit(); });
  platform::ui::setFormReturnButton(c, btn_submit);
  tab_.followQuotes(this, this);
  // setBuy colours the steppers, the quantity border and the submit button and writes the stop
  // signs, so those must exist by now. initData follows to load the commodity and the price band.
  setBuy(true);
  initData();
}

std::string Quote_ZJJC_OrderCell::quotedCommodity() const { return commodity_ ? commodity_->commodityID.value_or("") : ""; }

// Takes over the chosen commodity of the tab. If none is chosen at the moment, the earlier one
// stays, so a form in use does not lose its commodity to a reload.
void Quote_ZJJC_OrderCell::initData() {
  // Read before commodity_ is replaced, for otherwise both sides of the comparison at the end
  // would be the same and a change of commodity would go unnoticed. Going from code "A" to "B"
  // empties the form, from "A" to "A" keeps it; formShown_ makes the first call empty it as well.
  const std::string before = quotedCommodity();
  if (const auto chosen = tab_.state() ? tab_.state()->commodityInfo() : std::nullopt) commodity_ = chosen;
  const Quote_FormCommodity c = commodity_ ? Quote_formCommodityOf(*commodity_) : Quote_FormCommodity{};
  // Steps and orders act on the commodity: none known, none offered.
  for (Button* control : {btn_max, btn_submit}) control->setEnabled(commodity_.has_value());
  if (refreshSteppers_) refreshSteppers_();
  tf_quantity->setPlaceholder(QString::asprintf("%lld-%lld", (long long)c.pMinOrder, (long long)c.pMaxOrder));
  changePriceView();
  // Another commodity empties the form; a reload of the same keeps it.
  if (quotedCommodity() != before || !formShown_) clearClicked();
  formShown_ = true;
}

// band_ is both shown in the two labels and kept for submit, so the check uses the band of the
// last refresh and not one worked out at the tap. Without a quotation both market prices enter the
// calculation as 0.
void Quote_ZJJC_OrderCell::changePriceView() {
  const Quote_FormCommodity c = commodity_ ? Quote_formCommodityOf(*commodity_) : Quote_FormCommodity{};
  const auto quote = tab_.state() ? tab_.state()->quotationInfoDic().find(quotedCommodity()) : std::nullopt;
  band_ = Quote_limitBand(c, quote ? quote->buyPrice : 0, quote ? quote->sellPrice : 0);
  label_buyPrice->setText(QStringLiteral(">") + Quote_shownPrice(band_.upper, c.spread));
  label_sellPrice->setText(QStringLiteral("<") + Quote_shownPrice(band_.lower, c.spread));
}

// The bounds depend on the side, the commodity and the typed limit price, not on the current
// quotation. They need refreshing after a change to the price or the side, which is why the edit
// handler, setBuy and toggleStop end here. Without a price or a commodity the labels are blank.
void Quote_ZJJC_OrderCell::refreshStopBounds() {
  if (tf_price->text().isEmpty() || !commodity_) {
    label_stoploss->setText({});
    label_stopProfit->setText({});
    return;
  }
  const Quote_StopBounds bounds =
      Quote_limitStopBounds(Quote_formCommodityOf(*commodity_), buy_, tf_price->text().toDouble());
  label_stoploss->setText(Quote_shownPrice(bounds.stopLoss, commodity_->spread()));
  label_stopProfit->setText(Quote_shownPrice(bounds.stopProfit, commodity_->spread()));
}

// Turns the whole form to one side. buy_ has to be set before refreshStopBounds at the end reads
// it.
void Quote_ZJJC_OrderCell::setBuy(bool buy) {
  buy_ = buy;
  setChecked(btn_buy, buy);
  setChecked(btn_sell, !buy);
  const QColor colour = buy ? kQuote_Red : kQuote_Blue;
  btn_submit->setBackgroundColor(colour);
  subBtn->setBackgroundColor(colour);
  addBtn->setBackgroundColor(colour);
  tf_quantity->setBorder(1, colour);
  // For a buy the stop loss lies below the price and the stop profit above; for a sell the signs
  // swap. The typed stops are emptied for that reason: a stop loss of 95 under a buy at 100 would
  // be on the wrong side for a sell at 100. The tick boxes keep their state.
  lossSign_->setText(buy ? QStringLiteral("<") : QStringLiteral(">"));
  profitSign_->setText(buy ? QStringLiteral(">") : QStringLiteral("<"));
  tf_stoploss->setText({});
  tf_stopprofit->setText({});
  // The chosen side takes no second tap.
  btn_buy->setEnabled(!buy);
  btn_sell->setEnabled(buy);
  refreshStopBounds();
}

// One method for both stops, chosen by the flag. The price is required only for switching on;
// switching off goes through in any state, and the typed value stays in the locked field.
void Quote_ZJJC_OrderCell::toggleStop(bool stopLoss) {
  Button* box = stopLoss ? btn_stopLoss : btn_stopprofit;
  TextField* f = stopLoss ? tf_stoploss : tf_stopprofit;
  const bool on = !box->isSelected();
  if (on && tf_price->text().isEmpty()) {
    // A stop needs the price it is measured from.
    Quote_showAlert(Quote_text("orderZJPriceError"));
    return;
  }
  setChecked(box, on);
  setFieldEnabled(f, on);
  refreshStopBounds();
}

void Quote_ZJJC_OrderCell::toggleOneClick() { setChecked(btn_yiSubmitOrder, !btn_yiSubmitOrder->isSelected()); }

// Empties the inputs and switches both stops off, but leaves the side, the one-click box and the
// price band alone. It serves the clear button, a change of commodity and an accepted order. The
// bound labels are blanked here directly, as nothing in this method calls refreshStopBounds.
void Quote_ZJJC_OrderCell::clearClicked() {
  for (TextField* f : {tf_price, tf_quantity, tf_stoploss, tf_stopprofit}) f->setText({});
  label_stoploss->setText({});
  label_stopProfit->setText({});
  setChecked(btn_stopLoss, false);
  setChecked(btn_stopprofit, false);
  setFieldEnabled(tf_stoploss, false);
  setFieldEnabled(tf_stopprofit, false);
}

Quote_LimitForm Quote_ZJJC_OrderCell::form() const {
  return {buy_, tf_price->text(), tf_quantity->text(), btn_stopLoss->isSelected(), tf_stoploss->text(),
          btn_stopprofit->isSelected(), tf_stopprofit->text()};
}

// Only the quantity is restricted while typing. The price field lets the edit pass and is cleaned
// afterwards by the EditingChanged handler, because Quote_filterPrice needs the whole resulting
// text.
bool Quote_ZJJC_OrderCell::textFieldShouldChangeCharacters(TextField& field, platform::ui::TextRange,
                                                           const QString& replacement) {
  if (&field != tf_quantity) return true;
  return Quote_takesDigit(field.text(), replacement);
}

void Quote_ZJJC_OrderCell::submit() {
  // The fields end editing before the form is read, as the market and close forms do.
  for (TextField* f : {tf_price, tf_quantity, tf_stoploss, tf_stopprofit}) f->resignFirstResponder();
  if (!commodity_) return;
  const Quote_LimitForm f = form();
  // The form was read once into `f`, and from here on the check, the card and the request use that
  // copy. Reading the fields again later could send values that were not checked.
  if (const auto refusal = Quote_limitOrderRefusal(f, Quote_formCommodityOf(*commodity_), band_)) return refuse(*refusal);
  // The order is taken now: the card shows it and its confirmation sends it.
  const std::string code = commodity_->commodityID.value_or("");
  QPointer<Quote_ZJJC_OrderCell> self(this);
  // The form holds no commodity, so its code is captured beside it. initData may put another
  // commodity into commodity_ while the card is open, and the order must still go to the one it
  // was checked against.
  const auto send = [tab = &tab_, alive = tab_.alive(), self, code](const Quote_LimitForm& taken) {
    if (const auto held = alive.lock(); held && *held) sendOrder(*tab, self, taken, code);
  };
  if (btn_yiSubmitOrder->isSelected()) return send(f);
  const double spread = commodity_->spread();
  std::vector<UtilAlertDemo> rows = {
      Quote_cardRow(f.buy ? "buypriceNumber" : "sellpriceNumber", Quote_shownPrice(f.price.toDouble(), spread)),
      Quote_cardRow(f.buy ? "buyNumber" : "sellNumber", f.quantity)};
  // A stop gets a row on the card only when its box is ticked, so text left in a locked field is
  // not presented as part of the order.
  if (f.stopLossOn) rows.push_back(Quote_cardRow("commoditystoploss", Quote_shownPrice(f.stopLoss.toDouble(), spread)));
  if (f.stopProfitOn)
    rows.push_back(Quote_cardRow("commoditystopprofit", Quote_shownPrice(f.stopProfit.toDouble(), spread)));
  Quote_presentCard(QString::fromStdString(commodity_->commodityName.value_or("")), rows,
                    Quote_text(f.buy ? "buyFlagJianCang" : "sellFlagJianCang"), f.buy ? kQuote_ConfirmRed : kQuote_Blue,
                    TradeKit_sendOnce<Quote_LimitForm>(f, send));
}

// Form and code are copied into the request builder, which does not touch the cell. The cell is
// needed only for the accepted case, where the whole form is emptied if it still exists; with the
// price gone, the stops must go off too, and clearClicked does both.
void Quote_ZJJC_OrderCell::sendOrder(Quote_ListTab& tab, QPointer<Quote_ZJJC_OrderCell> cell,
                                     const Quote_LimitForm& form, const std::string& code) {
  Quote_SendActions actions;
  actions.who = "Quote_ZJJC_OrderCell";
  actions.successKey = "orderSuccess";
  actions.accepted = [cell] {
    if (cell) cell->clearClicked();
  };
  Quote_sendChange<Quote_OrderXSubmitResponseVO>(
      tab, tab.alive(), tab.exchanger(), "order_x",
      [form, code](const Quote_OrderIdentity& who) { return Quote_limitOrderRequest(who, form, code); }, kOrderStatus,
      std::move(actions));
}

// ---- Quote_OrderCancelCell --------------------------------------------------

Quote_OrderCancelCell::Quote_OrderCancelCell(Quote_ListTab& tab)
    : TableViewCell(QStringLiteral("Quote_OrderCancelCell")), tab_(tab) {
  // The value labels are not kept in members; they are found again by the names given here.
  // Renaming one means changing the matching name in matchaData too.
  setSelectionStyle(SelectionStyle::None);
  QWidget* c = contentView();
  const int w = rowWidth();
  const int half = (w - 20) / 2;
  sideMark(c, {10, 8, 18, 18});
  label(c, "commodityName", {32, 6, half - 30, 22}, {}, 15);
  label(c, "settleBasis", {10 + half, 6, half, 22}, {}, 13, kCaption, Qt::AlignRight);
  captioned(c, "quantity", "quantityCaption", 10, 32, half);
  captioned(c, "price", "priceCaption", 10 + half, 32, half);
  captioned(c, "stopLoss", "stopLossCaption", 10, 56, half);
  captioned(c, "stopProfit", "stopProfitCaption", 10 + half, 56, half);
  captioned(c, "orderType", "orderTypeCaption", 10, 80, half);
  captioned(c, "orderNO", "orderNOCaption", 10 + half, 80, half);
  captioned(c, "frozenFee", "frozenFeeCaption", 10, 104, half);
  captioned(c, "frozenMargin", "frozenMarginCaption", 10 + half, 104, half);
  button(c, "withdrawOrder", Quote_text("withdrawOrder"), {w - 100, 128, 90, 26}, kQuote_Red, [this] { orderCancelClick(); });
}

// Writes an order into the row. A stop of exactly 0 stands for "not set" and is shown as "--". If
// the commodity is not known, prices are formatted with a spread of 0, as this cell keeps no
// spread from an earlier fill.
void Quote_OrderCancelCell::matchaData(const Quote_OrderInfo& order) {
  order_ = order;
  const auto set = [this](const char* name, const QString& text) { TradeKit_setCellText(this, name, text); };
  setSide(findChild<platform::ui::ImageView*>(QStringLiteral("buySellImage")), order.isBuySell());
  set("commodityName", QString::fromStdString(tab_.getCommodityNameWithCommodityID(order.commodityID.value_or(""))));
  set("settleBasis", Quote_text(order.settleBasis() == 1 ? "settleBasis1" : "settleBasis2"));
  const auto commodity = quote_rows::commodityOf(tab_.state().get(), order.commodityID.value_or(""));
  const double spread = commodity ? commodity->spread() : 0;
  set("quantity", lots(order.quantity()));
  set("price", Quote_shownPrice(order.price(), spread));
  set("stopLoss", order.stopLoss() == 0 ? QStringLiteral("--") : Quote_shownPrice(order.stopLoss(), spread));
  set("stopProfit", order.stopProfit() == 0 ? QStringLiteral("--") : Quote_shownPrice(order.stopProfit(), spread));
  set("orderType", Quote_text(order.orderType() == 1 ? "orderType1" : "orderType2"));
  set("orderNO", QString::fromStdString(order.orderNO.value_or("")));
  set("frozenFee", money(order.frozenFee()));
  set("frozenMargin", money(order.frozenMargin()));
}

// The number is copied before the question is shown, since matchaData may put another order into
// this row while it is open. An order without a number cannot be named in a request, so the tap
// then does nothing.
void Quote_OrderCancelCell::orderCancelClick() {
  const std::string orderNO = order_.orderNO.value_or("");  // the order of the tap
  if (orderNO.empty()) return;
  Quote_ListTab* tab = &tab_;
  ask(Quote_text("orderCancelSure").arg(QString::fromStdString(orderNO)), [tab, alive = tab_.alive(), orderNO] {
    // The answer may come after the tab has closed, so the flag is checked before the pointer is
    // used. The cell itself is not captured, and the withdrawal goes on if the row was rebuilt
    // meanwhile.
    if (const auto held = alive.lock(); !held || !*held) return;
    Quote_SendActions actions;
    actions.who = "Quote_OrderCancelCell";
    actions.successKey = "cancelOrderSuccess";
    actions.unknownKey = "cancelOutcomeUnknown";
    Quote_sendChange<Quote_OrderCancelResponseVO>(
        *tab, tab->alive(), tab->exchanger(), "order_wd:" + orderNO,
        [orderNO](const Quote_OrderIdentity& who) { return Quote_cancelRequest(who, orderNO); }, kHoldStatus,
        std::move(actions));
  });
}

// ---- Quote_ZDPC_HoldingCell -------------------------------------------------

void Quote_addHoldingButtons(QWidget* content, int y, int w, const std::array<const char*, 3>& names,
                             const std::function<void(Quote_HoldingPanel)>& onPanel,
                             const std::function<void()>& onQuotation) {
  // Three equal buttons with gaps of 10: at a width of 320 each is (320 - 40) / 3 = 93 wide, at x
  // 10, 113 and 216. The handlers keep references to the caller's two functions, so a function
  // assigned later is the one that runs, but both must outlive the buttons. Pass members of the
  // owning cell, not temporaries.
  const int third = (w - 40) / 3;
  outlined(content, names[0], Quote_text("setStopsButton"), {10, y, third, 28}, kQuote_Red, [&onPanel] {
    if (onPanel) onPanel(Quote_HoldingPanel::Stops);
  });
  outlined(content, names[1], Quote_text("shiJiaPingCang"), {20 + third, y, third, 28}, kQuote_Red, [&onPanel] {
    if (onPanel) onPanel(Quote_HoldingPanel::Close);
  });
  outlined(content, names[2], Quote_text("quoteChart"), {30 + 2 * third, y, third, 28}, kQuote_Red, [&onQuotation] {
    if (onQuotation) onQuotation();
  });
}

// The old panel is removed before the new one is made, so there is one at most. A value other than
// Stops and Close makes nothing, and `view` stays null because a QPointer is cleared when its
// widget is deleted. The new panel belongs to `content` as its Qt parent.
void Quote_showHoldingPanel(QPointer<QWidget>& view, Quote_ListTab& tab, const Quote_HoldingDetailsInfo& position,
                            Quote_HoldingPanel panel, QWidget* content, const QRect& frame) {
  if (view) delete view.data();
  QWidget* made = nullptr;
  if (panel == Quote_HoldingPanel::Stops) made = new Quote_ZDPC_OrderView(tab, position, content);
  if (panel == Quote_HoldingPanel::Close) made = new Quote_SJPC_OrderView(tab, position, content);
  if (made) {
    made->setGeometry(frame);
    made->show();
    view = made;
  }
}

Quote_ZDPC_HoldingCell::Quote_ZDPC_HoldingCell(Quote_ListTab& tab)
    : TableViewCell(QStringLiteral("Quote_ZDPC_HoldingCell")), tab_(tab) {
  // The two stop captions are 56 narrower than half a row to leave room for their withdraw
  // buttons. onPanel and onQuotation are passed on by reference and may still be empty here; they
  // are tested at the tap.
  setSelectionStyle(SelectionStyle::None);
  QWidget* c = contentView();
  const int w = rowWidth();
  const int half = (w - 20) / 2;
  side_ = sideMark(c, {10, 8, 18, 18});
  label(c, "commodityName", {32, 6, half - 30, 22}, {}, 15);
  label(c, "commodityID", {10 + half, 6, half, 22}, {}, 13, kCaption, Qt::AlignRight);
  floatProfit_ = live(captioned(c, "floatProfit", "floatProfitCaption", 10, 30, half));
  allProfit_ = live(captioned(c, "allProfit", "allProfitCaption", 10 + half, 30, half));
  captioned(c, "quantity", "quantityCaption", 10, 52, half);
  captioned(c, "price", "openPriceCaption", 10 + half, 52, half);
  pingCangPrice_ = live(captioned(c, "pingCangPrice", "closePriceCaption", 10, 74, half));
  captioned(c, "holdingID", "holdingIDCaption", 10 + half, 74, half);
  captioned(c, "stopLoss", "stopLossCaption", 10, 96, half - 56);
  chexiaozhisun_ = outlined(c, "chexiaozhisun", Quote_text("withdrawStop"), {half - 44, 96, 50, 20}, kQuote_Blue,
                            [this] { withdrawStop(true); });
  captioned(c, "stopup", "stopProfitCaption", 10 + half, 96, half - 56);
  chexiaozhiying_ = outlined(c, "chexiaozhiying", Quote_text("withdrawStop"), {w - 60, 96, 50, 20}, kQuote_Blue,
                             [this] { withdrawStop(false); });
  Quote_addHoldingButtons(c, 124, w, {"stopLossbtn", "Marketposition", "btnQuotation"}, onPanel, onQuotation);
  tab_.followQuotes(this, this);
}

void Quote_ZDPC_HoldingCell::matchaData(const Quote_HoldingDetailsInfo& position, Panel panel) {
  position_ = position;
  const auto set = [this](const char* name, const QString& text) { TradeKit_setCellText(this, name, text); };
  const std::string code = position.commodityID.value_or("");
  setSide(side_, position.isBuySell());
  set("commodityName", QString::fromStdString(tab_.getCommodityNameWithCommodityID(code)));
  set("commodityID", QString::fromStdString(code));
  const auto commodity = quote_rows::commodityOf(tab_.state().get(), code);
  // As in the market holding row, an unknown commodity leaves the contract size and spread of the
  // earlier fill in use. Both feed showClosePrice, which runs at the end by way of
  // changePriceView.
  ctrtSize_ = commodity ? commodity->ctrtSize() : ctrtSize_;
  spread_ = commodity ? commodity->spread() : spread_;
  set("quantity", formatted(position.holdingQuantity(), 11));
  set("price", Quote_shownPrice(position.price(), spread_));
  set("holdingID", QString::fromStdString(position.holdingID.value_or("")));
  set("stopLoss", position.stopLoss() == 0 ? QStringLiteral("--") : Quote_shownPrice(position.stopLoss(), spread_));
  set("stopup", position.stopProfit() == 0 ? QStringLiteral("--") : Quote_shownPrice(position.stopProfit(), spread_));
  // A withdraw button is offered only beside a stop that exists. The test is the same comparison
  // with 0 that decides on "--" above, so label and button agree.
  chexiaozhisun_->setVisible(position.stopLoss() != 0);
  chexiaozhiying_->setVisible(position.stopProfit() != 0);
  // This is called on each fill, so a new fill replaces an open panel by one built from the new
  // position. The panel covers the space from kPanelTop down to kExpandedHeight, below the three
  // buttons.
  Quote_showHoldingPanel(orderView_, tab_, position, panel, contentView(),
                         {0, kPanelTop, rowWidth(), kExpandedHeight - kPanelTop});
  changePriceView();
}

void Quote_ZDPC_HoldingCell::changePriceView() {
  showClosePrice(quote_rows::quotePrice(tab_.state().get(), quotedCommodity(), !position_.isBuySell()).value_or(0));
}

void Quote_ZDPC_HoldingCell::takeQuote(const BinaryCommodtityQuotaion& quote) {
  showClosePrice(position_.isBuySell() ? quote.sellPrice : quote.buyPrice);
}

// Splits the result into a settled and a floating part. position_ and the two factors must be
// current, so matchaData sets them before it comes here.
void Quote_ZDPC_HoldingCell::showClosePrice(double close) {
  const bool buy = position_.isBuySell();
  const double u = ctrtSize_;
  const double n = double(position_.holdingQuantity());
  // The settled part runs from the opening price to the holding price and does not depend on the
  // quotation. A buy opened at 100 with a holding price of 105, contract size 10 and quantity 2
  // gives (105 - 100) * 10 * 2 = 100; a sell with the same prices gives -100. The floating part
  // starts from the holding price, and allProfit_ is the sum of both.
  const double settled = (buy ? position_.holdingPrice() - position_.price() : position_.price() - position_.holdingPrice()) * u * n;
  const double floating = buy ? Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(close, position_.holdingPrice(), u, n)
                              : Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(position_.holdingPrice(), close, u, n);
  showText(pingCangPrice_, Quote_shownPrice(close, spread_), std::nullopt);
  showText(floatProfit_, formatted(floating, 7), Quote_profitColour(floating));
  showText(allProfit_, formatted(floating + settled, 7), Quote_profitColour(floating + settled));
}

// Withdraws one of the two stops, chosen by the flag, which also selects the question. Number,
// code and flag are copied before asking, so a refill of the row does not redirect the answer to
// another position.
void Quote_ZDPC_HoldingCell::withdrawStop(bool stopLoss) {
  const std::string holdingID = position_.holdingID.value_or("");  // the position of the tap
  const std::string code = position_.commodityID.value_or("");
  Quote_ListTab* tab = &tab_;
  ask(Quote_text(stopLoss ? "closeStopLossSure" : "closeStopProfitSure").arg(QString::fromStdString(holdingID)),
      [tab, alive = tab_.alive(), holdingID, code, stopLoss] {
        if (const auto held = alive.lock(); !held || !*held) return;
        Quote_SendActions actions;
        actions.who = "Quote_ZDPC_HoldingCell";
        actions.successKey = "stopLossProfitSucceed";
        actions.unknownKey = "stopWithdrawOutcomeUnknown";
        Quote_sendChange<Quote_WithdrawLossProfitResponseVO>(
            *tab, tab->alive(), tab->exchanger(), "withdraw_loss_profit:" + holdingID,
            [holdingID, code, stopLoss](const Quote_OrderIdentity& who) {
              return Quote_withdrawStopRequest(who, holdingID, code, stopLoss);
            },
            kHoldStatus, std::move(actions));
      });
}

// ---- Quote_ZDPC_OrderView ---------------------------------------------------

Quote_ZDPC_OrderView::Quote_ZDPC_OrderView(Quote_ListTab& tab, const Quote_HoldingDetailsInfo& position, QWidget* parent)
    : QWidget(parent), tab_(tab), position_(position) {
  // The position is fixed for the life of this view, so the signs and the button colour are set
  // once and need no later refresh. A changed position means a new view.
  setObjectName(QStringLiteral("Quote_ZDPC_OrderView"));
  setAutoFillBackground(true);
  const int w = rowWidth();
  const bool buy = position.isBuySell();
  btn_stoploss = check(this, "btn_stoploss", Quote_text("stopLossCaption"), {10, 8, 76, 30}, [this] { toggle(true); });
  tf_stoploss = field(this, "tf_stoploss", {88, 8, 100, 30}, kQuote_Grey, platform::ui::KeyboardType::DecimalPad);
  label(this, "label_stoplossType", {192, 8, 14, 30}, buy ? QStringLiteral("<") : QStringLiteral(">"));
  label_stoploss = label(this, "label_stoploss", {206, 8, w - 216, 30}, {}, 12, kCaption);
  btn_stopprofit = check(this, "btn_stopprofit", Quote_text("stopProfitCaption"), {10, 44, 76, 30}, [this] { toggle(false); });
  tf_stopprofit = field(this, "tf_stopprofit", {88, 44, 100, 30}, kQuote_Grey, platform::ui::KeyboardType::DecimalPad);
  label(this, "label_stopprofitType", {192, 44, 14, 30}, buy ? QStringLiteral(">") : QStringLiteral("<"));
  label_stopprofit = label(this, "label_stopprofit", {206, 44, w - 216, 30}, {}, 12, kCaption);
  platform::ui::setFormReturnButton(
      this, button(this, "btn_yiSubmitOrder", Quote_text("submit"), {10, 84, w - 20, 32}, buy ? kQuote_Blue : kQuote_Red,
                   [this] { submit(); }));
  for (TextField* f : {tf_stoploss, tf_stopprofit})
    f->addAction(platform::ui::TextFieldEvent::EditingChanged, [](TextField& edited) {
      const QString kept = Quote_filterPrice(edited.text());
      if (kept != edited.text()) edited.setText(kept);
    });
  // The commodity is copied once, while the view is built. If it is not known then, spread and
  // form limits stay at their fallbacks until the view is built again; quotations still arrive
  // through followQuotes.
  commodity_ = quote_rows::commodityOf(tab.state().get(), position.commodityID.value_or(""));
  const double spread = commodity_ ? commodity_->spread() : 0;
  // Existing stops are filled in as a starting point, but both fields begin locked with their
  // boxes not yet ticked. A stop thus takes part in the request only after the user has ticked it.
  if (position.stopLoss() > 0) tf_stoploss->setText(Quote_shownPrice(position.stopLoss(), spread));
  if (position.stopProfit() > 0) tf_stopprofit->setText(Quote_shownPrice(position.stopProfit(), spread));
  setFieldEnabled(tf_stoploss, false);
  setFieldEnabled(tf_stopprofit, false);
  tab.followQuotes(this, this);
  changePriceView();
}

// The references come from the current quotation and the side of the position, unlike the limit
// form, where the typed price is the base. They live only in the two labels, from which
// references() reads them back.
void Quote_ZDPC_OrderView::changePriceView() {
  const Quote_FormCommodity c = commodity_ ? Quote_formCommodityOf(*commodity_) : Quote_FormCommodity{};
  const auto quote = tab_.state() ? tab_.state()->quotationInfoDic().find(quotedCommodity()) : std::nullopt;
  const Quote_StopBounds refs =
      Quote_positionStopReferences(c, position_.isBuySell(), quote ? quote->buyPrice : 0, quote ? quote->sellPrice : 0);
  label_stoploss->setText(Quote_shownPrice(refs.stopLoss, c.spread));
  label_stopprofit->setText(Quote_shownPrice(refs.stopProfit, c.spread));
}

Quote_StopBounds Quote_ZDPC_OrderView::references() const {
  return {label_stoploss->text().toDouble(), label_stopprofit->text().toDouble()};
}

// Needs no price first, as the limit form does, because the position already has one. Unticking
// keeps the text, so ticking again brings the value back.
void Quote_ZDPC_OrderView::toggle(bool stopLoss) {
  Button* box = stopLoss ? btn_stoploss : btn_stopprofit;
  const bool on = !box->isSelected();
  setChecked(box, on);
  setFieldEnabled(stopLoss ? tf_stoploss : tf_stopprofit, on);
}

Quote_StopForm Quote_ZDPC_OrderView::form() const {
  return {position_.isBuySell(), btn_stoploss->isSelected(), tf_stoploss->text(), btn_stopprofit->isSelected(),
          tf_stopprofit->text()};
}

// Checks the ticked stops against the shown references, lists them on the card and sends the same
// copy of the form. Where the commodity is not known, the code takes the place of its name in the
// title.
void Quote_ZDPC_OrderView::submit() {
  tf_stoploss->resignFirstResponder();
  tf_stopprofit->resignFirstResponder();
  const Quote_StopForm f = form();
  const double spread = commodity_ ? commodity_->spread() : 0;
  if (const auto refusal = Quote_stopRefusal(f, spread, references())) return refuse(*refusal);
  const std::string holdingID = position_.holdingID.value_or("");
  const std::string code = position_.commodityID.value_or("");
  std::vector<UtilAlertDemo> rows = {Quote_cardRow("holdingID", QString::fromStdString(holdingID)),
                                     Quote_cardRow("oneOrder_quantity", lots(position_.holdingQuantity()))};
  if (f.stopLossOn) rows.push_back(Quote_cardRow("commoditystoploss", Quote_shownPrice(f.stopLoss.toDouble(), spread)));
  if (f.stopProfitOn)
    rows.push_back(Quote_cardRow("commoditystopprofit", Quote_shownPrice(f.stopProfit.toDouble(), spread)));
  Quote_ListTab* tab = &tab_;
  Quote_presentCard(QString::fromStdString(commodity_ ? commodity_->commodityName.value_or("") : code), rows,
                    Quote_text("submit"), f.buyPosition ? kQuote_Blue : kQuote_ConfirmRed,
                    [tab, alive = tab_.alive(), holdingID, code, f] {
                      if (const auto held = alive.lock(); !held || !*held) return;
                      Quote_SendActions actions;
                      actions.who = "Quote_ZDPC_OrderView";
                      // Stops set: the hold status went with the exchange; the
                      // order status follows, before the text.
                      actions.successKey = "zjorder_stopLossProfit_success";
                      actions.unknownKey = "stopOutcomeUnknown";
                      // Runs only after acceptance and needs neither view nor tab, so it captures
                      // nothing.
                      actions.accepted = [] { platform::NotificationCenter::defaultCenter().post(kOrderStatus); };
                      Quote_sendChange<Quote_SetLossProfitResponseVO>(
                          *tab, tab->alive(), tab->exchanger(), "set_loss_profit:" + holdingID,
                          [holdingID, code, f](const Quote_OrderIdentity& who) {
                            return Quote_setStopsRequest(who, holdingID, code, f);
                          },
                          kHoldStatus, std::move(actions));
                    });
}

// ---- Quote_ClosePanel -------------------------------------------------------

Quote_ClosePanel::Quote_ClosePanel(Quote_ListTab& tab, std::string commodityID, bool buyHolding, std::int64_t held,
                                   QWidget* parent)
    : QWidget(parent), tab_(tab), commodityID_(std::move(commodityID)), buyHolding_(buyHolding), held_(held) {
  // The panel works from plain values, the code, the side and the quantity held, so that it can
  // serve both a single position and a whole holding. What differs between the two comes from
  // who() and holdingID().
  setAutoFillBackground(true);
  commodity_ = quote_rows::commodityOf(tab.state().get(), commodityID_);
  const Quote_FormCommodity c = commodity_ ? Quote_formCommodityOf(*commodity_) : Quote_FormCommodity{};
  const int w = rowWidth();
  // A buy holding closes by selling: the sell colour; a sell holding the buy colour.
  const QColor colour = buyHolding ? kQuote_Blue : kQuote_Red;
  label(this, "handsCaption", {10, 6, 44, 30}, Quote_text("handsCaption"));
  Button* sub = button(this, "btnsub", QStringLiteral("-"), {56, 6, 30, 30}, colour, [this] { btnSubClick(); });
  txHands = field(this, "txHands", {88, 6, w - 236, 30}, colour);
  Button* add = button(this, "btnAdd", QStringLiteral("+"), {w - 146, 6, 30, 30}, colour, [this] { btnAddClick(); });
  // The limits are fixed at 1 and the quantity held, so a captured copy is enough and the returned
  // refresh is not kept. A changed quantity leads to a new panel through the refill of the row.
  boundSteppers(txHands, sub, add, [held]() { return std::optional(std::pair<std::int64_t, std::int64_t>(1, held)); });
  label(this, "labelHandsRange", {w - 112, 6, 102, 30}, QString::asprintf("(1-%lld)", (long long)held), 12, kCaption);
  btnAllowMassageBox = check(this, "btnAllowMassage", Quote_text("slippageCaption"), {10, 42, 96, 30}, [this] { btnAllowMassage(); });
  txMaxDiffer = field(this, "txMaxDiffer", {108, 42, 60, 30}, colour);
  txMaxDiffer->setText(QString::asprintf("%.0f", commodity_ ? commodity_->userQuoteDotDiffDefault() : 0.0));
  label(this, "labelDifferRange", {172, 42, w - 182, 30}, QString::asprintf("(%.0f-%.0f)", c.dotDiffMin, c.dotDiffMax), 12, kCaption);
  btnDirect = check(this, "btnDirect", Quote_text("reverseCaption"), {10, 80, 96, 30}, [this] { btnOneOderClick(); });
  txFanHand = field(this, "txFanHand", {108, 80, 50, 30}, colour);
  // The reverse quantity starts at the commodity's smallest order. It is bounded by the
  // commodity's order limits, unlike the quantity to close, which is bounded by what is held.
  txFanHand->setText(QString::number(c.pMinOrder));
  // The range stops short of the close button on the narrowest screen.
  label(this, "labelFanDifferRange", {162, 80, std::min(70, w - 98 - 4 - 162), 30},
        QString::asprintf("(%lld-%lld)", (long long)c.pMinOrder, (long long)c.pMaxOrder), 12, kCaption);
  // On a screen 320 wide the button starts at 222, and the range label before it is min(70, 56) =
  // 56 wide and ends at 218, which leaves the gap of 4. Moving the button means changing the 98 in
  // both places.
  btnPingCang = button(this, "btnPingCang", Quote_text(buyHolding ? "sellFlagPingCang" : "buyFlagPingCang"),
                       {w - 98, 80, 88, 30}, colour, [this] { orderClick(); });
  platform::ui::setFormReturnButton(this, btnPingCang);
  // Quantities and slippage pass through different filters, so the slippage field gets a handler
  // of its own below. As elsewhere, the text is written back only when the filter changed it.
  for (TextField* f : {txHands, txFanHand})
    f->addAction(platform::ui::TextFieldEvent::EditingChanged, [](TextField& edited) {
      const QString kept = Quote_filterQuantity(edited.text());
      if (kept != edited.text()) edited.setText(kept);
    });
  txMaxDiffer->addAction(platform::ui::TextFieldEvent::EditingChanged, [](TextField& edited) {
    const QString kept = Quote_filterPrice(edited.text());
    if (kept != edited.text()) edited.setText(kept);
  });
  // The start state is set in pairs: slippage is ticked and its field left open, while reverse is
  // off and its field locked. The two toggle handlers keep box and field together from then on.
  setChecked(btnAllowMassageBox, true);
  setChecked(btnDirect, false);
  setFieldEnabled(txFanHand, false, 0.2);
}

void Quote_ClosePanel::btnSubClick() { txHands->setText(Quote_stepCloseQuantity(txHands->text(), false, held_)); }
void Quote_ClosePanel::btnAddClick() { txHands->setText(Quote_stepCloseQuantity(txHands->text(), true, held_)); }

void Quote_ClosePanel::btnAllowMassage() {
  const bool on = !btnAllowMassageBox->isSelected();
  setChecked(btnAllowMassageBox, on);
  setFieldEnabled(txMaxDiffer, on, 0.2);
}

void Quote_ClosePanel::btnOneOderClick() {
  const bool on = !btnDirect->isSelected();
  setChecked(btnDirect, on);
  setFieldEnabled(txFanHand, on, 0.2);
}

Quote_CloseForm Quote_ClosePanel::form() const {
  return {txHands->text(), btnAllowMassageBox->isSelected(), txMaxDiffer->text(), btnDirect->isSelected(),
          txFanHand->text()};
}

// Unlike the opening forms there is no early return for an unknown commodity: the check then runs
// with a default Quote_FormCommodity and decides. The price is that of the opposite side, as
// closing a buy holding is a sale.
void Quote_ClosePanel::orderClick() {
  for (TextField* f : {txHands, txMaxDiffer, txFanHand}) f->resignFirstResponder();
  const Quote_CloseForm f = form();
  const Quote_FormCommodity c = commodity_ ? Quote_formCommodityOf(*commodity_) : Quote_FormCommodity{};
  if (const auto refusal = Quote_closeRefusal(f, held_, c)) return refuse(*refusal);
  const auto price = quote_rows::quotePrice(tab_.state().get(), commodityID_, !buyHolding_);
  if (!price) return refuse("orderNoQuotation");
  // The close (and its reverse opening) is made now: the card shows it and
  // its confirmation sends it, also when a holdings reply has rebuilt this
  // panel meanwhile.
  const double spread = commodity_ ? commodity_->spread() : 0;
  const double captured = Quote_roundedPrice(*price, spread);
  // Close gathers the name for the exchange, the closing order and the optional reverse order, so
  // that the confirmation needs nothing from the panel. who() and holdingID() are asked now, while
  // the panel certainly exists.
  Close close;
  close.who = who();
  close.order.buy = !buyHolding_;
  close.order.commodityID = commodityID_;
  close.order.price = Quote_orderPriceText(captured);
  close.order.quantity = f.quantity.toStdString();
  close.order.close = true;
  close.order.dotDiff = Quote_dotDiffOf(f.slippageOn, f.slippage).toStdString();
  close.order.holdingID = holdingID();
  // The reverse opening is a copy of the finished close, so it has the same side, price and
  // slippage. Only three things differ: its own quantity, close = false and no holding number.
  // Closing a buy holding of 3 with a reverse of 2 gives a sale of 3 that closes and a sale of 2
  // that opens.
  if (f.reverseOn) {
    close.reverse = close.order;
    close.reverse->quantity = f.reverse.toStdString();
    close.reverse->close = false;
    close.reverse->holdingID.clear();
  }
  std::vector<UtilAlertDemo> rows = {
      Quote_cardRow(buyHolding_ ? "sellpriceNumber" : "buypriceNumber", Quote_shownPrice(captured, spread)),
      Quote_cardRow(buyHolding_ ? "sellNumber" : "buyNumber", QString::fromStdString(close.order.quantity))};
  if (close.reverse) rows.push_back(Quote_cardRow("fanhandNumber", QString::fromStdString(close.reverse->quantity)));
  QPointer<Quote_ClosePanel> self(this);
  Quote_presentCard(QString::fromStdString(commodity_ ? commodity_->commodityName.value_or("") : commodityID_), rows,
                    Quote_text(buyHolding_ ? "sellFlagPingCang" : "buyFlagPingCang"),
                    buyHolding_ ? kQuote_Blue : kQuote_ConfirmRed,
                    TradeKit_sendOnce<Close>(close, [tab = &tab_, alive = tab_.alive(), self](const Close& taken) {
                      if (const auto held = alive.lock(); held && *held) send(*tab, self, taken);
                    }));
}

// Takes the tab and the close as arguments and the panel only as a QPointer, since a holdings
// reply may have replaced the panel by the time of the confirmation.
void Quote_ClosePanel::send(Quote_ListTab& tab, QPointer<Quote_ClosePanel> panel, const Close& close) {
  const Quote_MarketOrder& order = close.order;
  const bool reverseOn = close.reverse.has_value();
  Quote_SendActions actions;
  actions.who = close.who;
  // With a reverse opening the close gets no success text of its own, because sendReverse reports
  // the end of the pair with its own keys. A plain close reports its success directly.
  actions.successKey = reverseOn ? nullptr : "sjCloseSuccess";
  // The reverse opening goes only once the close was accepted; when the
  // close's outcome is unknown or it was refused, the user is told that the
  // reverse opening was not sent.
  actions.unknownKey = reverseOn ? "closeOutcomeUnknownReverseWithheld" : "closeOutcomeUnknown";
  // Describes the holding that was closed and not the order, hence the negated side: an order that
  // sells has closed a buy holding. The quantity text is turned back into a number for it.
  Quote_ListTab::ClosedHolding closed{order.commodityID, order.holdingID, !order.buy,
                                      platform::numtext::longLongValue(order.quantity)};
  // The panel and the tab are tested separately, as either can be gone without the other. The
  // panel comes first because emptying its field needs no tab; without a live tab neither the
  // reverse opening nor closeAccepted is run. The values are captured by copy, since `close`
  // belongs to the caller.
  actions.accepted = [panel, tab = &tab, alive = tab.alive(), who = close.who, reverse = close.reverse, closed] {
    if (panel) panel->txHands->setText({});
    const auto held = alive.lock();
    if (!held || !*held) return;
    if (reverse) sendReverse(*tab, who, *reverse);
    tab->closeAccepted(closed);
  };
  // Set only when there is a reverse opening to report as withheld. A result that ends the session
  // goes to the general failure handling first, as an alert about the withheld order would
  // otherwise take its place.
  if (reverseOn)
    actions.refused = [](const TradeKit_ChangeResult& result) {
      if (Quote_ProcessErrorTool::endsSession(result.code))
        return TradeKit_showFailure(Quote_ProcessErrorTool::tool(), Quote_MemoryData::current(), result);
      Quote_showAlert(QString::fromStdString(result.message) + QLatin1Char('\n') + Quote_text("reverseWithheld"));
    };
  Quote_sendChange<Quote_OrderSSubmitResponseVO>(
      tab, tab.alive(), tab.exchanger(), "order_s:close:" + order.commodityID + ":" + order.holdingID,
      [order](const Quote_OrderIdentity& who) { return Quote_marketOrderRequest(who, order); }, kOrderStatus,
      std::move(actions));
}

// Called only from the accepted handler of the close, so its texts may take the close as done. It
// is an exchange of its own with its own unknown and refused cases, and neither of them undoes the
// close.
void Quote_ClosePanel::sendReverse(Quote_ListTab& tab, const char* who, const Quote_MarketOrder& order) {
  Quote_SendActions actions;
  actions.who = who;
  actions.successKey = "sj_handBackOrderSuccess";
  actions.unknownKey = "reverseOutcomeUnknown";
  // The close went through: a refused reverse opening says both.
  actions.refused = [](const TradeKit_ChangeResult& result) {
    if (Quote_ProcessErrorTool::endsSession(result.code))
      return TradeKit_showFailure(Quote_ProcessErrorTool::tool(), Quote_MemoryData::current(), result);
    Quote_showAlert(Quote_text("sjCloseSuccess") + QLatin1Char('\n') + Quote_text("sjclose_back_error") +
                    QStringLiteral(": ") + QString::fromStdString(result.message));
  };
  Quote_sendChange<Quote_OrderSSubmitResponseVO>(
      tab, tab.alive(), tab.exchanger(), "order_s:reverse:" + order.commodityID,
      [order](const Quote_OrderIdentity& identity) { return Quote_marketOrderRequest(identity, order); },
      kOrderStatus, std::move(actions));
}

Quote_SJPC_OrderView::Quote_SJPC_OrderView(Quote_ListTab& tab, const Quote_HoldingDetailsInfo& position, QWidget* parent)
    : Quote_ClosePanel(tab, position.commodityID.value_or(""), position.isBuySell(), position.holdingQuantity(), parent),
      holdingID_(position.holdingID.value_or("")) {
  // holdingID_ is initialised only after the base constructor has finished, so Quote_ClosePanel
  // must not need the holding number while it is being built; it asks for it in orderClick.
  setObjectName(QStringLiteral("Quote_SJPC_OrderView"));
}

Quote_SJPC_HoldingOrderView::Quote_SJPC_HoldingOrderView(Quote_ListTab& tab, const Quote_HoldingInfo& holding,
                                                         QWidget* parent)
    : Quote_ClosePanel(tab, holding.commodityID.value_or(""), holding.isBuySell(), holding.quantity(), parent) {
  // Built from the summed holding of a commodity, so the upper limit for closing is the quantity
  // of that holding and not of a single position.
  setObjectName(QStringLiteral("Quote_SJPC_HoldingOrderView"));
}
