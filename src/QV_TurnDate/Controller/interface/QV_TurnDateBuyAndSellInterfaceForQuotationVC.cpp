/*
 * Runs a compact order window for one commodity on one side, with three order types, a price, a
 * quantity and a confirmation card. Once the controls exist, a worker makes three queries and one
 * main-thread block fills in the limits, starting price and direct breeds. A new price or type
 * asks again how much can be traded; that number feeds the keypad and the check before the card.
 * The address must give a channel first: without it channel_ and exchanger_ stay null, and the
 * methods needing them return early. Posted blocks test a weak flag before touching members.
 */
#include "QV_TurnDate/Controller/interface/QV_TurnDateBuyAndSellInterfaceForQuotationVC.h"

#include <algorithm>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/TradeKit_Entry.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDate_Keypad.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

const QColor kQuickBuy(231, 47, 46);
const QColor kQuickSell(70, 145, 241);
const QColor kQuickGrey(166, 166, 166);
// The observer in viewDidLoad listens under this name and reads this key as a std::string, so
// whoever posts the price must use the same two strings and that type.
constexpr const char* kQuickSenderPrice = "quotationSenderPrice";
constexpr const char* kQuickSenderPriceKey = "price";

// For prices and limits already read into a double. Price text that arrives by notification goes
// through changPrice, which rounds it as text instead.
std::string quickMoney(double value) { return platform::numtext::formatC("%.2f", value); }
// An absent text counts as 0, which initData treats as "no price here" and so moves on to its next
// source.
double quickNumberOf(const velk::Text& text) { return text ? platform::numtext::doubleValue(*text) : 0; }

}  // namespace

// Returns the text key of the first objection, or nothing when the order may go to the card. The
// form's own checks run before the trade right, so a trader hears about a bad entry before a
// missing right. The caller turns the key into words.
std::optional<std::string> QV_TurnDate_quickOrderRefusal(const QV_TurnDateCommodityQueryRepRecVO& commodity,
                                                         bool direct, bool sell, const std::string& type,
                                                         const std::string& price, const std::string& quantity,
                                                         const std::string& available) {
  TradeKit_OrderCheckKeys keys;
  keys.quantityTooLong = "tfQuantityIsLong";
  // An open ("1") is limited by money, while a close or a turn is limited by the holding, so the
  // same shortage needs a different message.
  keys.notEnough = type == "1" ? "moneyNotEnough" : "stockNotEnough";
  keys.wholeQuantity = true;
  const TradeKit_TicketCommodity ticket = QV_TurnDate_ticketCommodity(commodity);
  TradeKit_OrderFormFields fields{ticket.code, price, quantity, available, type};
  if (auto refusal = TradeKit_orderFormRefusal(fields, &ticket, sell, keys)) return refusal;
  return QV_TurnDate_tradeRightRefusal(commodity, direct, sell, type);
}

QV_TurnDateBuyAndSellInterfaceForQuotationVC::QV_TurnDateBuyAndSellInterfaceForQuotationVC() = default;

// Blocks still queued for the main thread either fail to lock the flag or read false from it. Both
// make them return before they reach a member of the destroyed window.
QV_TurnDateBuyAndSellInterfaceForQuotationVC::~QV_TurnDateBuyAndSellInterfaceForQuotationVC() { *alive_ = false; }

