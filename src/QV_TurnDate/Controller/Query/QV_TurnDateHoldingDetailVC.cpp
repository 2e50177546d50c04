/*
 * Lists the holdings individually and lets the user close or turn one from an order panel unfolded
 * under its row. The open panel is remembered by holding number in panelHoldingNO_, not by row, so
 * it follows its holding when a new answer reorders the list. What is typed lives in priceText_
 * and quantityText_, and cells are filled from there. An order goes from orderButtonClick(), which
 * checks it, through the confirmation card to submitOrderHolding(), which looks the holding up
 * again and sends it; an accepted or unknown outcome closes the panel and asks for the holdings
 * again.
 */
#include <algorithm>
#include <utility>

#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookForm.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace {

// Flag 1 is a buy holding and any other value is handled as a sell holding. Colour, button title
// and order side all go through this test, so they stay in step.
bool tdIsBuyHolding(const QV_TurnDateHoldPositionByPriceRepRecVO& holding) { return TradeKit_int64Of(holding.bsFlag) == 1; }
// A missing age becomes "", which is not "1", so such a holding is handled as an earlier one.
bool tdIsToday(const QV_TurnDateHoldPositionByPriceRepRecVO& holding) { return holding.todayOrHistory.value_or("") == "1"; }

// The panel closes a buy holding by a sell, any other by a buy.
QColor tdPanelColour(const QV_TurnDateHoldPositionByPriceRepRecVO& holding) {
  return TradeKit_orderBookSideColour(!tdIsBuyHolding(holding));
}

// The panel's button title, the order form's of the holding's type on the
// side opposite to it: "转让" closes today's holding, "调期" turns an earlier one.
const char* tdActionKey(const QV_TurnDateHoldPositionByPriceRepRecVO& holding) {
  const TradeKit_OrderBookOrderType& type =
      TradeKit_orderBookType(TradeKit_orderBookOpenCloseTurn(), QV_TurnDateHoldingDetailVC::orderTypeOf(holding));
  // Today's buy holding has order type "2" and takes that type's sellKey; an earlier sell holding
  // has type "3" and takes its buyKey.
  return tdIsBuyHolding(holding) ? type.sellKey : type.buyKey;
}

}  // namespace

// The exchanger gets only a weak reference to the state, so it does not keep the state alive by
// itself. The base class is constructed first, which is why state_ can be read here.
QV_TurnDateHoldingDetailVC::QV_TurnDateHoldingDetailVC(std::shared_ptr<platform::Clock> clock)
    : QV_TurnDate_QueryListVC(std::move(clock), "turnDateHoldingDetail", "holdingDetailTable"),
      exchanger_(std::weak_ptr<TradeKit_ModuleState>(state_)) {}

QV_TurnDateHoldingDetailVC::~QV_TurnDateHoldingDetailVC() = default;

void QV_TurnDateHoldingDetailVC::viewDidLoad() {
  QV_TurnDate_QueryListVC::viewDidLoad();
  setLogoTitle(QV_TurnDate_text("QV_TurnDateHoldingDetail"));
  platform::ui::BarButtonItem search;
  search.title = QV_TurnDate_text("querySearch");
  search.action = [this] { searchCommodityInfo(); };
  navigationItem().setRightBarButtonItem(search);
  observe({QV_TurnDate_Module::kTradeNotification, QV_TurnDate_Module::kDelayOrderNotification});
  showRows();
  query();
}

void QV_TurnDateHoldingDetailVC::viewWillDisappear(bool animated) {
  QV_TurnDate_QueryListVC::viewWillDisappear(animated);
  // The limit to one commodity holds only while the screen stays shown.
  currentCommodityID_.clear();
}

void QV_TurnDateHoldingDetailVC::searchCommodityInfo() {
  // The pick may come back after this screen has gone. Both ways of noticing that are tested: the
  // flag no longer exists, or it has been set to false.
  std::weak_ptr<bool> alive = this->alive();
  QV_TurnDate_presentCommoditySearch(*this, [this, alive](const std::optional<QV_TurnDateCommodityQueryRepRecVO>& pick) {
    const auto held = alive.lock();
    if (!held || !*held) return;
    // Leaving the search without a pick does not touch the commodity here, yet the list is asked
    // for again either way. A pick without an ID empties it.
    if (pick) currentCommodityID_ = pick->commodityID.value_or("");
    query();
  });
}

