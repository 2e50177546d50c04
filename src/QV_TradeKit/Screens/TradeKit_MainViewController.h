#pragma once

// A trading module's segmented container: a bar of segment titles across the
// top (below the module's header, when it has one), a red underline under the selected one, and one child screen below it
// per segment. Every child is made from the module's storyboard at once (its
// view loaded with the container's); only the selected one is shown, the
// others' views lie hidden in the container's, so that they go with the
// container's widgets as the shown one's does (also when the controllers
// outlive the widgets, at the end of the process). A
// commodity handed to the container goes once to the next buy or sell child
// shown. A module's hub derives from it (through its base screen) and names
// its titles, its children and how a function key chooses the first segment.
// Main thread.

#include <QPointer>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "platform/ui/Controls.h"


// An order screen that takes a commodity (and, selling, the quantity that can
// be sold) handed over by its container.
class TradeKit_OrderHandOver {
 public:
  enum class Side { Buy, Sell };
  virtual ~TradeKit_OrderHandOver() = default;
  virtual Side handOverSide() const = 0;
  virtual void setCommondityID(const std::string& commodityID) = 0;
  virtual void setSellVHolding(const std::optional<std::string>& /*quantity*/) {}
  // The age of the holding an order closes or turns ("1" today's, "2" earlier).
  virtual void setHoldingAge(const std::optional<std::string>& /*age*/) {}
};

// Where the underline and the separator lines stand, for `count` segments
// across `width` points. Pure arithmetic.
struct TradeKit_SegmentGeometry {
  static constexpr double kBarHeight = 40;
  static constexpr double kUnderlineTop = 37;
  static constexpr double kUnderlineHeight = 2;
  double width = 0;
  int count = 0;

  double segmentWidth() const { return count > 0 ? width / count : 0; }
  // Under segment `index`, as wide as its title (`titleWidth`), centred in the segment.
  QRectF underline(int index, double titleWidth) const;
  // The thin lines between segments (one fewer than the segments) and along the bottom.
  std::vector<QRectF> separators() const;
};

class TradeKit_MainViewController : public TradeKit_BaseViewController {
 public:
  static constexpr const char* kSegmentBarName = "mainSegment";
  static constexpr const char* kUnderlineName = "readView";

  // `storyboard`: where the children are registered.
  TradeKit_MainViewController(TradeKit_ScreenModule module, std::string storyboard,
                              std::vector<std::string> opeateArray, std::vector<std::string> childVCArray);
  ~TradeKit_MainViewController() override;

  const std::vector<std::string>& opeateArray() const { return opeateArray_; }
  const std::vector<std::string>& childVCArray() const { return childVCArray_; }
  const std::vector<std::shared_ptr<platform::ui::ViewController>>& VCArray() const { return VCArray_; }
  // The child shown now (null when none).
  const std::shared_ptr<platform::ui::ViewController>& childViewController() const { return childViewController_; }

  std::int64_t selectVC() const { return selectVC_; }
  // The segment a function key chooses (the module's map).
  void setSelectWithFunctionKey(std::uint64_t functionKey);
  virtual std::int64_t segmentForFunctionKey(std::uint64_t functionKey) const { return std::int64_t(functionKey); }

  // What the next buy or sell child shown receives (with a side given, the
  // next child of that side only; the quantity then goes to it whatever
  // its side).
  const std::optional<std::string>& commodityID() const { return commodityID_; }
  void setHandOverSide(std::optional<TradeKit_OrderHandOver::Side> side) { handOverSide_ = side; }
  void setCommodityID(std::optional<std::string> commodityID) { commodityID_ = std::move(commodityID); }
  const std::optional<std::string>& sellVHolding() const { return sellVHolding_; }
  void setSellVHolding(std::optional<std::string> quantity) { sellVHolding_ = std::move(quantity); }
  // With a side given, the age of the holding handed over goes with the quantity.
  void setHoldingAge(std::optional<std::string> age) { holdingAge_ = std::move(age); }

  // The user's choice of a segment (also a notification's, in a hub).
  void segmentDidChange(int index);
  // Shows the child at `index` (nothing when there is none), handing over
  // the commodity to a buy or sell child.
  void getChildVC(std::int64_t index);

  platform::ui::SegmentedControl* mainSegment() const { return mainSegment_; }
  QWidget* readView() const { return readView_; }

  // A module's header above the bar (a commodity picker, prices...): laid
  // across the top, `height` points high; the bar, the underline and the
  // children move down by it. The container owns it.
  void setMainView(QWidget* header, int height);
  QWidget* mainView() const { return mainView_; }
  int mainViewHeight() const { return mainView_ ? mainViewHeight_ : 0; }

 protected:
  // Fills VCArray from the storyboard by childVCArray, in order; runs before
  // the view loads. A hub may add its own.
  virtual void saveVCData();
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;

 private:
  // Loads the child's view and puts it, hidden, into the container's view
  // when it lies in no other.
  void keepChildView(platform::ui::ViewController& child);
  void initSegmentController();
  void initReadView();
  QRect childFrame() const;

  std::string storyboard_;
  std::vector<std::string> opeateArray_;
  std::vector<std::string> childVCArray_;
  std::vector<std::shared_ptr<platform::ui::ViewController>> VCArray_;
  std::shared_ptr<platform::ui::ViewController> childViewController_;
  std::int64_t selectVC_ = 0;
  std::optional<std::string> commodityID_;
  std::optional<std::string> sellVHolding_;
  std::optional<std::string> holdingAge_;
  std::optional<TradeKit_OrderHandOver::Side> handOverSide_;
  QPointer<platform::ui::SegmentedControl> mainSegment_;
  QPointer<QWidget> readView_;
  std::vector<QPointer<QWidget>> lines_;
  QPointer<QWidget> mainView_;
  int mainViewHeight_ = 0;
};
