/*
 * Runs a buy or sell order form that sits as the header of the holdings table. showTicket sets the
 * commodity in ticket_ and brings name, limits, book and panel in line with it; typed codes,
 * hand-overs, the remembered code and taps on holdings all go to showCode. Changes of code or
 * price lead to searchBSQuanrity, whose answer fills the available-quantity label that the steps
 * and the checks read back. Submitting goes from orderSubmitClicked through the card to
 * sendConfirmed, with the order button inert until the outcome. Replies come later, so their
 * callbacks test alive_ before touching the screen.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderTicketVC.h"

#include <algorithm>
#include <cmath>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

const QColor kTradeKitTicketRise = kTradeKit_BuyColour;
const QColor kTradeKitTicketFall(9, 132, 6);
const QColor kTradeKitTicketNeutral(51, 51, 51);
const QColor kTradeKitTicketBorder(203, 204, 204);

// The form's rows, from its top.
constexpr int kTradeKitCodeTop = 6;
constexpr int kTradeKitNameTop = 38;
// The rows are spaced by hand: the limit buttons are 22 high and end at 80, the price field runs
// from 82 to 112 and the quantity starts at 116. Moving one row means moving those below it.
constexpr int kTradeKitLimitTop = 58;
constexpr int kTradeKitPriceTop = 82;
constexpr int kTradeKitQuantityTop = 116;
constexpr int kTradeKitAvailableTop = 150;
constexpr int kTradeKitButtonsTop = 174;
constexpr int kTradeKitFieldHeight = 30;
constexpr int kTradeKitCaptionWidth = 40;

QString tradeKitTicketMoney(double value) { return QString::fromStdString(platform::numtext::formatC("%.2f", value)); }

}  // namespace

TradeKit_OrderTicketVC::TradeKit_OrderTicketVC(TradeKit_ScreenModule module, Side side)
    : TradeKit_TableScreen(std::move(module)), side_(side) {}

TradeKit_OrderTicketVC::~TradeKit_OrderTicketVC() = default;

// Whole-number shares, with the fraction dropped. At width 375 the area is 309, so four shares of
// 25 give 77 each, at 8, 85, 162 and 239; they end at 316 and the button starts at 321. Shares
// that add up to 100 or less stay clear of the button.
TradeKit_HoldingColumns::TradeKit_HoldingColumns(int width, const std::array<int, 4>& sharePercent) {
  const int area = width - 8 - 58;
  int at = 8;
  for (std::size_t i = 0; i < 4; ++i) {
    x[i] = at;
    w[i] = area * sharePercent[i] / 100;
    at += w[i];
  }
  buttonX = width - 54;
}

QWidget* TradeKit_OrderTicketVC::makeHoldingCaptions(const char* objectName, const TradeKit_HoldingColumns& columns,
                                                     const std::array<std::array<const char*, 2>, 4>& keys,
                                                     const QColor& colour) const {
  // Made without a parent, so the caller has to take it over, as loadView does with the header it
  // gets.
  auto* header = new platform::ui::View;
  header->setObjectName(QString::fromLatin1(objectName));
  header->setBackgroundColor(QColor(240, 240, 240));
  // buttonX is the width less 54, so this restores the full width the columns were made for.
  header->resize(columns.buttonX + 54, static_cast<int>(kHoldingHeaderHeight));
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t line = 0; line < 2; ++line) {
      auto* caption = new platform::ui::Label(text(keys[c][line]), header);
      caption->setObjectName(QString::fromLatin1(keys[c][line]));
      QFont small = caption->font();
      small.setPixelSize(11);
      caption->setFont(small);
      caption->setTextColor(colour);
      caption->setGeometry(columns.x[c], 1 + static_cast<int>(line) * 16, columns.w[c] - 2, 16);
    }
  return header;
}

void TradeKit_OrderTicketVC::loadView() {
  loadTable("orderTicket", "orderTicketTable", QColor(248, 247, 247), true);
  buildForm();
  holdingHeader_ = makeHoldingHeader(platform::ui::Screen::width());
  if (holdingHeader_) {
    // Under root_ the header is deleted along with it, and hidden it does not show at root_'s
    // corner before the table places it.
    holdingHeader_->setParent(root_);
    holdingHeader_->hide();
  }
  table_->setTableHeaderView(form_);
}

void TradeKit_OrderTicketVC::buildForm() {
  using namespace platform::ui;
  const QColor accent = side_ == Side::Buy ? kTradeKit_BuyColour : kTradeKit_SellColour;
  form_ = new View;
  form_->setObjectName(QStringLiteral("orderTicketForm"));
  form_->setBackgroundColor(QColor(255, 255, 255));

  auto caption = [&](const char* key) {
    auto* label = new Label(form_);
    label->setText(text(key));
    label->setTextColor(kTradeKitTicketNeutral);
    label->setFont(QFont(label->font().family(), 13));
    captions_.push_back(label);
    return label;
  };
  // The decimal keypad suits the price; the code and quantity fields replace it with their own
  // right after they are made.
  auto field = [&](const char* name) {
    auto* f = new TextField(form_);
    f->setObjectName(QString::fromLatin1(name));
    f->setBorder(1, accent);
    f->setKeyboardType(KeyboardType::DecimalPad);
    return f;
  };
  auto stepper = [&](const char* name, const QString& title, std::function<void()> tapped) {
    auto* b = new Button(title, form_, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(kTradeKitTicketNeutral);
    b->setBorderWidth(1);
    b->setBorderColor(kTradeKitTicketBorder);
    b->addAction([tapped = std::move(tapped)](Button&) { tapped(); });
    return b;
  };
  caption("orderCommodityCode")->setObjectName(QStringLiteral("codeCaption"));
  commodityIDTF_ = field("commodityIDTF");
  commodityIDTF_->setKeyboardType(KeyboardType::Default);
  // The placeholder says what to type while the code is edited.
  commodityIDTF_->setPlaceholder(text("commodityID"));
  commodityIDTF_->addAction(TextFieldEvent::EditingDidBegin,
                            [this](TextField& f) { f.setPlaceholder(text("searchGuide")); });
  // Another code typed over the one shown takes that commodity's name, book
  // and limits away at once: they would be read as the new code's.
  commodityIDTF_->addAction(TextFieldEvent::EditingChanged, [this](TextField& f) {
    // The example for both handlers: A1 is shown and the user types A12. The texts differ, so A1
    // goes into typedOver_ and the ticket is emptied; the next keystrokes return here because
    // ticket_ is empty.
    if (!ticket_ || f.text().trimmed().toStdString() == ticket_->code) return;
    typedOver_ = ticket_->code;
    // showTicket empties the field, so the typed text is copied first and put back after it.
    const QString typed = f.text();
    showTicket(std::nullopt);
    f.setText(typed);
  });
  commodityIDTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField& f) {
    const std::string code = f.text().trimmed().toStdString();
    // The commodity to fall back on: the one still shown, or the one taken away by typing. In the
    // example, ending on A1 or on an empty field shows A1 again, while ending on A12 looks up A12.
    const std::optional<std::string> before = ticket_ ? std::optional(ticket_->code) : typedOver_;
    // Forgotten on each end of editing, so that a later edit cannot bring back a commodity from an
    // earlier one.
    typedOver_.reset();
    // The code is unchanged: showing it again would only repeat the work and the questions.
    if (ticket_ && ticket_->code == code) return;
    // The picker empties the field on focus: left empty (or typed back), the
    // commodity shown before stays.
    if (before && (code.empty() || code == *before)) {
      // With the ticket still there only the field was emptied, so its text is enough; after
      // typing, the whole commodity has to be shown again.
      if (ticket_) f.setText(QString::fromStdString(ticket_->code));
      else showCode(*before);
      return;
    }
    showCode(code);
  });
  // An action of its own, because the one above returns early on several paths and the placeholder
  // has to change back on all of them.
  commodityIDTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField& f) { f.setPlaceholder(text("commodityID")); });
  nameLabel_ = new Label(form_);
  nameLabel_->setObjectName(QStringLiteral("labcommodityName"));
  nameLabel_->setAdjustsFontSizeToFitWidth(true);
  QFont nameFont = nameLabel_->font();
  nameFont.setPixelSize(14);
  nameLabel_->setFont(nameFont);
  nameLabel_->setText(text("issueCommodityName"));
  nameLabel_->setTextColor(QColor(170, 170, 170));

  auto limit = [&](const char* name, std::function<void()> tapped) {
    auto* b = new Button(QString(), form_, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(kTradeKitTicketRise);
    b->setTitleFont(QFont(b->font().family(), 11));
    b->setAdjustsFontSizeToFitWidth(true);
    b->addAction([tapped](Button&) { tapped(); });
    return b;
  };
  lowPriceButton_ = limit("lowPriceLable", [this] { downstopclick(); });
  highPriceButton_ = limit("hightPriceLable", [this] { upstopclick(); });

  caption("orderPrice")->setObjectName(QStringLiteral("priceCaption"));
  priceTF_ = field("priceTF");
  // As the delegate, this screen is asked about each insertion and holds the price to two decimals
  // in textFieldShouldChangeCharacters.
  priceTF_->setDelegate(this);
  // Asked once the price is complete, not on each digit, since every ask is a request to the
  // module.
  priceTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField&) { searchBSQuanrity(); });

  caption("orderQuantity")->setObjectName(QStringLiteral("quantityCaption"));
  minusButton_ = stepper("subtractsButton", QStringLiteral("-"), [this] { subtractsButtonClick(); });
  quantityTF_ = field("quantityTF");
  quantityTF_->setKeyboardType(KeyboardType::NumberPad);
  // The keypad edits the quantity; its available quantity follows the replies.
  priceNumberView_ = new TradeKit_PriceNumberKeyboardView(keypadLook(), quantityTF_, 0, {});
  plusButton_ = stepper("addButton", QStringLiteral("+"), [this] { addButtonClick(); });

  availableCaption_ = caption(side_ == Side::Buy ? "orderAvailableBuy" : "orderAvailableSell");
  availableCaption_->setObjectName(QStringLiteral("availableCaption"));
  bsQuantityLabel_ = new Label(form_);
  bsQuantityLabel_->setObjectName(QStringLiteral("bsQuantityLabel"));
  bsQuantityLabel_->setTextColor(accent);

  orderButton_ = new Button(text(side_ == Side::Buy ? "tradeBuy" : "tradeSell"), form_, Button::Type::Custom);
  orderButton_->setObjectName(QStringLiteral("orderSubmitButton"));
  orderButton_->setBackgroundColor(accent);
  orderButton_->setBackgroundColor(kTradeKitTicketBorder, ControlState::Disabled);
  orderButton_->setTitleColor(QColor(255, 255, 255));
  orderButton_->setCornerRadius(4);
  orderButton_->addAction([this](Button&) { orderSubmitClicked(); });
  platform::ui::setFormReturnButton(form_, orderButton_);
  clearButton_ = new Button(text("orderClear"), form_, Button::Type::Custom);
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  clearButton_->setTitleColor(kTradeKitTicketNeutral);
  clearButton_->setBorderWidth(1);
  clearButton_->setBorderColor(kTradeKitTicketBorder);
  clearButton_->setCornerRadius(4);
  clearButton_->addAction([this](Button&) { clearClicked(); });

  // The edited field, the fields below it and the order button stay above
  // the keypad (the kit's lift); the screen comes back down as editing ends.
  for (TextField* f : {commodityIDTF_, priceTF_, quantityTF_}) {
    f->addAction(TextFieldEvent::EditingDidBegin, [this](TextField& edited) { adaptKeyboardHeightByTextField(&edited); });
    f->addAction(TextFieldEvent::EditingDidEnd, [](TextField&) { lowerRootView(); });
  }

  panel_ = new TradeKit_MarketPanel(module().bundleName, form_);
  book_ = new TradeKit_OrderBookView(module().bundleName, form_);
  book_->setOnPrice([this](double price) { setPrice(price); });
  layoutForm();
  showLimits();  // nothing chosen yet: the limits and steps wait for a commodity
}

// The book is the varying part: each further level adds 40 points to the form.
int TradeKit_OrderTicketVC::formHeight() const {
  return book_->bookHeight() + kFormExtraHeight;
}

void TradeKit_OrderTicketVC::layoutForm() {
  const int width = platform::ui::Screen::width();
  // At width 375 the left column is 214, the fields start at 48 and are 160 wide, and the panel
  // and book get 153.
  const int left = width * 4 / 7;  // the fields' column; the panel and the book take the rest
  const int fieldX = 8 + kTradeKitCaptionWidth;
  const int fieldWidth = left - fieldX - 6;
  auto place = [&](QWidget* w, int x, int y, int w_, int h) {
    if (w) w->setGeometry(x, y, w_, h);
  };
  // These captions are found by object name, so the names must match the ones buildForm gives
  // them; `place` passes over a name it does not find, and that caption would stay unplaced.
  const QString names[] = {QStringLiteral("codeCaption"), QStringLiteral("priceCaption"),
                           QStringLiteral("quantityCaption")};
  const int tops[] = {kTradeKitCodeTop, kTradeKitPriceTop, kTradeKitQuantityTop};
  for (int i = 0; i < 3; ++i)
    place(form_->findChild<QWidget*>(names[i]), 8, tops[i], kTradeKitCaptionWidth, kTradeKitFieldHeight);
  place(commodityIDTF_, fieldX, kTradeKitCodeTop, fieldWidth, kTradeKitFieldHeight);
  place(nameLabel_, fieldX, kTradeKitNameTop - 1, fieldWidth, 20);
  place(lowPriceButton_, 8, kTradeKitLimitTop, (left - 14) / 2, 22);
  place(highPriceButton_, 8 + (left - 14) / 2, kTradeKitLimitTop, (left - 14) / 2, 22);
  place(priceTF_, fieldX, kTradeKitPriceTop, fieldWidth, kTradeKitFieldHeight);
  place(minusButton_, fieldX, kTradeKitQuantityTop, 26, kTradeKitFieldHeight);
  // The field gives up 28 points on each side, 26 for a step button and 2 for the gap: at width
  // 375 minus ends at 74, the field runs from 76 to 180 and plus starts at 182.
  place(quantityTF_, fieldX + 28, kTradeKitQuantityTop, fieldWidth - 56, kTradeKitFieldHeight);
  place(plusButton_, fieldX + fieldWidth - 26, kTradeKitQuantityTop, 26, kTradeKitFieldHeight);
  place(availableCaption_, 8, kTradeKitAvailableTop, kTradeKitCaptionWidth, 20);
  place(bsQuantityLabel_, fieldX, kTradeKitAvailableTop, fieldWidth, 20);
  place(orderButton_, 8, kTradeKitButtonsTop, (left - 20) * 2 / 3, 36);
  place(clearButton_, 14 + (left - 20) * 2 / 3, kTradeKitButtonsTop, (left - 20) / 3, 36);
  const int columnWidth = width - left - 8;
  panel_->move(left, kTradeKitCodeTop);
  // The panel is laid out before its height is used for the book's top below.
  panel_->layoutIn(columnWidth);
  book_->move(left, kTradeKitCodeTop + panel_->panelHeight() + 4);
  book_->layoutRows(columnWidth);
  form_->resize(width, formHeight());
  if (table_) table_->setTableHeaderView(form_);  // its height follows the book
}

void TradeKit_OrderTicketVC::viewDidLoad() {
  TradeKit_TableScreen::viewDidLoad();
  setLogoTitle();
  observeOnMain(holdingNotifications(), [this] { queryHoldingCommodityData(); });
  queryHoldingCommodityData();
}

void TradeKit_OrderTicketVC::viewWillAppear(bool animated) {
  TradeKit_TableScreen::viewWillAppear(animated);
  // A quantity handed over stays; anything else typed before goes.
  priceTF_->setText(QString());
  if (!handedQuantity_ || handedQuantity_->empty()) quantityTF_->setText(QString());
  // A handed-over code wins over the remembered one, which would otherwise replace it as the
  // screen appears.
  if (!handedCode_) showRemembered();
  table_->reloadData();
}

void TradeKit_OrderTicketVC::showRemembered() {
  const std::string key = rememberedCodeKey();
  if (key.empty()) return;
  const auto code = platform::UserDefaults::standard()->getString(key);
  // Left alone when nothing is stored, when the module no longer lists the code, or when that
  // commodity is shown already, whose book and available quantity then stay.
  if (!code || !lists(*code) || (ticket_ && ticket_->code == *code)) return;
  showCode(*code);
}

void TradeKit_OrderTicketVC::viewDidAppear(bool animated) {
  TradeKit_TableScreen::viewDidAppear(animated);
  // Laid over the window once the screen is in it.
  const std::string flag = guideFlagKey();
  if (!flag.empty()) TradeKit_GuideOverlay::showOnce(flag, guidePages(), QStringLiteral("tradeGuideView"));
  addToolbarToKeyboard();
  // Only the sell side asks here, as its quantity needs no price. For a buy the price was just
  // emptied in viewWillAppear, and searchBSQuanrity would return at once.
  if (isSell() && ticket_) searchBSQuanrity();
}

void TradeKit_OrderTicketVC::viewWillDisappear(bool animated) {
  TradeKit_TableScreen::viewWillDisappear(animated);
  const std::string key = rememberedCodeKey();
  // Without a commodity shown the code stored earlier stays.
  if (!key.empty() && ticket_) {
    const auto defaults = platform::UserDefaults::standard();
    defaults->setString(key, ticket_->code);
    defaults->sync();
  }
  // A hand-over serves one visit.
  handedQuantity_.reset();
  handedCode_ = false;
}

void TradeKit_OrderTicketVC::setCommondityID(const std::string& commodityID) {
  // A hand-over can come before the screen was ever shown, and the fields exist only once the view
  // is loaded.
  loadViewIfNeeded();
  // Set before the screen appears, so that viewWillAppear leaves the remembered code out;
  // viewWillDisappear takes it back.
  handedCode_ = true;
  showCode(commodityID);
  // A code the module does not list stays in the field; the checks refuse it.
  if (!ticket_) commodityIDTF_->setText(QString::fromStdString(commodityID));
}

void TradeKit_OrderTicketVC::setSellVHolding(const std::optional<std::string>& quantity) {
  loadViewIfNeeded();
  // Kept besides the field's text, because viewWillAppear empties the field unless it finds a
  // quantity here.
  handedQuantity_ = quantity;
  if (quantity && !quantity->empty()) quantityTF_->setText(QString::fromStdString(*quantity));
}

void TradeKit_OrderTicketVC::showTicket(const std::optional<TradeKit_TicketCommodity>& commodity) {
  loadViewIfNeeded();
  // Worked out before ticket_ is overwritten. The same code with new figures gives false, so the
  // book, the panel and the available quantity stay and only the name, limits and reference are
  // refreshed. No commodity counts as another one.
  const bool other = !commodity || !ticket_ || ticket_->code != commodity->code;
  ticket_ = commodity;
  const std::string code = ticket_ ? ticket_->code : std::string();
  commodityIDTF_->setText(QString::fromStdString(code));
  // Without a commodity the name's place says what goes there.
  nameLabel_->setText(code.empty() ? text("issueCommodityName")
                                   : QString::fromStdString(getCommodityNameWithCommodityID(code)));
  nameLabel_->setTextColor(code.empty() ? QColor(170, 170, 170) : kTradeKitTicketNeutral);
  if (!code.empty()) quoteSubject(code);
  book_->setReference(ticket_ ? ticket_->reference : 0);
  if (other) {
    // The label is read back as the available quantity by fields() and the step buttons, so the
    // last commodity's number must not stay in it.
    bsQuantityLabel_->setText(QString());
    book_->clearLevels();
    panel_->show(std::nullopt, 0);
  }
  showLimits();
  searchBSQuanrity();
}

void TradeKit_OrderTicketVC::showLimits() {
  // Without a commodity the limits and the steps have nothing to give.
  for (platform::ui::Button* button : {lowPriceButton_, highPriceButton_, minusButton_, plusButton_})
    if (button) button->setEnabled(ticket_.has_value());
  if (!ticket_) {
    lowPriceButton_->setTitle(QString());
    highPriceButton_->setTitle(QString());
    return;
  }
  lowPriceButton_->setTitle(text("orderLowerLimit") + QLatin1Char(' ') + tradeKitTicketMoney(ticket_->lowerLimit));
  highPriceButton_->setTitle(text("orderUpperLimit") + QLatin1Char(' ') + tradeKitTicketMoney(ticket_->upperLimit));
  const double reference = ticket_->reference;
  // With a reference of 100, an upper limit of 110 is red and a lower limit of 90 green. A limit
  // equal to the reference keeps its usual colour: upper red, lower green.
  highPriceButton_->setTitleColor(ticket_->upperLimit < reference ? kTradeKitTicketFall : kTradeKitTicketRise);
  lowPriceButton_->setTitleColor(ticket_->lowerLimit <= reference ? kTradeKitTicketFall : kTradeKitTicketRise);
}

void TradeKit_OrderTicketVC::setPrice(double price) {
  priceTF_->setText(tradeKitTicketMoney(price));
  // A price set by a tap on the book or a limit ends no editing in the price field, so the
  // question its EditingDidEnd would ask is asked here.
  searchBSQuanrity();
}

// The label is where the screen keeps the available quantity, so it is read back from there; it is
// empty until an answer has come. Only the code is trimmed.
TradeKit_OrderFormFields TradeKit_OrderTicketVC::fields() const {
  return {commodityIDTF_->text().trimmed().toStdString(), priceTF_->text().toStdString(),
          quantityTF_->text().toStdString(), bsQuantityLabel_->text().toStdString(), ""};
}

bool TradeKit_OrderTicketVC::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                             platform::ui::TextRange /*range*/,
                                                             const QString& replacement) {
  // At most two decimals in the price.
  return &field != priceTF_ || TradeKit_priceTakesInsertion(field.text(), replacement);
}

