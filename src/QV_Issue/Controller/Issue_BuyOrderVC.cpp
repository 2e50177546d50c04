/*
 * Drives the buy and the sell order ticket with one class, the side deciding what the commodity
 * picker offers and which direction is sent. A commodity reaches the form through showCommodity,
 * whether picked, typed or refreshed on a new trade day. Quotes come from a poll kept in the
 * shared state: it posts replies on its own thread, and they move to the main queue before they
 * touch the ticket. Holdings are loaded separately and feed the table and, on the sell side, the
 * picker. Callbacks that may outlast the ticket check `alive_` before using it.
 */
#include "QV_Issue/Controller/Issue_BuyOrderVC.h"

#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Thread/Issue_HoldingCommodityInfoTrade.h"
#include "QV_Issue/Thread/Issue_commodityQueryDataThread.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

namespace {

const QColor kIssueTicketGrey(120, 120, 120);

// The four value columns of a holding row and its header, then the
// quotation button, across `width`.
struct IssueTicketColumns : TradeKit_HoldingColumns {
  // The four figures add up to 100, one for each value column. Header and rows both take their
  // columns from here, which keeps the captions above their values.
  explicit IssueTicketColumns(int width) : TradeKit_HoldingColumns(width, {30, 20, 25, 25}) {}
};

}  // namespace

// One key per trader and market: trader "T1" in market "9" gives "IssueOrderVCCommodityIDT19". A
// change to the prefix or the order would lose the codes already remembered.
std::string Issue_BuyOrderVC::lastCommodityKey(const std::string& traderID, const std::string& marketID) {
  return "IssueOrderVCCommodityID" + traderID + marketID;
}

// `exchanger_` is built from `state_`, so `state_` has to be declared ahead of it in the class.
// The ticket keeps only a weak hold on the state and locks it when needed.
Issue_BuyOrderVC::Issue_BuyOrderVC(Side side)
    : TradeKit_OrderTicketVC(Issue_screenModule(), side),
      state_(Issue_MemoryData::current()),
      exchanger_(state_.lock()) {}

// The flag drops first, so blocks still waiting on the main queue and late holdings replies find
// it false and leave the ticket alone.
Issue_BuyOrderVC::~Issue_BuyOrderVC() {
  *alive_ = false;
  // The commodity poll serves the tickets: it ends with them (the hub's close).
  if (const auto state = state_.lock())
    if (const auto poll = state->issueTrade()) {
      poll->pleaseStop();
      // Clearing the slot matters as much as stopping: viewWillAppear starts a poll only when the
      // slot is empty, and would otherwise take the stopped one for a running one.
      state->setIssueTrade(nullptr);
    }
}

void Issue_BuyOrderVC::loadView() {
  using namespace platform::ui;
  // The base goes first, because the root view, the text fields and the table used from here on
  // are its own.
  TradeKit_OrderTicketVC::loadView();
  // The picker lies over the form while a code is entered.
  const QRect pickerFrame(0, 100, Screen::width(), Screen::height() - 149);
  // The frame starts at 100 and is 149 shorter than the screen, so it ends 49 above the bottom: on
  // a screen 667 high it is 518 high and ends at 618.
  if (!isSell())
    commodityInputView_ = new Issue_BuycommodityInputView(pickerFrame, pickerList(), this, rootView());
  else
    commodityInputView_ = new Issue_SellcommodityInputView(pickerFrame, pickerList(), this, rootView());
  commodityIDTF()->addAction(TextFieldEvent::EditingDidBegin,
                             [this](TextField& f) { commodityInputView_->textBegin(f); });
  commodityIDTF()->addAction(TextFieldEvent::EditingChanged,
                             [this](TextField& f) { commodityInputView_->TextChange(f); });
  // Moving on to the price or quantity puts the picker away.
  for (auto* other : {priceTF(), quantityTF()})
    other->addAction(TextFieldEvent::EditingDidBegin, [this](TextField&) { commodityInputView_->hide(); });
}

