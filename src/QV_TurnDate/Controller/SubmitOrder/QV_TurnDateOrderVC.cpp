/*
 * Runs the buy or sell order form: it shows a commodity with its polled quotation, checks the
 * trade right, sends the order and lists the holdings. The kit's ticket class drives the form, and
 * the overrides here supply this module's requests, rules and text keys. info_ is the commodity on
 * show; the ticket, the poll's starting code and the right check are all taken from it.
 * Quotations, trade-day changes and commodity choices arrive as notifications and move to the main
 * queue before they touch the form. The poll belongs to the time between viewWillAppear and
 * viewWillDisappear.
 */
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Tools/TradeKit_FormatColItemInfoTool.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateSearchVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDate_Keypad.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Thread/QV_TurnDate_Polls.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Screen.h"

namespace {

const QColor kTurnDateGrey(120, 120, 120);
constexpr const char* kCommodityChangeKey = "buy_commodityID";

// Columns of a holding row and its header, then the quotation button.
struct TurnDateHoldingColumns : TradeKit_HoldingColumns {
  // The header and the rows both take their columns from this type, so captions and values line up
  // as long as they pass the same width.
  explicit TurnDateHoldingColumns(int width) : TradeKit_HoldingColumns(width, {28, 24, 24, 24}) {}
};


// Missing text counts as 0 in both helpers, so callers can calculate without a check. A 0 may
// therefore mean that the server sent nothing.
double numberOf(const velk::Text& text) { return text ? platform::numtext::doubleValue(*text) : 0; }
std::int64_t integerOf(const velk::Text& text) { return text ? platform::numtext::longLongValue(*text) : 0; }

}  // namespace

// Makes one display row per record that holds something, ordered by commodity code as text.
// Pointers are sorted instead of the records, and the sort is stable, so records with the same
// code stay in the server's order.
std::vector<QV_TurnDateHoldingRow> QV_TurnDate_holdingRows(const std::vector<QV_TurnDateHoldingQueryRepRecVO>& records,
                                                           const QV_TurnDate_MemoryData& state) {
  std::vector<const QV_TurnDateHoldingQueryRepRecVO*> sorted;
  for (const auto& record : records) sorted.push_back(&record);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    return a->commodityID.value_or("") < b->commodityID.value_or("");
  });
  // The list is fetched once, so all rows take their trade unit from the same set of commodities.
  const auto commodities = state.commodities();
  std::vector<QV_TurnDateHoldingRow> rows;
  for (const auto* record : sorted) {
    const std::int64_t buy = integerOf(record->buyHolding);
    const std::int64_t sell = integerOf(record->sellHolding);
    // A record whose two holdings add up to zero gives no row, so the result can be shorter than
    // the reply.
    if (buy + sell == 0) continue;
    QV_TurnDateHoldingRow row;
    row.commodityID = record->commodityID.value_or("");
    row.commodityName = state.getCommodityNameWithCommodityID(row.commodityID);
    const auto* commodity = commodities->find(row.commodityID);
    // An unlisted commodity has unit 0: no ratio ("--").
    const double unit = commodity ? static_cast<double>(integerOf(commodity->tradeUnit)) : 0;
    row.profitLossRatio = TradeKit_profitRatioText(numberOf(record->floatProfit), unit, numberOf(record->buyEvenPrice),
                                                   buy, numberOf(record->sellEvenPrice), sell);
    row.buyHolding = buy;
    row.sellHolding = sell;
    row.canBuyGoods = integerOf(record->canBuyGoods);
    row.canSellGoods = integerOf(record->canSellGoods);
    row.buyEvenPrice = TradeKit_moneyText(numberOf(record->buyEvenPrice));
    row.sellEvenPrice = TradeKit_moneyText(numberOf(record->sellEvenPrice));
    row.margin = TradeKit_moneyText(numberOf(record->margin));
    // The profit stays as the server's text, unlike the prices and the margin. holdingCell shows
    // it unchanged and reads it as a number only to choose the colour.
    row.orderProfit = record->floatProfit.value_or("");
    row.historyOrToday = record->historyOrToday.value_or("");
    rows.push_back(std::move(row));
  }
  return rows;
}

