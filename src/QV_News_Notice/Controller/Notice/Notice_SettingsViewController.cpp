/*
 * Runs the notice settings screen: one pane picks and orders the markets of the tabs, the other
 * picks the notice types and markets for push, and a segmented control swaps them. Both panes read
 * stored IDs, drop unknown ones and may be filled a second time when the market list arrives from
 * a worker. Taps change only the panes' own lists. The back button saves the tab markets, then
 * lets backDecision choose between leaving, an alert and sending; the push choice is stored once
 * the server confirms it and set back to the starting one when it refuses or fails.
 */
#include "QV_News_Notice/Controller/Notice/Notice_SettingsViewController.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_News_Notice/Controller/News_Notice_ListSources.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "util/Views/CollectionDragTool.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {

// Each identifier is used both to register a cell factory and to dequeue, so the static_casts to
// Notice_ChoiceCell hold only while the two uses agree.
constexpr const char* kSettingsMarketCell = "MarketCell";
constexpr const char* kSettingsTypeCell = "pushCell";
// Height of the band above the panes, not of the control itself, which is drawn 16 lower than
// this.
constexpr int kSettingsSegmentHeight = 44;
// The same 44 is built into the market height of pushGrids, so the two have to change together.
constexpr int kSettingsSearchHeight = 44;

// A copy of the known markets. Not yet known and known but empty both come out as an empty list,
// so a caller that must tell them apart has to ask noticeAvailableMarketInfo itself.
std::vector<Notice_MarketInfo> settingsAvailableMarkets() {
  auto state = News_NoticeMemoryData::GetInstance();
  auto markets = state->noticeAvailableMarketInfo();
  return markets ? *markets : std::vector<Notice_MarketInfo>{};
}

// Runs `fill` on the pane once the markets notices can be set for are known:
// at once when they are, else when the one request both panes wait on
// answers (nothing happens when it fails).
void whenSettingsMarketsKnown(const std::shared_ptr<platform::ui::ViewController>& pane,
                              std::function<void(platform::ui::ViewController&)> fill) {
  using Waiting = std::vector<std::pair<std::weak_ptr<platform::ui::ViewController>,
                                        std::function<void(platform::ui::ViewController&)>>>;
  // Shared by both panes. The worker never touches it: entries are added by the callers and taken
  // out on the main queue, so it needs no lock as long as the panes load on the main thread.
  static Waiting waiting;
  // With the markets known, `fill` isn't called, because both callers also fill themselves from
  // the list. The market pane's `fill` is initData, which passes through here again, so calling it
  // at this point would recurse without end.
  if (News_NoticeMemoryData::GetInstance()->noticeAvailableMarketInfo()) return;
  // Must be read before the new entry is added: a list that already has entries means a request is
  // under way, and this pane just waits for the same answer.
  const bool asked = !waiting.empty();
  waiting.emplace_back(pane, std::move(fill));
  if (asked) return;
  platform::dispatch::globalQueue().async([] {
    auto markets = News_NoticeTools::getNoticeAvailableMarket();
    platform::dispatch::mainQueue().async([markets = std::move(markets)] {
      // Emptied before the result is looked at. After a failure the list is empty again, so the
      // next pane that asks starts a new request instead of waiting for an answer that has already
      // come.
      Waiting called = std::exchange(waiting, {});
      if (!markets) return;
      // Stored before the fillers run, since they read the markets from there and not from an
      // argument.
      News_NoticeMemoryData::GetInstance()->setNoticeAvailableMarketInfo(*markets);
      // Panes are held weakly, so one that was closed while the request ran is skipped; the lock
      // keeps a living one alive during its fill.
      for (auto& [weak, filler] : called)
        if (const auto waitingPane = weak.lock()) filler(*waitingPane);
    });
  });
}

// Look shared by the search bars of both panes. The cancel button starts hidden and appears when
// editing begins.
void settingsStyleSearchBar(platform::ui::SearchBar& bar, const QString& placeholder) {
  bar.setPlaceholder(placeholder);
  bar.setShowsCancelButton(false);
  bar.setBarTintColor(QColor(230, 230, 230, 204));
}

// The label starts hidden and belongs to `parent`. The caller gives it a position and shows it
// when a search comes back empty.
QWidget* settingsNoResultView(QWidget* parent) {
  auto* label = new platform::ui::Label(News_NoticeTools::bundleText("noSearchResult"), parent);
  label->setObjectName(QStringLiteral("noticeNoResultView"));
  label->setTextAlignment(Qt::AlignHCenter);
  label->setTextColor(QColor(178, 178, 178));
  label->hide();
  return label;
}

}  // namespace

// ---- tile ----

Notice_ChoiceCell::Notice_ChoiceCell(const QString& identifier, bool withLogo)
    : CollectionViewCell(identifier), withLogo_(withLogo) {
  // Reached with Tab, not by a press: a press or a drag leaves no focus ring.
  setFocusPolicy(Qt::TabFocus);
  setBackgroundColor(QColor(245, 245, 245));
  // The mark and the name exist in both kinds of tile, the logo only in market tiles, so `logo_`
  // is tested before use.
  check_ = new platform::ui::ImageView(contentView());
  check_->setTag(1005);
  check_->setObjectName(QStringLiteral("choiceCheck"));
  check_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  name_ = new platform::ui::Label(contentView());
  name_->setTag(withLogo ? 1003 : 101);
  name_->setObjectName(QStringLiteral("choiceName"));
  name_->setFont(platform::ui::systemFont(withLogo ? 12 : 13));
  name_->setTextAlignment(Qt::AlignHCenter);
  if (withLogo) {
    // A market's name takes two lines under its logo.
    name_->setNumberOfLines(2);
    name_->setLineBreakMode(platform::ui::Label::LineBreak::CharWrap);
  } else {
    name_->setAdjustsFontSizeToFitWidth(true);
    name_->setMinimumScaleFactor(11.0 / 13);  // never under eleven pixels
  }
  if (withLogo) {
    logo_ = new platform::ui::ImageView(contentView());
    logo_->setTag(1004);
    logo_->setObjectName(QStringLiteral("choiceLogo"));
    logo_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  }
}

