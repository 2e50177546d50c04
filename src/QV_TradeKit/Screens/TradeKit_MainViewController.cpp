/*
 * Builds a screen with a segment bar, its underline and one child controller per segment, and
 * switches between the children. Loading makes the children first, then the bar, then shows the
 * child at the selected index; the underline and separators are first made when the screen appears
 * and are redrawn on each later layout or change of segment. A tap goes through segmentDidChange
 * to getChildVC, which puts the old child's view away hidden, passes on any waiting commodity and
 * adds the new child. The titles, the children and the selection share one index, so their orders
 * must match.
 */
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/Storyboard.h"

namespace {

const QColor kTradeKitSegmentRed(233, 48, 56);
const QColor kTradeKitSegmentLine(203, 204, 204);

double tradeKitTitleWidth(const std::string& title) {
  QFont font;
  font.setPixelSize(17);
  return std::ceil(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(title)));
}

}  // namespace

// Half the spare room of the segment is left on each side of the title. With 320 points, 4
// segments and a title 34 wide, segment 1 has s = 80 and its underline starts at (80 - 34) / 2 +
// 80 = 103.
QRectF TradeKit_SegmentGeometry::underline(int index, double titleWidth) const {
  const double s = segmentWidth();
  return {(s - titleWidth) / 2 + s * index, kUnderlineTop, titleWidth, kUnderlineHeight};
}

// Each upright line takes the last point of its segment: 320 points and 4 segments give x = 79,
// 159 and 239, then the bottom line at y = 39. With no segments only the bottom line remains.
std::vector<QRectF> TradeKit_SegmentGeometry::separators() const {
  std::vector<QRectF> lines;
  const double s = segmentWidth();
  for (int i = 1; i < count; ++i) lines.emplace_back(i * s - 1, 8, 1, 23);
  lines.emplace_back(0, kBarHeight - 1, width, 1);
  return lines;
}

TradeKit_MainViewController::TradeKit_MainViewController(TradeKit_ScreenModule module, std::string storyboard,
                                                         std::vector<std::string> opeateArray,
                                                         std::vector<std::string> childVCArray)
    : TradeKit_BaseViewController(std::move(module)),
      storyboard_(std::move(storyboard)),
      opeateArray_(std::move(opeateArray)),
      childVCArray_(std::move(childVCArray)) {}

TradeKit_MainViewController::~TradeKit_MainViewController() {
  // A child that others still hold keeps its view: taken out of ours, as the
  // shown child's is. The others' views go with their controllers next.
  if (QCoreApplication::closingDown()) return;
  // viewIfLoaded() is used so that destruction never loads a view. A use count of 1 means that
  // VCArray_ alone holds the child, whose view can then stay where it is; the shown child is also
  // held by childViewController_, so it counts at least 2 and is taken out.
  QWidget* own = viewIfLoaded();
  for (const auto& child : VCArray_) {
    QWidget* childView = child ? child->viewIfLoaded() : nullptr;
    if (!childView || !own || childView->parentWidget() != own || child.use_count() == 1) continue;
    childView->hide();
    childView->setParent(nullptr);
  }
}

// Only stores the index, without a range check: getChildVC shows no child for one outside
// VCArray_. Call it before the view loads, since it neither moves the bar nor switches the child.
void TradeKit_MainViewController::setSelectWithFunctionKey(std::uint64_t functionKey) {
  selectVC_ = segmentForFunctionKey(functionKey);
}

// Starts from an empty list, and entry i is made from identifier i, which keeps the children in
// step with the titles.
void TradeKit_MainViewController::saveVCData() {
  VCArray_.clear();
  const platform::ui::Storyboard board(storyboard_);
  for (const std::string& identifier : childVCArray_)
    VCArray_.push_back(board.instantiateViewControllerWithIdentifier(identifier));
}

// The order matters: the children must exist before they can be kept or shown, and the bar must
// exist before getChildVC raises it above the child.
void TradeKit_MainViewController::viewDidLoad() {
  saveVCData();
  TradeKit_BaseViewController::viewDidLoad();
  setLogoTitle();
  initSegmentController();
  // Every child is loaded with the container, its view kept in the
  // container's (hidden while another shows).
  for (const auto& child : VCArray_)
    if (child) keepChildView(*child);
  getChildVC(selectVC_);
}

// A view that already has a parent is left alone, so calling this again is harmless. The explicit
// hide() matters because Qt shows a widget's children along with it unless they were hidden
// explicitly.
void TradeKit_MainViewController::keepChildView(platform::ui::ViewController& child) {
  QWidget* childView = child.view();
  if (childView->parentWidget()) return;
  childView->hide();
  childView->setParent(view());
}

void TradeKit_MainViewController::viewWillAppear(bool animated) {
  TradeKit_BaseViewController::viewWillAppear(animated);
  initReadView();
}

void TradeKit_MainViewController::setMainView(QWidget* header, int height) {
  // A replaced header is deleted here, while passing the same header again only changes its
  // height.
  if (mainView_ && mainView_ != header) delete mainView_.data();
  mainView_ = header;
  mainViewHeight_ = std::max(0, height);
  if (!header) return;
  header->setParent(view());
  header->setGeometry(0, 0, view()->width(), mainViewHeight_);
  header->show();
  header->raise();
  viewDidLayoutSubviews();
}

// The child gets what is left under the header and the bar: in a view of 320 by 480 with a header
// of 60, top is 100 and the height 380. The height stops at 0 when the view is shorter than that.
QRect TradeKit_MainViewController::childFrame() const {
  const QRect area = viewIfLoaded() ? viewIfLoaded()->rect() : QRect();
  const int top = mainViewHeight() + int(TradeKit_SegmentGeometry::kBarHeight);
  return {0, top, area.width(), std::max(0, area.height() - top)};
}

