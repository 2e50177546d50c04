#pragma once

#include <QResizeEvent>
#include <QSize>
#include <QWidget>
#include <functional>

// A plain view that lays out its subviews by frame: `layout` runs on every
// resize with the new size (the phone's layoutSubviews).
class Quotation_ResizingView : public QWidget {
 public:
  explicit Quotation_ResizingView(QWidget* parent = nullptr) : QWidget(parent) {}
  void setLayoutFunction(std::function<void(QSize)> layout) {
    layout_ = std::move(layout);
    if (layout_) layout_(size());
  }
  void relayout() {
    if (layout_) layout_(size());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (layout_) layout_(event->size());
  }

 private:
  std::function<void(QSize)> layout_;
};
