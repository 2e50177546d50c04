/*
 * Builds the tab root and swaps module screens into its tabs as the user selects them. Loading the
 * view fills the tabs with placeholders and puts this controller in the shared store. A tap, or a
 * call with a tab item, then runs one selection rule, which asks the module bridge in the store
 * for a screen and puts it in place through replaceTab. A pending widget link waits in
 * quotationType_ until a quotation tab has a screen to receive it. The registration function at
 * the end must run before the storyboard can create the tab root.
 */
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/SupportingFiles/FrameWorkCommunicate.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/text/Pinyin.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "platform/foundation/NumberText.h"

using platform::ui::NavigationController;
using platform::ui::Storyboard;
using platform::ui::TabBarItem;
using platform::ui::ViewController;

namespace {

// What makeTabItem needs to build one tab: a key into the main bundle's texts and the name of the
// unselected image.
struct TabDefinition {
  const char* titleKey;
  const char* image;
};

// Index order; the tag of each item is its index.
constexpr TabDefinition kTabs[Framework_MainTabBarVC::kTabCount] = {
    {"mainPageTitle_Bottom", "zhuye.png"}, {"quotationsTitle_Bottom", "hangqing.png"},
    {"optionalTitle_bottom", "zixuan"},     {"tradeTitle_bottom", "jiaoyi"},
    {"notice_bottom", "gonggao"},
};

// The tab image's selected form: "<name>_selected" beside it.
std::string tabSelectedImageName(std::string_view image) {
  // Drops the extension first so the suffix lands on the bare name: "zhuye.png" gives
  // "zhuye_selected", and "zixuan", which has none, gives "zixuan_selected".
  if (image.ends_with(".png")) image.remove_suffix(4);
  return std::string(image) + "_selected";
}

std::shared_ptr<ViewController> placeholderNavigation(const char* titleKey) {
  return std::make_shared<NavigationController>(
      std::make_shared<Framework_ReplaceNullVC>(platform::ui::Bundle::main().text(titleKey)));
}

// The screen a widget link is handed to: a navigation controller's first
// screen, or the controller itself.
ViewController* firstController(ViewController* controller) {
  if (auto* navigation = dynamic_cast<NavigationController*>(controller)) {
    const auto& stack = navigation->viewControllers();
    // An empty navigation stack gives null, and gotoQuotationFromeTodayExtory then returns early
    // and keeps the link pending.
    return stack.empty() ? nullptr : stack.front().get();
  }
  return controller;
}

}  // namespace

// ---- placeholder ----

Framework_ReplaceNullVC::Framework_ReplaceNullVC(QString moduleName) : moduleName_(std::move(moduleName)) {
  // Reads the member, not the parameter, because the parameter has already been moved from.
  setTitle(moduleName_);
}

void Framework_ReplaceNullVC::loadView() {
  auto* root = new QWidget;
  // Without this a child widget does not paint its own palette background, and the white set below
  // would not show.
  root->setAutoFillBackground(true);
  QPalette palette = root->palette();
  palette.setColor(QPalette::Window, Qt::white);
  root->setPalette(palette);
  auto* layout = new QVBoxLayout(root);
  auto* label = new QLabel(moduleName_, root);
  label->setObjectName("replaceNullLabel");
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  setView(root);
}

// ---- tab root ----

Framework_MainTabBarVC::Framework_MainTabBarVC() = default;

// `index` is not checked here, so callers must pass 0 to kTabCount - 1. The tag set from it is
// what tabBardidSelectItem later uses to find the tab.
TabBarItem Framework_MainTabBarVC::makeTabItem(int index, bool withTitleFont) {
  const TabDefinition& tab = kTabs[index];
  const platform::ui::Bundle bundle = platform::ui::Bundle::main();
  TabBarItem item;
  item.title = bundle.text(tab.titleKey);
  item.image = bundle.image(tab.image);
  item.selectedImage = bundle.image(tabSelectedImageName(tab.image));
  item.tag = index;
  if (withTitleFont) item.titleFont = platform::ui::fontNamed(QStringLiteral("Helvetica"), 11);
  return item;
}

std::vector<platform::ui::ShownText> Framework_MainTabBarVC::tabTitles() {
  std::vector<platform::ui::ShownText> titles;
  for (int index = 0; index < kTabCount; ++index) {
    const TabBarItem item = makeTabItem(index);
    // Items without a font of their own are left out; makeTabItem sets one by default, so the list
    // holds a title for each tab in index order.
    if (item.titleFont) titles.push_back({*item.titleFont, item.title});
  }
  return titles;
}

// Asks the module on each call, so the answer follows the screen being shown. With no quotation
// module the result is false.
bool Framework_MainTabBarVC::supportsLandscape() {
  const auto quotation = Framework_ModuleEntries::quotation();
  return quotation && quotation->quotationInCommodityDetailVC();
}

