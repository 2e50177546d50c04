/*
 * Collects a registration for taking goods out of a warehouse, checks it, and sends it after a
 * confirmation. The data comes in steps: the held commodities fill the first picker, a chosen
 * commodity asks for its warehouses, and both together give the limits for the count. commodity_
 * and warehouse_ hold the real choices, while the text fields only show them and may contain
 * default texts. On submit, formRefusal() judges the form, checkedRegistration() turns it into a
 * value, and registerBill() sends that value without reading the form again. A reset starts the
 * cycle anew and asks for the commodities once more.
 */
#include "QV_Issue/Controller/Issue_BillRegisterViewController.h"

#include "QV_Issue/Controller/Issue_ChangeOutcome.h"

#include <QDate>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

QString billRegisterText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

// Field names and captions are matched by index, and loadView() walks both with a fixed count of
// six. Index 3, the delivery count, is also the row with the unit label, so a change of order has
// to be followed there.
constexpr const char* kBillRegisterFields[] = {"tx_commdityID",   "tx_commdityName", "tx_warehouse",
                                               "tx_deliveryRate", "tx_deliveryQty",  "tx_deliveryDate"};
constexpr const char* kBillRegisterCaptions[] = {"billRegister_commodity", "billRegister_commodityName",
                                                 "billRegister_warehouse", "billRegister_records",
                                                 "billRegister_quantity",  "billRegister_date"};

}  // namespace

Issue_BillRegisterViewController::Issue_BillRegisterViewController()
    : state_(Issue_MemoryData::current()), exchanger_(state_) {}

// Replies and alert buttons that come later find the flag false or gone and leave the controller
// alone.
Issue_BillRegisterViewController::~Issue_BillRegisterViewController() { *alive_ = false; }

// Finds a field by its object name. It gives null before loadView() has set root_ and for a name
// not in kBillRegisterFields; most callers use the result untested, so names have to match
// exactly.
platform::ui::TextField* Issue_BillRegisterViewController::field(const char* name) const {
  return root_ ? root_->findChild<platform::ui::TextField*>(QString::fromLatin1(name)) : nullptr;
}

void Issue_BillRegisterViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueBillRegister"));
  root_ = root;
  root->setBackgroundColor(QColor(255, 255, 255));
  root->resize(width, Screen::height());
  for (int i = 0; i < 6; ++i) {
    // Rows are 44 apart and 34 high, so the row at index 3 starts at 12 + 3 * 44 = 144.
    const int top = 12 + i * 44;
    auto* caption = new Label(root);
    caption->setText(billRegisterText(kBillRegisterCaptions[i]));
    caption->setTextColor(QColor(85, 85, 85));
    caption->setFont(QFont(caption->font().family(), 14));
    caption->setGeometry(12, top, 80, 34);
    auto* f = new TextField(root);
    f->setObjectName(QString::fromLatin1(kBillRegisterFields[i]));
    f->setBorder(1, QColor(204, 204, 204));
    // The count field leaves room for the unit. At a width of 360 it is 200 wide and ends at 296,
    // the unit label runs from 302 to 348, and the other fields end at 348 as well.
    f->setGeometry(96, top, i == 3 ? width - 160 : width - 108, 34);
  }
  unitLabel_ = new Label(root);
  unitLabel_->setObjectName(QStringLiteral("label_unit"));
  unitLabel_->setGeometry(width - 58, 12 + 3 * 44, 46, 34);
  // Both buttons share the row below the six fields. At a width of 360 each is 162 wide: reset
  // from 12 to 174, submit from 186 to 348.
  auto button = [&](const char* name, const char* key, const QColor& colour, int x) {
    auto* b = new Button(billRegisterText(key), root, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setBackgroundColor(colour);
    b->setTitleColor(QColor(255, 255, 255));
    b->setCornerRadius(4);
    b->setGeometry(x, 12 + 6 * 44 + 8, (width - 36) / 2, 40);
    return b;
  };
  button("resetButton", "resetButtonTitle", QColor(166, 166, 166), 12)->addAction([this](Button&) {
    resetAllTextField();
  });
  button("submitButton", "submitButtonTitle", QColor(233, 48, 56), 24 + (width - 36) / 2)->addAction([this](Button&) {
    subRegisterBillClick();
  });
  setView(root);
}

