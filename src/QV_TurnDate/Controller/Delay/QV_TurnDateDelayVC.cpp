/*
 * Lists delivery quotations and lets the trader make a declaration for one of them. Quotations
 * arrive by query and then from a poll that the first accepted reply starts; both go through
 * takeQuotes() into the session cache, from which rebuild() makes the rows. Tapping a row's button
 * first asks for the commodity's trade status, which decides whether the panel opens for a
 * delivery or a neutral declaration. The panel's input then passes a check, a confirmation card
 * and the change exchanger. The chosen commodity, order type and side are kept in members between
 * these steps, and closing the panel resets the type and side.
 */
#include "QV_TurnDate/Controller/Delay/QV_TurnDateDelayVC.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderCancelVC.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Thread/QV_TurnDate_Polls.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

// The first two colours mark the chosen and the other side button, and grey also serves borders
// and a disabled submit button. The last two colour a submit button that is ready.
const QColor kDelayChosen(255, 128, 0);
const QColor kDelayGrey(166, 166, 166);
const QColor kDelayBuy(231, 47, 46);
const QColor kDelaySell(70, 145, 241);

// Drops trailing zeros: "12.50" becomes "12.5" and "100.0" becomes "100", while an absent or empty
// value gives "0". With %.15g, values from 1e15 upwards appear in exponent form.
std::string delayPlain(const velk::Text& value) {
  if (!value || value->empty()) return "0";
  return platform::numtext::formatC("%.15g", platform::numtext::doubleValue(*value));
}

}  // namespace

std::vector<QV_TurnDateDelayHqRow> QV_TurnDate_delayHqRows(const std::vector<QV_TurnDateDelayHqQueryRepRecVO>& quotes,
                                                           const QV_TurnDate_MemoryData& state) {
  // Pointers are sorted instead of records, which avoids copying them; they stay valid because the
  // vector passed in is not changed here.
  std::vector<const QV_TurnDateDelayHqQueryRepRecVO*> sorted;
  for (const auto& quote : quotes) sorted.push_back(&quote);
  // Order is by text, so "10" comes before "9", and a quotation without an ID comes first. The
  // stable sort keeps equal IDs in cache order, so rows do not swap places between refreshes.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    return a->commodityID.value_or("") < b->commodityID.value_or("");
  });
  const auto flags = QV_TurnDateSelectItemsUtil::lists().getDelayneutralFlagSelectItems();
  std::vector<QV_TurnDateDelayHqRow> rows;
  for (const auto* quote : sorted) {
    QV_TurnDateDelayHqRow row;
    row.commodityID = quote->commodityID.value_or("");
    row.commodityName = state.getCommodityNameWithCommodityID(row.commodityID);
    // The buy quantity is reprinted as a whole number, whereas the other quantities go through
    // delayPlain and can show decimals.
    row.buyQuantity = std::to_string(quote->buyQuantity ? platform::numtext::longLongValue(*quote->buyQuantity) : 0);
    row.sellQuantity = delayPlain(quote->sellQuantity);
    row.todayQuantity = delayPlain(quote->todayQuantity);
    row.tradeQuantity = delayPlain(quote->tradeQuantity);
    row.todayPrice = quote->todayPrice ? QV_TurnDate_priceText(*quote->todayPrice) : std::string("0.00");
    // Without a flag the text stays empty, instead of showing the list's entry for 0.
    if (quote->neutralFlag && !quote->neutralFlag->empty())
      row.neutralFlag = TradeKit_OrderBookOptionLists::getSelectItemsValue(
          flags, platform::numtext::longLongValue(*quote->neutralFlag));
    row.neutralQuantity = delayPlain(quote->neutralQuantity);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Returns the text key of the message to show, or nothing when the input may be sent. The price is
// checked first, so with both fields wrong only the price is reported.
std::optional<std::string> QV_TurnDate_delayRefusal(const std::string& price, const std::string& quantity) {
  if (!TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(price))) return std::string("tfPriceIsError");
  // Only digits without a leading zero pass: "10" is accepted, while "", "0", "05" and "1.5" are
  // refused.
  if (quantity.empty() || quantity.front() == '0' || quantity.find_first_not_of("0123456789") != std::string::npos)
    return std::string("tfQuantityIsNil");
  return std::nullopt;
}

