#include "util/Views/UIKeyboardCustomView.h"

#include <QResizeEvent>
#include <QSizePolicy>
#include <QToolBar>

#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"

UIKeyboardCustomView::UIKeyboardCustomView(const QRect& frame, QWidget* parent)
    : QWidget(parent), keyboardToolbar_(new QToolBar(this)) {
  setGeometry(frame);
  keyboardToolbar_->setObjectName(QStringLiteral("keyboardToolbar"));
  keyboardToolbar_->setMovable(false);
  keyboardToolbar_->setGeometry(rect());

  auto* flexible = new QWidget(keyboardToolbar_);
  flexible->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  keyboardToolbar_->addWidget(flexible);

  done_ = new platform::ui::Button(platform::ui::Bundle::main().text("确定"), keyboardToolbar_);
  done_->setObjectName(QStringLiteral("keyboardDone"));
  done_->setTitleFont(platform::ui::boldSystemFont(17));  // the done style
  done_->setTag(kDoneButtonTag);
  done_->setContentEdgeInsets({0, 8, 0, 8});
  done_->addAction([this](platform::ui::Button& button) { toolbarButtonTap(button); });
  keyboardToolbar_->addWidget(done_);
}

UIKeyboardCustomView::~UIKeyboardCustomView() = default;

void UIKeyboardCustomView::toolbarButtonTap(platform::ui::Button& button) {
  if (auto delegate = delegate_.lock()) delegate->toolbarButtonTap(button);
}

void UIKeyboardCustomView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  keyboardToolbar_->setGeometry(rect());
}