void Issue_BillRegisterViewController::viewDidLoad() {
  using namespace platform::ui;
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(billRegisterText("billRegisterTitle"));
  // Name and quantity are derived, by chooseCommodity() and deliveryRateChanged(), and are closed
  // to typing so that they can't disagree with their source.
  field("tx_commdityName")->setEnabled(false);
  field("tx_deliveryQty")->setEnabled(false);
  field("tx_deliveryRate")->setKeyboardType(KeyboardType::NumberPad);
  // The quantity follows when editing ends, not with each key, so it can lag behind the count
  // while the field has focus.
  field("tx_deliveryRate")->addAction(TextFieldEvent::EditingDidEnd, [this](TextField&) { deliveryRateChanged(); });
  // These three are filled from pickers, so a text caret would suggest typing that is not meant.
  for (const char* name : {"tx_commdityID", "tx_warehouse", "tx_deliveryDate"}) field(name)->setCaretHidden(true);

  commodityPicker_ = new Picker(view());
  commodityPicker_->hide();
  field("tx_commdityID")->setInputView(commodityPicker_);
  commodityPicker_->addSelectAction([this](Picker&, int row, int) { chooseCommodity(row); });
  // The test looks at commodity_ and not at the text, because after a reset the field shows a
  // default text. A choice already made is kept when the picker opens again.
  field("tx_commdityID")->addAction(TextFieldEvent::EditingDidBegin, [this](TextField&) {
    if (!commodity_ && !commodities_.empty()) chooseCommodity(0);  // never open on an empty choice
  });
  warehousePicker_ = new Picker(view());
  warehousePicker_->hide();
  field("tx_warehouse")->setInputView(warehousePicker_);
  warehousePicker_->addSelectAction([this](Picker&, int row, int) { chooseWarehouse(row); });
  // As for the commodity: a user who accepts the first row without moving the picker has still
  // chosen it.
  field("tx_warehouse")->addAction(TextFieldEvent::EditingDidBegin, [this](TextField&) {
    if (!warehouse_ && !warehouses_.empty()) chooseWarehouse(0);
  });
  datePicker_ = new DatePicker(view(), DatePicker::Mode::Date);
  datePicker_->hide();
  datePicker_->bindToField(*field("tx_deliveryDate"), QStringLiteral("yyyy-MM-dd"));
  // Without this, leaving the picker untouched on today's date would leave the field empty, and
  // the form would be refused.
  field("tx_deliveryDate")->addAction(TextFieldEvent::EditingDidBegin, [this](TextField& f) {
    if (f.text().isEmpty()) f.setText(currentDate());
  });
  setFormMainButton(root_, root_->findChild<Button*>(QStringLiteral("submitButton")));
  addToolbarToKeyboard();
  // Last, because it uses the fields, the unit label and the pickers built above. It also sends
  // the first query for commodities.
  resetAllTextField();
}