void QV_TurnDateHoldingDetailVC::query() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TurnDateHoldPositionByPriceRequsetVO>();
  // Empty unless a search has picked a commodity.
  request->commodityID = currentCommodityID_;
  sendQuery<QV_TurnDateHoldPositionByPriceResponseVO>(
      request, "QV_TurnDateHoldingDetailVC",
      [this](const TradeKit_Exchange<QV_TurnDateHoldPositionByPriceResponseVO>& answer) {
        // A refused answer changes nothing: the rows, the open panel and a waiting pendingPanel_
        // all stay.
        if (!answer.accepted()) return;
        auto records = QV_TurnDate_recsOf(*answer.reply);
        TradeKit_sortByCommodity(records);
        // Has to come before the panel steps below, since panelSection() and openPanelOf() search
        // this array.
        dataArray_ = std::move(records);
        // The panel stays with its holding number wherever it now stands, and
        // closes when the holding is gone.
        if (panelHoldingNO_ && panelSection() < 0) closePanel();
        if (pendingPanel_) {
          // The number is taken out before openPanelOf() runs, because that method stores it again
          // when the holding is not in this answer either. Clearing it afterwards would lose the
          // request.
          const std::string number = *std::exchange(pendingPanel_, std::nullopt);
          openPanelOf(number);
        }
        // Needed even though opening a panel redraws by itself: most answers open none, and a
        // panel closed above has not been redrawn yet.
        showRows();
      });
  showActivityIndicatorView();
}

// Finds the row of the open panel by its holding number on each call instead of keeping an index
// that a reload would make stale. Gives -1 both when no panel is open and when its holding is not
// in the list; query() tells the two apart by testing panelHoldingNO_ first.
int QV_TurnDateHoldingDetailVC::panelSection() const {
  if (!panelHoldingNO_) return -1;
  for (std::size_t i = 0; i < dataArray_.size(); ++i)
    if (dataArray_[i].holdingID.value_or("") == *panelHoldingNO_) return static_cast<int>(i);
  return -1;
}

// The pointer leads into dataArray_ and is valid just until the next answer replaces the array, so
// it must not be kept for a later callback.
const QV_TurnDateHoldPositionByPriceRepRecVO* QV_TurnDateHoldingDetailVC::panelHolding() const {
  const int section = panelSection();
  return section < 0 ? nullptr : &dataArray_[static_cast<std::size_t>(section)];
}

// Null when no panel holding is listed, when there is no state or when the commodity is unknown.
// Callers have to cope with that: refusalKeys() then takes the limits as 0, and fillPanel() blanks
// its hints.
const QV_TurnDateCommodityQueryRepRecVO* QV_TurnDateHoldingDetailVC::panelCommodity() const {
  const auto* holding = panelHolding();
  if (!holding || !state_) return nullptr;
  return state_->commodities()->find(holding->commodityID.value_or(""));
}

// The typed texts go with the panel, so that a price meant for one holding does not turn up under
// the next. It does not redraw; callers follow it with showRows() or query().
void QV_TurnDateHoldingDetailVC::closePanel() {
  panelHoldingNO_.reset();
  priceText_.clear();
  quantityText_.clear();
}

// Works as a switch: pressing the button of the open row closes its panel, pressing another row's
// moves the panel there. With the panel on holding "A", a press on "B" drops A's texts and opens B
// with B's quantity filled in and no price.
void QV_TurnDateHoldingDetailVC::cellSellOrTurnButtonClick(int section) {
  if (section < 0 || section >= rowCount()) return;
  const auto& holding = dataArray_[static_cast<std::size_t>(section)];
  const std::string number = holding.holdingID.value_or("");
  // Read before closePanel() forgets the number; afterwards a second press would look like a first
  // one and open the panel again.
  const bool wasOpenHere = panelHoldingNO_ && *panelHoldingNO_ == number;
  closePanel();
  if (!wasOpenHere) {
    panelHoldingNO_ = number;
    // The whole holding, once, when the panel opens.
    quantityText_ = QString::fromStdString(holding.quantity.value_or(""));
  }
  showRows();
}

// Opens the panel of a given holding, or remembers the number until an answer lists it.
void QV_TurnDateHoldingDetailVC::openPanelOf(const std::string& holdingNO) {
  for (int i = 0; i < rowCount(); ++i)
    if (dataArray_[static_cast<std::size_t>(i)].holdingID.value_or("") == holdingNO) {
      // Skipped when the panel is already open there, because the click would switch it off and
      // discard what has been typed.
      if (!panelHoldingNO_ || *panelHoldingNO_ != holdingNO) cellSellOrTurnButtonClick(i);
      return;
    }
  // Picked up by the answer handler in query(). A second call before that replaces the first, so
  // the latest number wins.
  pendingPanel_ = holdingNO;
}

