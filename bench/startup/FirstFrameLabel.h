#pragma once

// The label of the start-up benchmark's own programs: it prints "shown" once
// its first frame has been drawn (as the client's automation reports a
// screen once it has been drawn).
#include <QLabel>
#include <cstdio>

class FirstFrameLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (shown_) return;
    shown_ = true;
    std::printf("shown\n");
    std::fflush(stdout);
  }

 private:
  bool shown_ = false;
};
