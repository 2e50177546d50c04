/*
 * Lists the orders with status 1 or 2 and sends the withdrawal of one after the user confirms it.
 * queryOrderData asks the server for orders and caches them in the module state, rebuild turns the
 * cached orders into dataArray_, and the cards read their row from there by section. A tap passes
 * from btnClickHandle to submitOrderCancel, whose accepted or unknown outcome leads back to a new
 * query. The module state is held weakly between calls, and the alive_ flag lets work that is
 * still pending find out that the screen is gone.
 */
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderCancelVC.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

// The lists are searched by number, so the code is converted first. A missing or empty code gives
// empty text here, before it could be read as a number.
std::string optionText(const std::optional<TradeKit_SelectItems>& items, const velk::Text& value) {
  if (!value || value->empty()) return {};
  return TradeKit_OrderBookOptionLists::getSelectItemsValue(items, platform::numtext::longLongValue(*value));
}

// The whole of a quantity as the server sent it ("10.0" shows 10).
std::string plainNumber(const velk::Text& value) {
  if (!value) return {};
  const double number = platform::numtext::doubleValue(*value);
  // Fifteen significant digits are what a double is sure to hold, so 0.1 prints as 0.1 without
  // stray digits behind it. The g format also drops trailing zeros: 2.50 prints as 2.5.
  return platform::numtext::formatC("%.15g", number);
}

}  // namespace

// Gives a price with exactly two decimals, rounding halves away from zero. 12.345 becomes 12.35,
// 0.995 becomes 1.00 and 007.5 becomes 7.50.
std::string QV_TurnDate_priceText(const std::string& text) {
  // Rounded on the digits themselves: a float would turn 1234567.89 into 1234567.88.
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::string whole, fraction;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) whole += text[i];
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) fraction += text[i];
  }
  // Text left over, such as an exponent, a plus sign or a second dot, or no digit at all, means
  // this is not a plain decimal. It is then returned as it came, so the user still sees what was
  // sent.
  if (i != text.size() || (whole.empty() && fraction.empty())) return text;
  if (whole.empty()) whole = "0";
  // The third decimal alone decides, as later digits cannot change a half-up result. It has to be
  // read before resize cuts it off.
  const bool up = fraction.size() > 2 && fraction[2] >= '5';
  fraction.resize(2, '0');
  std::string digits = whole + fraction;
  if (up) {
    // The carry runs left through the nines. For 9.999 the digits 999 become 000 and the index
    // falls below zero, so a 1 is put in front and the result is 10.00.
    int at = static_cast<int>(digits.size()) - 1;
    while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9') digits[static_cast<std::size_t>(at--)] = '0';
    if (at < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<std::size_t>(at)];
  }
  std::string out = digits.substr(0, digits.size() - 2);
  // Leading zeros go, but one is kept when the whole part has nothing else, so .5 shows as 0.50.
  const auto first = out.find_first_not_of('0');
  out = first == std::string::npos ? "0" : out.substr(first);
  out += "." + digits.substr(digits.size() - 2);
  // The sign is settled after rounding, so that -0.004 shows as 0.00 and not as -0.00.
  const bool zero = out == "0.00";
  return (negative && !zero ? "-" : "") + out;
}

// Returns the second of the fields separated by blanks: "day 09:30:15 rest" gives 09:30:15. Text
// without a blank gives an empty string.
std::string QV_TurnDate_timeOfDay(const std::string& text) {
  const auto blank = text.find(' ');
  if (blank == std::string::npos) return {};
  const auto end = text.find(' ', blank + 1);
  return text.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
}

