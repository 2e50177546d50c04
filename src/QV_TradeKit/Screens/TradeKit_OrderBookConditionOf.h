/*
 * Turns the user's choices into string codes held in a few members, sends them as a condition
 * order, and lists the waiting orders out of the shared state. The form widgets drive `info_`,
 * `curBuySell_`, `delegateType_`, `conType_` and `conOperator_`; submitting copies these and the
 * field texts into one card value, and only that copy reaches the request. The list takes another
 * path: a query names the state's cache, and `rebuild()` makes display rows from that cache.
 * Asynchronous answers are held off by the `alive_` flag and, for the available quantity, by a
 * counter. `buildForm()` must have run before other form methods, since they use its widgets
 * without null checks.
 */
#pragma once

// The condition-order tab of an order-book module on its state `State`,
// traits `Module` and option lists `Lists`: the entry form over the list of
// waiting condition orders (state "1") with their cancel buttons.
//
// The form: the commodity (a picker over the module's list; the last one
// per trader is kept), the kind (buy or sell, to open or to close), the
// order's price and quantity (keypad), the watched price (last, best bid,
// best ask) with its operator and condition price, and the expiry date (from
// today). The commodity's last, best bid and best ask show from the form's
// own quotation poll while the tab shows; the quantity available follows the
// kind. Checks run first (the condition price before the price, the
// quantity step MQ), then the card (the order, its condition and its
// expiry), then "conditionorder" as the card showed it through the kit's
// exchanger: one send per confirmation. An accepted order empties price,
// quantity and condition price, posts Module::kOrderNotification and, on
// the alert's button, asks the available quantity again after a close and
// posts Module::kConditionRefreshNotification, which reloads the list; an
// unknown outcome empties them too and points to the condition-order
// query. The commodity is remembered per trader (the trader alone when
// none is chosen). A card's
// cancel asks "orderCancelSure" and withdraws the number tapped
// ("conditionorder_cancle"). `Module` names ConditionOrderRequest/Reply,
// ConditionOrderQueryRequest/Reply, ConditionOrderCancelRequest/Reply and
// the form's requests of TradeKit_OrderBookOrderOf. Main thread.

#include <QDate>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_OrderBookCancelOf.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

// One waiting condition order, its texts made.
struct TradeKit_ConditionOrderRow {
  std::string commodityName;
  std::string commodityID;
  std::optional<bool> buy;  // unknown side: the label stays plain
  // Set only for order type 2; any other value, known or not, leaves the row shown as an opening
  // order.
  bool close = false;
  std::string price;  // two decimals, rounded from the text
  std::string quantity;
  std::string conditionID;
  std::string conditionPriceInfo;  // e.g. "买一<=12.50"
  std::string emDate;
  std::string orderNumber;
};

// The watched price's text by CONTYPE and the operator's by CONOPERATOR.
inline std::string TradeKit_conditionTypeText(std::int64_t type) {
  // An unknown type gives an empty text rather than a guess, so the row's condition then starts
  // with the operator.
  switch (type) {
    case 1: return "现价";
    case 2: return "买一";
    case 3: return "卖一";
    default: return {};
  }
}
inline std::string TradeKit_conditionOperatorText(std::int64_t comparison) {
  // The sign gives the direction and a magnitude of 2 adds equality: -1 is "<" and -2 is "<=".
  // `chooseOperator()` stores the same codes as strings, so the two tables must stay in step.
  switch (comparison) {
    case -2: return "<=";
    case -1: return "<";
    case 0: return "=";
    case 1: return ">";
    case 2: return ">=";
    default: return {};
  }
}

// The cached condition orders that wait (state "1"), in the cache's order.
template <class Rows, class NameOf>
std::vector<TradeKit_ConditionOrderRow> TradeKit_conditionOrderRows(const Rows& orders, NameOf nameOf) {
  std::vector<TradeKit_ConditionOrderRow> out;
  for (const auto& order : orders) {
    // An order without a status counts as "" and is skipped along with those in another state.
    if (order.orderStatus.value_or("") != "1") continue;
    TradeKit_ConditionOrderRow row;
    row.commodityID = order.commodityID.value_or("");
    // The name is looked up by ID here, once per rebuild, so drawing a cell needs no access to the
    // state.
    row.commodityName = nameOf(row.commodityID);
    const std::int64_t side = TradeKit_int64Of(order.bsFlag);
    // Only 1 (buy) and 2 (sell) set the side. For anything else the optional stays empty, and the
    // cell code tests that before it picks a colour or caption.
    if (side == 1 || side == 2) row.buy = side == 1;
    row.close = TradeKit_int64Of(order.orderType) == 2;
    row.price = TradeKit_twoDecimals(order.price.value_or(""));
    row.quantity = order.quantity.value_or("");
    row.conditionID = order.conditionID.value_or("");
    // Three parts are joined without spaces: type 1, operator 1 and price "8" give "现价>8.00".
    row.conditionPriceInfo = TradeKit_conditionTypeText(TradeKit_int64Of(order.conditionType)) +
                             TradeKit_conditionOperatorText(TradeKit_int64Of(order.conditionOperator)) +
                             TradeKit_twoDecimals(order.conditionPrice.value_or(""));
    row.emDate = order.emDate.value_or("");
    row.orderNumber = order.orderNumber.value_or("");
    out.push_back(std::move(row));
  }
  return out;
}