void TradeKit_OrderTicketVC::orderSubmitClicked() {
  loadViewIfNeeded();
  // An open card counts as well as a running change, so a second tap cannot put a second card over
  // the first.
  if (isSubmitting() || card_) return;  // inert until the outcome is in
  // Must come before fields(): ending the edit runs the EditingDidEnd actions, which settle a
  // freshly typed code and may change both the ticket and the fields.
  platform::ui::endEditingIn(root_);
  const TradeKit_OrderFormFields form = fields();
  // The code typed must be the commodity shown.
  const TradeKit_TicketCommodity* commodity = ticket_ && ticket_->code == form.commodityID ? &*ticket_ : nullptr;
  // A refusal is a text key. It returns before the button goes inert, so the user can correct the
  // form and submit again.
  const auto refusal = TradeKit_orderFormRefusal(form, commodity, isSell(), TradeKit_OrderCheckKeys{});
  if (refusal) {
    if (module().errors) module().errors->processMessage(text(refusal->c_str()).toStdString());
    return;
  }
  // Cancelling the card gives the button back; confirming leaves it inert until sendConfirmed's
  // change has settled.
  setOrderButtonInert(true);
  // The order the card shows is the one sent, whatever the form holds by
  // then (an available-quantity answer may empty it while the card is up).
  card_.showOrder(
      form,
      [&](const TradeKit_OrderFormFields& order, std::function<void()> cancel, std::function<void()> confirm) {
        // Called within showOrder itself, so ticket_ is still the commodity that was just checked.
        return TradeKit_orderCard(module().bundleName, side_ == Side::Buy, ticket_->name, order, std::move(cancel),
                                  std::move(confirm));
      },
      [this](const TradeKit_OrderFormFields& order) { sendConfirmed(order); }, [this] { setOrderButtonInert(false); });
}