// Returns the text key of the refusal, or nothing when the order may go. Type 3 is put to the turn
// rule, types 1 and 2 to the trade rule with a last argument that tells them apart, and other
// types are refused. The rules take the side as a buy flag, hence !isSell.
std::optional<std::string> QV_TurnDate_tradeRightRefusal(const QV_TurnDateCommodityQueryRepRecVO& commodity,
                                                         bool direct, bool isSell, const std::string& type) {
  const int mode = TradeKit_int32Of(commodity.tradeMode);  // empty or no number: 0
  const bool allowed = type == "3"   ? TradeKit_orderBookMayTurn(mode, direct, !isSell)
                       : type == "1" ? TradeKit_orderBookMayTrade(mode, direct, !isSell, false)
                       : type == "2" ? TradeKit_orderBookMayTrade(mode, direct, !isSell, true)
                                     : false;
  if (allowed) return std::nullopt;
  return std::string("unAbleTrade");
}

// Reduces the module's record to what the kit's ticket needs. Missing numbers become 0 and missing
// texts become empty, and the last price serves as the reference.
TradeKit_TicketCommodity QV_TurnDate_ticketCommodity(const QV_TurnDateCommodityQueryRepRecVO& commodity) {
  TradeKit_TicketCommodity ticket;
  ticket.code = commodity.commodityID.value_or("");
  ticket.name = commodity.commodityName.value_or("");
  ticket.lowerLimit = numberOf(commodity.downLim);
  ticket.upperLimit = numberOf(commodity.upLim);
  ticket.step = numberOf(commodity.spreadPrice);
  ticket.reference = numberOf(commodity.lastPrice);
  return ticket;
}

QV_TurnDateOrderVC::QV_TurnDateOrderVC(Side side)
    : TradeKit_OrderTicketVC(QV_TurnDate_screenModule(), side),
      state_(QV_TurnDate_MemoryData::current()),
      exchanger_(std::make_unique<TradeKit_ChangeExchanger>(std::weak_ptr<TradeKit_ModuleState>(state_.lock()))) {}

// Lowers the flag before anything else goes, so work already waiting on the main queue does
// nothing. The poll works on a thread of its own and has to be told to stop.
QV_TurnDateOrderVC::~QV_TurnDateOrderVC() {
  *alive_ = false;
  tokens_.clear();
  if (poll_) poll_->pleaseStop();
}

void QV_TurnDateOrderVC::viewDidLoad() {
  TradeKit_OrderTicketVC::viewDidLoad();
  auto& centre = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<bool> alive = alive_;
  // Wraps work so that it runs on the main queue and only while the form is there. The flag is
  // tested when the work runs, not when the notification comes in, because the form can go away in
  // between.
  auto onMain = [alive](std::function<void()> work) {
    platform::dispatch::mainQueue().async([alive, work = std::move(work)] {
      if (const auto live = alive.lock(); live && *live) work();
    });
  };
  // Posted on the poll's thread: only the reply moves to the main queue.
  tokens_.push_back(centre.addObserver(QV_TurnDate_Module::kCommodityHqNotification,
                                       [this, onMain](const platform::Notification& note) {
                                         const auto* reply =
                                             note.value<std::shared_ptr<const QV_TurnDateCommodityDataQueryResponseVO>>(
                                                 QV_TurnDate_Polls::kReplyKey);
                                         if (!reply || !*reply) return;
                                         // reply points into the notification, which may be gone
                                         // by the time the main queue gets to the work. The copied
                                         // shared pointer keeps the answer itself alive until
                                         // then.
                                         auto held = *reply;
                                         onMain([this, held] { updataCommodityData(*held); });
                                       }));
  tokens_.push_back(centre.addObserver(QV_TurnDate_Module::kChangeTradeDayNotification,
                                       [this, onMain](const platform::Notification&) {
                                         onMain([this] {
                                           const auto state = QV_TurnDate_MemoryData::current();
                                           if (!state || state->commodities()->list.empty()) return;
                                           const auto commodities = state->commodities();
                                           // The commodity is looked up again by its code, so the
                                           // form takes the record from the present list. If none
                                           // was shown, or the code is no longer listed, the first
                                           // entry is used; the check for an empty list above
                                           // makes front() valid.
                                           const auto* same = info_ ? commodities->find(info_->commodityID.value_or(""))
                                                                    : nullptr;
                                           showCommodity(same ? *same : commodities->list.front());
                                         });
                                       }));
  tokens_.push_back(centre.addObserver(QV_TurnDate_Module::kCommodityChangeNotification,
                                       [this, onMain](const platform::Notification& note) {
                                         const auto* code = note.value<std::string>(kCommodityChangeKey);
                                         if (!code) return;
                                         const std::string id = *code;
                                         onMain([this, id] {
                                           // The inputs are cleared first, so a price and quantity
                                           // entered for one commodity are not carried over to the
                                           // next.
                                           clearPriceAndQuantity();
                                           showCode(id);
                                         });
                                       }));
}

