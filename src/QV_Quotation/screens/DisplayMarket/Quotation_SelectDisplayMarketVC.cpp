/*
 * Runs the screen on which the user picks, orders and searches the markets to display in each
 * trade mode. current_ is the list being edited for the current segment; the grid shows it whole
 * or, during a search, through results_, which holds positions in it. Toggles and drags change
 * current_ alone, and it goes to the store when the segment changes or the back button is pressed.
 * Logos load in the background and return to the main queue by address, so they find their tiles
 * after a reordering.
 */
#include "QV_Quotation/screens/DisplayMarket/Quotation_SelectDisplayMarketVC.h"

#include <algorithm>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "QV_Quotation/Tools/Quotation_MarketModes.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "QV_Quotation/screens/DisplayMarket/Quotation_DisplayMarkets.h"
#include "QV_Quotation/screens/DisplayMarket/Quotation_DragView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "util/Views/NetWorkFile.h"

using platform::ui::CollectionViewCell;
using platform::ui::IndexPath;
using platform::ui::Label;
namespace lists = Quotation_DisplayMarkets;

namespace {

const QColor kChooserBarColor(231, 47, 46);
const QColor kChooserCheckTint(231, 47, 46);
const QColor kChooserBackground(238, 238, 238);
constexpr int kChooserSearchHeight = 44;
constexpr int kChooserColumns = 3;
constexpr int kChooserSpacing = 10;
constexpr int kChooserTileHeight = 96;

// Logos download two at a time on a queue that lives as long as the process,
// so that closing the screen never waits for a download in flight.
platform::dispatch::OperationQueue& chooserLogoQueue() {
  static auto* queue = new platform::dispatch::OperationQueue(2);
  return *queue;
}

}  // namespace

Quotation_SelectDisplayMarketVC::Quotation_SelectDisplayMarketVC() = default;
Quotation_SelectDisplayMarketVC::~Quotation_SelectDisplayMarketVC() = default;

// ---- views ----------------------------------------------------------------------

void Quotation_SelectDisplayMarketVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setAutoFillBackground(true);
  QPalette palette = root_->palette();
  palette.setColor(QPalette::Window, kChooserBackground);
  root_->setPalette(palette);
  searchBar_ = new platform::ui::SearchBar(root_);
  searchBar_->setObjectName(QStringLiteral("marketSearchBar"));
  searchBar_->textField()->setObjectName(QStringLiteral("marketSearchField"));
  marketView_ = new platform::ui::CollectionView(root_);
  marketView_->setObjectName(QStringLiteral("marketView"));
  noResultView_ = new Label(QStringLiteral("没有找到相关市场"), root_);
  noResultView_->setObjectName(QStringLiteral("noResultView"));
  // The casts hold because the object made just above is a Label.
  static_cast<Label*>(noResultView_)->setTextAlignment(Qt::AlignHCenter);
  static_cast<Label*>(noResultView_)->setTextColor(QColor(153, 153, 153));
  noResultView_->hide();
  root_->setLayoutFunction([this](QSize size) { layout(size); });
  setView(root_);
}

void Quotation_SelectDisplayMarketVC::layout(QSize size) {
  searchBar_->setGeometry(0, 0, size.width(), kChooserSearchHeight);
  marketView_->setGeometry(0, kChooserSearchHeight, size.width(), std::max(size.height() - kChooserSearchHeight, 0));
  // Three columns need four gaps: two between the tiles and one at each edge. At a width of 375
  // that is (375 - 40) / 3 = 111.67, floored to 111 so that rounding cannot push the third tile
  // off the row; 40 is the least width.
  const double width = (size.width() - (kChooserColumns + 1) * kChooserSpacing) / static_cast<double>(kChooserColumns);
  marketView_->setItemSize(QSizeF(std::floor(std::max(width, 40.0)), kChooserTileHeight));
  noResultView_->setGeometry(0, kChooserSearchHeight + 40, size.width(), 30);
  // The parts of a tile are placed from the item size when its cell is filled, so a new size needs
  // the cells filled again.
  marketView_->reloadData();
}