void TradeKit_OrderTicketVC::setOrderButtonInert(bool inert) {
  if (orderButton_) orderButton_->setEnabled(!inert);
}

void TradeKit_OrderTicketVC::sendConfirmed(const TradeKit_OrderFormFields& order) {
  TradeKit_ChangeActions actions = TradeKit_changeActions("TradeKit_OrderTicketVC", module());
  actions.settled = [this] { setOrderButtonInert(false); };
  actions.accepted = [this](const TradeKit_ChangeResult&) {
    TradeKit_tellDone(
        module().bundleName, "orderSuccess", alive_,
        [this] {
          clearPriceAndQuantity();
          // clearPriceAndQuantity has emptied the available quantity too. A sell can ask for it
          // again at once; a buy waits for the next price.
          if (isSell()) searchBSQuanrity();
        },
        platform::ui::AlertActionStyle::Cancel);
  };
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    // The order may stand: nothing is left to send it again with, and the
    // lists query again on the module's notification.
    clearPriceAndQuantity();
    if (module().errors) module().errors->processMessage(text("orderOutcomeUnknown").toStdString());
  };
  const bool sent = TradeKit_sendChange(
      *this, alive_, [&](TradeKit_ChangeExchanger::Done done) { return submitOrder(order, std::move(done)); },
      std::move(actions));
  // With nothing sent, the button is given back here. While a change is still out it stays inert,
  // so that it cannot be tapped before that one's outcome.
  if (!sent && !isSubmitting()) setOrderButtonInert(false);
}

