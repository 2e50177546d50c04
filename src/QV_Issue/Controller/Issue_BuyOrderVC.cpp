#include "QV_Issue/Controller/Issue_BuyOrderVC.h"

#include <algorithm>
#include <cmath>

#include "QV_Issue/Controller/Issue_OrderCard.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Thread/Issue_commodityQueryDataThread.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/View/Issue_PriceNumberKeyboardViewTool.h"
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

const QColor kIssueOrderRise = kIssue_BuyColour;
const QColor kIssueOrderFall(9, 132, 6);
const QColor kIssueOrderNeutral(51, 51, 51);
const QColor kIssueOrderSellBlue = kIssue_SellColour;
const QColor kIssueOrderBorder(203, 204, 204);

QString issueOrderMoney(double value) { return QString::fromStdString(platform::numtext::formatC("%.2f", value)); }

// "--" for 0, else the price with two decimals or the quantity as a number.
QString issueOrderLevelText(double value, bool price) {
  if (value == 0) return QStringLiteral("--");
  return price ? issueOrderMoney(value) : QString::fromStdString(platform::numtext::formatC("%.0f", value));
}

}  // namespace

Issue_BuyOrderVC::Issue_BuyOrderVC(Side side) : side_(side), exchanger_(Issue_MemoryData::current()) {}

Issue_BuyOrderVC::~Issue_BuyOrderVC() { *alive_ = false; }

