#pragma once

// The root screen of the my-commodity tab: a trade-mode switch in the
// navigation bar (a title when the module has one trade mode), the edit
// button on the left, search and refresh on the right, and the my-commodity
// list of the chosen trade mode as a child. It applies the user's stored list
// to the list on show, merges the server's my-commodity answers of that trade
// mode into it, and has the server push the page (7) or the list poll on its
// own thread, as the user's refresh interval says. While the quotation
// connection is down the module's notice shows over the list. Main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

class Quotation_MyCommodityBaseVC;
class Quotation_ResizingView;
namespace platform::ui {
class SegmentedControl;
}

class Quotation_MyCommodityVC final : public Quotation_BaseVC, public Quotation_TradeModeContainer {
 public:
  static constexpr const char* kIssuePage = "IssuePage";
  static constexpr const char* kQuotePage = "QuotePage";
  static constexpr const char* kTimebargainPage = "TimebargainPage";

  Quotation_MyCommodityVC();
  ~Quotation_MyCommodityVC() override;

  // ---- trade modes ----
  void setIndex(std::int64_t index) override { index_ = index; }
  std::int64_t index() const { return index_; }
  // Shows the list of the trade mode at `index` (0 when beyond the modes).
  void changeTradeMode(std::int64_t index) override;
  std::int64_t currentSegmentIndex() const { return currentSegmentIndex_; }
  const std::vector<std::string>& tradeModeIDArray() const { return tradeModeIDArray_; }
  platform::ui::SegmentedControl* tradeModeSegmentedControl() const { return segments_; }
  // The list type of a trade-mode position: 0 issue, 1 quote, 2 time bargain.
  int getCurrentPageVCType(std::int64_t index) const;

  // ---- data ----
  // Applies the stored list of the trade mode on show to its list.
  void sortData();
  // The feed's latest my-commodity answer, merged when it is for the trade mode on show.
  void handleData();
  void socketConnect();
  void setCurrentPage(std::int64_t page);

  // ---- buttons ----
  void refreshButtonClickHandle();
  void searchButtonClickHandle();
  void editButtonClickHandle();
  platform::ui::Button* refreshButton() const { return refreshButton_; }
  platform::ui::Button* searchButton() const { return searchButton_; }
  platform::ui::Button* editButton() const { return editButton_; }

  Quotation_MyCommodityBaseVC* pageVC() const { return pageVC_.get(); }
  Quotation_MyCommodityBaseVC* pageFor(const std::string& key) const;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void setNavigationBarItems();
  std::shared_ptr<Quotation_MyCommodityBaseVC> getPageVCWithType(int type);
  void changePageVC();
  std::string currentTradeMode() const;
  static std::int64_t interval();

  std::int64_t currentSegmentIndex_ = 0;
  std::int64_t index_ = 0;
  std::vector<std::string> tradeModeIDArray_;
  std::shared_ptr<Quotation_MyCommodityBaseVC> pageVC_;
  std::shared_ptr<Quotation_MyCommodityBaseVC> lastPageVC_;
  std::map<std::string, std::shared_ptr<Quotation_MyCommodityBaseVC>> pageVCDic_;

  Quotation_ResizingView* root_ = nullptr;
  platform::ui::SegmentedControl* segments_ = nullptr;
  platform::ui::Button* refreshButton_ = nullptr;
  platform::ui::Button* searchButton_ = nullptr;
  platform::ui::Button* editButton_ = nullptr;
  std::vector<platform::ObserverToken> observers_;
};

// The my-commodity tab's navigation stack.
class Quotation_MyCommodityNavigationVC final : public platform::ui::NavigationController {
 public:
  using NavigationController::NavigationController;
};

// Registers the tab's container (its storyboard's initial screen is a
// navigation stack holding it), the three lists and the edit screen. Main
// thread; registering again changes nothing.
void Quotation_registerMyCommodityScreens();