// Rows come out in the order of the given orders. The option lists are fetched once before the
// loop and serve every row.
std::vector<QV_TurnDateOrderCancelRow> QV_TurnDate_orderCancelRows(const std::vector<QV_TurnDateOrderQueryRepRecVO>& orders,
                                                                   const QV_TurnDate_MemoryData& state) {
  auto& lists = QV_TurnDateSelectItemsUtil::lists();
  const auto sides = lists.getBSFlagSelectItems();
  const auto types = lists.getOrderTypeSelectItems();
  const auto states = lists.getOrderStateSelectItems();
  std::vector<QV_TurnDateOrderCancelRow> rows;
  for (const auto& order : orders) {
    const std::string status = order.orderStatus.value_or("");
    // A missing status reads as empty and is left out as well, so each row on the screen has one
    // of these two statuses.
    if (status != "1" && status != "2") continue;
    QV_TurnDateOrderCancelRow row;
    row.commodityID = order.commodityID.value_or("");
    row.commodityName = state.getCommodityNameWithCommodityID(row.commodityID);
    row.price = order.price ? QV_TurnDate_priceText(*order.price) : std::string();
    row.quantity = plainNumber(order.quantity);
    row.bsFlag = optionText(sides, order.bsFlag);
    // The marker is an either-or: flag 2 gives the sell mark, and a missing or other flag falls to
    // buy.
    row.buy = order.bsFlag.value_or("") != "2";
    row.orderType = optionText(types, order.orderType);
    row.balance = plainNumber(order.balance);
    row.orderStatus = optionText(states, order.orderStatus);
    row.orderTime = QV_TurnDate_timeOfDay(order.orderTime.value_or(""));
    row.traderID = order.traderID.value_or("");
    row.orderNumber = order.orderNumber.value_or("");
    rows.push_back(std::move(row));
  }
  return rows;
}

// The exchanger is given only a weak pointer, so neither it nor state_ is handed ownership of the
// module state here. If there is no state, the screen is still built, and the methods that need it
// check for that themselves.
QV_TurnDateOrderCancelVC::QV_TurnDateOrderCancelVC()
    : state_(QV_TurnDate_MemoryData::current()),
      exchanger_(std::make_unique<TradeKit_ChangeExchanger>(std::weak_ptr<TradeKit_ModuleState>(state_.lock()))) {}

