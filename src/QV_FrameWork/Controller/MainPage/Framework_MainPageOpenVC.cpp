/*
 * Offers account opening in two segments, a member list and a searchable grid of markets, and
 * leads from a market to its sign-up web page. Each segment's screen is created when first
 * selected and then kept, with only the selected one visible. The market list is read again at
 * each appearance, together with a search key for each market. While a search is on, the grid
 * draws from the hits instead of the full list, and count, cells and taps all ask the same method
 * which list applies.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageOpenVC.h"

#include <QVBoxLayout>

#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Cache/Framework_MemoryDataCacheTools.h"
#include "platform/text/Pinyin.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {

constexpr const char* kAddUserMarketCellID = "marketCell";
// Used for the bar's height and as the offset of everything below it, so the two cannot drift
// apart.
constexpr int kAddUserSearchHeight = 44;

// Segment 0 until the member centre registers its member list.
class Framework_OpenMemberListStandIn final : public platform::ui::ViewController {
 protected:
  void viewDidLoad() override {
    auto* layout = new QVBoxLayout(view());
    auto* label = new platform::ui::Label(mainpage::text("memberListComing"), view());
    label->setObjectName(QStringLiteral("memberListStandIn"));
    label->setTextColor(QColor(150, 150, 150));
    label->setTextAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
  }
};

}  // namespace

// ---- entry ----

Framework_MainPageOpenVC::~Framework_MainPageOpenVC() = default;

void Framework_MainPageOpenVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  segment_ = new platform::ui::SegmentedControl({QStringLiteral("会员开户"), QStringLiteral("市场开户")});
  segment_->setObjectName(QStringLiteral("openSegment"));
  segment_->setFixedSize(200, 30);
  segment_->setTintColor(Qt::white);
  segment_->setTitleColors(Qt::white, QColor(235, 37, 33));
  segment_->setFocusPolicy(Qt::StrongFocus);
  navigationItem().setTitleView(segment_);
  // The index is set before the action is attached, so the first screen doesn't depend on the
  // action; the explicit call at the end of this method shows it.
  segment_->setSelectedSegmentIndex(0);
  segment_->addAction([this](platform::ui::SegmentedControl& control) {
    initSegmentShowView(control.selectedSegmentIndex());
  });
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  initSegmentShowView(0);
}

void Framework_MainPageOpenVC::initSegmentShowView(int index) {
  // The keyboard is put away before the switch, or it would stay up for a field that is no longer
  // visible. Each child may still be missing or have no view yet, hence the checks.
  if (marketOpenVC_ && marketOpenVC_->searchBar()) marketOpenVC_->searchBar()->resignFirstResponder();
  if (memberOpenVC_ && memberOpenVC_->viewIfLoaded()) platform::ui::endEditing(memberOpenVC_->viewIfLoaded());
  std::shared_ptr<platform::ui::ViewController> shown;
  // Index 0 is the member list and any other index the market list. A child is added just once,
  // right after it is created, and keeps its state while the other is shown.
  if (index == 0) {
    if (!memberOpenVC_) {
      memberOpenVC_ = platform::ui::Storyboard(mainpage::kMemberCenterStoryboard)
                          .instantiateViewControllerWithIdentifier(mainpage::kMemberListVC);
      if (!memberOpenVC_) memberOpenVC_ = std::make_shared<Framework_OpenMemberListStandIn>();
      addChildView(memberOpenVC_, view());
    }
    shown = memberOpenVC_;
  } else {
    if (!marketOpenVC_) {
      marketOpenVC_ = platform::ui::Storyboard(mainpage::kMainPageStoryboard)
                          .instantiate<Framework_MainPageMarketAddUserOnLineVC>(mainpage::kMarketAddUserVC);
      // Returning here, before any visibility changes, leaves the previous segment's screen in
      // place.
      if (!marketOpenVC_) return;
      addChildView(marketOpenVC_, view());
    }
    shown = marketOpenVC_;
  }
  // Exactly one child stays visible. Asking for the view only if loaded avoids forcing a hidden
  // child to build its view just to hide it.
  for (const auto& child : childViewControllers())
    if (QWidget* childView = child->viewIfLoaded()) childView->setVisible(child == shown);
  if (QWidget* shownView = shown->viewIfLoaded()) shownView->raise();
}

// ---- market list ----

Framework_MainPageMarketAddUserOnLineVC::~Framework_MainPageMarketAddUserOnLineVC() {
  // The grid and the search bar both hold plain pointers to this object, so these are cleared
  // before it goes. Either is null if the view never loaded.
  if (gridview_) {
    gridview_->setDataSource(nullptr);
    gridview_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

// The initials in front let Latin letters find a Chinese name, and the name behind them lets
// letters or digits inside the name itself match as well.
std::string Framework_MainPageMarketAddUserOnLineVC::searchKeyOf(const std::string& marketName) {
  return platform::text::pinyinInitials(marketName) + marketName;
}

void Framework_MainPageMarketAddUserOnLineVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  auto* frame = new Framework_FrameLayoutView(view());
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame);
  gridview_ = new Framework_MainPageTileGrid(frame, "addUserGrid", kAddUserMarketCellID);
  gridview_->setDataSource(this);
  gridview_->setDelegate(this);
  searchBar_ = new platform::ui::SearchBar(frame);
  searchBar_->setObjectName(QStringLiteral("searchBar"));
  searchBar_->setDelegate(this);
  searchBar_->setPlaceholder(mainpage::text("inputMarketName"));
  searchBar_->setBarTintColor(QColor(230, 230, 230, 204));
  auto* empty = new platform::ui::Label(mainpage::text("noMarketFound"), frame);
  empty->setObjectName(QStringLiteral("noResultView"));
  empty->setTextColor(QColor(150, 150, 150));
  empty->setTextAlignment(Qt::AlignHCenter);
  noResultView_ = empty;
  noResultView_->hide();
  // Set after the bar, the grid and the label exist, since it places all three. In a frame 600
  // points high the grid starts at 44 and gets 556, and the label sits at 84. A frame lower than
  // the bar gives the grid height 0 rather than a negative one.
  frame->setLayoutHandler([this](QSize size) {
    searchBar_->setGeometry(0, 0, size.width(), kAddUserSearchHeight);
    gridview_->setGeometry(0, kAddUserSearchHeight, size.width(), std::max(0, size.height() - kAddUserSearchHeight));
    noResultView_->setGeometry(0, kAddUserSearchHeight + 40, size.width(), 30);
  });
  setNavigationItemTitle(mainpage::text("AddUserVCTitle"));
  addToolbarToKeyboard();
}

void Framework_MainPageMarketAddUserOnLineVC::viewWillAppear(bool animated) {
  Framework_BaseViewController::viewWillAppear(animated);
  initData();
}

// Runs at each appearance, so coming back from a sign-up page ends the search and shows the full
// list again. The search state is reset before the reload, because the grid would otherwise draw
// from the emptied hit list.
void Framework_MainPageMarketAddUserOnLineVC::initData() {
  tempArray_.clear();
  searchMarketArray_.clear();
  tempDict_.clear();
  isSearch_ = false;
  gridViewItems_.clear();
  // Markets without a sign-up address are left out, since a tap on them would have no page to
  // open.
  for (auto& market : Framework_MemoryDataCacheTools::getShareAllMarket())
    if (!market.addUserURL.value_or("").empty()) gridViewItems_.push_back(std::move(market));
  initTempPinYinArray();
  if (gridview_) gridview_->reloadData();
  if (searchBar_) searchBar_->setText(QString());
  if (noResultView_) noResultView_->hide();
}

// Keys are collected in the order of the full list, so hits found through them keep that order.
// The map from key to market is cleared by initData(), not here.
void Framework_MainPageMarketAddUserOnLineVC::initTempPinYinArray() {
  tempPinYinAarray_.clear();
  for (const auto& market : gridViewItems_) {
    const std::string key = searchKeyOf(market.marketName.value_or(""));
    tempPinYinAarray_.push_back(key);
    tempDict_[key] = market;
  }
}

void Framework_MainPageMarketAddUserOnLineVC::searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) {
  // Takes the keys as they stand when typing starts; initData() empties this copy again.
  tempArray_ = tempPinYinAarray_;
  bar.becomeFirstResponder();
}

void Framework_MainPageMarketAddUserOnLineVC::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  // Clearing the text returns to the full list and takes away the "nothing found" label.
  if (text.isEmpty()) {
    isSearch_ = false;
    searchMarketArray_.clear();
    noResultView_->hide();
  } else {
    // The hits are in place before the flag switches the grid over to them, and the reload comes
    // after both.
    searchWithText(text);
    isSearch_ = true;
  }
  gridview_->reloadData();
}

void Framework_MainPageMarketAddUserOnLineVC::searchWithText(const QString& text) {
  searchMarketArray_.clear();
  const std::string typed = text.toStdString();
  // Text with a Chinese character is looked for in the market name alone, as typed. Anything else
  // is looked for in the keys without regard to case, so "SH" and "sh" find the same markets.
  if (platform::text::containsChineseCharacter(typed)) {
    for (const auto& market : gridViewItems_)
      if (market.marketName.value_or("").find(typed) != std::string::npos) searchMarketArray_.push_back(market);
  } else {
    // The keys taken when editing began; all of them when the text came another way.
    const std::vector<std::string>& keys = tempArray_.empty() ? tempPinYinAarray_ : tempArray_;
    for (const std::string& key : keys) {
      if (!QString::fromStdString(key).contains(text, Qt::CaseInsensitive)) continue;
      const auto found = tempDict_.find(key);
      if (found != tempDict_.end()) searchMarketArray_.push_back(found->second);
    }
  }
  // The label follows the result of each search and is visible exactly when there are no hits.
  noResultView_->setVisible(searchMarketArray_.empty());
}

const std::vector<Orvane_MarketResponseRecVO>& Framework_MainPageMarketAddUserOnLineVC::shownMarkets() const {
  // Anything that turns a position into a market has to go through here; reading one of the lists
  // directly would open the wrong market during a search.
  return isSearch_ ? searchMarketArray_ : gridViewItems_;
}

int Framework_MainPageMarketAddUserOnLineVC::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>(shownMarkets().size());
}

platform::ui::CollectionViewCell* Framework_MainPageMarketAddUserOnLineVC::cellForItemAtIndexPath(
    CollectionView& view, IndexPath position) {
  auto* cell =
      static_cast<Framework_MainPageTileCell*>(view.dequeueReusableCell(QString::fromLatin1(kAddUserMarketCellID)));
  const auto& markets = shownMarkets();
  // A position outside the list now shown gets a bare cell.
  if (position.row < 0 || position.row >= static_cast<int>(markets.size())) return cell;
  const auto& market = markets[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("addUserMarket%1").arg(position.row));
  cell->name()->setText(QString::fromStdString(market.marketName.value_or("")));
  setImageWithImageView(cell->logo(), market.logo.value_or(""),
                        Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""), "");
  return cell;
}

void Framework_MainPageMarketAddUserOnLineVC::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  view.deselectItem(position);
  const auto& markets = shownMarkets();
  // The position is checked against the list on screen at this moment, which may be shorter than
  // the full one during a search.
  if (position.row < 0 || position.row >= static_cast<int>(markets.size())) return;
  const auto& market = markets[static_cast<std::size_t>(position.row)];
  adduser(market.addUserURL.value_or(""), market.marketName.value_or(""));
}

void Framework_MainPageMarketAddUserOnLineVC::adduser(const std::string& addUserURL, const std::string& marketName) {
  auto page = platform::ui::Storyboard(mainpage::kMainPageStoryboard)
                  .instantiate<Framework_MainPageADDUserVC>(mainpage::kADDUserVC);
  auto* navigation = navigationController();
  // Without a page or a navigation stack the tap has no effect. Address and name have to be set
  // before the push, as the page reads both once, when its view loads.
  if (!page || !navigation) return;
  page->setAddUserURL(addUserURL);
  page->setMarketName(marketName);
  navigation->pushViewController(std::move(page), true);
}

// ---- sign-up page ----

void Framework_MainPageADDUserVC::viewDidLoad() {
  Framework_MainPageWebPage::viewDidLoad();
  setNavigationItemTitle(QString::fromStdString(marketName_));
  // Blanks around the address are removed before parsing. With an empty address the page keeps its
  // title and loads nothing.
  if (!addUserURL_.empty()) loadAddress(QUrl(QString::fromStdString(addUserURL_).trimmed()));
}