void TradeKit_MainViewController::initSegmentController() {
  std::vector<QString> titles;
  for (const auto& title : opeateArray_) titles.push_back(QString::fromStdString(title));
  auto* bar = new platform::ui::SegmentedControl(titles, view());
  bar->setObjectName(kSegmentBarName);
  bar->setStyle(platform::ui::SegmentedControl::Style::Underline);
  bar->setTintColor(Qt::transparent);  // the container draws its own underline
  bar->setTitleColors(Qt::black, kTradeKitSegmentRed);
  bar->setBackgroundColor(Qt::white);
  QFont font = bar->font();
  font.setPixelSize(14);
  bar->setFont(font);
  // Set before the action is attached, so this first selection cannot reach segmentDidChange while
  // the screen is still loading.
  bar->setSelectedSegmentIndex(int(selectVC_));
  bar->addAction([this](platform::ui::SegmentedControl& control) { segmentDidChange(control.selectedSegmentIndex()); });
  mainSegment_ = bar;
}

// Safe to repeat: the underline is made once and then only moved, while the separators are made
// anew because their places depend on the current width. Without a bar it does nothing.
void TradeKit_MainViewController::initReadView() {
  if (!mainSegment_) return;
  const TradeKit_SegmentGeometry geometry{double(view()->width()), int(opeateArray_.size())};
  if (!readView_) {
    auto* underline = new platform::ui::View(view());
    underline->setObjectName(kUnderlineName);
    underline->setBackgroundColor(kTradeKitSegmentRed);
    underline->setAttribute(Qt::WA_TransparentForMouseEvents);
    readView_ = underline;
  }
  // The lines are children of the bar, so Qt may have deleted them with it; their QPointers are
  // then null and the delete does nothing.
  for (auto& line : lines_) delete line.data();
  lines_.clear();
  for (const QRectF& frame : geometry.separators()) {
    auto* line = new platform::ui::View(mainSegment_);
    line->setBackgroundColor(kTradeKitSegmentLine);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setGeometry(frame.toRect());
    line->show();
    lines_.emplace_back(line);
  }
  // An index past the last title gives an underline of width 0.
  const std::size_t selected = std::size_t(std::max<std::int64_t>(0, selectVC_));
  const double titleWidth = selected < opeateArray_.size() ? tradeKitTitleWidth(opeateArray_[selected]) : 0;
  // The geometry counts from the top of the bar, but the underline lies in the container's view,
  // hence the shift by the header's height.
  readView_->setGeometry(geometry.underline(int(selectVC_), titleWidth).toRect().translated(0, mainViewHeight()));
  readView_->show();
  readView_->raise();
}

void TradeKit_MainViewController::viewDidLayoutSubviews() {
  TradeKit_BaseViewController::viewDidLayoutSubviews();
  if (mainView_) mainView_->setGeometry(0, 0, view()->width(), mainViewHeight());
  if (mainSegment_)
    mainSegment_->setGeometry(0, mainViewHeight(), view()->width(), int(TradeKit_SegmentGeometry::kBarHeight));
  if (childViewController_ && childViewController_->viewIfLoaded())
    childViewController_->viewIfLoaded()->setGeometry(childFrame());
  // Before the first appearance there is no underline yet, and layout leaves making it to
  // viewWillAppear.
  if (readView_) initReadView();
}

void TradeKit_MainViewController::segmentDidChange(int index) {
  getChildVC(index);
  selectVC_ = index;
  // A change that came from the bar already matches; only a call from code has to move the bar's
  // selection.
  if (mainSegment_ && mainSegment_->selectedSegmentIndex() != index) mainSegment_->setSelectedSegmentIndex(index);
  if (readView_) initReadView();
}

void TradeKit_MainViewController::getChildVC(std::int64_t index) {
  if (childViewController_) {
    childViewController_->removeFromParentViewController();
    // When the removal has left the view without a parent, this puts it back hidden, so that it
    // still belongs to the container's widgets.
    keepChildView(*childViewController_);
    childViewController_.reset();
  }
  if (index < 0 || std::size_t(index) >= VCArray_.size() || !VCArray_[std::size_t(index)]) return;
  auto child = VCArray_[std::size_t(index)];
  // With a side waiting, a child of the other side takes nothing and the values stay for a later
  // one. With no side given, the first order child shown takes the commodity, and the quantity
  // goes along only if that child sells.
  if (auto* order = dynamic_cast<TradeKit_OrderHandOver*>(child.get());
      order && commodityID_ && (!handOverSide_ || order->handOverSide() == *handOverSide_)) {
    order->setCommondityID(*commodityID_);
    if (handOverSide_ || order->handOverSide() == TradeKit_OrderHandOver::Side::Sell) {
      order->setSellVHolding(sellVHolding_);
      sellVHolding_.reset();
    }
    if (handOverSide_) order->setHoldingAge(holdingAge_);
    holdingAge_.reset();
    // Cleared once handed over, so returning to this segment does not overwrite what the user has
    // since chosen there.
    commodityID_.reset();
    handOverSide_.reset();
  }
  childViewController_ = child;
  addChildView(child, nullptr, childFrame());
  // The child's view was just added and could cover these, so they are raised again, the header
  // last and therefore on top.
  if (mainSegment_) mainSegment_->raise();
  if (readView_) readView_->raise();
  if (mainView_) mainView_->raise();
}
