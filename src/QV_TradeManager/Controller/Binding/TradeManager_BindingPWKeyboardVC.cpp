/*
 * Runs a modal six-character entry that gives the presenter's callback at most one result, the
 * trader password or nothing. Each edit of the field goes through the counting of the dots view;
 * the sixth character arms a short delayed reset, which empties the entry and then hands the typed
 * text to checkEntry. A right entry, the close button, a background tap and a confirmed unbinding
 * all leave through finish. The count of wrong entries is loaded when the view loads and written
 * back after each change, so it carries on from one keypad to the next.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingPWKeyboardVC.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Screen.h"

using platform::ui::AlertActionRole;
using platform::ui::AlertActionStyle;
using platform::ui::AlertController;

namespace {
// The delay lets the field take the sixth character before it is emptied. A reset made inside the
// delegate call would run before the insertion, and that character would stay behind in the field.
constexpr std::chrono::milliseconds kResetDelay{30};
}

TradeManager_BindingPWKeyboardVC::TradeManager_BindingPWKeyboardVC() = default;
// The delayed reset holds a bare this, so it is called off together with its owner.
TradeManager_BindingPWKeyboardVC::~TradeManager_BindingPWKeyboardVC() {
  if (pendingReset_) pendingReset_->cancel();
}

std::shared_ptr<TradeManager_BindingPWKeyboardVC> TradeManager_BindingPWKeyboardVC::presentOver(
    platform::ui::ViewController& presenter, std::optional<TradeManager_BindingTraderInfoVO> trader, ReturnBlock block) {
  // Shared ownership is required: the delayed and alert handlers watch the keypad through
  // weak_from_this, and finish keeps it alive through shared_from_this.
  auto keypad = std::make_shared<TradeManager_BindingPWKeyboardVC>();
  keypad->bindingTraderVO = std::move(trader);
  keypad->returnBindingPWBlock = std::move(block);
  // With a clear background over the current context, the presenter stays visible through the
  // dimmed root view.
  keypad->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
  keypad->setModalBackground(platform::ui::ModalBackground::Clear);
  presenter.presentViewController(keypad, true);
  return keypad;
}

void TradeManager_BindingPWKeyboardVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("bindingPWKeyboardBackground"));
  root->setBackgroundColor(QColor(0, 0, 0, 102));  // black at 40 percent
  root->resize(width, platform::ui::Screen::height());

  auto* panel = new platform::ui::View(root);
  panel->setBackgroundColor(Qt::white);
  panel->setCornerRadius(6);
  panel->setGeometry(20, 100, width - 40, 210);
  panel_ = panel;

  auto* title = new platform::ui::Label(bundleText("inputProtectionPassword"), panel);
  title->setTextAlignment(Qt::AlignHCenter);
  title->setGeometry(44, 10, width - 132, 30);  // clear of the close button

  auto* close = new platform::ui::Button(QStringLiteral("×"), panel);
  close->setObjectName(QStringLiteral("closeKeypad"));
  // On a screen 375 wide the panel is 335 wide, the title spans 44 to 287 and this button 291 to
  // 331.
  close->setGeometry(width - 84, 6, 40, 36);
  close->addAction([this](platform::ui::Button&) { closeBtnClick(); });

  bindingPWTF_ = new platform::ui::TextField(panel);
  bindingPWTF_->setObjectName(QStringLiteral("bindingPWTF"));
  bindingPWTF_->setSecureTextEntry(true);
  bindingPWTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  bindingPWTF_->setBorderStyle(platform::ui::TextField::BorderStyle::RoundedRect);
  bindingPWTF_->setGeometry(20, 54, width - 80, 40);

  // The dots lie over the field as its echo (a click on them reaches the
  // field): the entry shows where it is typed, with no bar docked below.
  passwordView_ = new TradeManager_PasswordDotsView(panel);
  passwordView_->setGeometry(bindingPWTF_->geometry());
  passwordView_->setBorderWidth(1);
  passwordView_->setBorderColor(QColor(204, 204, 204));
  passwordView_->setCornerRadius(5);
  passwordView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  TradeManager_PasswordDotsView::silence(*bindingPWTF_);

  auto* forget = new platform::ui::Button(bundleText("forgetProtectionPassword"), panel);
  forget->setObjectName(QStringLiteral("forgetPassword"));
  // Both buttons share the width of the field: on a screen 375 wide each gets 147, the first from
  // 20 to 167 and the second from 167 to 314.
  forget->setGeometry(20, 120, (width - 80) / 2, 40);
  forget->addAction([this](platform::ui::Button&) { forgetPassword(); });
  auto* unbind = new platform::ui::Button(bundleText("unbindingAllTraders"), panel);
  unbind->setObjectName(QStringLiteral("unbindingAll"));
  unbind->setGeometry(20 + (width - 80) / 2, 120, (width - 80) / 2, 40);
  unbind->addAction([this](platform::ui::Button&) { unbindingAll(); });

  setView(root);
}

void TradeManager_BindingPWKeyboardVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  bindingPWTF_->setDelegate(this);
  // Continues the count of earlier keypads, so closing and reopening does not give new tries.
  checkCount_ = TraderManager_NSUserDefaultTools::checkBindingPasswordCount();
  auto* tap = new platform::ui::TapGestureRecognizer(view());
  QWidget* background = view();
  // Only a touch on the root view itself counts. Without this test a tap on the panel or its
  // controls could close the keypad as well.
  tap->setShouldReceiveTouch([background](QWidget* touched, QPointF) { return touched == background; });
  tap->addAction([this](platform::ui::GestureRecognizer&) { backgroundTapped(); });
}

void TradeManager_BindingPWKeyboardVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  bindingPWTF_->becomeFirstResponder();
}

void TradeManager_BindingPWKeyboardVC::viewDidDisappear(bool animated) {
  TradeManagerBaseVC::viewDidDisappear(animated);
  saveCheckCount();
}

void TradeManager_BindingPWKeyboardVC::saveCheckCount() {
  TraderManager_NSUserDefaultTools::setCheckBindingPasswordCount(checkCount_);
}

// The delegate is asked before the edit reaches the field. Without a complete entry only the
// answer of countEdit is passed on; with one, the sixth character is still accepted and the rest
// is left to the delayed reset.
bool TradeManager_BindingPWKeyboardVC::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                       platform::ui::TextRange range,
                                                                       const QString& replacement) {
  bool accept = true;
  const auto entry = passwordView_->countEdit(field, range, replacement, bindingPasswordLength_, accept);
  if (!entry) return accept;
  bindingPassword_ = *entry;
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  const QString typed = *entry;
  // Until the reset runs the count stands at six, so countEdit turns further characters away.
  pendingReset_ = platform::dispatch::after(kResetDelay, [this, weak, typed] {
    // The keypad may be gone when the delay ends, so the weak pointer is tested before any member
    // is touched.
    if (!weak.lock()) return;
    passwordView_->hideAllDots();
    bindingPWTF_->setText(QString());
    bindingPassword_.clear();
    bindingPasswordLength_ = 0;
    // Checked last, with field, dots and count already cleared, so that a wrong entry leaves the
    // keypad ready for the next try behind the alert.
    checkEntry(typed);
  });
  return accept;
}

void TradeManager_BindingPWKeyboardVC::checkEntry(const QString& entry) {
  if (finished_) return;
  const std::optional<std::string> key = entry.toStdString();
  std::optional<std::string> traderPassword;
  // The typed text itself is the key. Without a bound account there is nothing to decipher, so the
  // entry counts as wrong.
  if (bindingTraderVO) traderPassword = DES::traderPasswordOfBinding(*bindingTraderVO, key);
  if (traderPassword) {
    // A right entry ends the row of wrong ones; only wrong entries with no right one between them
    // add up.
    checkCount_ = 0;
    saveCheckCount();
    TradeManager_MemoryData::GetInstance()->setBindingPassword(key);
    bindingPWTF_->resignFirstResponder();
    finish(traderPassword);
    return;
  }
  ++checkCount_;
  saveCheckCount();  // kept at once: the count must survive an ended process
  // The comparison is not for equality because a count of 10 may already be stored when the
  // process ends with this alert open. The next wrong entry then makes 11 and must still lead
  // here.
  if (checkCount_ >= kMaxWrongEntries) {
    auto alert = AlertController::alertControllerWithTitle(
        bundleText("promptInfo"),
        bundleText("Amounts of input errors, in order to ensure the safety of account, the system will delete before "
                   "you save the password information and unbound"));
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    // Its only answer unbinds every account: not on Esc.
    alert->addAction(
        bundleText("confirmButtonTitile"), AlertActionStyle::Default,
        [this, weak] {
          if (!weak.lock()) return;
          checkCount_ = 0;
          saveCheckCount();
          TradeManager_MemoryDataCacheTools::unbindingAllTraders();
          VLOG_INFO("保护密码连续输错%lld次，已解除全部绑定", kMaxWrongEntries);
          bindingPWTF_->resignFirstResponder();
          finish(std::nullopt);
        },
        AlertActionRole::Committing);
    presentViewController(alert, true);
    return;
  }
  // The number is the tries left: after the ninth wrong entry it is 10 - 9 = 1. The keypad stays
  // open behind the alert.
  auto alert = AlertController::alertControllerWithTitle(
      bundleText("promptInfo"), bundleText("To protect the password input error, you can also input") +
                                    QString::number(kMaxWrongEntries - checkCount_) + bundleText("times"));
  alert->addAction(bundleText("confirmButtonTitile"), AlertActionStyle::Default);
  presentViewController(alert, true);
}

// Single way out of the keypad. The first call wins: finished_ turns later ones away, such as a
// tap on close after a right entry, so the callback cannot run twice. The callback is invoked from
// the completion of the dismissal, which lets the presenter show something else at once.
void TradeManager_BindingPWKeyboardVC::finish(const std::optional<std::string>& traderPassword) {
  if (finished_) return;
  finished_ = true;
  if (pendingReset_) pendingReset_->cancel();
  auto self = shared_from_this();  // alive until the callback has run
  auto block = returnBindingPWBlock;
  dismissViewController(false, [self, block, traderPassword] {
    if (block) block(traderPassword);
  });
}

void TradeManager_BindingPWKeyboardVC::closeBtnClick() {
  bindingPWTF_->resignFirstResponder();
  finish(std::nullopt);
}

void TradeManager_BindingPWKeyboardVC::backgroundTapped() { closeBtnClick(); }

// Shared by the two unbinding buttons. The message is shown as given, so callers pass the
// looked-up text and not its key. Nothing is unbound before the confirm button is pressed.
void TradeManager_BindingPWKeyboardVC::confirmUnbindAll(const QString& message) {
  bindingPWTF_->resignFirstResponder();
  auto alert = AlertController::alertControllerWithTitle(bundleText("promptInfo"), message);
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  alert->addAction(bundleText("confirmButtonTitile"), AlertActionStyle::Default, [this, weak] {
    if (!weak.lock()) return;
    TradeManager_MemoryDataCacheTools::unbindingAllTraders();
    finish(std::nullopt);
  });
  // The field gave up the focus before the alert, so cancelling returns it and typing can go on.
  alert->addAction(bundleText("cancelButtonTitile"), AlertActionStyle::Cancel, [this, weak] {
    if (!weak.lock()) return;
    bindingPWTF_->becomeFirstResponder();
  });
  presentViewController(alert, true);
}

void TradeManager_BindingPWKeyboardVC::forgetPassword() {
  confirmUnbindAll(bundleText("Because you forgot the password protection, in order to ensure the safety of account, "
                              "the system will delete before you save the password information and unbound"));
}

void TradeManager_BindingPWKeyboardVC::unbindingAll() {
  confirmUnbindAll(bundleText("Unbundling binding function will fail after all, determine the solution to all of them"));
}
