/*
 * Runs the notice home: a tab per chosen market, a settings button, and a drop-down that filters
 * by notice type. viewWillAppear compares the stored market choice with the last one seen and
 * rebuilds the tabs through initTabbarView, which may start a background fetch of the available
 * markets and is run again when they arrive. A type picked in the drop-down comes back through the
 * dismiss handler to chooseType, which passes it to the page on show and keeps it for pages made
 * later. dropDownHeight_ doubles as the open state, and placeParts turns it into geometry.
 */
#include "QV_News_Notice/Controller/Notice/Notice_MainViewController.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "QV_News_Notice/Controller/News_Notice_Cells.h"
#include "QV_News_Notice/Controller/News_Notice_WelcomeNVC.h"
#include "QV_News_Notice/Controller/Notice/Notice_DropDown.h"
#include "QV_News_Notice/Controller/Notice/Notice_MarketViewController.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"

using platform::ui::IndexPath;
using platform::ui::SlideTabItem;
using platform::ui::SlideTabView;
using platform::ui::TableView;

namespace {

// The tab bar gets the width left by the settings button. In a view 375 wide the bar covers 0 to
// 340, the button 340 to 375, and the drop-down starts at 235.
constexpr int kNoticeHomeBarHeight = 34;
constexpr int kNoticeHomeSideWidth = 35;
constexpr int kNoticeDropDownWidth = 140;

// A clear area over the page that closes the open drop-down when touched.
class NoticeHomeTapShield final : public QWidget {
 public:
  NoticeHomeTapShield(QWidget* parent, std::function<void()> onTap) : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("noticeTapShield"));
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the press keeps it from travelling on to the parent widget, so the touch does
    // nothing but close the drop-down.
    event->accept();
    if (onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

// ---- the type drop-down ----

Notice_TypeViewController::Notice_TypeViewController() { setObjectName(QString::fromLatin1(kIdentifier)); }

// The table holds this object as data source and delegate; both are cleared so that it cannot call
// back during or after destruction.
Notice_TypeViewController::~Notice_TypeViewController() {
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

// The row for all types comes first, so row 0 is that entry and row n is types[n - 1]. The result
// has types.size() + 1 rows, the same number Notice_DropDown::openHeight reckons with.
std::vector<NoticeTypeInfo> Notice_TypeViewController::typeRows(const std::vector<NoticeTypeInfo>& types) {
  std::vector<NoticeTypeInfo> rows;
  NoticeTypeInfo all;
  all.noticeTypeID = Notice_MarketViewController::kAllTypesID;
  all.noticetTypeName = News_NoticeTools::bundleText("allNoticeType").toStdString();
  rows.push_back(std::move(all));
  rows.insert(rows.end(), types.begin(), types.end());
  return rows;
}

void Notice_TypeViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  // A copy taken when the view loads; row numbers index this copy from then on.
  typeArray_ = typeRows(*News_NoticeMemoryData::GetInstance()->notice_TypeArray());
  view()->setAutoFillBackground(true);
  QPalette palette = view()->palette();
  palette.setColor(QPalette::Window, QColor(60, 60, 60));
  view()->setPalette(palette);
  table_ = new TableView(view());
  table_->setObjectName(QStringLiteral("noticeTypeTable"));
  table_->setSeparatorInset(platform::ui::EdgeInsets{0, 0, 0, 0});
  table_->registerCell(QStringLiteral("TypeCell"), [](const QString&) {
    auto* cell = new News_Notice_RowCell(QStringLiteral("TypeCell"));
    cell->setBackgroundColor(QColor(60, 60, 60));
    return cell;
  });
  table_->setDataSource(this);
  table_->setDelegate(this);
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(table_);
}

int Notice_TypeViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(typeArray_.size()); }

platform::ui::TableViewCell* Notice_TypeViewController::cellForRowAtIndexPath(TableView& table, IndexPath position) {
  auto* cell = table.dequeueReusableCell(QStringLiteral("TypeCell"));
  // The table needs a cell in any case, so a row out of range gets the dequeued one without text.
  if (position.row < 0 || position.row >= static_cast<int>(typeArray_.size())) return cell;
  cell->setObjectName(QStringLiteral("noticeTypeRow%1").arg(position.row));
  cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  auto* label = cell->textLabel();
  label->setText(QString::fromStdString(typeArray_[static_cast<std::size_t>(position.row)].noticetTypeName.value_or("")));
  label->setTextColor(Qt::white);
  label->setFont(platform::ui::systemFont(13));
  label->setAdjustsFontSizeToFitWidth(true);
  return cell;
}

void Notice_TypeViewController::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  table.deselectRow(position);
  if (position.row < 0 || position.row >= static_cast<int>(typeArray_.size())) return;
  // Hands over a reference into typeArray_; a handler that works later has to copy the entry, as
  // the notice home does.
  if (dismissHandler_) dismissHandler_(typeArray_[static_cast<std::size_t>(position.row)]);
}

