#pragma once

// The delivery tabs of an order-book module on its state `State`, traits
// `Module` and option lists `Lists`.
//
// TradeKit_OrderBookDelayOf, the declaration tab: the delivery quotation of
// each commodity ("delay_hq" on appearing, then the module's delivery
// quotation poll while the tab shows; every push rebuilds the rows, sorted
// by commodity ID as text). A row's declare button asks the commodity's
// delivery trade status: STA "0" opens the panel of a type-1 declaration
// (buy or sell), any other the type-2 panel (the side last chosen, buy when
// none). The panel is docked at the top of the tab, above the keyboard.
// Where the module's "delayorder" carries a price (`D_P`, turn-date) the
// panel has a price field (two decimals at most), checked first. The side
// buttons of a type-1 panel choose buy or sell; its submit ("delaySubmit",
// whichever side) checks the quantity (a whole number from 1 without a
// leading zero, at most 9 digits), shows the card (with the declared price,
// "delayPrice", where there is one) and sends "delayorder" as the card
// showed it through the kit's exchanger; an accepted declaration posts
// Module::kDelayOrderNotification, a refused one keeps the panel and its
// input.
//
// TradeKit_OrderBookDelayListOf, the withdrawal (`Withdraw`) and query
// tabs: the declarations of the state's cache ("delayorder_query" with the
// update time), the withdrawal tab only those in state "1" or "2"; each
// card shows the declared price where the module's rows carry one (`PRI`,
// turn-date), and on the withdrawal tab a withdraw button
// ("orderCancelSure", then "delayorder_wd" of the number tapped). Both query
// on appearing, and again on appearing after 21 s out of sight or after a
// declaration or a new trade day meanwhile. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookCancelOf.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookLists.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"
#include "platform/ui/TextInput.h"

// One commodity's delivery quotation, its texts made.
struct TradeKit_DelayQuoteRow {
  std::string commodityID;
  std::string commodityName;
  std::string buyQuantity;   // whole: a fraction is dropped
  std::string sellQuantity;  // as a plain number
  std::string todayQuantity;
  std::string tradeQuantity;
  std::string todayPrice;  // two decimals, rounded from the text
  std::string neutralFlag;
  std::string neutralQuantity;
};

inline std::string TradeKit_plainNumber(const velk::Text& text) {
  return platform::numtext::formatC("%.15g", TradeKit_doubleOf(text));
}

// The rows of the delivery quotations, sorted by commodity ID as text.
template <class Rows, class NameOf>
std::vector<TradeKit_DelayQuoteRow> TradeKit_delayQuoteRows(const Rows& quotes, const TradeKit_OrderBookOptionLists& lists,
                                                            NameOf nameOf) {
  std::vector<TradeKit_DelayQuoteRow> out;
  for (const auto& quote : quotes) {
    TradeKit_DelayQuoteRow row;
    row.commodityID = quote.commodityID.value_or("");
    row.commodityName = nameOf(row.commodityID);
    row.buyQuantity = platform::numtext::integerText(static_cast<std::int64_t>(TradeKit_doubleOf(quote.buyQuantity)));
    row.sellQuantity = TradeKit_plainNumber(quote.sellQuantity);
    row.todayQuantity = TradeKit_plainNumber(quote.todayQuantity);
    row.tradeQuantity = TradeKit_plainNumber(quote.tradeQuantity);
    row.todayPrice = TradeKit_twoDecimals(quote.todayPrice.value_or(""));
    row.neutralFlag = TradeKit_OrderBookOptionLists::getSelectItemsValue(lists.getDelayneutralFlagSelectItems(),
                                                                         TradeKit_int64Of(quote.neutralFlag));
    row.neutralQuantity = TradeKit_plainNumber(quote.neutralQuantity);
    out.push_back(std::move(row));
  }
  std::stable_sort(out.begin(), out.end(), [](const TradeKit_DelayQuoteRow& a, const TradeKit_DelayQuoteRow& b) {
    return a.commodityID < b.commodityID;
  });
  return out;
}