void QV_TurnDateOrderVC::viewWillAppear(bool animated) {
  TradeKit_OrderTicketVC::viewWillAppear(animated);
  const auto state = QV_TurnDate_MemoryData::current();
  if (!state) return;
  // Nothing shown yet: the trader's last commodity, else the entry's, else the first.
  if (!info() && !state->commodities()->list.empty()) {
    const auto commodities = state->commodities();
    // Each source is tried only when the one before it is unset or its code is not in the present
    // list. A remembered code that has since left the list therefore falls through to the next
    // choice.
    const QV_TurnDateCommodityQueryRepRecVO* chosen = nullptr;
    if (const auto last = rememberedCommodity()) chosen = commodities->find(*last);
    if (!chosen && state->commodityID()) chosen = commodities->find(*state->commodityID());
    showCommodity(chosen ? *chosen : commodities->list.front());
  }
  // One quotation poll while the screen is shown: an appearance ends any before it.
  if (poll_) poll_->pleaseStop();
  // The poll is made after the choice above, because it starts with the code in info_, or an empty
  // one if nothing is shown. Later changes of commodity reach it through quoteSubject.
  poll_ = QV_TurnDate_Polls::makeCommodityPoll(state, info_ ? info_->commodityID.value_or("") : std::string());
  poll_->start();
}

void QV_TurnDateOrderVC::viewWillDisappear(bool animated) {
  TradeKit_OrderTicketVC::viewWillDisappear(animated);
  if (poll_) poll_->pleaseStop();
  // With poll_ empty, quoteSubject does nothing while the form is hidden, and the next appearance
  // makes a new poll for the commodity then shown.
  poll_.reset();
  rememberCommodity();
}

// The commodity is stored with the trader's ID, so that another trader on the same device does not
// get it. The buy and the sell form use the same key, so whichever is left last decides what a
// form without a commodity opens with.
void QV_TurnDateOrderVC::rememberCommodity() const {
  const auto state = QV_TurnDate_MemoryData::current();
  if (!state || !info_) return;
  QV_TurnDateNSUserDefaultsTools::setLastCommodity(QV_TurnDateNSUserDefaultsTools::kLastOrderKey,
                                                   state->session().traderID, info_->commodityID.value_or(""));
}

std::optional<std::string> QV_TurnDateOrderVC::rememberedCommodity() const {
  const auto state = QV_TurnDate_MemoryData::current();
  if (!state) return std::nullopt;
  return QV_TurnDateNSUserDefaultsTools::lastOrderCommodity(state->session().traderID);
}

bool QV_TurnDateOrderVC::lists(const std::string& code) const {
  const auto state = QV_TurnDate_MemoryData::current();
  return state && state->commodities()->find(code);
}

// A code that is not in the list leaves the form as it is.
void QV_TurnDateOrderVC::showCode(const std::string& code) {
  const auto state = QV_TurnDate_MemoryData::current();
  const auto* found = state ? state->commodities()->find(code) : nullptr;
  if (found) showCommodity(*found);
}

// info_ is set before the ticket is shown, so overrides that read it, such as tradeRightRefusal,
// already see the new commodity. An empty argument clears info_ and hands the kit an empty ticket.
void QV_TurnDateOrderVC::showCommodity(const std::optional<QV_TurnDateCommodityQueryRepRecVO>& commodity) {
  info_ = commodity;
  showTicket(info_ ? std::optional<TradeKit_TicketCommodity>(QV_TurnDate_ticketCommodity(*info_)) : std::nullopt);
}

