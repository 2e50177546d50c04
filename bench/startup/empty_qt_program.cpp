// The baseline of the start-up benchmark: the least Qt Widgets program that
// shows a phone-sized window, one 375 x 667 label. It prints "shown" once
// the label's first frame has been drawn, then idles until it is stopped.
#include <QApplication>

#include "FirstFrameLabel.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FirstFrameLabel label(QStringLiteral("Hello"));
  label.resize(375, 667);
  label.show();
  return QApplication::exec();
}
