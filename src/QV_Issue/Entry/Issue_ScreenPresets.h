#pragma once

#include <string>

#include "HttpTrade/Shared/SharedRecords.h"

// What the issue entry hands the single screens it makes (quick order,
// subscription order); a screen takes what it needs.
class Issue_ScreenPresets {
 public:
  virtual ~Issue_ScreenPresets() = default;
  virtual void setOneOrderVO(const OneOrderVO& /*order*/) {}
  virtual void setCommodityURL(const std::string& /*communicateURL*/) {}
  virtual void setCommodityID(const std::string& /*commodityID*/) {}
};
