#include "QV_Issue/Controller/Issue_BuyOrderVC.h"

#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Thread/Issue_commodityQueryDataThread.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

Issue_BuyOrderVC::Issue_BuyOrderVC(Side side)
    : TradeKit_OrderTicketVC(Issue_screenModule(), side), exchanger_(Issue_MemoryData::current()) {}

Issue_BuyOrderVC::~Issue_BuyOrderVC() { *alive_ = false; }

void Issue_BuyOrderVC::loadView() {
  using namespace platform::ui;
  TradeKit_OrderTicketVC::loadView();
  // The picker lies over the form while a code is entered.
  const QRect pickerFrame(0, 100, Screen::width(), Screen::height() - 149);
  if (!isSell())
    commodityInputView_ = new Issue_BuycommodityInputView(pickerFrame, pickerList(), this, formRoot());
  else
    commodityInputView_ = new Issue_SellcommodityInputView(pickerFrame, pickerList(), this, formRoot());
  commodityIDTF()->addAction(TextFieldEvent::EditingDidBegin,
                             [this](TextField& f) { commodityInputView_->textBegin(f); });
  commodityIDTF()->addAction(TextFieldEvent::EditingChanged,
                             [this](TextField& f) { commodityInputView_->TextChange(f); });
  // Moving on to the price or quantity puts the picker away.
  for (auto* other : {priceTF(), quantityTF()})
    other->addAction(TextFieldEvent::EditingDidBegin, [this](TextField&) { commodityInputView_->hide(); });
}

std::vector<Issue_CommodityQueryInfo> Issue_BuyOrderVC::pickerList() const {
  const auto state = Issue_MemoryData::current();
  if (!state) return {};
  if (!isSell()) return state->commodityHistoryArray();
  std::vector<Issue_CommodityQueryInfo> held;
  if (const auto holdings = state->holdingArray()) {
    const auto commodities = state->commodities();
    for (const auto& row : *holdings)
      if (const auto* c = commodities->find(row.commodityID.value_or(""))) held.push_back(*c);
  }
  return held;
}

void Issue_BuyOrderVC::didSelectRowWithInfo(const std::optional<Issue_CommodityQueryInfo>& info) {
  if (!info) return;
  showCommodity(info);
  platform::ui::endEditingIn(formRoot());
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
                                  platform::dispatch::mainQueue().async([this, alive, held] {
                                    if (alive.lock() && *alive.lock()) updataCommodityData(*held);
                                  });
                                });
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
  if (!state->issueTrade()) {
    auto poll = Issue_commodityQueryDataThread::make(state);
    poll->setSubject(info_ ? info_->commodityID : std::nullopt);
    poll->start();
    state->setIssueTrade(poll);
  }
  commodityInputView_->hide();
  if (isSell() || state->commodityHistoryArray().empty()) commodityInputView_->setTempHistoryArray(pickerList());
}

void Issue_BuyOrderVC::showCode(const std::string& code) {
  const auto state = Issue_MemoryData::current();
  const auto* found = state ? state->commodities()->find(code) : nullptr;
  showCommodity(found ? std::optional<Issue_CommodityQueryInfo>(*found) : std::nullopt);
}

void Issue_BuyOrderVC::showCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity) {
  info_ = commodity;
  showTicket(info_ ? std::optional<TradeKit_TicketCommodity>(Issue_ticketCommodity(*info_)) : std::nullopt);
}

void Issue_BuyOrderVC::quoteSubject(const std::string& code) {
  if (const auto state = Issue_MemoryData::current())
    if (const auto poll = state->issueTrade()) poll->setSubject(code);
}

void Issue_BuyOrderVC::askAvailable(const TradeKit_OrderFormFields& fields,
                                    std::function<void(std::optional<double>)> got) {
  const auto state = Issue_MemoryData::current();
  if (!state) return;
  auto request = std::make_shared<Issue_QueryBSQuantityRequestVO>();
  request->userID = state->session().traderID;
  request->commodityID = fields.commodityID;
  request->direction = buyOrSellType();
  request->price = fields.price;
  request->sessionID = state->sessionText();
  platform::dispatch::globalQueue().async([state, request, got = std::move(got)] {
    const auto answer = state->send<Issue_QueryBSQuantityResponseVO>(request);
    if (!answer.accepted() || !answer.reply->result) return;  // a refusal changes nothing
    const double quantity = answer.reply->result->quantity();
    platform::dispatch::mainQueue().async([got, quantity] { got(quantity); });
  });
}

bool Issue_BuyOrderVC::submitOrder(const TradeKit_OrderFormFields& fields, TradeKit_ChangeExchanger::Done done) {
  return exchanger_.submit(buyOrSellType(), fields, std::move(done));
}

void Issue_BuyOrderVC::updataCommodityData(const Issue_CommodityDataQueryResponseVO& reply) {
  if (!reply.resultList || !reply.resultList->commodityDataArray || reply.resultList->commodityDataArray->empty()) return;
  const Issue_CommodityDataInfo& row = reply.resultList->commodityDataArray->front();
  std::vector<TradeKit_BookLevel> levels;
  if (row.bslInfoList && row.bslInfoList->bslInfoArray)
    for (const Issue_BSLInfo& level : *row.bslInfoList->bslInfoArray)
      levels.push_back({level.buyPrice(), level.buyQuantity(), level.sellPrice(), level.sellQuantity()});
  takeQuote(row.commodityID.value_or(""), std::move(levels));
}