// The flag goes false first, so that work already queued finds it and leaves the screen alone. The
// table is then told to forget this object, which it knows as data source and delegate.
QV_TurnDateOrderCancelVC::~QV_TurnDateOrderCancelVC() {
  *alive_ = false;
  tokens_.clear();
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

void QV_TurnDateOrderCancelVC::loadView() {
  const auto list = TradeKit_makeListView(*this, "QV_TurnDateOrderCancelVC", "mainTableView");
  root_ = list.root;
  table_ = list.table;
  table_->setTableFooterView(new QWidget());  // no lines under the last card
  setView(root_);
}

void QV_TurnDateOrderCancelVC::viewDidLoad() {
  QV_TurnDateBaseVC::viewDidLoad();
  setLogoTitle();
  auto& centre = platform::NotificationCenter::defaultCenter();
  // The queued work may run after the screen is gone, so the flag is looked at before any member
  // is touched.
  std::weak_ptr<bool> alive = alive_;
  // Any thread (the trade count comes from the system-time poll): the query starts on the main queue.
  for (const char* name : {QV_TurnDate_Module::kOrderNotification, QV_TurnDate_Module::kTradeNotification})
    tokens_.push_back(centre.addObserver(name, [this, alive](const platform::Notification& note) {
      VLOG_INFO("%s状态变化通知%s", note.name.c_str(), platform::describe(note).c_str());
      platform::dispatch::mainQueue().async([this, alive] {
        if (const auto live = alive.lock(); live && *live) queryOrderData();
      });
    }));
  // Shows the orders the module state already holds; the screen's first own query follows in
  // viewWillAppear.
  rebuild();
}

void QV_TurnDateOrderCancelVC::viewWillAppear(bool animated) {
  QV_TurnDateBaseVC::viewWillAppear(animated);
  queryOrderData();
}

void QV_TurnDateOrderCancelVC::viewDidLayoutSubviews() {
  QV_TurnDateBaseVC::viewDidLayoutSubviews();
  if (table_) table_->setGeometry(view()->rect());
}

bool QV_TurnDateOrderCancelVC::showsNoData() const { return headerView() && headerView()->isVisible(); }

// Sends the update time stored with earlier answers, so the server knows how far this client has
// got. The early way out and the answer both end the refresh header, which would otherwise keep
// spinning after a pull.
void QV_TurnDateOrderCancelVC::queryOrderData() {
  const auto state = state_.lock();
  if (!state || state->isDisposed()) {
    endRefreshing();
    return;
  }
  auto request = state->newRequest<QV_TurnDateOrderQueryRequsetVO>();
  request->updateTime = TradeKit_decimal(state->orderLastUpdateTime());
  std::weak_ptr<bool> alive = alive_;
  // The answer handler holds the state strongly, so the orders are cached in the same module state
  // that the request was made from.
  TradeKit_sendQuery<QV_TurnDateOrderQueryResponseVO>(
      QV_TurnDateTools::tool(), state, request, alive, "QV_TurnDateOrderCancelVC",
      [this, state](const TradeKit_Exchange<QV_TurnDateOrderQueryResponseVO>& answer) {
        endRefreshing();
        if (!answer.accepted()) return;
        const auto& list = answer.reply->resultList;
        // The update time moves on only with an answer that brought orders, and after they are
        // cached. An empty answer leaves it alone, so the next query asks from the same point.
        if (list && list->recs && !list->recs->empty()) {
          state->cacheOrderArray(*list->recs);
          if (answer.reply->result) state->setOrderLastUpdateTime(answer.reply->result->updateTime());
        }
        rebuild();
      });
}

// Refills dataArray_ before reloadData, because the cells index it by section. Without module
// state the list is emptied and the no-data view is shown.
void QV_TurnDateOrderCancelVC::rebuild() {
  const auto state = state_.lock();
  dataArray_.clear();
  if (state)
    if (const auto orders = state->orderArray())
      dataArray_ = QV_TurnDate_orderCancelRows({orders->begin(), orders->end()}, *state);
  table_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  if (auto* empty = headerView()) {
    empty->setVisible(dataArray_.empty());
    empty->raise();
  }
  table_->reloadData();
}

void QV_TurnDateOrderCancelVC::endRefreshing() {
  if (!table_) return;
  if (auto* header = table_->refreshHeader()) header->endRefreshing();
}

// The refresh header is added at the first scroll; the check keeps later scroll calls from adding
// it again.
void QV_TurnDateOrderCancelVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  if (!table_->refreshHeader()) table_->setRefreshHeader([this] { queryOrderData(); });
}

// The section comes from a button's tag, which can be older than the present list, so its range is
// checked first.
void QV_TurnDateOrderCancelVC::btnClickHandle(int section) {
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  // The order of the card tapped, whatever the list holds when the user confirms.
  const std::string orderNumber = dataArray_[static_cast<std::size_t>(section)].orderNumber;
  QV_TurnDate_askFirst("trade_is_cancle_order", alive_, [this, orderNumber] { submitOrderCancel(orderNumber); });
}

void QV_TurnDateOrderCancelVC::submitOrderCancel(const std::string& orderNumber) {
  const auto state = state_.lock();
  if (!state) return;
  auto request = state->newRequest<QV_TurnDateOrderCancelRequsetVO>();
  request->orderNumber = orderNumber;
  std::weak_ptr<bool> alive = alive_;
  TradeKit_ChangeActions actions;
  actions.screen = "QV_TurnDateOrderCancelVC";
  actions.errors = &QV_TurnDateTools::tool();
  actions.state = state;
  // The new query is handed over as the step that goes with the success notice, together with the
  // flag that tells whether the screen is still there.
  actions.accepted = [this, alive](const TradeKit_ChangeResult&) {
    QV_TurnDate_tellDone("cancelOrderSuccess", alive, [this] { queryOrderData(); });
  };
  // Here the order may or may not have been withdrawn. The user is told so, and the orders are
  // asked for again so that the list can show how things stand.
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    QV_TurnDateTools::tool().processMessage(QV_TurnDate_text("cancelOutcomeUnknown").toStdString());
    queryOrderData();
  };
  // One withdrawal in flight per order number.
  TradeKit_sendChange<QV_TurnDateOrderCancelResppnseVO>(*this, alive, *exchanger_, "order_cancel" + orderNumber,
                                                        request, QV_TurnDate_Module::kOrderNotification, actions);
}