// The form is the header of the base class's table and the waiting orders are its rows, so both
// scroll together. The class is also the text field delegate, which lets it filter what is typed
// as a quantity.
template <class State, class Module, class Lists>
class TradeKit_OrderBookConditionOf : public TradeKit_OrderBookListScreen,
                                      public platform::ui::TextFieldDelegate {
 public:
  // The condition order a card shows, sent as it stands when confirmed.
  struct ConditionOrderCard {
    // The members are strings holding the codes the request takes, copied out of the form, so
    // later edits or picker moves cannot change an order awaiting confirmation.
    std::string commodityID;
    std::string buySell;
    std::string settleBasis;
    std::string price;
    std::string quantity;
    // "1" to "3", as `chooseConditionType()` stores it; `conOperator` below is "-2" to "2".
    std::string conType;
    std::string conOperator;
    std::string conPrice;
    std::string conExpire;
  };

  using Polls = TradeKit_OrderBookPolls<State, Module>;
  // The lowest cell label starts at 78 and is 20 high, ending at 98, so a further line in the cell
  // needs a larger height here.
  static constexpr double kRowHeight = 100;
  // The exchanger tracks a running send under this key. `submitBtnClicked()` checks it and
  // `submitOrder()` sends with it, so both must use the same one.
  static constexpr const char* kSubmitKey = "conditionorder";
  static constexpr const char* kCancelKey = "conditionorder_cancle";

  explicit TradeKit_OrderBookConditionOf(TradeKit_ScreenModule module)
      : TradeKit_OrderBookListScreen(std::move(module), State::current()), state_(State::current()) {}
  ~TradeKit_OrderBookConditionOf() override {
    // The poll is normally stopped in `viewWillDisappear()`; this covers a screen destroyed while
    // its poll still runs.
    if (poll_) poll_->pleaseStop();
  }

  // ---- state, for tests and the tours ----
  const std::optional<TradeKit_OrderBookCommodity>& info() const { return info_; }
  const std::string& curBuySell() const { return curBuySell_; }
  const std::string& delegateType() const { return delegateType_; }
  const std::vector<TradeKit_ConditionOrderRow>& dataArray() const { return dataArray_; }
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  platform::ui::TextField* conditionPriceTF() const { return conditionPriceTF_; }
  platform::ui::TextField* dateTF() const { return dateTF_; }
  platform::ui::Label* ableTradeLabel() const { return ableLabel_; }
  platform::ui::Label* lastPriceLabel() const { return lastLabel_; }
  bool isPolling() const { return poll_ != nullptr; }
  const std::string& conType() const { return conType_; }
  const std::string& conOperator() const { return conOperator_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }

  // ---- actions ----
  // Kind: buy ("1") or sell ("2"), open ("1") or close ("2").
  void kindClicked(const std::string& side, const std::string& basis) {
    // Both codes are stored before `changeViewColor()`, which reads them to choose the colour, the
    // caption and the lit button.
    curBuySell_ = side;
    delegateType_ = basis;
    changeViewColor();
    // A close can be asked without a price, but an open is asked only once the price field holds a
    // number. Until then the label shows "--".
    if (basis == "2" || TradeKit_ValidatorRulesTool::isDoubleValue(priceTF_->text().toStdString()))
      searchBSQuanrity();
    else
      setAvailable("--");
  }
  void chooseCommodity(const std::string& code) {
    const auto* c = find(code);
    // A code not in the current list leaves the form as it was.
    if (!c) return;
    info_ = *c;
    changeCommodity();
  }
  void chooseConditionType(int row) {
    if (row < 0 || row >= 3) return;
    // Picker rows count from 0 and the codes from 1: row 2 stores "3" and shows the text under
    // "conditionType3".
    conType_ = std::to_string(row + 1);
    priceTypeTF_->setText(text(("conditionType" + conType_).c_str()));
  }
  void chooseOperator(int row) {
    // The order must match the titles given to the operator picker in `buildForm()`, because only
    // the row number arrives here. Row 3, for example, stores "-2" and shows "<=".
    static const std::array<std::pair<const char*, const char*>, 5> kOperators = {
        {{"-1", "<"}, {"1", ">"}, {"0", "="}, {"-2", "<="}, {"2", ">="}}};
    if (row < 0 || row >= 5) return;
    conOperator_ = kOperators[static_cast<std::size_t>(row)].first;
    conditionTypeTF_->setText(QString::fromLatin1(kOperators[static_cast<std::size_t>(row)].second));
  }
  // Asks how much can be traded for the current commodity, side, basis and price, and shows the
  // answer in the form. Without a live state or a commodity it does nothing.
  void searchBSQuanrity() {
    const auto state = state_.lock();
    if (!state || !info_) return;
    // Numbers this question so that only the newest answer counts. If question 4 is still open
    // when question 5 goes out, answer 4 finds the counter at 5 and is dropped.
    const std::uint64_t asked = ++quantityAsked_;
    std::weak_ptr<bool> alive = alive_;
    TradeKit_askOrderBookQuantity<Module>(
        state, module().errors, info_->code, curBuySell_ == "1", delegateType_, priceTF_->text().toStdString(),
        [this, alive, asked](std::optional<std::string> quantity) {
          // The alive test must come first: the counter is a member and may be read only while the
          // screen exists.
          if (const auto live = alive.lock(); !live || !*live || asked != quantityAsked_) return;
          // An answer without a quantity shows "--" and leaves the keypad's number unchanged.
          setAvailable(quantity.value_or("--"));
          if (quantity) keypad_->setStorehouseNumber(platform::numtext::longLongValue(*quantity));
        });
  }
  void submitBtnClicked() {
    // A further tap is ignored while a card is open or a send is running, so one form cannot start
    // two orders side by side.
    if (exchanger_.isInFlight(kSubmitKey) || card_) return;
    // Editing ends before the texts are read. Leaving the price field also fires its
    // `EditingDidEnd` action, which asks the available quantity again.
    platform::ui::endEditingIn(root_);
    TradeKit_OrderBookEntry entry;
    entry.commodityID = info_ ? info_->code : std::string();
    entry.price = priceTF_->text().toStdString();
    entry.quantity = quantityTF_->text().toStdString();
    entry.buy = curBuySell_ == "1";
    entry.close = delegateType_ == "2";
    entry.closeMode = entry.close ? "1" : "";
    // Assigned even when the field is empty, so the optional has a value when it is dereferenced
    // for the card below.
    entry.conditionPrice = conditionPriceTF_->text().toStdString();
    entry.checkQuantityStep = true;
    // The refusal is a text key, translated before it is shown. The code after this block
    // dereferences `info_`, so it relies on a missing commodity being refused here.
    if (const auto refusal = TradeKit_orderBookRefusal(entry, info_ ? &*info_ : nullptr)) {
      if (module().errors) module().errors->processMessage(text(refusal->c_str()).toStdString());
      return;
    }
    const bool buy = entry.buy;
    const bool close = entry.close;
    // A closing order takes the "rob" keys and an opening one the "rb" keys, for the title and the
    // confirm button alike.
    const char* titleKey = buy ? (close ? "robBuyTitle" : "rbBuyTitle") : (close ? "robSellTitle" : "rbSellTitle");
    const char* okKey =
        buy ? (close ? "robBuyOKAction" : "rbBuyOKAction") : (close ? "robSellOKAction" : "rbSellOKAction");
    // What the card shows is what is sent: the order, its trigger and its
    // expiry, taken now.
    ConditionOrderCard order;
    order.commodityID = info_->code;
    order.buySell = curBuySell_;
    order.settleBasis = delegateType_;
    order.price = entry.price;
    order.quantity = entry.quantity;
    order.conType = conType_;
    order.conOperator = conOperator_;
    order.conPrice = *entry.conditionPrice;
    order.conExpire = dateTF_->text().toStdString();
    const QString condition =
        priceTypeTF_->text() + conditionTypeTF_->text() +
        QString::fromStdString(platform::numtext::formatC("%.2f", platform::numtext::doubleValue(order.conPrice)));
    // Two rows to a line: the blank one keeps the expiry on a line of its own.
    std::vector<UtilAlertDemo> rows =
        TradeKit_orderBookCardRows(module().bundleName, info_->name, info_->code, entry.quantity, entry.price);
    rows.push_back(UtilAlertDemo::initWithKey(text("condition"), condition));
    rows.push_back(UtilAlertDemo::initWithKey(QString(), QString()));
    rows.push_back(UtilAlertDemo::initWithKey(text("conDate"), QString::fromStdString(order.conExpire)));
    // The lambda holds its own copy of `order`, so confirming sends this copy and never reads the
    // fields again.
    card_.showOrderBookCard(module().bundleName, titleKey, okKey, rows, TradeKit_orderBookSideColour(buy),
                            [this, order] { submitOrder(order); });
  }
  // Hands the base class the state's last update time, its cache function and the time's setter as
  // member pointers. The rows are not taken from the reply directly: `rebuild()` reads them from
  // the state's array.
  void queryOrderData() {
    queryChanged<typename Module::ConditionOrderQueryRequest, typename Module::ConditionOrderQueryReply>(
        state_, &State::conditionOrderLastUpdateTime, &State::cacheConditionOrderArray,
        &State::setConditionOrderLastUpdateTime);
  }

  // The cancel button of row `row`: the order number is taken now.
  void cancelBtnClicked(int row) {
    // The row comes from a button and the list may have become shorter since it was drawn, so it
    // is checked before use.
    if (row < 0 || row >= static_cast<int>(dataArray_.size())) return;
    withdrawAfterAsking<typename Module::ConditionOrderCancelRequest, typename Module::ConditionOrderCancelReply>(
        state_, "orderCancelSure", dataArray_[static_cast<std::size_t>(row)].orderNumber, kCancelKey,
        Module::kOrderNotification, "TradeKit_OrderBookConditionOf", [this] { queryOrderData(); });
  }

  // ---- table ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return static_cast<int>(dataArray_.size()); }
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    using namespace platform::ui;
    static const QString kIdentifier = QStringLiteral("ConditionQueryCell");
    auto* cell = table.dequeueReusableCell(kIdentifier);
    const int width = Screen::width();
    if (!cell) {
      cell = new TableViewCell(kIdentifier);
      cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
      // Two columns share the width left after 90 for the cancel button. At a width of 390, `half`
      // is 150: the second column starts at 158 and ends at 300, and the button starts at 312.
      const int half = (width - 90) / 2;
      const QColor grey(120, 120, 120);
      auto* side = TradeKit_cellLabel(cell, "bsFlag", {8, 8, 64, 22}, 12, QColor(255, 255, 255));
      side->setCornerRadius(3);
      side->setTextAlignment(Qt::AlignHCenter);
      TradeKit_cellLabel(cell, "commodityName", {78, 8, half - 70, 22}, 15)->setAdjustsFontSizeToFitWidth(true);
      TradeKit_cellLabel(cell, "commodityID", {8 + half, 8, half - 8, 22}, 13, grey);
      TradeKit_cellLabel(cell, "price", {8, 34, half - 8, 20});
      TradeKit_cellLabel(cell, "quantity", {8 + half, 34, half - 8, 20});
      TradeKit_cellLabel(cell, "conditionID", {8, 56, half - 8, 20}, 13, grey);
      TradeKit_cellLabel(cell, "conditionPriceInfo", {8 + half, 56, half - 8, 20}, 13);
      TradeKit_cellLabel(cell, "orderTime", {8, 78, width - 100, 20}, 12, grey);
      TradeKit_cardButton(cell, "cancelBtn", text("cancelOrderButton"), {width - 78, 36, 70, 28},
                          [this](int row) { cancelBtnClicked(row); });
    }
    // A new cell has only its labels and button; the texts are set from here on, for new and
    // reused cells alike.
    const TradeKit_ConditionOrderRow& row = dataArray_[static_cast<std::size_t>(path.row)];
    if (auto* side = cell->contentView()->findChild<Label*>(QStringLiteral("bsFlag")); side && row.buy) {
      side->setBackgroundColor(TradeKit_orderBookSideColour(*row.buy));
      side->setText(text(*row.buy ? (row.close ? "rotBuy" : "rbBuy") : (row.close ? "rotSell" : "rbSell")));
    }
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    TradeKit_setCellText(cell, "commodityName", q(row.commodityName));
    TradeKit_setCellText(cell, "commodityID", q(row.commodityID));
    TradeKit_setCellText(cell, "price", captioned("orderPrice", row.price));
    TradeKit_setCellText(cell, "quantity", captioned("orderQuantity", row.quantity));
    TradeKit_setCellText(cell, "conditionID", q(row.conditionID));
    TradeKit_setCellText(cell, "conditionPriceInfo", q(row.conditionPriceInfo));
    TradeKit_setCellText(cell, "orderTime", q(row.emDate));
    // A reused cell may have stood for another row, so the tag is renewed on each pass.
    // `cancelBtnClicked()` needs the current row number to pick the right order.
    for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.row);
    cell->setObjectName(QStringLiteral("conditionRow%1").arg(path.row));
    return cell;
  }
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange,
                                       const QString& replacement) override {
    // Only the quantity field is filtered; changes to other fields are let through.
    return &field != quantityTF_ || TradeKit_quantityTakesInsertion(field.text(), replacement);
  }

 protected:
  void loadView() override {
    // Its rows act only through their cancel buttons.
    loadTable("orderBookCondition", "conditionOrderTable", QColor(240, 240, 240));
    // The form must be built and sized before it is set as the table's header.
    buildForm();
    table_->setTableHeaderView(form_);
  }
  void viewDidLoad() override {
    TradeKit_OrderBookListScreen::viewDidLoad();
    setLogoTitle();
    // This screen posts the notification itself from the success alert, and so reloads through the
    // same path as a post from elsewhere.
    tokens_.push_back(
        TradeKit_observeOnMain(Module::kConditionRefreshNotification, alive_, [this] { queryOrderData(); }));
    tokens_.push_back(TradeKit_observeDepthQuotes<State, Module>(
        alive_, [this](const TradeKit_DepthQuote& quote) { updataCommodityData(quote); }));
    // On a new trading day the list is read again and the chosen commodity is looked up by code,
    // so its new price limits replace the old copy. If it has gone, the first in the list takes
    // its place. An empty list changes nothing else, and typed values stay in the fields.
    tokens_.push_back(TradeKit_observeOnMain(Module::kChangeTradeDayNotification, alive_, [this] {
      commodities_ = commodities();
      if (commodities_.empty()) return;
      const auto* same = info_ ? find(info_->code) : nullptr;
      info_ = same ? *same : commodities_.front();
      showCommodityText();
      // The running poll is pointed at the possibly different commodity instead of being
      // restarted.
      if (poll_) poll_->setSubject(info_->code);
    }));
  }
  void reloadOnPull() override { queryOrderData(); }
  // Starts the tab afresh: the amounts are emptied, but the kind, the watched price, the operator
  // and the expiry stay as last set. The commodity list must be loaded before the remembered code
  // is looked up, and the commodity must be settled before the poll is made for it.
  void viewWillAppear(bool animated) override {
    TradeKit_OrderBookListScreen::viewWillAppear(animated);
    // Stops a poll left from an earlier appearance, so two never run for one screen.
    if (poll_) poll_->pleaseStop();
    poll_.reset();
    clear();
    commodities_ = commodities();
    TradeKit_listCommodities(*commodityPicker_, commodities_);
    const TradeKit_TraderSession session = module().session ? module().session() : TradeKit_TraderSession{};
    const auto last = TradeKit_OrderBookDefaults::lastConditionOrderCommodity(session.traderID);
    // The remembered commodity wins over the one in the form, and if it is no longer listed the
    // first entry is used. With nothing remembered, a commodity already chosen is kept.
    if (last && !commodities_.empty()) {
      const auto* c = find(*last);
      info_ = c ? *c : commodities_.front();
    } else if (!info_ && !commodities_.empty()) {
      info_ = commodities_.front();
    }
    showCommodityText();
    if (info_) {
      // Without a live, undisposed state no poll is made, and `poll_` stays null; later code tests
      // it before use.
      if (const auto state = state_.lock(); state && !state->isDisposed()) {
        poll_ = Polls::makeCommodityPoll(state, info_->code);
        poll_->start();
      }
    }
    // Rows from the last visit are dropped at once, so they cannot be seen or cancelled before the
    // list is rebuilt.
    dataArray_.clear();
    table_->reloadData();
    std::weak_ptr<bool> alive = alive_;
    // The query waits for a later turn of the main queue, by which time the screen may be gone;
    // hence the weak flag.
    platform::dispatch::mainQueue().async([this, alive] {
      if (const auto live = alive.lock(); live && *live) queryOrderData();
    });
  }
  void viewDidAppear(bool animated) override {
    TradeKit_OrderBookListScreen::viewDidAppear(animated);
    addToolbarToKeyboard();
  }
  void viewWillDisappear(bool animated) override {
    TradeKit_OrderBookListScreen::viewWillDisappear(animated);
    if (poll_) poll_->pleaseStop();
    // Dropping the pointer makes `isPolling()` false and lets the next appearance create a new
    // poll.
    poll_.reset();
    const TradeKit_TraderSession session = module().session ? module().session() : TradeKit_TraderSession{};
    // With no commodity the trader's entry holds the trader alone.
    if (!session.traderID.empty())
      TradeKit_OrderBookDefaults::setLastCommodity(TradeKit_OrderBookDefaults::kLastConditionOrderKey,
                                                   session.traderID,
                                                   info_ ? std::optional<std::string>(info_->code) : std::nullopt);
  }

 private:
  std::vector<TradeKit_OrderBookCommodity> commodities() const {
    const auto state = state_.lock();
    // An expired state gives an empty list, which callers take as nothing to choose from.
    return state ? TradeKit_orderBookCommodities(*state) : std::vector<TradeKit_OrderBookCommodity>{};
  }
  // The pointer leads into `commodities_` and dies when that list is replaced, so callers copy the
  // entry into `info_` at once.
  const TradeKit_OrderBookCommodity* find(const std::string& code) const {
    return TradeKit_findCommodity(commodities_, code);
  }
  // Lays the form out from top to bottom, with `y` as the running top edge and finally the form's
  // height. A new line must advance `y` by its own height and gap, or it will overlap the next
  // one.
  void buildForm() {
    using namespace platform::ui;
    form_ = new View;
    form_->setObjectName(QStringLiteral("conditionOrderForm"));
    form_->setBackgroundColor(QColor(255, 255, 255));
    const int width = Screen::width();
    const int labelWidth = 70;
    const int fieldX = 8 + labelWidth;
    const int fieldWidth = width - fieldX - 8;
    int y = 8;
    auto caption = [&](const char* key, int top) {
      auto* label = new Label(text(key), form_);
      label->setFont(QFont(label->font().family(), 13));
      label->setGeometry(8, top, labelWidth, 30);
      return label;
    };
    auto field = [&](const char* name, int x, int top, int w) {
      auto* f = TradeKit_formField(form_, name, kTradeKit_OrderBookBuyColour, this);
      f->setGeometry(x, top, w, 30);
      // Being in `fields_` gives a field the side-coloured border and keeps it in sight while
      // edited.
      fields_.push_back(f);
      return f;
    };
    caption("conditionCommodity", y);
    commodityTF_ = field("commodityInfoTF", fieldX, y, fieldWidth);
    commodityTF_->setCaretHidden(true);
    commodityPicker_ = new Picker;
    commodityPicker_->setObjectName(QStringLiteral("conditionCommodityPicker"));
    commodityTF_->setInputView(commodityPicker_);
    // The row is used as an index into `commodities_`, so the picker must be filled from that same
    // list.
    commodityPicker_->addSelectAction([this](Picker&, int row, int) {
      if (row < 0 || row >= static_cast<int>(commodities_.size())) return;
      info_ = commodities_[static_cast<std::size_t>(row)];
      changeCommodity();
    });
    y += 36;
    // At a width of 390 each third is 124: a 36 wide caption, an 84 wide value and a gap of 4.
    const int third = (width - 16) / 3;
    // The positions matter: `updataCommodityData()` writes the bid to 0, the ask to 1 and the last
    // price to 2.
    const std::array<std::pair<const char*, const char*>, 3> quotes = {
        {{"buy1PriceLabel", "buy1"}, {"sell1PriceLabel", "sell1"}, {"lastPriceLabel", "lastPrice"}}};
    for (int i = 0; i < 3; ++i) {
      auto* title = new Label(text(quotes[static_cast<std::size_t>(i)].second), form_);
      title->setFont(QFont(title->font().family(), 12));
      title->setGeometry(8 + i * third, y, 36, 22);
      auto* value = new Label(QStringLiteral("--"), form_);
      value->setObjectName(QString::fromLatin1(quotes[static_cast<std::size_t>(i)].first));
      value->setAdjustsFontSizeToFitWidth(true);
      value->setGeometry(8 + i * third + 36, y, third - 40, 22);
      quoteLabels_[static_cast<std::size_t>(i)] = value;
    }
    lastLabel_ = quoteLabels_[2];
    y += 28;
    // The 12 is three gaps of 4 between four buttons: a width of 390 gives buttons 90 wide,
    // starting at 8, 102, 196 and 290.
    const int quarter = (width - 16 - 12) / 4;
    // The order must match the index worked out in `changeViewColor()`: buy open, buy close, sell
    // open, sell close.
    const std::array<std::tuple<const char*, const char*, const char*, const char*>, 4> kinds = {
        {{"rbBuyBtn", "rbBuy", "1", "1"}, {"rotBuyBtn", "rotBuy", "1", "2"},
         {"rbSellBtn", "rbSell", "2", "1"}, {"rotSellBtn", "rotSell", "2", "2"}}};
    for (int i = 0; i < 4; ++i) {
      const auto& [name, key, side, basis] = kinds[static_cast<std::size_t>(i)];
      // Side and basis are copied into strings that the button's handler captures by value, so it
      // does not depend on the loop's bindings.
      const std::string s = side;
      const std::string k = basis;
      auto* b = TradeKit_formButton(form_, name, text(key), [this, s, k] { kindClicked(s, k); });
      b->setTitleFont(QFont(b->font().family(), 13));
      b->setGeometry(8 + i * (quarter + 4), y, quarter, 28);
      kindButtons_[static_cast<std::size_t>(i)] = b;
    }
    y += 34;
    caption("orderPrice", y);
    priceTF_ = field("priceTF", fieldX, y, fieldWidth);
    priceTF_->setKeyboardType(KeyboardType::DecimalPad);
    // Asks once the price is finished rather than at each keystroke, as the price is part of the
    // question.
    priceTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField&) { searchBSQuanrity(); });
    y += 36;
    caption("orderQuantity", y);
    quantityTF_ = field("quantityTF", fieldX, y, fieldWidth);
    keypad_ = new TradeKit_PriceNumberKeyboardView(keypadLook(), quantityTF_, 0, {});
    quantityTF_->setDelegate(this);
    y += 36;
    ableTitleLabel_ = new Label(form_);
    ableTitleLabel_->setObjectName(QStringLiteral("ableTitleLabel"));
    ableTitleLabel_->setFont(QFont(ableTitleLabel_->font().family(), 12));
    ableTitleLabel_->setGeometry(8, y, labelWidth, 22);
    ableLabel_ = new Label(QStringLiteral("--"), form_);
    ableLabel_->setObjectName(QStringLiteral("ableTradeLabel"));
    ableLabel_->setGeometry(fieldX, y, fieldWidth, 22);
    y += 28;
    caption("conditionPriceType", y);
    const int halfField = (fieldWidth - 6) / 2;
    priceTypeTF_ = field("priceTypeTF", fieldX, y, halfField);
    priceTypeTF_->setCaretHidden(true);
    auto* typePicker = new Picker;
    typePicker->setObjectName(QStringLiteral("priceTypePicker"));
    // The order is bound to the codes: `chooseConditionType()` turns the row into a code by adding
    // one.
    typePicker->setTitles({text("conditionType1"), text("conditionType2"), text("conditionType3")});
    priceTypeTF_->setInputView(typePicker);
    typePicker->addSelectAction([this](Picker&, int row, int) { chooseConditionType(row); });
    conditionTypeTF_ = field("conditionTypeTF", fieldX + halfField + 6, y, halfField);
    conditionTypeTF_->setCaretHidden(true);
    auto* operatorPicker = new Picker;
    operatorPicker->setObjectName(QStringLiteral("conditionTypePicker"));
    operatorPicker->setTitles({QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<="),
                               QStringLiteral(">=")});
    conditionTypeTF_->setInputView(operatorPicker);
    operatorPicker->addSelectAction([this](Picker&, int row, int) { chooseOperator(row); });
    y += 36;
    caption("conditionPrice", y);
    conditionPriceTF_ = field("conditionPriceTF", fieldX, y, fieldWidth);
    conditionPriceTF_->setKeyboardType(KeyboardType::DecimalPad);
    y += 36;
    caption("conditionExpire", y);
    dateTF_ = field("dateTF", fieldX, y, fieldWidth);
    dateTF_->setCaretHidden(true);
    auto* datePicker = new DatePicker(nullptr, DatePicker::Mode::Date);
    datePicker->setObjectName(QStringLiteral("conditionDatePicker"));
    datePicker->setMinimumDate(QDateTime::currentDateTime());
    datePicker->bindToField(*dateTF_);
    // The field's text is sent unchanged as the expiry, so this format is also the request's
    // format.
    dateTF_->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    y += 40;
    submitBtn_ = TradeKit_formButton(form_, "conditionSubmitBtn", text("conditionSubmit"), [this] { submitBtnClicked(); }, 4);
    submitBtn_->setGeometry(8, y, width - 16, 36);
    platform::ui::setFormReturnButton(form_, submitBtn_);
    y += 46;
    form_->resize(width, y);
    // The edited field and the submit button stay above its keypad or picker.
    keepEditedFieldsInSight(fields_);
    // The defaults go through the same methods as user choices, so stored codes and shown texts
    // agree from the start. They must come after the fields, the kind buttons, the caption label
    // and the submit button exist.
    chooseConditionType(0);
    chooseOperator(0);
    changeViewColor();
  }
  const TradeKit_KeypadLook& keypadLook() const { return TradeKit_orderBookKeypadLook<Module>(); }
  void changeViewColor() {
    const QColor side = TradeKit_orderBookSideColour(curBuySell_ == "1");
    for (auto* f : fields_) f->setBorder(1, side);
    submitBtn_->setBackgroundColor(side);
    ableTitleLabel_->setText(text(delegateType_ == "1" ? "ableSettleBasis1" : "ableSettleBasis2"));
    // Sell adds 2 and close adds 1, so sell to close is 3, the last of the kind buttons.
    const int chosen = (curBuySell_ == "1" ? 0 : 2) + (delegateType_ == "2" ? 1 : 0);
    TradeKit_lightChoice(kindButtons_, chosen, kTradeKit_ChosenColour);
  }
  void setAvailable(const std::string& quantity) { ableLabel_->setText(QString::fromStdString(quantity)); }
  void clear() {
    // The keypad's number is reset only here, when the tab appears; `clearClicked()` alone leaves
    // it in place.
    keypad_->setStorehouseNumber(0);
    clearClicked();
  }
  // The price, quantity and condition price emptied; the available quantity
  // "--" until asked again.
  void clearClicked() {
    priceTF_->setText(QString());
    quantityTF_->setText(QString());
    conditionPriceTF_->setText(QString());
    setAvailable("--");
    ++quantityAsked_;  // an answer asked for before is no longer the form's
  }
  void showCommodityText() {
    if (!info_) return;
    TradeKit_showCommodityIn(*commodityTF_, *commodityPicker_, commodities_, *info_);
    // The placeholder shows the permitted range: limits of 9.5 and 10.5 read "9.50-10.50".
    priceTF_->setPlaceholder(QString::fromStdString(
        platform::numtext::formatC("%.2f-%.2f", info_->lowerLimit, info_->upperLimit)));
  }
  // Expects `info_` to hold the new commodity already. Old quotes are wiped first, so they are not
  // taken for the new commodity's while its first quote is awaited.
  void changeCommodity() {
    for (auto* label : quoteLabels_) {
      label->setText(QStringLiteral("--"));
      label->setTextColor(QColor(0, 0, 0));
    }
    // This must come before the question below: it raises the counter, which would otherwise
    // discard that question's own answer.
    clearClicked();
    if (poll_ && info_) poll_->setSubject(info_->code);
    showCommodityText();
    // Only a close is asked at once; an open needs a price, and that field has just been emptied.
    if (delegateType_ == "2") searchBSQuanrity();
  }
  void updataCommodityData(const TradeKit_DepthQuote& quote) {
    // A quote for the previous commodity can still arrive after a change, so the code is compared
    // before anything is shown.
    if (!info_ || quote.commodityID != info_->code) return;
    const auto show = [this](platform::ui::Label* label, const std::string& value) {
      const double number = platform::numtext::doubleValue(value);
      // Zero means no price here and shows a black "--". Other values are coloured against the
      // reference: with 10.00, a price of 10.20 is red, 9.80 green and 10.00 black.
      if (number == 0) {
        label->setText(QStringLiteral("--"));
        label->setTextColor(QColor(0, 0, 0));
        return;
      }
      label->setText(QString::fromStdString(value));
      label->setTextColor(number > info_->reference   ? QColor(255, 0, 0)
                          : number < info_->reference ? QColor(0, 200, 0)
                                                      : QColor(0, 0, 0));
    };
    show(quoteLabels_[2], quote.last);
    // A quote without depth levels updates the last price only, and bid and ask keep what they
    // showed.
    if (!quote.levels.empty()) {
      show(quoteLabels_[0], quote.levels.front().buyPrice);
      show(quoteLabels_[1], quote.levels.front().sellPrice);
    }
  }
  void submitOrder(const ConditionOrderCard& order) {
    const auto state = state_.lock();
    // If the state has gone since the card was opened, nothing is sent.
    if (!state) return;
    auto request = state->template newRequest<typename Module::ConditionOrderRequest>();
    request->bsFlag = order.buySell;
    request->commodityID = order.commodityID;
    request->price = order.price;
    request->quantity = order.quantity;
    request->settleBasis = order.settleBasis;
    request->conditionCommodityID = order.commodityID;  // the condition watches the order's own commodity
    request->conType = order.conType;
    request->conOperator = order.conOperator;
    request->conPrice = order.conPrice;
    request->conExpire = order.conExpire;
    TradeKit_ChangeActions actions = TradeKit_changeActions("TradeKit_OrderBookConditionOf", module(), state);
    std::weak_ptr<bool> alive = alive_;
    // Taken from the confirmed order, because the form's kind may have been switched before the
    // reply comes.
    const bool close = order.settleBasis == "2";
    actions.accepted = [this, alive, close](const TradeKit_ChangeResult&) {
      // Nothing of it stays in the form to be sent twice.
      clearClicked();
      platform::ui::endEditingIn(root_);
      auto alert =
          platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), text("conditionOrderSuccess"));
      // The alert can outlive the screen, so the form is touched only if it is still alive. The
      // notification is posted either way, for whichever screens observe it.
      alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive, close] {
        // A close changed what may still be closed.
        if (const auto live = alive.lock(); live && *live && close) searchBSQuanrity();
        platform::NotificationCenter::defaultCenter().post(Module::kConditionRefreshNotification);
      });
      platform::ui::Window::presentOnKeyWindow(alert, true);
    };
    actions.unknown = [this](const TradeKit_ChangeResult&) {
      // It may stand: the form is emptied like after an accepted one, and
      // the trader is sent to the condition-order query, where it shows.
      clearClicked();
      if (module().errors) module().errors->processMessage(text("conditionOrderOutcomeUnknown").toStdString());
      queryOrderData();
    };
    // The outcome handlers are moved in, so they must be fully set up before this call.
    TradeKit_sendChange<typename Module::ConditionOrderReply>(*this, alive_, exchanger_, kSubmitKey,
                                                              std::move(request), Module::kOrderNotification,
                                                              std::move(actions));
  }
  // Makes the rows anew from the state's cached orders, or none if the state has gone, and then
  // fits the footer to the result.
  void rebuild() override {
    const auto state = state_.lock();
    dataArray_ = state ? TradeKit_conditionOrderRows(
                             *state->conditionOrderArray(),
                             [state](const std::string& id) { return state->getCommodityNameWithCommodityID(id); })
                       : std::vector<TradeKit_ConditionOrderRow>{};
    // With no waiting order the notice lies below the form.
    if (!noDataFooter_) {
      noDataFooter_ = TradeKit_noDataNote("conditionNoData", text(module().noDataKey.c_str()));
      // The natural height is kept because the footer is later shrunk to 0 and could not give it
      // back.
      noDataHeight_ = noDataFooter_->height();
    }
    // The notice takes its room only while no order waits (a hidden footer
    // still would).
    const bool empty = dataArray_.empty();
    noDataFooter_->resize(noDataFooter_->width(), empty ? noDataHeight_ : 0);
    // Set again after the resize, so the table is given the footer at its new height.
    table_->setTableFooterView(noDataFooter_);
    noDataFooter_->setVisible(empty);
    table_->reloadData();
  }

  // Weak, so the screen does not keep the state alive; methods lock it and handle its absence.
  std::weak_ptr<State> state_;
  std::vector<TradeKit_OrderBookCommodity> commodities_;
  // A copy rather than a pointer into `commodities_`, so it survives a reload of that list.
  std::optional<TradeKit_OrderBookCommodity> info_;
  std::string curBuySell_ = "1";
  std::string delegateType_ = "1";
  std::string conType_ = "1";
  std::string conOperator_ = "-1";
  // Raised by each new question and by `clearClicked()`; an answer carrying an older number is
  // ignored.
  std::uint64_t quantityAsked_ = 0;
  std::vector<TradeKit_ConditionOrderRow> dataArray_;
  // Held only between appearing and disappearing, and null if there was no commodity or usable
  // state.
  std::shared_ptr<TradeKit_TickThread> poll_;
  // Tests true while a card is up, which is what blocks a second submit.
  TradeKit_CardSlot card_;

  platform::ui::View* form_ = nullptr;
  platform::ui::View* noDataFooter_ = nullptr;
  int noDataHeight_ = 0;
  std::vector<platform::ui::TextField*> fields_;
  platform::ui::TextField* commodityTF_ = nullptr;
  platform::ui::Picker* commodityPicker_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::TextField* priceTypeTF_ = nullptr;
  platform::ui::TextField* conditionTypeTF_ = nullptr;
  platform::ui::TextField* conditionPriceTF_ = nullptr;
  platform::ui::TextField* dateTF_ = nullptr;
  std::array<platform::ui::Label*, 3> quoteLabels_{};
  // The same label as `quoteLabels_[2]`, kept under its own name for the accessor.
  platform::ui::Label* lastLabel_ = nullptr;
  platform::ui::Label* ableTitleLabel_ = nullptr;
  platform::ui::Label* ableLabel_ = nullptr;
  // Sized up front because `buildForm()` assigns by index.
  std::vector<platform::ui::Button*> kindButtons_ = std::vector<platform::ui::Button*>(4);
  platform::ui::Button* submitBtn_ = nullptr;
  TradeKit_PriceNumberKeyboardView* keypad_ = nullptr;
};