// The exchanger is made from state_, so state_ has to be declared before exchanger_ in the class.
QV_TurnDateDelayVC::QV_TurnDateDelayVC()
    : state_(QV_TurnDate_MemoryData::current()),
      exchanger_(std::make_unique<TradeKit_ChangeExchanger>(std::weak_ptr<TradeKit_ModuleState>(state_.lock()))) {}

// Lowering the flag comes first: a quotation already queued for the main thread tests it and then
// leaves this object alone.
QV_TurnDateDelayVC::~QV_TurnDateDelayVC() {
  *alive_ = false;
  tokens_.clear();
  // The poll works on a thread of its own and is asked to stop here, in case the screen is
  // destroyed without having disappeared.
  if (poll_) poll_->pleaseStop();
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

void QV_TurnDateDelayVC::loadView() {
  using namespace platform::ui;
  const auto list = TradeKit_makeListView(*this, "QV_TurnDateDelayVC", "gridView");
  table_ = list.table;
  table_->setTableFooterView(new QWidget());
  // The panel lies over the list while a declaration is made.
  submitView_ = new View(list.root);
  submitView_->setObjectName(QStringLiteral("submitView"));
  submitView_->setBackgroundColor(QColor(0, 0, 0, 110));
  // A tap beside the panel closes it.
  backdrop_ = new Button(QString(), submitView_, Button::Type::Custom);
  backdrop_->setObjectName(QStringLiteral("submitViewBackdrop"));
  backdrop_->addAction([this](Button&) { closeSubmitViewClicked(); });
  // The panel is created after the backdrop because later siblings lie on top; the other way round
  // the backdrop would take the taps meant for the fields.
  auto* panel = new View(submitView_);
  panel->setObjectName(QStringLiteral("delaySubmitPanel"));
  panel->setBackgroundColor(QColor(255, 255, 255));
  panel->setGeometry(20, 60, Screen::width() - 40, 250);
  // All panel positions derive from this width. On a 375 wide screen w is 335 and a side button
  // (335 - 48) / 2 = 143 wide, so buy spans 16 to 159 and sell starts at 32 + 143 = 175.
  const int w = Screen::width() - 40;
  panelTitle_ = new Label(panel);
  panelTitle_->setObjectName(QStringLiteral("delayPanelTitle"));
  panelTitle_->setTextAlignment(Qt::AlignHCenter);
  panelTitle_->setGeometry(0, 10, w, 24);
  commodityLabel_ = new Label(panel);
  commodityLabel_->setObjectName(QStringLiteral("pSubmitView_commodityIDLabel"));
  commodityLabel_->setGeometry(16, 40, w - 32, 22);
  // The handler is moved into the button's action, which outlives this local helper; the captures
  // by reference are used only while loadView runs.
  auto sideButton = [&](const char* name, const char* key, int x, std::function<void()> tapped) {
    auto* b = new Button(QV_TurnDate_text(key), panel, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(QColor(255, 255, 255));
    b->setCornerRadius(3);
    b->setGeometry(x, 68, (w - 48) / 2, 28);
    b->addAction([tapped = std::move(tapped)](Button&) { tapped(); });
    return b;
  };
  buyBtn_ = sideButton("buyBtn", "buyFlag", 16, [this] { buyClicked(); });
  sellBtn_ = sideButton("sellBtn", "sellFlag", 32 + (w - 48) / 2, [this] { sellClicked(); });
  auto field = [&](const char* name, const char* placeholderKey, int y, KeyboardType keyboard) {
    auto* f = new TextField(panel);
    f->setObjectName(QString::fromLatin1(name));
    f->setPlaceholder(QV_TurnDate_text(placeholderKey));
    f->setBorder(1, kDelayGrey);
    f->setKeyboardType(keyboard);
    f->setGeometry(16, y, w - 32, 32);
    f->setDelegate(this);
    // Each edit re-evaluates the submit button, since it may be enabled only while both fields
    // hold text.
    f->addAction(TextFieldEvent::EditingChanged, [this](TextField&) { changeSubmitBtn(); });
    return f;
  };
  priceTF_ = field("pSubmitPriceTextField", "commodityPrice", 106, KeyboardType::DecimalPad);
  quantityTF_ = field("pSubmitView_quantityTF", "commodityQuantity", 146, KeyboardType::NumberPad);
  submitBtn_ = new Button(QString(), panel, Button::Type::Custom);
  submitBtn_->setObjectName(QStringLiteral("pSubmitBtn"));
  submitBtn_->setTitleColor(QColor(255, 255, 255));
  submitBtn_->setCornerRadius(4);
  // Submit and close share the row 2 to 1. With w = 335 submit is 287 * 2 / 3 = 191 wide and
  // close, starting at 223, is 287 / 3 = 95.
  submitBtn_->setGeometry(16, 196, (w - 48) * 2 / 3, 36);
  submitBtn_->addAction([this](Button&) {
    // One button serves both kinds of declaration, so the type is read at the moment of the tap,
    // not when the panel is built.
    if (orderType_ == "2")
      zSubmitBtnClicked();
    else
      submitOrderClicked();
  });
  closeBtn_ = new Button(QV_TurnDate_text("delayClose"), panel, Button::Type::Custom);
  closeBtn_->setObjectName(QStringLiteral("cancelBtn"));
  closeBtn_->setTitleColor(QColor(51, 51, 51));
  closeBtn_->setBorderWidth(1);
  closeBtn_->setBorderColor(kDelayGrey);
  closeBtn_->setCornerRadius(4);
  closeBtn_->setGeometry(32 + (w - 48) * 2 / 3, 196, (w - 48) / 3, 36);
  closeBtn_->addAction([this](Button&) { closeSubmitViewClicked(); });
  // Stays hidden until openPanel() shows it for a chosen commodity.
  submitView_->hide();
  setView(list.root);
}

void QV_TurnDateDelayVC::viewDidLoad() {
  QV_TurnDateBaseVC::viewDidLoad();
  setLogoTitle();
  std::weak_ptr<bool> alive = alive_;
  // Posted on the poll's thread: the reply moves to the main queue.
  tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
      QV_TurnDate_Module::kDelayHqNotification, [this, alive](const platform::Notification& note) {
        VLOG_INFO("%s状态变化通知%s", note.name.c_str(), platform::describe(note).c_str());
        const auto* reply =
            note.value<std::shared_ptr<const QV_TurnDateDelayHqQueryResponseVO>>(QV_TurnDate_Polls::kReplyKey);
        // A notification without a reply object carries nothing to show and is ignored.
        if (!reply || !*reply) return;
        // This copy of the shared pointer keeps the reply alive after the notification itself has
        // gone.
        auto held = *reply;
        platform::dispatch::mainQueue().async([this, alive, held] {
          // The flag is tested inside the queued block, not when the notification arrives, because
          // the screen can be destroyed while the block waits. Cache, rows and views are then
          // touched on the main thread only.
          if (const auto live = alive.lock(); live && *live) takeQuotes(*held);
        });
      }));
  rebuild();
}

