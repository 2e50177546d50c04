/*
 * Builds the quick-order panel, keeps its price fresh and turns its form into one confirmed market
 * order. Loading the view opens the channel and starts a worker-queue load of terms, holdings and
 * counterparty; a timer asks the price meanwhile, and both hand their results to the main queue,
 * where the fields are written. Mode, quantity and slippage taps change the form, after which the
 * range label, the step buttons and the order colour are worked out again. The order tap checks
 * the form, freezes it into a card and passes the confirmed order to the exchanger. Closures that
 * may outlive the panel test the shared alive flag before touching it.
 */
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_OneOrderViewController.h"

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quote/CustomView/Quote_CellParts.h"
#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/Records/Quote_OrderRecords.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_OrderForms.h"
#include "QV_Quote/Tools/Quote_OrderRequests.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

using namespace quote_parts;

namespace {

// Frames the panel, and marks what is not ready: the slippage field while unticked and the order
// button while the quantity is below 1.
const QColor kLightGrey(211, 211, 211);

// The binary quotation of one commodity on a channel of the caller's own.
std::optional<double> quickQuote(HttpTrade& channel, const OneOrderVO& order, bool sell) {
  auto request = std::make_shared<Quote_BinaryQuotationResquestVO>();
  request->userID = order.traderID;
  request->commodityID = order.commodityID;
  // The binary request takes the session as a number, while the other queries here send it as
  // text; a missing session is converted from an empty string.
  request->sessionID = platform::numtext::longLongValue(order.sessionID.value_or(""));
  const auto response = channel.sendSynchronousBinaryRequestVO(request);
  // The cast gives null both for no response and for a response of another type, so the one test
  // below covers the two.
  const auto* reply = dynamic_cast<const Quote_BinaryQuotationResponseVO*>(response.get());
  if (!reply || reply->error() || reply->retCode != 0) {
    VLOG_ERROR("%s", reply && !reply->error() ? reply->retMessage.value_or("").c_str() : "quotation failed");
    return std::nullopt;
  }
  // The reply is an array, so the row is matched by commodity ID rather than taken by position.
  // Without a match the result is empty, which the caller treats like a failed request and keeps
  // its last price.
  for (const auto& row : reply->commodityQuotaionArray)
    if (row.commodtityID == order.commodityID) return sell ? row.sellPrice : row.buyPrice;
  return std::nullopt;
}

}  // namespace

Quote_OneOrderViewController::Quote_OneOrderViewController() = default;

// Closures hold the flag weakly, but one may have it locked, or another owner may keep it. Writing
// false first makes those see the panel as gone too, not just the ones whose lock fails.
Quote_OneOrderViewController::~Quote_OneOrderViewController() { *alive_ = false; }

QColor Quote_OneOrderViewController::sideColour() const { return isSell() ? kQuote_Blue : kQuote_Red; }