QString Notice_ChoiceCell::name() const { return name_->text(); }

// Sets text, colour and mark on every call, because a reused tile still carries those of the item
// it showed before. `market` is read only for the logo, and type tiles pass null.
void Notice_ChoiceCell::show(const QString& name, bool chosen, const Notice_MarketInfo* market) {
  chosen_ = chosen;
  name_->setText(name);
  name_->setTextColor(chosen ? Qt::black : QColor(128, 128, 128));
  check_->setImage(News_Notice_ListSources::bundleImage(chosen ? "selCheck.png" : "unSelCheck.png"));
  if (logo_ && market) {
    // A market without a logo gets an empty address instead of the bare server URL, which leaves
    // showPicture with the placeholder name.
    const std::string address =
        market->logo && !market->logo->empty()
            ? News_Notice_ListSources::fullURL(News_NoticeMemoryData::GetInstance()->FileServerURL(), market->logo)
            : std::string();
    News_Notice_ListSources::showPicture(logo_, address, "", "Placeholder.png");
  }
}

void Notice_ChoiceCell::resizeEvent(QResizeEvent* event) {
  CollectionViewCell::resizeEvent(event);
  const int w = width();
  const int h = height();
  // On a 72 x 70 market tile the logo sits at x = (72 - 30) / 2 = 21 and ends at y = 35, the name
  // takes 68 x 31 from y = 37, and the mark sits in the top right corner at x = 56.
  if (withLogo_) {
    logo_->setGeometry((w - 30) / 2, 5, 30, 30);
    name_->setGeometry(2, 37, w - 4, h - 39);
    check_->setGeometry(w - 16, 2, 14, 14);
  } else {
    // On a 66 x 33 type tile the mark is centred at y = (33 - 14) / 2 = 9 and the name gets 66 -
    // 22 = 44 beside it.
    check_->setGeometry(4, (h - 14) / 2, 14, 14);
    name_->setGeometry(20, 0, w - 22, h);
  }
}

// Lets a focused tile be chosen from the keyboard. The key is handed to the grid as a tap on this
// tile's position, so the tile itself holds no choosing logic; other keys keep the base behaviour.
void Notice_ChoiceCell::keyPressEvent(QKeyEvent* event) {
  const bool tapKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
  if (!tapKey) {
    CollectionViewCell::keyPressEvent(event);
    return;
  }
  // A tile that is in no grid, or has no position in it at the moment, swallows the key without
  // effect.
  if (auto* grid = collectionView())
    if (const auto position = grid->indexPathForCell(this)) grid->tapItem(*position);
}

