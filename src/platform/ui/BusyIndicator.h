#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

// A large spinning indicator laid over a host widget. While it animates it
// covers the host and no mouse, touch, wheel or key event reaches the host or
// anything inside it (the window keeps painting). The host owns it (Qt parent).
class BusyIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit BusyIndicator(QWidget* host);
  ~BusyIndicator() override;

  // Shows the indicator and blocks input to the host.
  void startAnimating();
  // Hides it and lets input through again. Nothing when it was not animating.
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  void setColor(const QColor& color);
  QColor color() const { return color_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QWidget> host_;
  QTimer timer_;
  QColor color_{0, 0, 255};
  int step_ = 0;
  bool animating_ = false;
};

}  // namespace platform::ui
