/*
 * Builds two choosers that read and write quotation settings through the quotation module: a
 * two-column grid of chart styles and a panel of refresh intervals. When either view loads, the
 * module is told the user's ID first and only then asked for the current value. A tap on a style
 * goes to the module at once, and the grid reloads so that its cards redraw their marks. A tap on
 * an interval changes only the screen's pending value, which is written on confirmation. Fixed
 * tables tie rows and tags to values, labels and artwork, so lookups, widgets and marks have to
 * stay in step with them.
 */
#include "QV_FrameWork/Controller/UserCenter/QuotationSettings/Framework_QuotationSettingsScreens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <algorithm>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <functional>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;

namespace {

// The name of the picture last shown is kept on the widget under this key, because markImageName
// has no other way to read it back from an image.
constexpr const char* kStyleImageNameProperty = "imageName";

// `seconds` is the value exchanged with the module. `markName` becomes the object name of the
// row's mark and is not an image file.
struct RefreshEntry {
  int tag;
  std::int64_t seconds;
  const char* labelKey;
  const char* markName;
};
// Tags and seconds must both be unique, as the lookups in either direction return the first match.
// kRefreshPanelHeight counts six rows of 44, so a new entry needs a taller panel as well.
constexpr RefreshEntry kRefreshEntries[] = {
    {1, -1, "serverPush", "serverPushImage"},         {2, 3, "threeSeconds", "threeSecondsPushImage"},
    {3, 5, "fiveSeconds", "fiveSecondsPushImage"},    {4, 10, "tenSeconds", "tenSecondsPushImage"},
    {5, 15, "fifteenSeconds", "fifteenSecondsPushImage"}, {6, 86400, "requestPush", "requestPushImage"},
};

// The picture of the application's bundle; missing artwork draws a placeholder.
platform::ui::Image quotationSettingsImage(const char* name) {
  return platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / name);
}

void showNamedImage(ImageView* view, const char* name) {
  if (!view) return;
  view->setImage(quotationSettingsImage(name));
  view->setProperty(kStyleImageNameProperty, QString::fromLatin1(name));
}

// A selection mark: its artwork when there is some, else a drawn box, ticked when selected.
void showSelectionMark(platform::ui::CheckBox* mark, bool selected) {
  if (!mark) return;
  const char* name = selected ? usercenter::kSelectedMark : usercenter::kUnselectedMark;
  const platform::ui::Image art = quotationSettingsImage(name);
  // An image is set even when the artwork is missing, so that the picture of the previous state
  // does not stay on a mark that changes.
  mark->setImage(art.isNull() ? platform::ui::Image() : art);
  mark->setSelected(selected);
  mark->setProperty(kStyleImageNameProperty, QString::fromLatin1(name));
}

platform::ui::CheckBox* makeSelectionMark(QWidget* parent) {
  auto* mark = new platform::ui::CheckBox(parent);
  mark->setAttribute(Qt::WA_TransparentForMouseEvents);  // shows the choice; the row takes the tap
  return mark;
}

// Tells the quotation module whose settings the chooser touches.
std::shared_ptr<ProtocolQuotationCommunicateClass> quotationForUser() {
  auto quotation = Framework_ModuleEntries::quotation();
  if (!quotation) return nullptr;
  const auto store = Framework_MemoryData::GetInstance();
  const auto user = store ? store->logonUserInfo() : nullptr;
  // The ID is written on every call that has a module. With nobody logged on a default SharedText
  // goes in, so an earlier user's ID is not left in place.
  quotation->setUserID(user ? user->userID : SharedText{});
  return quotation;
}

// The chooser's root view: a touch outside the panel goes to `onTouch`.
class TouchView : public QWidget {
 public:
  std::function<void(QPoint)> onTouch;

 protected:
  // Qt passes a press that a child ignores on to its parent, so presses on the panel can arrive
  // here too. That is why touchesBegan still tests the panel's rectangle.
  void mousePressEvent(QMouseEvent* event) override {
    if (onTouch) onTouch(event->position().toPoint());
    QWidget::mousePressEvent(event);
  }
};

}  // namespace

