#pragma once

// Activation of an account whose password logon gave no pins code: an
// activation code by SMS ("getactivecode", to the stored phone number or to
// one typed here), then "active", whose pins code is remembered before the
// welcome flow starts again. Works with the user the logon screen stored.

#include <QPointer>
#include <memory>

#include "QV_FrameWork/Controller/Logon/Framework_AccountBaseVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"

class Framework_ActivateVC : public Framework_AccountBaseVC {
 public:
  Framework_ActivateVC();

  void initView();
  void getVerifyCodeClick();
  void submitClick();
  bool validateForm();
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;

  platform::ui::TextField* phoneTF() const { return phoneTF_; }
  platform::ui::TextField* verifyCodeTF() const { return verifyCodeTF_; }
  platform::ui::Button* getVerifyBtn() const { return getVerifyBtn_; }
  platform::ui::Label* countDownLabel() const { return countDownLabel_; }
  int phoneLabelTop() const { return phoneLabelTop_; }

 protected:
  const char* screenName() const override { return "Framework_ActivateVC"; }
  void viewDidLoad() override;

 private:
  void lockPhone(bool locked);
  bool storedUserHasPhone() const;

  int phoneLabelTop_ = 20;
  QPointer<platform::ui::TextField> phoneTF_;
  QPointer<platform::ui::TextField> verifyCodeTF_;
  QPointer<platform::ui::Button> getVerifyBtn_;
  QPointer<platform::ui::Label> countDownLabel_;
  QPointer<platform::ui::Button> submitBtn_;
};
