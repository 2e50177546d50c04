#pragma once

// Registration of a new user: by phone with an SMS code ("sm" TYPE "1", then
// "register") or with two security questions ("register_q"), after the risk
// statement is accepted. The new account's pins code is remembered and, once
// the user confirms the message, the welcome flow starts again.

#include <QPointer>
#include <QStringList>
#include <memory>

#include "QV_FrameWork/Controller/Logon/Framework_AccountBaseVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "platform/ui/Pickers.h"

class Framework_RegisterVC : public Framework_AccountBaseVC {
 public:
  static constexpr int kNickNameTag = 10;
  static constexpr int kMailTag = 11;
  static constexpr int kNickNameLimit = 32;
  static constexpr int kMailLimit = 64;

  bool isAgree() const { return isAgree_; }
  void agreeClick();
  void getVerifyCodeClick();
  void submitClick();
  // The first failed rule is shown; true when none fails.
  bool validateForm();
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  const char* screenName() const override { return "Framework_RegisterVC"; }
  void viewDidLoad() override;

 private:
  bool isAgree_ = false;
  QPointer<platform::ui::TextField> userNameTF_;
  QPointer<platform::ui::TextField> nickNameTF_;
  QPointer<platform::ui::TextField> passwordTF_;
  QPointer<platform::ui::TextField> affirmPwdTF_;
  QPointer<platform::ui::TextField> mailTF_;
  QPointer<platform::ui::TextField> phoneNumTF_;
  QPointer<platform::ui::TextField> verifyCodeTF_;
  QPointer<platform::ui::CheckBox> agreeBtn_;
  QPointer<platform::ui::Label> countDownLabel_;
  QPointer<platform::ui::Button> getVerifyBtn_;
  QPointer<platform::ui::Button> submitBtn_;
};

class Framework_RegisterWithQuestionVC : public Framework_AccountBaseVC {
 public:
  static constexpr int kQuestion1Tag = 11;
  static constexpr int kQuestion2Tag = 12;

  bool isAgree() const { return isAgree_; }
  // The texts of "q1" to "q8"; the first is the prompt, never a choice.
  const QStringList& questionArray() const { return questionPicker_.questions(); }
  platform::ui::Picker* questionPickerView() const { return questionPicker_.picker(); }
  void agreeClick();
  void submitClick();
  bool validateForm();
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  // Leaving a question field puts the picker's question in (Framework_SecurityQuestionPicker).
  void textFieldDidEndEditing(platform::ui::TextField& field) override;

 protected:
  const char* screenName() const override { return "Framework_RegisterWithQuestionVC"; }
  void viewDidLoad() override;

 private:
  bool isAgree_ = false;
  QPointer<platform::ui::TextField> userNameTF_;
  QPointer<platform::ui::TextField> nickNameTF_;
  QPointer<platform::ui::TextField> passwordTF_;
  QPointer<platform::ui::TextField> affirmPwdTF_;
  QPointer<platform::ui::TextField> mailTF_;
  QPointer<platform::ui::TextField> question1_;
  QPointer<platform::ui::TextField> anwser1_;
  QPointer<platform::ui::TextField> question2_;
  QPointer<platform::ui::TextField> anwser2_;
  QPointer<platform::ui::CheckBox> agreeBtn_;
  QPointer<platform::ui::Button> submitBtn_;
  Framework_SecurityQuestionPicker questionPicker_;
};

// The risk statement and disclaimer, read from the application's resources.
class Framework_ProtocolContentVC : public Framework_BaseViewController {
 public:
  static constexpr const char* kResourceName = "Marvolen体验版风险提示和免责声明.txt";
  platform::ui::TextView* protocolContentTV() const { return protocolContentTV_; }

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  QPointer<platform::ui::TextView> protocolContentTV_;
};