void Quotation_SelectDisplayMarketVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  // This comes before the data is set up because it fills tradeModeIDArray_ and
  // currentSegmentIndex_, which rebuildCurrentList reads to find the trade mode.
  setNavigationBarItems();
  // initView
  searchBar_->setDelegate(this);
  searchBar_->setShowsCancelButton(false);
  searchBar_->setPlaceholder(bundleText("inputMarketName"));
  searchBar_->setBarTintColor(QColor(230, 230, 230, 204));
  marketView_->setDataSource(this);
  marketView_->setDelegate(this);
  marketView_->setMinimumInteritemSpacing(kChooserSpacing);
  marketView_->setMinimumLineSpacing(kChooserSpacing);
  marketView_->setSectionInset(platform::ui::EdgeInsets(kChooserSpacing, kChooserSpacing, kChooserSpacing, kChooserSpacing));
  // The factory only creates the parts; their frames, texts and images are set in
  // cellForItemAtIndexPath, which finds them again by object name. Renaming one here without
  // changing it there makes that lookup return null.
  marketView_->registerCell(QString::fromUtf8(kCellIdentifier), [](const QString& identifier) {
    auto* cell = new CollectionViewCell(identifier);
    // The tile: a white card with rounded corners under the logo, name and mark.
    auto* card = new platform::ui::View(cell->contentView());
    card->setObjectName(QStringLiteral("marketCard"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(8);
    auto* logo = new platform::ui::ImageView(cell->contentView());
    logo->setTag(kLogoTag);
    logo->setObjectName(QStringLiteral("marketLogo"));
    logo->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
    auto* name = new Label(cell->contentView());
    name->setTag(kNameTag);
    name->setObjectName(QStringLiteral("marketNameLabel"));
    name->setTextAlignment(Qt::AlignHCenter);
    name->setFont(platform::ui::systemFont(13));
    name->setNumberOfLines(2);  // a long market name takes a second line on a narrow phone
    auto* check = new platform::ui::ImageView(cell->contentView());
    check->setTag(kCheckTag);
    check->setObjectName(QStringLiteral("marketCheck"));
    return cell;
  });
  longPress_ = new platform::ui::LongPressGestureRecognizer(marketView_);
  longPress_->addAction([this](platform::ui::GestureRecognizer& recognizer) { drag(recognizer); });

  // initData
  const auto store = Quotation_MemoryData::current();
  if (store) {
    // Both members have to be set before the two calls below: the list is built from
    // allMarketInfoArray_, and the logo addresses start from fileServer_. Without a store both
    // stay as they are and the list comes out empty.
    allMarketInfoArray_ = lists::allMarketInfo(store->marketLists()->hqMarketInfoArray);
    fileServer_ = store->startData()->fileServer.value_or("");
  }
  rebuildCurrentList();
  initMarketView();
}

void Quotation_SelectDisplayMarketVC::setNavigationBarItems() {
  auto choice = Quotation_ScreenTools::makeTradeModeChoice(
      firstSegmentIndex_, kChooserBarColor, [this](std::int64_t index) { changeTradeMode(static_cast<int>(index)); });
  tradeModeIDArray_ = std::move(choice.tradeModeIDs);
  segments_ = choice.segments;
  currentSegmentIndex_ = static_cast<int>(choice.selected);
  // With no segmented control to choose a mode from, the bar shows a plain title instead.
  if (segments_) {
    segments_->hide();  // shown once the screen has appeared
    navigationItem().setTitleView(segments_);
  } else {
    setLogoTitle(bundleText("SetDisplayMarket"));
  }
  platform::ui::BarButtonItem back;
  back.title = QStringLiteral("返回");
  back.action = [this] { backButtonClickHandle(); };
  navigationItem().setLeftBarButtonItem(back);
}

void Quotation_SelectDisplayMarketVC::viewWillAppear(bool animated) {
  Quotation_BaseVC::viewWillAppear(animated);
  if (auto* navigation = navigationController()) {
    auto* bar = navigation->navigationBar();
    bar->setBarTintColor(kChooserBarColor);
    bar->setTintColor(Qt::white);
    bar->setTitleColor(Qt::white);
  }
  if (isSearch_) leaveSearch();
}

void Quotation_SelectDisplayMarketVC::viewDidAppear(bool animated) {
  Quotation_BaseVC::viewDidAppear(animated);
  if (segments_) segments_->show();
}

// ---- lists ------------------------------------------------------------------------

std::string Quotation_SelectDisplayMarketVC::tradeModeAt(int segment) const {
  // An index out of range gives an empty mode, which rebuildCurrentList and saveCurrentList both
  // turn away; the list is then empty and nothing is stored.
  if (segment < 0 || segment >= static_cast<int>(tradeModeIDArray_.size())) return {};
  return tradeModeIDArray_[static_cast<std::size_t>(segment)];
}

void Quotation_SelectDisplayMarketVC::rebuildCurrentList() {
  const std::string mode = tradeModeAt(currentSegmentIndex_);
  const auto store = Quotation_MemoryData::current();
  // Clearing comes before the checks so that an unsupported mode or a missing store shows an empty
  // grid, not the tiles of the previous mode.
  current_.clear();
  if (!store || (mode != "1" && mode != "3" && mode != "4")) return;
  // The choice is read back from the settings, so changes to current_ that have not been saved are
  // lost here; changeTradeMode therefore saves first.
  current_ = lists::currentList(Quotation_MarketModes::feedMarkets(*store->marketLists(), mode),
                                Quotation_StoreSettings::displayMarket(mode), allMarketInfoArray_);
}

std::vector<Quotation_MarketInformation> Quotation_SelectDisplayMarketVC::shownList() const {
  if (!isSearch_) return current_;
  std::vector<Quotation_MarketInformation> shown;
  // The positions in results_ hold only as long as current_ keeps its order and length, so a
  // search has to end before the list is rebuilt or sorted.
  for (std::size_t at : results_) shown.push_back(current_[at]);
  return shown;
}

// `segment` has to be the one current_ was built for, or one mode's choice is stored under
// another. The whole of current_ is saved, not the shown list, so a running search does not cut
// the choice down to its results.
void Quotation_SelectDisplayMarketVC::saveCurrentList(int segment) {
  const std::string mode = tradeModeAt(segment);
  const auto store = Quotation_MemoryData::current();
  if (!store || (mode != "1" && mode != "3" && mode != "4")) return;
  // A mode whose markets the feed has not listed yet shows nothing to choose
  // from; storing its empty list would wipe the user's choice.
  if (Quotation_MarketModes::feedMarkets(*store->marketLists(), mode).empty()) return;
  Quotation_StoreSettings::setDisplayMarket(mode, lists::selectedIDs(current_));
}

// ---- tiles ------------------------------------------------------------------------

std::string Quotation_SelectDisplayMarketVC::logoAddress(const std::string& fileServer,
                                                         const std::optional<std::string>& logoPath) {
  const std::string path = logoPath.value_or("");
  if (path.empty()) return {};
  if (fileServer.empty()) return path;
  const bool serverSlash = fileServer.back() == '/';
  const bool pathSlash = path.front() == '/';
  if (serverSlash && pathSlash) return fileServer + path.substr(1);
  if (serverSlash || pathSlash) return fileServer + path;
  return fileServer + "/" + path;
}

platform::ui::Image Quotation_SelectDisplayMarketVC::logoOf(const Quotation_MarketInformation& entry) const {
  const auto found = logos_.find(logoAddress(fileServer_, entry.marketLogo));
  // A null image in logos_ marks a download that brought nothing, so the tile gets the placeholder
  // just as it does while the logo is still on its way.
  if (found != logos_.end() && !found->second.isNull()) return found->second;
  return Quotation_Icons::placeholder(QColor(190, 190, 190));
}

void Quotation_SelectDisplayMarketVC::initMarketView() {
  // Loading comes before the reload so that logos found in the local cache are already in logos_
  // when the tiles are drawn.
  for (const auto& entry : shownList()) loadLogo(entry);
  marketView_->reloadData();
}

void Quotation_SelectDisplayMarketVC::loadLogo(const Quotation_MarketInformation& entry) {
  const std::string url = logoAddress(fileServer_, entry.marketLogo);
  // An address is asked for once, even if several tiles share it. A null result also counts as
  // present in logos_, so a failed download is not tried again by this screen.
  if (url.empty() || logos_.count(url) != 0 || loading_[url]) return;
  const platform::ui::Image cached = NetWorkFile::getLocalImageWithURL(url);
  if (!cached.isNull()) {
    logos_[url] = cached;
    return;
  }
  loading_[url] = true;
  // The download may finish after the screen has closed; a weak pointer neither keeps the screen
  // alive nor leaves the callback with a dangling one.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  auto done = [weak, url](platform::ui::Image image) {
    // The loader may call back on a queue thread, while logos_, loading_ and the views are used on
    // the main thread, so the result is handed over there.
    platform::dispatch::mainQueue().async([weak, url, image] {
      if (const auto screen = std::dynamic_pointer_cast<Quotation_SelectDisplayMarketVC>(weak.lock()))
        screen->logoArrived(url, image);
    });
  };
  // A loader that has been set replaces the download queue and reports through the same callback,
  // so its images take the same way back.
  if (logoLoader_) {
    logoLoader_(url, std::move(done));
    return;
  }
  chooserLogoQueue().add([url, done = std::move(done)] { done(NetWorkFile::getImageWithUrl(url)); });
}