// Takes the date from the session state if it is a valid one in year-month-day form, and the
// device's date if it is absent or unreadable. The result can therefore be parsed by callers
// without a further test.
QString Issue_BillRegisterViewController::currentDate() const {
  const auto now = state_ ? state_->nowDateStr() : std::nullopt;
  if (now && QDate::fromString(QString::fromStdString(*now), QStringLiteral("yyyy-MM-dd")).isValid())
    return QString::fromStdString(*now);
  return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The commodities arrive later in showCommodities(); no activity indicator is shown, and the form
// stays usable meanwhile.
void Issue_BillRegisterViewController::getFirmHoldingAllCommodity() {
  if (!state_) return;
  auto request = std::make_shared<Issue_FirmHoldingCommodityQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->sessionID = state_->sessionText();
  std::weak_ptr<bool> alive = alive_;
  exchanger_.exchange<Issue_FirmHoldingCommodityQueryResponseVO>(
      "commodities", std::move(request), nullptr, [this, alive](const Issue_OrderResult& result) {
        if (alive.lock() && *alive.lock()) showCommodities(result);
      });
}

void Issue_BillRegisterViewController::showCommodities(const Issue_OrderResult& result) {
  // The old rows go whatever the outcome, and the picker titles are rebuilt below to match.
  commodities_.clear();
  if (result.outcome == Issue_OrderOutcome::Refused) {
    Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message);
  } else if (result.outcome == Issue_OrderOutcome::Unknown || result.outcome == Issue_OrderOutcome::Invalid) {
    VLOG_ERROR("%s occur error=%s", "Issue_BillRegisterViewController", result.message.c_str());
    Issue_ProcessErrorTool::processNSError(result.message);
  } else if (result.outcome == Issue_OrderOutcome::Accepted) {
    const auto reply = std::dynamic_pointer_cast<const Issue_FirmHoldingCommodityQueryResponseVO>(result.reply);
    // The fallback is the list cleared above, so a reply without an array leaves no commodities.
    if (reply && reply->resultList)
      commodities_ = reply->resultList->firmHoldingCommodityQueryArray.value_or(commodities_);
    const bool any = !commodities_.empty();
    // Without a commodity there can be no warehouse either, so both fields say so.
    if (!any) {
      field("tx_commdityID")->setText(QStringLiteral("没有持仓量"));
      field("tx_warehouse")->setText(QStringLiteral("没有查询到仓库"));
    }
    // Set in both directions: a later reply with holdings opens the fields that an empty one
    // closed.
    field("tx_commdityID")->setEnabled(any);
    field("tx_warehouse")->setEnabled(any);
  }
  std::vector<QString> titles;
  // One title per row in the same order, with an empty one where the ID is absent, so the picker's
  // row number is also the index into commodities_.
  for (const auto& row : commodities_) titles.push_back(QString::fromStdString(row.commodityID.value_or("")));
  if (commodityPicker_) commodityPicker_->setTitles(std::move(titles));
}

// Takes the row as the current commodity, shows its details and asks for its warehouses.
// showWarehouses() completes the step when the reply arrives.
void Issue_BillRegisterViewController::chooseCommodity(int row) {
  // The row comes from a picker or from the first-focus default, and the list behind it can be
  // replaced by a reply, so the range is tested here.
  if (row < 0 || row >= static_cast<int>(commodities_.size()) || !state_) return;
  // A copy, so a new commodity list does not alter the choice already made.
  commodity_ = commodities_[static_cast<std::size_t>(row)];
  const std::string id = commodity_->commodityID.value_or("");
  field("tx_commdityID")->setText(QString::fromStdString(id));
  field("tx_commdityName")->setText(QString::fromStdString(commodity_->commodityName.value_or("")));
  unitLabel_->setText(QString::fromStdString(commodity_->deliveryUnit.value_or("")));
  // The count was entered for the previous commodity, whose delivery unit may differ, so it and
  // the quantity derived from it are dropped.
  field("tx_deliveryRate")->setText(QString());
  field("tx_deliveryQty")->setText(QString());
  auto request = std::make_shared<Issue_FirmHoldingWarehouseQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->commodityID = id;
  request->sessionID = state_->sessionText();
  std::weak_ptr<bool> alive = alive_;
  exchanger_.exchange<Issue_FirmHoldingWarehouseQueryResponseVO>(
      "warehouses/" + id, std::move(request), nullptr, [this, alive, id](const Issue_OrderResult& result) {
        if (alive.lock() && *alive.lock()) showWarehouses(id, result);
      });
}