// Builds the controls by hand for the screen's width. The side decides colours, captions and
// placeholders once here, and the small lambdas keep each group of controls alike. Nothing is
// asked of the server yet; viewDidLoad does that after the controls exist.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  const QColor side = isSell() ? kQuickSell : kQuickBuy;
  root_ = new View;
  root_->setObjectName(QStringLiteral("QV_TurnDateBuyAndSellInterfaceForQuotationVC"));
  root_->setBackgroundColor(QColor(255, 255, 255));
  root_->resize(width, kHeight);
  auto label = [&](const char* name, QRect frame, int size, const QColor& colour = QColor(51, 51, 51)) {
    auto* l = new Label(root_);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(frame);
    QFont font = l->font();
    font.setPixelSize(size);
    l->setFont(font);
    l->setTextColor(colour);
    return l;
  };
  tradeIDLabel_ = label("tradeIDLabel", {10, 4, width / 2 - 10, 20}, 12, QColor(120, 120, 120));
  tradeIDLabel_->setAdjustsFontSizeToFitWidth(true);
  tradeIDLabel_->setText(QStringLiteral("%1  %2").arg(QString::fromStdString(oneOrderVO_.marketName.value_or("")),
                                                      QString::fromStdString(oneOrderVO_.traderID.value_or(""))));
  commodityNameLabel_ = label("commdityNameLabel", {width / 2, 4, width / 2 - 10, 20}, 13);
  commodityNameLabel_->setAdjustsFontSizeToFitWidth(true);
  commodityNameLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const char* const buyKeys[3] = {"rbBuy", "rotBuy", "turnBuy"};
  const char* const sellKeys[3] = {"rbSell", "rotSell", "turnSell"};
  // Takes off two margins of 10 and two gaps of 4. At a width of 320 this is 292 / 3 = 97, so the
  // buttons start at 10, 111 and 212 and the last ends at 309.
  const int typeWidth = (width - 20 - 8) / 3;
  for (int i = 0; i < 3; ++i) {
    auto* b = new Button(QV_TurnDate_text(isSell() ? sellKeys[i] : buyKeys[i]), root_, Button::Type::Custom);
    b->setObjectName(QStringLiteral("quickOrderType%1").arg(i + 1));
    b->setTitleColor(QColor(255, 255, 255));
    b->setCornerRadius(3);
    b->setGeometry(10 + i * (typeWidth + 4), 28, typeWidth, 26);
    // The position gives the order type: the first button stands for "1", the third for "3".
    // changeBtnColor relies on the same rule to find the lit button.
    const std::string type = std::to_string(i + 1);
    b->addAction([this, type](Button&) { selectOrderType(type); });
    typeButtons_.push_back(b);
  }
  auto limit = [&](const char* name, int x, std::function<void()> tapped) {
    // The title starts empty and is filled by showCommodity once the limits are known. The tap
    // handlers read the price back from that title.
    auto* b = new Button(QString(), root_, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(side);
    b->setTitleFont(QFont(b->font().family(), 11));
    b->setGeometry(x, 58, (width - 20) / 2, 22);
    b->addAction([tapped = std::move(tapped)](Button&) { tapped(); });
    return b;
  };
  lowestBtn_ = limit("lowestBtn", 10, [this] { lowestBtnClicked(); });
  highestBtn_ = limit("highestBtn", 10 + (width - 20) / 2, [this] { highestBtnClicked(); });
  auto field = [&](const char* name, const char* placeholderKey, int y) {
    auto* f = new TextField(root_);
    f->setObjectName(QString::fromLatin1(name));
    f->setPlaceholder(QV_TurnDate_text(placeholderKey));
    f->setBorder(1, side);
    f->setTextAlignment(Qt::AlignHCenter);
    f->setGeometry(46, y, width - 92, 32);
    // Typing only refreshes the submit button. The methods here that set a field's text in code
    // call changeSubmitBtn themselves and do not count on this event.
    f->addAction(TextFieldEvent::EditingChanged, [this](TextField&) { changeSubmitBtn(); });
    return f;
  };
  priceTF_ = field("quickPriceTF", isSell() ? "sellPrice" : "buyPrice", 84);
  priceTF_->setKeyboardType(KeyboardType::DecimalPad);
  // Only the price field gets this delegate here, so that its insertions are filtered and the end
  // of its editing asks for the tradable quantity again.
  priceTF_->setDelegate(this);
  quantityTF_ = field("quickQuantityTF", isSell() ? "sellQuantity" : "buyQuantity", 122);
  quantityTF_->setKeyboardType(KeyboardType::NumberPad);
  auto stepper = [&](const char* name, const QString& title, int x, std::function<void()> tapped) {
    auto* b = new Button(title, root_, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(QColor(255, 255, 255));
    b->setBackgroundColor(side);
    b->setGeometry(x, 122, 32, 32);
    b->addAction([tapped = std::move(tapped)](Button&) { tapped(); });
    return b;
  };
  reduceBtn_ = stepper("reduceBtn", QStringLiteral("-"), 10, [this] { reduseBtnClicked(); });
  addBtn_ = stepper("addBtn", QStringLiteral("+"), width - 42, [this] { addBtnClicked(); });
  canTradeNameLabel_ = label("canTradeNameLabel", {10, 160, 60, 20}, 12, QColor(120, 120, 120));
  canTradeLabel_ = label("canTradeLabel", {72, 160, width / 2, 20}, 12, side);
  submitBtn_ = new Button(QV_TurnDate_text(isSell() ? "tradeSell" : "tradeBuy"), root_, Button::Type::Custom);
  submitBtn_->setObjectName(QStringLiteral("quickSubmitBtn"));
  submitBtn_->setTitleColor(QColor(255, 255, 255));
  submitBtn_->setCornerRadius(4);
  // Submit takes two thirds of the width left after three spaces of 10, and cancel one third. At
  // 320 that is 193 and 96, with cancel starting at 213 and ending at 309.
  submitBtn_->setGeometry(10, 190, (width - 30) * 2 / 3, 38);
  submitBtn_->addAction([this](Button&) { submitBtnClicked(); });
  cancelBtn_ = new Button(QV_TurnDate_text("cancelButtonTitile"), root_, Button::Type::Custom);
  cancelBtn_->setObjectName(QStringLiteral("quickCancelBtn"));
  cancelBtn_->setTitleColor(QColor(51, 51, 51));
  cancelBtn_->setBorderWidth(1);
  cancelBtn_->setBorderColor(kQuickGrey);
  cancelBtn_->setCornerRadius(4);
  cancelBtn_->setGeometry(20 + (width - 30) * 2 / 3, 190, (width - 30) / 3, 38);
  cancelBtn_->addAction([this](Button&) { cancelBtnClicked(); });
  // The keypad edits the quantity; the window refreshes its button after each key.
  priceNumberView_ = new TradeKit_PriceNumberKeyboardView(QV_TurnDate_keypadLook(), quantityTF_, 0, {});
  // The keypad was created with a holding of 0; the first accepted answer in searchBSQuanrity
  // gives it the real number.
  priceNumberView_->setDelegate(this);
  setView(root_);
}

// Puts the window into its waiting state before any answer can arrive: the current type is lit,
// submit follows the empty fields and the limit buttons are off because rec_ is not set. initData
// comes last because its answers write to these same controls.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::viewDidLoad() {
  QV_TurnDateBaseVC::viewDidLoad();
  std::weak_ptr<bool> alive = alive_;
  // Posted on the main thread by the detail screen; the price is decimal text.
  priceToken_ = platform::NotificationCenter::defaultCenter().addObserver(
      kQuickSenderPrice, [this, alive](const platform::Notification& note) {
        const auto* price = note.value<std::string>(kQuickSenderPriceKey);
        if (!price) return;
        // The text is copied because the block below runs later, when the notification and the
        // string it points to may be gone.
        const std::string text = *price;
        platform::dispatch::mainQueue().async([this, alive, text] {
          if (const auto live = alive.lock(); live && *live) changPrice(text);
        });
      });
  changeBtnColor();
  changeSubmitBtn();
  showCommodity();
  addToolbarToKeyboard();
  initData();
}

