/*
 * Builds and runs a panel that buys or sells one commodity. The order record and address must be
 * set before the view loads, because initData reads them to open a channel, make the order
 * exchanger and query on the global queue for the commodity's parameters, a starting price and the
 * quantity. Answers return on the main queue, where the widgets and info_ are changed. Edits lead
 * to changeBuyOrSellButtonColor, which decides whether an order may be placed; a tap then passes
 * through the form check, the confirmation card and the exchanger to handleOrderResult. Queued
 * blocks test alive_ before touching the panel.
 */
#include "QV_Issue/Controller/Issue_OneOrderViewController.h"

#include <QKeyEvent>
#include <cmath>
#include <exception>
#include <initializer_list>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Controller/Issue_OrderCard.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/Tools/Issue_ValidatorRulesTool.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

const QColor kIssueQuickGreen(0, 153, 0);
const QColor kIssueQuickGrey(203, 204, 204);
const QColor kIssueQuickText(51, 51, 51);

// Always two decimals, so 12.5 becomes "12.50". The limit buttons and the suggested price share
// this form, and the limit buttons' titles are later copied into the price field as they stand.
std::string issueQuickMoney(double value) { return platform::numtext::formatC("%.2f", value); }

}  // namespace

// Escape on the panel: the keypad goes when a field is edited, else the panel closes.
class Issue_OneOrderViewController::EscapeFilter : public QObject {
 public:
  // Watches the panel's root view for Escape and passes the key to its controller.
  explicit EscapeFilter(Issue_OneOrderViewController& owner) : owner_(owner) {}

 protected:
  // The type is tested before the cast, since only a KeyPress event is a QKeyEvent. Returning true
  // consumes Escape, so neither the root view nor its parents act on it as well; other events take
  // the default path.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
      return QObject::eventFilter(watched, event);
    owner_.escapePressed();
    return true;
  }

 private:
  // Not owned. The filter is itself a member of this controller, so the reference holds for as
  // long as the filter exists.
  Issue_OneOrderViewController& owner_;
};

Issue_OneOrderViewController::Issue_OneOrderViewController() = default;

// Blocks still queued hold a weak pointer to this flag. A block that runs after this point finds
// the pointer expired or the flag false and leaves without using its captured this.
Issue_OneOrderViewController::~Issue_OneOrderViewController() { *alive_ = false; }

QString Issue_OneOrderViewController::text(const char* key) const {
  return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key);
}