// One declaration, its texts made.
struct TradeKit_DelayOrderRow {
  std::string commodityName;
  std::string commodityID;
  std::string bsFlag;
  std::optional<bool> buy;
  std::string quantity;
  std::string price;  // the declared price, two decimals (where declarations carry one)
  std::string noQuantity;
  std::string orderStatus;
  std::string orderTime;
  std::string orderType;
  std::string traderID;
  std::string orderNumber;
};

// The cached declarations; `withdrawable`: only those in state "1" or "2".
template <class Rows, class NameOf>
std::vector<TradeKit_DelayOrderRow> TradeKit_delayOrderRows(const Rows& orders, const TradeKit_OrderBookOptionLists& lists,
                                                            NameOf nameOf, bool withdrawable) {
  std::vector<TradeKit_DelayOrderRow> out;
  for (const auto& order : orders) {
    const std::string status = order.orderStatus.value_or("");
    if (withdrawable && status != "1" && status != "2") continue;
    TradeKit_DelayOrderRow row;
    row.commodityID = order.commodityID.value_or("");
    row.commodityName = nameOf(row.commodityID);
    const std::int64_t side = TradeKit_int64Of(order.bsFlag);
    row.bsFlag = TradeKit_OrderBookOptionLists::getSelectItemsValue(lists.getBSFlagSelectItems(), side);
    if (side == 1 || side == 2) row.buy = side == 1;
    row.quantity = platform::numtext::integerText(TradeKit_int64Of(order.quantity));
    // A row without a declared price shows "--", not a price of 0.00.
    if constexpr (requires { order.price; })
      row.price = order.price && !order.price->empty() ? TradeKit_twoDecimals(*order.price) : "--";
    row.noQuantity = platform::numtext::integerText(TradeKit_int64Of(order.noQuantity));
    row.orderStatus = TradeKit_OrderBookOptionLists::getSelectItemsValue(lists.getOrderStateSelectItems(),
                                                                         TradeKit_int64Of(order.orderStatus));
    row.orderTime = order.orderTime.value_or("");
    row.orderType = TradeKit_OrderBookOptionLists::getSelectItemsValue(lists.getDelayOrderTypeSelectItems(),
                                                                       TradeKit_int64Of(order.orderType));
    row.traderID = order.traderID.value_or("");
    row.orderNumber = order.orderNumber.value_or("");
    out.push_back(std::move(row));
  }
  return out;
}

