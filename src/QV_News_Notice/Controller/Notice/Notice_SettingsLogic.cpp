/*
 * Works out the choices behind the notice settings from plain values: where the back button leads,
 * which stored IDs still count, which markets a search finds and how tall the push grids are. The
 * functions keep no state of their own and touch no widget. The panes filter stored IDs through
 * knownMarketIDs first, then compare, join or count the resulting lists here.
 */
#include "QV_News_Notice/Controller/Notice/Notice_SettingsLogic.h"

#include <QString>

#include <algorithm>

#include "QV_News_Notice/Controller/News/News_ModeChoice.h"
#include "platform/text/Pinyin.h"

namespace Notice_SettingsLogic {

// The empty cases are tested before `changed`, so a half-empty choice raises an alert even when
// nothing was edited: 0 markets with 2 types asks for a market, while 3 markets with 2 types,
// unchanged, returns no message.
BackDecision backDecision(std::size_t markets, std::size_t types, bool changed) {
  if (markets == 0 && types > 0) return {"notice_choose_noticeMarket", std::nullopt, Step::ShowPush};
  if (markets > 0 && types == 0) return {"notice_choose_noticeType", std::nullopt, Step::ShowPush};
  if (markets == 0 && types == 0) return {"notice_choose_noticeNoneMarket", Step::ShowPush, Step::SendAndLeave};
  if (changed) return {"ChooseWhetherSavePushChanges", Step::RestoreAndLeave, Step::SendAndLeave};
  return {};
}

std::string joinedIDs(const std::vector<std::string>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ",";
    text += ids[i];
  }
  return text;
}

bool choiceChanged(const std::vector<std::string>& originalTypes, const std::vector<std::string>& currentTypes,
                   const std::vector<std::string>& originalMarkets, const std::vector<std::string>& currentMarkets) {
  const auto differs = [](const std::vector<std::string>& original, const std::vector<std::string>& current) {
    // Equal lengths plus every starting ID found mean the same set as long as no list repeats an
    // ID: A,B against B,A is no change.
    if (original.size() != current.size()) return true;
    return std::any_of(original.begin(), original.end(), [&](const std::string& id) {
      return std::find(current.begin(), current.end(), id) == current.end();
    });
  };
  return differs(originalTypes, currentTypes) || differs(originalMarkets, currentMarkets);
}

PushGrids pushGrids(double width, double height, std::size_t types, std::size_t markets) {
  PushGrids grids;
  const double usable = width - 8;
  grids.typeColumns = News_ModeChoice::gridColumns(usable, 66, 3);
  const int typeRows = News_ModeChoice::gridRows(types, grids.typeColumns);
  // The 10 is the grid's top and bottom inset; two rows give 66 + 10 + 3 = 79.
  grids.pushHeight = 33.0 * typeRows + 10 + 3.0 * (typeRows - 1);
  grids.marketColumns = News_ModeChoice::gridColumns(usable, kMarketCellWidth, 4);
  const int marketRows = News_ModeChoice::gridRows(markets, grids.marketColumns);
  // The 44 is the search bar, which layoutGrids takes off again. Two rows need 140 + 10 + 4 + 44 =
  // 198; the second term wins when the screen leaves more room.
  grids.marketHeight = std::max(kMarketCellHeight * marketRows + 10 + 4.0 * (marketRows - 1) + 44,
                                height - (grids.pushHeight + 178.5));
  return grids;
}

std::vector<std::size_t> searchMarkets(const std::vector<Notice_MarketInfo>& markets, const std::string& text) {
  std::vector<std::size_t> found;
  if (text.empty()) return found;
  const bool chinese = platform::text::containsChineseCharacter(text);
  const QString needle = QString::fromStdString(text);
  for (std::size_t i = 0; i < markets.size(); ++i) {
    const std::string name = markets[i].marketName.value_or("");
    if (chinese) {
      if (name.find(text) != std::string::npos) found.push_back(i);
      continue;
    }
    const QString key = QString::fromStdString(platform::text::pinyinInitials(name) + name);
    if (key.contains(needle, Qt::CaseInsensitive)) found.push_back(i);
  }
  return found;
}

std::vector<std::string> knownMarketIDs(const std::vector<std::string>& stored,
                                        const std::vector<Notice_MarketInfo>& markets) {
  std::vector<std::string> known;
  for (const auto& id : stored) {
    const bool exists = std::any_of(markets.begin(), markets.end(),
                                    [&](const Notice_MarketInfo& market) { return market.marketID == id; });
    // A repeated stored ID is kept once, at its first place.
    if (exists && std::find(known.begin(), known.end(), id) == known.end()) known.push_back(id);
  }
  return known;
}

}  // namespace Notice_SettingsLogic
