// The baseline of the start-up benchmark: the least Qt Widgets program that
// shows a phone-sized window, one 375 x 667 label. It prints "shown" once
// the label's first frame has been drawn (as the client's automation reports
// a screen once it has been drawn), then idles until it is stopped.
#include <QApplication>
#include <QLabel>
#include <cstdio>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FirstFrameLabel label(QStringLiteral("Hello"));
  label.resize(375, 667);
  label.show();
  return QApplication::exec();
}
