#pragma once

// The pop-up menu behind the detail screen's "more" button: a full-screen,
// transparent view with a dark balloon holding one row per key (an icon and
// the key's text). A tap on a row tells the delegate and hides the menu; a
// tap anywhere else hides it and takes it off the screen. Main thread.

#include <QRectF>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/ViewController.h"

class Quotation_MoreActionViewDelegate {
 public:
  virtual ~Quotation_MoreActionViewDelegate() = default;
  virtual void moreActionViewWithDidSelectRow(int row) = 0;
};

class Quotation_MoreActionVC : public platform::ui::ViewController {
  Q_OBJECT

 public:
  static constexpr double kRowHeight = 48;

  // `frame`'s height is replaced by the height the rows need (at most half the screen).
  Quotation_MoreActionVC(QRectF frame, std::vector<std::string> keys);

  void setDelegate(Quotation_MoreActionViewDelegate* delegate) { delegate_ = delegate; }  // not owned
  void moreActionViewChangeDataArray(std::vector<std::string> keys);
  const QRectF& tableViewFrame() const { return frame_; }
  const std::vector<std::string>& dataArray() const { return keys_; }
  // The row buttons, in order (named "moreRow<i>").
  const std::vector<platform::ui::Button*>& rows() const { return rows_; }
  void selectRow(int row);
  // A touch outside the rows: hidden and taken off the screen.
  void touchOutside();

 protected:
  void loadView() override;

 private:
  void buildRows();

  QRectF frame_;
  std::vector<std::string> keys_;
  Quotation_MoreActionViewDelegate* delegate_ = nullptr;
  platform::ui::View* balloon_ = nullptr;
  std::vector<platform::ui::Button*> rows_;
};
