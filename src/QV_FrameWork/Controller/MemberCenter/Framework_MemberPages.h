#pragma once

// The member page's segments and dialogs: the member's markets ("hykhfw",
// with the online opening page of a market), its profile ("hygywm"), the
// grading dialog ("hypf") and the online account-opening web page. Main
// thread.

#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/TableView.h"

class Framework_CWStarRateView;

// Segment 0: the markets where the member opens accounts; markets the store
// does not know are dropped. canOpen() once a reply listed a known market.
class Framework_MemberRangeOfMarketVC_FrameWork final : public Framework_BaseViewController,
                                                        public platform::ui::TableViewDataSource,
                                                        public platform::ui::TableViewDelegate,
                                                        public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  ~Framework_MemberRangeOfMarketVC_FrameWork() override;
  void setSelectedMember(membercenter::Member member) { selectedMember_ = std::move(member); }
  bool canOpen() const { return canOpen_; }
  const std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>& dataArray() const { return dataArray_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  void openAcountBtnClick(int row);

  int numberOfRowsInSection(platform::ui::TableView& view, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& view,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return 64; }
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  membercenter::Member selectedMember_;
  membercenter::MarketDic allMarketInfoDic_;
  std::vector<Framework_OpeningAccountByMemberIDResponseRecVO> dataArray_;
  bool canOpen_ = false;
  platform::ui::TableView* tableView_ = nullptr;
  platform::ui::Label* emptyLabel_ = nullptr;
};

// Segment 2: the fields of the member's profile that it filled in; the web
// site opens outside (http and https only), the phone offers a call.
class Framework_MemberAboutUsVC final : public Framework_BaseViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  ~Framework_MemberAboutUsVC() override;
  void setSelectedMember(membercenter::Member member) { selectedMember_ = std::move(member); }
  const std::vector<membercenter::ProfileRow>& rows() const { return rows_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  void selectRow(int row);
  // Spreads `label`'s text over 52 points with letter spacing.
  static void changeAlignmentRightandLeft(const QString& text, platform::ui::Label* label);

  int numberOfRowsInSection(platform::ui::TableView& view, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& view,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView& view, platform::ui::IndexPath position) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& view, platform::ui::IndexPath position) override;
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  membercenter::Member selectedMember_;
  std::vector<membercenter::ProfileRow> rows_;
  double cellHeight_ = 44;
  platform::ui::TableView* tableView_ = nullptr;
};

// The grading dialog: five stars preselected; a tap picks whole stars and
// "hypf" sends their number.
class Framework_MemberSetGradingVC final : public Framework_BaseViewController, public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  void setSelectedMemeber(membercenter::Member member) { selectedMemeber_ = std::move(member); }
  Framework_CWStarRateView* startVeiw() const { return startVeiw_; }
  void btnSubmitClick();
  void btnCloseClick();
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  membercenter::Member selectedMemeber_;
  Framework_CWStarRateView* startVeiw_ = nullptr;
};

// A market's online account-opening page. The page loads as any other: a
// certificate error is accepted only for a chain that verifies against the
// trusted CA file; a page that does not load shows "请您稍后刷新重试！".
class Framework_OpenAccountOnlineVC final : public Framework_MainPageWebPage {
  Q_OBJECT

 public:
  void setUrl(std::string url) { url_ = std::move(url); }
  void setMarketName(std::string name) { marketName_ = std::move(name); }
  const std::string& url() const { return url_; }

 protected:
  void viewDidLoad() override;

 private:
  std::string url_;
  std::string marketName_;
};
