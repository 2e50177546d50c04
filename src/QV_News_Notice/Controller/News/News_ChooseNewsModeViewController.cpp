/*
 * Lets the user choose news modes, held in two lists: selected_ fills the grid and others_ the
 * table below it. A tap in either view moves the mode to the end of the other list, and a long
 * press on the grid passes selected_ to the drag tool. Each move reloads both views and lays them
 * out again, because the grid's height depends on the counts. The choice is stored when back()
 * runs, not at each move.
 */
#include "QV_News_Notice/Controller/News/News_ChooseNewsModeViewController.h"

#include "QV_News_Notice/Controller/News_Notice_Cells.h"
#include "QV_News_Notice/Controller/Notice/Notice_SettingsViewController.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "util/Views/CollectionDragTool.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {
// These ids tie the cells registered in viewDidLoad to those dequeued later, so both places must
// use the same one.
constexpr const char* kChooseSelectCell = "selectCell";
constexpr const char* kChooseUnselectCell = "unSelectCell";
constexpr int kChooseCaptionHeight = 30;
}  // namespace

News_ChooseNewsModeViewController::News_ChooseNewsModeViewController() {
  setObjectName(QString::fromLatin1(kIdentifier));
}

News_ChooseNewsModeViewController::~News_ChooseNewsModeViewController() {
  // The views are made in viewDidLoad, so the checks cover a controller whose view was not loaded.
  // Detaching stops the views from calling a controller that is being destroyed.
  if (grid_) {
    grid_->setDataSource(nullptr);
    grid_->setDelegate(nullptr);
  }
  if (list_) {
    list_->setDataSource(nullptr);
    list_->setDelegate(nullptr);
  }
}

void News_ChooseNewsModeViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(bundleText("selectModel"));
  // The standard back button would leave without storing the choice, so it is replaced by one that
  // goes through back().
  navigationItem().setHidesBackButton(true);
  platform::ui::BarButtonItem backItem;
  backItem.title = bundleText("backButtonTitle");
  backItem.action = [this] { back(); };
  navigationItem().setLeftBarButtonItem(backItem);

  chosenCaption_ = new platform::ui::Label(bundleText("selectedModes"), view());
  chosenCaption_->setObjectName(QStringLiteral("chooseModesCaption"));
  chosenCaption_->setFont(platform::ui::systemFont(13));
  grid_ = new CollectionView(view());
  grid_->setObjectName(QStringLiteral("chooseModesGrid"));
  // The cell size comes from the same GridLayout type that resetHeight gets its grid height from;
  // a size set separately could make the cells and that height disagree.
  grid_->setItemSize(QSizeF(News_ModeChoice::GridLayout::kCellWidth, News_ModeChoice::GridLayout::kCellHeight));
  grid_->setMinimumInteritemSpacing(3);
  grid_->setMinimumLineSpacing(3);
  grid_->setSectionInset(platform::ui::EdgeInsets{5, 4, 5, 4});
  grid_->registerCell(QString::fromLatin1(kChooseSelectCell),
                      [](const QString& id) { return new Notice_ChoiceCell(id, false); });
  grid_->setDataSource(this);
  grid_->setDelegate(this);
  otherCaption_ = new platform::ui::Label(bundleText("otherModes"), view());
  otherCaption_->setObjectName(QStringLiteral("otherModesCaption"));
  otherCaption_->setFont(platform::ui::systemFont(13));
  list_ = new TableView(view());
  list_->setObjectName(QStringLiteral("otherModesList"));
  list_->registerCell(QString::fromLatin1(kChooseUnselectCell),
                      [](const QString& id) { return new News_Notice_RowCell(id); });
  list_->setDataSource(this);
  list_->setDelegate(this);
  list_->setTableFooterView(new QWidget());

  const auto all = News_NoticeMemoryData::GetInstance()->news_ModeArray();
  selected_ = News_ModeChoice::chosenModes(*all, News_NoticeNSUserDefaultsTool::selectNewsModelID());
  // The remaining modes are worked out from the chosen ones, so selected_ must be filled first.
  others_ = News_ModeChoice::otherModes(*all, selected_);
  auto* press = new platform::ui::LongPressGestureRecognizer(grid_);
  press->addAction([this](platform::ui::GestureRecognizer& g) { drag(g); });
  // Comes last because it needs both lists for the counts and all four views for their frames.
  resetHeight();
}

void News_ChooseNewsModeViewController::viewDidLayoutSubviews() {
  News_Notice_BaseViewController::viewDidLayoutSubviews();
  resetHeight();
}