void QV_TurnDateDelayVC::viewWillAppear(bool animated) {
  QV_TurnDateBaseVC::viewWillAppear(animated);
  queryOrderData();
}

void QV_TurnDateDelayVC::viewDidDisappear(bool animated) {
  QV_TurnDateBaseVC::viewDidDisappear(animated);
  // The delivery quotation is polled only while the screen is shown.
  if (poll_) poll_->pleaseStop();
  // Dropping the poll also allows a new one: the query's callback starts a poll only when none is
  // held, so the next appearance gets a fresh one.
  poll_.reset();
}

void QV_TurnDateDelayVC::viewDidLayoutSubviews() {
  QV_TurnDateBaseVC::viewDidLayoutSubviews();
  if (table_) table_->setGeometry(view()->rect());
  // Panel and backdrop follow the view's size, so that they go on covering the whole list.
  if (submitView_) submitView_->setGeometry(view()->rect());
  if (backdrop_) backdrop_->setGeometry(view()->rect());
}

bool QV_TurnDateDelayVC::showsNoData() const { return headerView() && headerView()->isVisible(); }

void QV_TurnDateDelayVC::queryOrderData() {
  const auto state = state_.lock();
  // No request goes out without a live session, but a pull that led here must still have its
  // header stopped.
  if (!state || state->isDisposed()) {
    endRefreshing();
    return;
  }
  auto request = state->newRequest<QV_TurnDateDelayHqQueryRequsetVO>();
  // Asks for changes since the cache's last update time, the value takeQuotes() moves forward.
  request->updateTime = TradeKit_decimal(state->delayHQLastUpdateTime());
  showActivityIndicatorView();
  TradeKit_sendQuery<QV_TurnDateDelayHqQueryResponseVO>(
      QV_TurnDateTools::tool(), state, request, alive_, "QV_TurnDateDelayVC",
      [this, state](const TradeKit_Exchange<QV_TurnDateDelayHqQueryResponseVO>& answer) {
        hideActivityIndicatorView();
        endRefreshing();
        // A refused or failed query changes no rows and starts no poll.
        if (!answer.accepted()) return;
        takeQuotes(*answer.reply);
        // The poll takes over while the screen is shown.
        if (!poll_ && isViewLoaded() && view()->isVisible()) {
          // Reached only with no poll held and the view visible. Repeated pulls therefore do not
          // stack up polls, and a reply that comes after the screen was left does not start one.
          poll_ = QV_TurnDate_Polls::makeDelayHqPoll(state);
          poll_->start();
        }
      });
}