// True means the key was used up by closing the picker. With the picker hidden, or not yet made,
// the answer is false and the key is left to the caller.
bool Issue_BuyOrderVC::handleBackKey() {
  if (!commodityInputView_ || commodityInputView_->isHidden()) return false;
  commodityInputView_->closeButtonClick();
  return true;
}

// The buy side offers the commodity history, the sell side the holdings in their own order. A held
// code that the commodity list lacks is dropped: holdings A, B, C with B unlisted give A, C.
// Before the first holdings load the sell list is therefore empty; holdingsReloaded fills it.
std::vector<Issue_CommodityQueryInfo> Issue_BuyOrderVC::pickerList() const {
  const auto state = Issue_MemoryData::current();
  if (!state) return {};
  if (!isSell()) return state->commodityHistoryArray();
  std::vector<Issue_CommodityQueryInfo> held;
  const auto commodities = state->commodities();
  for (const auto& row : holdingArray_)
    if (const auto* c = commodities->find(row.commodityID.value_or(""))) held.push_back(*c);
  return held;
}

// No choice leaves the ticket as it stands. clearClicked runs before showCommodity so that the new
// commodity has the last word on the form.
void Issue_BuyOrderVC::didSelectRowWithInfo(const std::optional<Issue_CommodityQueryInfo>& info) {
  if (!info) return;
  clearClicked();
  showCommodity(info);
  platform::ui::endEditingIn(rootView());
  tableView()->setContentOffset(QPointF(0, 0), true);
}

void Issue_BuyOrderVC::viewDidLoad() {
  TradeKit_OrderTicketVC::viewDidLoad();
  auto& centre = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<bool> alive = alive_;
  // Posted on the poll's thread: the reply moves to the main queue.
  hqToken_ = centre.addObserver(Issue_commodityQueryDataThread::kCommodityHqNotification,
                                [this, alive](const platform::Notification& note) {
                                  const auto* reply = note.value<std::shared_ptr<const Issue_CommodityDataQueryResponseVO>>(
                                      Issue_commodityQueryDataThread::kReplyKey);
                                  if (!reply || !*reply) return;
                                  auto held = *reply;
                                  // `held` shares ownership of the reply, keeping it alive until
                                  // the block runs. The ticket's life is tested inside the block,
                                  // since the ticket may go between the posting and the run.
                                  platform::dispatch::mainQueue().async([this, alive, held] {
                                    if (alive.lock() && *alive.lock()) updataCommodityData(*held);
                                  });
                                });
  // A new trade day may bring a new commodity list, so the ticket takes the fresh row for the code
  // it shows. If that code is gone, or none was shown, the first row is used: with A and B listed,
  // B stays B while C becomes A. An empty list changes nothing.
  tradeDayToken_ = centre.addObserver(Issue_sysTimeThread::kChangeTradeDayNotification,
                                      [this, alive](const platform::Notification&) {
                                        platform::dispatch::mainQueue().async([this, alive] {
                                          if (!alive.lock() || !*alive.lock()) return;
                                          const auto state = Issue_MemoryData::current();
                                          if (!state || state->commodities()->list.empty()) return;
                                          const auto commodities = state->commodities();
                                          const auto* same = info_ ? commodities->find(*info_->commodityID) : nullptr;
                                          showCommodity(same ? *same : commodities->list.front());
                                        });
                                      });
}