namespace usercenter {

// Built on the first call and shared by reference. Card count, card contents and the number sent
// to the module all depend on this order, so moving an entry changes which style a stored number
// marks.
const std::vector<StyleEntry>& quotationStyles() {
  static const std::vector<StyleEntry> kStyles = {
      {"defaultStyle", "defaultStyle.png"}, {"classicStyle", "classicStyle.png"},
      {"modernStyle", "modernStyle.png"},   {"elegantStyle", "elegantStyle.png"},
      {"decentStyle", "decentStyle.png"},   {"royalStyle", "royalStyle.png"},
  };
  return kStyles;
}

// Tag 4 gives 10, while tag 7 gives nothing. The result is optional because -1 is a real value
// here (tag 1) and could not double as "not found".
std::optional<std::int64_t> refreshSecondsForTag(int tag) {
  for (const auto& entry : kRefreshEntries)
    if (entry.tag == tag) return entry.seconds;
  return std::nullopt;
}

// Only exact values match: 15 gives tag 5, but 7 gives nothing, and the panel then ticks no row.
std::optional<int> tagForRefreshSeconds(std::int64_t seconds) {
  for (const auto& entry : kRefreshEntries)
    if (entry.seconds == seconds) return entry.tag;
  return std::nullopt;
}

QSizeF styleItemSize(double screenWidth) {
  // On a 375-point screen this is (375 - 40 - 20) / 2 = 157.5 wide and 210 high. Two cards, two
  // insets of 20 and one gap of 20 add up to 375 again, so the two colSpace shares together form
  // the gap between the columns.
  const double width =
      (screenWidth - 2 * Framework_HQStyleSetVC::lineSpace - 2 * Framework_HQStyleSetVC::colSpace) / 2;
  return QSizeF(width, width / 0.75);
}

}  // namespace usercenter

// ---- style card -------------------------------------------------------------------

Framework_StyleCollectionViewCell::Framework_StyleCollectionViewCell(QWidget* parent)
    : platform::ui::CollectionViewCell(QString::fromLatin1(kReuseIdentifier), parent),
      cellImage_(new ImageView(this)),
      cellLabe_(new Label(this)),
      cellCheckMarkImage_(makeSelectionMark(this)) {
  cellImage_->setObjectName(QStringLiteral("cellImage"));
  cellLabe_->setObjectName(QStringLiteral("cellLabe"));
  cellLabe_->setAlignment(Qt::AlignCenter);
  cellCheckMarkImage_->setObjectName(QStringLiteral("cellCheckMarkImage"));
}

// The parts are placed by hand. For a card of 158 x 210 the picture is 180 high, the label ends at
// x = 128, and the 22-point mark starts at (132, 184), which leaves 4 points to the right and
// bottom edges.
void Framework_StyleCollectionViewCell::resizeEvent(QResizeEvent* e) {
  platform::ui::CollectionViewCell::resizeEvent(e);
  const int w = width();
  const int h = height();
  cellImage_->setGeometry(0, 0, w, h - 30);
  cellLabe_->setGeometry(0, h - 30, w - 30, 30);
  cellCheckMarkImage_->setGeometry(w - 26, h - 26, 22, 22);
}

// ---- style chooser -------------------------------------------------------------------

Framework_HQStyleSetVC::Framework_HQStyleSetVC() = default;
Framework_HQStyleSetVC::~Framework_HQStyleSetVC() = default;

void Framework_HQStyleSetVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(usercenter::text("setStyle"));
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 0, 0, 0);
  styleCollectionView_ = new platform::ui::CollectionView(view());
  styleCollectionView_->setObjectName(QStringLiteral("styleCollectionView"));
  styleCollectionView_->setBackgroundColor(Qt::white);
  // lineSpace parts the two columns here and colSpace the rows. styleItemSize leaves exactly 20
  // points between the cards, so a wider spacing would not fit two in a row.
  styleCollectionView_->setMinimumInteritemSpacing(lineSpace);
  styleCollectionView_->setMinimumLineSpacing(colSpace);
  styleCollectionView_->setSectionInset({lineSpace, lineSpace, lineSpace, lineSpace});
  styleCollectionView_->registerCell(QString::fromLatin1(Framework_StyleCollectionViewCell::kReuseIdentifier),
                                     [](const QString&) { return new Framework_StyleCollectionViewCell; });
  styleCollectionView_->setDataSource(this);
  styleCollectionView_->setDelegate(this);
  layout->addWidget(styleCollectionView_);
  // Read before the reload, because the cards compare their row with currentStyle_ as they are
  // filled. Without a module it stays 0 and the first card is marked.
  if (auto quotation = quotationForUser()) currentStyle_ = quotation->getCurrentStyle();
  styleCollectionView_->reloadData();
  styleCollectionView_->selectItem({0, static_cast<int>(currentStyle_)});  // the current choice
}

int Framework_HQStyleSetVC::numberOfItemsInSection(platform::ui::CollectionView&, int) {
  return static_cast<int>(usercenter::quotationStyles().size());
}

