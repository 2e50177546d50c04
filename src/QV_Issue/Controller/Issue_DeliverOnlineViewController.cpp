/*
 * Orders the online delivery of one bill of lading. loadView builds eight labels for the bill and
 * seven input fields, and viewDidLoad fills the labels from the bill handed over and the session.
 * Submitting runs in steps: validateForm checks the fields, an alert asks for confirmation, and
 * send reads the fields again and passes the request to Issue_sendChange. An accepted order clears
 * the form, and confirming the success alert leaves the screen. Fields and labels are found by
 * object name, so the names given in loadView tie the methods together.
 */
#include "QV_Issue/Controller/Issue_DeliverOnlineViewController.h"

#include <QString>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Controller/Issue_ChangeOutcome.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/Tools/Issue_ValidatorRulesTool.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace {

QString deliverOnlineText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

// A row takes 40, of which the control fills 34 and 6 is the gap to the next.
constexpr int kDeliverOnlineRow = 40;
constexpr int kDeliverOnlineTop = 8;
constexpr int kDeliverOnlineCaptionWidth = 76;

// The bill's details shown above the fields: label name and caption key.
constexpr std::array<std::pair<const char*, const char*>, 8> kDeliverOnlineLabels = {{
    {"label_billID", "deliverOnline_billID"},
    {"label_firmID", "deliverOnline_firmID"},
    {"label_commodityID", "deliverOnline_commodityID"},
    {"label_commodityName", "deliverOnline_commodityName"},
    {"label_warehouseName", "deliverOnline_warehouseName"},
    {"label_deliverQuantity", "deliverOnline_deliverQuantity"},
    {"label_deliverRate", "deliverOnline_deliverRate"},
    {"label_deliverDate", "deliverOnline_deliverDate"},
}};

// Caption keys of the fields, in the order of kFieldNames.
constexpr std::array<const char*, 7> kDeliverOnlineFieldCaptions = {
    "deliverOnline_deliveryName", "deliverOnline_sex",    "deliverOnline_idCard", "deliverOnline_phone",
    "deliverOnline_postcode",     "deliverOnline_shUnit", "deliverOnline_address"};

}  // namespace

// Returns the text key of the first rule the form breaks, or nothing when it may be sent. The
// order of the checks therefore decides which message the user sees when several fields are wrong.
// The receiving unit, shUnit, is not checked.
std::optional<std::string> Issue_deliveryFormRefusal(const Issue_DeliveryFormFields& f) {
  using Rules = Issue_ValidatorRulesTool;
  if (f.deliveryName.empty()) return "deliverOnline_deliveryName_IsNil";
  // Counted in UTF-16 units, not in the bytes of the std::string: three Chinese characters are 9
  // bytes in UTF-8 but count as 3. Seven units pass, eight are refused.
  if (QString::fromStdString(f.deliveryName).size() >= 8) return "deliverOnline_deliveryName_IsUp7";
  // Either kind of number will do; the form is refused only if both rules reject it.
  if (!Rules::isValidateMobile(std::string_view(f.phone)) && !Rules::isValidatePhone(std::string_view(f.phone)))
    return "deliverOnline_phone_error";
  if (f.address.empty()) return "deliverOnline_address_error";
  if (!Rules::checkPostCode(std::string_view(f.postcode))) return "deliverOnline_postcode_error";
  // The identity card and the sex are optional: left empty they pass, filled in they must be
  // valid.
  if (!f.idCard.empty() && !Rules::validateIdentityCard(std::string_view(f.idCard))) return "deliverOnline_idcard_error";
  if (!f.sex.empty() && f.sex != "男" && f.sex != "女") return "deliverOnline_sex_error";
  return std::nullopt;
}

// exchanger_ is built from state_. Members are initialised in the order of their declaration, so
// state_ has to be declared ahead of exchanger_.
Issue_DeliverOnlineViewController::Issue_DeliverOnlineViewController()
    : state_(Issue_MemoryData::current()), exchanger_(state_) {}

// Callbacks that outlive the screen, such as those of its alerts, look at this flag before they
// use this.
Issue_DeliverOnlineViewController::~Issue_DeliverOnlineViewController() { *alive_ = false; }

// Gives null before loadView has set subView_ and for a name no text field carries.
platform::ui::TextField* Issue_DeliverOnlineViewController::field(const char* name) const {
  return subView_ ? subView_->findChild<platform::ui::TextField*>(QString::fromLatin1(name)) : nullptr;
}

Issue_DeliveryFormFields Issue_DeliverOnlineViewController::fields() const {
  // A field that is not found counts as empty, so the form can be read without a null check at
  // each name.
  const auto text = [this](const char* name) {
    auto* f = field(name);
    return f ? f->text().toStdString() : std::string();
  };
  // The values are matched by position, so their order has to follow the members of
  // Issue_DeliveryFormFields.
  return {text("tx_deliveryName"), text("tx_sex"),    text("tx_idCard"), text("tx_phone"),
          text("tx_postcode"),     text("tx_shUnit"), text("tx_address")};
}