void Notice_ChoiceCell::paintEvent(QPaintEvent* event) {
  CollectionViewCell::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  // A pen 2 wide reaches 1 to each side of its line, so the rectangle is pulled in by 1 to keep
  // the whole ring inside the tile.
  painter.setPen(QPen(QColor(235, 37, 33), 2));
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// ---- markets of the tabs ----

Notice_MarketSelectViewController::Notice_MarketSelectViewController() {
  setObjectName(QString::fromLatin1(kIdentifier));
}

Notice_MarketSelectViewController::~Notice_MarketSelectViewController() {
  // The grid and the bar were given `this` as a plain pointer. Clearing it here keeps them from
  // calling into a pane whose own part is already destroyed; both are null if the view was never
  // loaded.
  if (grid_) {
    grid_->setDataSource(nullptr);
    grid_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

// Builds the bar above the grid and then fills the list. The pane has to be owned by a shared_ptr
// before its view loads, because initData calls shared_from_this.
void Notice_MarketSelectViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  searchBar_ = new platform::ui::SearchBar(view());
  searchBar_->setObjectName(QStringLiteral("noticeMarketSearch"));
  settingsStyleSearchBar(*searchBar_, bundleText("inputMarketName"));
  searchBar_->setDelegate(this);
  grid_ = new CollectionView(view());
  grid_->setObjectName(QStringLiteral("noticeMarketGrid"));
  // Cell size from the shared constants, which the push pane's market grid and the height
  // calculation in pushGrids use too.
  grid_->setItemSize(QSizeF(Notice_SettingsLogic::kMarketCellWidth, Notice_SettingsLogic::kMarketCellHeight));
  grid_->setMinimumInteritemSpacing(4);
  grid_->setMinimumLineSpacing(4);
  grid_->setSectionInset(platform::ui::EdgeInsets{8, 4, 8, 4});
  grid_->registerCell(QString::fromLatin1(kSettingsMarketCell),
                      [](const QString& id) { return new Notice_ChoiceCell(id, true); });
  grid_->setDataSource(this);
  grid_->setDelegate(this);
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->setSpacing(0);
  searchBar_->setFixedHeight(kSettingsSearchHeight);
  fill->addWidget(searchBar_);
  fill->addWidget(grid_, 1);
  noResultView_ = settingsNoResultView(view());
  // Placed by hand, outside the layout, so that it lies over the grid: 44 + 20 = 64 from the top.
  noResultView_->setGeometry(0, kSettingsSearchHeight + 20, 320, 30);
  auto* press = new platform::ui::LongPressGestureRecognizer(grid_);
  press->addAction([this](platform::ui::GestureRecognizer& g) { drag(g); });
  initData();
}

// Rebuilds the whole list from the stored IDs: chosen markets first in stored order, then the rest
// in list order. Stored C,X,A with markets A,B,C gives C,A,B. It runs at load, and once more if
// the markets arrive later.
void Notice_MarketSelectViewController::initData() {
  auto state = News_NoticeMemoryData::GetInstance();
  // Asked on a worker when not known yet; the pane fills when the answer is in.
  whenSettingsMarketsKnown(shared_from_this(), [](ViewController& pane) {
    static_cast<Notice_MarketSelectViewController&>(pane).initData();
  });
  std::vector<Notice_MarketInfo> all = settingsAvailableMarkets();
  const auto known = Notice_SettingsLogic::knownMarketIDs(News_NoticeNSUserDefaultsTool::selectedMarketID(), all);
  // Drops IDs that no longer name a market from the store. While the markets are unknown `known`
  // is empty, and writing it at this point would wipe the stored choice, hence the test.
  if (state->noticeAvailableMarketInfo()) News_NoticeNSUserDefaultsTool::setSelectedMarketID(known);
  std::vector<Notice_MarketInfo> ordered;
  for (const auto& id : known) {
    auto it = std::find_if(all.begin(), all.end(), [&](const Notice_MarketInfo& m) { return m.marketID == id; });
    // The search can't miss, since knownMarketIDs returns only IDs found in this same list;
    // without that, `it` would have to be checked.
    Notice_MarketInfo market = *it;
    market.isSelectForNotice = true;
    ordered.push_back(std::move(market));
  }
  for (auto market : all) {
    if (std::find(known.begin(), known.end(), market.marketID.value_or("")) != known.end()) continue;
    market.isSelectForNotice = false;
    ordered.push_back(std::move(market));
  }
  allMarketArray_ = std::move(ordered);
  if (grid_) grid_->reloadData();
}

// The IDs follow the order of the list, so the order made by dragging or choosing is what gets
// stored.
std::vector<std::string> Notice_MarketSelectViewController::chosenIDs() const {
  std::vector<std::string> ids;
  for (const auto& market : allMarketArray_)
    if (market.isSelectForNotice) ids.push_back(market.marketID.value_or(""));
  return ids;
}

void Notice_MarketSelectViewController::saveChangedMarketSetting() {
  News_NoticeNSUserDefaultsTool::setSelectedMarketID(chosenIDs());
}

// Brings the chosen markets to the front without changing the order within either group: A and C
// chosen in A,B,C gives A,C,B. An unmarked market therefore keeps its place until this runs.
void Notice_MarketSelectViewController::reloadCollectionViewData() {
  std::stable_partition(allMarketArray_.begin(), allMarketArray_.end(),
                        [](const Notice_MarketInfo& m) { return m.isSelectForNotice; });
  if (grid_) grid_->reloadData();
}

// Flips the market at a row of the list shown at the moment, and ends a running search so that the
// full list with the new mark appears. Nothing is stored here; that happens on a drag or on the
// back button.
void Notice_MarketSelectViewController::toggle(int index) {
  const auto& shown = isSearch_ ? searchUnMarketArray_ : allMarketArray_;
  if (index < 0 || index >= static_cast<int>(shown.size())) return;
  // A copy of the ID, because `shown` may refer to the search list that is cleared below. The ID
  // then finds the market in the full list, where it has a different row.
  const std::string id = shown[static_cast<std::size_t>(index)].marketID.value_or("");
  if (isSearch_) {
    searchBar_->setText(QString());
    isSearch_ = false;
    searchUnMarketArray_.clear();
    noResultView_->hide();
  }
  // Only the first market with this ID is flipped. With A and B chosen ahead of C and D, a tap on
  // D gives A,B,D,C.
  for (auto& market : allMarketArray_) {
    if (market.marketID.value_or("") != id) continue;
    market.isSelectForNotice = !market.isSelectForNotice;
    if (market.isSelectForNotice) {
      // A chosen market joins the end of the chosen ones.
      Notice_MarketInfo moved = market;
      // Erasing shifts the later elements, so `market` no longer refers to this record from here
      // on; the copy `moved` carries it to its new place.
      allMarketArray_.erase(std::find_if(allMarketArray_.begin(), allMarketArray_.end(),
                                         [&](const Notice_MarketInfo& m) { return m.marketID == moved.marketID; }));
      auto firstUnchosen = std::find_if(allMarketArray_.begin(), allMarketArray_.end(),
                                        [](const Notice_MarketInfo& m) { return !m.isSelectForNotice; });
      allMarketArray_.insert(firstUnchosen, std::move(moved));
    }
    // Leaving the loop here is required, since the erase and insert above have invalidated its
    // iterators.
    break;
  }
  if (grid_) grid_->reloadData();
}

void Notice_MarketSelectViewController::drag(platform::ui::GestureRecognizer& recognizer) {
  // During a search the rows belong to the result list while the drag reorders the full one, so
  // positions wouldn't match.
  if (isSearch_ || !grid_) return;
  CollectionDragTool::dragWithView(*grid_, allMarketArray_, recognizer);
  // Stored on every call of the gesture, not just at its end. The stored list holds chosen markets
  // only, so moving an unchosen one leaves it as it was.
  saveChangedMarketSetting();
}

// Must pick its list by the same test as cellForItemAtIndexPath and toggle, or rows and markets
// drift apart.
int Notice_MarketSelectViewController::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>((isSearch_ ? searchUnMarketArray_ : allMarketArray_).size());
}

platform::ui::CollectionViewCell* Notice_MarketSelectViewController::cellForItemAtIndexPath(CollectionView& view,
                                                                                           IndexPath position) {
  auto* cell = static_cast<Notice_ChoiceCell*>(view.dequeueReusableCell(QString::fromLatin1(kSettingsMarketCell)));
  const auto& shown = isSearch_ ? searchUnMarketArray_ : allMarketArray_;
  // The grid still gets a tile for a row outside the list, just not filled in.
  if (position.row < 0 || position.row >= static_cast<int>(shown.size())) return cell;
  const auto& market = shown[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("noticeMarket%1").arg(position.row));
  cell->show(QString::fromStdString(market.marketName.value_or("")), market.isSelectForNotice, &market);
  return cell;
}

void Notice_MarketSelectViewController::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  // The check mark shows the choice, so the grid's own selection is taken back at once and the
  // same tile can be tapped again.
  view.deselectItem(position);
  toggle(position.row);
}

