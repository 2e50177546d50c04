/*
 * A grid cell with a logo, a name and, in its upper right, either a check mark or the state of an
 * earlier application. setStateText switches between the two and moves the logo; resizeEvent
 * repeats that choice for the new size. Keys do not change the check mark here but go to the
 * collection view as a tap.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCheckCell.h"

#include <QKeyEvent>
#include <algorithm>
#include <QPainter>

#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/UiTypes.h"

Framework_MemberCheckCell::Framework_MemberCheckCell(const QString& reuseIdentifier, QWidget* parent)
    : CollectionViewCell(reuseIdentifier, parent) {
  setBackgroundColor(Qt::white);
  // Reached with Tab, not by a press: a press or a drag leaves no focus ring.
  setFocusPolicy(Qt::TabFocus);
  logo_ = new platform::ui::ImageView(contentView());
  logo_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  name_ = new platform::ui::Label(contentView());
  name_->setObjectName(QStringLiteral("cellNameLabel"));
  // A long market name takes a second line rather than shrinking out of reach.
  name_->setFont(platform::ui::systemFont(12));
  name_->setTextAlignment(Qt::AlignHCenter);
  name_->setNumberOfLines(2);
  name_->setLineBreakMode(platform::ui::Label::LineBreak::CharWrap);
  check_ = new platform::ui::ImageView(contentView());
  check_->setObjectName(QStringLiteral("cellSelectImage"));
  state_ = new platform::ui::Label(contentView());
  state_->setObjectName(QStringLiteral("stateLabel"));
  state_->setFont(platform::ui::systemFont(11));
  state_->setTextColor(QColor(251, 90, 13));
  state_->setTextAlignment(Qt::AlignHCenter);
  state_->hide();
  // Has to follow the creation of check_, whose image it sets.
  setChecked(false);
}

void Framework_MemberCheckCell::setChecked(bool checked) {
  isSelected = checked;
  check_->setImage(membercenter::bundleImage(checked ? "selCheck.png" : "unSelCheck.png"));
}

void Framework_MemberCheckCell::setStateText(const QString& state) {
  state_->setText(state);
  state_->setVisible(!state.isEmpty());
  check_->setVisible(state.isEmpty());
  // Changing the text brings no resize, so the logo moves here. In a cell 80 wide it is centred at
  // x = 26, or sits at 4 so that it ends at 32, before the state text at 34.
  logo_->move(state.isEmpty() ? width() / 2 - 14 : 4, 6);
}

void Framework_MemberCheckCell::resizeEvent(QResizeEvent* event) {
  CollectionViewCell::resizeEvent(event);
  const int w = width();
  const int h = height();
  // Must use the same positions as setStateText. isHidden reports the label's own setting, whereas
  // isVisible would also be false while the cell is not on screen.
  logo_->setGeometry(state_->isHidden() ? w / 2 - 14 : 4, 6, 28, 28);
  name_->setGeometry(2, 34, w - 4, std::max(0, h - 34));
  check_->setGeometry(w - 18, 2, 16, 16);
  // The state of an earlier application takes the mark's place, beside the logo.
  state_->setGeometry(34, 2, w - 35, 14);
}

void Framework_MemberCheckCell::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
      collectionView()) {
    // A cell that has no position in the view falls through to the base class, like other keys.
    if (const auto position = collectionView()->indexPathForCell(this)) {
      collectionView()->tapItem(*position);
      return;
    }
  }
  CollectionViewCell::keyPressEvent(event);
}

void Framework_MemberCheckCell::paintEvent(QPaintEvent* event) {
  CollectionViewCell::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(QColor(70, 145, 238), 1.5));
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
