#pragma once

// The fold-out row of image buttons laid over the K-line chart. Folded, only
// its first button shows; tapping it has the delegate (the K-line page) open
// the row, which slides the other buttons out to its right, or fold it back.
// It knows nothing of charts: it reports the tapped button's index. The
// buttons repeat while held (Quotation_CustomButton), so holding zoom or
// move keeps zooming or moving; the first button acts on taps only. Every
// report arrives on the main thread. Main thread.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/CustomView/Quotation_CustomButton.h"
#include "QV_Quotation/Page/Quotation_FuncationBar.h"

class Quotation_FuncationView : public QWidget, public Quotation_FuncationBar {
  Q_OBJECT

 public:
  static constexpr int kButtonWidth = 55;
  static constexpr int kSlideMs = 200;

  explicit Quotation_FuncationView(QWidget* parent = nullptr);
  ~Quotation_FuncationView() override;

  // The K-line page's maker: a folded bar at `frame` in `parent`.
  static Quotation_FuncationBar* make(QWidget* parent, const QRect& frame);

  // ---- Quotation_FuncationBar ----
  QWidget* widget() override { return this; }
  bool isOpen() const override { return isOpen_; }
  // Changes nothing on screen until the next layout.
  void setIsOpen(bool open) override { isOpen_ = open; }
  void funchationViewOpen() override;
  void funchationViewFold() override;
  void setDelegate(Quotation_FuncationViewDelegate* delegate) override { delegate_ = delegate; }
  // One button per name, appended after those made before.
  void setImagesArray(const std::vector<std::string>& names) override;

  const std::vector<std::string>& imagesArray() const { return imagesArray_; }
  const std::vector<Quotation_CustomButton*>& btnArray() const { return btnArray_; }
  // Whether button 0's image shows mirrored (the bar is open).
  bool isFirstImageMirrored() const { return mirrored_; }
  // Gives every button this clock (tests).
  void setButtonClock(std::shared_ptr<Quotation_ButtonClock> clock);

  void tap(Quotation_CustomButton& button);
  // Places the buttons for the current state at once (the phone's layoutSubviews).
  void layoutButtons();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void mirrorFirstImage(bool mirrored);
  void slide(bool open);

  std::vector<std::string> imagesArray_;
  std::vector<platform::ui::Image> images_;  // in the normal orientation
  Quotation_FuncationViewDelegate* delegate_ = nullptr;
  std::vector<Quotation_CustomButton*> btnArray_;
  bool isOpen_ = false;
  bool mirrored_ = false;
  std::vector<std::unique_ptr<QVariantAnimation>> slides_;
  std::shared_ptr<Quotation_ButtonClock> clock_;
};