void QV_TurnDateOrderCancelVC::goQuotationBtnClicked(int section) {
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  if (const auto state = state_.lock())
    QV_TurnDate_openQuotation(*this, *state, dataArray_[static_cast<std::size_t>(section)].commodityID);
}

// Labels and buttons are made once for a new cell, and the values are set on every call. The
// object names given at creation are the keys by which the values find their labels, so both
// places must agree.
platform::ui::TableViewCell* QV_TurnDateOrderCancelVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             platform::ui::IndexPath path) {
  using namespace platform::ui;
  static const QString kIdentifier = QStringLiteral("commodityCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  const int width = Screen::width();
  if (!cell) {
    cell = new TableViewCell(kIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    TradeKit_cellLabel(cell, "commodityNameLabel", {36, 6, width / 2 - 40, 22}, 15);
    TradeKit_cellLabel(cell, "commodityIDLabel", {width / 2, 6, width / 2 - 12, 22}, 13, QColor(120, 120, 120));
    const int column = (width - 24) / 3;
    const char* const names[6] = {"priceLabel", "quantityLabel", "noTradeLabel",
                                  "orderTypeLabel", "statusLabel", "timeLabel"};
    const char* const captions[6] = {"orderPriceCaption", "orderQuantityCaption", "orderBalanceCaption",
                                     "orderTypeCaption", "orderStatusCaption", "orderTimeCaption"};
    for (int i = 0; i < 6; ++i) {
      const int x = 12 + (i % 3) * column;
      const int y = 32 + (i / 3) * 24;
      auto* caption = TradeKit_cellLabel(cell, (std::string(names[i]) + "Caption").c_str(), {x, y, 44, 20}, 12,
                                         QColor(150, 150, 150));
      caption->setText(QV_TurnDate_text(captions[i]));
      // The value starts where the 44 wide caption ends and stops 2 short of the next column.
      TradeKit_cellLabel(cell, names[i], {x + 44, y, column - 46, 20}, 13);
    }
    TradeKit_cellLabel(cell, "orderNumLabel", {12, 82, width / 2, 22}, 12, QColor(150, 150, 150));
    TradeKit_rowButton(cell->contentView(), "goQuotationBtn", QV_TurnDate_text("orderQuotationButton"),
                       {width - 126, 80, 54, 26}, [this](int at) { goQuotationBtnClicked(at); });
    TradeKit_rowButton(cell->contentView(), "cancelBtn", QV_TurnDate_text("cancelOrderButton"), {width - 66, 80, 54, 26},
                       [this](int at) { btnClickHandle(at); }, QColor(233, 48, 56));
  }
  const QV_TurnDateOrderCancelRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  TradeKit_setSideMarker(cell, row.buy, QV_TurnDate_text(row.buy ? "sideMarkBuy" : "sideMarkSell"));
  TradeKit_setCellText(cell, "commodityNameLabel", QString::fromStdString(row.commodityName));
  TradeKit_setCellText(cell, "commodityIDLabel", QString::fromStdString(row.commodityID));
  TradeKit_setCellText(cell, "priceLabel", QString::fromStdString(row.price));
  TradeKit_setCellText(cell, "quantityLabel", QString::fromStdString(row.quantity));
  TradeKit_setCellText(cell, "noTradeLabel", QString::fromStdString(row.balance));
  TradeKit_setCellText(cell, "orderTypeLabel", QString::fromStdString(row.orderType));
  TradeKit_setCellText(cell, "statusLabel", QString::fromStdString(row.orderStatus));
  TradeKit_setCellText(cell, "timeLabel", QString::fromStdString(row.orderTime));
  TradeKit_setCellText(cell, "orderNumLabel",
                       QV_TurnDate_text("orderNumberCaption") + QLatin1Char(' ') + QString::fromStdString(row.orderNumber));
  // A reused cell still carries the tags of its former section. Without new ones a tap on the
  // cancel button would pick the order of another card.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
  cell->setObjectName(QStringLiteral("orderCard%1").arg(path.section));
  return cell;
}