void TradeKit_OrderTicketVC::clearPriceAndQuantity() {
  priceTF_->setText(QString());
  quantityTF_->setText(QString());
  bsQuantityLabel_->setText(QString());
}

void TradeKit_OrderTicketVC::clearClicked() {
  // Unlike clearPriceAndQuantity this leaves the available quantity, which the step buttons and
  // the checks go on using for the commodity still shown.
  loadViewIfNeeded();
  priceTF_->setText(QString());
  quantityTF_->setText(QString());
}

void TradeKit_OrderTicketVC::subtractsButtonClick() {
  quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), false, bsQuantityLabel_->text()));
}

void TradeKit_OrderTicketVC::addButtonClick() {
  quantityTF_->setText(TradeKit_steppedQuantity(quantityTF_->text(), true, bsQuantityLabel_->text()));
}

void TradeKit_OrderTicketVC::downstopclick() {
  if (ticket_) setPrice(ticket_->lowerLimit);
}

void TradeKit_OrderTicketVC::upstopclick() {
  if (ticket_) setPrice(ticket_->upperLimit);
}

void TradeKit_OrderTicketVC::searchBSQuanrity() {
  const TradeKit_OrderFormFields form = fields();
  // What can be bought depends on the price, so a buy without one asks nothing; a sell needs just
  // the code.
  if (form.commodityID.empty() || (side_ == Side::Buy && form.price.empty())) return;
  // Each question gets a number and only the latest may answer. If question 2 is out when the
  // answer to 1 arrives, 1 no longer equals quantityAsked_ and the answer is dropped, so quick
  // changes of price cannot leave an older quantity on the form.
  const std::uint64_t asked = ++quantityAsked_;
  std::weak_ptr<bool> alive = alive_;
  askAvailable(form, [this, alive, asked](TradeKit_AvailableAnswer answer) {
    if (!alive.lock() || !*alive.lock() || asked != quantityAsked_) return;
    if (answer.failure) {
      VLOG_ERROR("TradeKit_OrderTicketVC occur error=%s", answer.failure->c_str());
      if (module().errors) module().errors->processNSError(*answer.failure);
      priceTF_->setText(QString());
      quantityTF_->setText(QString());
      return;
    }
    // Neither a failure nor a quantity: what the label shows is left as it is.
    if (!answer.quantity) return;
    // Cut before formatting, because "%.0f" rounds: 12.7 would show as 13, more than is available.
    // The cast for the keypad below cuts to 12 as well, so the two agree.
    bsQuantityLabel_->setText(
        QString::fromStdString(platform::numtext::formatC("%.0f", std::trunc(*answer.quantity))));
    if (priceNumberView_) priceNumberView_->setStorehouseNumber(static_cast<std::int64_t>(*answer.quantity));
  });
}

