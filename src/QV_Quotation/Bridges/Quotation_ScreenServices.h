#pragma once

// What the quote-list container asks of the screens it opens, as small
// interfaces the search and the displayed-market chooser implement (their
// storyboard names are in Quotation_StandInScreens.h). Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

// The commodity search hands back the chosen commodity and its trade mode.
class Quotation_CommoditySearchScreen {
 public:
  using FinishBlock =
      std::function<void(std::optional<Quotation_CommodityInfo> commodity, std::optional<std::string> tradeModeID)>;
  virtual ~Quotation_CommoditySearchScreen() = default;
  virtual void setSearchFinishBlock(FinishBlock block) = 0;
};

// The displayed-market chooser opens at a trade mode's segment.
class Quotation_DisplayMarketChooser {
 public:
  virtual ~Quotation_DisplayMarketChooser() = default;
  virtual void setFirstSegmentIndex(std::int64_t index) = 0;
};