void Quotation_SelectDisplayMarketVC::logoArrived(const std::string& url, const platform::ui::Image& image) {
  loading_.erase(url);
  logos_[url] = image;
  // The tiles may have moved since the download began: refresh the tiles that
  // show this logo where they are now.
  const std::vector<Quotation_MarketInformation> shown = shownList();
  std::vector<IndexPath> tiles;
  // More than one tile can match, since entries made from the same frame market share its logo.
  // The positions count within the shown list, which during a search is the results.
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (logoAddress(fileServer_, shown[i].marketLogo) == url) tiles.push_back(IndexPath{0, static_cast<int>(i)});
  if (!tiles.empty()) marketView_->reloadItems(tiles);
}

int Quotation_SelectDisplayMarketVC::numberOfItemsInSection(platform::ui::CollectionView&, int) {
  // This count has to equal the size of shownList, from which the cells are filled.
  return static_cast<int>(isSearch_ ? results_.size() : current_.size());
}

CollectionViewCell* Quotation_SelectDisplayMarketVC::cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                                            IndexPath ip) {
  CollectionViewCell* cell = view.dequeueReusableCell(QString::fromUtf8(kCellIdentifier));
  const std::vector<Quotation_MarketInformation> shown = shownList();
  if (ip.row < 0 || ip.row >= static_cast<int>(shown.size())) return cell;
  const Quotation_MarketInformation& entry = shown[static_cast<std::size_t>(ip.row)];
  auto* logo = cell->findChild<platform::ui::ImageView*>(QStringLiteral("marketLogo"));
  auto* name = cell->findChild<Label*>(QStringLiteral("marketNameLabel"));
  auto* check = cell->findChild<platform::ui::ImageView*>(QStringLiteral("marketCheck"));
  const QSize size = marketView_->itemSize().toSize();
  if (auto* card = cell->findChild<QWidget*>(QStringLiteral("marketCard"))) card->setGeometry(0, 0, size.width(), size.height());
  logo->setGeometry((size.width() - 40) / 2, 8, 40, 40);
  logo->setImage(logoOf(entry));
  name->setGeometry(4, 52, size.width() - 8, 38);
  const auto store = Quotation_MemoryData::current();
  const auto markets = store ? store->caches().marketDataTable() : nullptr;
  // The name is worked out against current_, not the shown list: if a search leaves one of two
  // entries with the same market name, its tile still shows the name that tells it apart. An empty
  // answer from the lookup makes tileName fall back to the frame market's name.
  name->setText(QString::fromStdString(lists::tileName(entry, current_, [&markets](const std::string& quotationID) {
    if (!markets) return std::string();
    const auto found = markets->find(quotationID);
    return found != markets->end() && found->second ? found->second->marketName.value_or("") : std::string();
  })));
  check->setGeometry(size.width() - 26, 4, 22, 22);
  check->setImage(entry.isSelected ? Quotation_Icons::checkmark(kChooserCheckTint)
                                   : Quotation_Icons::uncheck(QColor(190, 190, 190)));
  return cell;
}

