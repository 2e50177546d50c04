#pragma once

// The fold-out function bar over the K-line chart, as the K-line page and its
// painter use it: a row of image buttons whose taps report the button's
// index (0 open or fold, 1 zoom in, 2 zoom out, 3 one bar older, 4 one bar
// newer) to its delegate. The bar widget implements Quotation_FuncationBar;
// the K-line page makes it through a maker (Quotation_PageKLine) and is its
// delegate.

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class Quotation_FuncationBar;

class Quotation_FuncationViewDelegate {
 public:
  virtual ~Quotation_FuncationViewDelegate() = default;
  // A button of `bar` was tapped (or is held). May arrive on any thread.
  virtual void funcationView(Quotation_FuncationBar& bar, std::int64_t index) = 0;
};

class Quotation_FuncationBar {
 public:
  virtual ~Quotation_FuncationBar() = default;
  // The widget itself, a child of the painting view.
  virtual QWidget* widget() = 0;
  // Whether the buttons after the first are out.
  virtual bool isOpen() const = 0;
  virtual void setIsOpen(bool open) = 0;
  // Slide the buttons out, or back.
  virtual void funchationViewOpen() = 0;
  virtual void funchationViewFold() = 0;
  // Not owned; null for none.
  virtual void setDelegate(Quotation_FuncationViewDelegate* delegate) = 0;
  // One button per image name of the module bundle, in order.
  virtual void setImagesArray(const std::vector<std::string>& names) = 0;
};