// The common end of query and poll, so both treat the cache alike. It must run on the main thread,
// as it rebuilds the table.
void QV_TurnDateDelayVC::takeQuotes(const QV_TurnDateDelayHqQueryResponseVO& reply) {
  const auto state = state_.lock();
  if (!state) return;
  // An empty reply leaves cache and update time untouched. The time advances only with stored
  // records, otherwise the next request would skip changes that were never cached.
  if (reply.resultList && reply.resultList->recs && !reply.resultList->recs->empty()) {
    state->cacheDelayHQArray(*reply.resultList->recs);
    if (reply.result) state->setDelayHQLastUpdateTime(reply.result->updateTime());
  }
  rebuild();
}

// Makes the rows anew from the whole cache. It also runs on poll replies while the panel is open,
// so it must not disturb a declaration being entered.
void QV_TurnDateDelayVC::rebuild() {
  dataArray_.clear();
  if (const auto state = state_.lock())
    if (const auto quotes = state->delayHQArray())
      dataArray_ = QV_TurnDate_delayHqRows({quotes->begin(), quotes->end()}, *state);
  table_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  if (auto* empty = headerView()) {
    empty->setVisible(dataArray_.empty());
    empty->raise();
  }
  // Raising the no-data view can put it above an open panel, so the panel is brought to the front
  // again afterwards.
  if (submitView_ && submitView_->isVisible()) submitView_->raise();
  table_->reloadData();
}

void QV_TurnDateDelayVC::endRefreshing() {
  if (!table_) return;
  if (auto* header = table_->refreshHeader()) header->endRefreshing();
}

void QV_TurnDateDelayVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  // Installed once, at the first scroll; later scrolls find the header in place and leave it.
  if (!table_->refreshHeader()) table_->setRefreshHeader([this] { queryOrderData(); });
}

// ---- a declaration ----

void QV_TurnDateDelayVC::delayBtnClicked(int section) {
  // The section is a button's tag and may not match the present number of rows.
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  const auto state = state_.lock();
  if (!state) return;
  // The ID is copied out of the row because a poll reply can rebuild or reorder the rows while the
  // status query or the panel is open.
  chosenCommodity_ = dataArray_[static_cast<std::size_t>(section)].commodityID;
  auto request = state->newRequest<QV_TurnDateDelayTradeStatusQueryRequsetVO>();
  request->commodityID = chosenCommodity_;
  TradeKit_sendQuery<QV_TurnDateDelayTradeStatusQueryResponseVO>(
      QV_TurnDateTools::tool(), state, request, alive_, "QV_TurnDateDelayVC",
      [this](const TradeKit_Exchange<QV_TurnDateDelayTradeStatusQueryResponseVO>& answer) {
        // Without an accepted answer the kind of declaration is unknown, so the panel stays
        // closed.
        if (!answer.accepted()) return;
        // "0": delivery, on buy; anything else (empty too): a neutral declaration.
        const bool delivery = answer.reply->result && answer.reply->result->status.value_or("") == "0";
        // A delivery starts on the buy side. This has to precede openPanel(), which colours the
        // side buttons from this value.
        if (delivery) buySellType_ = "1";
        openPanel(delivery ? "1" : "2");
      });
}

