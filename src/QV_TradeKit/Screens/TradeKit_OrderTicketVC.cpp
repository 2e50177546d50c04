#include "QV_TradeKit/Screens/TradeKit_OrderTicketVC.h"

#include <cmath>

#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

const QColor kTradeKitTicketRise = kTradeKit_BuyColour;
const QColor kTradeKitTicketFall(9, 132, 6);
const QColor kTradeKitTicketNeutral(51, 51, 51);
const QColor kTradeKitTicketBorder(203, 204, 204);

QString tradeKitTicketMoney(double value) { return QString::fromStdString(platform::numtext::formatC("%.2f", value)); }

}  // namespace

TradeKit_OrderTicketVC::TradeKit_OrderTicketVC(TradeKit_ScreenModule module, Side side)
    : TradeKit_BaseViewController(std::move(module)), side_(side) {}

TradeKit_OrderTicketVC::~TradeKit_OrderTicketVC() { *alive_ = false; }

QString TradeKit_OrderTicketVC::text(const char* key) const {
  return platform::ui::Bundle::named(module().bundleName).text(key);
}

void TradeKit_OrderTicketVC::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  const int left = width * 4 / 7;  // the form's column; the book takes the rest
  const QColor accent = side_ == Side::Buy ? kTradeKit_BuyColour : kTradeKit_SellColour;
  root_ = new View;
  root_->setObjectName(QStringLiteral("orderTicketForm"));
  root_->setBackgroundColor(QColor(255, 255, 255));
  root_->resize(width, Screen::height());

  auto caption = [&](const char* key, int top) {
    auto* label = new Label(root_);
    label->setText(text(key));
    label->setTextColor(kTradeKitTicketNeutral);
    label->setFont(QFont(label->font().family(), 13));
    label->setGeometry(8, top, 56, 32);
    return label;
  };
  auto field = [&](const char* name, int x, int top, int w) {
    auto* f = new TextField(root_);
    f->setObjectName(QString::fromLatin1(name));
    f->setBorder(1, accent);
    f->setGeometry(x, top, w, 32);
    f->setKeyboardType(KeyboardType::DecimalPad);
    return f;
  };
  caption("orderCommodityCode", 8);
  commodityIDTF_ = field("commodityIDTF", 64, 8, left - 72);
  commodityIDTF_->setKeyboardType(KeyboardType::Default);
  commodityIDTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField& f) {
    const std::string code = f.text().trimmed().toStdString();
    if (ticket_ && ticket_->code == code) return;
    // The picker empties the field on focus: left empty, the commodity shown stays.
    if (code.empty() && ticket_) {
      f.setText(QString::fromStdString(ticket_->code));
      return;
    }
    showCode(code);
  });
  nameLabel_ = new Label(root_);
  nameLabel_->setObjectName(QStringLiteral("labcommodityName"));
  nameLabel_->setAdjustsFontSizeToFitWidth(true);
  nameLabel_->setGeometry(64, 42, left - 72, 22);

  auto limit = [&](const char* name, int x, std::function<void()> tapped) {
    auto* b = new Button(QString(), root_, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(kTradeKitTicketRise);
    b->setTitleFont(QFont(b->font().family(), 11));
    b->setAdjustsFontSizeToFitWidth(true);
    b->setGeometry(x, 66, (left - 16) / 2, 26);
    b->addAction([tapped](Button&) { tapped(); });
    return b;
  };
  lowPriceButton_ = limit("lowPriceLable", 8, [this] { downstopclick(); });
  highPriceButton_ = limit("hightPriceLable", 8 + (left - 16) / 2, [this] { upstopclick(); });

  caption("orderPrice", 96);
  priceTF_ = field("priceTF", 64, 96, left - 72);
  priceTF_->addAction(TextFieldEvent::EditingDidEnd, [this](TextField&) { searchBSQuanrity(); });

  caption("orderQuantity", 134);
  auto* minus = new Button(QStringLiteral("-"), root_, Button::Type::Custom);
  minus->setObjectName(QStringLiteral("subtractsButton"));
  minus->setTitleColor(kTradeKitTicketNeutral);
  minus->setBorderWidth(1);
  minus->setBorderColor(kTradeKitTicketBorder);
  minus->setGeometry(64, 134, 28, 32);
  minus->addAction([this](Button&) { subtractsButtonClick(); });
  quantityTF_ = field("quantityTF", 94, 134, left - 134);
  quantityTF_->setKeyboardType(KeyboardType::NumberPad);
  // The keypad edits the quantity; its available quantity follows the replies.
  priceNumberView_ = new TradeKit_PriceNumberKeyboardView(keypadLook(), quantityTF_, 0, {});
  auto* plus = new Button(QStringLiteral("+"), root_, Button::Type::Custom);
  plus->setObjectName(QStringLiteral("addButton"));
  plus->setTitleColor(kTradeKitTicketNeutral);
  plus->setBorderWidth(1);
  plus->setBorderColor(kTradeKitTicketBorder);
  plus->setGeometry(left - 38, 134, 28, 32);
  plus->addAction([this](Button&) { addButtonClick(); });

  auto* availableCaption = caption(side_ == Side::Buy ? "orderAvailableBuy" : "orderAvailableSell", 170);
  availableCaption->setGeometry(8, 170, 56, 22);
  bsQuantityLabel_ = new Label(root_);
  bsQuantityLabel_->setObjectName(QStringLiteral("bsQuantityLabel"));
  bsQuantityLabel_->setTextColor(accent);
  bsQuantityLabel_->setGeometry(64, 170, left - 72, 22);

  orderButton_ = new Button(text(side_ == Side::Buy ? "tradeBuy" : "tradeSell"), root_, Button::Type::Custom);
  orderButton_->setObjectName(QStringLiteral("orderSubmitButton"));
  orderButton_->setBackgroundColor(accent);
  orderButton_->setBackgroundColor(kTradeKitTicketBorder, ControlState::Disabled);
  orderButton_->setTitleColor(QColor(255, 255, 255));
  orderButton_->setCornerRadius(4);
  orderButton_->setGeometry(8, 198, (left - 24) * 2 / 3, 36);
  orderButton_->addAction([this](Button&) { orderSubmitClicked(); });
  clearButton_ = new Button(text("orderClear"), root_, Button::Type::Custom);
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  clearButton_->setTitleColor(kTradeKitTicketNeutral);
  clearButton_->setBorderWidth(1);
  clearButton_->setBorderColor(kTradeKitTicketBorder);
  clearButton_->setCornerRadius(4);
  clearButton_->setGeometry(16 + (left - 24) * 2 / 3, 198, (left - 24) / 3, 36);
  clearButton_->addAction([this](Button&) { clearClicked(); });

  book_ = new TradeKit_OrderBookView(module().bundleName, root_);
  book_->setOnPrice([this](double price) { setPrice(price); });
  layoutBook();
  setView(root_);
}

