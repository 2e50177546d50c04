/*
 * Supplies the log text of the function-area and commodity-list records and registers their four
 * row types for the keyed archive. Row descriptions start from VelkRecord::description, which
 * lists the fields. The RESULT records go through membercentre::objectDescription instead, so
 * their log text holds only a class name and an address.
 */
#include "QV_FrameWork/Records/MainPageRecords.h"

#include <string_view>

// Rows define their description here so that their vtables, and with them the
// archive registrations below, always come with this file.
std::string Framwork_GetFuncationAreaImageResponseRecVO::description() const {
  std::string text = VelkRecord::description();  // "<Class[...]>"
  // Erasing from index 1 keeps the leading "<" and drops just the class name, so "<Class[...]>"
  // becomes "<[...]>".
  return text.erase(1, std::string_view(className()).size());
}
std::string Framework_SubscribingCommodityResponseRecVO::description() const { return VelkRecord::description(); }
std::string Framework_TradedCommoditiesResponseRecVO::description() const { return VelkRecord::description(); }
std::string Framework_WillSubscribeCommodityResponseRecVO::description() const { return VelkRecord::description(); }

VELK_REGISTER_ARCHIVABLE(Framwork_GetFuncationAreaImageResponseRecVO);
VELK_REGISTER_ARCHIVABLE(Framework_SubscribingCommodityResponseRecVO);
VELK_REGISTER_ARCHIVABLE(Framework_TradedCommoditiesResponseRecVO);
VELK_REGISTER_ARCHIVABLE(Framework_WillSubscribeCommodityResponseRecVO);

std::string Framwork_GetFuncationAreaImageResponseResultVO::description() const {
  return membercentre::objectDescription(*this);
}
std::string Framework_SubscribingCommodityResponseResultVO::description() const {
  return membercentre::objectDescription(*this);
}
std::string Framework_TradedCommoditiesResponseResultVO::description() const {
  return membercentre::objectDescription(*this);
}
std::string Framework_WillSubscribeCommodityResponseResultVO::description() const {
  return membercentre::objectDescription(*this);
}