// The ID sent with the query comes back with its reply and is compared with the present choice.
// After a reset there is no commodity, so a late reply is ignored then as well.
void Issue_BillRegisterViewController::showWarehouses(const std::string& commodityID, const Issue_OrderResult& result) {
  // The reply for a commodity chosen before the current one changes nothing.
  if (!commodity_ || commodity_->commodityID.value_or("") != commodityID) return;
  // Cleared before the outcome is examined: the rows belong to an earlier query, and a failed one
  // must not leave them to be chosen.
  warehouses_.clear();
  warehouse_.reset();
  field("tx_warehouse")->setText(billRegisterText("tx_warehouse_defaultText"));
  // The placeholders show the limits of the warehouse just dropped; showHints() fills them again
  // after the next choice.
  field("tx_deliveryQty")->setPlaceholder(QString());
  field("tx_deliveryRate")->setPlaceholder(QString());
  if (result.outcome == Issue_OrderOutcome::Refused) {
    Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message);
  } else if (result.outcome == Issue_OrderOutcome::Unknown || result.outcome == Issue_OrderOutcome::Invalid) {
    Issue_ProcessErrorTool::processNSError(result.message);
  } else if (result.outcome == Issue_OrderOutcome::Accepted) {
    const auto reply = std::dynamic_pointer_cast<const Issue_FirmHoldingWarehouseQueryResponseVO>(result.reply);
    if (reply && reply->resultList)
      warehouses_ = reply->resultList->firmHoldingWarehouseQueryArray.value_or(warehouses_);
    // A commodity can be held with no warehouse listed for it. The field then says so and is
    // closed until a later reply brings some.
    if (warehouses_.empty()) field("tx_warehouse")->setText(QStringLiteral("没有查询到仓库"));
    field("tx_warehouse")->setEnabled(!warehouses_.empty());
  }
  std::vector<QString> titles;
  // As with the commodities, the titles keep the order of the rows, so a picker row can be used as
  // an index.
  for (const auto& row : warehouses_) titles.push_back(QString::fromStdString(row.wareHouseName.value_or("")));
  if (warehousePicker_) warehousePicker_->setTitles(std::move(titles));
}

// Only completes the form from the list at hand; no request is sent. The choice is copied, so
// clearing the list does not touch it.
void Issue_BillRegisterViewController::chooseWarehouse(int row) {
  if (row < 0 || row >= static_cast<int>(warehouses_.size())) return;
  warehouse_ = warehouses_[static_cast<std::size_t>(row)];
  field("tx_warehouse")->setText(QString::fromStdString(warehouse_->wareHouseName.value_or("")));
  showHints();
}

void Issue_BillRegisterViewController::showHints() {
  if (!warehouse_ || !commodity_) return;
  // What can be taken is bounded by both the holding and the warehouse's quantity. With a holding
  // of 120, a quantity of 95 and a delivery unit of 10, the hints are 95 and 95 / 10 = 9 whole
  // deliveries.
  const std::int64_t most = std::min(warehouse_->holding(), warehouse_->wareHouseQuantity());
  const std::int64_t lot = commodity_->minDeliveryUnit();
  field("tx_deliveryQty")->setPlaceholder(billRegisterText("billRegister_hold_qty") + QLatin1Char(':') +
                                          QString::number(most));
  // A delivery unit of zero or less gives 0, which also avoids a division by zero.
  field("tx_deliveryRate")->setPlaceholder(billRegisterText("billRegister_hold_rete") + QLatin1Char(':') +
                                           QString::number(lot > 0 ? most / lot : 0));
}

// Derives the shown quantity from the count. Runs when editing of the count ends and again on
// submit.
void Issue_BillRegisterViewController::deliveryRateChanged() {
  const std::string records = field("tx_deliveryRate")->text().toStdString();
  if (records.empty()) {
    field("tx_deliveryQty")->setText(QString());
    return;
  }
  // The quantity shown is the one the checks allow; nothing for a count that is not one.
  const std::int64_t lot = commodity_ ? commodity_->minDeliveryUnit() : 0;
  // The two limits are set to the largest number, so here only the count and the delivery unit
  // matter. Holding and warehouse quantity are applied in formRefusal(), when both choices are
  // known.
  const auto quantity = Issue_billRegisterQuantity(records, lot, INT64_MAX, INT64_MAX);
  field("tx_deliveryQty")->setText(quantity.quantity ? QString::number(*quantity.quantity) : QString());
}