void QV_TurnDateOrderVC::quoteSubject(const std::string& code) {
  if (poll_) poll_->setSubject(code);
}

// Uses only the first record of the reply, and a reply without records leaves the form unchanged.
// Each book level joins the buy and the sell side of the same entry, with 0 for a missing number.
void QV_TurnDateOrderVC::updataCommodityData(const QV_TurnDateCommodityDataQueryResponseVO& reply) {
  if (!reply.resultList || !reply.resultList->recs || reply.resultList->recs->empty()) return;
  const QV_TurnDateCommodityDataQueryRepRecVO& row = reply.resultList->recs->front();
  std::vector<TradeKit_BookLevel> levels;
  if (row.bsl && row.bsl->BSs)
    for (const auto& level : *row.bsl->BSs)
      levels.push_back({numberOf(level.buyPrice), numberOf(level.buyQuantity), numberOf(level.sellPrice),
                        numberOf(level.sellQuantity)});
  // The reply's own code goes along with the quote, because an answer can arrive after the form
  // has moved on to another commodity.
  takeQuote(row.commodityID.value_or(""), std::move(levels),
            {numberOf(row.last), numberOf(row.change), numberOf(row.high), numberOf(row.low)});
}

// Asks the server how much can be ordered with the given commodity, type and price. got is called
// on the main queue with a quantity or a failure message, and not at all after a refusal, so a
// caller must not count on an answer.
void QV_TurnDateOrderVC::askAvailable(const TradeKit_OrderFormFields& fields,
                                      std::function<void(TradeKit_AvailableAnswer)> got) {
  const auto state = QV_TurnDate_MemoryData::current();
  if (!state) return;
  auto request = state->newRequest<QV_TurnDateQueryBuyOrSellQuantityRequsetVO>();
  request->commodityID = fields.commodityID;
  request->bsFlag = buyOrSellType();
  request->orderType = fields.orderType;
  request->price = fields.price;
  // send hands back the answer as its return value, so it is called off the main queue, where
  // waiting for it would hold up the screen.
  platform::dispatch::globalQueue().async([state, request, got = std::move(got)] {
    const auto answer = state->send<QV_TurnDateQueryBuyOrSellQuantityResponseVO>(request);
    TradeKit_AvailableAnswer available;
    if (answer.accepted() && answer.reply->result)
      available.quantity = static_cast<double>(answer.reply->result->quantity());
    else if (answer.outcome == TradeKit_Outcome::Failed)
      available.failure = answer.message;
    else
      return;  // a refusal changes nothing
    platform::dispatch::mainQueue().async([got, available] { got(available); });
  });
}

// Without module state it returns false at once and done is not called. Otherwise the result of
// the exchange is passed on to the caller.
bool QV_TurnDateOrderVC::submitOrder(const TradeKit_OrderFormFields& fields, TradeKit_ChangeExchanger::Done done) {
  const auto state = QV_TurnDate_MemoryData::current();
  if (!state) return false;
  auto request = state->newRequest<QV_TurnDateOrderSubmitRequsetVO>();
  QV_TurnDate_OrderTicket ticket;
  ticket.buy = !isSell();
  ticket.commodityID = fields.commodityID;
  ticket.price = fields.price;
  ticket.quantity = fields.quantity;
  // The clamp keeps the cast within 1 to 3: "2" gives 2, "0" gives 1 and "9" gives 3. It does not
  // judge the type; the rule that refuses others is in QV_TurnDate_tradeRightRefusal.
  ticket.type = static_cast<QV_TurnDateOrderType>(std::clamp(platform::numtext::intValue(fields.orderType), 1, 3));
  QV_TurnDate_fillOrderSubmit(*request, ticket);
  // One order in flight per form.
  return exchanger_->exchange<QV_TurnDateOrderSubmitResponseVO>(std::string("order_submit") + buyOrSellType(),
                                                                 request, QV_TurnDate_Module::kOrderNotification,
                                                                 std::move(done));
}

// Has to build the same key as submitOrder, or an order in flight would not be found.
bool QV_TurnDateOrderVC::isSubmitting() const {
  return exchanger_->isInFlight(std::string("order_submit") + buyOrSellType());
}

const TradeKit_KeypadLook& QV_TurnDateOrderVC::keypadLook() const { return QV_TurnDate_keypadLook(); }