// Lays the panel out by hand from the screen width, with margins of 10. At a width of 375, half is
// 172: the left button spans 10 to 182 and the right one 192 to 364.
void Quote_OneOrderViewController::loadView() {
  using namespace platform::ui;
  const int w = Screen::width();
  root_ = new View;
  root_->setObjectName(QStringLiteral("quoteQuickOrder"));
  root_->setBackgroundColor(Qt::white);
  root_->setBorderWidth(1);
  root_->setBorderColor(kLightGrey);
  root_->resize(w, kHeight);
  const int half = (w - 30) / 2;
  SJJCbtn_ = button(root_, "SJJCbtn", Quote_text("quickOpenMode"), {10, 8, half, 30}, kQuote_Grey, [this] { SJJCButtonClick(); });
  ZJJCbtn_ = button(root_, "ZJJCbtn", Quote_text("quickCloseMode"), {20 + half, 8, half, 30}, kQuote_Grey, [this] { ZJJCButtonClick(); });
  // The commodity and the market with the trader each get a line: half a
  // narrow phone cannot hold a market name and a trader ID.
  labCommodityinfo_ = label(root_, "labCommodityinfo", {10, 44, w - 20, 22}, QStringLiteral("--"), 15);
  UserCommondID_ = label(root_, "UserCommondID", {10, 66, w - 20, 18}, {}, 12, QColor(120, 120, 120));
  label(root_, "priceCaption", {10, 90, 60, 24}, Quote_text("quickPrice"), 13);
  labPrice_ = label(root_, "labPrice", {72, 90, w - 82, 24}, QStringLiteral("--"), 17, sideColour());
  label(root_, "handsCaption", {10, 120, 44, 30}, Quote_text("handsCaption"));
  btnsub_ = button(root_, "btnsub", QStringLiteral("-"), {56, 120, 30, 30}, sideColour(), [this] { subtractsButtonClick(); });
  // The quantity row shares what the fixed parts leave. At a width of 375 the field runs from 88
  // to 231, "+" from 233 to 263 and the range label from 267 to 365, so changing one width means
  // moving its neighbours.
  txHands_ = field(root_, "txHands", {88, 120, w - 232, 30}, sideColour());
  // The panel is made the delegate of this field and not of the slippage field, which takes
  // decimals, so the digit filter applies to the quantity.
  txHands_->setDelegate(this);
  // Covers typed changes; the methods that set the text themselves call the recolouring directly
  // afterwards.
  txHands_->addAction(TextFieldEvent::EditingChanged, [this](TextField&) { changeBuyOrSellButtonColor(); });
  btnAdd_ = button(root_, "btnAdd", QStringLiteral("+"), {w - 142, 120, 30, 30}, sideColour(), [this] { addButtonClick(); });
  labelHandsRange_ = label(root_, "labelHandsRange", {w - 108, 120, 98, 30}, {}, 12, QColor(120, 120, 120));
  btnAllowMassage_ = check(root_, "btnAllowMassage", Quote_text("slippageCaption"), {10, 158, 96, 30}, [this] { btnAllowMassage(); });
  txMaxDiffer_ = field(root_, "txMaxDiffer", {108, 158, 60, 30}, kLightGrey, KeyboardType::DecimalPad);
  labelDifferRange_ = label(root_, "labelDifferRange", {172, 158, w - 182, 30}, {}, 12, QColor(120, 120, 120));
  btnMarkOrSell_ = button(root_, "btnMarkOrSell", Quote_text(isSell() ? "sellFlag" : "buyFlag"), {10, 200, half, 36},
                          kLightGrey, [this] { btnSJJCorSJPCClick(); });
  platform::ui::setFormReturnButton(root_, btnMarkOrSell_);
  auto* cancel = outlined(root_, "btnCancel", Quote_text("cancelButtonTitile"), {20 + half, 200, half, 36},
                          QColor(51, 51, 51), [this] { btnCancelButtonCilck(); });
  cancel->setBorderColor(kQuote_Grey);
  setView(root_);
}

void Quote_OneOrderViewController::viewDidLoad() {
  Quote_BaseVC::viewDidLoad();
  try {
    // A throwing constructor leaves httpTrade_ null, and the loading methods return early on that.
    httpTrade_ = std::make_shared<HttpTrade>(std::optional<std::string>(communicateURL_));
  } catch (const std::exception& e) {
    // No usable address: the panel shows, asks nothing and sends nothing.
    VLOG_ERROR("Quote_OneOrderViewController occur error=%s", e.what());
  }
  // The exchanger exists only together with the channel. submitOrder relies on this: the order tap
  // tests exchanger_, and the channel is then dereferenced without a test of its own.
  if (httpTrade_)
    exchanger_ = std::make_unique<TradeKit_ChangeExchanger>(httpTrade_, oneOrder_.traderID.value_or(""),
                                                            oneOrder_.sessionID.value_or(""));
  // btnAllowMassage flips the box, so it must be unticked here for the next call to leave it
  // ticked.
  setChecked(btnAllowMassage_, false);
  btnAllowMassage();  // on, with the default slippage
  initView();
  // Opening is the starting mode; going through the tap handler sets the colours and enabled
  // states of both mode buttons as well as closing_.
  SJJCButtonClick();
  loadCommodityAndHoldings();
  // The root view owns the timer and is also the connection's context, so the ticks end with the
  // view. It is started in viewDidAppear, not here.
  timer_ = new QTimer(root_);
  timer_->setInterval(kQuotationPeriodMs);
  QObject::connect(timer_, &QTimer::timeout, root_, [this] { askQuotation(); });
}

