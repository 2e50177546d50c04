/*
 * Builds a scrolling form that looks up a bill by number and password, shows the answer in a panel
 * and, after a confirmation, sends the transfer of that bill. The details reply fills the labels
 * and stores the bill number and password together, and the transfer is built from that stored
 * pair, never from the text fields. Reset, a transfer's outcome handlers and the destructor all
 * drop the pair through one helper. Callbacks that can outlive the screen hold a weak reference to
 * a shared flag and test it before they touch the screen.
 */
#include "QV_Issue/Controller/Issue_ChangBillOwnerViewController.h"

#include "QV_Issue/Controller/Issue_BillList.h"
#include "QV_Issue/Controller/Issue_ChangeOutcome.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// The text under `key` in the module's bundle; captions, placeholders, alerts and refusals on this
// screen all go through it.
QString billTransferText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

// The detail labels, top to bottom.
constexpr const char* kBillTransferLabels[] = {"label_billID",   "label_commodityID", "label_commodityName",
                                               "label_warehouseName", "label_firmID", "label_firmName",
                                               "label_deliverQuantity"};
// Vertical step between detail rows: seven rows starting at 8 bring the running position to 8 + 7
// * 28 = 204.
constexpr int kBillTransferLine = 28;

// Overwrites the text before it is released, so the password does not stay in freed memory.
void billTransferWipe(std::string& text) {
  // Writes through a volatile pointer have to be carried out, so the compiler can't drop them as
  // stores to memory that is about to be released. A plain fill could be removed.
  volatile char* bytes = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
}

}  // namespace

// Absent fields count as empty text, so a reply with none of the three gives "0/()" instead of
// failing on an empty optional.
std::string Issue_transferQuantityText(const Issue_ChangeBillLoadingDetailResultVO& detail) {
  return platform::numtext::integerText(platform::numtext::longLongValue(detail.deliveryQuantity.value_or(""))) + "/" +
         detail.deliveryRate.value_or("") + "(" + detail.unit.value_or("") + ")";
}

// The exchanger is built from state_, so state_ has to stay declared ahead of it. The state may be
// null; both requests check for that before using it.
Issue_ChangBillOwnerViewController::Issue_ChangBillOwnerViewController()
    : state_(Issue_MemoryData::current()), exchanger_(state_) {}

// The flag is set to false as well as released, so a callback that runs while the members are
// being destroyed also finds the screen gone.
Issue_ChangBillOwnerViewController::~Issue_ChangBillOwnerViewController() {
  *alive_ = false;
  forgetPassword();
}

