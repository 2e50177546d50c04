#pragma once

// The unlock keypad: asks the protection password to get the trader password
// of one bound account. The entry is right when the account's stored cipher
// text deciphers under it to "<traderID>,<password>" with the account's
// trader ID; the store then keeps the protection password and the presenter
// gets the trader password. Wrong entries in a row are counted per device
// ("CheckBindingPasswordCount"); the tenth unbinds every account once the
// user confirms. The keypad also offers "forgot the password" and "unbind
// all", both of which unbind every account after confirmation.

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_PasswordDotsView.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TextInput.h"

class TradeManager_BindingPWKeyboardVC : public TradeManagerBaseVC, public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kStoryboard = "TradeManager_BindingStoryboard";
  static constexpr const char* kIdentifier = "TradeManager_BindingPWKeyboardVC";
  // The wrong entry that wipes the bindings.
  static constexpr long long kMaxWrongEntries = 10;

  using ReturnBlock = std::function<void(const std::optional<std::string>& traderPassword)>;

  TradeManager_BindingPWKeyboardVC();
  ~TradeManager_BindingPWKeyboardVC() override;

  // Presents a new keypad over `presenter` (over its context, dimmed at 40%)
  // for `trader`; `block` gets the trader password or nothing, once.
  static std::shared_ptr<TradeManager_BindingPWKeyboardVC> presentOver(
      platform::ui::ViewController& presenter, std::optional<TradeManager_BindingTraderInfoVO> trader, ReturnBlock block);

  std::optional<TradeManager_BindingTraderInfoVO> bindingTraderVO;
  ReturnBlock returnBindingPWBlock;

  long long checkCount() const { return checkCount_; }
  long long bindingPasswordLength() const { return bindingPasswordLength_; }
  platform::ui::TextField* bindingPWTF() const { return bindingPWTF_; }
  TradeManager_PasswordDotsView* passwordView() const { return passwordView_; }

  // Actions.
  void closeBtnClick();
  void forgetPassword();
  void unbindingAll();
  // A tap on the dimmed background around the panel.
  void backgroundTapped();
  // Tests the complete entry (also reached by typing six characters).
  void checkEntry(const QString& entry);

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void finish(const std::optional<std::string>& traderPassword);
  void confirmUnbindAll(const QString& messageKey);
  void saveCheckCount();

  QPointer<platform::ui::TextField> bindingPWTF_;
  QPointer<TradeManager_PasswordDotsView> passwordView_;
  QPointer<QWidget> panel_;
  QString bindingPassword_;
  long long bindingPasswordLength_ = 0;
  long long checkCount_ = 0;
  bool finished_ = false;
  std::shared_ptr<platform::dispatch::Cancellable> pendingReset_;
};