void Quote_OneOrderViewController::viewDidAppear(bool animated) {
  Quote_BaseVC::viewDidAppear(animated);
  addToolbarToKeyboard();
  // The timer's first tick comes a full period after its start, so the first price is asked for at
  // once.
  askQuotation();
  timer_->start();
}

void Quote_OneOrderViewController::viewDidDisappear(bool animated) {
  Quote_BaseVC::viewDidDisappear(animated);
  if (timer_) timer_->stop();
}

// Writes the loaded data into the labels and can be repeated: it runs at load without terms, again
// when the queries return, and after an order whose outcome is unknown.
void Quote_OneOrderViewController::initView() {
  const QString market = QString::fromStdString(oneOrder_.marketName.value_or(""));
  UserCommondID_->setText(market + QStringLiteral("  ") + QString::fromStdString(oneOrder_.traderID.value_or("")));
  if (info_) {
    labCommodityinfo_->setText(QString::fromStdString(info_->commodityName.value_or("")) + QStringLiteral("   ") +
                               QString::fromStdString(info_->commodityID.value_or("")));
    // The bounds are shown without decimals, so limits of 1 and 50 read "(1-50)".
    labelDifferRange_->setText(
        QString::asprintf("(%.0f-%.0f)", info_->userQuoteDotDiffMIN(), info_->userQuoteDotDiffMAX()));
    // The box was ticked before the terms arrived, when btnAllowMassage had no default to show, so
    // the field is filled here.
    if (btnAllowMassage_->isSelected()) txMaxDiffer_->setText(QString::asprintf("%.f", info_->userQuoteDotDiffDefault()));
  } else {
    labelDifferRange_->setText(QStringLiteral("(0-0)"));
  }
  showRange();
  showPrice();
  changeBuyOrSellButtonColor();
}