// Builds the widgets once at fixed vertical positions for the current screen width, in a root view
// 246 high. Titles and colours that depend on the side or the commodity are left to initView, but
// the accent is taken here, so the side has to be known before the view loads.
void Issue_OneOrderViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  const QColor accent = isSell() ? kIssue_SellColour : kIssue_BuyColour;
  root_ = new View;
  root_->setObjectName(QStringLiteral("issueQuickOrder"));
  root_->setBackgroundColor(QColor(255, 255, 255));
  root_->resize(width, 246);

  // The three helpers capture locals by reference and are used only while this method runs. What
  // must outlive it, such as a tap handler, is moved into the widget's own action.
  auto label = [&](const char* name, QRect frame, int size) {
    auto* l = new Label(root_);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(QFont(l->font().family(), size));
    l->setTextColor(kIssueQuickText);
    l->setGeometry(frame);
    return l;
  };
  auto button = [&](const char* name, const QString& title, QRect frame, std::function<void()> tapped) {
    auto* b = new Button(title, root_, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(kIssueQuickText);
    b->setGeometry(frame);
    b->addAction([tapped = std::move(tapped)](Button&) { tapped(); });
    return b;
  };
  auto field = [&](const char* name, QRect frame) {
    auto* f = new TextField(root_);
    f->setObjectName(QString::fromLatin1(name));
    f->setBorder(1, accent);
    f->setGeometry(frame);
    return f;
  };
  const int half = width / 2;
  userCommondID_ = label("UserCommondID", QRect(10, 4, width - 20, 20), 12);
  commodityLabel_ = label("commodityLabel", QRect(10, 26, width - 20, 22), 15);
  lowCaption_ = label("lowCaption", QRect(10, 50, 34, 26), 12);
  lowCaption_->setText(text("orderLowerLimit"));
  // The limits share one row, a half each. At width 320 half is 160: the low button runs from 44
  // to 150 and the high button from 198 to 310, leaving the right margin of 10.
  btnLowprice_ = button("btnLowprice", QString(), QRect(44, 50, half - 54, 26), [this] { lowButtonCilck(); });
  hightCaption_ = label("hightCaption", QRect(half + 4, 50, 34, 26), 12);
  hightCaption_->setText(text("orderUpperLimit"));
  btnHightprice_ = button("btnHightprice", QString(), QRect(half + 38, 50, width - half - 48, 26),
                          [this] { hightButtonClick(); });
  for (auto* b : {btnLowprice_, btnHightprice_}) b->setContentHorizontalAlignment(Qt::AlignLeft);

  priceTF_ = field("priceTF", QRect(10, 80, width - 20, 32));
  priceTF_->setKeyboardType(KeyboardType::DecimalPad);
  priceTF_->setDelegate(this);
  // Each keystroke only re-evaluates the order button. The quantity query waits for the end of
  // editing, in textFieldDidEndEditing, which spares a request per character.
  priceTF_->addAction(TextFieldEvent::EditingChanged, [this](TextField&) { changeBuyOrSellButtonColor(); });

  subbtn_ = button("subbtn", QStringLiteral("-"), QRect(10, 118, 36, 32), [this] { subtractsButtonClick(); });
  quantityTF_ = field("quantityTF", QRect(50, 118, width - 100, 32));
  quantityTF_->setKeyboardType(KeyboardType::NumberPad);
  quantityTF_->addAction(TextFieldEvent::EditingChanged, [this](TextField&) { changeBuyOrSellButtonColor(); });
  addbtn_ = button("addbtn", QStringLiteral("+"), QRect(width - 46, 118, 36, 32), [this] { addButtonClick(); });
  for (auto* edited : {priceTF_, quantityTF_}) {
    // Measured anew for each field, because the two can bring up keypads of different heights.
    edited->addAction(TextFieldEvent::EditingDidBegin, [this](TextField& f) { setCompact(!fitsAboveKeypad(f)); });
    edited->addAction(TextFieldEvent::EditingDidEnd, [this](TextField&) {
      // The focus may be moving to the other field: look once it has.
      std::weak_ptr<bool> alive = alive_;
      platform::dispatch::mainQueue().async([this, alive] {
        if (const auto live = alive.lock(); live && *live && !priceTF_->isEditing() && !quantityTF_->isEditing())
          setCompact(false);
      });
    });
  }
  for (auto* b : {subbtn_, addbtn_}) {
    b->setBackgroundColor(accent);
    b->setTitleColor(QColor(255, 255, 255));
  }

  cankaoKemai_ = label("cankaoKemai", QRect(10, 156, 40, 20), 12);
  bsQuantityLabel_ = label("bsQuantityLabel", QRect(50, 156, half - 50, 20), 12);
  bsQuantityLabel_->setTextColor(accent);
  // In the limits' row while the commodity's parameters are missing: why nothing can be ordered.
  noticeLabel_ = label("quickOrderNotice", QRect(10, 50, width - 20, 26), 13);
  noticeLabel_->setTextColor(kIssue_BuyColour);
  noticeLabel_->setAdjustsFontSizeToFitWidth(true);
  noticeLabel_->hide();
  statusLabel_ = label("quickOrderStatus", QRect(half, 156, width - half - 10, 20), 12);
  statusLabel_->setTextColor(kIssue_BuyColour);
  statusLabel_->setTextAlignment(Qt::AlignRight);
  statusLabel_->setAdjustsFontSizeToFitWidth(true);

  // The order button takes two thirds of what the three gaps of 10 leave, in whole pixels. At
  // width 320 that is 290 * 2 / 3 = 193, so the cancel button starts at 213, is 97 wide and ends
  // at 310.
  const int orderWidth = (width - 30) * 2 / 3;
  buttonBuy_ = button("buttonBuy", QString(), QRect(10, 186, orderWidth, 40), [this] { buttonBuyOrderClick(); });
  setFormReturnButton(root_, buttonBuy_);
  buttonBuy_->setTitleColor(QColor(255, 255, 255));
  buttonBuy_->setCornerRadius(4);
  buttonCancel_ = button("buttonCancel", text("quickOrderCancel"), QRect(20 + orderWidth, 186, width - 30 - orderWidth, 40),
                         [this] { buttonCancelClick(); });
  buttonCancel_->setBorderWidth(1);
  buttonCancel_->setBorderColor(kIssueQuickGrey);
  buttonCancel_->setCornerRadius(4);
  setView(root_);
}