// Widgets are named here because later code finds the scroll view, the query button and the detail
// labels by object name; renaming one means changing its lookup too.
void Issue_ChangBillOwnerViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueChangeBillOwner"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(width, Screen::height());
  auto* scroll = new ScrollView(root);
  scroll->setObjectName(QStringLiteral("scrollView"));
  QWidget* content = scroll->contentView();
  auto caption = [&](const char* key, int top, QWidget* parent, int w) {
    auto* label = new Label(billTransferText(key), parent);
    label->setTextColor(QColor(85, 85, 85));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setGeometry(12, top, w, 34);
    return label;
  };
  auto field = [&](const char* name, const char* placeholder, int top) {
    auto* f = new TextField(content);
    f->setObjectName(QString::fromLatin1(name));
    // The field starts at 104 and ends 12 short of the right edge: on a width of 360 it is 244
    // wide and ends at 348.
    f->setGeometry(104, top, width - 116, 34);
    f->setBorderStyle(TextField::BorderStyle::RoundedRect);
    f->setPlaceholder(billTransferText(placeholder));
    return f;
  };
  auto button = [&](const char* name, const char* key, const QColor& colour, QWidget* parent) {
    auto* b = new Button(billTransferText(key), parent, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setBackgroundColor(colour);
    b->setTitleColor(QColor(255, 255, 255));
    b->setCornerRadius(4);
    return b;
  };
  caption("changeBillOwner_billIDTitle", 12, content, 88);
  txBillID_ = field("tx_billID", "changeBillOwner_billID_placeholder", 12);
  txBillID_->setKeyboardType(KeyboardType::NumberPad);
  caption("changeBillOwner_passwordTitle", 56, content, 88);
  txPassword_ = field("tx_password", "changeBillOwner_password_placeholder", 56);
  txPassword_->setSecureTextEntry(true);
  // Two equal buttons with margins and a gap of 12: a width of 360 gives 162 each, the first from
  // 12 to 174 and the second from 186 to 348.
  const int half = (width - 36) / 2;
  auto* reset = button("bt_reset", "changeBillOwner_reset", QColor(166, 166, 166), content);
  reset->setGeometry(12, 104, half, 38);
  reset->addAction([this](Button&) { resetAllTextField(); });
  auto* select = button("bt_select", "changeBillOwner_select", QColor(233, 48, 56), content);
  select->setGeometry(24 + half, 104, half, 38);
  select->addAction([this](Button&) { selectBillDetailClick(); });

  subView_ = new View(content);
  subView_->setObjectName(QStringLiteral("subView"));
  subView_->setBackgroundColor(QColor(255, 255, 255));
  const int panelTop = 154;
  int y = 8;
  // Each name serves twice, as the value label's object name and, behind "changeBillOwner_", as
  // the key of its caption. A new entry therefore needs a bundle text and a line in showDetail.
  for (const char* name : kBillTransferLabels) {
    const std::string key = std::string("changeBillOwner_") + name;
    caption(key.c_str(), y, subView_, 100);
    auto* value = new Label(subView_);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextColor(QColor(51, 51, 51));
    value->setAdjustsFontSizeToFitWidth(true);
    value->setGeometry(116, y, width - 140, 34);
    y += kBillTransferLine;
  }
  auto* transfer = button("bt_changeBillOwner", "changeBillOwner_submit", QColor(233, 48, 56), subView_);
  transfer->setGeometry(12, y + 16, width - 48, 40);
  transfer->addAction([this](Button&) { changeBillOwner(); });
  // With y at 204 the button spans 220 to 260 and the panel is 276 high, which leaves 16 below the
  // button. The scrolled content is then 154 + 276 + 16 = 446 high.
  const int panelHeight = y + 72;
  subView_->setGeometry(12, panelTop, width - 24, panelHeight);
  scroll->setGeometry(0, 0, width, Screen::height());
  scroll->setContentSize(QSizeF(width, panelTop + panelHeight + 16));
  setView(root);
}

// The panel starts hidden with blank labels, so a transfer can't be started before a details reply
// has filled it.
void Issue_ChangBillOwnerViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(billTransferText("changeBillOwnerTitle"));
  viewDidLayoutSubviews();
  for (const char* name : kBillTransferLabels) detailLabel(name)->setText(QString());
  subView_->setHidden(true);
  setFormMainButton(view(), view()->findChild<platform::ui::Button*>(QStringLiteral("bt_select")));
  addToolbarToKeyboard();
}

void Issue_ChangBillOwnerViewController::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  if (!view()) return;
  // The form scrolls inside whatever the screen is given.
  if (auto* scroll = view()->findChild<platform::ui::ScrollView*>(QStringLiteral("scrollView")))
    scroll->setGeometry(view()->rect());
}

// Null before the view is built or for a name outside kBillTransferLabels. The callers use the
// result unchecked, so they must run after loadView and pass names from that table.
platform::ui::Label* Issue_ChangBillOwnerViewController::detailLabel(const char* name) const {
  return subView_ ? subView_->findChild<platform::ui::Label*>(QString::fromLatin1(name)) : nullptr;
}

// Clears the number and the password together, since either alone is no use for a transfer. It
// leaves the panel as it is; callers that end a transfer or reset the form hide it themselves.
void Issue_ChangBillOwnerViewController::forgetPassword() {
  billTransferWipe(password_);
  shownBillID_.clear();
}