QString Issue_BuyOrderVC::text(const char* key) const { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

void Issue_BuyOrderVC::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  const int left = width * 4 / 7;  // the form's column; the book takes the rest
  const QColor accent = side_ == Side::Buy ? kIssueOrderRise : kIssueOrderSellBlue;
  root_ = new View;
  root_->setObjectName(QStringLiteral("issueOrderForm"));
  root_->setBackgroundColor(QColor(255, 255, 255));
  root_->resize(width, Screen::height());

  auto caption = [&](const char* key, int top) {
    auto* label = new Label(root_);
    label->setText(text(key));
    label->setTextColor(kIssueOrderNeutral);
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
    const auto state = Issue_MemoryData::current();
    const std::string code = f.text().trimmed().toStdString();
    if (!state || (info_ && info_->commodityID == code)) return;
    // The picker empties the field on focus: left empty, the commodity shown stays.
    if (code.empty() && info_) {
      f.setText(QString::fromStdString(info_->commodityID.value_or("")));
      return;
    }
    const auto* found = state->commodities()->find(code);
    showCommodity(found ? std::optional<Issue_CommodityQueryInfo>(*found) : std::nullopt);
  });
  nameLabel_ = new Label(root_);
  nameLabel_->setObjectName(QStringLiteral("labcommodityName"));
  nameLabel_->setAdjustsFontSizeToFitWidth(true);
  nameLabel_->setGeometry(64, 42, left - 72, 22);

  auto limit = [&](const char* name, int x, std::function<void()> tapped) {
    auto* b = new Button(QString(), root_, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitleColor(kIssueOrderRise);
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
  minus->setTitleColor(kIssueOrderNeutral);
  minus->setBorderWidth(1);
  minus->setBorderColor(kIssueOrderBorder);
  minus->setGeometry(64, 134, 28, 32);
  minus->addAction([this](Button&) { subtractsButtonClick(); });
  quantityTF_ = field("quantityTF", 94, 134, left - 134);
  quantityTF_->setKeyboardType(KeyboardType::NumberPad);
  // The keypad edits the quantity; its available quantity follows the replies.
  priceNumberView_ = new Issue_PriceNumberKeyboardViewTool(quantityTF_, 0, {});
  auto* plus = new Button(QStringLiteral("+"), root_, Button::Type::Custom);
  plus->setObjectName(QStringLiteral("addButton"));
  plus->setTitleColor(kIssueOrderNeutral);
  plus->setBorderWidth(1);
  plus->setBorderColor(kIssueOrderBorder);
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
  orderButton_->setBackgroundColor(kIssueOrderBorder, ControlState::Disabled);
  orderButton_->setTitleColor(QColor(255, 255, 255));
  orderButton_->setCornerRadius(4);
  orderButton_->setGeometry(8, 198, (left - 24) * 2 / 3, 36);
  orderButton_->addAction([this](Button&) { orderSubmitClicked(); });
  clearButton_ = new Button(text("orderClear"), root_, Button::Type::Custom);
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  clearButton_->setTitleColor(kIssueOrderNeutral);
  clearButton_->setBorderWidth(1);
  clearButton_->setBorderColor(kIssueOrderBorder);
  clearButton_->setCornerRadius(4);
  clearButton_->setGeometry(16 + (left - 24) * 2 / 3, 198, (left - 24) / 3, 36);
  clearButton_->addAction([this](Button&) { clearClicked(); });

  book_ = new View(root_);
  book_->setObjectName(QStringLiteral("buyOrSellPriceTableView"));
  book_->setBorderWidth(1);
  book_->setBorderColor(kIssueOrderBorder);
  auto makeRow = [&](bool sellSide, int index) {
    BookRow row;
    row.row = new Button(QString(), book_, Button::Type::Custom);
    row.row->setObjectName(QStringLiteral("%1Level%2").arg(sellSide ? "sell" : "buy").arg(index + 1));
    row.row->addAction([this, sellSide, index](Button&) { bookRowTapped(sellSide, index); });
    for (auto** label : {&row.title, &row.price, &row.quantity}) {
      *label = new Label(row.row);
      (*label)->setFont(QFont((*label)->font().family(), 12));
      (*label)->setText(QStringLiteral("--"));
      (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    row.price->setObjectName(row.row->objectName() + QStringLiteral("Price"));
    return row;
  };
  for (int i = 0; i < kMaxLevels; ++i) sellRows_.push_back(makeRow(true, i));
  for (int i = 0; i < kMaxLevels; ++i) buyRows_.push_back(makeRow(false, i));
  layoutBook();

  // The picker lies over the form while a code is entered.
  const QRect pickerFrame(0, 100, width, Screen::height() - 149);
  if (side_ == Side::Buy)
    commodityInputView_ = new Issue_BuycommodityInputView(pickerFrame, pickerList(), this, root_);
  else
    commodityInputView_ = new Issue_SellcommodityInputView(pickerFrame, pickerList(), this, root_);
  commodityIDTF_->addAction(TextFieldEvent::EditingDidBegin,
                            [this](TextField& f) { commodityInputView_->textBegin(f); });
  commodityIDTF_->addAction(TextFieldEvent::EditingChanged,
                            [this](TextField& f) { commodityInputView_->TextChange(f); });
  // Moving on to the price or quantity puts the picker away.
  for (auto* other : {priceTF_, quantityTF_})
    other->addAction(TextFieldEvent::EditingDidBegin, [this](TextField&) { commodityInputView_->hide(); });
  setView(root_);
}

std::vector<Issue_CommodityQueryInfo> Issue_BuyOrderVC::pickerList() const {
  const auto state = Issue_MemoryData::current();
  if (!state) return {};
  if (side_ == Side::Buy) return state->commodityHistoryArray();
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
  platform::ui::endEditingIn(root_);
}

void Issue_BuyOrderVC::layoutBook() {
  if (!book_) return;
  const int width = platform::ui::Screen::width();
  const int left = width * 4 / 7;
  const int bookWidth = width - left - 8;
  // Half of a 40-point level per side: both sides fit in rows x 40.
  const int rowHeight = static_cast<int>(kBookRowHeight / 2);
  book_->setGeometry(left, 8, bookWidth, is3or5_ * 2 * rowHeight);
  auto place = [&](BookRow& row, int top, bool shown) {
    row.row->setVisible(shown);
    row.row->setGeometry(0, top, bookWidth, rowHeight);
    row.title->setGeometry(4, 0, 34, rowHeight);
    row.price->setGeometry(38, 0, (bookWidth - 42) * 3 / 5, rowHeight);
    row.quantity->setGeometry(38 + (bookWidth - 42) * 3 / 5, 0, (bookWidth - 42) * 2 / 5, rowHeight);
    row.quantity->setTextAlignment(Qt::AlignRight);
  };
  // Sell side: the highest level on top, sell1 next to the buy side.
  for (int i = 0; i < kMaxLevels; ++i)
    place(sellRows_[static_cast<std::size_t>(i)], (is3or5_ - 1 - i) * rowHeight, i < is3or5_);
  for (int i = 0; i < kMaxLevels; ++i)
    place(buyRows_[static_cast<std::size_t>(i)], (is3or5_ + i) * rowHeight, i < is3or5_);
  reloadBook();
}

void Issue_BuyOrderVC::reloadBook() {
  static const char* const kSellTitles[] = {"sell1", "sell2", "sell3", "sell4", "sell5"};
  static const char* const kBuyTitles[] = {"buy1", "buy2", "buy3", "buy4", "buy5"};
  const double prevClear = info_ ? info_->prevClear() : 0;
  auto fill = [&](BookRow& row, const char* title, double price, double quantity) {
    row.title->setText(text(title));
    row.price->setText(issueOrderLevelText(price, true));
    row.quantity->setText(issueOrderLevelText(quantity, false));
    const QColor colour = price == 0 || price == prevClear ? kIssueOrderNeutral
                          : price > prevClear              ? kIssueOrderRise
                                                           : kIssueOrderFall;
    row.price->setTextColor(colour);
    row.quantity->setTextColor(colour);
  };
  for (std::size_t i = 0; i < sellRows_.size(); ++i) {
    const bool has = i < sellLevels_.size();
    fill(sellRows_[i], kSellTitles[i], has ? sellLevels_[i].sellPrice() : 0, has ? sellLevels_[i].sellQuantity() : 0);
  }
  for (std::size_t i = 0; i < buyRows_.size(); ++i) {
    const bool has = i < buyLevels_.size();
    fill(buyRows_[i], kBuyTitles[i], has ? buyLevels_[i].buyPrice() : 0, has ? buyLevels_[i].buyQuantity() : 0);
  }
}

std::vector<std::array<QString, 3>> Issue_BuyOrderVC::bookRows(bool sellSide) const {
  std::vector<std::array<QString, 3>> rows;
  const auto& source = sellSide ? sellRows_ : buyRows_;
  for (int i = 0; i < is3or5_ && i < static_cast<int>(source.size()); ++i) {
    const BookRow& row = source[static_cast<std::size_t>(i)];
    rows.push_back({row.title->text(), row.price->text(), row.quantity->text()});
  }
  return rows;
}

void Issue_BuyOrderVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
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
  Issue_BaseViewController::viewWillAppear(animated);
  const auto state = Issue_MemoryData::current();
  if (!state) return;
  if (!state->issueTrade()) {
    auto poll = Issue_commodityQueryDataThread::make(state);
    poll->setSubject(info_ ? info_->commodityID : std::nullopt);
    poll->start();
    state->setIssueTrade(poll);
  }
  if (!handedQuantity_) {
    priceTF_->setText(QString());
    quantityTF_->setText(QString());
  }
  commodityInputView_->hide();
  if (side_ == Side::Sell || state->commodityHistoryArray().empty()) commodityInputView_->setTempHistoryArray(pickerList());
}

void Issue_BuyOrderVC::setCommondityID(const std::string& commodityID) {
  loadViewIfNeeded();
  const auto state = Issue_MemoryData::current();
  const auto* found = state ? state->commodities()->find(commodityID) : nullptr;
  showCommodity(found ? std::optional<Issue_CommodityQueryInfo>(*found) : std::nullopt);
  // A code the module does not list stays in the field; the checks refuse it.
  if (!found) commodityIDTF_->setText(QString::fromStdString(commodityID));
}

void Issue_BuyOrderVC::setSellVHolding(const std::optional<std::string>& quantity) {
  loadViewIfNeeded();
  handedQuantity_ = quantity;
  if (quantity && !quantity->empty()) quantityTF_->setText(QString::fromStdString(*quantity));
}

void Issue_BuyOrderVC::showCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity) {
  loadViewIfNeeded();
  const bool other = !commodity || !info_ || info_->commodityID != commodity->commodityID;
  info_ = commodity;
  const std::string code = info_ ? info_->commodityID.value_or("") : std::string();
  commodityIDTF_->setText(QString::fromStdString(code));
  nameLabel_->setText(code.empty() ? QString() : QString::fromStdString(getCommodityNameWithCommodityID(code)));
  if (const auto state = Issue_MemoryData::current())
    if (const auto poll = state->issueTrade(); poll && !code.empty()) poll->setSubject(code);
  if (other) {
    sellLevels_.clear();
    buyLevels_.clear();
    bsQuantityLabel_->setText(QString());
    reloadBook();
  }
  showLimits();
  searchBSQuanrity();
}

void Issue_BuyOrderVC::showLimits() {
  if (!info_) {
    lowPriceButton_->setTitle(QString());
    highPriceButton_->setTitle(QString());
    return;
  }
  lowPriceButton_->setTitle(text("orderLowerLimit") + QLatin1Char(' ') + issueOrderMoney(info_->spreadDown()));
  highPriceButton_->setTitle(text("orderUpperLimit") + QLatin1Char(' ') + issueOrderMoney(info_->spreadUp()));
  const double prevClear = info_->prevClear();
  highPriceButton_->setTitleColor(info_->spreadUp() < prevClear ? kIssueOrderFall : kIssueOrderRise);
  lowPriceButton_->setTitleColor(info_->spreadDown() <= prevClear ? kIssueOrderFall : kIssueOrderRise);
}

void Issue_BuyOrderVC::takeQuotationPrice(double price) {
  loadViewIfNeeded();
  if (!(price > 0)) return;
  priceTF_->setText(issueOrderMoney(price));
  searchBSQuanrity();
}

Issue_OrderFormFields Issue_BuyOrderVC::fields() const {
  return {commodityIDTF_->text().trimmed().toStdString(), priceTF_->text().toStdString(),
          quantityTF_->text().toStdString(), bsQuantityLabel_->text().toStdString()};
}

void Issue_BuyOrderVC::orderSubmitClicked() {
  loadViewIfNeeded();
  if (exchanger_.isSubmitting() || card_) return;  // inert until the outcome is in
  if (auto* window = view()->window()) window->setFocus();
  const Issue_OrderFormFields form = fields();
  // The code typed must be the commodity shown.
  const Issue_CommodityQueryInfo* commodity = info_ && info_->commodityID == form.commodityID ? &*info_ : nullptr;
  if (const auto refusal = Issue_orderFormRefusal(form, commodity, side_ == Side::Sell)) {
    Issue_ProcessErrorTool::processMessage(text(refusal->c_str()).toStdString());
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  setOrderButtonInert(true);
  card_ = Issue_orderCard(
      side_ == Side::Buy, info_->commodityName.value_or(""), form,
      [this, alive] {
        if (!alive.lock() || !*alive.lock()) return;
        card_.reset();
        setOrderButtonInert(false);
      },
      [this, alive] {
        if (alive.lock() && *alive.lock()) submitOrder();
      });
  platform::ui::Window::presentOnKeyWindow(card_, false);
}

void Issue_BuyOrderVC::setOrderButtonInert(bool inert) {
  if (orderButton_) orderButton_->setEnabled(!inert);
}

void Issue_BuyOrderVC::submitOrder() {
  card_.reset();
  std::weak_ptr<bool> alive = alive_;
  const bool sent = exchanger_.submit(buyOrSellType(), fields(), [this, alive](const Issue_OrderResult& result) {
    if (!alive.lock() || !*alive.lock()) return;
    handleOrderResult(result);
  });
  if (!sent) {
    if (!exchanger_.isSubmitting()) setOrderButtonInert(false);
    return;
  }
  showActivityIndicatorView();
}

void Issue_BuyOrderVC::handleOrderResult(const Issue_OrderResult& result) {
  hideActivityIndicatorView();
  setOrderButtonInert(false);
  switch (result.outcome) {
    case Issue_OrderOutcome::Accepted: {
      auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), text("orderSuccess"));
      std::weak_ptr<bool> alive = alive_;
      alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, alive] {
        if (!alive.lock() || !*alive.lock()) return;
        priceTF_->setText(QString());
        quantityTF_->setText(QString());
        bsQuantityLabel_->setText(QString());
        if (side_ == Side::Sell) searchBSQuanrity();
      });
      platform::ui::Window::presentOnKeyWindow(alert, true);
      break;
    }
    case Issue_OrderOutcome::Refused:
      Issue_ProcessErrorTool::processErrorResponse(Issue_MemoryData::current(), result.code, result.message);
      break;
    case Issue_OrderOutcome::Invalid: Issue_ProcessErrorTool::processNSError(result.message); break;
    case Issue_OrderOutcome::Unknown:
      // The order may stand: the fields stay and the lists query again.
      Issue_ProcessErrorTool::processMessage(text("orderOutcomeUnknown").toStdString());
      break;
    case Issue_OrderOutcome::Dropped: break;
  }
}