// initData only queues its queries, and their result is applied by a later block on the main
// queue. That block relies on initView having run, since it uses the keypad initView makes.
void Issue_OneOrderViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  initData();
  initView();
  // A click on the panel's own background gives it the keyboard focus, so Escape still reaches the
  // filter when no field is edited.
  root_->setFocusPolicy(Qt::ClickFocus);
  escapeFilter_ = std::make_unique<EscapeFilter>(*this);
  root_->installEventFilter(escapeFilter_.get());
  std::weak_ptr<bool> alive = alive_;
  // A note without a price text under the key is ignored. The text is copied into the block, and
  // whether the panel still exists is tested when the block runs, not when it is queued.
  priceToken_ = platform::NotificationCenter::defaultCenter().addObserver(
      kIssue_QuotationSenderPrice, [this, alive](const platform::Notification& note) {
        const auto* price = note.value<std::string>(kIssue_QuotationSenderPriceKey);
        if (!price) return;
        platform::dispatch::mainQueue().async([this, alive, text = *price] {
          if (const auto live = alive.lock(); live && *live) changPrice(text);
        });
      });
}

void Issue_OneOrderViewController::viewWillAppear(bool animated) {
  Issue_BaseViewController::viewWillAppear(animated);
  root_->setBackgroundColor(QColor(255, 255, 255));
}

void Issue_OneOrderViewController::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  // Escape reaches the panel from its fields and from the panel itself.
  root_->setFocus();
}

// Runs twice when all goes well: at load, with info_ empty, and again once the commodity's
// parameters are in. Whatever is added here must therefore bear repeating.
void Issue_OneOrderViewController::initView() {
  const bool sell = isSell();
  const QColor accent = sell ? kIssue_SellColour : kIssue_BuyColour;
  buttonBuy_->setTitle(text(sell ? "sell" : "buy"));
  buttonBuy_->setBackgroundColor(accent);
  buttonBuy_->setBackgroundColor(kIssueQuickGrey, platform::ui::ControlState::Disabled);
  priceTF_->setPlaceholder(text(sell ? "sellPrice" : "buyPrice"));
  quantityTF_->setPlaceholder(text(sell ? "sellQuerty" : "buyQuerty"));
  cankaoKemai_->setText(text(sell ? "sellQuantity" : "buyQuantity"));
  userCommondID_->setText(QStringLiteral("%1  %2").arg(QString::fromStdString(oneOrderVO_.marketName.value_or("")),
                                                       QString::fromStdString(oneOrderVO_.traderID.value_or(""))));
  // The limits show once the commodity's parameters are in.
  for (QWidget* limit : std::initializer_list<QWidget*>{lowCaption_, btnLowprice_, hightCaption_, btnHightprice_})
    limit->setVisible(info_.has_value());
  if (info_) noticeLabel_->hide();
  if (info_) {
    commodityLabel_->setText(QStringLiteral("%1  %2").arg(QString::fromStdString(info_->commodityName.value_or("")),
                                                          QString::fromStdString(info_->commodityID.value_or(""))));
    const double prevClear = info_->prevClear();
    btnLowprice_->setTitle(QString::fromStdString(issueQuickMoney(info_->spreadDown())));
    // A limit below the previous clearing price is green, otherwise it has the buy colour. With a
    // previous price of 10, a low limit of 9 shows as a green "9.00" and a high limit of 11 as
    // "11.00" in the buy colour; an equal price counts as not below.
    btnLowprice_->setTitleColor(info_->spreadDown() < prevClear ? kIssueQuickGreen : kIssue_BuyColour);
    btnHightprice_->setTitle(QString::fromStdString(issueQuickMoney(info_->spreadUp())));
    btnHightprice_->setTitleColor(info_->spreadUp() < prevClear ? kIssueQuickGreen : kIssue_BuyColour);
  }
  // Made on the first run only; the second run keeps the same keypad and whatever it has been told
  // since.
  if (!priceNumberView_) {
    // The keypad becomes the quantity field's text delegate and input view.
    priceNumberView_ = new Issue_PriceNumberKeyboardViewTool(quantityTF_, 0, {});
    priceNumberView_->setDelegate(this);
  }
  changeBuyOrSellButtonColor();
}

