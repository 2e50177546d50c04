// The baseline of the start-up benchmark: the least Qt Widgets program that
// shows a phone-sized window, one 375 x 667 label. It prints "shown" once the
// window has been shown and the event loop has run once (as the client's
// automation reports a screen), then idles until it is stopped.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel label(QStringLiteral("Hello"));
  label.resize(375, 667);
  label.show();
  QTimer::singleShot(0, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
