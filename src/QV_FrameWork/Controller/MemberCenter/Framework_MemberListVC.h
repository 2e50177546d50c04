#pragma once

// The member list, segment 0 of the account-opening entry: every member of
// the store with logo, name, headline and grade in stars; a search bar, the
// default order and the order by grade (re-applied to every search result
// while it is on), the member's service phone ("hygywm", then a sheet with
// the number that dials it) and the member page. A member without a grade
// shows "5.0", which is written back into the store's gradings. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "QV_FrameWork/Utils/MemberSearch/Framework_ArraySearchManager.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class Framework_MemberListVC final : public Framework_BaseViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  static constexpr double kRowHeight = 90;
  ~Framework_MemberListVC() override;

  void initData();
  void defaultBtnClick();
  void gradingBtnClick();
  // The searcher's completion: the matches in the store's order.
  void searchFinished(std::vector<membercenter::Member> result);
  void phoneBtnClick(int row);
  void gotoMemberDetailVCBtnClick(int row);

  const std::vector<membercenter::Member>& dataArray() const { return dataArray_; }
  bool isGradingStute() const { return isGradingStute_; }
  const std::string& phoneNumber() const { return phoneNumber_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  QWidget* noDateView() const { return noDateView_; }

  int numberOfRowsInSection(platform::ui::TableView& view, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& view,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  void markOrderButtons();

  std::vector<membercenter::Member> allMembers_;
  std::vector<membercenter::Member> dataArray_;
  std::string phoneNumber_;
  bool isGradingStute_ = false;
  std::unique_ptr<Framework_ArraySearchManager> arrayManager_;
  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::TableView* tableView_ = nullptr;
  platform::ui::Button* defaultBtn_ = nullptr;
  platform::ui::Button* gradingBtn_ = nullptr;
  platform::ui::Label* noDateView_ = nullptr;
};