void Notice_MarketSelectViewController::searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(true);
}

// Searches the unchosen markets only, so a tap on a result always marks a market and never unmarks
// one.
void Notice_MarketSelectViewController::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) {
  // Nothing to look for: every market again, as 取消 shows them.
  if (bar.text().trimmed().isEmpty()) {
    searchBarCancelButtonClicked(bar);
    bar.clearFocus();
    return;
  }
  bar.setShowsCancelButton(false);
  std::vector<Notice_MarketInfo> unchosen;
  for (const auto& market : allMarketArray_)
    if (!market.isSelectForNotice) unchosen.push_back(market);
  searchUnMarketArray_.clear();
  // The returned positions count within `unchosen`, not the full list, so the records are copied
  // out here while that local list exists.
  for (std::size_t i : Notice_SettingsLogic::searchMarkets(unchosen, bar.text().toStdString()))
    searchUnMarketArray_.push_back(unchosen[i]);
  isSearch_ = true;
  noResultView_->setVisible(searchUnMarketArray_.empty());
  // The label shares its parent with the grid and would otherwise be covered by it.
  noResultView_->raise();
  bar.clearFocus();
  if (grid_) grid_->reloadData();
}

// Leaves search mode and regroups the list. The flag and the results are reset before the reload,
// because the grid asks for its row count according to them.
void Notice_MarketSelectViewController::searchBarCancelButtonClicked(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(false);
  noResultView_->hide();
  bar.setText(QString());
  isSearch_ = false;
  searchUnMarketArray_.clear();
  reloadCollectionViewData();
}

// ---- push choice ----

Notice_PushSettingsViewController::Notice_PushSettingsViewController() {
  setObjectName(QString::fromLatin1(kIdentifier));
}

Notice_PushSettingsViewController::~Notice_PushSettingsViewController() {
  // Both grids and the bar hold this pane as a plain pointer, so it is taken from them before the
  // pane's members go.
  for (auto* grid : {pushGrid_, marketGrid_}) {
    if (!grid) continue;
    grid->setDataSource(nullptr);
    grid->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

// Stacks the type grid, the search bar and the market grid inside one scroll view. They are in no
// layout: layoutGrids places them by hand, because the grids' heights follow from their row
// counts.
void Notice_PushSettingsViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  scrollView_ = new platform::ui::ScrollView(view());
  scrollView_->setObjectName(QStringLiteral("noticePushScroll"));
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scrollView_);
  QWidget* content = scrollView_->contentView();
  pushGrid_ = new CollectionView(content);
  pushGrid_->setObjectName(QStringLiteral("noticePushTypeGrid"));
  // This size, the gap of 3 and the insets of 5 and 4 reappear as plain numbers in pushGrids,
  // which works out the height from them; a change here needs the same change there.
  pushGrid_->setItemSize(QSizeF(66, 33));
  pushGrid_->setMinimumInteritemSpacing(3);
  pushGrid_->setMinimumLineSpacing(3);
  pushGrid_->setSectionInset(platform::ui::EdgeInsets{5, 4, 5, 4});
  pushGrid_->registerCell(QString::fromLatin1(kSettingsTypeCell),
                          [](const QString& id) { return new Notice_ChoiceCell(id, false); });
  marketGrid_ = new CollectionView(content);
  marketGrid_->setObjectName(QStringLiteral("noticePushMarketGrid"));
  marketGrid_->setItemSize(QSizeF(Notice_SettingsLogic::kMarketCellWidth, Notice_SettingsLogic::kMarketCellHeight));
  marketGrid_->setMinimumInteritemSpacing(4);
  marketGrid_->setMinimumLineSpacing(4);
  // The insets 5 + 5 and the gap of 4 are likewise part of the market height in pushGrids.
  marketGrid_->setSectionInset(platform::ui::EdgeInsets{5, 4, 5, 4});
  marketGrid_->registerCell(QString::fromLatin1(kSettingsMarketCell),
                            [](const QString& id) { return new Notice_ChoiceCell(id, true); });
  for (auto* grid : {pushGrid_, marketGrid_}) {
    grid->setDataSource(this);
    grid->setDelegate(this);
  }
  searchBar_ = new platform::ui::SearchBar(content);
  searchBar_->setObjectName(QStringLiteral("noticePushSearch"));
  settingsStyleSearchBar(*searchBar_, bundleText("inputMarketName"));
  searchBar_->setDelegate(this);
  noResultView_ = settingsNoResultView(content);
  // initData fills the two market groups but not the list the grid shows; the reload after it
  // joins them and sets the first layout.
  initData();
  reloadCollectionViewData();
}

