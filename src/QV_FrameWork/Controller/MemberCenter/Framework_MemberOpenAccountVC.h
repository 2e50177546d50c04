#pragma once

// The account-opening application at a member: the member's markets that
// can take it ("hykhfw": known markets with an opening address, or of trade
// type "2") as a grid of check boxes, marked with the state of an earlier
// application ("cxysqzxkhxx": "1" awaiting review, "2" applied; those cannot
// be ticked), the phone with its SMS code and the 180-second countdown
// ("zxkhsqhqyzm"), the WeChat id and the submission ("zxkhsh"). Main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

class Framework_SMSCountDown;

class Framework_MemberOpenAccountVC final : public Framework_BaseViewController,
                                            public platform::ui::CollectionViewDataSource,
                                            public platform::ui::CollectionViewDelegate,
                                            public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  ~Framework_MemberOpenAccountVC() override;
  void setSelectedMember(membercenter::Member member) { selectedMember_ = std::move(member); }

  void senderData();
  void getVerifyCodeClick();
  void submitClick();
  // The key of the first failed check, shown in an alert; nothing when the
  // form passes.
  std::optional<std::string> validateForm();

  const std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>& marketArray() const { return marketArray_; }
  const std::map<std::string, std::string>& openAccoutInfoDic() const { return openAccoutInfoDic_; }
  const std::vector<std::string>& marketIDArray() const { return marketIDArray_; }
  int collectionViewHeight() const { return collectionViewHeight_; }
  platform::ui::CollectionView* collectionView() const { return collectionView_; }
  platform::ui::TextField* phoneField() const { return phoneField_; }
  platform::ui::TextField* codeField() const { return codeField_; }
  platform::ui::TextField* weixinField() const { return weixinField_; }
  platform::ui::Button* getVerifyBtn() const { return getVerifyBtn_; }
  platform::ui::Label* countDownLabel() const { return countDownLabel_; }

  int numberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  void initViewConstraints();
  void layoutForm(QSize size);
  void showAlertControlWithArray(const std::vector<QString>& texts);

  membercenter::Member selectedMember_;
  membercenter::MarketDic allMarketInfoDic_;
  std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> marketArray_;
  std::map<std::string, std::string> openAccoutInfoDic_;
  std::map<std::string, int> selectedIndexDic_;  // market name -> item index
  std::vector<std::string> marketIDArray_;
  int collectionViewHeight_ = 70;
  std::shared_ptr<Framework_SMSCountDown> countDown_;
  platform::ui::ScrollView* scroll_ = nullptr;
  platform::ui::Label* titleLabel_ = nullptr;
  platform::ui::CollectionView* collectionView_ = nullptr;
  platform::ui::TextField* phoneField_ = nullptr;
  platform::ui::TextField* codeField_ = nullptr;
  platform::ui::TextField* weixinField_ = nullptr;
  platform::ui::Button* getVerifyBtn_ = nullptr;
  platform::ui::Label* countDownLabel_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
};