// Fields not set here keep the values that TradeKit_OrderCheckKeys starts with.
TradeKit_OrderCheckKeys QV_TurnDateOrderVC::checkKeys() const {
  TradeKit_OrderCheckKeys keys;
  keys.noCommodity = "tfCommodityIDIsNil";
  keys.quantityTooLong = "tfQuantityIsLong";
  keys.wholeQuantity = true;
  return keys;
}

// With no module state or no commodity the order is refused with the same key as a missing right.
// An order therefore cannot pass this check before a commodity is shown.
std::optional<std::string> QV_TurnDateOrderVC::tradeRightRefusal(const TradeKit_OrderFormFields& fields) const {
  const auto state = QV_TurnDate_MemoryData::current();
  if (!state || !info_) return std::string("unAbleTrade");
  return QV_TurnDate_tradeRightRefusal(*info_, state->isDirectBreed(info_->breedID), isSell(), fields.orderType);
}

// Types 1 to 3 select rows 0 to 2 of the tables, with the title key first and the confirm key
// second. A sell of type "2" gives index 1, so robSellTitle and robSellOKAction. Types outside the
// range take the nearest row, which keeps the index inside the tables.
TradeKit_OrderCardKeys QV_TurnDate_orderCardKeys(bool sell, const std::string& type) {
  static const char* const kBuy[3][2] = {
      {"rbBuyTitle", "rbBuyOKAction"}, {"robBuyTitle", "robBuyOKAction"}, {"turnBuyTitle", "turnBuyOKAction"}};
  static const char* const kSell[3][2] = {
      {"rbSellTitle", "rbSellOKAction"}, {"robSellTitle", "robSellOKAction"}, {"turnSellTitle", "turnSellOKAction"}};
  const int index = std::clamp(platform::numtext::intValue(type), 1, 3) - 1;
  TradeKit_OrderCardKeys keys;
  keys.title = (sell ? kSell : kBuy)[index][0];
  keys.confirm = (sell ? kSell : kBuy)[index][1];
  keys.name = "commodityName";
  keys.code = "commodityID";
  keys.quantity = "commodityQuantity";
  keys.price = "commodityPrice";
  keys.priceAsTyped = true;  // what is sent
  return keys;
}

TradeKit_OrderCardKeys QV_TurnDateOrderVC::cardKeys() const { return QV_TurnDate_orderCardKeys(isSell(), orderType()); }

void QV_TurnDateOrderVC::orderAcknowledged() {
  // A close or turn changed what may be closed: ask again, and reload the holdings.
  if (orderType() == "1") return;
  searchBSQuanrity();
  // The notification is picked by side and has to be the one that holdingNotifications names for
  // the same side.
  platform::NotificationCenter::defaultCenter().post(isSell() ? QV_TurnDate_Module::kSellRefreshNotification
                                                              : QV_TurnDate_Module::kBuyRefreshNotification);
}

// The entries stand in the same order as the rows of the card key tables, for types 1, 2 and 3.
std::vector<const char*> QV_TurnDateOrderVC::orderTypeTextKeys() const {
  if (isSell()) return {"rbSell", "rotSell", "turnSell"};
  return {"rbBuy", "rotBuy", "turnBuy"};
}

std::vector<const char*> QV_TurnDateOrderVC::availableCaptionKeys() const {
  return {"ableSettleBasis1", "ableSettleBasis2", "ableSettleBasis3"};
}

// ---- holdings ----

void QV_TurnDateOrderVC::loadHoldings(std::function<void()> done) {
  const auto state = QV_TurnDate_MemoryData::current();
  if (!state) {
    // done is called here too, so a caller waiting for the end of the load is not left hanging.
    // Going through the main queue keeps it from running inside the caller's own call.
    platform::dispatch::mainQueue().async(std::move(done));
    return;
  }
  auto request = state->newRequest<QV_TurnDateHoldingQueryRequsetVO>();
  std::weak_ptr<bool> alive = alive_;
  TradeKit_sendQuery<QV_TurnDateHoldingQueryResponseVO>(
      QV_TurnDateTools::tool(), state, request, alive, "QV_TurnDateOrderVC",
      [this, state, done = std::move(done)](const TradeKit_Exchange<QV_TurnDateHoldingQueryResponseVO>& answer) {
        // A refused or failed answer keeps the rows already shown, while an accepted one without
        // records empties them. done follows in either case.
        if (answer.accepted()) {
          std::vector<QV_TurnDateHoldingQueryRepRecVO> records;
          if (answer.reply->resultList && answer.reply->resultList->recs) records = *answer.reply->resultList->recs;
          holdingArray_ = QV_TurnDate_holdingRows(records, *state);
        }
        done();
      });
}