void Issue_ChangBillOwnerViewController::resetAllTextField() {
  platform::ui::endEditingIn(view());
  txBillID_->setText(QString());
  txPassword_->setText(QString());
  for (const char* name : kBillTransferLabels) detailLabel(name)->setText(QString());
  subView_->setHidden(true);
  forgetPassword();
}

// Tests run in a fixed order and stop at the first failure: with both fields empty, only the
// missing bill number is reported.
bool Issue_ChangBillOwnerViewController::validateForm() {
  const std::string password = txPassword_->text().toStdString();
  // May point into `rule`, which is why `rule` is declared out here and not inside the condition:
  // it has to live until the message is shown.
  const char* refusal = nullptr;
  std::optional<std::string> rule;
  if (txBillID_->text().isEmpty())
    refusal = "changeBillOwner_billID_nil";
  else if (password.empty())
    refusal = "changeBillOwner_password_nil";
  else if ((rule = Issue_billPasswordRefusal(password, password)))
    refusal = rule->c_str();
  // The form has a single password field, so the rule above is given the same text for both of its
  // arguments.
  if (!refusal) return true;
  Issue_ProcessErrorTool::processMessage(billTransferText(refusal).toStdString());
  return false;
}

void Issue_ChangBillOwnerViewController::selectBillDetailClick() {
  platform::ui::endEditingIn(view());
  if (!state_ || !validateForm()) return;
  auto request = std::make_shared<Issue_ChangeBillLoadingDetailRequestVO>();
  request->userID = state_->session().traderID;
  request->billID = txBillID_->text().toStdString();
  request->password = txPassword_->text().toStdString();
  request->sessionID = state_->sessionText();
  std::weak_ptr<bool> alive = alive_;
  // The password goes with the details it was asked with: a later edit of the field is not what the transfer sends.
  std::string password = *request->password;
  // Goes to the exchanger directly, not through Issue_sendChange, so the callback has to make its
  // own alive check. The password was copied out earlier because `request` is empty once it has
  // been moved.
  exchanger_.exchange<Issue_ChangeBillLoadingDetailResponseVO>(
      "detail", std::move(request), nullptr,
      [this, alive, password = std::move(password)](const Issue_OrderResult& result) mutable {
        // When the screen is gone its members can't be touched, but the password carried by the
        // callback is still overwritten.
        if (const auto held = alive.lock(); !held || !*held) return billTransferWipe(password);
        showDetail(result, std::move(password));
      });
}

// Only an accepted reply changes the panel. After a failed second query the earlier bill stays on
// show with its own number and password, so the pair still matches.
void Issue_ChangBillOwnerViewController::showDetail(const Issue_OrderResult& result, std::string password) {
  Issue_ChangeActions actions;
  actions.screen = "Issue_ChangBillOwnerViewController";
  actions.state = state_;
  // A lost answer to a query changes nothing, so the plain error message is enough here, unlike
  // for the transfer.
  actions.unknown = [](const Issue_OrderResult& r) { Issue_ProcessErrorTool::processNSError(r.message); };
  // Captures the parameter by reference, which relies on the handler calling this action before
  // showDetail returns; it must not be stored for later.
  actions.accepted = [this, &password](const Issue_OrderResult& r) {
    const auto reply = std::dynamic_pointer_cast<const Issue_ChangeBillLoadingDetailResponseVO>(r.reply);
    if (!reply || !reply->result) return;
    const Issue_ChangeBillLoadingDetailResultVO& detail = *reply->result;
    const auto set = [this](const char* name, const std::string& value) {
      detailLabel(name)->setText(QString::fromStdString(value));
    };
    set("label_billID", detail.billID.value_or(""));
    set("label_commodityID", detail.commodityID.value_or(""));
    set("label_commodityName", detail.commodityName.value_or(""));
    set("label_warehouseName", detail.warehouseName.value_or(""));
    set("label_firmID", detail.firmID.value_or(""));
    set("label_firmName", detail.firmName.value_or(""));
    set("label_deliverQuantity", Issue_transferQuantityText(detail));
    // The previous password is overwritten before the new one takes its place; a plain assignment
    // would not promise that.
    forgetPassword();
    shownBillID_ = detail.billID.value_or("");
    password_ = std::move(password);
    // A reply without a bill number fills the labels but leaves the panel hidden, and
    // changeBillOwner then refuses because the number is empty.
    subView_->setHidden(shownBillID_.empty());
  };
  Issue_handleChange(result, actions);
  // Covers the outcomes in which the accepted action did not take the password over.
  billTransferWipe(password);
}