// Opens the channel, then loads what the window needs in one worker block and applies it in one
// main-thread block. If the address is rejected, the early return leaves exchanger_ null, which
// submitBtnClicked tests before anything else.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::initData() {
  const std::string code = oneOrderVO_.commodityID.value_or("");
  try {
    channel_ = std::make_shared<HttpTrade>(std::optional<std::string>(commodityURL_));
  } catch (const std::exception& e) {
    // No usable address: the window shows, asks nothing and sends nothing.
    VLOG_ERROR("QV_TurnDateBuyAndSellInterfaceForQuotationVC occur error=%s", e.what());
    return;
  }
  exchanger_ = std::make_unique<TradeKit_ChangeExchanger>(channel_, oneOrderVO_.traderID.value_or(""),
                                                          oneOrderVO_.sessionID.value_or(""));
  // The worker gets its own copies of the channel, order and side, so it reads no member while the
  // main thread may be changing or destroying the window.
  auto channel = channel_;
  const OneOrderVO order = oneOrderVO_;
  const bool sell = isSell();
  std::weak_ptr<bool> alive = alive_;
  // The three queries run one after another, and a failure in one does not stop the next. The
  // captured this is only used back on the main thread, after the flag has been tested.
  platform::dispatch::globalQueue().async([this, alive, channel, order, code, sell] {
    auto commodityRequest = std::make_shared<QV_TurnDateCommodityQueryRequsetVO>();
    commodityRequest->userID = order.traderID;
    commodityRequest->commodityID = code;
    commodityRequest->sessionID = order.sessionID;
    const auto commodity = TradeKit_exchange<QV_TurnDateCommodityQueryResponseVO>(*channel, commodityRequest);
    std::optional<QV_TurnDateCommodityQueryRepRecVO> rec;
    // Looks for the row whose code equals the requested one and does not trust the first row to be
    // it. With no match rec stays empty, the limit buttons stay off and submitting is refused.
    if (commodity.accepted() && commodity.reply->resultList && commodity.reply->resultList->recs)
      for (const auto& row : *commodity.reply->resultList->recs)
        if (row.commodityID.value_or("") == code) {
          rec = row;
          break;
        }

    auto dataRequest = std::make_shared<QV_TurnDateCommodityDataQueryRequsetVO>();
    dataRequest->userID = order.traderID;
    dataRequest->commodityID = code;
    dataRequest->sessionID = order.sessionID;
    const auto data = TradeKit_exchange<QV_TurnDateCommodityDataQueryResponseVO>(*channel, dataRequest);
    double price = 0;
    // A failed quotation is only logged. The window still works with an empty price field, which
    // the trader can fill by hand.
    if (!data.accepted()) VLOG_ERROR("QV_TurnDateBuyAndSellInterfaceForQuotationVC occur error=%s", data.message.c_str());
    if (data.accepted() && data.reply->resultList && data.reply->resultList->recs &&
        !data.reply->resultList->recs->empty()) {
      const auto& row = data.reply->resultList->recs->front();
      // Takes the first row of the book from the opposite side, the price the order could meet.
      // With buyPrice 9.98 and sellPrice 10.02, a sell window starts at 9.98 and a buy window at
      // 10.02.
      if (row.bsl && row.bsl->BSs && !row.bsl->BSs->empty())
        price = quickNumberOf(sell ? row.bsl->BSs->front().buyPrice : row.bsl->BSs->front().sellPrice);
      // Falls back to the last price when the book is absent, empty or has no price on that side.
      // If this is 0 too, the field is not filled.
      if (price == 0) price = quickNumberOf(row.last);
    }

    auto breedRequest = std::make_shared<QV_TurnDateDirectFirmBreedQueryRequsetVO>();
    breedRequest->userID = order.traderID;
    breedRequest->sessionID = order.sessionID;
    const auto breeds = TradeKit_exchange<QV_TurnDateDirectFirmBreedQueryResponseVO>(*channel, breedRequest);
    std::vector<std::string> direct;
    // These breeds decide the direct argument of the refusal check: submitBtnClicked looks for the
    // commodity's breedID among them.
    if (breeds.accepted() && breeds.reply->resultList && breeds.reply->resultList->recs)
      for (const auto& row : *breeds.reply->resultList->recs) direct.push_back(row.breedID.value_or(""));

    // Everything is handed over in a single block, so the commodity, price and breeds change
    // together on the main thread. The breeds travel with their own accepted flag, because an
    // empty list can be a real answer or a failed query.
    platform::dispatch::mainQueue().async([this, alive, commodity, rec, price, direct, breedsAccepted = breeds.accepted()] {
      if (const auto live = alive.lock(); !live || !*live) return;
      if (commodity.outcome == TradeKit_Outcome::Refused) {
        if (TradeKit_endsTradingSession(commodity.code))
          loseSession(commodity.message);
        else
          QV_TurnDateTools::tool().processMessage(commodity.message);
      } else if (commodity.outcome == TradeKit_Outcome::Failed) {
        QV_TurnDateTools::tool().processNSError(commodity.message);
      }
      rec_ = rec;
      // A failed query keeps the earlier list, while an accepted one replaces it even when it is
      // empty.
      if (breedsAccepted) breeds_ = direct;
      showCommodity();
      if (price > 0) priceTF_->setText(QString::fromStdString(quickMoney(price)));
      loaded_ = true;
      changeSubmitBtn();
      // Must follow the price being set, since the question reads its price from the field.
      searchBSQuanrity();
    });
  });
}