// Returns the bundle key of the first check that fails, or nothing if the form can be sent. The
// order decides which message the user sees when several checks fail, and the tests for commodity_
// and warehouse_ have to come before the lines that read them.
std::optional<std::string> Issue_BillRegisterViewController::formRefusal() const {
  // The text alone proves nothing, since a reset writes a default text into the field, so
  // commodity_ is tested too. A commodity without a name is refused as well.
  if (!commodity_ || field("tx_commdityID")->text().isEmpty() || field("tx_commdityName")->text().isEmpty())
    return "tx_commdityID_nil";
  if (!warehouse_ || field("tx_warehouse")->text().isEmpty()) return "tx_warehouse_nil";
  const auto quantity =
      Issue_billRegisterQuantity(field("tx_deliveryRate")->text().toStdString(), commodity_->minDeliveryUnit(),
                                 warehouse_->holding(), warehouse_->wareHouseQuantity());
  // A malformed count is reported before the date is looked at; other refusals of the quantity
  // wait until the date checks have passed.
  if (quantity.refusal == "tx_deliveryRate_error") return quantity.refusal;
  if (field("tx_deliveryDate")->text().isEmpty()) return "tx_deliveryDate_nil";
  // The first ten characters hold the date even when a time follows. An absent or unreadable date
  // is invalid, and the check below is then skipped.
  const QDate earliest = QDate::fromString(
      QString::fromStdString(commodity_->startEarlyDate.value_or("")).left(10), QStringLiteral("yyyy-MM-dd"));
  const QDate today = QDate::fromString(currentDate(), QStringLiteral("yyyy-MM-dd"));
  // Today is compared, not the delivery date in the form. On the earliest day itself the check
  // passes.
  if (earliest.isValid() && today < earliest) return "tx_deliveryDdate_error";
  if (!quantity.refusal.empty()) return quantity.refusal;
  return std::nullopt;
}

bool Issue_BillRegisterViewController::validateForm() {
  // Ends editing first, so a count still being typed is finished before the form is judged.
  platform::ui::endEditingIn(view());
  const auto refusal = formRefusal();
  if (!refusal) return true;
  // The refusal is a key of the text bundle, so a new refusal also needs its text there.
  Issue_ProcessErrorTool::processMessage(billRegisterText(refusal->c_str()).toStdString());
  return false;
}

// Turns the form into a value that no longer depends on it. The form is judged first because the
// lines below read commodity_ and warehouse_ without testing them.
std::optional<Issue_BillRegistration> Issue_BillRegisterViewController::checkedRegistration() const {
  if (formRefusal()) return std::nullopt;
  const std::string records = field("tx_deliveryRate")->text().toStdString();
  const auto quantity = Issue_billRegisterQuantity(records, commodity_->minDeliveryUnit(), warehouse_->holding(),
                                                   warehouse_->wareHouseQuantity());
  if (!quantity.quantity) return std::nullopt;
  // The count goes in as typed and the quantity as computed from that same text, so the two belong
  // together.
  return Issue_BillRegistration{commodity_->commodityID, warehouse_->wareHouseID, records, *quantity.quantity,
                                field("tx_deliveryDate")->text().toStdString()};
}