// ---- the notice home ----

Notice_MainViewController::Notice_MainViewController() { setObjectName(QStringLiteral("Notice_MainViewController")); }

// The slide view and the drop-down are shared objects that may outlive this screen, so their links
// back to it are cut first.
Notice_MainViewController::~Notice_MainViewController() {
  if (slideView_) slideView_->setDelegate(nullptr);
  if (typeVC_) typeVC_->setDismissHandler({});
}

// Keeps the order of the user's selection and drops IDs that are not available. With A, B and C
// available and C, X, A selected, the tabs are the platform market, C and A; with nothing
// available, just the platform market.
std::vector<Notice_MarketInfo> Notice_MainViewController::tabMarkets(const std::vector<Notice_MarketInfo>& available,
                                                                     const std::vector<std::string>& selectedIDs) {
  std::vector<Notice_MarketInfo> markets;
  Notice_MarketInfo platformMarket;
  platformMarket.marketID = Notice_MarketViewController::kPlatformMarketID;
  platformMarket.marketName = kPlatformMarketName;
  platformMarket.logo = kPlatformMarketLogo;
  markets.push_back(std::move(platformMarket));
  for (const auto& id : selectedIDs) {
    auto it = std::find_if(available.begin(), available.end(),
                           [&](const Notice_MarketInfo& market) { return market.marketID == id; });
    if (it != available.end()) markets.push_back(*it);
  }
  return markets;
}

// Gives a position in the list that tabMarkets built, so the tabs must come from the same list.
// For platform, C, A a last ID of A gives 2; no last ID, or one that is no longer among the tabs,
// gives 0.
int Notice_MainViewController::tabForMarket(const std::vector<Notice_MarketInfo>& markets,
                                            const std::optional<std::string>& lastID) {
  if (!lastID || *lastID == Notice_MarketViewController::kPlatformMarketID) return 0;
  for (std::size_t i = 0; i < markets.size(); ++i)
    if (markets[i].marketID == *lastID) return static_cast<int>(i);
  return 0;
}

// The comparison includes order, so changing "1", "2" to "2", "1" rebuilds the tabs. An empty
// selection rebuilds them on each check.
bool Notice_MainViewController::tabsNeedRebuild(const std::vector<std::string>& seen,
                                                 const std::vector<std::string>& stored) {
  return stored.empty() || stored != seen;
}

void Notice_MainViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(bundleText("noticeTitle"));
  view()->setAutoFillBackground(true);
  QPalette palette = view()->palette();
  palette.setColor(QPalette::Window, Qt::white);
  view()->setPalette(palette);
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);

  auto* allButton = new platform::ui::Button();
  allButton->setObjectName(QStringLiteral("noticeAllButton"));
  allButton->setTitle(bundleText("allNoticeType") + QStringLiteral(" ▾"));
  allButton->setTitleColor(Qt::white);
  allButton->setTitleFont(platform::ui::systemFont(14));
  // As wide as the type's name plus 50.
  allButton->setContentEdgeInsets(platform::ui::EdgeInsets{0, 25, 0, 25});
  connect(allButton, &QAbstractButton::clicked, this, [this] { allButtonClicked(); });
  allButton_ = allButton;
  platform::ui::BarButtonItem typeItem;
  typeItem.customView = allButton;
  navigationItem().setRightBarButtonItem(typeItem);

  auto* settings = new platform::ui::Button(view());
  settings->setObjectName(QStringLiteral("noticeSettingsButton"));
  settings->setTitle(QStringLiteral("⚙"));
  settings->setTitleColor(QColor(90, 90, 90));
  settings->setTitleFont(platform::ui::systemFont(18));
  settings->setAccessibleName(bundleText("notice_set"));
  connect(settings, &QAbstractButton::clicked, this, [this] { changeToSetting(); });

  // The shield and the drop-down are created here because placeParts uses both without a null
  // check and runs with each layout pass. They start hidden, matching a dropDownHeight_ of 0.
  tapShield_ = new NoticeHomeTapShield(view(), [this] { tapClicled(); });
  tapShield_->hide();
  dropDownView_ = new QWidget(view());
  dropDownView_->setObjectName(QStringLiteral("noticeDropDownView"));
  dropDownView_->hide();
  typeVC_ = std::make_shared<Notice_TypeViewController>();
  std::weak_ptr<ViewController> weak = weak_from_this();
  typeVC_->setDismissHandler([weak](const NoticeTypeInfo& type) {
    // Choosing the type is put off to a later turn of the main queue, so the table's selection
    // callback has returned before the drop-down closes. The type is copied, since the reference
    // belongs to the drop-down's own array.
    platform::dispatch::mainQueue().async([weak, type] {
      if (auto self = std::static_pointer_cast<Notice_MainViewController>(weak.lock())) self->chooseType(type);
    });
  });
  auto* dropFill = new QVBoxLayout(dropDownView_);
  dropFill->setContentsMargins(0, 0, 0, 0);
  addChildView(typeVC_, dropDownView_);
}