// Loads the types and the stored choice, and keeps a copy of the choice as the starting point for
// the change test and the reset.
void Notice_PushSettingsViewController::initData() {
  auto state = News_NoticeMemoryData::GetInstance();
  allTypeArray_ = *state->notice_TypeArray();
  currentTypes_.clear();
  if (const auto saved = News_NoticeNSUserDefaultsTool::selectNoticeType()) {
    // IDs whose type is no longer offered are left out, so they are neither sent nor counted in
    // the back button's decision.
    for (const auto& id : *saved)
      if (std::any_of(allTypeArray_.begin(), allTypeArray_.end(),
                      [&](const NoticeTypeInfo& t) { return t.noticeTypeID == id; }))
        currentTypes_.push_back(id);
  }
  // Taken after the filtering, so a dropped ID doesn't look like a change made by the user.
  originalTypes_ = currentTypes_;
  // Fills the markets at once if they are known. If not, this leaves them empty and the call below
  // repeats it when they arrive.
  initMarkets();
  // The markets may come after the pane: it lists them then, keeping the
  // types chosen meanwhile.
  whenSettingsMarketsKnown(shared_from_this(), [](ViewController& pane) {
    auto& push = static_cast<Notice_PushSettingsViewController&>(pane);
    push.initMarkets();
    push.reloadCollectionViewData();
  });
}

// Splits the markets into chosen ones, in stored order, and the rest, in list order.
// currentMarkets_ and selectMarketArray_ name the same markets from here on, and toggleMarket
// relies on that. The types are not touched.
void Notice_PushSettingsViewController::initMarkets() {
  const std::vector<Notice_MarketInfo> all = settingsAvailableMarkets();
  currentMarkets_ = Notice_SettingsLogic::knownMarketIDs(
      News_NoticeNSUserDefaultsTool::selectPushMarket().value_or(std::vector<std::string>{}), all);
  originalMarkets_ = currentMarkets_;
  selectMarketArray_.clear();
  notSelectMarketArray_.clear();
  for (const auto& id : currentMarkets_) {
    // Dereferenced without a test because every ID in currentMarkets_ was just found in `all`.
    auto market = *std::find_if(all.begin(), all.end(), [&](const Notice_MarketInfo& m) { return m.marketID == id; });
    market.isSelectForPush = true;
    selectMarketArray_.push_back(std::move(market));
  }
  for (auto market : all) {
    if (std::find(currentMarkets_.begin(), currentMarkets_.end(), market.marketID.value_or("")) !=
        currentMarkets_.end())
      continue;
    market.isSelectForPush = false;
    notSelectMarketArray_.push_back(std::move(market));
  }
}

// Returns copies, so the result stays usable when a caller ends the search. searchResults_ holds
// positions in allMarketArray_, which fit only the order that list had when the search ran.
std::vector<Notice_MarketInfo> Notice_PushSettingsViewController::shownMarkets() const {
  if (!isSearch_) return allMarketArray_;
  std::vector<Notice_MarketInfo> shown;
  for (std::size_t i : searchResults_) shown.push_back(allMarketArray_[i]);
  return shown;
}

// Compares as sets: taking a market out and putting it back changes its place in the list but
// isn't reported as a change.
bool Notice_PushSettingsViewController::didUserChangePushTypeOrMarket() const {
  return Notice_SettingsLogic::choiceChanged(originalTypes_, currentTypes_, originalMarkets_, currentMarkets_);
}

// Writes the choice on the screen to the store. handleCommitReply calls it after the server has
// confirmed, so until then the store doesn't hold the new choice.
void Notice_PushSettingsViewController::saveChangedPushSetting() {
  News_NoticeNSUserDefaultsTool::setSelectNoticeType(currentTypes_);
  News_NoticeNSUserDefaultsTool::setSelectPushMarket(currentMarkets_);
}

// Writes the starting choice to the store. The lists and marks on the screen stay as they are.
void Notice_PushSettingsViewController::resetPushSetting() {
  News_NoticeNSUserDefaultsTool::setSelectNoticeType(originalTypes_);
  News_NoticeNSUserDefaultsTool::setSelectPushMarket(originalMarkets_);
}

// Rebuilds the shown order with the chosen markets first. The layout comes last because it depends
// on the number of markets in the new list.
void Notice_PushSettingsViewController::reloadCollectionViewData() {
  allMarketArray_ = selectMarketArray_;
  allMarketArray_.insert(allMarketArray_.end(), notSelectMarketArray_.begin(), notSelectMarketArray_.end());
  if (pushGrid_) pushGrid_->reloadData();
  if (marketGrid_) marketGrid_->reloadData();
  layoutGrids();
}

void Notice_PushSettingsViewController::viewDidLayoutSubviews() {
  News_Notice_BaseViewController::viewDidLayoutSubviews();
  layoutGrids();
}

// Places everything in the scroll view from the current counts. With two rows of types, the height
// 79 puts the bar at y = 87 and the market grid at 87 + 44 = 131. It has to run again whenever the
// number of shown markets changes.
void Notice_PushSettingsViewController::layoutGrids() {
  // A layout pass can come before viewDidLoad has created the widgets; the scroll view stands for
  // all of them here.
  if (!scrollView_) return;
  const QRect screen = platform::ui::Screen::bounds();
  const std::size_t marketCount = isSearch_ ? searchResults_.size() : allMarketArray_.size();
  grids_ = Notice_SettingsLogic::pushGrids(screen.width(), screen.height(), allTypeArray_.size(), marketCount);
  const int width = view()->width();
  const int typeHeight = static_cast<int>(grids_.pushHeight);
  pushGrid_->setGeometry(0, 0, width, typeHeight);
  searchBar_->setGeometry(0, typeHeight + 8, width, kSettingsSearchHeight);
  const int marketTop = typeHeight + 8 + kSettingsSearchHeight;
  // pushGrids counts the search bar into the market height, so it is taken off for the grid: 198
  // for two rows leaves 154.
  const int marketHeight = static_cast<int>(grids_.marketHeight) - kSettingsSearchHeight;
  marketGrid_->setGeometry(0, marketTop, width, std::max(0, marketHeight));
  noResultView_->setGeometry(0, marketTop + 10, width, 30);
  // The content ends with the market grid, so the two grids scroll together as one page.
  scrollView_->setContentSize(QSizeF(width, marketTop + std::max(0, marketHeight)));
}