void Issue_BuyOrderVC::clearClicked() {
  loadViewIfNeeded();
  priceTF_->setText(QString());
  quantityTF_->setText(QString());
}

void Issue_BuyOrderVC::subtractsButtonClick() {
  const long n = platform::numtext::intValue(quantityTF_->text().toStdString());
  quantityTF_->setText(QString::number(n > 1 ? n - 1 : n));
}

void Issue_BuyOrderVC::addButtonClick() {
  const long n = platform::numtext::intValue(quantityTF_->text().toStdString());
  const long available = platform::numtext::intValue(bsQuantityLabel_->text().toStdString());
  quantityTF_->setText(QString::number(n < available ? n + 1 : n));
}

void Issue_BuyOrderVC::downstopclick() {
  if (!info_) return;
  priceTF_->setText(issueOrderMoney(info_->spreadDown()));
  searchBSQuanrity();
}

void Issue_BuyOrderVC::upstopclick() {
  if (!info_) return;
  priceTF_->setText(issueOrderMoney(info_->spreadUp()));
  searchBSQuanrity();
}

void Issue_BuyOrderVC::bookRowTapped(bool sellSide, int row) {
  const auto& levels = sellSide ? sellLevels_ : buyLevels_;
  if (row < 0 || row >= is3or5_ || row >= static_cast<int>(levels.size())) return;
  const double price = sellSide ? levels[static_cast<std::size_t>(row)].sellPrice()
                                : levels[static_cast<std::size_t>(row)].buyPrice();
  if (price == 0) return;  // a "--" row
  priceTF_->setText(issueOrderMoney(price));
  searchBSQuanrity();
}

