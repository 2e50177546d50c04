#pragma once

// The introductions of binding (general, and for a single-member start) and
// the service agreement. The introductions lead to the protection password
// set-up; the agreement shows the bundle's agreement text, read-only.

#include <QPointer>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "platform/ui/TextInput.h"

class TradeManager_BindingIntroduceVC : public TradeManagerBaseVC {
 public:
  static constexpr const char* kIdentifier = "TradeManager_BindingIntroduceVC";

  // Height of each of the two pictures: (screen width * 0.5 - 40) * 8/7 (single precision).
  static double imageHeightForScreenWidth(double width);
  // Height of the content: screen height - 108 on screens wider than 375, else 563.
  static double contentHeightForScreen(double width, double height);

  double imageHight1() const { return imageHight1_; }
  double imageHight2() const { return imageHight2_; }
  double contentViewHeight() const { return contentViewHeight_; }

  // The transition to the set-up screen.
  void startSetPassword();

 protected:
  void loadView() override;
  void viewDidLoad() override;

 private:
  double imageHight1_ = 0;
  double imageHight2_ = 0;
  double contentViewHeight_ = 0;
};

// The same screen for a start with a fixed member firm.
class TradeManager_MarketBindingIntroduceVC : public TradeManager_BindingIntroduceVC {
 public:
  static constexpr const char* kIdentifier = "TradeManager_MarketBindingIntroduceVC";
};

class TradeManager_BindingServiceProtocolContentVC : public TradeManagerBaseVC {
 public:
  static constexpr const char* kIdentifier = "TradeManager_BindingServiceProtocolContentVC";
  // Resource names (type "txt") of the two agreements.
  static constexpr const char* kGeneralAgreement = "服务协议";
  static constexpr const char* kCustomMarketAgreement = "定制市场多账户绑定协议";

  platform::ui::TextView* protocolContentTV() const { return protocolContentTV_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  QPointer<platform::ui::TextView> protocolContentTV_;
};
