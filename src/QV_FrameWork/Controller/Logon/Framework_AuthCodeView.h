#pragma once

// The drawn verify code of the logon screen: a few characters from its data
// source at random places over a faintly tinted background, crossed by six
// random lines. Every drawing asks the data source again, so every redraw
// shows (and makes the data source remember) a new code; a touch redraws.

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/ui/Canvas.h"

class Framework_AuthCodeView;

class AuthCodeViewDataSource {
 public:
  virtual ~AuthCodeViewDataSource() = default;
  // The text to draw; the view always passes kind 0.
  virtual QString authCodeView(Framework_AuthCodeView& view, int type) = 0;
};

class Framework_AuthCodeView : public platform::ui::CanvasView {
 public:
  using RandomSource = std::function<std::uint32_t()>;

  static constexpr double kFontSize = 20;
  static constexpr int kLineCount = 6;

  explicit Framework_AuthCodeView(QWidget* parent = nullptr);

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  // Not owned. With a data source the background turns orange until the first drawing.
  AuthCodeViewDataSource* dataSource() const { return dataSource_; }
  void setDataSource(AuthCodeViewDataSource* dataSource);
  // Unsigned 32-bit random numbers; the default is the platform's generator.
  void setRandomSource(RandomSource random) { random_ = std::move(random); }

  // Draws now (the phone's redraw): a new code.
  void redraw();
  // The drawing itself, on any canvas (tests use a recording canvas).
  void drawCode(platform::ui::Canvas& canvas, const QRectF& bounds);
  // The background the last drawing chose.
  QColor tint() const { return tint_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::uint32_t random();

  int type_ = 0;
  AuthCodeViewDataSource* dataSource_ = nullptr;
  RandomSource random_;
  QColor tint_ = Qt::transparent;
};