void TradeKit_OrderTicketVC::takeQuote(const std::string& code, std::vector<TradeKit_BookLevel> levels,
                                       const TradeKit_MarketFigures& figures) {
  loadViewIfNeeded();
  // Quotes of other commodities still go to the book, which counts their levels for its height
  // without showing them; the panel takes only the shown commodity's figures.
  const bool shown = ticket_ && ticket_->code == code;
  if (shown) panel_->show(figures, ticket_->reference);
  if (book_->takeQuote(std::move(levels), shown)) {
    // A taller book moves the form's end, so the form is laid out again. The table is reloaded
    // because the no-data row's height is worked out from formHeight.
    layoutForm();
    table_->reloadData();
  }
}

// ---- holdings ----

void TradeKit_OrderTicketVC::queryHoldingCommodityData() {
  showActivityIndicatorView();
  std::weak_ptr<bool> alive = alive_;
  loadHoldings([this, alive] {
    if (const auto live = alive.lock(); !live || !*live) return;
    if (!viewIfLoaded()) return;  // the view went with its container: nothing to show on
    table_->reloadData();
    // Runs after the table has its new rows, so an override finds them in place.
    holdingsReloaded();
    hideActivityIndicatorView();
    if (auto* header = table_->refreshHeader()) header->endRefreshing();
  });
}

