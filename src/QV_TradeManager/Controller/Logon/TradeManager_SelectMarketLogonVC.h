#pragma once

// The market logon screen: the user picks a market (from the drop-down list of
// recent and matching markets, or from the full picker), types the trader ID
// and password and logs on. A start with a fixed member ("MEMBERID" other than
// "-1") hides the market choice and logs on to the first offered market.
// After a successful logon the account joins the history list and the
// trading home page becomes the only screen.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectedMarketAndHistoryInputView.h"
#include "platform/ui/TextInput.h"

class TradeManager_CheckTraderLogonTools;

class TradeManager_SelectMarketLogonVC : public TradeManagerBaseVC,
                                         public platform::ui::TextFieldDelegate,
                                         public TradeManager_SelectedMarketAndHistoryInputViewDelegate {
 public:
  static constexpr const char* kStoryboard = "TradeManager_LogonStoryboard";
  static constexpr const char* kIdentifier = "TradeManager_SelectMarketLogonVC";
  static constexpr const char* kEmptyTraderID = "账号不能为空";
  static constexpr const char* kEmptyPassword = "密码不能为空";
  static constexpr const char* kNoMarket = "请选择市场";
  static constexpr const char* kIllegalMarket = "市场不合法";

  TradeManager_SelectMarketLogonVC();
  ~TradeManager_SelectMarketLogonVC() override;

  // Whether the screen offers the market choice (the store's MEMBERID is "-1").
  static bool offersMarketChoice();

  platform::ui::TextField* selectMarketTF() const { return selectMarketTF_; }
  platform::ui::TextField* traderIDTF() const { return traderIDTF_; }
  platform::ui::TextField* traderPWTF() const { return traderPWTF_; }
  platform::ui::ImageView* memberImage() const { return memberImage_; }
  QWidget* selectedMarketView() const { return selectedMarketView_; }
  double selcetMarketViewHeight() const { return selcetMarketViewHeight_; }
  const std::optional<MarketVO>& selectMarketVO() const { return selectMarketVO_; }
  const std::string& selectMemberID() const { return selectMemberID_; }
  bool isLegitimate() const { return isLegitimate_; }
  TradeManager_SelectedMarketAndHistoryInputView* selectedMarketInputView() const { return selectedMarketInputView_; }

  // Actions.
  void logonBtnClick();
  void gotoSelectedMarketBtnclick();
  void openAccountOnlineBtnClick();
  void toolbarButtonTap(platform::ui::Button& button) override;
  void backgroundTouched();
  // The checks of the market-choice variant, in order; the failed message or nothing.
  std::optional<QString> validation();

  // A market taken from the full picker (or a pending request).
  void takeMarketFromPicker(const MarketVO& market);
  // From the drop-down list.
  void didSelectRowWithInfo(const MarketVO& market) override;

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

  // Shows `messages` joined by "\n" in one alert (nothing for none), titled
  // and buttoned from the application's own string table.
  static void showAlertControlWithArray(const QStringList& messages);

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  QRect marketInputFrame() const;
  void showMarket(const MarketVO& market);
  void marketEditingBegan();
  void haveCommodityVO();
  void logonFinished(const std::shared_ptr<TradeManager_CheckTraderLogonTools>& tools);
  void setMarketRowHeight(double height);

  QPointer<platform::ui::TextField> selectMarketTF_;
  QPointer<platform::ui::TextField> traderIDTF_;
  QPointer<platform::ui::TextField> traderPWTF_;
  QPointer<platform::ui::ImageView> memberImage_;
  QPointer<QWidget> selectedMarketView_;
  QPointer<QWidget> fieldsView_;
  QPointer<TradeManager_SelectedMarketAndHistoryInputView> selectedMarketInputView_;
  double selcetMarketViewHeight_ = 50;
  std::optional<MarketVO> selectMarketVO_;
  std::string selectMemberID_;
  bool isLegitimate_ = true;
  std::weak_ptr<platform::ui::ViewController> navigation_;
};
