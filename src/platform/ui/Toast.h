#pragma once

#include <QLabel>
#include <QRect>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <vector>

// A short message over a host view that fades and goes away by itself.
// Each toast lives on its own: a second one over the same host does not
// replace the first. Timings are per call, so tests can make them short.
namespace platform::ui {

struct ToastTiming {
  int fadeInMs = 150;
  int holdMs = 1500;    // fully visible
  int fadeOutMs = 500;  // then removed
};

struct ToastStyle {
  QColor background = QColor(0, 0, 0, 180);
  QColor textColor = Qt::white;
  double cornerRadius = 6;
  QFont font;                // system font of 14 points when left default
  bool shrinkToFit = false;  // shrink the text into a fixed frame
};

class Toast : public QWidget {
  Q_OBJECT
 public:
  using Timing = ToastTiming;
  using Style = ToastStyle;

  // Shows `message` over `host`: in `frame` (host coordinates) when given,
  // else sized to the text and centred at four fifths of the host's height.
  static Toast* show(QWidget* host, const QString& message, Timing timing = Timing{},
                     std::optional<QRect> frame = std::nullopt, Style style = Style{});
  // The toasts now over `host`, oldest first.
  static std::vector<Toast*> toastsOn(QWidget* host);

  QString message() const { return message_; }
  double opacity() const { return opacity_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Toast(QWidget* host, const QString& message, Timing timing, Style style);
  void setOpacity(double o);
  void step(int phase);

  QString message_;
  Timing timing_;
  Style style_;
  double opacity_ = 1.0;
  QVariantAnimation fade_;
};

}  // namespace platform::ui