void Issue_DeliverOnlineViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  const QColor page(248, 247, 247);
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueDeliverOnline"));
  root->setBackgroundColor(page);
  root->resize(width, Screen::height());
  scrollView_ = new ScrollView(root);
  scrollView_->setObjectName(QStringLiteral("scrollView"));
  scrollView_->setBackgroundColor(page);
  scrollView_->setKeyboardDismissOnDrag(true);
  auto* sub = new View(scrollView_->contentView());
  sub->setObjectName(QStringLiteral("subView"));
  sub->setBackgroundColor(page);
  // Has to be set before field() is used further down, as that searches below subView_.
  subView_ = sub;
  int top = kDeliverOnlineTop;
  // Takes top by reference, so each call has to come before top moves on to the next row; that
  // keeps the caption level with its control.
  const auto caption = [&](const char* key) {
    auto* label = new Label(sub);
    label->setText(deliverOnlineText(key));
    label->setTextColor(QColor(85, 85, 85));
    label->setFont(QFont(label->font().family(), 14));
    label->setGeometry(12, top, kDeliverOnlineCaptionWidth, kDeliverOnlineRow - 6);
  };
  const int valueX = 12 + kDeliverOnlineCaptionWidth + 8;
  for (const auto& [name, key] : kDeliverOnlineLabels) {
    caption(key);
    auto* value = new Label(sub);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextColor(QColor(51, 51, 51));
    value->setFont(QFont(value->font().family(), 14));
    value->setAdjustsFontSizeToFitWidth(true);
    value->setMinimumScaleFactor(0.6);
    value->setGeometry(valueX, top, width - valueX - 12, kDeliverOnlineRow - 6);
    top += kDeliverOnlineRow;
  }
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    caption(kDeliverOnlineFieldCaptions[i]);
    auto* f = new TextField(sub);
    f->setObjectName(QString::fromLatin1(kFieldNames[i]));
    f->setBorder(1, QColor(204, 204, 204));
    f->setBackgroundColor(QColor(255, 255, 255));
    // The placeholder's key is the caption's key with a suffix, such as
    // deliverOnline_phone_placeholder, so each field needs both texts in the bundle.
    f->setPlaceholder(deliverOnlineText((std::string(kDeliverOnlineFieldCaptions[i]) + "_placeholder").c_str()));
    f->setGeometry(valueX, top, width - valueX - 12, kDeliverOnlineRow - 6);
    top += kDeliverOnlineRow;
  }
  field("tx_phone")->setKeyboardType(KeyboardType::PhonePad);
  field("tx_postcode")->setKeyboardType(KeyboardType::NumberPad);
  // Both buttons share one line below the last row. With 15 rows top is 8 + 15 * 40 = 608, so they
  // start at 616. At a width of 320 each is (320 - 36) / 2 = 142 wide: the first covers 12 to 154,
  // the second 166 to 308, with 12 left at the edges and between them.
  const auto button = [&](const char* name, const char* key, const QColor& colour, int x) {
    auto* b = new Button(deliverOnlineText(key), sub, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setBackgroundColor(colour);
    b->setTitleColor(QColor(255, 255, 255));
    b->setCornerRadius(4);
    b->setGeometry(x, top + 8, (width - 36) / 2, 40);
    return b;
  };
  button("resetButton", "resetButtonTitle", QColor(166, 166, 166), 12)->addAction([this](Button&) {
    resetAllTextField();
  });
  button("submitButton", "submitButtonTitle", QColor(233, 48, 56), 24 + (width - 36) / 2)->addAction([this](Button&) {
    subDeliveryOnlineClick();
  });
  // Leaves 16 below the buttons: 608 + 8 + 40 + 16 = 672.
  sub->resize(width, top + 8 + 40 + 16);
  scrollView_->setContentSize(QSizeF(width, sub->height()));
  setView(root);
}

void Issue_DeliverOnlineViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(deliverOnlineText("deliveryOnlineTitle"));
  for (const char* name : kFieldNames) field(name)->setDelegate(this);
  // The fields scroll themselves into sight with what follows them.
  platform::ui::setFormReturnButton(subView_, subView_->findChild<platform::ui::Button*>(QStringLiteral("submitButton")));
  // A detail the bill lacks is shown as an empty label.
  const auto show = [this](const char* name, const std::optional<std::string>& text) {
    if (auto* label = subView_->findChild<platform::ui::Label*>(QString::fromLatin1(name)))
      label->setText(QString::fromStdString(text.value_or("")));
  };
  show("label_billID", bill_.billLoadingID);
  show("label_commodityID", bill_.commodityID);
  show("label_commodityName", bill_.commodityName);
  show("label_warehouseName", bill_.warehouseName);
  show("label_deliverQuantity", bill_.deliverQuantity);
  show("label_deliverRate", bill_.deliverRate);
  show("label_deliverDate", bill_.deliverDate);
  // Comes from the session, not from the bill; without a state the label stays empty.
  show("label_firmID", state_ ? std::optional<std::string>(state_->session().traderID) : std::nullopt);
}

