/*
 * Builds a grid of markets, filters it by typed text and hands one market back. loadView creates
 * the widgets, viewDidLoad then takes the market list, builds the search from it and connects the
 * grid, and viewDidLayoutSubviews refits the sizes later. No flag marks search mode: searching()
 * reads the search bar's text each time, and the item count and market lookup follow it. Search
 * results come through a callback that stores the matched keys and reloads the grid.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectedMarketVC.h"

#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using platform::ui::IndexPath;

// The parts add up to the item size of 71 by 80: the logo has 12 on each side of its 47, and the
// label ends at 53 + 27 = 80.
TradeManager_SelectedMarketVCCell::TradeManager_SelectedMarketVCCell()
    : platform::ui::CollectionViewCell(QString::fromLatin1(kIdentifier)) {
  cellImage = new platform::ui::ImageView(contentView());
  cellImage->setObjectName(QStringLiteral("cellImage"));
  cellImage->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  cellImage->setGeometry(12, 4, 47, 47);
  cellLabe = new platform::ui::Label(contentView());
  cellLabe->setObjectName(QStringLiteral("cellLabe"));
  cellLabe->setFont(platform::ui::systemFont(11));
  cellLabe->setTextAlignment(Qt::AlignHCenter);
  // Long names wrap to a second line under the logo.
  cellLabe->setNumberOfLines(2);
  cellLabe->setLineBreakMode(platform::ui::Label::LineBreak::CharWrap);
  cellLabe->setGeometry(0, 53, 71, 27);
}

TradeManager_SelectedMarketVC::TradeManager_SelectedMarketVC() = default;
TradeManager_SelectedMarketVC::~TradeManager_SelectedMarketVC() = default;

void TradeManager_SelectedMarketVC::loadView() {
  auto* root = new platform::ui::View;
  root->setBackgroundColor(Qt::white);
  const int width = platform::ui::Screen::width();
  const int height = platform::ui::Screen::height();
  root->resize(width, height);

  closeButton_ = new platform::ui::Button(bundleText("closeMarketPicker"), root);
  closeButton_->setObjectName(QStringLiteral("closeMarketPicker"));
  closeButton_->setGeometry(0, 20, 54, 44);
  closeButton_->addAction([this](platform::ui::Button&) { closeBtnClick(); });

  searchBar_ = new platform::ui::SearchBar(root);
  searchBar_->setObjectName(QStringLiteral("marketSearchBar"));
  searchBar_->setPlaceholder(bundleText("searchMarketPlaceholder"));
  searchBar_->setGeometry(54, 20, width - 64, 44);

  collectionView_ = new platform::ui::CollectionView(root);
  collectionView_->setObjectName(QStringLiteral("marketGrid"));
  collectionView_->setGeometry(0, 64, width, height - 64);

  // Created after the grid with the same parent, so it is stacked above the grid and covers its
  // top when shown.
  auto* empty = new QWidget(root);
  empty->setObjectName(QStringLiteral("nullDataView"));
  empty->setGeometry(0, 64, width, 160);
  auto* emptyLabel = new platform::ui::Label(bundleText("noResult"), empty);
  emptyLabel->setTextAlignment(Qt::AlignHCenter);
  emptyLabel->setGeometry(0, 100, width, 24);
  empty->hide();
  nullDataView_ = empty;
  setView(root);
}

void TradeManager_SelectedMarketVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  const QRect area = view()->rect();
  searchBar_->setGeometry(54, 20, area.width() - 64, 44);
  // The bar above takes 64; a view lower than that, say 50, gives the grid height 0 instead of
  // -14.
  collectionView_->setGeometry(0, 64, area.width(), std::max(0, area.height() - 64));
  nullDataView_->setGeometry(0, 64, area.width(), 160);
}

void TradeManager_SelectedMarketVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  dataArray_ = TradeManager_MemoryData::GetInstance()->allMarketInfoArray();
  // At a width of 320 this is (320 - 284) / 5 = 7.2, and four items of 71 plus five gaps of 7.2
  // fill the 320 exactly.
  lineSpace_ = lineSpaceForScreenWidth(platform::ui::Screen::width());
  colSpace_ = 9;
  search_ = TradeManager_MarketSearch(dataArray_);
  searchBar_->setDelegate(this);
  collectionView_->setItemSize(QSizeF(kItemWidth, kItemHeight));
  // The names run crosswise here: lineSpace_ is the gap between items within a row, colSpace_ the
  // gap between rows.
  collectionView_->setMinimumInteritemSpacing(lineSpace_);
  collectionView_->setMinimumLineSpacing(colSpace_);
  collectionView_->registerCell(QString::fromLatin1(TradeManager_SelectedMarketVCCell::kIdentifier),
                                [](const QString&) { return new TradeManager_SelectedMarketVCCell; });
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  addToolbarToKeyboard();
  collectionView_->reloadData();
}

// Before loadView has made the search bar this is false, so the whole market list counts as
// displayed.
bool TradeManager_SelectedMarketVC::searching() const { return searchBar_ && !searchBar_->text().isEmpty(); }

std::vector<MarketVO> TradeManager_SelectedMarketVC::displayedMarkets() const {
  return searching() ? search_.marketsOfKeys(tempSearchArray_) : dataArray_;
}

int TradeManager_SelectedMarketVC::numberOfItemsInSection(platform::ui::CollectionView&, int) {
  return searching() ? int(tempSearchArray_.size()) : int(dataArray_.size());
}

platform::ui::CollectionViewCell* TradeManager_SelectedMarketVC::cellForItemAtIndexPath(
    platform::ui::CollectionView& view, IndexPath ip) {
  auto* cell = static_cast<TradeManager_SelectedMarketVCCell*>(
      view.dequeueReusableCell(QString::fromLatin1(TradeManager_SelectedMarketVCCell::kIdentifier)));
  const auto markets = displayedMarkets();
  if (!cell || ip.row < 0 || std::size_t(ip.row) >= markets.size()) return cell;
  const MarketVO& market = markets[std::size_t(ip.row)];
  cell->cellLabe->setText(QString::fromStdString(market.marketName.value_or(std::string())));
  // A reused cell still holds the logo of its earlier market; clearing it keeps that logo from
  // standing above the new name if no other gets set.
  cell->cellImage->setImage({});
  setImageWithImageView(cell->cellImage, market.logo, TradeManager_MemoryData::GetInstance()->tarlo_fileServer());
  return cell;
}

std::optional<platform::ui::EdgeInsets> TradeManager_SelectedMarketVC::insetForSectionAtIndex(
    platform::ui::CollectionView&, int) {
  // The side insets are the outer two of the five gaps in a row; the other three lie between the
  // items.
  return platform::ui::EdgeInsets(colSpace_, lineSpace_, colSpace_, lineSpace_);
}

void TradeManager_SelectedMarketVC::didSelectItemAtIndexPath(platform::ui::CollectionView&, IndexPath ip) {
  const auto markets = displayedMarkets();
  if (ip.row < 0 || std::size_t(ip.row) >= markets.size()) return;
  const MarketVO market = markets[std::size_t(ip.row)];
  // The market and the block are copied into locals before the dismissal, so the last call does
  // not depend on this object still being there. Without a block the picker just closes.
  auto block = returnMarketBlock;
  dismissViewController(true);
  if (block) block(market);
}

void TradeManager_SelectedMarketVC::closeBtnClick() { dismissViewController(true); }

void TradeManager_SelectedMarketVC::searchBarTextDidBeginEditing(platform::ui::SearchBar&) {
  tempArray_ = search_.keys();
}

void TradeManager_SelectedMarketVC::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  if (tempArray_.empty()) tempArray_ = search_.keys();
  if (text.isEmpty()) {
    runner_.cancel();
    nullDataView_->hide();
    collectionView_->reloadData();
    return;
  }
  // The weak pointer does not keep the picker alive, and a result that comes after its end is
  // dropped before a member is touched. It needs a picker owned by a shared_ptr; otherwise lock()
  // fails and every result is dropped.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  runner_.start(tempArray_, text.toStdString(), [this, weak](std::vector<std::string> matches) {
    if (!weak.lock()) return;
    tempSearchArray_ = std::move(matches);
    // The text is checked again because it may have been emptied since the search began, and the
    // full grid must not be covered then.
    nullDataView_->setVisible(tempSearchArray_.empty() && searching());
    collectionView_->reloadData();
  });
}
