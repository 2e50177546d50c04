#pragma once

// The economic observer home: one tab per focus member of the user, in the
// user's order, each showing that member's observer news; the tab selected
// last is remembered per user. With no focus members, or one the store no
// longer knows (it is then dropped from the stored list), the choice of
// focus members opens. The tabs are rebuilt whenever the screen appears.
// Main thread.

#include <memory>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/SlideTabView.h"

class Framework_EconomicObserverMemberVC;

class Framework_EconomicObserverVC final : public Framework_BaseViewController,
                                           public platform::ui::SlideTabViewDelegate {
  Q_OBJECT

 public:
  static constexpr int kChoiceButtonWidth = 35;
  ~Framework_EconomicObserverVC() override;

  void initData();
  void setBtnClick();
  const std::vector<membercenter::Member>& dataArray() const { return dataArray_; }
  const std::shared_ptr<platform::ui::SlideTabView>& slideView() const { return slideView_; }
  const std::shared_ptr<Framework_EconomicObserverMemberVC>& currentMemberVC() const { return currentMemberVC_; }

  int numberOfTabs(platform::ui::SlideTabView& view) override;
  std::shared_ptr<platform::ui::ViewController> pageForTab(platform::ui::SlideTabView& view, int index) override;
  void didSelectTab(platform::ui::SlideTabView& view, int index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  std::vector<membercenter::Member> dataArray_;
  std::vector<platform::ui::SlideTabItem> itemArray_;
  std::shared_ptr<Framework_EconomicObserverMemberVC> currentMemberVC_;
  std::shared_ptr<platform::ui::SlideTabView> slideView_;
  platform::ui::Button* setButton_ = nullptr;
};