// Age "1" gives order type "2", anything else, a missing age included, gives "3". The button
// title, the card and the order sent all take the type from here.
std::string QV_TurnDateHoldingDetailVC::orderTypeOf(const QV_TurnDateHoldPositionByPriceRepRecVO& holding) {
  return tdIsToday(holding) ? "2" : "3";
}

std::shared_ptr<QV_TurnDateOrderSubmitNoRequestVO> QV_TurnDateHoldingDetailVC::orderOf(
    const QV_TurnDateHoldPositionByPriceRepRecVO& holding, const std::string& price, const std::string& quantity,
    const std::string& traderID, const std::string& sessionID) {
  // The order form's close or turn of the holding's type, on the side opposite to it.
  TradeKit_OrderBookEntry entry;
  entry.commodityID = holding.commodityID.value_or("");
  entry.price = price;
  entry.quantity = quantity;
  // A holding is closed by the opposite trade: a buy holding with flag 1 gives a sell order.
  entry.buy = !tdIsBuyHolding(holding);
  entry.setOrderType(TradeKit_orderBookOpenCloseTurn(), orderTypeOf(holding));
  auto order = std::make_shared<QV_TurnDateOrderSubmitNoRequestVO>();
  order->userID = traderID;
  TradeKit_fillOrderSubmit(*order, TradeKit_orderSubmitWire(entry, 1));
  // Ties the order to this one holding; the commodity alone would not tell apart several holdings
  // of it.
  order->holdingNO = holding.holdingID;
  order->sessionID = sessionID;
  return order;
}

// Returns the text keys of the reasons against sending, and an empty list means that the order may
// go to the card. There is at most one reason for the price and one for the quantity, and both can
// appear together. Without a commodity the limits are 0, so a price above 0 is refused.
std::vector<std::string> QV_TurnDateHoldingDetailVC::refusalKeys(const std::string& price, const std::string& quantity,
                                                                 const QV_TurnDateCommodityQueryRepRecVO* commodity) {
  std::vector<std::string> keys;
  const double down = commodity ? TradeKit_doubleOf(commodity->downLim) : 0;
  const double up = commodity ? TradeKit_doubleOf(commodity->upLim) : 0;
  const double step = commodity ? TradeKit_doubleOf(commodity->spreadPrice) : 0;
  const double value = platform::numtext::doubleValue(price);
  // Both limits are themselves allowed. With limits 4500 and 5500 and a step of 5, "5600" is
  // refused for the range, "4502" for the step, and "4505" passes. The step is tested just for a
  // price within the limits, so one mistake gives one message.
  if (!QV_TurnDateValidatorRules::isDoubleValue(std::string_view(price)) || value < down || value > up) {
    keys.push_back("tfPriceIsError");
  } else if (TradeKit_isOffStep(value, step)) {
    keys.push_back("tfPriceIsErrorWithSpread");
  }
  if (quantity.empty() || platform::numtext::longLongValue(quantity) == 0) keys.push_back("tfQuantityIsNil");
  return keys;
}

// Asked before typed text enters a field. The panel's fields are told apart by object name, so
// these names must match the ones given in the cell builder; a field with another name takes any
// text.
bool QV_TurnDateHoldingDetailVC::textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange,
                                                                 const QString& replacement) {
  if (field.objectName() == QLatin1String("priceTextField")) return TradeKit_priceTakesInsertion(field.text(), replacement);
  // The quantity: one digit at a time, no leading zero.
  if (field.objectName() == QLatin1String("quotationTextField"))
    return TradeKit_quantityTakesInsertion(field.text(), replacement, false);
  return true;
}