void TradeKit_OrderTicketVC::holderCellButtonClick(int row) {
  // The holdings can be loaded again between drawing a row and tapping its button, so the row is
  // checked against the present count.
  if (row < 0 || row >= holdingCount()) return;
  // Cleared before the new code is shown, so that the old price is not used to ask for the new
  // commodity's quantity.
  clearPriceAndQuantity();
  showCode(holdingCode(row));
  table_->setContentOffset(QPointF(0, 0), true);
  if (isSell()) searchBSQuanrity();
}

void TradeKit_OrderTicketVC::goQuotation(int row) {
  if (row >= 0 && row < holdingCount()) openQuotation(holdingCode(row));
}

int TradeKit_OrderTicketVC::numberOfRowsInSection(platform::ui::TableView&, int) {
  // Without holdings one row remains for the no-data note; heightForRowAtIndexPath and
  // cellForRowAtIndexPath test the same count and must change together with this.
  return std::max(1, holdingCount());
}

double TradeKit_OrderTicketVC::noDataHeight() const {
  // What the screen has left below the form and the holdings header. Each level the book grows by
  // takes 40 points from it, down to kNoDataMinHeight.
  const double height = platform::ui::Screen::height() - 64 - 49 - formHeight() - 39 - kHoldingHeaderHeight;
  return std::max(kNoDataMinHeight, height);
}