// Runs twice: from viewDidLoad with no commodity, which just turns the limit buttons off, and
// again when the queries are back.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::showCommodity() {
  // Without the commodity's limits the limit buttons have nothing to give.
  lowestBtn_->setEnabled(rec_.has_value());
  highestBtn_->setEnabled(rec_.has_value());
  if (!rec_) return;
  lowestBtn_->setTitle(QString::fromStdString(quickMoney(quickNumberOf(rec_->downLim))));
  highestBtn_->setTitle(QString::fromStdString(quickMoney(quickNumberOf(rec_->upLim))));
  commodityNameLabel_->setText(QStringLiteral("%1  %2").arg(QString::fromStdString(rec_->commodityName.value_or("")),
                                                            QString::fromStdString(rec_->commodityID.value_or(""))));
}

void QV_TurnDateBuyAndSellInterfaceForQuotationVC::changPrice(const std::string& priceText) {
  // Decimal text: rounding it through a float would change its last digit.
  if (!TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(priceText))) return;
  // A price of zero or less, such as "0.00", leaves the field as it was, so a quotation without a
  // trade cannot wipe out a usable price.
  if (platform::numtext::doubleValue(priceText) <= 0) return;
  priceTF_->setText(QString::fromStdString(TradeKit_twoDecimals(priceText)));
  changeSubmitBtn();
  searchBSQuanrity();
}