template <class State, class Module, class Lists>
class TradeKit_OrderBookDelayOf : public TradeKit_OrderBookCardList<TradeKit_DelayQuoteRow>,
                                  public platform::ui::TextFieldDelegate {
 public:
  using Polls = TradeKit_OrderBookPolls<State, Module>;
  static constexpr double kRowHeight = 84;
  static constexpr const char* kDeclareKey = "delayorder";
  // Whether the module's declaration carries the price typed (`D_P`).
  static constexpr bool kPriced = requires(typename Module::DelayOrderRequest request) { request.price; };
  static constexpr int kPanelHeight = kPriced ? 188 : 150;

  // A declaration as its card shows it, sent as it stands when confirmed.
  struct DelayOrderCard {
    std::string commodityID;
    std::string buySell;
    std::string orderType;
    std::string price;
    std::string quantity;
  };

  explicit TradeKit_OrderBookDelayOf(TradeKit_ScreenModule module)
      : TradeKit_OrderBookCardList(std::move(module), State::current()), state_(State::current()) {}
  ~TradeKit_OrderBookDelayOf() override {
    if (poll_) poll_->pleaseStop();
  }

  bool isPolling() const { return poll_ != nullptr; }
  // "1" or "2" while a panel is open; "" when none is.
  const std::string& orderType() const { return orderType_; }
  const std::string& buySellType() const { return buySellType_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  // The price field (null where the declaration carries no price).
  platform::ui::TextField* priceTF() const { return priceTF_; }
  platform::ui::View* submitView() const { return panel_; }
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }

  void queryOrderData() {
    const auto state = state_.lock();
    if (!state) return;
    auto request = state->template newRequest<typename Module::DelayHqQueryRequest>();
    request->updateTime = TradeKit_decimal(state->delayHQLastUpdateTime());
    TradeKit_queryList<typename Module::DelayHqQueryReply>(
        state, std::move(request), alive_, module().errors, [this] { return table_; },
        [this](const typename Module::DelayHqQueryReply& reply) {
          take(&reply);
          // The pushes begin after the first reply, while the tab shows.
          const auto live = state_.lock();
          if (!poll_ && shown_ && live && !live->isDisposed()) {
            poll_ = Polls::makeDelayHqPoll(live);
            poll_->start();
          }
        });
  }
  // The declare button of row `row`: the commodity's delivery trade status.
  void delayBtnClicked(int row) {
    const auto state = state_.lock();
    if (!state || row < 0 || row >= static_cast<int>(dataArray_.size())) return;
    selected_ = dataArray_[static_cast<std::size_t>(row)].commodityID;
    auto request = state->template newRequest<typename Module::DelayTradeStatusRequest>();
    request->commodityID = selected_;
    std::weak_ptr<bool> alive = alive_;
    showActivityIndicatorView();
    TradeKit_ChangeExchanger::fetch(
        std::weak_ptr<TradeKit_ModuleState>(state),
        TradeKit_ChangeExchanger::onSession<typename Module::DelayTradeStatusReply>(state, request),
        [this, alive](const TradeKit_ChangeResult& result) {
          if (const auto live = alive.lock(); !live || !*live) return;
          hideActivityIndicatorView();
          // A refusal is shown once, by the error tool.
          if (result.outcome != TradeKit_ChangeOutcome::Accepted) {
            if (module().errors) TradeKit_showFailure(*module().errors, state_.lock(), result);
            return;
          }
          const auto* reply = dynamic_cast<const typename Module::DelayTradeStatusReply*>(result.reply.get());
          const bool atOnce = reply && reply->result && reply->result->status.value_or("") == "0";
          if (atOnce) buySellType_ = "1";
          openPanel(atOnce ? "1" : "2");
        });
  }
  void sideClicked(bool buy) {
    buySellType_ = buy ? "1" : "2";
    showPanelState();
  }
  void submitClicked() {
    if (orderType_.empty() || card_ || exchanger_.isInFlight(kDeclareKey)) return;
    platform::ui::endEditingIn(root_);
    DelayOrderCard order;
    order.commodityID = selected_;
    order.orderType = orderType_;
    order.buySell = buySellType_.empty() ? "1" : buySellType_;
    order.price = priceTF_ ? priceTF_->text().toStdString() : std::string();
    order.quantity = quantityTF_->text().toStdString();
    // The price first, then the quantity; one text at a time.
    const char* refusal = nullptr;
    if (priceTF_ && !TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(order.price)))
      refusal = "tfPriceIsError";
    else if (order.quantity.empty() || platform::numtext::longLongValue(order.quantity) == 0)
      refusal = "tfQuantityIsNil";
    else if (order.quantity.size() >= 10)
      refusal = "tfQuantityIsLong";
    else if (!TradeKit_isOrderQuantity(order.quantity))
      refusal = "tfQuantityIsError";
    if (refusal) {
      if (module().errors) module().errors->processMessage(text(refusal).toStdString());
      return;
    }
    const bool typeOne = orderType_ == "1";
    const bool buy = order.buySell != "2";
    std::vector<UtilAlertDemo> rows;
    rows.push_back(UtilAlertDemo::initWithKey(text("commodityID"), QString::fromStdString(selected_)));
    // Two rows to a line; without a price a blank keeps the side with the quantity.
    if (priceTF_)
      rows.push_back(UtilAlertDemo::initWithKey(
          text("delayPrice"),
          QString::fromStdString(platform::numtext::formatC("%.2f", platform::numtext::doubleValue(order.price)))));
    else if (typeOne)
      rows.push_back(UtilAlertDemo::initWithKey(QString(), QString()));
    rows.push_back(UtilAlertDemo::initWithKey(text("commodityQuantity"), QString::fromStdString(order.quantity)));
    if (typeOne) rows.push_back(UtilAlertDemo::initWithKey(text("buyOrSell"), text(buy ? "buyFlag" : "sellFlag")));
    card_.showOrderBookCard(module().bundleName,
                            typeOne ? (buy ? "delayBuyTitle" : "delaySellTitle") : "deleyOrderconfirm",
                            typeOne ? (buy ? "delayBuyOKAction" : "delaySellOKAction") : "confirmButtonTitile", rows,
                            TradeKit_orderBookSideColour(!typeOne || buy), [this, order] { submitDelayOrder(order); });
  }
  void closePanel() {
    quantityTF_->setText(QString());
    if (priceTF_) priceTF_->setText(QString());
    buySellType_ = "1";
    orderType_.clear();
    panel_->hide();
    platform::ui::endEditingIn(root_);
    table_->setGeometry(view()->rect());
  }

  // ---- table ----
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    using namespace platform::ui;
    static const QString kIdentifier = QStringLiteral("DelayCell");
    auto* cell = table.dequeueReusableCell(kIdentifier);
    const int width = Screen::width();
    const int column = (width - 90) / 2;
    if (!cell) {
      cell = new TableViewCell(kIdentifier);
      cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
      const QColor grey(120, 120, 120);
      TradeKit_cellLabel(cell, "commodityNameLabel", {8, 4, column - 8, 20}, 15)->setAdjustsFontSizeToFitWidth(true);
      TradeKit_cellLabel(cell, "commodityIDLabel", {8 + column, 4, column - 8, 20}, 13, grey);
      const char* names[6] = {"buyQuantityLabel", "sellQuantityLabel", "todayQuantityLabel",
                              "tradeQuantityLabel", "todayPriceLabel", "neutralQuantityLabel"};
      for (int i = 0; i < 6; ++i)
        TradeKit_cellLabel(cell, names[i], {8 + (i % 2) * column, 26 + (i / 2) * 18, column - 8, 18}, 12, grey)
            ->setAdjustsFontSizeToFitWidth(true);
      TradeKit_cellLabel(cell, "neutralFlagLabel", {width - 82, 6, 76, 18}, 12, grey);
      TradeKit_cardButton(cell, "delayBtn", text("delayDeclare"), {width - 78, 36, 70, 28},
                          [this](int section) { delayBtnClicked(section); });
    }
    const TradeKit_DelayQuoteRow& row = dataArray_[static_cast<std::size_t>(path.section)];
    TradeKit_setCellText(cell, "commodityNameLabel", QString::fromStdString(row.commodityName));
    TradeKit_setCellText(cell, "commodityIDLabel", QString::fromStdString(row.commodityID));
    TradeKit_setCellText(cell, "buyQuantityLabel", captioned("delayBuyQuantity", row.buyQuantity));
    TradeKit_setCellText(cell, "sellQuantityLabel", captioned("delaySellQuantity", row.sellQuantity));
    TradeKit_setCellText(cell, "todayQuantityLabel", captioned("delayTodayQuantity", row.todayQuantity));
    TradeKit_setCellText(cell, "tradeQuantityLabel", captioned("delayTradeQuantity", row.tradeQuantity));
    TradeKit_setCellText(cell, "todayPriceLabel", captioned("delayTodayPrice", row.todayPrice));
    TradeKit_setCellText(cell, "neutralQuantityLabel", captioned("delayNeutralQuantity", row.neutralQuantity));
    TradeKit_setCellText(cell, "neutralFlagLabel", QString::fromStdString(row.neutralFlag));
    for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
    cell->setObjectName(QStringLiteral("delayRow%1").arg(path.section));
    return cell;
  }
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange,
                                       const QString& replacement) override {
    if (&field != quantityTF_ && &field != priceTF_) return true;
    // The buttons follow the text as it will read after the edit.
    std::weak_ptr<bool> alive = alive_;
    platform::dispatch::mainQueue().async([this, alive] {
      if (const auto live = alive.lock(); live && *live) showPanelState();
    });
    if (&field == priceTF_) return TradeKit_priceTakesInsertion(field.text(), replacement);
    return TradeKit_quantityTakesInsertion(field.text(), replacement);
  }

 protected:
  void loadView() override {
    loadCards("orderBookDelay", "delayTable", kRowHeight);
    buildPanel();
  }
  void viewDidLoad() override {
    TradeKit_OrderBookCardList::viewDidLoad();
    std::weak_ptr<bool> alive = alive_;
    tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        Module::kDelayHqNotification, [this, alive](const platform::Notification& note) {
          VLOG_INFO("%s状态变化通知", note.name.c_str());
          const auto* reply = note.value<std::shared_ptr<const typename Module::DelayHqQueryReply>>(Polls::kReplyKey);
          if (!reply || !*reply) return;
          auto held = *reply;
          platform::dispatch::mainQueue().async([this, alive, held] {
            if (const auto live = alive.lock(); live && *live && shown_) take(held.get());
          });
        }));
    rebuild();
  }
  void viewDidLayoutSubviews() override {
    TradeKit_OrderBookCardList::viewDidLayoutSubviews();
    // The open panel keeps the table below it.
    if (!panel_->isHidden()) table_->setGeometry(0, kPanelHeight, view()->width(), view()->height() - kPanelHeight);
    panel_->setGeometry(0, 0, view()->width(), kPanelHeight);
  }
  void viewWillAppear(bool animated) override {
    TradeKit_OrderBookCardList::viewWillAppear(animated);
    shown_ = true;
    queryOrderData();
  }
  void viewDidAppear(bool animated) override {
    TradeKit_OrderBookCardList::viewDidAppear(animated);
    addToolbarToKeyboard();
  }
  void reloadOnPull() override { queryOrderData(); }
  void viewDidDisappear(bool animated) override {
    TradeKit_OrderBookCardList::viewDidDisappear(animated);
    shown_ = false;
    if (poll_) poll_->pleaseStop();
    poll_.reset();
  }

 private:
  void take(const typename Module::DelayHqQueryReply* reply) {
    const auto state = state_.lock();
    if (!state) return;
    if (reply && reply->resultList && reply->resultList->recs && !reply->resultList->recs->empty()) {
      state->cacheDelayHQArray(*reply->resultList->recs);
      if (reply->result) state->setDelayHQLastUpdateTime(TradeKit_int64Of(reply->result->UT));
    }
    rebuild();
  }
  void rebuild() override {
    const auto state = state_.lock();
    showCards(state ? TradeKit_delayQuoteRows(
                          *state->delayHQArray(), Lists::lists(),
                          [state](const std::string& id) { return state->getCommodityNameWithCommodityID(id); })
                    : std::vector<TradeKit_DelayQuoteRow>{});
  }
  void buildPanel() {
    using namespace platform::ui;
    panel_ = new View(root_);
    panel_->setObjectName(QStringLiteral("submitView"));
    panel_->setBackgroundColor(QColor(255, 255, 255));
    panel_->setBorderWidth(1);
    panel_->setBorderColor(QColor(166, 166, 166));
    const int width = Screen::width();
    commodityLabel_ = new Label(panel_);
    commodityLabel_->setObjectName(QStringLiteral("pSubmitView_commodityIDLabel"));
    commodityLabel_->setGeometry(12, 8, width - 24, 24);
    int y = 40;
    const auto field = [&](const char* captionKey, const char* name, KeyboardType keyboard) {
      auto* caption = new Label(text(captionKey), panel_);
      caption->setGeometry(12, y, 60, 30);
      auto* made = new TextField(panel_);
      made->setObjectName(QString::fromLatin1(name));
      made->setKeyboardType(keyboard);
      made->setBorder(1, QColor(166, 166, 166));
      made->setDelegate(this);
      made->setGeometry(76, y, width - 88, 30);
      y += 38;
      return made;
    };
    if constexpr (kPriced) priceTF_ = field("delayPrice", "pSubmitPriceTextField", KeyboardType::DecimalPad);
    quantityTF_ = field("commodityQuantity", "pSubmitView_quantityTF", KeyboardType::NumberPad);
    const int third = (width - 32) / 3;
    buyBtn_ = panelButton("buyBtn", text("buyFlag"), {12, y, third, 28}, [this] { sideClicked(true); });
    sellBtn_ = panelButton("sellBtn", text("sellFlag"), {16 + third, y, third, 28}, [this] { sideClicked(false); });
    submitBtn_ = panelButton("pSubmitBtn", text("delaySubmit"), {20 + 2 * third, y, third, 28}, [this] { submitClicked(); });
    platform::ui::setFormReturnButton(panel_, submitBtn_);
    cancelBtn_ = panelButton("cancelBtn", text("cancelButtonTitile"), {12, y + 34, width - 24, 28}, [this] { closePanel(); });
    cancelBtn_->setBackgroundColor(QColor(255, 255, 255));
    cancelBtn_->setTitleColor(QColor(0, 0, 0));
    cancelBtn_->setBorderWidth(1);
    cancelBtn_->setBorderColor(QColor(166, 166, 166));
    panel_->hide();
  }
  platform::ui::Button* panelButton(const char* name, const QString& title, QRect frame, std::function<void()> tapped) {
    auto* b = TradeKit_formButton(panel_, name, title, std::move(tapped), 4);
    b->setGeometry(frame);
    return b;
  }
  void openPanel(const std::string& type) {
    orderType_ = type;
    if (buySellType_.empty()) buySellType_ = "1";
    quantityTF_->setText(QString());
    if (priceTF_) {
      priceTF_->setText(QString());
      // The delivery panel's price, or the neutral one's.
      priceTF_->setObjectName(type == "1" ? QStringLiteral("pSubmitPriceTextField") : QStringLiteral("zSubmitPriceTextField"));
    }
    commodityLabel_->setText(text("commodityID") + QLatin1Char(' ') + QString::fromStdString(selected_) +
                             QLatin1String("  ") + text(type == "1" ? "delayOrderType1" : "delayOrderType2"));
    buyBtn_->setVisible(type == "1");
    sellBtn_->setVisible(type == "1");
    panel_->setGeometry(0, 0, view()->width(), kPanelHeight);
    panel_->show();
    panel_->raise();
    table_->setGeometry(0, kPanelHeight, view()->width(), view()->height() - kPanelHeight);
    showPanelState();
  }
  void showPanelState() {
    const bool buy = buySellType_ != "2";
    buyBtn_->setBackgroundColor(buy ? kTradeKit_ChosenColour : kTradeKit_IdleColour);
    sellBtn_->setBackgroundColor(buy ? kTradeKit_IdleColour : kTradeKit_ChosenColour);
    const bool typed = !quantityTF_->text().isEmpty() && (!priceTF_ || !priceTF_->text().isEmpty());
    submitBtn_->setBackgroundColor(!typed ? kTradeKit_IdleColour : TradeKit_orderBookSideColour(orderType_ != "1" || buy));
    submitBtn_->setEnabled(typed);
  }
  void submitDelayOrder(const DelayOrderCard& order) {
    const auto state = state_.lock();
    if (!state) return;
    auto request = state->template newRequest<typename Module::DelayOrderRequest>();
    request->bsFlag = order.buySell;
    request->commodityID = order.commodityID;
    request->quantity = order.quantity;
    request->orderType = order.orderType;
    if constexpr (kPriced) request->price = order.price;  // D_P as typed
    TradeKit_ChangeActions actions = TradeKit_changeActions("TradeKit_OrderBookDelayOf", module(), state);
    actions.accepted = [this](const TradeKit_ChangeResult&) {
      panel_->hide();
      TradeKit_tellDone(module().bundleName, "delaySuccess", alive_, [this] {
        queryOrderData();
        closePanel();
      });
    };
    actions.unknown = [this](const TradeKit_ChangeResult&) {
      closePanel();
      if (module().errors) module().errors->processMessage(text("delayOutcomeUnknown").toStdString());
    };
    // A refusal is shown and the panel stays with its input, to be mended.
    actions.failed = [this, state](const TradeKit_ChangeResult& result) {
      if (module().errors) TradeKit_showFailure(*module().errors, state, result);
      showPanelState();
    };
    TradeKit_sendChange<typename Module::DelayOrderReply>(*this, alive_, exchanger_, kDeclareKey, std::move(request),
                                                          Module::kDelayOrderNotification, std::move(actions));
  }

  std::weak_ptr<State> state_;
  std::string selected_;
  std::string orderType_;
  std::string buySellType_;
  bool shown_ = false;
  std::shared_ptr<TradeKit_TickThread> poll_;
  TradeKit_CardSlot card_;
  platform::ui::View* panel_ = nullptr;
  platform::ui::Label* commodityLabel_ = nullptr;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::TextField* priceTF_ = nullptr;
  platform::ui::Button* buyBtn_ = nullptr;
  platform::ui::Button* sellBtn_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
  platform::ui::Button* cancelBtn_ = nullptr;
};