// ---- toggling, reordering, switching, leaving ----------------------------------------

void Quotation_SelectDisplayMarketVC::didSelectItemAtIndexPath(platform::ui::CollectionView& view, IndexPath ip) {
  view.deselectItem(ip);
  toggleItem(ip.row);
}

void Quotation_SelectDisplayMarketVC::toggleItem(int item) {
  if (!isSearch_) {
    if (item < 0 || item >= static_cast<int>(current_.size())) return;
    auto& entry = current_[static_cast<std::size_t>(item)];
    entry.isSelected = !entry.isSelected;
    // Outside a search the tile keeps its place and only its mark changes, so reloading that one
    // item is enough.
    marketView_->reloadItems({IndexPath{0, item}});
    return;
  }
  if (item < 0 || item >= static_cast<int>(results_.size())) return;
  // A result is an entry of the current list: it flips there, and the list
  // shows the choice first.
  auto& entry = current_[results_[static_cast<std::size_t>(item)]];
  entry.isSelected = !entry.isSelected;
  leaveSearch();
  lists::sequence(current_);
  initMarketView();
}

void Quotation_SelectDisplayMarketVC::drag(platform::ui::GestureRecognizer& recognizer) {
  // While results show, the tiles are not the current list: nothing moves.
  if (isSearch_) return;
  // The drag moves the entries of current_ itself, and that order is what saveCurrentList later
  // stores.
  Quotation_DragView::dragWithView(*marketView_, current_, recognizer);
}