void Issue_ChangBillOwnerViewController::changeBillOwner() {
  platform::ui::endEditingIn(view());
  // All three are needed for a transfer: a bill number, its password, and a panel the user can
  // actually see and check.
  if (shownBillID_.empty() || password_.empty() || subView_->isHidden()) {
    Issue_ProcessErrorTool::processMessage(billTransferText("changeBillOwner_nothing").toStdString());
    return;
  }
  auto alert = platform::ui::AlertController::alertControllerWithTitle(billTransferText("promptInfo"),
                                                                       billTransferText("changeBillOwner_ok"));
  // The alert can stay open after the screen has gone, so its confirm action tests the flag first.
  // Cancel has no handler: nothing is sent and the panel stays ready.
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(billTransferText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive] {
    if (alive.lock() && *alive.lock()) sendTransfer();
  });
  alert->addAction(billTransferText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                   platform::ui::AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Sends the stored number and password. If the user has typed another bill number since the
// details came, that edit has no effect on this transfer.
void Issue_ChangBillOwnerViewController::sendTransfer() {
  // The panel may have been reset while the confirmation was open.
  if (!state_ || shownBillID_.empty() || password_.empty()) return;
  auto request = std::make_shared<Issue_ChangeBillLoadingRequestVO>();
  request->userID = state_->session().traderID;
  request->billID = shownBillID_;
  request->password = password_;
  request->sessionID = state_->sessionText();
  Issue_ChangeActions actions;
  actions.screen = "Issue_ChangBillOwnerViewController";
  actions.state = state_;
  actions.accepted = [this](const Issue_OrderResult&) {
    resetAllTextField();
    auto alert = platform::ui::AlertController::alertControllerWithTitle(
        billTransferText("promptInfo"), billTransferText("issuebillCostQuerySuccess"));
    alert->addAction(billTransferText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
    platform::ui::Window::presentOnKeyWindow(alert, true);
  };
  // The bill may have changed hands: the form is cleared (the bill
  // notification has the bill screens reload) and the user checks the bill query.
  actions.unknown = [this](const Issue_OrderResult&) {
    resetAllTextField();
    Issue_ProcessErrorTool::processMessage(billTransferText("changeBillOwner_unknown").toStdString());
  };
  // A refused transfer keeps the typed fields; the kept password has served
  // and the details are asked again before another transfer.
  actions.failed = [this](const Issue_OrderResult& r) {
    // Hiding the panel and dropping the pair forces a new details query, which the fields still on
    // the form make possible with one press.
    for (const char* name : kBillTransferLabels) detailLabel(name)->setText(QString());
    subView_->setHidden(true);
    forgetPassword();
    if (r.outcome == Issue_OrderOutcome::Refused)
      Issue_ProcessErrorTool::processErrorResponse(state_, r.code, r.message);
    else
      Issue_ProcessErrorTool::processNSError(r.message);
  };
  // The bill notification is named here, and alive_ is passed so that an answer arriving after the
  // screen has gone is not delivered to it.
  Issue_sendChange<Issue_ChangeBillLoadingResponseVO>(*this, alive_, exchanger_, "transfer", std::move(request),
                                                      kIssue_BillStatusNotification, std::move(actions));
}