template <class State, class Module, class Lists, bool Withdraw>
class TradeKit_OrderBookDelayListOf : public TradeKit_OrderBookCardList<TradeKit_DelayOrderRow> {
 public:
  // Whether the module's declarations carry their price (turn-date's); the
  // card then shows it beside the quantity and grows a line.
  static constexpr bool kPriced = requires(typename Module::DelayOrderRow row) { row.price; };
  static constexpr double kRowHeight = kPriced ? 112 : 96;
  static constexpr const char* kWithdrawKey = "delayorder_wd";

  explicit TradeKit_OrderBookDelayListOf(TradeKit_ScreenModule module, std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_OrderBookCardList(std::move(module), State::current()),
        state_(State::current()),
        refreshRule_(std::move(clock)) {}

  void queryDelayOrderData() {
    queryChanged<typename Module::DelayOrderQueryRequest, typename Module::DelayOrderQueryReply>(
        state_, &State::delayOrderLastUpdateTime, &State::cacheDelayOrderArray, &State::setDelayOrderLastUpdateTime);
  }

  // The withdraw button of card `section`: the number is taken now.
  void cancelBtnClicked(int section) {
    if (const auto* card = cardAt(section))
      withdrawAfterAsking<typename Module::DelayOrderCancelRequest, typename Module::DelayOrderCancelReply>(
          state_, "orderCancelSure", card->orderNumber, kWithdrawKey, Module::kDelayOrderNotification,
          "TradeKit_OrderBookDelayListOf", [this] { queryDelayOrderData(); }, "delayCancelOutcomeUnknown");
  }

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    using namespace platform::ui;
    const QString identifier = Withdraw ? QStringLiteral("DelayCancelCell") : QStringLiteral("DelayQueryCell");
    auto* cell = table.dequeueReusableCell(identifier);
    const int width = Screen::width();
    const int column = (width - (Withdraw ? 90 : 16)) / 2;
    if (!cell) {
      cell = new TableViewCell(identifier);
      cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
      const QColor grey(120, 120, 120);
      TradeKit_cellLabel(cell, "commodityNameLabel", {28, 6, column - 20, 22}, 15)->setAdjustsFontSizeToFitWidth(true);
      TradeKit_cellLabel(cell, "commodityIDLabel", {8 + column, 6, column - 8, 22}, 13, grey);
      // Two to a line; the time alone on the last, as wide as both.
      std::vector<const char*> names = {"quantityLabel", "noQuantityLabel", "orderTypeLabel", "orderStatusLabel",
                                        "orderNumberLabel", "traderIDLabel"};
      if (kPriced) names.insert(names.begin() + 1, "priceLabel");
      const int timeLine = (static_cast<int>(names.size()) + 1) / 2;
      for (int i = 0; i < static_cast<int>(names.size()); ++i)
        TradeKit_cellLabel(cell, names[static_cast<std::size_t>(i)],
                           {8 + (i % 2) * column, 30 + (i / 2) * 16, column - 8, 16}, 12, grey)
            ->setAdjustsFontSizeToFitWidth(true);
      TradeKit_cellLabel(cell, "orderTimeLabel", {8, 30 + timeLine * 16, 2 * column - 8, 16}, 12, grey)
          ->setAdjustsFontSizeToFitWidth(true);
      if (Withdraw)
        TradeKit_cardButton(cell, "cancelBtn", text("delayWithdraw"), {width - 78, 34, 70, 28},
                            [this](int section) { cancelBtnClicked(section); });
    }
    const TradeKit_DelayOrderRow& row = dataArray_[static_cast<std::size_t>(path.section)];
    // The badge holds the side's one-character word; the circle has no room for more.
    if (row.buy) TradeKit_setSideMarker(cell, *row.buy, this->text(*row.buy ? "sideMarkBuy" : "sideMarkSell"));
    TradeKit_setCellText(cell, "commodityNameLabel", QString::fromStdString(row.commodityName));
    TradeKit_setCellText(cell, "commodityIDLabel", QString::fromStdString(row.commodityID));
    TradeKit_setCellText(cell, "quantityLabel", captioned("orderQuantity", row.quantity));
    if (kPriced) TradeKit_setCellText(cell, "priceLabel", captioned("delayPrice", row.price));
    TradeKit_setCellText(cell, "noQuantityLabel", captioned("delayNoQuantity", row.noQuantity));
    TradeKit_setCellText(cell, "orderTypeLabel", QString::fromStdString(row.orderType));
    TradeKit_setCellText(cell, "orderStatusLabel", QString::fromStdString(row.orderStatus));
    TradeKit_setCellText(cell, "orderNumberLabel", captioned("orderNumber", row.orderNumber));
    TradeKit_setCellText(cell, "traderIDLabel", QString::fromStdString(row.traderID));
    TradeKit_setCellText(cell, "orderTimeLabel", QString::fromStdString(row.orderTime));
    for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
    cell->setObjectName(QStringLiteral("delayOrderRow%1").arg(path.section));
    return cell;
  }