// Opens the channel and makes the exchanger, then queues three exchanges: the commodity's
// parameters, its market data and the quantity. They run in this order because the quantity
// request carries the price found in the market data. If one fails it is logged and the others are
// still tried.
void Issue_OneOrderViewController::initData() {
  const std::string code = oneOrderVO_.commodityID.value_or("");
  try {
    httpTrade_ = std::make_shared<HttpTrade>(std::optional<std::string>(commodityURL_));
  } catch (const std::exception& e) {
    // No usable address: the panel shows, asks nothing and sends nothing.
    VLOG_ERROR("Issue_OneOrderViewController occur error=%s", e.what());
    return;
  }
  exchanger_ = std::make_unique<Issue_OrderExchanger>(httpTrade_, oneOrderVO_.traderID.value_or(""),
                                                      oneOrderVO_.sessionID.value_or(""));
  if (code.empty()) return;  // without a commodity nothing is asked
  // The block on the global queue works on these copies alone and uses no member of the panel. The
  // shared channel stays alive through the exchanges even if the panel goes first.
  auto channel = httpTrade_;
  const OneOrderVO order = oneOrderVO_;
  const bool sell = isSell();
  std::weak_ptr<bool> alive = alive_;
  // Numbers the quantity question. If the user changes the price while the three exchanges run,
  // senderIssue_QueryBSQuantityResponseVO takes a higher number and the quantity found here is no
  // longer shown.
  const std::uint64_t asked = ++quantityAsked_;
  platform::dispatch::globalQueue().async([this, alive, channel, order, code, sell, asked] {
    auto failed = [](const char* step, const std::string& message) {
      VLOG_ERROR("Issue_OneOrderViewController occur error=%s (%s)", message.c_str(), step);
    };
    auto commodityRequest = std::make_shared<Issue_CommodityQueryRequestVO>();
    commodityRequest->userID = order.traderID;
    commodityRequest->commodityID = code;
    commodityRequest->sessionID = order.sessionID;
    const auto commodity = TradeKit_exchange<Issue_CommodityQueryResponseVO>(*channel, commodityRequest);
    if (!commodity.accepted()) failed("query_commodity", commodity.message);
    std::optional<Issue_CommodityQueryInfo> info;
    // accepted() comes first because the reply is read only on an accepted answer. Each optional
    // level of the record is then tested in turn, and the first row is taken as the commodity.
    if (commodity.accepted() && commodity.reply->resultList && commodity.reply->resultList->commodityQueryArray &&
        !commodity.reply->resultList->commodityQueryArray->empty())
      info = commodity.reply->resultList->commodityQueryArray->front();
    // Without the commodity's parameters nothing can be ordered: the panel says why.
    std::string missing;
    // Only a refusal that brings a message fills this text. An accepted answer without rows, or a
    // failure without words, leaves it empty, and the main queue block then shows the general
    // notice instead.
    if (!info) missing = commodity.accepted() || commodity.message.empty() ? std::string() : commodity.message;

    auto dataRequest = std::make_shared<Issue_CommodityDataQueryRequestVO>();
    dataRequest->userID = order.traderID;
    dataRequest->commodityID = code;
    dataRequest->sessionID = order.sessionID;
    const auto data = TradeKit_exchange<Issue_CommodityDataQueryResponseVO>(*channel, dataRequest);
    if (!data.accepted()) failed("commodity_data_query", data.message);
    double price = 0;
    if (data.accepted() && data.reply->resultList && data.reply->resultList->commodityDataArray &&
        !data.reply->resultList->commodityDataArray->empty()) {
      const Issue_CommodityDataInfo& row = data.reply->resultList->commodityDataArray->front();
      if (row.bslInfoList && row.bslInfoList->bslInfoArray && !row.bslInfoList->bslInfoArray->empty()) {
        const Issue_BSLInfo& best = row.bslInfoList->bslInfoArray->front();
        // The starting price comes from the opposite side of the first book row. With a buy price
        // of 9.98 and a sell price of 10.02, a sale starts at 9.98 and a purchase at 10.02.
        price = sell ? best.buyPrice() : best.sellPrice();
      }
      // A missing book or a zero on the needed side falls back to the last price. If that is zero
      // too, the price text stays empty and the price field is not filled.
      if (price == 0) price = row.last();
    }
    const std::string priceText = price != 0 ? issueQuickMoney(price) : std::string();

    std::optional<double> quantity;
    // A sale can ask without a price, a purchase cannot; senderIssue_QueryBSQuantityResponseVO
    // keeps the same rule. When nothing is asked, quantity stays empty and the label is left
    // alone.
    if (sell || !priceText.empty()) {
      auto quantityRequest = std::make_shared<Issue_QueryBSQuantityRequestVO>();
      quantityRequest->userID = order.traderID;
      quantityRequest->commodityID = code;
      quantityRequest->direction = sell ? "2" : "1";
      quantityRequest->price = priceText;
      quantityRequest->sessionID = order.sessionID;
      const auto answer = TradeKit_exchange<Issue_QueryBSQuantityResponseVO>(*channel, quantityRequest);
      if (answer.accepted() && answer.reply->result)
        quantity = answer.reply->result->quantity();
      else
        failed("query_buy_or_sell_quantity", answer.message);
    }
    platform::dispatch::mainQueue().async([this, alive, info, missing, priceText, quantity, asked] {
      if (const auto live = alive.lock(); !live || !*live) return;
      if (info) {
        // info_ must be set before initView runs, because initView shows the limits and the
        // commodity's name only when it finds it.
        info_ = info;
        initView();
      } else {
        noticeLabel_->setText(missing.empty() ? text("quickOrderNoCommodity")
                                              : text("quickOrderRefused") + QString::fromStdString(missing));
        noticeLabel_->show();
      }
      // The suggestion goes only into an empty field, so a price typed or tapped while the queries
      // ran is kept.
      if (!priceText.empty() && priceTF_->text().isEmpty()) priceTF_->setText(QString::fromStdString(priceText));
      if (quantity && asked == quantityAsked_) {
        // Fractions are cut off, not rounded: 12.9 becomes 12, so the panel never shows more than
        // the answer allows. The label and the keypad are given the same whole number.
        const auto whole = static_cast<std::int64_t>(std::trunc(*quantity));
        bsQuantityLabel_->setText(QString::number(whole));
        priceNumberView_->setStorehouseNumber(whole);
      }
    });
  });
}