bool Framework_MainTabBarVC::rotateWindow() {
  platform::ui::Window* turned = window();
  if (!turned) return false;
  // Turning back to portrait is tested before supportsLandscape, so a window left in landscape can
  // return even after the commodity detail screen has closed.
  if (turned->orientation() == platform::ui::Orientation::Landscape) {
    turned->setOrientation(platform::ui::Orientation::Portrait);
    return true;
  }
  if (!supportsLandscape()) return false;
  turned->setOrientation(platform::ui::Orientation::Landscape);
  return true;
}

std::shared_ptr<ViewController> Framework_MainTabBarVC::makeMainPage() {
  namespace names = framework_storyboards;
  auto mainPage = Storyboard(names::kMainPage).instantiateViewControllerWithIdentifier(names::kMainPageNavigation);
  if (!mainPage) mainPage = placeholderNavigation(kTabs[kMainPageIndex].titleKey);  // main page not registered yet
  return mainPage;
}

void Framework_MainTabBarVC::viewDidLoad() {
  TabBarController::viewDidLoad();
  setDelegate(this);
  // The shortcut is a child of the view and is deleted with it.
  auto* turn = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), view());
  turn->setObjectName(QStringLiteral("rotateWindowAction"));
  connect(turn, &QShortcut::activated, this, [this] { rotateWindow(); });

  namespace names = framework_storyboards;
  // Taking the prepared page also clears the member, so this controller keeps no second reference
  // to it.
  std::shared_ptr<ViewController> mainPage = std::exchange(preparedMainPage_, nullptr);
  if (!mainPage) mainPage = makeMainPage();
  const Storyboard replaceNull(names::kReplaceNull);
  // The order must match the index constants, since the loop below and the selection rule address
  // tabs by position. Trade starts as an empty navigation controller, with no placeholder label.
  std::vector<std::shared_ptr<ViewController>> tabs = {
      std::move(mainPage),
      replaceNull.instantiateViewControllerWithIdentifier(names::kQuotationNavigation),
      replaceNull.instantiateViewControllerWithIdentifier(names::kMyCommodityNavigation),
      std::make_shared<NavigationController>(),
      replaceNull.instantiateViewControllerWithIdentifier(names::kNewsNoticeNavigation),
  };
  for (int index = 0; index < kTabCount; ++index) {
    auto& tab = tabs[static_cast<std::size_t>(index)];
    if (!tab) tab = placeholderNavigation(kTabs[index].titleKey);
    tab->setTabBarItem(makeTabItem(index));
  }
  setViewControllers(std::move(tabs));
  // Published only after the tabs are set, so whoever reads it from the store finds the full list.
  // shared_from_this needs this object to be held by a shared_ptr already, as the registered
  // factory does with make_shared.
  Framework_MemoryData::GetInstance()->setMainTabBarController(
      std::static_pointer_cast<platform::ui::TabBarController>(shared_from_this()));
  // The market pickers and searches behind the tabs need the pinyin
  // transliterator, and some make their keys on the main thread: it is built
  // now, off that thread, and a first search that still comes before it is
  // done waits only for the rest of this one build.
  platform::dispatch::globalQueue().async([] { platform::text::preparePinyin(); });
}

void Framework_MainTabBarVC::didSelectViewController(platform::ui::TabBarController& /*tabBar*/,
                                                     ViewController& controller) {
  tabBarController_didSelectViewController(controller);
}

void Framework_MainTabBarVC::tabBarController_didSelectViewController(ViewController& /*controller*/) {
  const int index = selectedIndex();
  // Covers both no selection and an index beyond the list, so front() and the indexed reads below
  // are within range.
  if (index < 0 || static_cast<std::size_t>(index) >= viewControllers().size()) return;
  switch (index) {
    case kMainPageIndex:
      if (auto* navigation = dynamic_cast<NavigationController*>(viewControllers().front().get()))
        navigation->popToRootViewController(true);
      return;
    case kQuotationIndex:
    case kMyCommodityIndex:
      selectQuotationTab(index);
      return;
    case kTradeIndex: {
      auto manager = Framework_MemoryData::GetInstance()->tradeManagerCommunicate();
      // replaceTab dereferences its controller, so a missing bridge or a null answer must stop
      // here; the tab then stays as it is.
      if (auto answer = manager ? manager->gotoTradeManagerVC() : nullptr) replaceTab(kTradeIndex, answer);
      return;
    }
    case kNoticeIndex: {
      auto store = Framework_MemoryData::GetInstance();
      auto news = store->news_NoticeCommunicate();
      if (!news) {
        // The module refused its start record: the tab keeps its placeholder
        // and the user learns why.
        if (const auto refusal = store->news_NoticeRefusal())
          Framework_SystemTools::processNSError(nullptr, *refusal);
        return;
      }
      if (auto answer = news->gotNoticeViewByMemberArray(getNew_NoticeArrayByMemberArray()))
        replaceTab(kNoticeIndex, answer);
      return;
    }
    default:
      return;
  }
}

