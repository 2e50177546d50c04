/*
 * Takes the same six-character entry twice and moves on only when both agree. The dots view counts
 * the edits and delivers a complete entry to entryComplete, which treats it as first or second by
 * isFirst_ and finishes the step after a short delay held in pending_. Equal entries go to the
 * store and to the pushed binding list; different ones lead back to startFirstEntry. Each
 * appearance of the screen starts over, also on the way back from the list.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingSetPasswordVC.h"

#include "QV_TradeManager/Controller/Binding/TradeManager_BindingListVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

namespace {
// Gives the field time to take the sixth character, which is inserted after the delegate call,
// before a step clears it.
constexpr std::chrono::milliseconds kStepDelay{30};
const QString kSetPrompt = QStringLiteral("请先设置6位数保护密码");
}  // namespace

TradeManager_BindingSetPasswordVC::TradeManager_BindingSetPasswordVC() = default;
TradeManager_BindingSetPasswordVC::~TradeManager_BindingSetPasswordVC() {
  if (pending_) pending_->cancel();
}

void TradeManager_BindingSetPasswordVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(width, platform::ui::Screen::height());

  promptLabel_ = new platform::ui::Label(kSetPrompt, root);
  promptLabel_->setObjectName(QStringLiteral("promptLabel"));
  promptLabel_->setTextAlignment(Qt::AlignHCenter);
  promptLabel_->setGeometry(0, 40, width, 30);

  // The field lies under the dots, which are its echo: a click on the dots
  // reaches the field.
  passwordTF_ = new platform::ui::TextField(root);
  passwordTF_->setObjectName(QStringLiteral("passwordTF"));
  passwordTF_->setSecureTextEntry(true);
  passwordTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  passwordTF_->setGeometry((width - 300) / 2, 90, 300, 44);
  TradeManager_PasswordDotsView::silence(*passwordTF_);

  dotsView_ = new TradeManager_PasswordDotsView(root);
  // Same rectangle as the field, because the dots stand in for its text.
  dotsView_->setGeometry((width - 300) / 2, 90, 300, 44);
  dotsView_->setBorderWidth(1);
  dotsView_->setBorderColor(QColor(204, 204, 204));
  dotsView_->setCornerRadius(5);
  dotsView_->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* cancel = new platform::ui::Button(bundleText("cancelButtonTitile"), root);
  cancel->setObjectName(QStringLiteral("cancelSetPassword"));
  cancel->setGeometry(30, 160, width - 60, 44);
  cancel->addAction([this](platform::ui::Button&) { cancelBtnclick(); });
  setView(root);
}

void TradeManager_BindingSetPasswordVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  setNavigationItemTitle(bundleText("setProtectionPassword"));
  passwordTF_->setDelegate(this);
}

void TradeManager_BindingSetPasswordVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  // A step still waiting from before would switch to the second entry after the reset below, so it
  // is called off first.
  if (pending_) pending_->cancel();
  passwordTF_->becomeFirstResponder();
  startFirstEntry(kSetPrompt);
}

// Field text, dots and passwordLength_ describe one entry and have to be reset together; a count
// left at six would make countEdit refuse everything typed next.
void TradeManager_BindingSetPasswordVC::startFirstEntry(const QString& prompt) {
  passwordTF_->setText(QString());
  dotsView_->hideAllDots();
  passwordLength_ = 0;
  isFirst_ = true;
  firstPassword_.clear();
  secondPassword_.clear();
  promptLabel_->setText(prompt);
}

bool TradeManager_BindingSetPasswordVC::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                        platform::ui::TextRange range,
                                                                        const QString& replacement) {
  bool accept = true;
  if (const auto entry = dotsView_->countEdit(field, range, replacement, passwordLength_, accept)) entryComplete(*entry);
  return accept;
}

// Handles one complete entry. With 123456 typed twice the binding list opens; with 123456 and then
// 123457 both are dropped and the first entry is asked again.
void TradeManager_BindingSetPasswordVC::entryComplete(const QString& entry) {
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  if (isFirst_) {
    firstPassword_ = entry;
    pending_ = platform::dispatch::after(kStepDelay, [this, weak] {
      if (!weak.lock()) return;
      dotsView_->hideAllDots();
      promptLabel_->setText(bundleText("inputAgain"));
      passwordTF_->setText(QString());
      passwordLength_ = 0;
      // Switched only here, once the first entry is cleared, so that the next complete entry is
      // taken as the repetition.
      isFirst_ = false;
    });
    return;
  }
  secondPassword_ = entry;
  pending_ = platform::dispatch::after(kStepDelay, [this, weak] {
    if (!weak.lock()) return;
    // On a match the count stays at six, so further characters are refused until the screen
    // appears again and resets the entry.
    if (firstPassword_ == secondPassword_) {
      const std::string password = firstPassword_.toStdString();
      // Stored before the list is created, so the store already holds the password when the list's
      // view loads.
      TradeManager_MemoryData::GetInstance()->setBindingPassword(password);
      auto list = platform::ui::Storyboard(TradeManager_BindingListVC::kStoryboard)
                      .instantiate<TradeManager_BindingListVC>(TradeManager_BindingListVC::kIdentifier);
      if (!list) return;
      list->bindingPassword = password;
      if (auto* nav = navigationController()) nav->pushViewController(list, true);
      return;
    }
    // The entry is cleared before the alert comes up, so the user can type again as soon as it is
    // closed.
    startFirstEntry(kSetPrompt);
    auto alert = platform::ui::AlertController::alertControllerWithTitle(QStringLiteral("提示信息"),
                                                                         QStringLiteral("两次密码不一致请重新输入"));
    alert->addAction(QStringLiteral("确  定"), platform::ui::AlertActionStyle::Cancel);
    presentViewController(alert, true);
  });
}

void TradeManager_BindingSetPasswordVC::cancelBtnclick() {
  // Cancelling also withdraws a password that an earlier matching entry put into the store.
  TradeManager_MemoryData::GetInstance()->setBindingPassword(std::nullopt);
  if (auto* nav = navigationController()) nav->popToRootViewController(true);
}