// A row outside the list gives an empty code. The tap handler in holdingCell relies on this, since
// a button's tag can be older than the holdings.
std::string QV_TurnDateOrderVC::holdingCode(int row) const {
  return row >= 0 && row < holdingCount() ? holdingArray_[static_cast<std::size_t>(row)].commodityID : std::string();
}

void QV_TurnDateOrderVC::openQuotation(const std::string& code) {
  if (const auto state = QV_TurnDate_MemoryData::current())
    TradeKit_openQuotation(*this, *state, QV_TurnDate_Module::kTradeModeID, code);
}

// The last entry depends on the side, so the refresh that orderAcknowledged posts for a buy is not
// in the sell form's list, nor the other way round.
std::vector<const char*> QV_TurnDateOrderVC::holdingNotifications() const {
  return {QV_TurnDate_Module::kTradeNotification, QV_TurnDate_Module::kDelayOrderNotification,
          QV_TurnDate_Module::kOrderNotification,
          isSell() ? QV_TurnDate_Module::kSellRefreshNotification : QV_TurnDate_Module::kBuyRefreshNotification};
}

std::string QV_TurnDateOrderVC::guideFlagKey() const { return QV_TurnDateNSUserDefaultsTools::kFirstBuyOrSellOrderKey; }

std::vector<QString> QV_TurnDateOrderVC::guidePages() const {
  return {text("tradeGuidePagePrice"), text("tradeGuidePageHoldings")};
}

// Each pair is the upper and the lower caption of one column, in the order of the names table in
// holdingCell. A change to one without the other would put captions over the wrong values.
QWidget* QV_TurnDateOrderVC::makeHoldingHeader(int width) {
  return makeHoldingCaptions(isSell() ? "SellCommodityTitleCell" : "BuyCommodityTitleCell",
                             TurnDateHoldingColumns(width),
                             {{{"holdingName", "holdingAge"},
                               {"holdingBuy", "holdingSell"},
                               {"holdingBuyPrice", "holdingSellPrice"},
                               {"holdingProfit", "holdingRatio"}}},
                             kTurnDateGrey);
}

