/*
 * Lets the user choose and order focus members in a searchable grid. initData loads the members
 * and the stored choice, and builds the search keys; from then on memberAt turns a grid position
 * into a member, either from the full list or from the search matches. Taps change the choice in
 * memory only, while a drag step and the back button write it through storeChoice. The flag
 * searching_ decides which list the grid shows, so whoever changes it has to reload the grid.
 */
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverFoucsMemberVC.h"

#include <QVBoxLayout>
#include <algorithm>

#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCheckCell.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/text/Pinyin.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "util/Views/CollectionDragTool.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {
constexpr const char* kFocusMemberCellID = "Framework_SelectedFoucsEconomicMemberCell";
constexpr int kFocusSearchHeight = 44;
}  // namespace

// The grid and the search bar hold plain pointers to this object and may still exist while it is
// being destroyed, so they are detached first. Both are null if the view was never loaded.
Framework_EconomicObserverFoucsMemberVC::~Framework_EconomicObserverFoucsMemberVC() {
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

void Framework_EconomicObserverFoucsMemberVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(membercenter::text("focusMembers"));
  auto* frame = new Framework_FrameLayoutView(view());
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame);
  searchBar_ = new platform::ui::SearchBar(frame);
  searchBar_->setObjectName(QStringLiteral("searchBar"));
  searchBar_->setPlaceholder(membercenter::text("memberSearchPlaceholder"));
  searchBar_->setDelegate(this);
  collectionView_ = new CollectionView(frame);
  collectionView_->setObjectName(QStringLiteral("focusGrid"));
  collectionView_->registerCell(QString::fromLatin1(kFocusMemberCellID), [](const QString& identifier) {
    return new Framework_MemberCheckCell(identifier);
  });
  // Four cells in a row leave five equal gaps: three between the cells and one at each edge, which
  // is why the same value serves as spacing and as side inset. For 80-point cells on a 400-point
  // screen that is (400 - 320) / 5 = 16.
  const double lineSpace = (platform::ui::Screen::width() - 4 * Framework_MemberCheckCell::kWidth) / 5;
  collectionView_->setItemSize(QSizeF(Framework_MemberCheckCell::kWidth, Framework_MemberCheckCell::kHeight));
  collectionView_->setMinimumInteritemSpacing(lineSpace);
  collectionView_->setMinimumLineSpacing(9);
  collectionView_->setSectionInset(platform::ui::EdgeInsets{9, lineSpace, 9, lineSpace});
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  noResultView_ = new platform::ui::Label(membercenter::text("memberNoResult"), frame);
  noResultView_->setObjectName(QStringLiteral("noResultView"));
  noResultView_->setTextAlignment(Qt::AlignHCenter);
  noResultView_->setTextColor(QColor(150, 150, 150));
  noResultView_->hide();
  // Below the height of the search bar the difference would turn negative, so the grid's height
  // stops at 0.
  frame->setLayoutHandler([this](QSize size) {
    searchBar_->setGeometry(0, 0, size.width(), kFocusSearchHeight);
    collectionView_->setGeometry(0, kFocusSearchHeight, size.width(), std::max(0, size.height() - kFocusSearchHeight));
    noResultView_->setGeometry(0, kFocusSearchHeight + 40, size.width(), 30);
  });
  auto* press = new platform::ui::LongPressGestureRecognizer(collectionView_);
  press->addAction([this](platform::ui::GestureRecognizer& recognizer) { drag(recognizer); });
  platform::ui::BarButtonItem back;
  back.title = membercenter::text("goBack");
  back.action = [this] { goBackBtnClick(); };
  navigationItem().setLeftBarButtonItem(back);
  // These two calls need the widgets above: initData reloads the grid, and the keyboard bar is
  // attached only to inputs already in the view, here the search bar.
  initData();
  addToolbarToKeyboard();
}

// Reads the choice from storage again, so taps not yet stored are lost when this is called a
// second time.
void Framework_EconomicObserverFoucsMemberVC::initData() {
  const auto all = Framework_MemoryData::GetInstance()->allMemeberInfoArray();
  memeberIDArray_ = Framework_NSUserDefaultsTools::selectedMemberID();
  dataArray_ = membercenter::focusGridOrder(memeberIDArray_, *all);
  searchKeys_.clear();
  keyToMember_.clear();
  for (const auto& member : dataArray_) {
    const std::string name = member.name.value_or("");
    // The key is the pinyin initials followed by the name, so one substring search covers both.
    // For 张三 the letters z and s precede the name, and typing either "zs" or "三" finds the member.
    std::string key = platform::text::pinyinInitials(name) + name;
    keyToMember_[key] = member;  // of two members with one key, the later wins
    searchKeys_.push_back(std::move(key));
  }
  if (collectionView_) collectionView_->reloadData();
}

// Null for a position outside the list now shown. The pointer leads into dataArray_ or
// keyToMember_, so it must not be kept across initData or a drag.
const membercenter::Member* Framework_EconomicObserverFoucsMemberVC::memberAt(int row) const {
  if (row < 0) return nullptr;
  if (searching_) {
    if (row >= static_cast<int>(tempSearchArray_.size())) return nullptr;
    const auto found = keyToMember_.find(tempSearchArray_[static_cast<std::size_t>(row)]);
    return found == keyToMember_.end() ? nullptr : &found->second;
  }
  return row < static_cast<int>(dataArray_.size()) ? &dataArray_[static_cast<std::size_t>(row)] : nullptr;
}