void QV_TurnDateDelayVC::openPanel(const std::string& type) {
  // Stored before changeSubmitBtn() is called below, which reads it for the button's title and
  // colour. "1" is a delivery and "2" a neutral declaration.
  orderType_ = type;
  const bool delivery = type == "1";
  panelTitle_->setText(QV_TurnDate_text(delivery ? "delayPanelTitle" : "neutralPanelTitle"));
  commodityLabel_->setText(QV_TurnDate_text("commodityID") + QStringLiteral("：") +
                           QString::fromStdString(chosenCommodity_));
  // A neutral declaration offers no choice of side, so both side buttons are hidden.
  buyBtn_->setVisible(delivery);
  sellBtn_->setVisible(delivery);
  if (delivery) {
    buyBtn_->setBackgroundColor(buySellType_ == "2" ? kDelayGrey : kDelayChosen);
    sellBtn_->setBackgroundColor(buySellType_ == "2" ? kDelayChosen : kDelayGrey);
  }
  changeSubmitBtn();
  // Takes the view's present size just before showing, so the overlay fits without waiting for the
  // next layout pass.
  submitView_->setGeometry(view()->rect());
  backdrop_->setGeometry(view()->rect());
  submitView_->show();
  submitView_->raise();
  table_->setEnabled(false);  // the list waits under the panel
}

void QV_TurnDateDelayVC::buyClicked() {
  buySellType_ = "1";
  buyBtn_->setBackgroundColor(kDelayChosen);
  sellBtn_->setBackgroundColor(kDelayGrey);
  // The submit button's title and colour depend on the side, so each change of side has to refresh
  // it.
  changeSubmitBtn();
}

void QV_TurnDateDelayVC::sellClicked() {
  buySellType_ = "2";
  sellBtn_->setBackgroundColor(kDelayChosen);
  buyBtn_->setBackgroundColor(kDelayGrey);
  changeSubmitBtn();
}

void QV_TurnDateDelayVC::changeSubmitBtn() {
  const bool delivery = orderType_ == "1";
  const bool sell = buySellType_ == "2";
  submitBtn_->setTitle(delivery ? QV_TurnDate_text(sell ? "sellFlag" : "buyFlag") : QV_TurnDate_text("delayButton"));
  // Only the presence of text is tested here; whether it is valid is decided in confirmAndSend().
  // A declaration in flight blocks the button even with both fields filled.
  const bool ready = !priceTF_->text().isEmpty() && !quantityTF_->text().isEmpty() &&
                     !exchanger_->isInFlight("delayorder");
  submitBtn_->setEnabled(ready);
  // Not ready is grey. When ready, only a delivery on the sell side gets the sell colour; a
  // neutral declaration has the buy colour whatever side is stored.
  submitBtn_->setBackgroundColor(!ready ? kDelayGrey : (delivery && sell ? kDelaySell : kDelayBuy));
}

bool QV_TurnDateDelayVC::textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange,
                                                         const QString& replacement) {
  // Deletions always pass, so "105" can be cut down to "05" despite the rule for typing;
  // QV_TurnDate_delayRefusal catches that on submit.
  if (replacement.isEmpty()) return true;
  if (&field == priceTF_) return TradeKit_priceTakesInsertion(field.text(), replacement);
  if (&field == quantityTF_) {
    // One digit at a time, never a leading 0.
    if (replacement.size() != 1 || !replacement.at(0).isDigit()) return false;
    return !(field.text().isEmpty() && replacement == QStringLiteral("0"));
  }
  return true;
}

// Delivery and neutral submissions share one path; confirmAndSend() tells them apart by
// orderType_, not by which handler was called.
void QV_TurnDateDelayVC::submitOrderClicked() {
  recoverViewFrame();
  confirmAndSend();
}

void QV_TurnDateDelayVC::zSubmitBtnClicked() {
  recoverViewFrame();
  confirmAndSend();
}

