#pragma once

#include <cstdint>

// The visible window over the K-line bars, shared by the three painters of the
// K-line page so that bar k lies at the same x in every area.
//
// The K-line page sets the zoom level and the right offset and calls
// getScreen() before each paint; the painters only read begin, end and ratio.
// Bar k is centred at x = area.x + ratio / 2 + (k - begin) * ratio.
class Quotation_IndicatorPos {
 public:
  // Zoom level: v > 10 gives v - 10 points per bar, v <= 10 gives 1 / (12 - v).
  std::int64_t virtualRatio() const { return virtualRatio_; }
  void setVirtualRatio(std::int64_t v) { virtualRatio_ = v; }
  // Points per bar.
  double ratio() const { return ratio_; }
  void setRatio(double v) { ratio_ = v; }
  // Bars that fit into the width.
  std::int64_t screenCount() const { return screenCount_; }
  void setScreenCount(std::int64_t v) { screenCount_ = v; }
  // Right offset: how many of the newest bars lie right of the window.
  std::int64_t endPos() const { return endPos_; }
  void setEndPos(std::int64_t v) { endPos_ = v; }
  // Largest right offset that still fills the window.
  std::int64_t maxPos() const { return maxPos_; }
  void setMaxPos(std::int64_t v) { maxPos_ = v; }
  // Index of the last bar shown (-1 without bars).
  std::int64_t end() const { return end_; }
  void setEnd(std::int64_t v) { end_ = v; }
  // Index of the first bar shown.
  std::int64_t begin() const { return begin_; }
  void setBegin(std::int64_t v) { begin_ = v; }

  // Fits the window to `width` points and `kDataLen` bars: derives the ratio
  // from the zoom level, clamps the right offset and sets the visible bars.
  void getScreen(double width, std::int64_t kDataLen);

 private:
  std::int64_t virtualRatio_ = 0;
  double ratio_ = 0;
  std::int64_t screenCount_ = 0;
  std::int64_t endPos_ = 0;
  std::int64_t maxPos_ = 0;
  std::int64_t end_ = 0;
  std::int64_t begin_ = 0;
};
