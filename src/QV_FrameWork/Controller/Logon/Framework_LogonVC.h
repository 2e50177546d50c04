#pragma once

// The logon screen and its navigation controller, the initial controller of
// "Framework_LogonStoryboard": logon by user name or phone number with
// password and a drawn verify code ("logon"), by WeChat ("weixinlogon") and
// by QQ ("qqlogon"); the ways to registration, recovery and activation.
// A successful logon remembers the pins code and starts the welcome flow
// again, which logs on by pins code. Main thread.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Logon/Framework_AccountBaseVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_AuthCodeView.h"
#include "QV_FrameWork/Controller/Logon/Framework_SocialLogonClients.h"
#include "QV_FrameWork/SupportingFiles/WXApiManager.h"
#include "platform/ui/NavigationController.h"

class Framework_LogonNavigationController : public platform::ui::NavigationController {
 public:
  explicit Framework_LogonNavigationController(std::shared_ptr<platform::ui::ViewController> root);
  // Portrait only, no rotation.
  static bool shouldAutorotate() { return false; }
};

class Framework_LogonVC : public Framework_AccountBaseVC,
                          public AuthCodeViewDataSource,
                          public WXApiManagerDelegate,
                          public Framework_QQSessionDelegate {
 public:
  static constexpr const char* kWeChatScope = "snsapi_userinfo";
  static constexpr const char* kWeChatState = "marvwxl";  // seven letters, the same every time
  static const std::vector<std::string>& qqPermissions();

  Framework_LogonVC();
  ~Framework_LogonVC() override;

  // 0 user name, 1 phone number.
  int logonType() const { return logonType_; }
  // The last code handed to the verify-code view.
  const QString& dentifyingCodeString() const { return dentifyingCodeString_; }

  void logonTypeClick(platform::ui::Button& sender);
  void logonClick();
  void weiXinLogonBtnClick();
  void marvolenLogonBtnClick() { QQLogin(); }
  void QQLogin();
  void toActive();
  // True when the form passes; otherwise shows the first failure and answers false.
  bool validateForm();

  QString authCodeView(Framework_AuthCodeView& view, int type) override;
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;

  void managerDidRecvAuthResponse(const WXBaseResp& response) override;

  void tencentDidLogin() override;
  void tencentDidNotLogin(bool cancelled) override;
  void tencentDidNotNetWork() override;
  bool tencentNeedPerformIncrAuth(Framework_QQAuthClient& client, const std::vector<std::string>& permissions) override;

  // Random numbers for the verify code and its drawing (tests).
  void setRandomSource(Framework_AuthCodeView::RandomSource random);

  // The small-screen adjustment of the other-way area.
  int otherLogonSelectLableBottom() const { return otherLogonSelectLableBottom_; }
  int weiXinTop() const { return weiXinTop_; }
  int kvdTop() const { return kvdTop_; }
  void updateViewConstraints();

  platform::ui::TextField* userNameTF() const { return userNameTF_; }
  platform::ui::TextField* passwordTF() const { return passwordTF_; }
  platform::ui::TextField* verifyCodeTF() const { return verifyCodeTF_; }
  Framework_AuthCodeView* verifyCodeView() const { return verifyCodeView_; }

 protected:
  const char* screenName() const override { return "Framework_LogonVC"; }
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void emptyFields();
  void handleLogon(const ResponseVO& response);
  void handleWeChat(const ResponseVO& response);
  void handleQQ(const ResponseVO& response);
  void layoutOtherWays();

  int logonType_ = 0;
  QString dentifyingCodeString_;
  Framework_AuthCodeView::RandomSource random_;
  std::shared_ptr<Framework_QQAuthClient> qqClient_;
  int otherLogonSelectLableBottom_ = 40;
  int weiXinTop_ = 20;
  int kvdTop_ = 20;

  QPointer<platform::ui::TextField> userNameTF_;
  QPointer<platform::ui::TextField> passwordTF_;
  QPointer<platform::ui::TextField> verifyCodeTF_;
  QPointer<Framework_AuthCodeView> verifyCodeView_;
  QPointer<platform::ui::Button> logonBtn_;
  QPointer<platform::ui::Button> registerButton_;
  QPointer<platform::ui::Button> userNameLogonBtn_;
  QPointer<platform::ui::Button> phoneNumLogonBtn_;
  QPointer<platform::ui::Button> weixinBtn_;
  QPointer<platform::ui::Label> weixinLabel_;
  QPointer<platform::ui::Button> marvolenBtn_;
  QPointer<platform::ui::Label> marvolenLabel_;
  QPointer<platform::ui::Label> otherLogonSelectLabel_;
};

// Registers "Framework_LogonStoryboard": its initial logon navigation
// controller, every screen of logon, registration, activation and recovery,
// and their transitions. Main thread; idempotent.
void Framework_registerLogonScreens();
