#pragma once

// The account-protection screens of the user centre: the security settings
// list, the password change form ("modifypassword"; the session ends only
// when the success alert's button is pressed) and the security questions form
// (old answers verified with "cq", then two new questions and answers sent
// with "mq"). All requests go to the user-and-market service.

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

// ---- input rules ----
namespace usercenter {

// The message key of the first rule the password form breaks, or nothing
// (the new password follows framework_account::validatePassword).
std::optional<std::string> passwordFormError(std::string_view oldPassword, std::string_view newPassword,
                                             std::string_view confirmation);

}  // namespace usercenter

// ---- security settings list ----

class Framework_SecuritySettingsTableViewVC : public Framework_BaseViewController,
                                              public ProtocolGetReponseVO,
                                              public platform::ui::TableViewDataSource,
                                              public platform::ui::TableViewDelegate {
 public:
  Framework_SecuritySettingsTableViewVC();
  ~Framework_SecuritySettingsTableViewVC() override;

  // A tap on the row of this cell identifier: "ModifyPassword" or
  // "ModifyProtectionQuestions"; others do nothing.
  void performRowAction(const std::string& identifier);
  // "checkuser" for the logged-on user; its answer chooses the questions form.
  void getUserType();
  platform::ui::TableView* tableView() const { return tableView_; }

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return 50; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 20; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

 protected:
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::TableView> tableView_;
};

// ---- password change ----

class Framework_ModifyPasswordVC : public Framework_BaseViewController,
                                   public ProtocolGetReponseVO,
                                   public platform::ui::TextFieldDelegate {
 public:
  Framework_ModifyPasswordVC();
  ~Framework_ModifyPasswordVC() override;

  void confirmButton();
  // "checkuser" for the logged-on user, then the password recovery screen.
  void findPasswordButton();
  void tapGesture();
  // The form's check: the message of the first broken rule is shown; true when none.
  bool validateForm();
  void presentUIAlertController(const QString& message);

  platform::ui::TextField* originalPasswordTextField() const { return originalPasswordTextField_; }
  platform::ui::TextField* setNewPasswordTextField() const { return setNewPasswordTextField_; }
  platform::ui::TextField* confirmNewPasswordTextField() const { return confirmNewPasswordTextField_; }
  platform::ui::Button* confirmButtonView() const { return confirmButton_; }

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void openRecovery(const ResponseVO& reply);

  QPointer<platform::ui::TextField> originalPasswordTextField_;
  QPointer<platform::ui::TextField> setNewPasswordTextField_;
  QPointer<platform::ui::TextField> confirmNewPasswordTextField_;
  QPointer<platform::ui::Button> confirmButton_;
};

// ---- security questions ----

class Framework_ModifyProtectionQuestionsVC : public Framework_BaseViewController,
                                              public ProtocolGetReponseVO,
                                              public platform::ui::TextFieldDelegate {
 public:
  static constexpr int kQuestion1Tag = 11;
  static constexpr int kQuestion2Tag = 12;

  Framework_ModifyProtectionQuestionsVC();
  ~Framework_ModifyProtectionQuestionsVC() override;

  // Set before the view loads.
  bool isFirstSetQuestion = false;
  std::string question1;
  std::string question2;

  // The texts of "q1" to "q8" (the first is never a valid choice).
  const QStringList& questions() const { return questionPicker_.questions(); }
  // Whether the form is in its second step (new questions).
  bool isReplacementStep() const { return replacementStep_; }

  void verifyBtnClick();
  void confirmBtnClick();
  bool validateForm();
  void presentUIAlertController(const QString& message);

  platform::ui::TextField* oldAnswer1() const { return old_anwser1_; }
  platform::ui::TextField* oldAnswer2() const { return old_anwser2_; }
  platform::ui::TextField* resetQuestion1() const { return reset_question1_; }
  platform::ui::TextField* resetQuestion2() const { return reset_question2_; }
  platform::ui::TextField* resetAnswer1() const { return reset_anwser1_; }
  platform::ui::TextField* resetAnswer2() const { return reset_anwser2_; }
  platform::ui::Picker* questionPickerView() const { return questionPicker_.picker(); }
  QWidget* verifyBtnView() const { return verifyBtnView_; }
  QWidget* setPQView() const { return setPQView_; }
  // The form's scroller: locked while the old answers are verified.
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  // 550 on a screen at most 320 points wide (the form is taller than such a
  // screen), else what the form needs.
  static constexpr int kNarrowContentHeight = 550;

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void enterReplacementStep();
  void updateContentHeight();

  bool replacementStep_ = false;
  Framework_SecurityQuestionPicker questionPicker_;
  QPointer<platform::ui::ScrollView> scrollView_;
  QPointer<QWidget> oldPWDView_;
  QPointer<QWidget> verifyBtnView_;
  QPointer<QWidget> setPQView_;
  QPointer<platform::ui::Button> setPQBtn_;
  QPointer<platform::ui::TextField> oldQuestion1_;
  QPointer<platform::ui::TextField> oldQuestion2_;
  QPointer<platform::ui::TextField> old_anwser1_;
  QPointer<platform::ui::TextField> old_anwser2_;
  QPointer<platform::ui::TextField> reset_question1_;
  QPointer<platform::ui::TextField> reset_question2_;
  QPointer<platform::ui::TextField> reset_anwser1_;
  QPointer<platform::ui::TextField> reset_anwser2_;
};