// Runs three blocking queries one after another on a worker queue and delivers their results in a
// single step. Each may fail alone: the failed part stays empty and the others are still applied.
void Quote_OneOrderViewController::loadCommodityAndHoldings() {
  if (!httpTrade_) return;
  auto channel = httpTrade_;
  // The worker uses copies of the order and of the channel pointer, so it reads no panel member
  // off the main thread.
  const OneOrderVO order = oneOrder_;
  std::weak_ptr<bool> alive = alive_;
  platform::dispatch::globalQueue().async([this, alive, channel, order] {
    auto commodityRequest = std::make_shared<Quote_CommodityQueryRequestVO>();
    commodityRequest->userID = order.traderID;
    commodityRequest->sessionID = order.sessionID;
    commodityRequest->commodityID = order.commodityID;
    const auto commodity = TradeKit_typed<Quote_CommodityQueryResponseVO>(TradeKit_sendAndSort(*channel, commodityRequest));
    std::optional<Quote_CommodityQueryInfo> info;
    // An accepted reply with no commodity in it is handled as a failure: the terms stay unset and
    // the order tap keeps refusing.
    if (commodity.accepted() && commodity.reply->resultList && commodity.reply->resultList->commodityQueryArray &&
        !commodity.reply->resultList->commodityQueryArray->empty())
      info = commodity.reply->resultList->commodityQueryArray->front();
    else
      VLOG_ERROR("IllegalArgumentException = %s", commodity.accepted() ? "commodity count is zero!" : commodity.message.c_str());

    auto holdingRequest = std::make_shared<Quote_HoldingQueryRequestVO>();
    holdingRequest->userID = order.traderID;
    holdingRequest->commodityID = order.commodityID;
    holdingRequest->sessionID = order.sessionID;
    // Code -202 is accepted beside 0. A reply with it and no rows therefore gives holdings of zero
    // instead of keeping the old figures.
    const auto holdings = TradeKit_typed<Quote_HoldingQueryResponseVO>(
        TradeKit_sendAndSort(*channel, holdingRequest, [](std::int64_t code) { return code == 0 || code == -202; }));
    // Empty means the query failed and the old holdings stand; a pair of zeros means the trader
    // holds nothing. The first number is the buy side, the second the sell side.
    std::optional<std::pair<std::int64_t, std::int64_t>> held;
    if (holdings.accepted()) {
      held.emplace(0, 0);
      // Rows of other commodities are skipped. A row sets its side's number rather than adding to
      // it, so a later row for the same side replaces an earlier one.
      if (holdings.reply->resultList && holdings.reply->resultList->holdingArray)
        for (const auto& row : *holdings.reply->resultList->holdingArray)
          if (row.commodityID == order.commodityID) (row.isBuySell() ? held->first : held->second) = row.quantity();
    } else {
      VLOG_ERROR("Quote_OneOrderViewController occur error=%s", holdings.message.c_str());
    }

    auto otherRequest = std::make_shared<Quote_OtherFirmQueryRequestVO>();
    otherRequest->userID = order.traderID;
    otherRequest->sessionID = order.sessionID;
    otherRequest->isAll = "1";
    const auto other = TradeKit_typed<Quote_OtherFirmQueryResponseVO>(TradeKit_sendAndSort(*channel, otherRequest));
    std::optional<std::string> otherID;
    if (other.accepted() && other.reply->resultList && other.reply->resultList->otherFirmQueryArray &&
        !other.reply->resultList->otherFirmQueryArray->empty())
      otherID = other.reply->resultList->otherFirmQueryArray->front().eMemberID;

    platform::dispatch::mainQueue().async([this, alive, info, held, otherID] {
      // The destructor and this test both belong to the main thread, so a panel found alive here
      // stays alive to the end of the closure. No member may be touched above this line.
      if (const auto live = alive.lock(); !live || !*live) return;
      if (info) info_ = info;
      if (held) std::tie(buyHeld_, sellHeld_) = *held;
      if (otherID) otherID_ = otherID;
      initView();
    });
  });
}

// Lets one request run at a time. If a reply takes 5 seconds, the ticks at 2 and 4 seconds return
// here and the one at 6 asks again, so a slow server gathers no queue of requests.
void Quote_OneOrderViewController::askQuotation() {
  if (!httpTrade_ || asking_ || closed_) return;
  asking_ = true;
  auto channel = httpTrade_;
  const OneOrderVO order = oneOrder_;
  const bool sell = isSell();
  std::weak_ptr<bool> alive = alive_;
  platform::dispatch::globalQueue().async([this, alive, channel, order, sell] {
    const std::optional<double> price = quickQuote(*channel, order, sell);
    platform::dispatch::mainQueue().async([this, alive, price] {
      if (const auto live = alive.lock(); !live || !*live) return;
      // Cleared before the price is looked at, so that a failed request also lets the next tick
      // ask.
      asking_ = false;
      if (!price) return;  // the last good price stays
      price_ = price;
      showPrice();
    });
  });
}

void Quote_OneOrderViewController::showPrice() {
  // At the commodity's decimals once its terms came.
  if (price_) labPrice_->setText(Quote_shownPrice(*price_, info_ ? info_->spread() : 0));
}

// With a buy holding of 5 and a sell holding of 2, a sell order can close up to 5 and a buy order
// up to 2.
std::int64_t Quote_OneOrderViewController::closableOfSide() const {
  // A sell closes the buy holding; a buy the sell holding.
  return isSell() ? buyHeld_ : sellHeld_;
}