void Issue_BillRegisterViewController::subRegisterBillClick() {
  if (!validateForm()) return;
  // Brings the shown quantity in line with the count before the question repeats both.
  deliveryRateChanged();
  const auto registration = checkedRegistration();
  if (!registration) return;
  // The question names the registration taken now, and its register button
  // sends that one, whatever the form holds by then (a reply that resets it,
  // a field changed beneath).
  const QString message = billRegisterText("billRegister_rate") + QString::fromStdString(registration->records) +
                          QLatin1Char('\n') + billRegisterText("billRegister_qty") +
                          QString::number(registration->quantity) + QLatin1Char('\n');
  auto alert = platform::ui::AlertController::alertControllerWithTitle(billRegisterText("billRegisterTitle"), message);
  // The alert stands on the key window and can outlast this controller, so its button tests the
  // flag before sending.
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(billRegisterText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   TradeKit_sendOnce<Issue_BillRegistration>(*registration,
                                                             [this, alive](const Issue_BillRegistration& taken) {
                                                               if (alive.lock() && *alive.lock()) registerBill(taken);
                                                             }));
  alert->addAction(billRegisterText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                   platform::ui::AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Registers what the form holds at this moment, without a question. A form that fails the checks
// sends nothing and shows no message.
void Issue_BillRegisterViewController::confirmRegister() {
  if (const auto registration = checkedRegistration()) registerBill(*registration);
}

// Reads only its argument and the session, not the fields, so the request matches what the user
// confirmed.
void Issue_BillRegisterViewController::registerBill(const Issue_BillRegistration& registration) {
  if (!state_) return;
  auto request = std::make_shared<Issue_BillLoadingRegisterRequestVO>();
  request->userID = state_->session().traderID;
  request->commodityID = registration.commodityID;
  request->wareHouseID = registration.wareHouseID;
  request->deliveryRecords = registration.records;
  request->deliveryQuantity = platform::numtext::integerText(registration.quantity);
  request->deliveryDate = registration.date;
  request->sessionID = state_->sessionText();
  Issue_ChangeActions actions;
  actions.screen = "Issue_BillRegisterViewController";
  actions.state = state_;
  // The reset empties the form, so the registration just made is not left ready for another
  // submit, and it asks for the holdings again.
  actions.accepted = [this](const Issue_OrderResult&) {
    resetAllTextField();
    auto alert = platform::ui::AlertController::alertControllerWithTitle(billRegisterText("promptInfo"),
                                                                         billRegisterText("subRegisterBill_ok"));
    alert->addAction(billRegisterText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
    platform::ui::Window::presentOnKeyWindow(alert, true);
  };
  actions.unknown = [this](const Issue_OrderResult&) {
    // The holdings may have changed: the lists are asked again, the form stays.
    getFirmHoldingAllCommodity();
    Issue_ProcessErrorTool::processMessage(billRegisterText("billRegisterOutcomeUnknown").toStdString());
  };
  // One fixed key for all registrations, whatever their content, unlike the warehouse queries,
  // whose key contains the commodity.
  Issue_sendChange<Issue_BillLoadingRegisterResponseVO>(*this, alive_, exchanger_, "register", std::move(request),
                                                        kIssue_BillStatusNotification, std::move(actions));
}

// Returns the form to its first state: no choices, default texts, new commodities on their way,
// and today as the date picker's start.
void Issue_BillRegisterViewController::resetAllTextField() {
  // Ending the editing can run deliveryRateChanged(), which writes the quantity, so it has to come
  // before the fields are cleared.
  platform::ui::endEditingIn(view());
  getFirmHoldingAllCommodity();
  // The default texts are not choices. They make the fields non-empty, which is why the checks
  // also look at commodity_ and warehouse_.
  field("tx_commdityID")->setText(billRegisterText("tx_commdityID_defaultText"));
  field("tx_warehouse")->setText(billRegisterText("tx_warehouse_defaultText"));
  for (const char* name : {"tx_commdityName", "tx_deliveryRate", "tx_deliveryQty", "tx_deliveryDate"})
    field(name)->setText(QString());
  field("tx_deliveryRate")->setPlaceholder(QString());
  field("tx_deliveryQty")->setPlaceholder(QString());
  unitLabel_->setText(QString());
  // Without a commodity, showWarehouses() also turns away replies to queries sent before the
  // reset.
  commodity_.reset();
  warehouse_.reset();
  warehouses_.clear();
  if (warehousePicker_) warehousePicker_->setTitles({});
  if (datePicker_) {
    // Taken anew on each reset, so a screen left open past midnight moves on to the new day. The
    // minimum is set before the date, which then equals it and lies within the range.
    const QDate today = QDate::fromString(currentDate(), QStringLiteral("yyyy-MM-dd"));
    datePicker_->setMinimumDate(QDateTime(today, QTime(0, 0)));
    datePicker_->setDate(QDateTime(today, QTime(0, 0)));
  }
}