void Quotation_SelectDisplayMarketVC::changeTradeMode(int segment) {
  // Saving comes first, while the index and current_ still belong to the mode being left; the
  // rebuild below replaces the list.
  saveCurrentList(currentSegmentIndex_);
  leaveSearch();
  // An index out of range falls back to the first segment.
  currentSegmentIndex_ = segment < 0 || segment >= static_cast<int>(tradeModeIDArray_.size()) ? 0 : segment;
  // The control is set only where it differs, as after a call that did not come from the control
  // or an index that fell back to 0.
  if (segments_ && segments_->selectedSegmentIndex() != currentSegmentIndex_)
    segments_->setSelectedSegmentIndex(currentSegmentIndex_);
  rebuildCurrentList();
  initMarketView();
}

void Quotation_SelectDisplayMarketVC::backButtonClickHandle() {
  searchBar_->resignFirstResponder();
  // The current mode is saved before the count so that choices just made are included.
  saveCurrentList(currentSegmentIndex_);
  std::size_t chosen = 0;
  // The count runs over all three modes, so the current one may be left with nothing selected as
  // long as another has a choice. With none in any of them the screen stays open and shows the
  // message.
  for (const char* mode : {"1", "3", "4"}) chosen += Quotation_StoreSettings::displayMarket(mode).size();
  if (chosen > 0) {
    if (auto* navigation = navigationController()) navigation->popToRootViewController(true);
    return;
  }
  Quotation_DrawTools::showDialogWithMessage(bundleText("AtLeastOneSelectedMarket"));
}

// ---- search -----------------------------------------------------------------------

void Quotation_SelectDisplayMarketVC::leaveSearch() {
  searchBar_->setShowsCancelButton(false);
  noResultView_->hide();
  searchBar_->setText(QString());
  searchBar_->resignFirstResponder();
  isSearch_ = false;
  results_.clear();
}

void Quotation_SelectDisplayMarketVC::searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(true);
}

void Quotation_SelectDisplayMarketVC::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(false);
  const std::string text = bar.text().toStdString();
  if (!text.empty()) {
    // Each search runs over the whole current list, so a second one does not narrow the results of
    // the first. An empty text skips all this and only gives up the keyboard focus.
    results_ = lists::search(current_, text);
    // The flag has to be set before initMarketView, since the shown list and the item count both
    // depend on it.
    isSearch_ = true;
    noResultView_->setVisible(results_.empty());
    noResultView_->raise();
    initMarketView();
  }
  bar.resignFirstResponder();
}

void Quotation_SelectDisplayMarketVC::searchBarCancelButtonClicked(platform::ui::SearchBar&) {
  leaveSearch();
  // With isSearch_ now false, the reload brings back all of current_ in the order it had before
  // the search.
  marketView_->reloadData();
}
