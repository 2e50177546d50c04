/*
 * Builds a tool bar that fills its widget, with a line along the top and a done button at the
 * right whose tap goes to a weakly held delegate; resizeEvent() fits all three to each new size.
 */
#include "util/Views/UIKeyboardCustomView.h"

#include <QResizeEvent>
#include <algorithm>

#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"

namespace {
constexpr int kKeyboardBarDoneWidth = 64;
}

UIKeyboardCustomView::UIKeyboardCustomView(const QRect& frame, QWidget* parent)
    : QWidget(parent), keyboardToolbar_(new platform::ui::View(this)) {
  // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent() does not
  // run here, before done_ exists. The constructor therefore places the children itself.
  setGeometry(frame);
  keyboardToolbar_->setObjectName(QStringLiteral("keyboardToolbar"));
  keyboardToolbar_->setBackgroundColor(QColor(240, 240, 243));
  keyboardToolbar_->setGeometry(rect());
  auto* hairline = new platform::ui::View(keyboardToolbar_);
  hairline->setObjectName(QStringLiteral("keyboardToolbarLine"));
  hairline->setBackgroundColor(QColor(200, 200, 204));
  hairline->setGeometry(0, 0, width(), 1);

  done_ = new platform::ui::Button(platform::ui::Bundle::main().text("确定"), keyboardToolbar_);
  done_->setObjectName(QStringLiteral("keyboardDone"));
  done_->setTitleFont(platform::ui::boldSystemFont(17));  // the done style
  done_->setTag(kDoneButtonTag);
  done_->setContentEdgeInsets({0, 8, 0, 8});
  done_->addAction([this](platform::ui::Button& button) { toolbarButtonTap(button); });
  done_->setGeometry(width() - kKeyboardBarDoneWidth, 0, kKeyboardBarDoneWidth, height());
}

UIKeyboardCustomView::~UIKeyboardCustomView() = default;

void UIKeyboardCustomView::toolbarButtonTap(platform::ui::Button& button) {
  if (auto delegate = delegate_.lock()) delegate->toolbarButtonTap(button);
}

void UIKeyboardCustomView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  keyboardToolbar_->setGeometry(rect());
  if (auto* line = keyboardToolbar_->findChild<QWidget*>(QStringLiteral("keyboardToolbarLine")))
    line->setGeometry(0, 0, width(), 1);
  // The button is at least 64 wide and grows with its title: a size hint of 90 in a bar 375 wide
  // puts it at x = 285, still flush with the right end.
  const int wide = std::max(kKeyboardBarDoneWidth, done_->sizeHint().width());
  done_->setGeometry(width() - wide, 0, wide, height());
}
