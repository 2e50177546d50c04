/*
 * Keeps a grid of fixed items in step with what the service says about them. Loading the view
 * fills the key list and the title table and sends the query. The reply then stores a row for each
 * item to show, takes refused keys out of the list and reloads the grid. The key list alone
 * decides how many cells there are and in which order, while the stored rows decide whether a cell
 * has a title and a picture. A tap goes from cell position to key, and from key to a pushed screen
 * or a tab change.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageFuncationAreaVC.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;
using platform::ui::ViewController;

// ---- cell ----

Framework_FuncationAreaItemCell::Framework_FuncationAreaItemCell(QWidget* parent)
    : Framework_MainPageGridCell(QString::fromLatin1(kReuseIdentifier), parent) {
  // The image and label are children of the content view, which owns and deletes them. A title too
  // wide for its cell shrinks to at most three quarters of the 12-point font, that is 9 points.
  cellImage_ = new platform::ui::ImageView(contentView());
  cellImage_->setObjectName(QStringLiteral("cellImage"));
  cellImage_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  cellLabe_ = new platform::ui::Label(contentView());
  cellLabe_->setObjectName(QStringLiteral("cellLabe"));
  cellLabe_->setFont(titleFont());
  cellLabe_->setTextColor(QColor(68, 68, 68));
  cellLabe_->setTextAlignment(Qt::AlignHCenter);
  cellLabe_->setAdjustsFontSizeToFitWidth(true);
  cellLabe_->setMinimumScaleFactor(0.75);
}

// One font for the cells and for titlesShown(), so a title measured from outside matches the one
// drawn.
QFont Framework_FuncationAreaItemCell::titleFont() { return platform::ui::systemFont(12); }

// The icon is a centred square no wider than the cell, and the label takes the rest. In a 50 by 70
// cell the side is 44, the icon starts at x 3 and y 4, and the label starts at y 50 with 20 points
// of height left.
void Framework_FuncationAreaItemCell::resizeEvent(QResizeEvent* event) {
  Framework_MainPageGridCell::resizeEvent(event);
  const int side = std::min(width(), kIconSide);
  cellImage_->setGeometry((width() - side) / 2, 4, side, side);
  cellLabe_->setGeometry(0, 4 + side + 2, width(), height() - side - 6);
}

// ---- screen ----

const std::vector<std::pair<std::string, std::string>>& Framework_MainPageFuncationAreaVC::items() {
  // Built once, on the first call. The first text of each pair has to match both the modelName the
  // service sends and a branch of didTapItem(); a key without a branch would show an item that
  // does nothing when tapped.
  static const std::vector<std::pair<std::string, std::string>> kItems = {
      {"OPENACCOUNT", "openAccount_item"},
      {"TRADE", "tradeTitle_item"},
      {"MYFUND", "myFundTitle_item"},
      {"COMPREHENSIVERANK", "comprehensiveRankingTitle_item"},
      {"NEWS", "newsTitle_item"},
      {"OMBRIXSHOP", "ombrixShop"},
      {"MALL", "xianhuo_item"},
      {"INVEST", "investTitle"},
      {"ACTIVITY", "active_item"},
      {"OBSERVE", "economicObservation_item"},
      {"NOTICE", "notice_bottom"},
  };
  return kItems;
}

// Covers the whole table, including items a reply may since have taken out of the grid.
std::vector<platform::ui::ShownText> Framework_MainPageFuncationAreaVC::titlesShown() {
  std::vector<platform::ui::ShownText> titles;
  for (const auto& item : items())
    titles.push_back({Framework_FuncationAreaItemCell::titleFont(), mainpage::text(item.second)});
  return titles;
}

Framework_MainPageFuncationAreaVC::Framework_MainPageFuncationAreaVC() = default;
// The grid holds this object as a plain pointer for both roles, so they are cleared before the
// object goes and a late layout cannot call into it. The grid is null when the view never loaded.
Framework_MainPageFuncationAreaVC::~Framework_MainPageFuncationAreaVC() {
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
}

void Framework_MainPageFuncationAreaVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 0, 0, 0);
  collectionView_ = new CollectionView(view());
  collectionView_->setObjectName(QStringLiteral("funcationAreaGrid"));
  collectionView_->setBackgroundColor(Qt::white);
  // cellForItemAtIndexPath() casts whatever is dequeued under this identifier to this cell type
  // without a check, so the factory and the identifier have to stay paired.
  collectionView_->registerCell(QString::fromLatin1(Framework_FuncationAreaItemCell::kReuseIdentifier),
                                [](const QString&) { return new Framework_FuncationAreaItemCell; });
  layout->addWidget(collectionView_);
  // The key list has to be filled before the grid gets its data source and reloads, and the
  // spacing has to be computed before the layout calls below use it. A 375-point screen gives (375
  // - 250) / 6, about 20.8 points between items and half of that at each side.
  initdata();
  lineSpace_ = lineSpaceFor(platform::ui::Screen::width());
  collectionView_->setItemSize(QSizeF(kItemWidth, kItemHeight));
  collectionView_->setMinimumInteritemSpacing(lineSpace_);
  collectionView_->setMinimumLineSpacing(colSpace_);
  collectionView_->setSectionInset({10, lineSpace_ / 2, 10, lineSpace_ / 2});
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  collectionView_->reloadData();
}

// Starts again from the full table with no rows stored. Until a reply arrives every item has a
// cell, but titleFor() finds no row and the titles stay empty.
void Framework_MainPageFuncationAreaVC::initdata() {
  cellLabelArray_.clear();
  funcationDic_.clear();
  for (const auto& [key, titleKey] : items()) {
    cellLabelArray_.push_back(key);
    funcationDic_[key] = mainpage::text(titleKey).toStdString();
  }
  dataDic_.clear();
  queryFuncationAreaInfo();
}

void Framework_MainPageFuncationAreaVC::queryFuncationAreaInfo() {
  auto request = std::make_shared<Framework_GetFuncationAreaImageRequestVO>();
  const auto channel = Framework_MemoryData::GetInstance()->httpTrade();
  // Without a channel the query ends in the same failure path as a failed exchange, and the grid
  // keeps its untitled items.
  if (!channel) {
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  channel->sendAsynchronousRequestVO(request, this);
}

void Framework_MainPageFuncationAreaVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  // The cast also yields null for an empty pointer, so a missing reply and one of another type are
  // both ignored.
  const auto* reply = dynamic_cast<const Framework_GetFuncationAreaImageResponseVO*>(response.get());
  if (!reply) return;
  // A reply without a result counts as refused and is reported with code 0 and an empty message.
  // The items shown so far are left as they are.
  if (!reply->result || !reply->result->accepted()) {
    const std::int64_t code = reply->result ? reply->result->retCode() : 0;
    const std::string message = reply->result ? reply->result->retMessage().value_or("") : std::string();
    Framework_SystemTools::processErrorResponse(response.get(), code, message);
    return;
  }
  if (reply->resultList && reply->resultList->recs) {
    for (const auto& row : *reply->resultList->recs) {
      const std::string key = row.modelName.value_or("");
      // Any status other than "Y" removes the key, and it comes back only when initdata() runs
      // again. A key the reply doesn't mention stays in the grid without a title. A "Y" row with a
      // key outside the table is stored but gets no cell, because the grid goes by the key list.
      if (row.status == "Y") {
        dataDic_[key] = row;
      } else {
        const auto found = std::find(cellLabelArray_.begin(), cellLabelArray_.end(), key);
        if (found != cellLabelArray_.end()) cellLabelArray_.erase(found);
      }
    }
  }
  // Both calls come after the whole reply is worked in, so the grid and the listener see the final
  // item count. The listener runs after each accepted reply, even one that removed nothing.
  if (collectionView_) collectionView_->reloadData();
  if (itemsChanged_) itemsChanged_();
}

double Framework_MainPageFuncationAreaVC::heightFor(double screenWidth, std::size_t items) {
  const double lineSpace = lineSpaceFor(screenWidth);
  // With the spacing from lineSpaceFor(), the width less one gap equals exactly five items with
  // their gaps, so the quotient is 5. The added half point keeps rounding from turning it into 4,
  // and the lower bound of 1 prevents a division by zero below.
  const auto perRow = static_cast<std::size_t>(
      std::max(1.0, std::floor((screenWidth - lineSpace + 0.5) / (kItemWidth + lineSpace))));
  // Rounds up to whole rows and counts at least one, so an empty grid still gets 90 points. Eleven
  // items at five a row need 3 rows: 20 + 210 + 20 = 250 points.
  const std::size_t rows = std::max<std::size_t>(1, (items + perRow - 1) / perRow);
  return 20 + static_cast<double>(rows) * kItemHeight + static_cast<double>(rows - 1) * kColSpace;
}

void Framework_MainPageFuncationAreaVC::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure("Framework_MainPageFuncationAreaVC", error);
}

const Framwork_GetFuncationAreaImageResponseRecVO* Framework_MainPageFuncationAreaVC::recordFor(
    const std::string& key) const {
  // The pointer leads into the map, so it must not be kept past the next initdata(), which clears
  // it.
  const auto found = dataDic_.find(key);
  return found == dataDic_.end() ? nullptr : &found->second;
}

// The row only decides whether there is a title; the text itself comes from the string table,
// never from the reply.
QString Framework_MainPageFuncationAreaVC::titleFor(const std::string& key) const {
  const auto* record = recordFor(key);
  if (!record) return {};
  const auto title = funcationDic_.find(record->modelName.value_or(""));
  return title == funcationDic_.end() ? QString() : QString::fromStdString(title->second);
}

int Framework_MainPageFuncationAreaVC::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>(cellLabelArray_.size());
}

platform::ui::CollectionViewCell* Framework_MainPageFuncationAreaVC::cellForItemAtIndexPath(CollectionView& view,
                                                                                           IndexPath position) {
  auto* cell = static_cast<Framework_FuncationAreaItemCell*>(
      view.dequeueReusableCell(QString::fromLatin1(Framework_FuncationAreaItemCell::kReuseIdentifier)));
  // A position beyond the list gets a bare cell rather than an out-of-range read, as the grid
  // still needs a cell back.
  if (position.row < 0 || position.row >= static_cast<int>(cellLabelArray_.size())) return cell;
  const std::string& key = cellLabelArray_[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QString::fromStdString("funcationItem_" + key));
  // Set even when no row exists, so that a reused cell drops the title of the item it showed
  // before.
  cell->cellLabe()->setText(titleFor(key));
  if (const auto* record = recordFor(key)) {
    const auto store = Framework_MemoryData::GetInstance();
    constexpr double side = Framework_FuncationAreaItemCell::kIconSide;
    setImageWithImageView(cell->cellImage(), record->modelImgUrl.value_or(""), store->fileServer().value_or(""),
                          record->modelName.value_or(""), QSizeF(side, side));
  }
  return cell;
}

std::optional<platform::ui::EdgeInsets> Framework_MainPageFuncationAreaVC::insetForSectionAtIndex(CollectionView&,
                                                                                                 int) {
  // Has to agree with the inset set in viewDidLoad() and with the 10 points above and below that
  // heightFor() counts in.
  return platform::ui::EdgeInsets{10, lineSpace_ / 2, 10, lineSpace_ / 2};
}

void Framework_MainPageFuncationAreaVC::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  // Deselecting first leaves no item marked when the user comes back from the pushed screen.
  view.deselectItem(position);
  if (position.row < 0 || position.row >= static_cast<int>(cellLabelArray_.size())) return;
  didTapItem(cellLabelArray_[static_cast<std::size_t>(position.row)]);
}

// A null screen or a missing navigation controller ends the call quietly, which is why callers
// hand over a factory's result unchecked. The tab bar flag has to be set before the push, and it
// is only ever switched on here.
void Framework_MainPageFuncationAreaVC::push(std::shared_ptr<ViewController> screen, bool hidesTabBar) {
  if (!screen) return;
  auto* navigation = navigationController();
  if (!navigation) return;
  if (hidesTabBar) screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(std::move(screen), true);
}

void Framework_MainPageFuncationAreaVC::pushScreen(const char* storyboard, const char* identifier) {
  push(platform::ui::Storyboard(storyboard).instantiateViewControllerWithIdentifier(identifier));
}

void Framework_MainPageFuncationAreaVC::selectTab(int index) {
  // Gives null when there is no tab root or it is of another type, and the tap then does nothing.
  // Otherwise the change goes through the tab bar's own selection handler, with a copy of the
  // current item carrying the wanted index as its tag.
  auto tabs = std::dynamic_pointer_cast<Framework_MainTabBarVC>(Framework_MemoryData::GetInstance()->mainTabBarController());
  if (!tabs) return;
  platform::ui::TabBarItem item = tabs->tabBarItem();
  item.tag = index;
  tabs->tabBardidSelectItem(item);
}

void Framework_MainPageFuncationAreaVC::openNews() {
  const auto store = Framework_MemoryData::GetInstance();
  const auto news = store->news_NoticeCommunicate();
  // Without the news module the refusal kept in the store is reported if there is one; otherwise
  // the tap has no effect.
  if (!news) {
    if (const auto refusal = store->news_NoticeRefusal()) Framework_SystemTools::processNSError(nullptr, *refusal);
    return;
  }
  push(news->gotNewsViewByMemberArray(Framework_MainTabBarVC::getNew_NoticeArrayByMemberArray()));
}

// A key that matches no branch is ignored. Modules that may be absent are checked here, while null
// screens are left to push().
void Framework_MainPageFuncationAreaVC::didTapItem(const std::string& key) {
  namespace names = mainpage;
  const auto store = Framework_MemoryData::GetInstance();
  if (key == "OPENACCOUNT") {
    pushScreen(names::kMainPageStoryboard, names::kOpenVC);
  } else if (key == "TRADE") {
    selectTab(Framework_MainTabBarVC::kTradeIndex);
  } else if (key == "MYFUND") {
    // The fund screen is made on the first tap that finds the module and then kept, so later taps
    // push the same object with its state. If none came back, the next tap tries again.
    if (!myFundVC_) {
      if (const auto manager = store->tradeManagerCommunicate()) myFundVC_ = manager->gotoMyFundView();
    }
    push(myFundVC_);
  } else if (key == "COMPREHENSIVERANK") {
    if (const auto quotation = store->quotationCommunicate()) push(quotation->gotoMarketSortView());
  } else if (key == "NEWS") {
    openNews();
  } else if (key == "OMBRIXSHOP") {
    // The one branch that hides the tab bar under the pushed screen.
    push(Framework_ModuleEntries::webShop()->getWebShopVCWithStartVO(mainpage::webShopHomeStartVO(*store)), true);
  } else if (key == "MALL") {
    pushScreen(names::kMainPageStoryboard, names::kShopMarketListVC);
  } else if (key == "INVEST") {
    pushScreen(names::kInvestInfoStoryboard, names::kInvestInfoVC);
  } else if (key == "ACTIVITY") {
    pushScreen(names::kActiveStoryboard, names::kActivityVC);
  } else if (key == "OBSERVE") {
    pushScreen(names::kEconomicObserverStoryboard, names::kEconomicObserverVC);
  } else if (key == "NOTICE") {
    selectTab(Framework_MainTabBarVC::kNoticeIndex);
  }
}
