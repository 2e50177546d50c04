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

#include "QV_Quotation/screens/Base/Quotation_TradeModeTabsVC.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityBaseVC.h"
#include "platform/ui/NavigationController.h"

class Quotation_ResizingView;

class Quotation_MyCommodityVC final : public Quotation_TradeModeTabsVC<Quotation_MyCommodityBaseVC> {
 public:
  Quotation_MyCommodityVC();
  ~Quotation_MyCommodityVC() override;

  // ---- trade modes ----
  // Shows the list of the trade mode at `index` (0 when beyond the modes).
  void changeTradeMode(std::int64_t index) override;
  // The list type of a trade-mode position: 0 issue, 1 quote, 2 time bargain.
  int getCurrentPageVCType(std::int64_t index) const;

  // ---- data ----
  // Applies the stored list of the trade mode on show to its list.
  void sortData();
  // The feed's latest my-commodity answer, merged when it is for the trade mode on show.
  void handleData();
  void socketConnect();

  // ---- buttons ----
  void refreshButtonClickHandle();
  void searchButtonClickHandle();
  void editButtonClickHandle();
  platform::ui::Button* refreshButton() const { return refreshButton_; }
  platform::ui::Button* searchButton() const { return searchButton_; }
  platform::ui::Button* editButton() const { return editButton_; }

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

  Quotation_ResizingView* root_ = nullptr;
  platform::ui::Button* refreshButton_ = nullptr;
  platform::ui::Button* searchButton_ = nullptr;
  platform::ui::Button* editButton_ = nullptr;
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
