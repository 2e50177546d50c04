#pragma once

// The per-user settings the store and the bridge read and write, gathered by
// trade mode: Quotation_NSUserDefaultsTools keeps the display markets and the
// user, Quotation_UserSettings the rest.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

namespace Quotation_StoreSettings {

std::int64_t style();  // 0 when none is stored
void setStyle(std::int64_t style);
double askforDataTimeSpace();  // 3.0 when none is stored
void setAskforDataTimeSpace(double seconds);
bool getIndexFlag();
void setIndexFlag(bool flag);

// Trade modes "1", "3" and "4"; other modes read empty and store nothing.
std::vector<std::string> displayMarket(const std::string& tradeModeID);
void setDisplayMarket(const std::string& tradeModeID, const std::vector<std::string>& marketIDs);

// The stored my-commodity lists as records with marketID and commodityID.
std::vector<Quotation_MyCommodityQuote> myCommodity(const std::string& tradeModeID);

}  // namespace Quotation_StoreSettings