// Widgets are made once for a new cell and filled on every call, found again by their object
// names. The row must be a valid index into holdingArray_, as it is not checked here.
platform::ui::TableViewCell* QV_TurnDateOrderVC::holdingCell(platform::ui::TableView& table, int row) {
  using namespace platform::ui;
  const QString identifier =
      QString::fromLatin1(isSell() ? "SellCommodityCollectInfoCell" : "BuyCommodityCollectInfoCell");
  auto* cell = table.dequeueReusableCell(identifier);
  const TurnDateHoldingColumns columns(Screen::width());
  if (!cell) {
    cell = new TableViewCell(identifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The row's commodity button holds its labels: a tap shows the commodity on both forms.
    auto* choose = new Button(QString(), cell->contentView(), Button::Type::Custom);
    choose->setObjectName(QStringLiteral("holdingCommodityButton"));
    // The button ends 4 short of the quotation button, so the two tap areas do not overlap.
    choose->setGeometry(0, 0, columns.buttonX - 4, static_cast<int>(kHoldingRowHeight));
    choose->addAction([this](Button& b) {
      // The code is looked up at the time of the tap, because the cell may have been reused for
      // another row since it was made.
      const std::string code = holdingCode(b.tag());
      if (code.empty()) return;
      // The choice is posted instead of shown directly; the observer from viewDidLoad takes it up,
      // in this form as well.
      platform::NotificationCenter::defaultCenter().post(QV_TurnDate_Module::kCommodityChangeNotification, nullptr,
                                                         {{kCommodityChangeKey, code}});
      tableView()->setContentOffset(QPointF(0, 0), true);
    });
    const char* const names[4][2] = {{"commodityNameLabel", "historyOrTodayLabel"},
                                     {"buyHoldingLabel", "sellHoldingLabel"},
                                     {"buyEvenPriceLabel", "sellEvenPriceLabel"},
                                     {"orderProfitLabel", "profitLossRatioLabel"}};
    for (int c = 0; c < 4; ++c)
      for (int line = 0; line < 2; ++line) {
        auto* label = new Label(choose);
        label->setObjectName(QString::fromLatin1(names[c][line]));
        label->setFont(QFont(label->font().family(), c == 0 && line == 0 ? 14 : 12));
        label->setTextColor(c == 0 && line == 1 ? kTurnDateGrey : QColor(51, 51, 51));
        label->setAdjustsFontSizeToFitWidth(true);
        // Mouse events pass through the labels to the button they lie on, so a tap on the text
        // counts as well.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The upper line sits at y = 6 and the lower at y = 28, each 20 high.
        label->setGeometry(columns.x[c], 6 + line * 22, columns.w[c] - 2, 20);
      }
    auto* quotation = TradeKit_rowButton(cell->contentView(), "goQuotation", text("holdingQuotation"),
                                         {columns.buttonX, 14, 46, 26}, [this](int at) { goQuotation(at); });
    quotation->setTitleFont(QFont(quotation->font().family(), 12));
  }
  const QV_TurnDateHoldingRow& holding = holdingArray_[static_cast<std::size_t>(row)];
  auto set = [cell](const char* name, const QString& value, std::optional<QColor> colour = std::nullopt) {
    TradeKit_setCellText(cell, name, value, colour);
  };
  const double profit = platform::numtext::doubleValue(holding.orderProfit);
  // The ratio label takes the colour of the profit instead of one worked out from its own text, so
  // the two labels agree and a ratio of "--" needs no case of its own.
  const QColor sign = TradeKit_signColor(profit, QColor(0, 153, 0), QColor(233, 48, 56), QColor(51, 51, 51));
  set("commodityNameLabel", QString::fromStdString(holding.commodityName));
  set("historyOrTodayLabel", text(holding.historyOrToday == "2" ? "historyQuery" : "todayQuery"));
  set("buyHoldingLabel", QString::number(holding.buyHolding));
  set("sellHoldingLabel", QString::number(holding.sellHolding));
  set("buyEvenPriceLabel", QString::fromStdString(holding.buyEvenPrice));
  set("sellEvenPriceLabel", QString::fromStdString(holding.sellEvenPrice));
  set("orderProfitLabel", QString::fromStdString(holding.orderProfit), sign);
  set("profitLossRatioLabel", QString::fromStdString(holding.profitLossRatio), sign);
  // The search for buttons goes through the whole cell, so the commodity button and the quotation
  // button both get the row. Without this a reused cell would act on the row it showed before.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(row);
  cell->setObjectName(QStringLiteral("holdingRow%1").arg(row));
  return cell;
}

// ---- search ----

void QV_TurnDateOrderVC::searchCommodity() {
  auto search = std::make_shared<QV_TurnDateSearchVC>();
  std::weak_ptr<bool> alive = alive_;
  // The block holds the weak flag and not the form. Its result goes out as a notification, which
  // reaches the forms that observe it.
  search->setSearchFinishBlock([alive](const std::optional<QV_TurnDateCommodityQueryRepRecVO>& picked) {
    // A search that ends without a choice passes no commodity, and then nothing is stored or
    // posted.
    if (!picked || !alive.lock() || !*alive.lock()) return;
    const std::string code = picked->commodityID.value_or("");
    // The choice is stored at once and before it is posted, so a form that has not shown a
    // commodity yet finds it in viewWillAppear.
    if (const auto state = QV_TurnDate_MemoryData::current())
      QV_TurnDateNSUserDefaultsTools::setLastCommodity(QV_TurnDateNSUserDefaultsTools::kLastOrderKey,
                                                       state->session().traderID, code);
    platform::NotificationCenter::defaultCenter().post(QV_TurnDate_Module::kCommodityChangeNotification, nullptr,
                                                       {{kCommodityChangeKey, code}});
  });
  search_ = search;
  presentViewController(search, true);
}