void Notice_MainViewController::viewWillAppear(bool animated) {
  News_Notice_BaseViewController::viewWillAppear(animated);
  if (!News_NoticeNSUserDefaultsTool::firstGotoNotice()) {
    // The flag is set before the settings open, so this branch is taken once. No tabs are built on
    // this path; slideView_ stays null, and the next appearance builds them.
    News_NoticeNSUserDefaultsTool::setFirstGotoNotice(true);
    // The settings open once this appearance is over (no push inside a transition).
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::dispatch::mainQueue().async([weak] {
      if (auto self = std::static_pointer_cast<Notice_MainViewController>(weak.lock())) self->changeToSetting();
    });
    return;
  }
  const std::vector<std::string> stored = News_NoticeNSUserDefaultsTool::selectedMarketID();
  if (!slideView_ || tabsNeedRebuild(selectedMarketIDArray_, stored)) initTabbarView();
  // Remembered after the comparison, so the next appearance is measured against the selection the
  // tabs were built for.
  selectedMarketIDArray_ = stored;
}

void Notice_MainViewController::viewWillDisappear(bool animated) {
  News_Notice_BaseViewController::viewWillDisappear(animated);
  // With no page on show, the market remembered earlier is kept.
  if (auto* page = shownPage()) News_NoticeNSUserDefaultsTool::setLastSelectedNoticeMarketID(page->marketInfo().marketID);
}

void Notice_MainViewController::viewDidLayoutSubviews() {
  News_Notice_BaseViewController::viewDidLayoutSubviews();
  placeParts();
}

// Places the parts by hand from the current width. The raise calls set the stacking: the settings
// button over the tabs, then, while the drop-down is open, the shield over both and the drop-down
// over the shield. Swapping the last two would let the shield swallow the touches meant for the
// rows.
void Notice_MainViewController::placeParts() {
  const int width = view()->width();
  if (auto* settings = view()->findChild<QWidget*>(QStringLiteral("noticeSettingsButton"))) {
    settings->setGeometry(width - kNoticeHomeSideWidth, 0, kNoticeHomeSideWidth, kNoticeHomeBarHeight);
    settings->raise();
  }
  if (slideView_) slideView_->setTabBarFrame(QRect(0, 0, width - kNoticeHomeSideWidth, kNoticeHomeBarHeight));
  tapShield_->setGeometry(view()->rect());
  const int dropTop = 0;
  dropDownView_->setGeometry(width - kNoticeDropDownWidth, dropTop, kNoticeDropDownWidth,
                             static_cast<int>(dropDownHeight_));
  if (dropDownHeight_ > 0) {
    tapShield_->raise();
    dropDownView_->raise();
  }
}

// Builds the tabs from scratch. If the available markets are not known yet, the platform market
// alone is shown at once, and the fetch started here calls this method again with the full list.
void Notice_MainViewController::initTabbarView() {
  ++tabBuilds_;
  auto state = News_NoticeMemoryData::GetInstance();
  auto available = state->noticeAvailableMarketInfo();
  if (!available) fetchAvailableMarkets();
  marketArray_ = tabMarkets(available ? *available : std::vector<Notice_MarketInfo>{},
                            News_NoticeNSUserDefaultsTool::selectedMarketID());
  if (slideView_) {
    // The delegate is cleared before the old slide view is taken out, so its removal cannot call
    // back into this screen while the tabs change.
    slideView_->setDelegate(nullptr);
    slideView_->removeFromParentViewController();
    slideView_.reset();
  }
  slideView_ = std::make_shared<SlideTabView>();
  addChildView(slideView_, view());
  // marketArray_ is already filled here, which matters because numberOfTabs and pageForTab answer
  // from it.
  slideView_->setDelegate(this);
  slideView_->setTabBarFrame(QRect(0, 0, view()->width() - kNoticeHomeSideWidth, kNoticeHomeBarHeight));
  std::vector<SlideTabItem> items;
  for (const auto& market : marketArray_)
    items.push_back(SlideTabItem::fitting(QString::fromStdString(market.marketName.value_or(""))));
  slideView_->setItems(std::move(items));
  slideView_->setPageCache(std::make_shared<platform::ui::SlidePageCache>(6));
  slideView_->setTabBarBottomSpacing(2);
  slideView_->setup();
  // Goes back to the market stored when the screen last disappeared, or to the first tab.
  slideView_->selectTab(tabForMarket(marketArray_, News_NoticeNSUserDefaultsTool::lastSelectedNoticeMarketID()));
  // The new slide view was added above the older widgets, so the stacking has to be set again.
  placeParts();
}

