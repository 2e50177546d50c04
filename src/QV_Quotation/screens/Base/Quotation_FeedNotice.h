#pragma once

#include <QString>
#include <QWidget>

// The band that says the quotation connection is down and being made again:
// white text on a dark translucent band across the top of its host, which it
// follows when the host is resized. It lets every touch through.
class Quotation_FeedNotice : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 28;

  Quotation_FeedNotice(QWidget* host, const QString& text, int top);
  const QString& text() const { return text_; }
  void setTop(int top);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();

  QString text_;
  int top_;
};