// Asks how much can be traded for the present type and price, on a worker, and writes the answer
// to the label and the keypad. It runs after the first load, a change of type, a new quotation
// price, a limit tap and the end of price editing.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::searchBSQuanrity() {
  if (!channel_) return;
  const std::string price = priceTF_->text().toStdString();
  // An open asks with a number only; a close or turn without one too.
  if (delegateType_ == "1" && !TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(price))) {
    canTradeLabel_->setText(QString());
    return;
  }
  auto request = std::make_shared<QV_TurnDateQueryBuyOrSellQuantityRequsetVO>();
  request->userID = oneOrderVO_.traderID;
  request->sessionID = oneOrderVO_.sessionID;
  request->commodityID = oneOrderVO_.commodityID;
  request->bsFlag = isSell() ? "2" : "1";
  request->orderType = delegateType_;
  request->price = price;
  // Numbers each question on the main thread. If question 4 is answered after question 5 was
  // asked, 4 no longer equals quantityAsked_ and the late answer is dropped, so it cannot show a
  // quantity for an old price or type.
  const std::uint64_t asked = ++quantityAsked_;
  std::weak_ptr<bool> alive = alive_;
  auto channel = channel_;
  platform::dispatch::globalQueue().async([this, alive, channel, request, asked] {
    const auto answer = TradeKit_exchange<QV_TurnDateQueryBuyOrSellQuantityResponseVO>(*channel, request);
    platform::dispatch::mainQueue().async([this, alive, answer, asked] {
      // Only the latest question's answer counts.
      if (const auto live = alive.lock(); !live || !*live || asked != quantityAsked_) return;
      // On a failed exchange the label keeps its previous number, whereas a refusal or a reply
      // without a result below empties it.
      if (answer.outcome == TradeKit_Outcome::Failed) {
        VLOG_ERROR("QV_TurnDateBuyAndSellInterfaceForQuotationVC occur error=%s", answer.message.c_str());
        QV_TurnDateTools::tool().processNSError(answer.message);
        return;
      }
      if (!answer.accepted() || !answer.reply->result) {
        canTradeLabel_->setText(QString());
        return;
      }
      const std::int64_t quantity = answer.reply->result->quantity();
      // This text is more than display: submitBtnClicked reads it back as the available quantity
      // for the refusal check.
      canTradeLabel_->setText(QString::number(quantity));
      priceNumberView_->setStorehouseNumber(quantity);
    });
  });
}

// The type is stored first because both the colours and the question read delegateType_.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::selectOrderType(const std::string& type) {
  delegateType_ = type;
  changeBtnColor();
  searchBSQuanrity();
}