// Fills in just the mode and the closable amount, which the range text is made from; until the
// terms arrive a default commodity stands in for them.
void Quote_OneOrderViewController::showRange() {
  Quote_QuickForm form;
  form.closing = closing_;
  form.closable = closableOfSide();
  labelHandsRange_->setText(Quote_quickRange(form, info_ ? Quote_formCommodityOf(*info_) : Quote_FormCommodity{}));
}

// The mode is set before the range and the buttons are refreshed, because both read closing_ to
// choose their limit.
void Quote_OneOrderViewController::SJJCButtonClick() {
  closing_ = false;
  // The chosen mode takes no second tap.
  SJJCbtn_->setBackgroundColor(sideColour());
  SJJCbtn_->setTitleColor(Qt::white);
  SJJCbtn_->setEnabled(false);
  ZJJCbtn_->setBackgroundColor(kQuote_Grey);
  ZJJCbtn_->setTitleColor(Qt::black);
  ZJJCbtn_->setEnabled(true);
  showRange();
  changeBuyOrSellButtonColor();
}

// Mirrors SJJCButtonClick. The typed quantity is kept: with 8 in the field and 5 closable, "+"
// goes off because 8 is not below the new limit.
void Quote_OneOrderViewController::ZJJCButtonClick() {
  closing_ = true;
  ZJJCbtn_->setBackgroundColor(sideColour());
  ZJJCbtn_->setTitleColor(Qt::white);
  ZJJCbtn_->setEnabled(false);
  SJJCbtn_->setBackgroundColor(kQuote_Grey);
  SJJCbtn_->setTitleColor(Qt::black);
  SJJCbtn_->setEnabled(true);
  showRange();
  changeBuyOrSellButtonColor();
}

void Quote_OneOrderViewController::subtractsButtonClick() {
  txHands_->setText(Quote_stepCloseQuantity(txHands_->text(), false, 0));
  changeBuyOrSellButtonColor();
}

void Quote_OneOrderViewController::addButtonClick() {
  // Closing is limited by the holding, opening by the commodity's largest order, and without terms
  // by 0. changeBuyOrSellButtonColor uses the same rule to enable "+", so the two must change
  // together.
  const std::int64_t limit = closing_ ? closableOfSide() : (info_ ? info_->pMaxOrder() : 0);
  txHands_->setText(Quote_stepCloseQuantity(txHands_->text(), true, limit));
  changeBuyOrSellButtonColor();
}

// Flips the slippage box. Unticking empties and disables the field, and ticking it again brings
// back the commodity's default, not the value typed before.
void Quote_OneOrderViewController::btnAllowMassage() {
  const bool on = !btnAllowMassage_->isSelected();
  setChecked(btnAllowMassage_, on);
  txMaxDiffer_->setEnabled(on);
  txMaxDiffer_->setBorder(1, on ? kQuote_ConfirmRed : kLightGrey);
  txMaxDiffer_->setText(on && info_ ? QString::asprintf("%.f", info_->userQuoteDotDiffDefault()) : QString());
}

void Quote_OneOrderViewController::changeBuyOrSellButtonColor() {
  // The colour alone shows readiness: the button stays tappable, and btnSJJCorSJPCClick then says
  // what is wrong.
  const bool some = !txHands_->text().isEmpty() && txHands_->text().toDouble() >= 1;
  btnMarkOrSell_->setBackgroundColor(some ? (isSell() ? kQuote_Blue : kQuote_ConfirmRed) : kLightGrey);
  // A step that cannot move the quantity is not offered: none before the
  // commodity's parameters came, no "+" at the limit, no "-" at 1 or below.
  const std::int64_t q = txHands_->text().toLongLong();
  const std::int64_t limit = closing_ ? closableOfSide() : (info_ ? info_->pMaxOrder() : 0);
  btnAdd_->setEnabled(info_.has_value() && q < limit);
  // An empty field keeps "-" on although it counts as 0.
  btnsub_->setEnabled(info_.has_value() && (txHands_->text().isEmpty() || q > 1));
}