void Notice_MainViewController::fetchAvailableMarkets() {
  // Allows one fetch at a time. The flag is set and cleared on the main thread only, so it needs
  // no lock.
  if (fetchingMarkets_) return;
  fetchingMarkets_ = true;
  std::weak_ptr<ViewController> weak = weak_from_this();
  platform::dispatch::globalQueue().async([weak] {
    auto markets = News_NoticeTools::getNoticeAvailableMarket();
    platform::dispatch::mainQueue().async([weak, markets = std::move(markets)] {
      auto self = std::static_pointer_cast<Notice_MainViewController>(weak.lock());
      if (!self) return;
      // Cleared before the result is looked at, so after a failed fetch the next initTabbarView
      // can try again; until then the tabs stay as they are.
      self->fetchingMarkets_ = false;
      if (!markets) return;
      // Stored before the rebuild, because initTabbarView reads the markets from there and would
      // otherwise start another fetch.
      News_NoticeMemoryData::GetInstance()->setNoticeAvailableMarketInfo(*markets);
      self->initTabbarView();
    });
  });
}

// Null before the tabs exist, when no tab is selected, or when the selected page is not in the
// page cache; callers have to check.
Notice_MarketViewController* Notice_MainViewController::shownPage() const {
  if (!slideView_ || slideView_->selectedIndex() < 0) return nullptr;
  return dynamic_cast<Notice_MarketViewController*>(slideView_->cachedPage(slideView_->selectedIndex()).get());
}

int Notice_MainViewController::numberOfTabs(SlideTabView&) { return static_cast<int>(marketArray_.size()); }

std::shared_ptr<platform::ui::ViewController> Notice_MainViewController::pageForTab(SlideTabView&, int index) {
  if (index < 0 || index >= static_cast<int>(marketArray_.size())) return nullptr;
  auto page = platform::ui::Storyboard(News_Notice_WelcomeNVC::kNoticeStoryboard)
                  .instantiate<Notice_MarketViewController>(Notice_MarketViewController::kIdentifier);
  if (!page) return nullptr;
  page->setMarketInfo(marketArray_[static_cast<std::size_t>(index)]);
  // The page starts with the type chosen so far, so a tab first opened after a choice is filtered
  // from the beginning.
  page->setNoticeType(curNoticeType_);
  return page;
}

void Notice_MainViewController::didSelectTab(SlideTabView&, int) {}

void Notice_MainViewController::allButtonClicked() {
  if (dropDownHeight_ != 0) {
    dropDownHeight_ = 0;
    tapShield_->hide();
    dropDownView_->hide();
  } else {
    const auto types = News_NoticeMemoryData::GetInstance()->notice_TypeArray();
    // The height is worked out at each opening. On a screen 800 high, 5 types give 30 * 5 + 30 =
    // 180, while 20 types would give 630 and are held to 400.
    dropDownHeight_ = Notice_DropDown::openHeight(types->size(), platform::ui::Screen::height());
    tapShield_->show();
    dropDownView_->show();
  }
  placeParts();
}

void Notice_MainViewController::tapClicled() {
  // allButtonClicked toggles, so without this test a tap on a closed drop-down would open it.
  if (dropDownHeight_ != 0) allButtonClicked();
}

void Notice_MainViewController::chooseType(const NoticeTypeInfo& type) {
  if (dropDownHeight_ != 0) allButtonClicked();
  // Kept even when no page is on show, because pageForTab hands it to the pages it makes.
  curNoticeType_ = type;
  if (auto* button = static_cast<platform::ui::Button*>(allButton_.data())) {
    button->setTitle(QString::fromStdString(type.noticetTypeName.value_or("")) + QStringLiteral(" ▾"));
    placeParts();
    // The bar lays its items out again for the new width.
    platform::ui::BarButtonItem typeItem;
    // Reuses the same button, so its click connection and object name carry over.
    typeItem.customView = button;
    navigationItem().setRightBarButtonItem(typeItem);
  }
  placeParts();
  if (auto* page = shownPage()) page->changeNewsMode(type);
}

void Notice_MainViewController::changeToSetting() {
  auto screen = platform::ui::Storyboard(News_Notice_WelcomeNVC::kNoticeStoryboard)
                    .instantiateViewControllerWithIdentifier(kSettingsIdentifier);
  // Does nothing when the screen is not registered or this home is outside a navigation
  // controller.
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}
