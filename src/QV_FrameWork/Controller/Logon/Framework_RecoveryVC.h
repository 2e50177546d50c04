#pragma once

// Recovery of a forgotten user ID or password, proven by an SMS code or by
// the answers to the account's two security questions. Every success ends
// with a message whose button returns to the first screen of the navigation
// stack; nobody is logged on and nothing is remembered.

#include <QPointer>
#include <memory>

#include "QV_FrameWork/Controller/Logon/Framework_AccountBaseVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"

// The user ID of a phone number ("sm" TYPE "3", then "getuseridbyphone").
// Every failed rule is shown, in one alert.
class Framework_BackUserIDVC : public Framework_AccountBaseVC {
 public:
  void getVerifyCodeClick();
  void submitClick();
  bool validateForm();
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;

 protected:
  const char* screenName() const override { return "Framework_BackUserIDVC"; }
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::TextField> phoneNumTF_;
  QPointer<platform::ui::TextField> verifyCodeTF_;
  QPointer<platform::ui::Button> getVerifyBtn_;
  QPointer<platform::ui::Label> countDownLabel_;
  QPointer<platform::ui::Button> submitBtn_;
};

// A new password for the account of a phone number ("sm" TYPE "2", then
// "backpwd"). Every failed rule is shown, in one alert.
class Framework_BackPwdVC : public Framework_AccountBaseVC {
 public:
  void getVerifyCodeClick();
  void submitClick();
  bool validateForm();
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;

 protected:
  const char* screenName() const override { return "Framework_BackPwdVC"; }
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::TextField> userIDTF_;  // the phone number
  QPointer<platform::ui::TextField> passwordTF_;
  QPointer<platform::ui::TextField> affirmPwdTF_;
  QPointer<platform::ui::TextField> verifyCodeTF_;
  QPointer<platform::ui::Button> getVerifyBtn_;
  QPointer<platform::ui::Label> countDownLabel_;
  QPointer<platform::ui::Button> submitBtn_;
};

// A new password for a user ID, by phone and SMS code ("backpwd") or by the
// security questions ("backpwd_q"); "checkuser" tells which. The password
// change of a logged-on user opens it with the way already chosen: set
// isNewUser before the view loads, then fill the questions.
class Framework_BackPwdWithPhoneOrQuestionVC : public Framework_AccountBaseVC {
 public:
  static constexpr int kFormTop = 55;
  static constexpr int kPhoneFormHeight = 239;
  static constexpr int kSecurityFormHeight = 320;

  bool isNewUser() const { return isNewUser_; }
  void setIsNewUser(bool isNewUser) { isNewUser_ = isNewUser; }

  void initView();
  void validateUserNameBtnClick();
  void getVerifyCodeClick();
  void modifyBtnClick();
  bool validateForm();
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;

  platform::ui::TextField* userID() const { return userID_; }
  QWidget* userIDView() const { return userIDView_; }
  int userIDTFHeight() const { return userIDTFHeight_; }
  QWidget* phoneView() const { return phoneView_; }
  QWidget* securityView() const { return securityView_; }
  platform::ui::TextField* question1TF() const { return question1TF_; }
  platform::ui::TextField* question2TF() const { return question2TF_; }

 protected:
  const char* screenName() const override { return "Framework_BackPwdWithPhoneOrQuestionVC"; }
  void viewDidLoad() override;

 private:
  void showForm(bool questions, int top);
  void lockUserRow();
  void popToFirstScreen();

  bool isNewUser_ = false;
  int userIDTFHeight_ = 44;
  QPointer<QWidget> userIDView_;
  QPointer<platform::ui::TextField> userID_;
  QPointer<platform::ui::Button> typeBtn_;

  QPointer<QWidget> phoneView_;
  QPointer<platform::ui::TextField> phoneTF_;
  QPointer<platform::ui::TextField> passwordTF_;
  QPointer<platform::ui::TextField> affirmPwdTF_;
  QPointer<platform::ui::TextField> verifyCodeTF_;
  QPointer<platform::ui::Button> getVerifyBtn_;
  QPointer<platform::ui::Label> countDownLabel_;
  QPointer<platform::ui::Button> submitBtn_;

  QPointer<QWidget> securityView_;
  QPointer<platform::ui::TextField> question1TF_;
  QPointer<platform::ui::TextField> question2TF_;
  QPointer<platform::ui::TextField> anwser1TF_;
  QPointer<platform::ui::TextField> anwser2TF_;
  QPointer<platform::ui::TextField> q_passwordTF_;
  QPointer<platform::ui::TextField> q_affirmPwdTF_;
  QPointer<platform::ui::Button> q_submitBtn_;

};