// Stacks caption, grid, caption and table from top to bottom. The grid height is computed from the
// screen size and the two counts, while the widths follow the view.
void News_ChooseNewsModeViewController::resetHeight() {
  const QRect screen = platform::ui::Screen::bounds();
  layout_ = News_ModeChoice::gridLayout(screen.width(), screen.height(), selected_.size(), others_.size());
  const int width = view()->width();
  chosenCaption_->setGeometry(10, 0, width - 20, kChooseCaptionHeight);
  const int gridHeight = static_cast<int>(layout_.gridHeight);
  grid_->setGeometry(0, kChooseCaptionHeight, width, gridHeight);
  // With a grid height of 100, the second caption starts at 30 + 100 + 6 = 136 and the table at
  // 166; a view 500 high leaves the table 334. A grid that reaches past the view leaves it 0.
  const int otherTop = kChooseCaptionHeight + gridHeight + 6;
  otherCaption_->setGeometry(10, otherTop, width - 20, kChooseCaptionHeight);
  const int listTop = otherTop + kChooseCaptionHeight;
  list_->setGeometry(0, listTop, width, std::max(0, view()->height() - listTop));
}

void News_ChooseNewsModeViewController::removeModel(int index) {
  if (index < 0 || index >= static_cast<int>(selected_.size())) return;
  // The last chosen mode cannot be taken out: the user gets an alert, and both lists stay as they
  // are.
  if (selected_.size() == 1) {
    auto alert = std::make_shared<platform::ui::AlertController>(bundleText("promptInfo"),
                                                                 bundleText("ChooseAtLeastOneModel"));
    alert->addAction(bundleText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel);
    platform::ui::Window::presentOnKeyWindow(alert, true);
    return;
  }
  // The mode is copied before the erase, which shifts the later entries. Removing index 1 from A,
  // B, C leaves A, C and puts B at the end of the others.
  others_.push_back(selected_[static_cast<std::size_t>(index)]);
  selected_.erase(selected_.begin() + index);
  grid_->reloadData();
  list_->reloadData();
  resetHeight();
}

// The reverse of removeModel, with no lower limit: the table may become empty. The added mode
// becomes the last one in the grid.
void News_ChooseNewsModeViewController::addModel(int index) {
  if (index < 0 || index >= static_cast<int>(others_.size())) return;
  selected_.push_back(others_[static_cast<std::size_t>(index)]);
  others_.erase(others_.begin() + index);
  grid_->reloadData();
  list_->reloadData();
  resetHeight();
}

void News_ChooseNewsModeViewController::back() {
  // The ids are taken from selected_ as it stands now. They are stored before the page is popped,
  // and also when there is no navigation controller.
  News_NoticeNSUserDefaultsTool::setSelectNewsModelID(News_ModeChoice::idsOf(selected_));
  if (navigationController()) navigationController()->popViewController(true);
}

void News_ChooseNewsModeViewController::drag(platform::ui::GestureRecognizer& recognizer) {
  if (grid_) CollectionDragTool::dragWithView(*grid_, selected_, recognizer);
}

int News_ChooseNewsModeViewController::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>(selected_.size());
}

platform::ui::CollectionViewCell* News_ChooseNewsModeViewController::cellForItemAtIndexPath(CollectionView& view,
                                                                                           IndexPath position) {
  // The cast holds because the factory registered under this id makes Notice_ChoiceCell objects.
  auto* cell = static_cast<Notice_ChoiceCell*>(view.dequeueReusableCell(QString::fromLatin1(kChooseSelectCell)));
  if (position.row < 0 || position.row >= static_cast<int>(selected_.size())) return cell;
  cell->setObjectName(QStringLiteral("chosenMode%1").arg(position.row));
  cell->show(QString::fromStdString(selected_[static_cast<std::size_t>(position.row)].name.value_or("")), true,
             nullptr);
  return cell;
}

void News_ChooseNewsModeViewController::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  // The position is used for deselecting first, because removeModel reloads the grid and the same
  // index may then mean another mode.
  view.deselectItem(position);
  removeModel(position.row);
}

int News_ChooseNewsModeViewController::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(others_.size());
}

platform::ui::TableViewCell* News_ChooseNewsModeViewController::cellForRowAtIndexPath(TableView& table,
                                                                                     IndexPath position) {
  auto* cell = table.dequeueReusableCell(QString::fromLatin1(kChooseUnselectCell));
  // A tapped row moves to the grid at once, so it gets no selection highlight.
  cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  // A position outside others_ gets its cell back without a name, rather than reading past the end
  // of the list.
  if (position.row < 0 || position.row >= static_cast<int>(others_.size())) return cell;
  cell->setObjectName(QStringLiteral("otherMode%1").arg(position.row));
  cell->textLabel()->setText(QString::fromStdString(others_[static_cast<std::size_t>(position.row)].name.value_or("")));
  return cell;
}

void News_ChooseNewsModeViewController::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  table.deselectRow(position);
  // The row number is the index in others_, since the table shows that list in order; addModel
  // checks the range again.
  addModel(position.row);
}