platform::ui::CollectionViewCell* Framework_HQStyleSetVC::cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                                                platform::ui::IndexPath ip) {
  // The cast gives null both for no cell and for a cell of another type, and a new one is made
  // then. A reused card may still show another row, so picture, label and mark are all set again
  // below.
  auto* cell = dynamic_cast<Framework_StyleCollectionViewCell*>(
      view.dequeueReusableCell(QString::fromLatin1(Framework_StyleCollectionViewCell::kReuseIdentifier)));
  if (!cell) cell = new Framework_StyleCollectionViewCell;
  // The row must lie below the count from numberOfItemsInSection, since operator[] does no range
  // check.
  const auto& style = usercenter::quotationStyles()[static_cast<std::size_t>(ip.row)];
  showNamedImage(cell->cellImage(), style.imageName);
  cell->cellLabe()->setText(usercenter::text(style.labelKey));
  showSelectionMark(cell->cellCheckMarkImage(), ip.row == currentStyle_);
  return cell;
}

QSizeF Framework_HQStyleSetVC::sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) {
  return usercenter::styleItemSize(platform::ui::Screen::width());
}

std::optional<platform::ui::EdgeInsets> Framework_HQStyleSetVC::insetForSectionAtIndex(platform::ui::CollectionView&,
                                                                                      int) {
  // The same insets as in viewDidLoad. styleItemSize subtracts two of them from the screen width,
  // so the three places must change together.
  return platform::ui::EdgeInsets{lineSpace, lineSpace, lineSpace, lineSpace};
}

void Framework_HQStyleSetVC::didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath ip) {
  // A row outside the table changes no setting and only redraws the grid. For a valid row
  // currentStyle_ moves even when there is no module, so the mark still follows the tap.
  if (ip.row >= 0 && ip.row < static_cast<int>(usercenter::quotationStyles().size())) {
    if (auto quotation = Framework_ModuleEntries::quotation()) quotation->setPageStyle(ip.row);
    currentStyle_ = ip.row;
  }
  // Reloading clears the old mark and ticks the new one, as each card compares its row with
  // currentStyle_ again. The selection is set after it, in the same order as in viewDidLoad.
  view.reloadData();
  view.selectItem({0, static_cast<int>(currentStyle_)});
}

// Reads the name that showSelectionMark left on the card's mark. The result is empty before the
// view is loaded or when the collection view returns no card for the row.
QString Framework_HQStyleSetVC::markImageName(int row) const {
  if (!styleCollectionView_) return {};
  auto* cell = dynamic_cast<Framework_StyleCollectionViewCell*>(
      styleCollectionView_->cellForItemAtIndexPath(platform::ui::IndexPath{0, row}));
  return cell ? cell->cellCheckMarkImage()->property(kStyleImageNameProperty).toString() : QString();
}

// ---- refresh-time chooser ---------------------------------------------------------------

Framework_HQRefreshTimeVC::Framework_HQRefreshTimeVC() = default;
Framework_HQRefreshTimeVC::~Framework_HQRefreshTimeVC() = default;

void Framework_HQRefreshTimeVC::loadView() {
  auto* root = new TouchView;
  root->onTouch = [this](QPoint point) { touchesBegan(point); };
  // A plain QWidget paints its palette's window colour only with this switched on; without it the
  // dimming below would not show. An alpha of 77 out of 255 is about 30 percent black.
  root->setAutoFillBackground(true);
  QPalette dim = root->palette();
  dim.setColor(QPalette::Window, QColor(0, 0, 0, 77));
  root->setPalette(dim);
  setView(root);
}