// Adds or removes the type's ID. The number of types stays the same, so the marks are redrawn but
// no new layout is needed.
void Notice_PushSettingsViewController::toggleType(int index) {
  if (index < 0 || index >= static_cast<int>(allTypeArray_.size())) return;
  const std::string id = allTypeArray_[static_cast<std::size_t>(index)].noticeTypeID.value_or("");
  auto it = std::find(currentTypes_.begin(), currentTypes_.end(), id);
  if (it != currentTypes_.end()) currentTypes_.erase(it);
  else currentTypes_.push_back(id);
  pushGrid_->reloadData();
}

// Moves the market between the two groups and keeps currentMarkets_ in step. With A,B chosen and C
// not, a tap on A leaves B chosen and C,A not; the grid goes on showing A,B,C until
// reloadCollectionViewData makes it B,C,A.
void Notice_PushSettingsViewController::toggleMarket(int index) {
  const std::vector<Notice_MarketInfo> shown = shownMarkets();
  if (index < 0 || index >= static_cast<int>(shown.size())) return;
  const std::string id = shown[static_cast<std::size_t>(index)].marketID.value_or("");
  // Ending the search brings back the full list. `shown` is a copy and `id` was read from it, so
  // neither is affected.
  if (isSearch_) {
    searchBar_->setText(QString());
    isSearch_ = false;
  }
  const auto byID = [&](const Notice_MarketInfo& m) { return m.marketID.value_or("") == id; };
  auto chosen = std::find_if(selectMarketArray_.begin(), selectMarketArray_.end(), byID);
  if (chosen != selectMarketArray_.end()) {
    Notice_MarketInfo market = *chosen;
    market.isSelectForPush = false;
    selectMarketArray_.erase(chosen);
    notSelectMarketArray_.push_back(std::move(market));
    // Relies on the ID being in currentMarkets_ whenever the market is in selectMarketArray_;
    // erasing at end() would be undefined.
    currentMarkets_.erase(std::find(currentMarkets_.begin(), currentMarkets_.end(), id));
  } else {
    auto other = std::find_if(notSelectMarketArray_.begin(), notSelectMarketArray_.end(), byID);
    // Nothing has been moved yet at this point, so returning leaves the groups and the ID list in
    // agreement.
    if (other == notSelectMarketArray_.end()) return;
    Notice_MarketInfo market = *other;
    market.isSelectForPush = true;
    notSelectMarketArray_.erase(other);
    selectMarketArray_.push_back(std::move(market));
    currentMarkets_.push_back(id);
  }
  // The grid keeps its order until the next rebuild; only the marks change.
  for (auto& market : allMarketArray_)
    if (byID(market)) market.isSelectForPush = !market.isSelectForPush;
  marketGrid_->reloadData();
  // Needed when the tap ended a search: the grid goes from the number of results back to all
  // markets and changes its height.
  layoutGrids();
}

int Notice_PushSettingsViewController::numberOfItemsInSection(CollectionView& view, int) {
  // Both grids use this pane as data source and delegate, so each callback tells them apart by
  // address.
  if (&view == pushGrid_) return static_cast<int>(allTypeArray_.size());
  return static_cast<int>(isSearch_ ? searchResults_.size() : allMarketArray_.size());
}

platform::ui::CollectionViewCell* Notice_PushSettingsViewController::cellForItemAtIndexPath(CollectionView& view,
                                                                                           IndexPath position) {
  // A negative row would become a huge number as size_t, so it is raised to 0 first.
  const std::size_t row = static_cast<std::size_t>(std::max(0, position.row));
  if (&view == pushGrid_) {
    auto* cell = static_cast<Notice_ChoiceCell*>(view.dequeueReusableCell(QString::fromLatin1(kSettingsTypeCell)));
    if (row >= allTypeArray_.size()) return cell;
    const auto& type = allTypeArray_[row];
    // A type's mark is looked up in currentTypes_ each time, while a market's mark is a flag
    // carried in its record.
    const bool chosen = std::find(currentTypes_.begin(), currentTypes_.end(), type.noticeTypeID.value_or("")) !=
                        currentTypes_.end();
    cell->setObjectName(QStringLiteral("pushType%1").arg(position.row));
    cell->show(QString::fromStdString(type.noticetTypeName.value_or("")), chosen, nullptr);
    return cell;
  }
  auto* cell = static_cast<Notice_ChoiceCell*>(view.dequeueReusableCell(QString::fromLatin1(kSettingsMarketCell)));
  // A copy that must live until show returns, since show gets a pointer to one of its records.
  const std::vector<Notice_MarketInfo> shown = shownMarkets();
  if (row >= shown.size()) return cell;
  cell->setObjectName(QStringLiteral("pushMarket%1").arg(position.row));
  cell->show(QString::fromStdString(shown[row].marketName.value_or("")), shown[row].isSelectForPush, &shown[row]);
  return cell;
}

void Notice_PushSettingsViewController::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  view.deselectItem(position);
  if (&view == pushGrid_) toggleType(position.row);
  else toggleMarket(position.row);
}

void Notice_PushSettingsViewController::searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(true);
}