void Issue_BuyOrderVC::viewWillAppear(bool animated) {
  TradeKit_OrderTicketVC::viewWillAppear(animated);
  const auto state = Issue_MemoryData::current();
  if (!state) return;
  // The poll belongs to the shared state, so a ticket that finds one there uses it and leaves its
  // subject alone. A new poll gets its subject before it starts, and so has the code from the
  // outset.
  if (!state->issueTrade()) {
    auto poll = Issue_commodityQueryDataThread::make(state);
    poll->setSubject(info_ ? info_->commodityID : std::nullopt);
    poll->start();
    state->setIssueTrade(poll);
  }
  commodityInputView_->hide();
  // The sell picker is refreshed on every appearance because it follows the holdings. The buy
  // picker is touched only when the history is empty, which empties its list too.
  if (isSell() || state->commodityHistoryArray().empty()) commodityInputView_->setTempHistoryArray(pickerList());
}

void Issue_BuyOrderVC::viewWillDisappear(bool animated) {
  TradeKit_OrderTicketVC::viewWillDisappear(animated);
  commodityInputView_->hide();
}

bool Issue_BuyOrderVC::lists(const std::string& code) const {
  const auto state = Issue_MemoryData::current();
  return state && state->commodities()->find(code);
}

// An unlisted code, or no state, passes on as no commodity, so the ticket does not keep the
// previous one under a code that does not match it.
void Issue_BuyOrderVC::showCode(const std::string& code) {
  const auto state = Issue_MemoryData::current();
  const auto* found = state ? state->commodities()->find(code) : nullptr;
  showCommodity(found ? std::optional<Issue_CommodityQueryInfo>(*found) : std::nullopt);
}

// `info_` is set here and nowhere else in these methods. Change the commodity through this call,
// or the poll's subject and the trade day refresh will work from a different one than the ticket
// shows.
void Issue_BuyOrderVC::showCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity) {
  info_ = commodity;
  showTicket(info_ ? std::optional<TradeKit_TicketCommodity>(Issue_ticketCommodity(*info_)) : std::nullopt);
}

// Without a poll the code is not lost: viewWillAppear takes the subject from `info_` when it makes
// one.
void Issue_BuyOrderVC::quoteSubject(const std::string& code) {
  if (const auto state = Issue_MemoryData::current())
    if (const auto poll = state->issueTrade()) poll->setSubject(code);
}

void Issue_BuyOrderVC::askAvailable(const TradeKit_OrderFormFields& fields,
                                    std::function<void(TradeKit_AvailableAnswer)> got) {
  const auto state = Issue_MemoryData::current();
  if (!state) return;
  // The request is filled before the work changes queue, so it carries the form and session as
  // they were when asked.
  auto request = std::make_shared<Issue_QueryBSQuantityRequestVO>();
  request->userID = state->session().traderID;
  request->commodityID = fields.commodityID;
  request->direction = buyOrSellType();
  request->price = fields.price;
  request->sessionID = state->sessionText();
  // The send hands back its answer directly, so it runs off the main queue and only `got` returns
  // there. `got` receives either a quantity or a failure message; after a refusal, or without a
  // state, it is not called at all.
  platform::dispatch::globalQueue().async([state, request, got = std::move(got)] {
    const auto answer = state->send<Issue_QueryBSQuantityResponseVO>(request);
    TradeKit_AvailableAnswer available;
    if (answer.accepted() && answer.reply->result)
      available.quantity = answer.reply->result->quantity();
    else if (answer.outcome == TradeKit_Outcome::Failed)
      available.failure = answer.message;
    else
      return;  // a refusal changes nothing
    platform::dispatch::mainQueue().async([got, available] { got(available); });
  });
}

bool Issue_BuyOrderVC::submitOrder(const TradeKit_OrderFormFields& fields, TradeKit_ChangeExchanger::Done done) {
  return exchanger_.submit(buyOrSellType(), fields, std::move(done));
}

