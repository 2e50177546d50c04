/*
 * Builds a row of tabs from the stored member ids and gives each tab its own news page. Each
 * appearance runs initData, which matches the ids with the known members, refills the slide view
 * and selects the remembered tab. The slide view then calls back for the tab count and pages, so
 * dataArray_ and itemArray_ must keep the same order and length. The page selected last is held in
 * currentMemberVC_, whose member id is stored when the screen disappears.
 */
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverVC.h"

#include <QVBoxLayout>
#include <algorithm>

#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverMemberVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

namespace {
constexpr int kObserverTabBarHeight = 34;
}

// The slide view is shared and may outlive this screen, so its plain delegate pointer is cleared.
Framework_EconomicObserverVC::~Framework_EconomicObserverVC() {
  if (slideView_) slideView_->setDelegate(nullptr);
}

void Framework_EconomicObserverVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(membercenter::text("economicObserver"));
  auto* frame = new Framework_FrameLayoutView(view());
  frame->setObjectName(QStringLiteral("observerFrame"));
  setButton_ = new platform::ui::Button(QStringLiteral("+"), frame);
  setButton_->setObjectName(QStringLiteral("setBtn"));
  setButton_->setTitleFont(platform::ui::systemFont(22));
  setButton_->setTitleColor(QColor(235, 37, 33));
  setButton_->setFocusPolicy(Qt::StrongFocus);
  setButton_->addAction([this](platform::ui::Button&) { setBtnClick(); });
  slideView_ = std::make_shared<platform::ui::SlideTabView>();
  // The one-point rectangle is only a start value; the layout handler below sets the real size.
  addChildView(slideView_, frame, QRect(0, 0, 1, 1));
  // The slide view fills the whole frame, so the button has to be raised above it. At a width of
  // 320 the button covers 285 to 320, the strip the tab bar leaves free.
  frame->setLayoutHandler([this](QSize size) {
    if (slideView_->viewIfLoaded()) slideView_->viewIfLoaded()->setGeometry(0, 0, size.width(), size.height());
    setButton_->setGeometry(size.width() - kChoiceButtonWidth, 0, kChoiceButtonWidth, kObserverTabBarHeight);
    setButton_->raise();
  });
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame);
}

void Framework_EconomicObserverVC::viewWillAppear(bool animated) {
  Framework_BaseViewController::viewWillAppear(animated);
  // Done on each appearance so that a choice changed on the pushed screen shows on return.
  initData();
}

// Without a current page this stores no id, which clears the remembered tab.
void Framework_EconomicObserverVC::viewWillDisappear(bool animated) {
  Framework_BaseViewController::viewWillDisappear(animated);
  Framework_NSUserDefaultsTools::setLastSelectedEconomicMemberID(
      currentMemberVC_ ? currentMemberVC_->selectedMember().memberID : std::nullopt);
}

void Framework_EconomicObserverVC::setBtnClick() {
  auto choice = platform::ui::Storyboard(membercenter::kEconomicObserverStoryboard)
                    .instantiateViewControllerWithIdentifier(membercenter::kEconomicObserverFoucsMemberVC);
  if (choice && navigationController()) navigationController()->pushViewController(std::move(choice), true);
}

void Framework_EconomicObserverVC::initData() {
  dataArray_.clear();
  itemArray_.clear();
  const std::vector<std::string> stored = Framework_NSUserDefaultsTools::selectedMemberID();
  if (stored.empty()) {
    setBtnClick();
    return;
  }
  // Set before setup and selectTab, since the tab count, the pages and the selection all come
  // through this delegate.
  slideView_->setDelegate(this);
  const auto members = Framework_MemoryData::GetInstance()->allMemeberInfoArray();
  dataArray_ = membercenter::focusMembersOf(stored, *members);
  // Filled in step with dataArray_, so a position in `found` is also a tab index.
  std::vector<std::string> found;
  for (const auto& member : dataArray_) {
    itemArray_.push_back(platform::ui::SlideTabItem::fitting(QString::fromStdString(member.name.value_or(""))));
    found.push_back(member.memberID.value_or(""));
  }
  // If three ids are stored and one member is gone, the two found are written back, so the counts
  // agree the next time the screen appears.
  if (found.size() != stored.size()) {
    // A member the store no longer knows: keep the others and let the user choose.
    dataArray_.clear();
    itemArray_.clear();
    slideView_->setItems({});
    slideView_->setPageCache(std::make_shared<platform::ui::SlidePageCache>(6));
    slideView_->setup();
    // Lets go of the old page, so viewWillDisappear doesn't store a member whose tab has been
    // removed.
    currentMemberVC_.reset();
    Framework_NSUserDefaultsTools::setSelectedMemberID(found);
    setBtnClick();
    return;
  }
  // The view may have no width yet when it is about to appear; the screen width stands in.
  const int width = view()->width() > 0 ? view()->width() : static_cast<int>(platform::ui::Screen::width());
  slideView_->setTabBarFrame(QRect(0, 0, width - kChoiceButtonWidth, kObserverTabBarHeight));
  platform::ui::SlideTabBarStyle style;
  style.itemColor = Qt::black;
  style.selectedItemColor = Qt::red;
  style.trackColor = Qt::red;
  style.fontSize = 14;
  slideView_->setTabBarStyle(style);
  slideView_->setItems(itemArray_);
  // Pages are cached by tab index, so a new cache keeps an old page from turning up under another
  // member's tab.
  slideView_->setPageCache(std::make_shared<platform::ui::SlidePageCache>(6));
  slideView_->setTabBarBottomSpacing(2);
  slideView_->setup();
  const std::optional<std::string> last = Framework_NSUserDefaultsTools::lastSelectedEconomicMemberID();
  // With 7, 9 and 12 found and 9 remembered, tab 1 is selected. An id no longer among the tabs is
  // forgotten and the first tab opens.
  const auto position = last ? std::find(found.begin(), found.end(), *last) : found.end();
  if (position != found.end()) {
    slideView_->selectTab(static_cast<int>(position - found.begin()));
  } else {
    slideView_->selectTab(0);
    Framework_NSUserDefaultsTools::setLastSelectedEconomicMemberID(std::nullopt);
  }
}

int Framework_EconomicObserverVC::numberOfTabs(platform::ui::SlideTabView&) {
  return static_cast<int>(itemArray_.size());
}

std::shared_ptr<platform::ui::ViewController> Framework_EconomicObserverVC::pageForTab(platform::ui::SlideTabView&,
                                                                                     int index) {
  if (index < 0 || index >= static_cast<int>(dataArray_.size())) return nullptr;
  auto page = platform::ui::Storyboard(membercenter::kEconomicObserverStoryboard)
                  .instantiate<Framework_EconomicObserverMemberVC>(membercenter::kEconomicObserverMemberVC);
  // The member must be set before the page's view loads, because its viewDidLoad starts the first
  // load with that id.
  if (page) page->setSelectedMember(dataArray_[static_cast<std::size_t>(index)]);
  return page;
}

void Framework_EconomicObserverVC::didSelectTab(platform::ui::SlideTabView& view, int index) {
  // Without a cached page of this type the former page stays current. Sharing ownership keeps the
  // page usable even after the cache drops it.
  if (auto page = std::dynamic_pointer_cast<Framework_EconomicObserverMemberVC>(view.cachedPage(index)))
    currentMemberVC_ = std::move(page);
}