// Unlike the tab pane, this searches chosen and unchosen markets alike and keeps positions instead
// of copies, so a tap on a result can also remove a market.
void Notice_PushSettingsViewController::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) {
  // Nothing to look for: every market again, as 取消 shows them.
  if (bar.text().trimmed().isEmpty()) {
    searchBarCancelButtonClicked(bar);
    bar.clearFocus();
    return;
  }
  bar.setShowsCancelButton(false);
  searchResults_ = Notice_SettingsLogic::searchMarkets(allMarketArray_, bar.text().toStdString());
  isSearch_ = true;
  noResultView_->setVisible(searchResults_.empty());
  noResultView_->raise();
  bar.clearFocus();
  marketGrid_->reloadData();
  // Fewer rows can mean a lower market grid, so the scroll content is measured again.
  layoutGrids();
}

// The positions are dropped before the reload, which may put allMarketArray_ in another order. The
// reload also restores the height for the full list.
void Notice_PushSettingsViewController::searchBarCancelButtonClicked(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(false);
  noResultView_->hide();
  bar.setText(QString());
  isSearch_ = false;
  searchResults_.clear();
  reloadCollectionViewData();
}

// ---- the settings screen ----

namespace {

// Receives the answer of "getnoticeset" for a push pane that may be gone
// from the screen by then; keeps itself and the pane until it arrives.
class NoticeCommitReceiver final : public ProtocolGetReponseVO {
 public:
  // Shares ownership of the pane, so the answer can still settle the stored choice after the
  // screen has been popped.
  explicit NoticeCommitReceiver(std::shared_ptr<Notice_PushSettingsViewController> push) : push_(std::move(push)) {}
  // Makes the receiver own itself, because the channel is given only a plain pointer. The cycle
  // lasts until one of the two callbacks clears it.
  void keepUntilAnswered(std::shared_ptr<NoticeCommitReceiver> self) { self_ = std::move(self); }

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override {
    Notice_SettingsViewController::handleCommitReply(*push_, response.get());
    // Has to be the last statement: it may release the final reference and destroy this object.
    self_.reset();
  }
  // Sending failed, so the store gets the starting choice back and the error is logged and
  // reported. It also works without keepUntilAnswered, where `self_` is empty and the reset does
  // nothing.
  void didFailWithError(const VelkError& error) override {
    push_->resetPushSetting();
    const std::string text = HttpTrade::errorTextForCode(error.code());
    VLOG_ERROR("%s occur error=%s", "Notice_SettingsViewController", text.c_str());
    News_NoticeTools::processNSError(&error, text);
    self_.reset();
  }

 private:
  std::shared_ptr<Notice_PushSettingsViewController> push_;
  std::shared_ptr<NoticeCommitReceiver> self_;
};

}  // namespace

Notice_SettingsViewController::Notice_SettingsViewController() { setObjectName(QString::fromLatin1(kIdentifier)); }

Notice_SettingsViewController::~Notice_SettingsViewController() = default;

void Notice_SettingsViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(bundleText("notice_set"));
  // The standard back button would leave at once; the own one goes through backButtonClickHandle,
  // which saves and may ask first.
  navigationItem().setHidesBackButton(true);
  platform::ui::BarButtonItem back;
  back.title = bundleText("backButtonTitle");
  back.action = [this] { backButtonClickHandle(); };
  navigationItem().setLeftBarButtonItem(back);

  segmented_ = new platform::ui::SegmentedControl(
      {bundleText("notice_market_segment"), bundleText("notice_push_segment")}, view());
  segmented_->setObjectName(QStringLiteral("noticeSettingsSegments"));
  segmented_->setTitleColors(Qt::black, Qt::black);
  segmented_->setTintColor(News_Notice_BaseViewController::kBarColour);
  // Set while no action is attached, so it can't reach segmentClicked, which uses the panes
  // created further down.
  segmented_->setSelectedSegmentIndex(0);
  segmented_->addAction([this](platform::ui::SegmentedControl& control) {
    segmentClicked(control.selectedSegmentIndex());
  });
  mainView_ = new QWidget(view());
  mainView_->setObjectName(QStringLiteral("noticeSettingsMain"));
  // Both panes must be made as shared objects, since their initData calls shared_from_this, and
  // the push pane is also shared with the receiver of the answer.
  marketSelectVC_ = std::make_shared<Notice_MarketSelectViewController>();
  pushSettingsVC_ = std::make_shared<Notice_PushSettingsViewController>();
  auto* stack = new QVBoxLayout(mainView_);
  stack->setContentsMargins(0, 0, 0, 0);
  addChildView(marketSelectVC_, mainView_);
  addChildView(pushSettingsVC_, mainView_);
  // Both panes stay in place for the life of the screen and are only shown or hidden, so choices
  // made in one survive a switch to the other.
  pushSettingsVC_->view()->hide();
  currentIndex_ = 0;
}

void Notice_SettingsViewController::viewDidLayoutSubviews() {
  News_Notice_BaseViewController::viewDidLayoutSubviews();
  const int width = view()->width();
  // The control is 44 - 16 = 28 high at y = 8, which leaves 8 above and below it within the band;
  // the panes start right under it at 44.
  segmented_->setGeometry(20, 8, std::max(0, width - 40), kSettingsSegmentHeight - 16);
  mainView_->setGeometry(0, kSettingsSegmentHeight, width, std::max(0, view()->height() - kSettingsSegmentHeight));
}

// Reached from the control and from the ShowPush step of an alert. The pane that comes into view
// is reloaded, which moves its chosen markets to the front.
void Notice_SettingsViewController::segmentClicked(int index) {
  if (index == currentIndex_) return;
  // Updated before the control is set. Should setting the control fire its action again, the test
  // above ends that second call.
  currentIndex_ = index;
  if (segmented_->selectedSegmentIndex() != index) segmented_->setSelectedSegmentIndex(index);
  if (index == 1) {
    pushSettingsVC_->view()->show();
    marketSelectVC_->view()->hide();
    pushSettingsVC_->reloadCollectionViewData();
  } else {
    marketSelectVC_->view()->show();
    pushSettingsVC_->view()->hide();
    marketSelectVC_->reloadCollectionViewData();
  }
}