// Judges an edit by the present text and the new characters; the edited range plays no part.
bool Quote_OneOrderViewController::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                   platform::ui::TextRange, const QString& replacement) {
  return Quote_takesDigit(field.text(), replacement);
}

// Checks in order the terms and exchanger, the form, and the price, and stops at the first that
// fails with its message. showOrderCard dereferences info_ and price_ untested, so it may be
// called only after these checks.
void Quote_OneOrderViewController::btnSJJCorSJPCClick() {
  txHands_->resignFirstResponder();
  // Nothing goes before the commodity's parameters came.
  if (!info_ || !exchanger_) return Quote_ProcessErrorTool::processMessage(Quote_text("quickOrderNoCommodity").toStdString());
  Quote_QuickForm form{txHands_->text(), closing_, closableOfSide(), btnAllowMassage_->isSelected(), txMaxDiffer_->text()};
  // The refusal is a caption key, looked up by Quote_text before it is shown.
  if (const auto refusal = Quote_quickOrderRefusal(form, Quote_formCommodityOf(*info_)))
    return Quote_ProcessErrorTool::processMessage(Quote_text(refusal->c_str()).toStdString());
  if (!price_) return Quote_ProcessErrorTool::processMessage(Quote_text("orderNoQuotation").toStdString());
  showOrderCard();
}

void Quote_OneOrderViewController::showOrderCard() {
  const bool sell = isSell();
  // The order the card shows is the one sent: its price, quantity and
  // slippage taken now, whatever the panel holds by the confirmation; the
  // price at the commodity's decimals, as the card shows it.
  const double price = Quote_roundedPrice(*price_, info_->spread());
  Quote_MarketOrder order;
  order.buy = !sell;
  order.commodityID = info_->commodityID.value_or("");
  order.price = Quote_orderPriceText(price);
  order.quantity = txHands_->text().toStdString();
  order.close = closing_;
  order.dotDiff = Quote_dotDiffOf(btnAllowMassage_->isSelected(), txMaxDiffer_->text()).toStdString();
  // The confirm caption depends on both side and mode: a sell that closes takes
  // "sellFlagPingCang", a buy that opens "buyFlagJianCang".
  const char* confirm = sell ? (closing_ ? "sellFlagPingCang" : "sellFlagJianCang")
                             : (closing_ ? "buyFlagPingCang" : "buyFlagJianCang");
  const QString name = QString::fromStdString(info_->commodityName.value_or(""));
  // The first closure builds the card and captures locals by reference, so it must run before
  // showOrder returns. The second runs on confirmation, later, and captures just the panel.
  card_.showOrder(
      order,
      [&](const Quote_MarketOrder& shown, std::function<void()> cancel, std::function<void()> ok) {
        std::vector<UtilAlertDemo> rows = {Quote_cardRow("oneOrder_name", name),
                                           Quote_cardRow("oneOrder_code", QString::fromStdString(shown.commodityID)),
                                           Quote_cardRow("oneOrder_quantity", QString::fromStdString(shown.quantity)),
                                           Quote_cardRow("oneOrder_price", Quote_shownPrice(price, info_->spread()))};
        return UtilTradeOrderAlertViewController::initWithTitleWithTwoDemoMutableArray(
            Quote_text(sell ? "tradeSellTrue" : "tradeBuyTrue"), rows, Quote_text("cancelButtonTitile"),
            std::move(cancel), Quote_text(confirm), sideColour(), std::move(ok));
      },
      [this](const Quote_MarketOrder& shown) { submitOrder(shown); });
}

