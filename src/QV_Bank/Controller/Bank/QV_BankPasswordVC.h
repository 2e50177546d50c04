#pragma once

// The funds-password screens. The set-up screen (QV_BankFirstSetFundsPasswordVC)
// opens in place of the screen asked for when the server wants a first
// funds password: it holds the password in force (PWD of "init_money_pwd")
// and the trader types only the new one twice. The change screen
// (QV_BankFundsPasswordVC) asks for the current password, the new one and
// the new one again. Both check everything before sending and show every
// problem in one alert; the new password is 6 to 32 ASCII letters or digits
// and typed twice alike. "change_funds_password" goes once per submit, off
// the main thread behind the busy indicator. Success empties the fields and
// the held password and closes the screen after its alert; a refusal keeps
// what was typed; a lost reply empties the fields, says the outcome is
// unknown, and the set-up screen asks "init_money_pwd" again (a password in
// force now: done; else the screen holds the PWD given and stays). Every
// field hides its input. Main thread.

#include <QString>
#include <string>

#include "QV_Bank/Controller/Bank/QV_BankBaseVC.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

class QV_BankPasswordVC : public QV_BankBaseVC {
 public:
  ~QV_BankPasswordVC() override;
  // The password rule: 6 to 32 characters, each an ASCII letter or digit.
  static bool validatePassword(const QString& text);

  // The submit button.
  void submit();
  bool validateForm();

  platform::ui::TextField* oldPasswordTF() const { return oldPasswordTF_; }  // the change screen only
  platform::ui::TextField* passwordTF() const { return passwordTF_; }
  platform::ui::TextField* surePasswordTF() const { return surePasswordTF_; }

 protected:
  // `setUp`: the set-up screen (no current-password field).
  explicit QV_BankPasswordVC(bool setUp);
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The password sent as OLD_PASSWORD.
  virtual std::string currentPassword() const;
  // Success: the held password is forgotten.
  virtual void forgetHeldPassword() {}
  // A lost reply: what the screen does beside saying so.
  virtual void afterUnknownOutcome() {}
  // Empties the fields, then the success alert, whose button closes the screen.
  void passwordChanged();
  void emptyFields();

 private:
  void hiddenKeyBoardAction();

  bool setUp_;
  TradeKit_ChangeExchanger exchanger_;
  platform::ui::TextField* oldPasswordTF_ = nullptr;
  platform::ui::TextField* passwordTF_ = nullptr;
  platform::ui::TextField* surePasswordTF_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
};

class QV_BankFirstSetFundsPasswordVC : public QV_BankPasswordVC {
 public:
  QV_BankFirstSetFundsPasswordVC() : QV_BankPasswordVC(true) {}
  ~QV_BankFirstSetFundsPasswordVC() override { forgetHeldPassword(); }

  // The password in force, which the screen sends as the old one; never shown.
  void setOldpassword(std::string password);
  bool holdsPassword() const { return !oldpassword_.empty(); }
  void submitBtnClick() { submit(); }

 protected:
  std::string screenName() const override { return "QV_BankFirstSetFundsPasswordVC"; }
  std::string currentPassword() const override { return oldpassword_; }
  void forgetHeldPassword() override;
  void afterUnknownOutcome() override;
  void viewDidDisappear(bool animated) override;

 private:
  std::string oldpassword_;
};

class QV_BankFundsPasswordVC : public QV_BankPasswordVC {
 public:
  QV_BankFundsPasswordVC() : QV_BankPasswordVC(false) {}
  void subFundsPasswordClick() { submit(); }

 protected:
  std::string screenName() const override { return "QV_BankFundsPasswordVC"; }
};