void QV_TurnDateDelayVC::confirmAndSend() {
  // A card held here means a confirmation is still open. Together with the in-flight test this
  // stops a double tap from leading to two declarations.
  if (card_ || exchanger_->isInFlight("delayorder")) return;
  const std::string price = priceTF_->text().toStdString();
  const std::string quantity = quantityTF_->text().toStdString();
  // The refusal is a text key, so it is translated before it is shown; the panel stays open with
  // the input for correction.
  if (const auto refusal = QV_TurnDate_delayRefusal(price, quantity)) {
    QV_TurnDateTools::tool().processMessage(QV_TurnDate_text(refusal->c_str()).toStdString());
    return;
  }
  const bool delivery = orderType_ == "1";
  const bool sell = buySellType_ == "2";
  TradeKit_OrderCardKeys keys;
  // Titles and button texts come in three sets: delivery sell, delivery buy and neutral. The
  // stored side counts only for a delivery.
  keys.title = delivery ? (sell ? "delaySellTitle" : "delayBuyTitle") : "deleyOrderconfirm";
  keys.confirm = delivery ? (sell ? "delaySellOKAction" : "delayBuyOKAction") : "confirmButtonTitile";
  keys.name = "buyOrSell";
  keys.code = "commodityID";
  keys.quantity = "commodityQuantity";
  keys.price = "commodityPrice";
  keys.priceAsTyped = true;  // what is sent
  TradeKit_OrderFormFields form{chosenCommodity_, price, quantity, "", orderType_};
  const std::string side = QV_TurnDate_text(sell ? "sellFlag" : "buyFlag").toStdString();
  std::weak_ptr<bool> alive = alive_;
  // The card shows the side for a delivery and "--" for a neutral declaration, which it styles
  // like a buy. Its first callback only drops the card, the second drops it and sends; both test
  // the flag because the card may outlive the screen.
  card_ = TradeKit_orderCard(
      QV_TurnDate_Module::kBundleName, !(delivery && sell), delivery ? side : std::string("--"), form,
      [this, alive] {
        if (const auto live = alive.lock(); live && *live) card_.reset();
      },
      [this, alive] {
        if (const auto live = alive.lock(); live && *live) {
          // Released before sending, so that the next attempt is not turned away as if this card
          // were still open.
          card_.reset();
          submitDelayOrder();
        }
      },
      keys);
  platform::ui::Window::presentOnKeyWindow(card_, false);
}

// Sends the declaration from the members and the text fields. It has to run before
// closeSubmitViewClicked(), which empties the fields and the order type.
void QV_TurnDateDelayVC::submitDelayOrder() {
  const auto state = state_.lock();
  if (!state) return;
  auto request = state->newRequest<QV_TurnDateDelayOrderRequsetVO>();
  request->commodityID = chosenCommodity_;
  // No side chosen yet (a neutral declaration first): buy.
  request->bsFlag = buySellType_.empty() ? std::string("1") : buySellType_;
  request->orderType = orderType_;
  // Quantity and price go out as the text that was typed, without conversion to a number, so
  // nothing is rounded on the way.
  request->quantity = quantityTF_->text().toStdString();
  request->price = priceTF_->text().toStdString();
  std::weak_ptr<bool> alive = alive_;
  TradeKit_ChangeActions actions;
  actions.screen = "QV_TurnDateDelayVC";
  actions.errors = &QV_TurnDateTools::tool();
  actions.state = state;
  // The panel disappears at once, but the new query and the clearing of the fields wait until the
  // success alert is closed.
  actions.accepted = [this, alive](const TradeKit_ChangeResult&) {
    submitView_->hide();
    table_->setEnabled(true);
    QV_TurnDate_tellDone("delaySuccess", alive, [this] {
      queryOrderData();
      closeSubmitViewClicked();
    });
  };
  // The only outcome that leaves the panel open and the list disabled; accepted and failed both
  // end in closeSubmitViewClicked().
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    // It may stand: the fields stay for a look at the query tab before another try.
    QV_TurnDateTools::tool().processMessage(QV_TurnDate_text("delayOutcomeUnknown").toStdString());
    queryOrderData();
  };
  // After a definite failure the message is shown and the input discarded, so a new attempt starts
  // again from a row's button.
  actions.failed = [this, state](const TradeKit_ChangeResult& result) {
    TradeKit_showFailure(QV_TurnDateTools::tool(), state, result);
    closeSubmitViewClicked();
  };
  // The key names no commodity, so the screen has one declaration under way at a time, whatever
  // row it came from. The same text is tested in confirmAndSend() and changeSubmitBtn() and must
  // be changed in all three places together.
  TradeKit_sendChange<QV_TurnDateDelayOrderResponseVO>(*this, alive, *exchanger_, "delayorder", request,
                                                       QV_TurnDate_Module::kDelayOrderNotification, actions);
  // Called after the send, so that the button takes account of the request now in flight.
  changeSubmitBtn();
}