void QV_TurnDateHoldingDetailVC::orderButtonClick() {
  const auto* holding = panelHolding();
  // Stops a press when no panel holding is listed, when a card is already up or when an order for
  // this holding is still under way. The text has to be built exactly like the key handed to
  // TradeKit_sendChange in submitOrderHolding(), or the last test would not find it.
  if (!holding || card_ || exchanger_.isInFlight("order_submit_no " + *panelHoldingNO_)) return;
  platform::ui::endEditingIn(view());
  const auto keys = refusalKeys(priceText_.toStdString(), quantityText_.toStdString(), panelCommodity());
  if (!keys.empty()) {
    // The reasons are joined into one alert, a line for each, so price and quantity can be
    // corrected in one go. The panel stays open with its texts.
    QStringList lines;
    for (const auto& key : keys) lines << QV_TurnDate_text(key.c_str());
    auto alert = platform::ui::AlertController::alertControllerWithTitle(QV_TurnDate_text("promptInfo"), lines.join('\n'));
    alert->addAction(QV_TurnDate_text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, nullptr);
    platform::ui::Window::presentOnKeyWindow(alert, true);
    return;
  }
  // The card of the holding shown: its number where an order card shows the
  // code; titled with the panel button's text and "确认".
  const std::string action = tdActionKey(*holding);
  // The panel's action text serves for both the card's title and its confirm button, so the user
  // confirms under the same word that was pressed.
  TradeKit_OrderCardKeys cardKeys;
  cardKeys.titleText = QV_TurnDate_text(action.c_str()).toStdString() + "确认";
  cardKeys.confirm = action;
  cardKeys.code = "oneOrder_holdingNo";
  cardKeys.priceAsTyped = true;
  const auto* commodity = panelCommodity();
  const TradeKit_OrderFormFields form{*panelHoldingNO_, priceText_.toStdString(), quantityText_.toStdString(), "",
                                      orderTypeOf(*holding)};
  // Sent as the card shows it: this holding number, this price and quantity.
  const std::string number = *panelHoldingNO_;
  const std::string price = form.price;
  const std::string quantity = form.quantity;
  // The first function borrows local variables by reference and must therefore run before show()
  // returns. The second runs later, on confirmation, and so carries its own copies; a reload or a
  // closed panel in between cannot change what is sent.
  card_.show(
      [&](std::function<void()> cancel, std::function<void()> confirm) {
        return TradeKit_orderCard(QV_TurnDate_Module::kBundleName, !tdIsBuyHolding(*holding),
                                  commodity ? commodity->commodityName.value_or("") : holding->commodityID.value_or(""),
                                  form, std::move(cancel), std::move(confirm), cardKeys);
      },
      [this, number, price, quantity] { submitOrderHolding(number, price, quantity); });
}

// Takes the holding by number and not by row or pointer, because an answer arriving while the card
// was up may have replaced dataArray_.
void QV_TurnDateHoldingDetailVC::submitOrderHolding(const std::string& number, const std::string& price,
                                                    const std::string& quantity) {
  if (!state_) return;
  // The holdings may have been asked again while the card was up.
  const auto at = std::find_if(dataArray_.begin(), dataArray_.end(), [&](const auto& row) {
    return row.holdingID.value_or("") == number;
  });
  if (at == dataArray_.end()) {
    // Said once the card has closed (it closes after this action).
    platform::dispatch::mainQueue().async(
        [] { QV_TurnDateTools::tool().processMessage(QV_TurnDate_text("holdingGone").toStdString()); });
    return;
  }
  const QV_TurnDateHoldPositionByPriceRepRecVO* holding = &*at;
  // This request is not sent; it is made to read the user and session IDs the state puts into new
  // requests.
  const auto identity = state_->newRequest<QV_TurnDateOrderSubmitNoRequestVO>();
  auto order = orderOf(*holding, price, quantity, identity->userID.value_or(""), identity->sessionID.value_or(""));
  TradeKit_ChangeActions actions;
  actions.screen = "QV_TurnDateHoldingDetailVC";
  actions.errors = &QV_TurnDateTools::tool();
  actions.state = state_;
  std::weak_ptr<bool> alive = this->alive();
  // The panel closes and the list reloads in the follow-up to the success message, which is handed
  // alive because the screen may be gone by then. No handler for a refusal is set here, so the
  // panel and its texts are left for another try.
  actions.accepted = [this, alive](const TradeKit_ChangeResult&) {
    TradeKit_tellDone(QV_TurnDate_Module::kBundleName, "orderSuccess", alive, [this] {
      closePanel();
      query();
    });
  };
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    // The server may have taken it: the panel closes (nothing is left to send
    // it again with), the user is told and the holdings are asked again.
    closePanel();
    showRows();
    QV_TurnDateTools::tool().processMessage(QV_TurnDate_text("orderOutcomeUnknown").toStdString());
    query();
  };
  // One order per holding number at a time, off the main thread; an accepted
  // or lost one tells the other lists ("QV_TurnDatebroadcast_order").
  TradeKit_sendChange<QV_TurnDateOrderSubmitNoResponseVO>(*this, alive, exchanger_,
                                                          "order_submit_no " + holding->holdingID.value_or(""),
                                                          order, QV_TurnDate_Module::kOrderNotification,
                                                          std::move(actions));
}

