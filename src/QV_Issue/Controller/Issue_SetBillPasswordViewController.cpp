/*
 * Lays out a form with a bill id and two password fields, checks the entries and sends the change
 * for that bill. The submit button runs subRegisterBillClick, which validates first, then hands
 * the request to Issue_sendChange with one action for acceptance and one for an unknown outcome.
 * Acceptance leads to passwordSet, which clears the form and shows an alert whose button pops the
 * screen. The shared flag alive_ tells callbacks whether the screen still exists.
 */
#include "QV_Issue/Controller/Issue_SetBillPasswordViewController.h"

#include "QV_Issue/Controller/Issue_ChangeOutcome.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

QString billPasswordText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

}  // namespace

// The exchanger is built from state_, so state_ must stay declared before it in the class: members
// are initialised in declaration order.
Issue_SetBillPasswordViewController::Issue_SetBillPasswordViewController()
    : state_(Issue_MemoryData::current()), exchanger_(state_) {}

// Clearing the flag informs holders of a copy, for whom the shared pointer itself would still look
// valid.
Issue_SetBillPasswordViewController::~Issue_SetBillPasswordViewController() { *alive_ = false; }

void Issue_SetBillPasswordViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueSetBillPassword"));
  root->setBackgroundColor(QColor(255, 255, 255));
  root->resize(width, Screen::height());
  auto caption = [&](const char* key, int top) {
    auto* label = new Label(root);
    label->setText(billPasswordText(key));
    label->setTextColor(QColor(85, 85, 85));
    label->setFont(QFont(label->font().family(), 14));
    label->setGeometry(12, top, 80, 36);
  };
  auto field = [&](const char* name, int top) {
    auto* f = new TextField(root);
    f->setObjectName(QString::fromLatin1(name));
    // The field starts at 96 and ends 12 short of the right edge: at a width of 360 it is 252 wide
    // and ends at 348.
    f->setGeometry(96, top, width - 108, 36);
    f->setBorder(1, QColor(204, 204, 204));
    f->setSecureTextEntry(true);
    f->setPlaceholder(billPasswordText("setBillPassword_placeholder"));
    return f;
  };
  caption("setBillPassword_billID", 16);
  labelBillID_ = new Label(root);
  labelBillID_->setObjectName(QStringLiteral("label_billID"));
  labelBillID_->setGeometry(96, 16, width - 108, 36);
  caption("setBillPassword_password", 64);
  txPassword_ = field("tx_password", 64);
  caption("setBillPassword_passwordSure", 112);
  txPasswordSure_ = field("tx_password_sure", 112);
  auto button = [&](const char* name, const char* key, const QColor& colour, int x) {
    auto* b = new Button(billPasswordText(key), root, Button::Type::Custom);
    b->setObjectName(QString::fromLatin1(name));
    b->setBackgroundColor(colour);
    b->setTitleColor(QColor(255, 255, 255));
    b->setCornerRadius(4);
    // The 36 is three gaps of 12: left, middle and right. At a width of 360 each button is 162
    // wide, with reset at 12 to 174 and submit at 186 to 348.
    b->setGeometry(x, 172, (width - 36) / 2, 40);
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

void Issue_SetBillPasswordViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(billPasswordText("setBillPasswordTitle"));
  // The label is filled once, here, so the bill id must be handed over before the view loads; a
  // later setBillID changes the request but not the label.
  labelBillID_->setText(QString::fromStdString(billID_));
  setFormMainButton(view(), view()->findChild<platform::ui::Button*>(QStringLiteral("submitButton")));
  addToolbarToKeyboard();
}

void Issue_SetBillPasswordViewController::resetAllTextField() {
  txPassword_->setText(QString());
  txPasswordSure_->setText(QString());
}

bool Issue_SetBillPasswordViewController::validateForm() {
  platform::ui::endEditingIn(view());
  // The refusal is a text key, not a message, and is looked up in the bundle before it is shown.
  // No refusal means the form may be sent.
  const auto refusal =
      Issue_billPasswordRefusal(txPassword_->text().toStdString(), txPasswordSure_->text().toStdString());
  if (!refusal) return true;
  Issue_ProcessErrorTool::processMessage(billPasswordText(refusal->c_str()).toStdString());
  return false;
}

void Issue_SetBillPasswordViewController::subRegisterBillClick() {
  // The form is checked last, so without a state or a bill id nothing is validated and no message
  // appears.
  if (!state_ || billID_.empty() || !validateForm()) return;
  auto request = std::make_shared<Issue_ChangeBillPasswordRequestVO>();
  request->userID = state_->session().traderID;
  request->billID = billID_;
  request->password = txPassword_->text().toStdString();
  request->sessionID = state_->sessionText();
  Issue_ChangeActions actions;
  actions.screen = "Issue_SetBillPasswordViewController";
  actions.state = state_;
  actions.accepted = [this](const Issue_OrderResult&) { passwordSet(); };
  // This only shows a message and leaves both fields as typed, whereas acceptance empties them.
  actions.unknown = [](const Issue_OrderResult&) {
    Issue_ProcessErrorTool::processMessage(billPasswordText("billOutcomeUnknown").toStdString());
  };
  Issue_sendChange<Issue_ChangeBillPasswordResponseVO>(*this, alive_, exchanger_, "password", std::move(request),
                                                       kIssue_BillStatusNotification, std::move(actions));
}

void Issue_SetBillPasswordViewController::passwordSet() {
  // The fields are emptied before the alert appears, so the password does not stay in the form
  // while the alert waits.
  resetAllTextField();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(billPasswordText("promptInfo"),
                                                                       billPasswordText("setBillPassword_ok"));
  // The alert can outlast this screen, so its action holds the flag weakly and does not extend the
  // flag's life.
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(billPasswordText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive] {
    // Both tests are needed: the lock fails once the last owner is gone, and the value is false
    // when the destructor has run but someone else still holds the flag.
    if (!alive.lock() || !*alive.lock()) return;
    if (auto* navigation = navigationController()) navigation->popViewController(true);
  });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}
