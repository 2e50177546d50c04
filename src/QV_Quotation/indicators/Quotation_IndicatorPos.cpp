#include "QV_Quotation/indicators/Quotation_IndicatorPos.h"

#include <cmath>
#include <limits>

void Quotation_IndicatorPos::getScreen(double width, std::int64_t kDataLen) {
  const std::int64_t n = kDataLen < 0 ? 0 : kDataLen;
  // Single precision, as the zoom table gives it (zoom 6 is 1/6 in float).
  const float perBar = virtualRatio_ > 10 ? static_cast<float>(virtualRatio_ - 10)
                                          : 1.0f / static_cast<float>(12 - virtualRatio_);
  ratio_ = perBar;

  if (endPos_ < 0) endPos_ = 0;
  if (endPos_ >= n) endPos_ = n - 1;

  // Clamped before the conversion so that an odd width or zoom level never
  // reaches it as a NaN or an out-of-range value.
  double fit = width / ratio_;
  if (!(fit > 0)) fit = 0;
  fit = std::min(fit, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  screenCount_ = static_cast<std::int32_t>(fit);

  if (screenCount_ < n) {
    maxPos_ = n - screenCount_;
    end_ = n - endPos_ - 1;
    begin_ = n - endPos_ - screenCount_;
    if (begin_ < 0) {
      begin_ = 0;
      end_ = screenCount_ - 1;
      endPos_ = n - screenCount_;
    }
  } else {
    endPos_ = 0;
    maxPos_ = 0;
    begin_ = 0;
    end_ = n - 1;
  }
}