 protected:
  void loadView() override {
    loadCards(Withdraw ? "orderBookDelayCancel" : "orderBookDelayQuery", "delayOrderTable", kRowHeight);
  }
  void viewDidLoad() override {
    TradeKit_OrderBookCardList::viewDidLoad();
    tokens_ = TradeKit_observeForRefresh({Module::kDelayOrderNotification, Module::kChangeTradeDayNotification},
                                         refreshRule_, alive_, [] {});
    rebuild();
  }
  void viewWillAppear(bool animated) override {
    TradeKit_OrderBookCardList::viewWillAppear(animated);
    queryDelayOrderData();
  }
  void viewDidAppear(bool animated) override {
    TradeKit_OrderBookCardList::viewDidAppear(animated);
    // Out of sight 21 s or more, or a declaration or a new day meanwhile.
    if (refreshRule_.shouldReloadOnAppear()) queryDelayOrderData();
  }
  void viewDidDisappear(bool animated) override {
    TradeKit_OrderBookCardList::viewDidDisappear(animated);
    refreshRule_.didDisappear();
  }
  void reloadOnPull() override { queryDelayOrderData(); }

 private:
  void rebuild() override {
    const auto state = state_.lock();
    showCards(state ? TradeKit_delayOrderRows(
                          *state->delayOrderArray(), Lists::lists(),
                          [state](const std::string& id) { return state->getCommodityNameWithCommodityID(id); },
                          Withdraw)
                    : std::vector<TradeKit_DelayOrderRow>{});
  }

  std::weak_ptr<State> state_;
  TradeKit_RefreshRule refreshRule_;
};