// Asks for the quantity at the price now in the field. Nothing is sent without a commodity or a
// channel, or for a purchase without a price. The request is filled here, before the block is
// queued, so later edits do not alter it.
void Issue_OneOrderViewController::senderIssue_QueryBSQuantityResponseVO() {
  const std::string code = oneOrderVO_.commodityID.value_or("");
  const std::string price = priceTF_->text().toStdString();
  if (code.empty() || !httpTrade_ || (!isSell() && price.empty())) return;
  auto request = std::make_shared<Issue_QueryBSQuantityRequestVO>();
  request->userID = oneOrderVO_.traderID;
  request->commodityID = code;
  request->direction = isSell() ? "2" : "1";
  request->price = price;
  request->sessionID = oneOrderVO_.sessionID;
  // Answers may come back out of order. If question 4 is answered after question 5 was asked, its
  // number no longer equals quantityAsked_ and the answer is dropped.
  const std::uint64_t asked = ++quantityAsked_;
  std::weak_ptr<bool> alive = alive_;
  auto channel = httpTrade_;
  platform::dispatch::globalQueue().async([this, alive, channel, request, asked] {
    const auto answer = TradeKit_exchange<Issue_QueryBSQuantityResponseVO>(*channel, request);
    // A failed query is only logged; the quantity already on the panel stays.
    if (!answer.accepted() || !answer.reply->result) {
      VLOG_ERROR("Issue_OneOrderViewController occur error=%s", answer.message.c_str());
      return;
    }
    const auto whole = static_cast<std::int64_t>(std::trunc(answer.reply->result->quantity()));
    platform::dispatch::mainQueue().async([this, alive, asked, whole] {
      // Only the latest question's answer is shown.
      if (const auto live = alive.lock(); !live || !*live || asked != quantityAsked_) return;
      bsQuantityLabel_->setText(QString::number(whole));
      priceNumberView_->setStorehouseNumber(whole);
    });
  });
}

