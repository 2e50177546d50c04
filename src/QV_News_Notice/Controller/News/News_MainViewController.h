#pragma once

// The news home: one tab per chosen news mode (the stored choice, else every
// mode) over the news lists of those modes. Its bar buttons open the mode
// choice and the news search. Returning with a changed choice or order
// builds the tabs again and selects the first; an unchanged choice keeps the
// selected tab and its pages.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_News_Notice/Controller/News/News_ModeChoice.h"
#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "platform/ui/SlideTabView.h"

class News_MainViewController : public News_Notice_BaseViewController, public platform::ui::SlideTabViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kChooseIdentifier = "News_ChooseNewsModeViewController";
  static constexpr const char* kSearchStoryboard = "Search";
  static constexpr const char* kSearchIdentifier = "Search";

  News_MainViewController();
  ~News_MainViewController() override;

  // The modes behind the tabs, in tab order.
  const std::vector<News_ModelLineInfo>& selectNewsModeArray() const { return selected_; }
  // How many times the tabs were built.
  int tabBuilds() const { return tabBuilds_; }
  const std::shared_ptr<platform::ui::SlideTabView>& slideView() const { return slideView_; }

  void initTabbarView();
  void chooseNewsMode();
  void goSearch();

  int numberOfTabs(platform::ui::SlideTabView& view) override;
  std::shared_ptr<platform::ui::ViewController> pageForTab(platform::ui::SlideTabView& view, int index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::SlideTabView> slideView_;
  std::vector<News_ModelLineInfo> selected_;
  std::optional<std::vector<std::string>> builtWith_;
  bool built_ = false;
  int tabBuilds_ = 0;
};
