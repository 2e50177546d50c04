/*
 * Shows a list of keys as buttons in a balloon on a full-screen root widget. The constructor and
 * moreActionViewChangeDataArray derive the balloon's height from the number of keys, and buildRows
 * turns the keys into buttons once loadView has made the balloon. A tapped row reports its index
 * to the delegate and hides the view, while a press that reaches the root goes to touchOutside.
 */
#include "QV_Quotation/screens/Detail/Quotation_MoreActionVC.h"

#include <QMouseEvent>

#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Detail/Quotation_DetailRules.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"

namespace {

// The menu's full-screen root: a press outside the balloon closes the menu.
class MoreActionRoot final : public QWidget {
 public:
  // Holds a plain reference, so the menu has to outlive this widget.
  explicit MoreActionRoot(Quotation_MoreActionVC& menu) : menu_(menu) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    menu_.touchOutside();
  }

 private:
  Quotation_MoreActionVC& menu_;
};

// Any other key gets an empty image, leaving the row with its text only.
platform::ui::Image moreActionIcon(const std::string& key) {
  if (key == "barBtn_Share") return Quotation_Icons::share(Qt::white, 24);
  if (key == "barBtn_Refresh") return Quotation_Icons::refresh(Qt::white, 24);
  return {};
}

}  // namespace

Quotation_MoreActionVC::Quotation_MoreActionVC(QRectF frame, std::vector<std::string> keys)
    : frame_(frame), keys_(std::move(keys)) {
  // Counts the member, since the parameter has been moved from by now.
  frame_.setHeight(Quotation_DetailRules::moreMenuHeight(keys_.size(), platform::ui::Screen::height()));
}

void Quotation_MoreActionVC::loadView() {
  auto* root = new MoreActionRoot(*this);
  root->setObjectName(QStringLiteral("moreActionView"));
  root->setGeometry(platform::ui::Screen::bounds());
  platform::ui::layout::setOverlay(root);  // a pop-up over the screen, closed by a tap beside it
  balloon_ = new platform::ui::View(root);
  balloon_->setObjectName(QStringLiteral("moreActionBalloon"));
  balloon_->setBackgroundColor(QColor(40, 40, 44, 235));
  balloon_->setCornerRadius(6);
  setView(root);
  // Comes last because buildRows places the balloon and parents the buttons to it.
  buildRows();
}

void Quotation_MoreActionVC::moreActionViewChangeDataArray(std::vector<std::string> keys) {
  keys_ = std::move(keys);
  frame_.setHeight(Quotation_DetailRules::moreMenuHeight(keys_.size(), platform::ui::Screen::height()));
  // Before the view is loaded there is no balloon; the new keys are kept and loadView builds their
  // rows.
  if (isViewLoaded()) buildRows();
}

void Quotation_MoreActionVC::buildRows() {
  for (auto* row : rows_) delete row;
  rows_.clear();
  balloon_->setGeometry(frame_.toRect());
  const double inner = frame_.height() - 15.5;
  // Three keys give (159.5 - 15.5) / 3 = 48. When the height is capped the rows shrink to fit: ten
  // keys at 333.5 get 31.8 each.
  const double rowHeight = keys_.empty() ? kRowHeight : std::min(kRowHeight, inner / static_cast<double>(keys_.size()));
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    auto* row = new platform::ui::Button(balloon_, platform::ui::Button::Type::Custom);
    row->setObjectName(QStringLiteral("moreRow%1").arg(i));
    row->setTitle(Quotation_BaseVC::bundleText(keys_[i].c_str()));
    row->setTitleColor(Qt::white);
    row->setTitleFont(platform::ui::systemFont(16));
    row->setImage(moreActionIcon(keys_[i]));
    row->setContentHorizontalAlignment(Qt::AlignLeft);
    row->setContentEdgeInsets(platform::ui::EdgeInsets{0, 10, 0, 4});
    row->setTitleEdgeInsets(platform::ui::EdgeInsets{0, 8, 0, 0});
    // Rows begin 10 below the balloon's top, which leaves 5.5 of the 15.5 beneath the last one.
    row->setGeometry(QRectF(0, 10 + rowHeight * static_cast<double>(i), frame_.width(), rowHeight).toRect());
    const int index = static_cast<int>(i);
    row->addAction([this, index](platform::ui::Button&) { selectRow(index); });
    row->show();
    rows_.push_back(row);
  }
}

void Quotation_MoreActionVC::selectRow(int row) {
  // The delegate is told before the view is hidden, and gets the row's position in the key list.
  if (delegate_) delegate_->moreActionViewWithDidSelectRow(row);
  if (isViewLoaded()) view()->hide();
}

void Quotation_MoreActionVC::touchOutside() {
  if (!isViewLoaded()) return;
  view()->hide();
  // Detaches the view without deleting it, which matters because the call comes from the root's
  // own mouse handler.
  view()->setParent(nullptr);
}