int Framework_EconomicObserverFoucsMemberVC::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>(searching_ ? tempSearchArray_.size() : dataArray_.size());
}

platform::ui::CollectionViewCell* Framework_EconomicObserverFoucsMemberVC::cellForItemAtIndexPath(CollectionView& view,
                                                                                                 IndexPath position) {
  auto* cell = static_cast<Framework_MemberCheckCell*>(view.dequeueReusableCell(QString::fromLatin1(kFocusMemberCellID)));
  const membercenter::Member* member = memberAt(position.row);
  if (!member) return cell;
  cell->setObjectName(QStringLiteral("focusItem%1").arg(position.row));
  cell->cellNameLabel()->setText(QString::fromStdString(member->name.value_or("")));
  // didSelectItemAtIndexPath takes the member's id from the cell, not from the position, so the id
  // has to be set each time the cell is filled.
  cell->markedId = member->memberID.value_or("");
  setImageWithImageView(cell->cellLogoImage(), member->logo.value_or(""),
                        Framework_MemoryData::GetInstance()->fileServer().value_or(""), "");
  cell->setStateText(QString());
  // Cells are reused, so the mark is worked out anew from the choice; otherwise a cell could show
  // the mark of the member it held before.
  cell->setChecked(std::find(memeberIDArray_.begin(), memeberIDArray_.end(), cell->markedId) != memeberIDArray_.end());
  return cell;
}

// A newly chosen id goes to the end of the list whatever its place in the grid; storeChoice puts
// the ids in order later. Nothing happens when the grid has no cell for the position.
void Framework_EconomicObserverFoucsMemberVC::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  auto* cell = dynamic_cast<Framework_MemberCheckCell*>(view.cellForItemAtIndexPath(position));
  if (!cell) return;
  if (cell->isSelected) {
    std::erase(memeberIDArray_, cell->markedId);
    cell->setChecked(false);
  } else {
    memeberIDArray_.push_back(cell->markedId);
    cell->setChecked(true);
  }
}

// Replaces the order of tapping with that of the grid: with A, B, C, D shown and D tapped before
// B, the stored choice is B, D. The order comes from dataArray_, not from the search matches, so
// going back during a search stores the same result.
void Framework_EconomicObserverFoucsMemberVC::storeChoice() {
  memeberIDArray_ = membercenter::chosenInGridOrder(memeberIDArray_, dataArray_);
  Framework_NSUserDefaultsTools::setSelectedMemberID(memeberIDArray_);
}

// With members chosen, stores them and goes back one screen. With none, nothing is stored or
// closed until the user answers: confirming clears the stored choice and returns to the root
// screen, cancelling stays here.
void Framework_EconomicObserverFoucsMemberVC::goBackBtnClick() {
  if (!memeberIDArray_.empty()) {
    storeChoice();
    if (navigationController()) navigationController()->popViewController(true);
    return;
  }
  using namespace platform::ui;
  auto alert = AlertController::alertControllerWithTitle(membercenter::text("promptInfo"),
                                                         membercenter::text("foucsNoMember"));
  // The alert's action holds the screen weakly, so it does not keep it alive. The stored choice is
  // cleared even if the screen has gone by then; only the navigation needs it.
  std::weak_ptr<ViewController> weakSelf = shared_from_this();
  alert->addAction(membercenter::text("confirmButtonTitile"), AlertActionStyle::Default, [weakSelf] {
    Framework_NSUserDefaultsTools::setSelectedMemberID(std::nullopt);
    if (const auto self = weakSelf.lock())
      if (self->navigationController()) self->navigationController()->popToRootViewController(true);
  });
  alert->addAction(membercenter::text("cancelButtonTitile"), AlertActionStyle::Cancel);
  presentViewController(alert, true);
}

void Framework_EconomicObserverFoucsMemberVC::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  searchWithText(text);
}

// An empty text returns to the full list; the old matches may stay, as they are not read while
// searching_ is false. Otherwise the matches are collected anew, ignoring case. Members with equal
// keys share one entry in keyToMember_, so the key is listed once and the same member does not
// appear twice.
void Framework_EconomicObserverFoucsMemberVC::searchWithText(const QString& text) {
  if (text.isEmpty()) {
    searching_ = false;
    if (noResultView_) noResultView_->hide();
  } else {
    tempSearchArray_.clear();
    for (const auto& key : searchKeys_)
      if (QString::fromStdString(key).contains(text, Qt::CaseInsensitive) &&
          std::find(tempSearchArray_.begin(), tempSearchArray_.end(), key) == tempSearchArray_.end())
        tempSearchArray_.push_back(key);
    searching_ = true;
    if (noResultView_) noResultView_->setVisible(tempSearchArray_.empty());
  }
  if (collectionView_) collectionView_->reloadData();
}

// A drag already under way is let through even when a filter is on, so its remaining steps and its
// end still reach the drag tool.
void Framework_EconomicObserverFoucsMemberVC::drag(platform::ui::GestureRecognizer& recognizer) {
  // A filtered grid's positions are not the list's: no drag then.
  if (searching_ && !CollectionDragTool::isDragging()) return;
  // The tool works on dataArray_ itself, so storeChoice has to come after it to save the order the
  // step has left there.
  CollectionDragTool::dragWithView(*collectionView_, dataArray_, recognizer);
  storeChoice();
}