void Framework_HQRefreshTimeVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(usercenter::text("refreshTime"));
  QWidget* root = view();
  // The panel is centred in the screen's area and scrolls where that is lower than the panel.
  panelScroll_ = new platform::ui::ScrollView(root);
  panelScroll_->setObjectName(QStringLiteral("refreshTimeScroll"));
  auto* panel = new platform::ui::View(panelScroll_->contentView());
  panel->setObjectName(QStringLiteral("backgroundView"));
  panel->setBackgroundColor(Qt::white);
  panel->setCornerRadius(6);
  const int width = platform::ui::Screen::width() - 60;
  // The 60 points taken off the width are 30 on either side. The y of 0 is provisional:
  // viewDidLayoutSubviews moves the panel and keeps this x.
  panel->setGeometry(30, 0, width, kRefreshPanelHeight);
  backgroundView_ = panel;

  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(15, 10, 15, 10);
  auto* title = new Label(usercenter::text("refreshTime"), panel);
  title->setAlignment(Qt::AlignCenter);
  title->setFixedHeight(40);
  layout->addWidget(title);
  for (const auto& entry : kRefreshEntries) {
    // The whole row is the option's button, its mark included.
    auto* button = new Button(usercenter::text(entry.labelKey), panel, Button::Type::Custom);
    button->setObjectName(QStringLiteral("refreshOption%1").arg(entry.tag));
    button->setFixedHeight(44);
    button->setTag(entry.tag);
    button->setTitleColor(Qt::black);
    button->setContentHorizontalAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The tag is read from the sender, so the same handler serves each row.
    button->addAction([this](Button& sender) { severPushBtnClickHandel(sender.tag()); });
    auto* rowLayout = new QHBoxLayout(button);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* mark = makeSelectionMark(button);
    mark->setObjectName(QString::fromLatin1(entry.markName));
    mark->setFixedSize(22, 22);
    // Rows start unticked; setClickImage ticks the current one once marks_ is filled.
    showSelectionMark(mark, false);
    rowLayout->addStretch(1);
    rowLayout->addWidget(mark);
    layout->addWidget(button);
    marks_[entry.tag] = mark;
  }
  auto* buttons = new QWidget(panel);
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  auto* cancel = new Button(usercenter::text("cancelButtonTitle"), buttons, Button::Type::Custom);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setTitleColor(Qt::darkGray);
  cancel->addAction([this](Button&) { cancelClickHandle(); });
  auto* confirm = new Button(usercenter::text("confirmButtonTitile"), buttons, Button::Type::Custom);
  confirm->setObjectName(QStringLiteral("confirmButton"));
  confirm->setTitleColor(QColor(70, 145, 238));
  confirm->addAction([this](Button&) { confirmClickHandle(); });
  buttonsLayout->addWidget(cancel);
  buttonsLayout->addWidget(confirm);
  layout->addWidget(buttons);

  // This comes last because setClickImage looks its mark up in marks_. Without a module
  // refreshTime_ keeps its initial 3, which ticks tag 2.
  if (auto quotation = quotationForUser()) refreshTime_ = quotation->getCurrentRefreshTime();
  setClickImage();
}

void Framework_HQRefreshTimeVC::viewDidLayoutSubviews() {
  Framework_BaseViewController::viewDidLayoutSubviews();
  const QRect area = view()->rect();
  panelScroll_->setGeometry(area);
  // The panel is 60 + 264 + 54 = 378 high. In an area 600 high it sits at y = 111. In one 300 high
  // the centred value would be -39, so y becomes 10 and the content 398, which leaves 10 points
  // above and below while scrolling.
  panelScroll_->setContentSize(QSizeF(area.width(), std::max(area.height(), kRefreshPanelHeight + 20)));
  backgroundView_->move(backgroundView_->x(), std::max(10, (area.height() - kRefreshPanelHeight) / 2));
}

void Framework_HQRefreshTimeVC::setMark(platform::ui::CheckBox* mark, bool selected) {
  showSelectionMark(mark, selected);
}

void Framework_HQRefreshTimeVC::setClickImage() {
  // An interval that no row offers leaves the marks and lastImageView_ as they are.
  const auto tag = usercenter::tagForRefreshSeconds(refreshTime_);
  if (!tag) return;
  platform::ui::CheckBox* mark = marks_[*tag];
  setMark(mark, true);
  lastImageView_ = mark;
}

void Framework_HQRefreshTimeVC::severPushBtnClickHandel(int tag) {
  // The old mark is cleared before setClickImage replaces lastImageView_, or two rows would stay
  // ticked. From 3 seconds, tag 5 unticks tag 2, stores 15 and ticks tag 5. An unknown tag keeps
  // the value and ticks the same row again.
  if (lastImageView_) setMark(lastImageView_, false);
  if (const auto seconds = usercenter::refreshSecondsForTag(tag)) refreshTime_ = *seconds;
  setClickImage();
}

void Framework_HQRefreshTimeVC::confirmClickHandle() {
  // The pending value leaves the screen only here. The table's values, -1 to 86400, are whole
  // numbers that a float holds exactly. The panel closes even when there is no module.
  if (auto quotation = Framework_ModuleEntries::quotation())
    quotation->setRefreshDataTime(static_cast<float>(refreshTime_));
  dismissViewController(false);
}

void Framework_HQRefreshTimeVC::cancelClickHandle() { dismissViewController(false); }

void Framework_HQRefreshTimeVC::touchesBegan(QPoint point) {
  // The panel lies inside scrolled content, so its corner is mapped to the root view, whose
  // coordinates `point` uses. Comparing with its plain geometry would go wrong once the content
  // has scrolled.
  if (backgroundView_ && !QRect(backgroundView_->mapTo(view(), QPoint(0, 0)), backgroundView_->size()).contains(point))
    cancelClickHandle();
}

QString Framework_HQRefreshTimeVC::markImageName(int tag) const {
  // find is used because operator[] would add an empty entry for an unknown tag and cannot be
  // called in a const method.
  const auto it = marks_.find(tag);
  if (it == marks_.end() || !it->second) return {};
  return it->second->property(kStyleImageNameProperty).toString();
}