double TradeKit_OrderTicketVC::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) {
  return holdingCount() == 0 ? noDataHeight() : kHoldingRowHeight;
}

platform::ui::TableViewCell* TradeKit_OrderTicketVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                           platform::ui::IndexPath path) {
  if (holdingCount() > 0) return holdingCell(table, path.row);
  const QString identifier = QString::fromLatin1(kNoDataCell);
  auto* cell = table.dequeueReusableCell(identifier);
  // The note never changes, so it is made with the cell and a reused cell needs no filling.
  if (!cell) {
    cell = new platform::ui::TableViewCell(identifier);
    cell->setObjectName(identifier);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    auto* note = new platform::ui::Label(text(module().noDataKey.c_str()), cell->contentView());
    note->setObjectName(QStringLiteral("noDataLabel"));
    note->setTextColor(QColor(153, 153, 153));
    note->setTextAlignment(Qt::AlignHCenter);
    note->setGeometry(0, 40, platform::ui::Screen::width(), 30);
  }
  return cell;
}

// The one header made in loadView is handed out each time; it is null when makeHoldingHeader gave
// none.
QWidget* TradeKit_OrderTicketVC::viewForHeaderInSection(platform::ui::TableView&, int) { return holdingHeader_; }

void TradeKit_OrderTicketVC::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path);
  // A tap on the list also ends editing, which runs the fields' EditingDidEnd actions and brings
  // the lifted screen back down.
  platform::ui::endEditingIn(root_);
}