// Wraps the confirmed order in a send closure and three outcome handlers. The order is the card's,
// so edits made in the panel since then do not reach it.
void Quote_OneOrderViewController::submitOrder(const Quote_MarketOrder& order) {
  Quote_OrderIdentity who{oneOrder_.traderID.value_or(""), oneOrder_.sessionID.value_or(""), otherID_.value_or("")};
  auto channel = httpTrade_;
  const auto otherKnown = otherID_.has_value();
  // Captures values and the channel but no panel pointer, so it can run after the panel is gone.
  // It is mutable because a counterparty found late is written into its own copy of who.
  TradeKit_ChangeExchanger::Send send = [channel, who, order, otherKnown]() mutable {
    if (!otherKnown) {
      // The counterparty did not come with the panel: asked again first.
      auto otherRequest = std::make_shared<Quote_OtherFirmQueryRequestVO>();
      otherRequest->userID = who.traderID;
      otherRequest->sessionID = who.sessionID;
      otherRequest->isAll = "1";
      const auto other = TradeKit_typed<Quote_OtherFirmQueryResponseVO>(TradeKit_sendAndSort(*channel, otherRequest));
      if (other.accepted() && other.reply->resultList && other.reply->resultList->otherFirmQueryArray &&
          !other.reply->resultList->otherFirmQueryArray->empty())
        who.otherID = other.reply->resultList->otherFirmQueryArray->front().eMemberID.value_or("");
    }
    return TradeKit_typedAnswer<Quote_OrderSSubmitResponseVO>(
        TradeKit_sendAndSort(*channel, Quote_marketOrderRequest(who, order)));
  };
  TradeKit_ChangeActions actions;
  actions.screen = "Quote_OneOrderViewController";
  actions.errors = &Quote_ProcessErrorTool::tool();
  std::weak_ptr<bool> alive = alive_;
  // An expired flag and one already set to false both mean the panel is gone.
  const auto live = [alive] {
    const auto held = alive.lock();
    return held && *held;
  };
  actions.accepted = [this, live](const TradeKit_ChangeResult&) {
    // The alert does not need the panel. Life is tested when the alert is dismissed, since the
    // panel may go while it is up.
    Quote_showAlert(Quote_text("orderSuccess"), [this, live] {
      if (!live()) return;
      txHands_->setText({});
      changeBuyOrSellButtonColor();
      close();
    });
  };
  // The order may have gone: nothing counts as closable until the holdings
  // are asked again, and the quantity is emptied.
  actions.unknown = [this, live](const TradeKit_ChangeResult&) {
    // The notification and the message go out even when the panel is gone, as other screens may
    // show holdings; just the panel's own fields wait for the test below.
    platform::NotificationCenter::defaultCenter().post(Quote_MemoryData::kHoldStatusNotification);
    Quote_ProcessErrorTool::processMessage(Quote_text("orderOutcomeUnknown").toStdString());
    if (!live()) return;
    buyHeld_ = sellHeld_ = 0;
    txHands_->setText({});
    // Shows the zeroed holdings before the new query starts: in closing mode the limit is 0 and
    // "+" stays off until the reply brings new figures.
    initView();
    loadCommodityAndHoldings();
  };
  // A refusal is the server's message; one that ends the session closes the panel.
  actions.failed = [this, live](const TradeKit_ChangeResult& result) {
    // The code is read as a session end only for a refusal, so other failures leave the panel
    // open.
    const bool ends = result.outcome == TradeKit_ChangeOutcome::Refused && Quote_ProcessErrorTool::endsSession(result.code);
    const QString message = QString::fromStdString(result.message);
    Quote_showAlert(message, [this, live, ends] {
      if (ends && live()) close();
    });
  };
  TradeKit_sendChange(
      *this, alive_,
      [&](TradeKit_ChangeExchanger::Done done) {
        // send is moved out of the enclosing scope, so this closure may run once and before
        // submitOrder returns.
        return exchanger_->exchange("order_s", std::move(send), Quote_MemoryData::kOrderStatusNotification,
                                    std::move(done));
      },
      std::move(actions));
}

void Quote_OneOrderViewController::btnCancelButtonCilck() { close(); }

// May be reached twice, for example by cancel while an order is under way and then by the
// dismissed success alert; the flag makes the second call do nothing. It also stops askQuotation
// from asking again.
void Quote_OneOrderViewController::close() {
  if (closed_) return;
  closed_ = true;
  if (timer_) timer_->stop();
  platform::ui::endEditingIn(root_);
  removeFromParentViewController();
}
