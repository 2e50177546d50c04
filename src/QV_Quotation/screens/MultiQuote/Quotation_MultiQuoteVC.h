#pragma once

// The root screen of the quotation tab: a trade-mode switch in the navigation
// bar (a title when the module has one trade mode), a bar of market buttons
// with the button that opens the displayed-market chooser, and the quote list
// of the chosen trade mode as a child. It chooses the market and the trade
// mode, tells the server whether to push (page 0) or not (page -100), hands
// each sort answer of the selected market to the list, shows the notice while
// the quotation connection is down and asks again when it is back.
// Main thread.

#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/screens/Base/Quotation_TradeModeTabsVC.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteBaseVC.h"
#include "platform/ui/NavigationController.h"

class Quotation_ResizingView;
namespace platform::ui {
class ScrollView;
class SegmentedControl;
class TapGestureRecognizer;
}  // namespace platform::ui

class Quotation_MultiQuoteVC final : public Quotation_TradeModeTabsVC<Quotation_MultiQuoteBaseVC> {
 public:
  static constexpr int kMarketBarHeight = 30;

  Quotation_MultiQuoteVC();

  // ---- trade modes ----
  // Shows the list of the trade mode at `index` (0 when beyond the modes).
  void changeTradeMode(std::int64_t index) override;

  // ---- markets ----
  // Builds the market bar from the displayed markets of the trade mode and
  // selects the list's market, or the first one.
  void initSelectedMarketView();
  void btnSelectMarket_ClickHandle(platform::ui::Button& button);
  const std::vector<Quotation_MarketData>& displayMarketVO() const { return displayMarketVO_; }
  platform::ui::Button* curSelectMarketButton() const { return curSelectMarketButton_; }
  std::vector<platform::ui::Button*> marketButtons() const;
  int marketBarHeight() const { return marketBarHeight_; }

  // ---- the server ----
  // Page 0 (push) when the refresh interval is below 1, else -100.
  void setServerPush();
  void pageRefreshClickHandle();
  // A sort answer arrived: the list merges it when it is for the selected market.
  void reloadTableView(const std::shared_ptr<const Quotation_SortResponseVO>& answer);
  void socketConnect();

  // ---- buttons ----
  void commoditySearchClickHandle();
  void showServerNameButtonClickHandle();
  void selectMarketButtonClickHandle();
  platform::ui::Button* refreshButton() const { return refreshButton_; }
  platform::ui::Button* searchButton() const { return searchButton_; }
  platform::ui::Button* selectMarketButton() const { return selectMarketButton_; }
  platform::ui::TapGestureRecognizer* tapGestureRcg() const { return tapGestureRcg_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void setNavigationBarItems();
  void layout(QSize size);
  void layoutMarketBar();
  void cleanMarketPage();
  bool isPolling() const;
  std::vector<std::string> displayListOf(const std::string& tradeModeID) const;
  std::shared_ptr<Quotation_MultiQuoteBaseVC> listFor(const std::string& tradeModeID);

  std::vector<Quotation_MarketData> displayMarketVO_;
  QPointer<platform::ui::Button> curSelectMarketButton_;
  int marketBarHeight_ = kMarketBarHeight;

  Quotation_ResizingView* root_ = nullptr;
  Quotation_ResizingView* selectMarketBackgroundView_ = nullptr;
  platform::ui::ScrollView* selectMarketScrollView_ = nullptr;
  platform::ui::Button* selectMarketButton_ = nullptr;
  Quotation_ResizingView* contentBackgroundView_ = nullptr;
  platform::ui::Button* refreshButton_ = nullptr;
  platform::ui::Button* searchButton_ = nullptr;
  platform::ui::TapGestureRecognizer* tapGestureRcg_ = nullptr;
};

// The quotation tab's navigation stack, a class of its own so that the tab
// root tells it from the placeholder stack it replaces.
class Quotation_MultiQuoteNavigationController final : public platform::ui::NavigationController {
 public:
  using NavigationController::NavigationController;
};

// Registers the quotation tab's screens under their storyboard names: the
// container (its storyboard's initial screen is a navigation stack holding
// it) and the three lists. Main thread; registering again changes nothing.
void Quotation_registerQuoteListScreens();