// Only the first row of the reply is used, and a reply without rows is ignored. A row without
// price levels still passes on its last, change, high and low, with an empty book. The row's own
// code goes along, so a reply queued before the subject changed still names its commodity.
void Issue_BuyOrderVC::updataCommodityData(const Issue_CommodityDataQueryResponseVO& reply) {
  if (!reply.resultList || !reply.resultList->commodityDataArray || reply.resultList->commodityDataArray->empty()) return;
  const Issue_CommodityDataInfo& row = reply.resultList->commodityDataArray->front();
  std::vector<TradeKit_BookLevel> levels;
  if (row.bslInfoList && row.bslInfoList->bslInfoArray)
    for (const Issue_BSLInfo& level : *row.bslInfoList->bslInfoArray)
      levels.push_back({level.buyPrice(), level.buyQuantity(), level.sellPrice(), level.sellQuantity()});
  takeQuote(row.commodityID.value_or(""), std::move(levels), {row.last(), row.change(), row.high(), row.low()});
}

// ---- holdings ----

void Issue_BuyOrderVC::loadHoldings(std::function<void()> done) {
  // `done` comes through the main queue even without a state, so the caller is not re-entered from
  // within its own call. Otherwise it runs after the rows are stored, and a null result counts as
  // no holdings. If the ticket has gone, `done` is dropped.
  const auto state = Issue_MemoryData::current();
  if (!state) {
    platform::dispatch::mainQueue().async(std::move(done));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  Issue_HoldingCommodityInfoTrade::getHoldingQueryDataWithBlack(
      state, [this, alive, done = std::move(done)](std::shared_ptr<const std::vector<Issue_HoldingInfo>> rows) {
        if (const auto live = alive.lock(); !live || !*live) return;
        holdingArray_ = rows ? *rows : std::vector<Issue_HoldingInfo>{};
        done();
      });
}

// The buy picker shows the history, so reloaded holdings do not concern it.
void Issue_BuyOrderVC::holdingsReloaded() {
  if (!isSell()) return;
  // The picker offers what is held; the available quantity follows.
  commodityInputView_->setTempHistoryArray(pickerList());
  searchBSQuanrity();
}

std::string Issue_BuyOrderVC::holdingCode(int row) const {
  return row >= 0 && row < holdingCount() ? holdingArray_[static_cast<std::size_t>(row)].commodityID.value_or("")
                                          : std::string();
}

void Issue_BuyOrderVC::openQuotation(const std::string& code) {
  if (const auto state = Issue_MemoryData::current()) Issue_openQuotation(*this, *state, code);
}

std::vector<const char*> Issue_BuyOrderVC::holdingNotifications() const {
  return {Issue_sysTimeThread::kTradeNotification, kIssue_OrderStatusNotification};
}

std::string Issue_BuyOrderVC::guideFlagKey() const { return Issue_NSUserDefaultsTools::kGuideTradeKey; }

std::vector<QString> Issue_BuyOrderVC::guidePages() const {
  return {text("tradeGuidePagePrice"), text("tradeGuidePageHoldings")};
}

// No state gives an empty key. The session is read once, so trader and market come from the same
// copy.
std::string Issue_BuyOrderVC::rememberedCodeKey() const {
  const auto state = Issue_MemoryData::current();
  if (!state) return {};
  const TradeKit_TraderSession session = state->session();
  return lastCommodityKey(session.traderID, session.marketID);
}

// These pairs follow the order of the `names` table in holdingCell, upper line first; reorder the
// two together or captions will head the wrong values.
QWidget* Issue_BuyOrderVC::makeHoldingHeader(int width) {
  return makeHoldingCaptions("HoldingSectionCell", IssueTicketColumns(width),
                             {{{"ticketHoldingName", "ticketHoldingCode"},
                               {"ticketHoldingQuantity", "ticketHoldingSellable"},
                               {"ticketHoldingValue", "ticketHoldingProfit"},
                               {"ticketHoldingBail", "ticketHoldingRatio"}}},
                             kIssueTicketGrey);
}

// `row` must be a valid index into `holdingArray_`; it is not checked. A cell is built once, then
// found again by identifier and refilled through its labels' object names, so a renamed label
// would silently stay blank.
platform::ui::TableViewCell* Issue_BuyOrderVC::holdingCell(platform::ui::TableView& table, int row) {
  using namespace platform::ui;
  static const QString kIdentifier = QStringLiteral("Issue_BuyMainHoldenCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  const int width = Screen::width();
  const IssueTicketColumns columns(width);
  if (!cell) {
    cell = new TableViewCell(kIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The row's commodity button holds its labels.
    auto* choose = new Button(QString(), cell->contentView(), Button::Type::Custom);
    choose->setObjectName(QStringLiteral("holerButtonCommodity"));
    // The button stops 4 short of the quotation button, so the two tap areas do not overlap.
    choose->setGeometry(0, 0, columns.buttonX - 4, static_cast<int>(kHoldingRowHeight));
    choose->addAction([this](Button& b) { holderCellButtonClick(b.tag()); });
    const char* const names[4][2] = {{"titleCommodityNameLab", "commodityIDLab"},
                                     {"sellHoldingLab", "sellVHoldingLab"},
                                     {"mvLab", "labnewPricelLP"},
                                     {"BailLab", "BailProportion"}};
    for (int c = 0; c < 4; ++c)
      for (int line = 0; line < 2; ++line) {
        auto* label = new Label(choose);
        label->setObjectName(QString::fromLatin1(names[c][line]));
        label->setFont(QFont(label->font().family(), c == 0 && line == 0 ? 14 : 12));
        label->setTextColor(c == 0 && line == 1 ? kIssueTicketGrey : QColor(51, 51, 51));
        label->setAdjustsFontSizeToFitWidth(true);
        // Taps pass through the labels to the button beneath; without this they would block the
        // choice of the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The upper line sits at 6 and the lower at 6 + 22 = 28, each 20 high, which leaves a gap
        // of 2.
        label->setGeometry(columns.x[c], 6 + line * 22, columns.w[c] - 2, 20);
      }
    auto* quotation = TradeKit_rowButton(cell->contentView(), "btnGoQuotation", text("ticketHoldingQuotation"),
                                         {columns.buttonX, 14, 46, 26}, [this](int at) { goQuotation(at); });
    quotation->setTitleFont(QFont(quotation->font().family(), 12));
  }
  const Issue_HoldingInfo& holding = holdingArray_[static_cast<std::size_t>(row)];
  const std::string code = holding.commodityID.value_or("");
  auto set = [cell](const char* name, const QString& value, std::optional<QColor> colour = std::nullopt) {
    if (auto* label = cell->contentView()->findChild<Label*>(QString::fromLatin1(name))) {
      label->setText(value);
      if (colour) label->setTextColor(*colour);
    }
  };
  // The sign of newPriceLP colours both the profit and the ratio below. Both get a colour on every
  // fill, so a reused cell cannot keep the one of its former row.
  const QColor sign = TradeKit_signColor(holding.newPriceLP(), QColor(0, 153, 0), QColor(233, 48, 56),
                                         QColor(51, 51, 51));
  set("titleCommodityNameLab", QString::fromStdString(getCommodityNameWithCommodityID(code)));
  set("commodityIDLab", Issue_formatted(code, 1));
  set("sellHoldingLab", Issue_formatted(static_cast<std::int64_t>(holding.sellHolding()), 11));
  set("sellVHoldingLab", Issue_formatted(static_cast<std::int64_t>(holding.sellVHolding()), 11));
  set("mvLab", Issue_formatted(holding.mv(), 7));
  set("labnewPricelLP", Issue_formatted(holding.newPriceLP(), 7), sign);
  set("BailLab", Issue_formatted(holding.Bail(), 7));
  set("BailProportion", Issue_bailProportion(holding), sign);
  // The tags are renewed on every fill, since the tap handler reads the row from the tag and a
  // reused cell would otherwise act on its old row.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(row);
  cell->setObjectName(QStringLiteral("holdingRow%1").arg(row));
  return cell;
}