// The one place that weighs up all conditions for enabling the order button, so call it after any
// change to the price, the quantity, info_, the card or the sending state. It does nothing before
// the view is built.
void Issue_OneOrderViewController::changeBuyOrSellButtonColor() {
  if (!buttonBuy_) return;
  const std::string price = priceTF_->text().toStdString();
  const double low = info_ ? info_->spreadDown() : 0;
  const double high = info_ ? info_->spreadUp() : 0;
  const double value = platform::numtext::doubleValue(price);
  // Both limits are themselves allowed: with 9.00 to 11.00, "11.00" passes and "11.01" does not.
  // Without info_ the price counts as wrong at once, so the zeros standing in for the limits
  // decide nothing.
  const bool priceWrong = !info_ || !Issue_ValidatorRulesTool::isDoubleValue(std::string_view(price)) || value < low ||
                          value > high;
  const std::string quantity = quantityTF_->text().toStdString();
  const bool quantityWrong = quantity.empty() || platform::numtext::intValue(quantity) <= 0;
  const bool sending = exchanger_ && exchanger_->isSubmitting();
  // A card on show or an order under way also disables the button, so a second order cannot be
  // started from it before the first is settled.
  buttonBuy_->setEnabled(!priceWrong && !quantityWrong && !sending && !card_);
}

void Issue_OneOrderViewController::changPrice(const std::string& priceText) {
  if (!priceTF_) return;
  // A positive price is taken, also one below 1.
  if (!Issue_ValidatorRulesTool::isDoubleValue(std::string_view(priceText)) ||
      !(platform::numtext::doubleValue(priceText) > 0))
    return;
  priceTF_->setText(QString::fromStdString(priceText));
}

bool Issue_OneOrderViewController::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                   platform::ui::TextRange /*range*/,
                                                                   const QString& replacement) {
  // A deletion is always allowed (the edit re-evaluates the order button);
  // an insertion only while the text has fewer than two decimals.
  return TradeKit_priceTakesInsertion(field.text(), replacement);
}

// Only the end of a price edit asks again, as the request carries no order quantity.
void Issue_OneOrderViewController::textFieldDidEndEditing(platform::ui::TextField& field) {
  if (&field == priceTF_) senderIssue_QueryBSQuantityResponseVO();
}

void Issue_OneOrderViewController::numberDidChange(void* /*sender*/, platform::ui::TextField& /*field*/) {
  changeBuyOrSellButtonColor();
}

// The step is worked out from the field's text and the quantity on the label, which is empty until
// an answer has come. The button is re-evaluated explicitly after the text is set.
void Issue_OneOrderViewController::subtractsButtonClick() {
  quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), false, bsQuantityLabel_->text()));
  changeBuyOrSellButtonColor();
}

void Issue_OneOrderViewController::addButtonClick() {
  quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), true, bsQuantityLabel_->text()));
  changeBuyOrSellButtonColor();
}

// The button is hidden until info_ is in, so by the time it can be tapped its title is a price. A
// new price can change the quantity, hence the query.
void Issue_OneOrderViewController::lowButtonCilck() {
  priceTF_->setText(btnLowprice_->title());
  changeBuyOrSellButtonColor();
  senderIssue_QueryBSQuantityResponseVO();
}

void Issue_OneOrderViewController::hightButtonClick() {
  priceTF_->setText(btnHightprice_->title());
  changeBuyOrSellButtonColor();
  senderIssue_QueryBSQuantityResponseVO();
}

