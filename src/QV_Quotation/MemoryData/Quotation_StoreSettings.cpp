/*
 * Routes each per-user setting to the class that stores it and keeps nothing itself. Plain values
 * pass straight through, while the market and commodity lists are chosen by comparing the trade
 * mode text, so a new mode needs a branch in all three list functions.
 */
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"

#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"

using Tools = Quotation_NSUserDefaultsTools;

namespace Quotation_StoreSettings {

std::int64_t style() { return Quotation_UserSettings::style(); }
void setStyle(std::int64_t value) { Quotation_UserSettings::setStyle(value); }
double askforDataTimeSpace() { return Quotation_UserSettings::askforDataTimeSpace(); }
// Narrowed to float on the way in, so 0.1 does not come back as exactly the same double.
void setAskforDataTimeSpace(double seconds) { Quotation_UserSettings::setAskforDataTimeSpace(static_cast<float>(seconds)); }
bool getIndexFlag() { return Quotation_UserSettings::getIndexFlag(); }
void setIndexFlag(bool flag) { Quotation_UserSettings::setIndexFlag(flag); }

std::vector<std::string> displayMarket(const std::string& tradeModeID) {
  std::optional<std::vector<std::string>> list;
  if (tradeModeID == "1") list = Tools::issueDisplayMarket();
  if (tradeModeID == "3") list = Tools::quoteDisplayMarket();
  if (tradeModeID == "4") list = Tools::timebargainDisplayMarket();
  // An unknown mode leaves the optional unset and so reads the same as an empty stored list.
  return list.value_or(std::vector<std::string>{});
}

void setDisplayMarket(const std::string& tradeModeID, const std::vector<std::string>& marketIDs) {
  if (tradeModeID == "1") Tools::setIssueDisplayMarket(marketIDs);
  if (tradeModeID == "3") Tools::setQuoteDisplayMarket(marketIDs);
  if (tradeModeID == "4") Tools::setTimebargainDisplayMarket(marketIDs);
}

std::vector<Quotation_MyCommodityQuote> myCommodity(const std::string& tradeModeID) {
  if (tradeModeID == "1") return Quotation_UserSettings::myIssueCommodity();
  if (tradeModeID == "3") return Quotation_UserSettings::myQuoteCommodity();
  if (tradeModeID == "4") return Quotation_UserSettings::myTimebargainCommodity();
  return {};
}

}  // namespace Quotation_StoreSettings