// Brings the panel up to date with its holding on each draw, as the cell may have served another
// holding before. The children are looked up by the names given in the cell builder and, apart
// from the commodity hints, used without checks, so the names must agree.
void QV_TurnDateHoldingDetailVC::fillPanel(QWidget* panel, const QV_TurnDateHoldPositionByPriceRepRecVO& holding) {
  const QColor colour = tdPanelColour(holding);
  auto* price = panel->findChild<platform::ui::TextField*>(QStringLiteral("priceTextField"));
  auto* quantity = panel->findChild<platform::ui::TextField*>(QStringLiteral("quotationTextField"));
  auto* button = panel->findChild<platform::ui::Button*>(QStringLiteral("orderButton"));
  auto* reference = panel->findChild<platform::ui::Label*>(QStringLiteral("canKaoPriceLabel"));
  auto* range = panel->findChild<platform::ui::Label*>(QStringLiteral("canKaoQuotationLabel"));
  price->setBorder(1, colour);
  quantity->setBorder(1, colour);
  button->setBackgroundColor(colour);
  button->setTitle(QV_TurnDate_text(tdActionKey(holding)));
  if (const auto* commodity = panelCommodity()) {
    reference->setText(QString::fromStdString(platform::numtext::formatC(
        "参考：%.2f-%.2f", TradeKit_doubleOf(commodity->downLim), TradeKit_doubleOf(commodity->upLim))));
    // A holding of 10 shows "范围：1-10"; the price hint beside it, for limits 4500 and 5500, reads
    // "参考：4500.00-5500.00".
    range->setText(QStringLiteral("范围：1-") + QString::fromStdString(holding.quantity.value_or("")));
  } else {
    // Blanked rather than left, or a reused cell would keep the limits of another commodity.
    reference->setText({});
    range->setText({});
  }
  // Written just when it differs: the text usually came from this very field, and setting it again
  // during typing could move the cursor.
  if (price->text() != priceText_) price->setText(priceText_);
  if (quantity->text() != quantityText_) quantity->setText(quantityText_);
}

