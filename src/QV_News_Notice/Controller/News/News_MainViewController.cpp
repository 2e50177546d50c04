/*
 * Runs the news home as a strip of tabs with one page per chosen mode. Each time the view is about
 * to appear, the stored choice is compared with the one the tabs were built from, and a difference
 * makes initTabbarView replace the whole strip. The strip asks back through numberOfTabs and
 * pageForTab, which both answer from selected_, so that list and the strip's items have to come
 * from the same build.
 */
#include "QV_News_Notice/Controller/News/News_MainViewController.h"

#include "QV_News_Notice/Controller/News/News_Notice_PageNViewController.h"
#include "QV_News_Notice/Controller/News_Notice_WelcomeNVC.h"
#include <QVBoxLayout>
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"

using platform::ui::SlideTabItem;
using platform::ui::SlideTabView;

namespace {
constexpr int kNewsHomeChooseWidth = 40;
constexpr int kNewsHomeBarHeight = 34;
}  // namespace

News_MainViewController::News_MainViewController() { setObjectName(QStringLiteral("News_MainViewController")); }

News_MainViewController::~News_MainViewController() {
  // slideView() hands out shared ownership, so the strip may outlive this controller; clearing the
  // delegate keeps it from calling a destroyed object.
  if (slideView_) slideView_->setDelegate(nullptr);
}

void News_MainViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(bundleText("newsTitle"));
  view()->setAutoFillBackground(true);
  QPalette palette = view()->palette();
  palette.setColor(QPalette::Window, Qt::white);
  view()->setPalette(palette);

  // The button is placed by viewDidLayoutSubviews and not by a layout; its object name is how the
  // other methods find it again.
  auto* choose = new platform::ui::Button(view());
  choose->setObjectName(QStringLiteral("newsChooseModeButton"));
  choose->setTitle(QStringLiteral("＋"));
  choose->setTitleColor(QColor(235, 37, 33));
  choose->setTitleFont(platform::ui::systemFont(20));
  choose->setAccessibleName(bundleText("selectModel"));
  connect(choose, &QAbstractButton::clicked, this, [this] { chooseNewsMode(); });
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);

  platform::ui::BarButtonItem search;
  search.title = bundleText("newsSearch");
  search.action = [this] { goSearch(); };
  navigationItem().setRightBarButtonItem(search);
}

void News_MainViewController::viewWillAppear(bool animated) {
  News_Notice_BaseViewController::viewWillAppear(animated);
  const auto stored = News_NoticeNSUserDefaultsTool::selectNewsModelID();
  // The comparison has to come before builtWith_ is overwritten. The other way round both lists
  // would be equal and a changed choice would leave the old tabs standing.
  if (News_ModeChoice::tabsNeedRebuild(built_, builtWith_, stored)) initTabbarView();
  builtWith_ = stored;
}

void News_MainViewController::initTabbarView() {
  built_ = true;
  ++tabBuilds_;
  const auto all = News_NoticeMemoryData::GetInstance()->news_ModeArray();
  // chosenModes falls back to all modes when nothing stored matches, so selected_ is empty only
  // when the module has no modes at all.
  selected_ = News_ModeChoice::chosenModes(*all, News_NoticeNSUserDefaultsTool::selectNewsModelID());
  if (slideView_) {
    // selected_ already holds the new modes here, so the old strip loses its delegate first and
    // cannot ask for pages by its old tab positions.
    slideView_->setDelegate(nullptr);
    slideView_->removeFromParentViewController();
    slideView_.reset();
  }
  const int width = view()->width();
  if (selected_.empty()) return;
  slideView_ = std::make_shared<SlideTabView>();
  addChildView(slideView_, view());
  slideView_->setDelegate(this);
  slideView_->setTabBarFrame(QRect(0, 0, width - kNewsHomeChooseWidth, kNewsHomeBarHeight));
  std::vector<SlideTabItem> items;
  // The items follow selected_ one to one, which lets pageForTab use the tab index directly as an
  // index into selected_.
  for (const auto& mode : selected_) items.push_back(SlideTabItem::fitting(QString::fromStdString(mode.name.value_or(""))));
  slideView_->setItems(std::move(items));
  slideView_->setPageCache(std::make_shared<platform::ui::SlidePageCache>(6));
  slideView_->setTabBarBottomSpacing(2);
  slideView_->setup();
  slideView_->selectTab(0);
  // The strip joined the view after the button and would lie above it, so the button is raised
  // again.
  if (auto* choose = view()->findChild<QWidget*>(QStringLiteral("newsChooseModeButton"))) choose->raise();
}

void News_MainViewController::viewDidLayoutSubviews() {
  News_Notice_BaseViewController::viewDidLayoutSubviews();
  if (auto* choose = view()->findChild<QWidget*>(QStringLiteral("newsChooseModeButton"))) {
    // Button and strip share the top bar: in a view 375 wide the strip takes 0 to 335 and the
    // button the last 40.
    choose->setGeometry(view()->width() - kNewsHomeChooseWidth, 0, kNewsHomeChooseWidth, kNewsHomeBarHeight);
    choose->raise();
  }
  if (slideView_ && slideView_->tabBar())
    slideView_->setTabBarFrame(QRect(0, 0, view()->width() - kNewsHomeChooseWidth, kNewsHomeBarHeight));
}

int News_MainViewController::numberOfTabs(SlideTabView&) { return static_cast<int>(selected_.size()); }

std::shared_ptr<platform::ui::ViewController> News_MainViewController::pageForTab(SlideTabView&, int index) {
  // An index outside selected_ gives no page instead of reading past the list.
  if (index < 0 || index >= static_cast<int>(selected_.size())) return nullptr;
  auto page = platform::ui::Storyboard(News_Notice_WelcomeNVC::kNewsStoryboard)
                  .instantiate<News_Notice_PageNViewController>(News_Notice_PageNViewController::kIdentifier);
  // The mode has to be set before the page's view loads, because its viewDidLoad picks the
  // carousel, advertisements and news source from the mode.
  if (page) page->setMode(selected_[static_cast<std::size_t>(index)]);
  return page;
}

void News_MainViewController::chooseNewsMode() {
  auto screen = platform::ui::Storyboard(News_Notice_WelcomeNVC::kNewsStoryboard)
                    .instantiateViewControllerWithIdentifier(kChooseIdentifier);
  // Without a navigation controller, or when the storyboard yields no screen, the tap does
  // nothing.
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void News_MainViewController::goSearch() {
  auto screen = platform::ui::Storyboard(kSearchStoryboard).instantiateViewControllerWithIdentifier(kSearchIdentifier);
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}
