#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

#include <functional>
#include <string_view>

namespace {

std::size_t hashOf(const std::optional<std::string>& text) {
  // An absent ID hashes apart from the empty one.
  return text ? std::hash<std::string_view>{}(*text) : 0x9e3779b97f4a7c15ULL;
}

}  // namespace

std::string Quotation_CommodityInfo::description() const {
  std::string text = "Quotation_CommodityInfo:_marketID:";
  text += marketID ? *marketID : "(null)";
  text += ", _commodityID:";
  text += commodityID ? *commodityID : "(null)";
  return text;
}

std::size_t Quotation_CommodityInfoHash::operator()(
    const Quotation_CommodityInfo& key) const noexcept {
  const std::size_t market = hashOf(key.marketID);
  // Mixed, not summed, so that swapping the two IDs gives another hash.
  return market ^ (hashOf(key.commodityID) + 0x9e3779b97f4a7c15ULL + (market << 6) + (market >> 2));
}
