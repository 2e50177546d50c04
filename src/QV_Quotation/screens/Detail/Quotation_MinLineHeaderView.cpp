/*
 * Builds one label per item, spaces the labels over the available width and keeps one of them
 * selected. setItemArray creates and measures the labels, then layoutSubviews places them and
 * selects the first; a resize runs the same layout again. Mouse releases on a label arrive through
 * the event filter and end in clickLabel, which recolours, scrolls and runs the item's block.
 * Items and labels share their index, carried in the label's tag as 1000 + index.
 */
#include "QV_Quotation/screens/Detail/Quotation_MinLineHeaderView.h"

#include <QMouseEvent>
#include <algorithm>

#include "platform/ui/ScrollView.h"

using platform::ui::Label;

std::shared_ptr<Quotation_MinLineHeaderItem> Quotation_MinLineHeaderItem::initWithItemName(QString name,
                                                                                         std::function<void()> block) {
  auto item = std::make_shared<Quotation_MinLineHeaderItem>();
  item->itemName = std::move(name);
  item->itemBlock = std::move(block);
  return item;
}

Quotation_MinLineHeaderView::Quotation_MinLineHeaderView(QWidget* parent) : View(parent) {
  scroll_ = new platform::ui::ScrollView(this);
  scroll_->setObjectName(QStringLiteral("headerScrollView"));
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setShowsVerticalScrollIndicator(false);
}

void Quotation_MinLineHeaderView::setItemArray(std::vector<std::shared_ptr<Quotation_MinLineHeaderItem>> items) {
  items_ = std::move(items);
  for (Label* label : labels_) delete label;
  labels_.clear();
  // The old selection pointed at a label just deleted; clickLabel would otherwise recolour it
  // during the layout below.
  selected_ = nullptr;
  totalWidth_ = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto* label = new Label(items_[i]->itemName, scroll_->contentView());
    label->setObjectName(QStringLiteral("headerItem%1").arg(i));
    label->setFont(platform::ui::systemFont(15));
    label->setTextColor(normalColor);
    label->sizeToFit();
    label->setTag(1000 + static_cast<int>(i));
    label->installEventFilter(this);
    label->show();
    labels_.push_back(label);
    totalWidth_ += label->width();
  }
  layoutSubviews();
}

void Quotation_MinLineHeaderView::resizeEvent(QResizeEvent* event) {
  View::resizeEvent(event);
  layoutSubviews();
}

bool Quotation_MinLineHeaderView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease)
    if (auto* label = qobject_cast<Label*>(watched);
        label && std::find(labels_.begin(), labels_.end(), label) != labels_.end()) {
      clickLabel(label);
      // Returning true consumes the release, so the label itself does not get it.
      return true;
    }
  return View::eventFilter(watched, event);
}

void Quotation_MinLineHeaderView::layoutSubviews() {
  const double w = width();
  const double h = height();
  scroll_->setGeometry(0, 0, width(), height());
  const double count = static_cast<double>(labels_.size());
  // Three labels of 60 need 180 + 45 = 225. In a width of 200 they scroll with gaps of 15; in 300
  // the spare 120 is shared out as gaps of 40, with half a gap before the first label.
  if (totalWidth_ + kItemGap * count > w) {
    scroll_->setContentSize(QSizeF(totalWidth_ + kItemGap * count, h));
    margin_ = kItemGap;
  } else {
    scroll_->setContentSize(QSizeF(w, h));
    margin_ = count > 0 ? (w - totalWidth_) / count : 0;
  }
  // A lone tab starts 7.5 from the left edge instead of being centred.
  if (labels_.size() == 1) margin_ = kItemGap;
  if (labels_.empty()) return;
  if (!underLine_) {
    underLine_ = new platform::ui::View(scroll_->contentView());
    underLine_->setBackgroundColor(underLineColor);
    underLine_->setGeometry(0, static_cast<int>(h) - 4, 0, 1);
  }
  underLine_->hide();
  double x = margin_ / 2;
  for (Label* label : labels_) {
    label->setGeometry(QRectF(x, 0, label->width(), h).toRect());
    x += label->width() + margin_;
  }
  // Does nothing if the first tab is selected already, so its block is not run again by a further
  // layout.
  clickLabel(labels_.front());
}

void Quotation_MinLineHeaderView::clickLabel(Label* label) {
  if (!label || label == selected_) return;
  if (selected_) selected_->setTextColor(normalColor);
  selected_ = label;
  label->setTextColor(selectColor);
  if (underLine_) underLine_->setGeometry(label->x(), underLine_->y(), label->width(), 1);
  // Never below zero, which keeps the clamp's bounds in order. With content 600 wide in a view of
  // 200 the limit is 400: a label centred at 330 scrolls to 230, one centred at 50 stays at 0.
  const double maxOffset = std::max(0.0, scroll_->contentSize().width() - width());
  const double offset = std::clamp(label->geometry().center().x() - width() / 2.0, 0.0, maxOffset);
  scroll_->setContentOffset(QPointF(offset, 0), false);
  // A tag below 1000 turns into a huge index and fails the bounds test. The block runs last, so it
  // already sees the new selection.
  const std::size_t index = static_cast<std::size_t>(label->tag() - 1000);
  if (index < items_.size() && items_[index]->itemBlock) items_[index]->itemBlock();
}