void TradeKit_OrderTicketVC::layoutBook() {
  if (!book_) return;
  const int width = platform::ui::Screen::width();
  const int left = width * 4 / 7;
  book_->move(left, 8);
  book_->layoutRows(width - left - 8);
}

void TradeKit_OrderTicketVC::viewWillAppear(bool animated) {
  TradeKit_BaseViewController::viewWillAppear(animated);
  if (!handedQuantity_) {
    priceTF_->setText(QString());
    quantityTF_->setText(QString());
  }
}

void TradeKit_OrderTicketVC::setCommondityID(const std::string& commodityID) {
  loadViewIfNeeded();
  showCode(commodityID);
  // A code the module does not list stays in the field; the checks refuse it.
  if (!ticket_) commodityIDTF_->setText(QString::fromStdString(commodityID));
}

void TradeKit_OrderTicketVC::setSellVHolding(const std::optional<std::string>& quantity) {
  loadViewIfNeeded();
  handedQuantity_ = quantity;
  if (quantity && !quantity->empty()) quantityTF_->setText(QString::fromStdString(*quantity));
}

void TradeKit_OrderTicketVC::showTicket(const std::optional<TradeKit_TicketCommodity>& commodity) {
  loadViewIfNeeded();
  const bool other = !commodity || !ticket_ || ticket_->code != commodity->code;
  ticket_ = commodity;
  const std::string code = ticket_ ? ticket_->code : std::string();
  commodityIDTF_->setText(QString::fromStdString(code));
  nameLabel_->setText(code.empty() ? QString() : QString::fromStdString(getCommodityNameWithCommodityID(code)));
  if (!code.empty()) quoteSubject(code);
  book_->setReference(ticket_ ? ticket_->reference : 0);
  if (other) {
    bsQuantityLabel_->setText(QString());
    book_->clearLevels();
  }
  showLimits();
  searchBSQuanrity();
}

void TradeKit_OrderTicketVC::showLimits() {
  if (!ticket_) {
    lowPriceButton_->setTitle(QString());
    highPriceButton_->setTitle(QString());
    return;
  }
  lowPriceButton_->setTitle(text("orderLowerLimit") + QLatin1Char(' ') + tradeKitTicketMoney(ticket_->lowerLimit));
  highPriceButton_->setTitle(text("orderUpperLimit") + QLatin1Char(' ') + tradeKitTicketMoney(ticket_->upperLimit));
  const double reference = ticket_->reference;
  highPriceButton_->setTitleColor(ticket_->upperLimit < reference ? kTradeKitTicketFall : kTradeKitTicketRise);
  lowPriceButton_->setTitleColor(ticket_->lowerLimit <= reference ? kTradeKitTicketFall : kTradeKitTicketRise);
}

