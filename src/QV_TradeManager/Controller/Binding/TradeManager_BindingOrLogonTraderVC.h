#pragma once

// Asks one account's trader password and logs the account on to its market.
// Binding mode (isLogon false, button tag 2): after the logon the account is
// stored as bound, its password enciphered under the store's protection
// password, and the bound accounts are uploaded. Logon mode (isLogon true,
// button tag 1): the account joins the history list, a bound account's
// stored password is renewed under `bindingPassword` when one was given, and
// the trading home page becomes the only screen.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "platform/ui/TextInput.h"

class TradeManager_CheckTraderLogonTools;

class TradeManager_BindingOrLogonTraderVC : public TradeManagerBaseVC {
 public:
  static constexpr const char* kStoryboard = "TradeManager_BindingStoryboard";
  static constexpr const char* kIdentifier = "TradeManager_BindingOrLogonTraderVC";
  static constexpr int kLogonTag = 1;
  static constexpr int kBindingTag = 2;

  TradeManager_BindingOrLogonTraderVC();
  ~TradeManager_BindingOrLogonTraderVC() override;

  // A new screen from the storyboard registry with its inputs set.
  static std::shared_ptr<TradeManager_BindingOrLogonTraderVC> make(
      const TradeManager_BaseTraderInfoVO& trader, bool isLogon,
      std::optional<std::string> bindingPassword = std::nullopt);

  TradeManager_BaseTraderInfoVO trader;
  bool isLogon = false;
  std::optional<std::string> bindingPassword;

  platform::ui::TextField* traderPWDTF() const { return traderPWDTF_; }
  platform::ui::Button* bindingOrLogonBtn() const { return bindingOrLogonBtn_; }
  platform::ui::Button* agreeBtn() const { return agreeBtn_; }
  platform::ui::Label* marketNameLabel() const { return marketNameLabel_; }
  platform::ui::Label* traderIDlabel() const { return traderIDlabel_; }

  // Actions.
  void bindingClick();
  void agreeBtnClick();
  void serviceAgreementBtnClick();

  // Uploads the bound accounts when at least two are bound (global queue).
  static void sendBindingInfo();

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void logonFinished(const std::shared_ptr<TradeManager_CheckTraderLogonTools>& tools, const std::string& password);
  void storeBinding(const std::string& password);
  void renewStoredPassword(const std::string& memberID, const std::string& password);
  void setAgreed(bool agreed);

  QPointer<platform::ui::TextField> traderPWDTF_;
  QPointer<platform::ui::Button> bindingOrLogonBtn_;
  QPointer<platform::ui::CheckBox> agreeBtn_;
  QPointer<platform::ui::Button> serviceAgreementBtn_;
  QPointer<platform::ui::Label> messageLable_;
  QPointer<platform::ui::Label> marketNameLabel_;
  QPointer<platform::ui::Label> traderIDlabel_;
  QPointer<platform::ui::ImageView> marketImageView_;
  std::weak_ptr<platform::ui::ViewController> navigation_;
};