// Reads the form, has it checked and opens the confirmation card; nothing is sent from here. The
// checks are made again rather than left to the button's enabled state, since this method is
// public and can be called without a tap.
void Issue_OneOrderViewController::buttonBuyOrderClick() {
  loadViewIfNeeded();
  if ((exchanger_ && exchanger_->isSubmitting()) || card_) return;  // inert until the outcome is in
  // Editing ends before the fields are read. For the price field this also runs
  // textFieldDidEndEditing, which may ask for the quantity again.
  platform::ui::endEditingIn(root_);
  const Issue_OrderFormFields form{info_ ? info_->commodityID.value_or("") : std::string(),
                                   priceTF_->text().toStdString(), quantityTF_->text().toStdString(),
                                   bsQuantityLabel_->text().toStdString()};
  // Without the commodity's parameters nothing is sent.
  if (const auto refusal = Issue_orderFormRefusal(form, info_ ? &*info_ : nullptr, isSell())) {
    showAlert(text(refusal->c_str()), false);
    return;
  }
  if (!exchanger_) return;  // no channel: the parameters never came, so this is not reached
  showOrderVC();
}

// info_ and exchanger_ must both be set: the first is dereferenced here, the second in submitOrder
// once the card is confirmed.
void Issue_OneOrderViewController::showOrderVC() {
  const Issue_OrderFormFields form{info_->commodityID.value_or(""), priceTF_->text().toStdString(),
                                   quantityTF_->text().toStdString(), bsQuantityLabel_->text().toStdString()};
  const std::string name = info_->commodityName.value_or("");
  // The order the card shows is the one sent, whatever the panel holds by then.
  card_.showOrder(
      form,
      [&](const Issue_OrderFormFields& order, std::function<void()> cancel, std::function<void()> confirm) {
        return Issue_orderCard(!isSell(), name, order, std::move(cancel), std::move(confirm));
      },
      [this](const Issue_OrderFormFields& order) { submitOrder(order); }, [this] { changeBuyOrSellButtonColor(); });
  buttonBuy_->setEnabled(false);
}

// Hands the confirmed order to the exchanger, with "2" for a sale and "1" for a purchase. The
// activity indicator appears only if the exchanger took the order, and handleOrderResult hides it
// again.
void Issue_OneOrderViewController::submitOrder(const Issue_OrderFormFields& order) {
  std::weak_ptr<bool> alive = alive_;
  const bool sent = exchanger_->submit(isSell() ? "2" : "1", order, [this, alive](const Issue_OrderResult& result) {
    if (const auto live = alive.lock(); live && *live) handleOrderResult(result);
  });
  if (sent) {
    statusLabel_->setText(QString());
    showActivityIndicatorView();
  }
  changeBuyOrSellButtonColor();
}

// Ends the waiting state first, whatever the outcome, then acts on it. Accepted closes the panel
// once the alert is confirmed, and Unknown closes it at once. Refused closes it only if the code
// ends the session, Invalid leaves it open with the fields as they were, and Dropped shows
// nothing.
void Issue_OneOrderViewController::handleOrderResult(const Issue_OrderResult& result) {
  hideActivityIndicatorView();
  changeBuyOrSellButtonColor();
  switch (result.outcome) {
    case Issue_OrderOutcome::Accepted: {
      auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), text("orderSuccess"));
      std::weak_ptr<bool> alive = alive_;
      alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, alive] {
        if (const auto live = alive.lock(); !live || !*live) return;
        // Must come before the fields are cleared: it reads the price from the field, and a
        // purchase with an empty price would ask nothing.
        senderIssue_QueryBSQuantityResponseVO();
        priceTF_->setText(QString());
        quantityTF_->setText(QString());
        bsQuantityLabel_->setText(QString());
        changeBuyOrSellButtonColor();
        close();
      });
      platform::ui::Window::presentOnKeyWindow(alert, true);
      break;
    }
    case Issue_OrderOutcome::Refused:
      showAlert(QString::fromStdString(result.message), Issue_ProcessErrorTool::endsSession(result.code));
      break;
    case Issue_OrderOutcome::Invalid: showAlert(QString::fromStdString(result.message), false); break;
    case Issue_OrderOutcome::Unknown:
      // The order may stand: nothing is left to send it again with; the
      // panel says so and closes, and the module's lists query again.
      priceTF_->setText(QString());
      quantityTF_->setText(QString());
      bsQuantityLabel_->setText(QString());
      statusLabel_->setText(text("orderOutcomeUnknownShort"));
      changeBuyOrSellButtonColor();
      showAlert(text("orderOutcomeUnknown"), false);
      close();
      break;
    case Issue_OrderOutcome::Dropped: break;
  }
}

