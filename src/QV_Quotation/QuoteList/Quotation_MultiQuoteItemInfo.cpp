/*
 * Keeps the quote list columns in one constant table and builds from it the map that supplies
 * captions, widths and sort codes. The key lists for the trade modes are separate, so a key in
 * them has to be spelled exactly as in the table to be found in the map.
 */
#include "QV_Quotation/QuoteList/Quotation_MultiQuoteItemInfo.h"

#include "platform/ui/Bundle.h"

namespace {

struct Quotation_ColumnSeed {
  const char* key;
  std::int32_t width;
  std::int32_t sortID;
};

// Each key also names the column's caption in the bundle, so renaming one affects both lookups.
constexpr Quotation_ColumnSeed kQuotationColumnSeeds[] = {
    {"No", 40, -1},           {"Name", 40, -1},        {"Code", 75, 0},           {"CurPrice", 60, 1},
    {"CurAmount", 40, -1},    {"SellPrice", 40, -1},   {"SellAmount", 40, -1},    {"BuyPrice", 40, -1},
    {"BuyAmount", 40, -1},    {"TotalAmount", 75, 9},  {"UpValue", 55, 2},        {"UpRate", 60, 3},
    {"ReverseCount", 60, -1}, {"Balance", 40, -1},     {"OpenPrice", 40, -1},     {"HighPrice", 40, -1},
    {"LowPrice", 40, -1},     {"YesterBalance", 60, -1}, {"TotalMoney", 75, 6},   {"AmountRate", 60, 5},
    {"ConsignRate", 70, 7},   {"ChangeRate", 70, 11},
};

}  // namespace

Quotation_MultiQuoteItemInfo::Table Quotation_MultiQuoteItemInfo::getHTItemInfo() {
  const auto bundle = platform::ui::Bundle::named("QV_QuotationBundle.bundle");
  Table table;
  // A caption the bundle lacks becomes an empty name; the column itself stays in the map.
  for (const Quotation_ColumnSeed& seed : kQuotationColumnSeeds)
    table.emplace(seed.key,
                  Quotation_MultiQuoteItemInfo(bundle.localizedString(seed.key).value_or(""), seed.width, seed.sortID));
  return table;
}

std::vector<std::string> Quotation_MultiQuoteItemInfo::getAllIssueMultiQuoteItem() {
  return {"Name",      "CurPrice",  "UpValue",  "UpRate",  "BuyPrice",      "BuyAmount",  "SellPrice",
          "SellAmount", "CurAmount", "OpenPrice", "HighPrice", "LowPrice",    "Balance",    "YesterBalance",
          "TotalMoney", "TotalAmount", "ReverseCount", "AmountRate", "ConsignRate", "ChangeRate"};
}

std::vector<std::string> Quotation_MultiQuoteItemInfo::getAllQuoteMultiQuoteItem() {
  return {"Name",     "CurPrice", "UpValue",  "UpRate",  "BuyPrice",
          "SellPrice", "OpenPrice", "HighPrice", "LowPrice", "YesterBalance"};
}

std::vector<std::string> Quotation_MultiQuoteItemInfo::getAllTimebargainMultiQuoteItem() {
  // Built from the issue list, whose last key must therefore remain "ChangeRate": pop_back drops
  // whichever key stands last.
  auto columns = getAllIssueMultiQuoteItem();
  columns.pop_back();  // every issue column but "ChangeRate"
  return columns;
}

std::uint8_t Quotation_MultiQuoteItemInfo::sortCodeOf(const Table& table, const std::string& key) {
  if (key.empty()) return kNoColumnSortCode;
  const auto it = table.find(key);
  if (it == table.end()) return kNoColumnSortCode;
  // "UpRate" gives 3. An unsortable column is found as well, and its -1 turns into 255 here, not
  // 10; changeSortField in the list model refuses such a column before storing its key.
  return static_cast<std::uint8_t>(it->second.sortID());
}