// Asks the module for a screen at each selection and then passes on any pending widget link.
// Without an answer the link stays in quotationType_ for the next try.
void Framework_MainTabBarVC::selectQuotationTab(int index) {
  auto quotation = Framework_MemoryData::GetInstance()->quotationCommunicate();
  std::shared_ptr<ViewController> answer;
  if (quotation) answer = index == kQuotationIndex ? quotation->gotoQuoteView() : quotation->gotoMyCommodityView();
  if (!answer) {
    setSelectedIndex(index);  // the placeholder stays; the next selection tries again
    return;
  }
  if (replaceTab(index, answer)) {
    gotoQuotationFromeTodayExtory(quotationType_, firstController(answer.get()), true);
  } else {
    // The module's screen is in place already: the new one is dropped.
    gotoQuotationFromeTodayExtory(quotationType_,
                                  firstController(viewControllers()[static_cast<std::size_t>(index)].get()), false);
  }
}

// `controller` must not be null. The list is changed as a local copy and set back whole, and false
// means that nothing changed.
bool Framework_MainTabBarVC::replaceTab(int index, const std::shared_ptr<ViewController>& controller) {
  auto list = viewControllers();
  const auto at = static_cast<std::size_t>(index);
  if (at >= list.size()) return false;
  if (const ViewController* current = list[at].get()) {
    const ViewController& held = *current;
    const ViewController& offered = *controller;
    // Compares the exact runtime classes, so a subclass of NavigationController replaces a plain
    // placeholder, while a plain NavigationController offered in its place is refused.
    if (typeid(held) == typeid(offered)) return false;
  }
  // The new screen needs the tab's own item before it goes in, or the title, image and tag of this
  // position would be lost.
  controller->setTabBarItem(makeTabItem(index));
  list[at] = controller;
  setViewControllers(std::move(list));
  return true;
}

void Framework_MainTabBarVC::tabBardidSelectItem(const TabBarItem& item) {
  if (item.tag < 0 || static_cast<std::size_t>(item.tag) >= viewControllers().size()) return;
  // The index must be set first: the selection rule reads selectedIndex() and ignores the
  // controller it is given.
  setSelectedIndex(item.tag);
  if (ViewController* selected = selectedViewController()) tabBarController_didSelectViewController(*selected);
}

void Framework_MainTabBarVC::gotoQuotationFromeTodayExtory(const std::optional<std::string>& type,
                                                           ViewController* controller, bool isFirstLoad) {
  if (!type || !controller) return;
  const std::string link = *type;  // `type` may be quotationType_ itself, forgotten below
  // Any link without "quotation" in it counts as my commodities, so "optional_x" gives true and
  // "quotation_x" gives false.
  const bool isMyCommodity = link.find("quotation") == std::string::npos;
  std::optional<std::string> tradeMode;
  // Only a link of exactly two parts carries a mode: "optional_x" gives "x", while "quotation" or
  // "quotation_a_b" leaves the mode unset and is still handed over.
  if (const auto parts = platform::numtext::components(link, '_'); parts.size() == 2) tradeMode = parts[1];
  Framework_ModuleEntries::quotation()->setTradeMode(controller, tradeMode, isMyCommodity, isFirstLoad);
  quotationType_.reset();
}

// Copies field by field, without filtering on status or isShow, so the news module receives hidden
// markets too.
std::vector<Notice_MarketInfo> Framework_MainTabBarVC::getNew_NoticeArrayByMemberArray() {
  const auto markets = Framework_MemoryData::GetInstance()->allMarketInfoArray();
  VLOG_INFO("读取市场数据--%zu markets", markets->size());
  std::vector<Notice_MarketInfo> list;
  list.reserve(markets->size());
  for (const auto& market : *markets) {
    Notice_MarketInfo info;
    info.marketID = market.marketID;
    info.marketName = market.marketName;
    info.logo = market.logo;
    info.marketURL = market.marketURL;
    info.sort = market.sort;
    info.addUserURL = market.addUserURL;
    info.status = market.status;
    info.isShow = market.isShow;
    list.push_back(std::move(info));
  }
  return list;
}

void Framework_registerMainTabScreens() {
  namespace names = framework_storyboards;
  Storyboard::registerScreen(names::kMainTabBar, names::kMainTabBarVC,
                             [] { return std::make_shared<Framework_MainTabBarVC>(); });
  Storyboard::setInitialScreen(names::kMainTabBar, names::kMainTabBarVC);
  // Trade is absent because viewDidLoad makes its empty navigation controller directly.
  const std::pair<const char*, int> placeholders[] = {
      {names::kQuotationNavigation, Framework_MainTabBarVC::kQuotationIndex},
      {names::kMyCommodityNavigation, Framework_MainTabBarVC::kMyCommodityIndex},
      {names::kNewsNoticeNavigation, Framework_MainTabBarVC::kNoticeIndex},
  };
  for (const auto& [identifier, index] : placeholders) {
    // The lambda keeps a copy of this pointer, which stays valid after the loop because it points
    // to a string literal in kTabs.
    const char* titleKey = kTabs[index].titleKey;
    Storyboard::registerScreen(names::kReplaceNull, identifier, [titleKey] { return placeholderNavigation(titleKey); });
  }
  FrameWorkCommunicate::registerAsFrameBridge();
}