platform::ui::TableViewCell* QV_TurnDateHoldingDetailVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::IndexPath path) {
  // Decides the reuse name too. The cell with a panel holds extra views, so it must not be handed
  // to a plain row, nor the other way round.
  const bool withPanel = path.section == panelSection();
  QV_TurnDate_QueryCell cell(table, withPanel ? "holdingDetailPanelCell" : "holdingDetailCell", [&](TradeKit_QueryCell& made) {
    made.title("commodityNamelabel", "commodityIDLabel");
    made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(1, "queryMargin", "marginLabel", "queryOverTopQuantity", "overTopQuantityLabel");
    made.pair(2, "queryHoldDate", "holdDateLabel", "queryRemainDay", "remainDayLabel");
    made.line(3, "queryDeadLine", "deadLineLabel");
    // The title and colour given here are placeholders; below they are set from the holding's own
    // side and age.
    made.actionButton(0, 3, "sellButton", "rotSell", [this](int s) { cellSellOrTurnButtonClick(s); }, kTradeKit_SellColour);
    made.actionButton(1, 3, "goQuotationBtn", "goQuotation",
                      [this](int s) {
                        if (s >= 0 && s < rowCount())
                          QV_TurnDate_openQuotation(*this, dataArray_[static_cast<std::size_t>(s)].commodityID.value_or(""));
                      },
                      QColor(120, 120, 120));
    // The deadline's value ends where the buttons begin.
    auto* content = made.cell()->contentView();
    auto* deadLine = content->findChild<QWidget*>(QStringLiteral("deadLineLabel"));
    auto* quotation = content->findChild<QWidget*>(QStringLiteral("goQuotationBtn"));
    // The clamp to 0 keeps the width from going negative on a narrow screen.
    if (deadLine && quotation) deadLine->resize(std::max(0, quotation->x() - deadLine->x() - 4), deadLine->height());
    if (!withPanel) return;
    // The order panel under the row: reference prices, price, quantity and its range, the order button.
    const int width = platform::ui::Screen::width();
    auto* panel = new platform::ui::View(made.cell()->contentView());
    panel->setObjectName(QStringLiteral("orderView"));
    // The panel starts where the plain row ends, so the table has to give this section kRowHeight
    // plus kPanelHeight.
    panel->setGeometry(0, int(kRowHeight), width, int(kPanelHeight));
    panel->setBackgroundColor(QColor(250, 250, 250));
    panel->setBorderWidth(1);
    panel->setBorderColor(QColor(203, 204, 204));
    const auto field = [&](const char* name, const char* placeholderKey, int y) {
      auto* input = new platform::ui::TextField(panel);
      input->setObjectName(QString::fromLatin1(name));
      input->setPlaceholder(QV_TurnDate_text(placeholderKey));
      // On a screen 375 wide the field covers x 12 to 187, and the note beside it covers 195 to
      // 362.
      input->setGeometry(12, y, width / 2 - 12, 34);
      input->setKeyboardType(platform::ui::KeyboardType::DecimalPad);
      // Sends the field's changes through textFieldShouldChangeCharacters() before they take
      // effect.
      input->setDelegate(this);
      return input;
    };
    const auto note = [&](const char* name, int y) {
      auto* label = new platform::ui::Label(panel);
      label->setObjectName(QString::fromLatin1(name));
      label->setGeometry(width / 2 + 8, y, width / 2 - 20, 34);
      label->setTextColor(QColor(120, 120, 120));
      QFont font = label->font();
      font.setPixelSize(12);
      label->setFont(font);
      return label;
    };
    auto* price = field("priceTextField", "orderPrice", 10);
    // Stored at each edit, so a redraw or a reload in the middle of typing can put the same text
    // back, and orderButtonClick() reads it without looking for the field.
    price->addAction(platform::ui::TextFieldEvent::EditingChanged,
                     [this](platform::ui::TextField& typed) { priceText_ = typed.text(); });
    note("canKaoPriceLabel", 10);
    auto* quantity = field("quotationTextField", "orderQuantity", 50);
    // Replaces the decimal pad set by the shared helper, since a quantity is a whole number.
    quantity->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    quantity->addAction(platform::ui::TextFieldEvent::EditingChanged,
                        [this](platform::ui::TextField& typed) { quantityText_ = typed.text(); });
    note("canKaoQuotationLabel", 50);
    auto* order = new platform::ui::Button(QString(), panel, platform::ui::Button::Type::Custom);
    order->setObjectName(QStringLiteral("orderButton"));
    order->setGeometry(12, 90, width - 24, 30);
    order->setTitleColor(QColor(255, 255, 255));
    order->setCornerRadius(4);
    order->addAction([this](platform::ui::Button&) { orderButtonClick(); });
    platform::ui::setFormReturnButton(panel, order);
  });
  const auto& holding = dataArray_[static_cast<std::size_t>(path.section)];
  // Gives the texts that need names or formatting; the quantities and the margin below are read
  // from the holding itself.
  const TradeKit_HoldingDetailRow row = TradeKit_holdingDetailRowOf(holding, QV_TurnDate_RowTexts::current());
  cell.sideMark(row.side);
  cell.set("commodityNamelabel", row.commodityName);
  cell.set("commodityIDLabel", row.commodityID);
  cell.set("priceLabel", row.price);
  cell.set("quantityLabel", holding.quantity.value_or(""));
  cell.set("marginLabel", TradeKit_twoDecimals(holding.margin.value_or(""), TradeKit_MinusZero::Kept));
  cell.set("holdDateLabel", TradeKit_orDashes(holding.holdDate));
  cell.set("overTopQuantityLabel", holding.overTopQuantity.value_or(""));
  cell.set("remainDayLabel", row.remainDay);
  cell.set("deadLineLabel", row.deadLine);
  auto* content = cell.cell()->contentView();
  if (auto* button = content->findChild<platform::ui::Button*>(QStringLiteral("sellButton"))) {
    const std::int64_t side = TradeKit_int64Of(holding.bsFlag);
    // With a side flag other than 1 or 2 the button keeps the title and colours it already has.
    if (side == 1 || side == 2) {
      button->setTitle(QV_TurnDate_text(tdActionKey(holding)));
      button->setTitleColor(tdPanelColour(holding));
      button->setBorderColor(tdPanelColour(holding));
    }
  }
  // Comes after the builder and runs on each draw, since the texts, the limits and the holding can
  // change while the cell stays the same.
  if (withPanel)
    if (auto* panel = content->findChild<QWidget*>(QStringLiteral("orderView"))) fillPanel(panel, holding);
  // Gives the buttons the section they now stand in; their actions use it as the index into
  // dataArray_.
  cell.tagButtons(path.section);
  return cell.cell();
}
