#pragma once

// Changes the trader password of the current account on its trading server
// ("change_password" on the server of the trade mode it logged on through).
// The stored copy of a bound account's password is not renewed here.

#include <QPointer>
#include <memory>
#include <optional>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "platform/ui/TextInput.h"

class HttpTrade;

class TradeManager_ChangeTraderPasswordVC : public TradeManagerBaseVC, public ProtocolGetReponseVO {
 public:
  static constexpr const char* kStoryboard = "TradeManager_MainPageStoryboard";
  static constexpr const char* kIdentifier = "TradeManager_ChangeTraderPasswordVC";

  TradeManager_ChangeTraderPasswordVC();
  ~TradeManager_ChangeTraderPasswordVC() override;

  platform::ui::TextField* originalPasswordTextField() const { return originalPasswordTextField_; }
  platform::ui::TextField* setNewPasswordTextField() const { return setNewPasswordTextField_; }
  platform::ui::TextField* confirmNewPasswordTextField() const { return confirmNewPasswordTextField_; }

  // The key of the first rule the three texts break, in order, or nothing.
  static std::optional<const char*> validationKey(const QString& original, const QString& newPassword,
                                                  const QString& confirmation);

  void confirmButton();
  void touchesBegan();

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::TextField> originalPasswordTextField_;
  QPointer<platform::ui::TextField> setNewPasswordTextField_;
  QPointer<platform::ui::TextField> confirmNewPasswordTextField_;
  std::shared_ptr<HttpTrade> channel_;
};