void Issue_BuyOrderVC::searchBSQuanrity() {
  const auto state = Issue_MemoryData::current();
  const std::string code = commodityIDTF_->text().trimmed().toStdString();
  const std::string price = priceTF_->text().toStdString();
  if (!state || code.empty() || (side_ == Side::Buy && price.empty())) return;
  auto request = std::make_shared<Issue_QueryBSQuantityRequestVO>();
  request->userID = state->session().traderID;
  request->commodityID = code;
  request->direction = buyOrSellType();
  request->price = price;
  request->sessionID = state->sessionText();
  const std::uint64_t asked = ++quantityAsked_;
  std::weak_ptr<bool> alive = alive_;
  platform::dispatch::globalQueue().async([this, alive, state, request, asked] {
    const auto answer = state->send<Issue_QueryBSQuantityResponseVO>(request);
    if (!answer.accepted() || !answer.reply->result) return;  // a refusal changes nothing
    const double quantity = answer.reply->result->quantity();
    platform::dispatch::mainQueue().async([this, alive, asked, quantity] {
      if (!alive.lock() || !*alive.lock() || asked != quantityAsked_) return;
      // A quantity handed over by the holdings stays while the screen shows it.
      bsQuantityLabel_->setText(QString::fromStdString(platform::numtext::formatC("%.0f", std::trunc(quantity))));
      if (priceNumberView_) priceNumberView_->setStorehouseNumber(static_cast<std::int64_t>(quantity));
    });
  });
}

void Issue_BuyOrderVC::updataCommodityData(const Issue_CommodityDataQueryResponseVO& reply) {
  if (!reply.resultList || !reply.resultList->commodityDataArray || reply.resultList->commodityDataArray->empty()) return;
  const Issue_CommodityDataInfo& row = reply.resultList->commodityDataArray->front();
  std::vector<Issue_BSLInfo> levels;
  if (row.bslInfoList && row.bslInfoList->bslInfoArray) levels = *row.bslInfoList->bslInfoArray;
  // At most five levels a side: the book has titles for five.
  const int n = std::min(static_cast<int>(levels.size()), kMaxLevels);
  const int rows = n < 4 ? 3 : n;
  if (info_ && row.commodityID == info_->commodityID) {
    levels.resize(static_cast<std::size_t>(n));
    sellLevels_ = levels;
    buyLevels_ = levels;
  }
  if (is3or5_ < rows) {
    is3or5_ = rows;
    layoutBook();
  } else {
    reloadBook();
  }
}