void TradeKit_OrderTicketVC::setPrice(double price) {
  priceTF_->setText(tradeKitTicketMoney(price));
  searchBSQuanrity();
}

void TradeKit_OrderTicketVC::takeQuotationPrice(double price) {
  loadViewIfNeeded();
  if (price > 0) setPrice(price);
}

TradeKit_OrderFormFields TradeKit_OrderTicketVC::fields() const {
  return {commodityIDTF_->text().trimmed().toStdString(), priceTF_->text().toStdString(),
          quantityTF_->text().toStdString(), bsQuantityLabel_->text().toStdString()};
}

void TradeKit_OrderTicketVC::orderSubmitClicked() {
  loadViewIfNeeded();
  if (isSubmitting() || card_) return;  // inert until the outcome is in
  if (auto* window = view()->window()) window->setFocus();
  const TradeKit_OrderFormFields form = fields();
  // The code typed must be the commodity shown.
  const TradeKit_TicketCommodity* commodity = ticket_ && ticket_->code == form.commodityID ? &*ticket_ : nullptr;
  if (const auto refusal = TradeKit_orderFormRefusal(form, commodity, isSell(), checkKeys())) {
    if (module().errors) module().errors->processMessage(text(refusal->c_str()).toStdString());
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  setOrderButtonInert(true);
  card_ = TradeKit_orderCard(
      module().bundleName, side_ == Side::Buy, ticket_->name, form,
      [this, alive] {
        if (!alive.lock() || !*alive.lock()) return;
        card_.reset();
        setOrderButtonInert(false);
      },
      [this, alive] {
        if (alive.lock() && *alive.lock()) sendConfirmed();
      });
  platform::ui::Window::presentOnKeyWindow(card_, false);
}

void TradeKit_OrderTicketVC::setOrderButtonInert(bool inert) {
  if (orderButton_) orderButton_->setEnabled(!inert);
}

void TradeKit_OrderTicketVC::sendConfirmed() {
  card_.reset();
  std::weak_ptr<bool> alive = alive_;
  const bool sent = submitOrder(fields(), [this, alive](const TradeKit_ChangeResult& result) {
    if (!alive.lock() || !*alive.lock()) return;
    handleOrderResult(result);
  });
  if (!sent) {
    if (!isSubmitting()) setOrderButtonInert(false);
    return;
  }
  showActivityIndicatorView();
}

void TradeKit_OrderTicketVC::handleOrderResult(const TradeKit_ChangeResult& result) {
  hideActivityIndicatorView();
  setOrderButtonInert(false);
  TradeKit_ChangeActions actions;
  actions.screen = "TradeKit_OrderTicketVC";
  actions.errors = module().errors;
  actions.state = module().state ? module().state() : nullptr;
  actions.accepted = [this](const TradeKit_ChangeResult&) {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), text("orderSuccess"));
    std::weak_ptr<bool> alive = alive_;
    alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, alive] {
      if (!alive.lock() || !*alive.lock()) return;
      priceTF_->setText(QString());
      quantityTF_->setText(QString());
      bsQuantityLabel_->setText(QString());
      if (isSell()) searchBSQuanrity();
    });
    platform::ui::Window::presentOnKeyWindow(alert, true);
  };
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    // The order may stand: the fields stay and the lists query again.
    if (module().errors) module().errors->processMessage(text("orderOutcomeUnknown").toStdString());
  };
  TradeKit_handleChange(result, actions);
}

void TradeKit_OrderTicketVC::clearClicked() {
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
  if (form.commodityID.empty() || (side_ == Side::Buy && form.price.empty())) return;
  const std::uint64_t asked = ++quantityAsked_;
  std::weak_ptr<bool> alive = alive_;
  askAvailable(form, [this, alive, asked](std::optional<double> quantity) {
    if (!quantity || !alive.lock() || !*alive.lock() || asked != quantityAsked_) return;
    // A quantity handed over by the holdings stays while the screen shows it.
    bsQuantityLabel_->setText(QString::fromStdString(platform::numtext::formatC("%.0f", std::trunc(*quantity))));
    if (priceNumberView_) priceNumberView_->setStorehouseNumber(static_cast<std::int64_t>(*quantity));
  });
}

void TradeKit_OrderTicketVC::takeQuote(const std::string& code, std::vector<TradeKit_BookLevel> levels) {
  loadViewIfNeeded();
  book_->takeQuote(std::move(levels), ticket_ && ticket_->code == code);
}
