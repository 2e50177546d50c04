#pragma once

// A row of stars that shows a score: the grey row, and over it the yellow
// row cut at score × width, so a fractional score fills stars partly. Where
// touches are allowed, a tap (or the arrow keys) selects whole stars. The
// stars are drawn, not pictures. Main thread.

#include <QWidget>
#include <functional>

class Framework_CWStarRateView : public QWidget {
  Q_OBJECT

 public:
  explicit Framework_CWStarRateView(QWidget* parent = nullptr, int numberOfStars = 5);

  int numberOfStars() const { return numberOfStars_; }
  double scorePercent() const { return scorePercent_; }
  // Stored clamped to [0, 1].
  void setScorePercent(double percent);
  // Touches (and keys) select stars only when enabled; off by default.
  void setUserInteractionEnabled(bool enabled);
  bool userInteractionEnabled() const { return interactive_; }
  // A tap at `x` (view coordinates): ceil(x ÷ (W ÷ n)) stars.
  void userTapRateView(double x);
  // Called after a tap changed the score.
  void setOnChange(std::function<void(double)> onChange) { onChange_ = std::move(onChange); }

  QSize sizeHint() const override { return QSize(110, 20); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int numberOfStars_;
  double scorePercent_ = 1.0;
  bool interactive_ = false;
  std::function<void(double)> onChange_;
};