void Issue_DeliverOnlineViewController::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  addToolbarToKeyboard();
}

// The new frame has to be set before scrolling, since what counts as in sight depends on the
// height just given.
void Issue_DeliverOnlineViewController::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  if (scrollView_) scrollView_->setGeometry(0, 0, view()->width(), view()->height());
  // The screen ends above the keypad while one is up: the field being edited,
  // the fields after it and 提交 stay in sight in what is left.
  if (scrollView_) scrollView_->scrollEditedFormIntoView();
}

// Moving to another field need not change the layout, so the scrolling is asked for here as well.
void Issue_DeliverOnlineViewController::textFieldDidBeginEditing(platform::ui::TextField&) {
  if (scrollView_) scrollView_->scrollEditedFormIntoView();
}

void Issue_DeliverOnlineViewController::hiddenKeyBoardAction() {
  for (const char* name : kFieldNames) field(name)->resignFirstResponder();
  recoverViewFrame();
}

void Issue_DeliverOnlineViewController::resetAllTextField() {
  for (const char* name : kFieldNames) field(name)->setText(QString());
}

// Ends editing first, then reads the fields. Only the first refusal is shown, and the typed text
// stays so that the user can correct it.
bool Issue_DeliverOnlineViewController::validateForm() {
  hiddenKeyBoardAction();
  const auto refusal = Issue_deliveryFormRefusal(fields());
  if (!refusal) return true;
  Issue_ProcessErrorTool::processMessage(deliverOnlineText(refusal->c_str()).toStdString());
  return false;
}

// Nothing is sent from here: the request leaves only from the confirm action, and cancelling keeps
// the form as it is.
void Issue_DeliverOnlineViewController::subDeliveryOnlineClick() {
  if (!validateForm()) return;
  auto alert = platform::ui::AlertController::alertControllerWithTitle(deliverOnlineText("promptInfo"),
                                                                       deliverOnlineText("issueDeliverOnline_ok"));
  std::weak_ptr<bool> alive = alive_;
  // The alert may outlive this screen, hence the check of the flag before send().
  alert->addAction(deliverOnlineText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive] {
    if (alive.lock() && *alive.lock()) send();
  });
  alert->addAction(deliverOnlineText("cancelButtonTitile"), platform::ui::AlertActionStyle::Cancel, [] {});
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Without a state there is no session to send for, so the call ends with no message.
void Issue_DeliverOnlineViewController::send() {
  if (!state_) return;
  // What is sent is what the fields hold at the confirmation.
  const Issue_DeliveryFormFields typed = fields();
  auto request = std::make_shared<Issue_SubmitOnlineDistributionRequestVO>();
  request->userID = state_->session().traderID;
  request->billID = bill_.billLoadingID.value_or("");
  request->deliveryName = typed.deliveryName;
  request->sex = typed.sex;
  request->idCard = typed.idCard;
  request->phone = typed.phone;
  request->postCard = typed.postcode;
  request->shUnit = typed.shUnit;
  request->address = typed.address;
  request->sessionID = state_->sessionText();
  Issue_ChangeActions actions;
  actions.screen = "Issue_DeliverOnlineViewController";
  actions.state = state_;
  actions.accepted = [this](const Issue_OrderResult&) { deliveryOrdered(); };
  // Captures nothing of the screen. The form is not cleared here, unlike after an accepted order,
  // so the typed details are still there.
  actions.unknown = [](const Issue_OrderResult&) {
    Issue_ProcessErrorTool::processMessage(deliverOnlineText("deliverOnlineOutcomeUnknown").toStdString());
  };
  Issue_sendChange<Issue_SubmitOnlineDistributionResponseVO>(*this, alive_, exchanger_, "delivery", std::move(request),
                                                             kIssue_BillStatusNotification, std::move(actions));
}

// Clears the fields at once, before the user answers the alert, so the order just placed is no
// longer in the form. The screen itself closes only on confirmation.
void Issue_DeliverOnlineViewController::deliveryOrdered() {
  resetAllTextField();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(deliverOnlineText("promptInfo"),
                                                                       deliverOnlineText("issueQueryOnlineSuccess"));
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(deliverOnlineText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   [this, alive] {
                     if (!alive.lock() || !*alive.lock()) return;
                     // The screen may not be on a navigation stack by then; in that case there is
                     // nothing to pop.
                     if (auto* navigation = navigationController()) navigation->popViewController(true);
                   });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}