void QV_TurnDateBuyAndSellInterfaceForQuotationVC::changeBtnColor() {
  const QColor side = isSell() ? kQuickSell : kQuickBuy;
  // The chosen type is lit and, like a chosen segment, takes no tap.
  for (std::size_t i = 0; i < typeButtons_.size(); ++i) {
    const bool lit = std::to_string(i + 1) == delegateType_;
    typeButtons_[i]->setBackgroundColor(lit ? side : kQuickGrey);
    // The lit button is also the disabled one, so its colours have to be set for the disabled
    // state as well as the normal one.
    typeButtons_[i]->setBackgroundColor(lit ? side : kQuickGrey, platform::ui::ControlState::Disabled);
    typeButtons_[i]->setTitleColor(QColor(255, 255, 255), platform::ui::ControlState::Disabled);
    typeButtons_[i]->setEnabled(!lit);
  }
  const char* const captions[3] = {"ableSettleBasis1", "ableSettleBasis2", "ableSettleBasis3"};
  // Clamping keeps the index inside the three captions: "3" gives 2, and a number below 1 gives 0.
  const int index = std::clamp(platform::numtext::intValue(delegateType_), 1, 3) - 1;
  canTradeNameLabel_->setText(QV_TurnDate_text(captions[index]));
}

// Looks only at whether both fields hold text. Whether the values are acceptable is decided in
// submitBtnClicked, so an enabled button does not promise a valid order.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::changeSubmitBtn() {
  const bool ready = !priceTF_->text().isEmpty() && !quantityTF_->text().isEmpty();
  submitBtn_->setEnabled(ready);
  submitBtn_->setBackgroundColor(ready ? (isSell() ? kQuickSell : kQuickBuy) : kQuickGrey);
}

// The title already holds the limit with two decimals, so it goes into the field as it stands. It
// is empty until a commodity has been loaded.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::lowestBtnClicked() {
  if (lowestBtn_->title().isEmpty()) return;
  priceTF_->setText(lowestBtn_->title());
  searchBSQuanrity();
  changeSubmitBtn();
}

void QV_TurnDateBuyAndSellInterfaceForQuotationVC::highestBtnClicked() {
  if (highestBtn_->title().isEmpty()) return;
  priceTF_->setText(highestBtn_->title());
  searchBSQuanrity();
  changeSubmitBtn();
}

void QV_TurnDateBuyAndSellInterfaceForQuotationVC::reduseBtnClicked() {
  quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), false, QString()));
  changeSubmitBtn();
}

// Turns "7" into "8" with no ceiling here; the form check at submit compares the quantity with
// what is available. No new question is needed, because the request carries price and type but no
// quantity.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::addBtnClicked() {
  const long n = platform::numtext::intValue(quantityTF_->text().toStdString());
  quantityTF_->setText(QString::number(n + 1));
  changeSubmitBtn();
}

// Filters the price field alone, by asking the kit whether the present text may take the
// insertion. Other fields pass unchanged.
bool QV_TurnDateBuyAndSellInterfaceForQuotationVC::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                                    platform::ui::TextRange,
                                                                                    const QString& replacement) {
  return &field != priceTF_ || TradeKit_priceTakesInsertion(field.text(), replacement);
}

// The question waits for the end of editing, so typing a price does not send a request for each
// character.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::textFieldDidEndEditing(platform::ui::TextField& field) {
  if (&field == priceTF_) searchBSQuanrity();
}

void QV_TurnDateBuyAndSellInterfaceForQuotationVC::numberDidChange(void*, platform::ui::TextField&) {
  changeSubmitBtn();
}

// Checks the order and shows the card; nothing is sent until the card is confirmed. A second tap
// does nothing while a card is up or an order is under way, which keeps one order from being sent
// twice.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::submitBtnClicked() {
  if (!exchanger_ || card_ || exchanger_->isInFlight("order_submit")) return;
  platform::ui::endEditingIn(root_);
  const std::string price = priceTF_->text().toStdString();
  const std::string quantity = quantityTF_->text().toStdString();
  std::optional<std::string> refusal;
  if (!rec_)
    refusal = "tfPriceIsError";  // no limits: every price is outside them
  else
    refusal = QV_TurnDate_quickOrderRefusal(*rec_,
                                            std::find(breeds_.begin(), breeds_.end(), rec_->breedID.value_or("")) !=
                                                breeds_.end(),
                                            isSell(), delegateType_, price, quantity,
                                            canTradeLabel_->text().toStdString());
  // Nothing has been sent at this point, so the trader can correct the fields and tap again.
  if (refusal) {
    QV_TurnDateTools::tool().processMessage(QV_TurnDate_text(refusal->c_str()).toStdString());
    return;
  }
  const TradeKit_OrderCardKeys keys = QV_TurnDate_orderCardKeys(isSell(), delegateType_);
  std::weak_ptr<bool> alive = alive_;
  // card_ doubles as the "card is up" mark, so both answers must reset it or submit would stay
  // blocked. Confirming resets it before submitOrder, and from then on the in-flight test guards
  // against a repeat.
  card_ = TradeKit_orderCard(
      QV_TurnDate_Module::kBundleName, !isSell(), rec_->commodityName.value_or(""),
      {rec_->commodityID.value_or(""), price, quantity, "", delegateType_},
      [this, alive] {
        if (const auto live = alive.lock(); live && *live) card_.reset();
      },
      [this, alive] {
        if (const auto live = alive.lock(); live && *live) {
          card_.reset();
          submitOrder();
        }
      },
      keys);
  platform::ui::Window::presentOnKeyWindow(card_, false);
}