// Ends a declaration from any path: the close button, a tap on the backdrop, success or failure.
// The list was disabled by openPanel() and has to be enabled again here.
void QV_TurnDateDelayVC::closeSubmitViewClicked() {
  priceTF_->setText(QString());
  quantityTF_->setText(QString());
  // Back to buy, so a sell chosen earlier does not carry over; a neutral declaration made next
  // sends "1" as its side.
  buySellType_ = "1";
  orderType_.clear();
  submitView_->hide();
  table_->setEnabled(true);
  recoverViewFrame();
}

platform::ui::TableViewCell* QV_TurnDateDelayVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                       platform::ui::IndexPath path) {
  using namespace platform::ui;
  static const QString kIdentifier = QStringLiteral("DelayCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  const int width = Screen::width();
  // Captions and the button's action are set only when a cell is created; the values are filled in
  // on every pass.
  if (!cell) {
    cell = new TableViewCell(kIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    TradeKit_cellLabel(cell, "commodityNameLabel", {12, 6, width / 2 - 16, 22}, 15);
    TradeKit_cellLabel(cell, "commodityIDLabel", {width / 2, 6, width / 2 - 80, 22}, 13, QColor(120, 120, 120));
    const int column = (width - 24) / 4;
    const char* const names[8] = {"buyQuantityLabel",   "sellQuantityLabel",  "todayQuantityLabel", "tradeQuantityLabel",
                                  "todayPriceLabel",    "neutralFlagLabel",   "neutralQuantityLabel", nullptr};
    const char* const captions[8] = {"delayBuyQuantity", "delaySellQuantity", "delayTodayQuantity", "delayTradeQuantity",
                                     "delayTodayPrice",  "delayNeutral",      "delayNeutralQuantity", nullptr};
    // Seven fields in rows of four; the eighth array entry is an unused null. On a 375 wide screen
    // a column is 351 / 4 = 87, so field 5 has its caption at x = 99, y = 62 and its value 14
    // below.
    for (int i = 0; i < 7; ++i) {
      const int x = 12 + (i % 4) * column;
      const int y = 32 + (i / 4) * 30;
      TradeKit_cellLabel(cell, (std::string(names[i]) + "Caption").c_str(), {x, y, column - 2, 14}, 11,
                         QColor(150, 150, 150))
          ->setText(QV_TurnDate_text(captions[i]));
      TradeKit_cellLabel(cell, names[i], {x, y + 14, column - 2, 16}, 13);
    }
    TradeKit_rowButton(cell->contentView(), "delayBtn", QV_TurnDate_text("delayButton"), {width - 66, 4, 54, 26},
                       [this](int at) { delayBtnClicked(at); }, QColor(233, 48, 56));
  }
  // There is one section for each row of data, so the section number indexes dataArray_ directly.
  const QV_TurnDateDelayHqRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  TradeKit_setCellText(cell, "commodityNameLabel", QString::fromStdString(row.commodityName));
  TradeKit_setCellText(cell, "commodityIDLabel", QString::fromStdString(row.commodityID));
  TradeKit_setCellText(cell, "buyQuantityLabel", QString::fromStdString(row.buyQuantity));
  TradeKit_setCellText(cell, "sellQuantityLabel", QString::fromStdString(row.sellQuantity));
  TradeKit_setCellText(cell, "todayQuantityLabel", QString::fromStdString(row.todayQuantity));
  TradeKit_setCellText(cell, "tradeQuantityLabel", QString::fromStdString(row.tradeQuantity));
  TradeKit_setCellText(cell, "todayPriceLabel", QString::fromStdString(row.todayPrice));
  TradeKit_setCellText(cell, "neutralFlagLabel", QString::fromStdString(row.neutralFlag));
  TradeKit_setCellText(cell, "neutralQuantityLabel", QString::fromStdString(row.neutralQuantity));
  // Set on each pass because a reused cell may carry the tag of an earlier section, and
  // delayBtnClicked would then open the panel for the wrong commodity.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
  cell->setObjectName(QStringLiteral("delayHqCard%1").arg(path.section));
  return cell;
}