// The alert is presented on the key window and can outlast the panel, as it may after an unknown
// outcome. Its action therefore tests alive_ before it closes anything.
void Issue_OneOrderViewController::showAlert(const QString& message, bool closeAfter) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), message);
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, alive, closeAfter] {
    if (const auto live = alive.lock(); live && *live && closeAfter) close();
  });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

bool Issue_OneOrderViewController::fitsAboveKeypad(const platform::ui::TextField& field) const {
  // The window stands whole on the keypad (the screen behind keeps its
  // size) when the screen has room for both.
  const QWidget* host = root_ ? root_->parentWidget() : nullptr;
  if (!host) return true;
  int keypad = field.inputView() ? field.inputView()->height() : int(platform::ui::keyboard::kDefaultHeight);
  if (field.inputAccessoryView()) keypad += field.inputAccessoryView()->height();
  // The full height is compared even while the panel is compact, so the answer does not depend on
  // the present state: 170 + 76 gives 246 again. With a keypad of 300 and an accessory of 40 the
  // host must be at least 586 high.
  const int fullHeight = root_->height() + (compact_ ? kCompactLift : 0);
  return fullHeight + keypad <= host->height();
}

// Switches between the full and the compact layout. The first test matters because the rows are
// moved by a relative distance: applying the same state twice would shift them twice.
void Issue_OneOrderViewController::setCompact(bool compact) {
  if (compact == compact_ || !root_) return;
  compact_ = compact;
  // While a field is edited on a screen too low for the whole window and its
  // keypad, the rows above the price give their room up.
  const int shift = compact ? -kCompactLift : kCompactLift;
  // Every row below the limits has to be in this list. The price field goes from 80 to 4 and the
  // order button from 186 to 110, into the room of the rows hidden next.
  for (QWidget* row : std::initializer_list<QWidget*>{priceTF_, subbtn_, quantityTF_, addbtn_, cankaoKemai_,
                                                      bsQuantityLabel_, statusLabel_, buttonBuy_, buttonCancel_})
    row->move(row->x(), row->y() + shift);
  userCommondID_->setVisible(!compact);
  commodityLabel_->setVisible(!compact);
  for (QWidget* limit : std::initializer_list<QWidget*>{lowCaption_, btnLowprice_, hightCaption_, btnHightprice_})
    limit->setVisible(!compact && info_.has_value());
  // The notice shares the limits' row, so it returns only when there are no parameters and a
  // reason was actually set.
  noticeLabel_->setVisible(!compact && !info_ && !noticeLabel_->text().isEmpty());
  const QRect frame = root_->geometry();
  // The top edge moves by as much as the height changes, which keeps the bottom in place. A panel
  // at y 354 with height 246 becomes y 430 with height 170, and both end at 600.
  root_->setGeometry(frame.x(), frame.y() - shift, frame.width(), frame.height() + shift);
}

void Issue_OneOrderViewController::buttonCancelClick() { close(); }

void Issue_OneOrderViewController::escapePressed() {
  QWidget* editing = platform::ui::firstResponder();
  if (editing && root_->isAncestorOf(editing)) {
    platform::ui::endEditingIn(root_);
    // With the focus back on the root view, the next Escape arrives here again and closes the
    // panel.
    root_->setFocus();
    return;
  }
  close();
}

// Runs once; closed_ is set before anything else, so a further call, even one caused by the steps
// below, returns at once. Removal from the host is the last step, and callers do nothing more with
// the panel after it.
void Issue_OneOrderViewController::close() {
  if (closed_) return;
  closed_ = true;
  platform::ui::endEditingIn(root_);
  removeFromParentViewController();
}