// Builds the request from the window's fields and session and hands it to the exchanger with one
// action for each kind of ending: accepted, unknown or failed.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::submitOrder() {
  auto request = std::make_shared<QV_TurnDateOrderSubmitRequsetVO>();
  request->userID = oneOrderVO_.traderID;
  request->sessionID = oneOrderVO_.sessionID;
  QV_TurnDate_OrderTicket ticket;
  ticket.buy = !isSell();
  // rec_ was matched against this same code in initData, so the order names the commodity shown on
  // the card.
  ticket.commodityID = oneOrderVO_.commodityID.value_or("");
  ticket.price = priceTF_->text().toStdString();
  ticket.quantity = quantityTF_->text().toStdString();
  // The clamp guarantees that the cast receives 1, 2 or 3.
  ticket.type = static_cast<QV_TurnDateOrderType>(std::clamp(platform::numtext::intValue(delegateType_), 1, 3));
  QV_TurnDate_fillOrderSubmit(*request, ticket);
  std::weak_ptr<bool> alive = alive_;
  TradeKit_ChangeActions actions;
  actions.screen = "QV_TurnDateBuyAndSellInterfaceForQuotationVC";
  actions.errors = &QV_TurnDateTools::tool();
  // The old quantity is cleared because the accepted order has made it stale. Closing is passed to
  // the notice helper as a block and is not called here directly.
  actions.accepted = [this, alive](const TradeKit_ChangeResult&) {
    canTradeLabel_->setText(QString());
    QV_TurnDate_tellDone("orderSuccess", alive, [this] { close(); });
  };
  actions.unknown = [](const TradeKit_ChangeResult&) {
    // It may stand: the window stays open with its fields for a look at the lists.
    QV_TurnDateTools::tool().processMessage(QV_TurnDate_text("orderOutcomeUnknown").toStdString());
  };
  // Only a refusal whose code ends the trading session closes the window. Other failures show
  // their message and leave the fields in place for another try.
  actions.failed = [this](const TradeKit_ChangeResult& result) {
    if (result.outcome == TradeKit_ChangeOutcome::Refused && TradeKit_endsTradingSession(result.code)) {
      loseSession(result.message);
      return;
    }
    QV_TurnDateTools::tool().processMessage(result.message);
  };
  // "order_submit" has to be the same key that submitBtnClicked gives to isInFlight, or the guard
  // against a second order would not see this one.
  TradeKit_sendChange<QV_TurnDateOrderSubmitResponseVO>(*this, alive, *exchanger_, "order_submit", request,
                                                        QV_TurnDate_Module::kOrderNotification, actions);
}

void QV_TurnDateBuyAndSellInterfaceForQuotationVC::loseSession(const std::string& message) {
  // The logon is gone: the window closes with the message; the module's
  // session ends with it only when it is this window's trader's.
  close();
  // There may be no current state, or it may belong to another trader. In both cases only the
  // message is shown, and the other trader's session is left alone.
  const auto state = QV_TurnDate_MemoryData::current();
  if (state && state->session().traderID == oneOrderVO_.traderID.value_or(""))
    state->leaveTrading(message);
  else
    QV_TurnDateTools::tool().processMessage(message);
}

void QV_TurnDateBuyAndSellInterfaceForQuotationVC::cancelBtnClicked() { close(); }

// Reached from cancel, an accepted order and a lost session, possibly more than once. The mark is
// set before editing ends, so a repeated or nested call returns at once and the window is removed
// a single time.
void QV_TurnDateBuyAndSellInterfaceForQuotationVC::close() {
  if (closed_) return;
  closed_ = true;
  platform::ui::endEditingIn(root_);
  removeFromParentViewController();
}