void Notice_SettingsViewController::backButtonClickHandle() {
  // Done before the push decision and whatever the alert's answer, so the tab markets stay saved
  // even when the user gives up the push changes.
  marketSelectVC_->saveChangedMarketSetting();
  const auto decision =
      Notice_SettingsLogic::backDecision(pushSettingsVC_->getChangedPushMarket().size(),
                                         pushSettingsVC_->getChangedPushType().size(),
                                         pushSettingsVC_->didUserChangePushTypeOrMarket());
  // No message means both push lists are filled and unchanged: there is nothing to ask and nothing
  // to send.
  if (!decision.messageKey) {
    leave();
    return;
  }
  auto alert = std::make_shared<platform::ui::AlertController>(bundleText("promptInfo"),
                                                               bundleText(*decision.messageKey));
  // The alert may outlast this screen, so its buttons hold it weakly and do nothing once it is
  // gone.
  std::weak_ptr<ViewController> weak = weak_from_this();
  const auto act = [weak](Notice_SettingsLogic::Step step) {
    // `step` is copied into the handler, because `decision` ends with this function while the
    // button is pressed later.
    return [weak, step] {
      if (auto self = std::static_pointer_cast<Notice_SettingsViewController>(weak.lock())) self->run(step);
    };
  };
  // Without a cancel step the alert has the confirm button alone, as when just one of the two push
  // lists is empty.
  if (decision.cancel)
    alert->addAction(bundleText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, act(*decision.cancel),
                     platform::ui::AlertActionRole::Harmless);
  alert->addAction(bundleText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, act(decision.confirm));
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Carries out the button's step after the alert. ShowPush has no effect when the push pane is
// already in front.
void Notice_SettingsViewController::run(Notice_SettingsLogic::Step step) {
  switch (step) {
    case Notice_SettingsLogic::Step::ShowPush:
      segmentClicked(1);
      return;
    case Notice_SettingsLogic::Step::SendAndLeave:
      // Sent before leaving and not waited for; the receiver keeps the push pane alive for the
      // answer.
      sendNoticeSetting();
      leave();
      return;
    case Notice_SettingsLogic::Step::RestoreAndLeave:
      pushSettingsVC_->resetPushSetting();
      leave();
      return;
  }
}

void Notice_SettingsViewController::leave() {
  // A screen that isn't in a navigation controller stays where it is.
  if (navigationController()) navigationController()->popToRootViewController(true);
}

// Sends the complete push choice, not the differences, as two comma-joined lists such as "2,5"
// together with the user's session.
void Notice_SettingsViewController::sendNoticeSetting() {
  auto state = News_NoticeMemoryData::GetInstance();
  auto request = std::make_shared<Notice_CommitNoticeSetRequestVO>();
  const News_NoticeUserInfo user = state->userInfo();
  request->sessionID = user.sessionID;
  request->pinsCode = user.pinsCode;
  request->noticeTypeID = Notice_SettingsLogic::joinedIDs(pushSettingsVC_->getChangedPushType());
  request->marketID = Notice_SettingsLogic::joinedIDs(pushSettingsVC_->getChangedPushMarket());
  auto receiver = std::make_shared<NoticeCommitReceiver>(pushSettingsVC_);
  auto channel = state->httpTrade();
  if (!channel) {
    // With no channel the failure is reported straight through the receiver, which restores the
    // starting choice. It isn't made to own itself yet, so it ends with this function.
    receiver->didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  // Must come before sending: the channel gets a plain pointer, and without this the receiver
  // would be destroyed when the function returns.
  receiver->keepUntilAnswered(receiver);
  channel->sendAsynchronousRequestVO(request, receiver.get());
}

// Settles the push choice from the server's answer: stored if confirmed, set back otherwise. It
// works on the pane passed in and not on a screen, so the receiver can use it after the screen has
// gone.
void Notice_SettingsViewController::handleCommitReply(Notice_PushSettingsViewController& push,
                                                      const ResponseVO* response) {
  // Gives null both for a missing response and for one of another type, and both then take the
  // path of a refusal.
  const auto* reply = dynamic_cast<const Notice_CommitNoticeSetResponseVO*>(response);
  const auto* result = reply && reply->result ? &*reply->result : nullptr;
  if (result && result->isSaved()) {
    push.saveChangedPushSetting();
    return;
  }
  // A refusal, or an answer without a return code: nothing was confirmed.
  push.resetPushSetting();
  // Without a result the code falls back to 0. The server's own message is preferred, and the
  // general text fills in when it is absent or empty.
  const std::int64_t code = result ? result->retCode() : 0;
  std::string message = result && result->MESSAGE ? *result->MESSAGE : std::string();
  if (message.empty()) message = HttpTrade::errorTextForCode(0);
  VLOG_ERROR("%s occur error=%s", "Notice_SettingsViewController", message.c_str());
  News_NoticeTools::processErrorResponse(nullptr, code, message);
}

// Applies the same rules as the receiver to an answer delivered to the screen itself. The push
// pane must exist, so the view has to be loaded.
void Notice_SettingsViewController::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  handleCommitReply(*pushSettingsVC_, response.get());
}

// Sets the stored push choice back before reporting, as the receiver does for a failed request.
void Notice_SettingsViewController::didFailWithError(const VelkError& error) {
  pushSettingsVC_->resetPushSetting();
  const std::string text = HttpTrade::errorTextForCode(error.code());
  VLOG_ERROR("%s occur error=%s", "Notice_SettingsViewController", text.c_str());
  News_NoticeTools::processNSError(&error, text);
}
