#pragma once

// The five-tab root of a logged-on session: main page (0), quotations (1),
// my commodities (2), trade (3) and notices (4). Tabs 1 to 4 start as
// placeholders; selecting one asks the matching module bridge of the store
// for its screen, which replaces the placeholder (or a screen of another
// class) so a module screen, once in place, keeps its navigation state.
// Main thread.

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "platform/ui/TabBarController.h"

// Storyboard names and identifiers of the tab root and its tabs.
namespace framework_storyboards {
inline constexpr const char* kMainTabBar = "Framework_MainTabBarStoryboard";
inline constexpr const char* kMainTabBarVC = "Framework_MainTabBarVC";
inline constexpr const char* kReplaceNull = "Framework_ReplaceNullVCStoryboard";
inline constexpr const char* kQuotationNavigation = "quotationNavigationController";
inline constexpr const char* kMyCommodityNavigation = "myCommodityNavigationController";
inline constexpr const char* kNewsNoticeNavigation = "newsNoticeNavigationController";
inline constexpr const char* kMainPage = "Framework_MainPageStoryboard";  // the main page registers it
inline constexpr const char* kMainPageNavigation = "MainPageNavigationController";
inline constexpr const char* kMainPageOpenVC = "Framework_MainPageOpenVC";
}  // namespace framework_storyboards

// A tab's stand-in until its module screen replaces it: a label naming the
// module (object name "replaceNullLabel").
class Framework_ReplaceNullVC final : public platform::ui::ViewController {
  Q_OBJECT

 public:
  explicit Framework_ReplaceNullVC(QString moduleName);
  const QString& moduleName() const { return moduleName_; }

 protected:
  void loadView() override;

 private:
  QString moduleName_;
};

class Framework_MainTabBarVC final : public platform::ui::TabBarController,
                                     public platform::ui::TabBarControllerDelegate {
  Q_OBJECT

 public:
  static constexpr int kMainPageIndex = 0;
  static constexpr int kQuotationIndex = 1;
  static constexpr int kMyCommodityIndex = 2;
  static constexpr int kTradeIndex = 3;
  static constexpr int kNoticeIndex = 4;
  static constexpr int kTabCount = 5;

  Framework_MainTabBarVC();

  // The tab item of tab `index` (title from the main bundle, image, tag =
  // index); `withTitleFont` gives the title "Helvetica" 11 in the normal state.
  static platform::ui::TabBarItem makeTabItem(int index, bool withTitleFont = true);
  // The tab titles, each in the font the tab bar draws it with.
  static std::vector<platform::ui::ShownText> tabTitles();

  // The selection rule, called by the tab bar after a tap (this controller is
  // its own delegate).
  void didSelectViewController(platform::ui::TabBarController& tabBar,
                               platform::ui::ViewController& controller) override;
  void tabBarController_didSelectViewController(platform::ui::ViewController& controller);
  // Selects the tab whose index is the item's tag, then applies the selection
  // rule (the URL router and the main page use it). A tag out of range does nothing.
  void tabBardidSelectItem(const platform::ui::TabBarItem& item);

  // Hands a pending widget link ("quotation_<mode>" or "optional_<mode>") to
  // the quotation module for `controller`, then forgets quotationType.
  // Nothing happens when the type or the controller is absent.
  void gotoQuotationFromeTodayExtory(const std::optional<std::string>& type, platform::ui::ViewController* controller,
                                     bool isFirstLoad);
  // The store's markets as the news module's market records, in order.
  static std::vector<Notice_MarketInfo> getNew_NoticeArrayByMemberArray();

  // Orientation: portrait only, except while the quotation module shows its
  // commodity detail screen, when landscape is allowed too.
  static bool supportsLandscape();
  // The phone turning (the window action Ctrl+R, as there is no device to
  // turn): the window swaps to landscape when that is allowed, and back to
  // portrait. False when nothing turned.
  bool rotateWindow();

  // The main page tab: its navigation with the main page as first screen.
  static std::shared_ptr<platform::ui::ViewController> makeMainPage();
  // A main page tab built ahead (made by makeMainPage, its view loaded) for
  // this tab root to take instead of building one when its view loads.
  void setPreparedMainPage(std::shared_ptr<platform::ui::ViewController> mainPage) {
    preparedMainPage_ = std::move(mainPage);
  }

  const std::optional<std::string>& quotationType() const { return quotationType_; }
  void setQuotationType(std::optional<std::string> type) { quotationType_ = std::move(type); }

 protected:
  // Builds the five tabs and registers this tab root in the store.
  void viewDidLoad() override;

 private:
  // Puts `controller` at `index` with that tab's item unless the tab already
  // holds a controller of the same class. True when it was put in.
  bool replaceTab(int index, const std::shared_ptr<platform::ui::ViewController>& controller);
  void selectQuotationTab(int index);

  std::optional<std::string> quotationType_;
  std::shared_ptr<platform::ui::ViewController> preparedMainPage_;
};

// Registers the tab root ("Framework_MainTabBarStoryboard", initial screen),
// the placeholders of "Framework_ReplaceNullVCStoryboard", and
// FrameWorkCommunicate as the store's frame bridge. Main thread; idempotent.
void Framework_registerMainTabScreens();
