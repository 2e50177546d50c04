#pragma once

// Filters a list of member firms by the text typed into a search bar: one
// search text per member (its markets' names joined by ",", its codes in
// those markets joined by ";", then its name), matched as a case-insensitive
// substring. Searches run one at a time on a serial background queue; the
// newest search wins (a search that was overtaken delivers nothing). The
// completion runs on the main queue with a list of its own.
//
// The manager works on its own copy of the members: the caller's records are
// never changed (the copy's market list loses its leading and trailing ";",
// and results carry that trimmed copy).

#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TextInput.h"

class Framework_ArraySearchManager : public platform::ui::SearchBarDelegate {
 public:
  using SearchFinishBlock = std::function<void(std::vector<AllMemberInfoVO>)>;
  // Market ID -> market name.
  using MarketNames = std::map<std::string, std::string>;

  // Keeps the list, the bar and the completion and becomes the bar's
  // delegate. Market names come from `marketNames`, or, when not given, from
  // the store's market list on first use.
  Framework_ArraySearchManager(std::vector<AllMemberInfoVO> allInfoArray, platform::ui::SearchBar* searchBar,
                               SearchFinishBlock searchFinishBlock,
                               std::optional<MarketNames> marketNames = std::nullopt);
  ~Framework_ArraySearchManager() override;
  Framework_ArraySearchManager(const Framework_ArraySearchManager&) = delete;
  Framework_ArraySearchManager& operator=(const Framework_ArraySearchManager&) = delete;

  // Builds the search texts (the constructor does).
  void initTempPinYinArray();
  // Starts a search; empty text hands over the whole list.
  void searchWithText(const std::string& text);

  // Search-bar delegate.
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void searchBarTextDidEndEditing(platform::ui::SearchBar& bar) override;
  void searchBarTextDidChange(platform::ui::SearchBar& bar, const QString& text) override;
  // Hides the bar's cancel button; always true.
  bool searchBarShouldEndEditing(platform::ui::SearchBar& bar);

  const MarketNames& allMarketInfoDictionary();
  // The search texts, one per member, in list order.
  std::vector<std::string> searchTexts() const;
  // The manager's copy of the members.
  const std::vector<AllMemberInfoVO>& allInfoArray() const { return allInfoArray_; }

  // The search text of one member; trims ";" off both ends of its marketIDs.
  static std::string searchTextOf(AllMemberInfoVO& member, const MarketNames& marketNames);
  // Positions, in order, of the texts that contain `needle` ignoring case.
  static std::vector<std::size_t> matchingPositions(const std::vector<QString>& texts, const QString& needle);

 private:
  struct Shared;
  std::vector<AllMemberInfoVO> allInfoArray_;
  QPointer<platform::ui::SearchBar> searchBar_;
  std::optional<MarketNames> allMarketInfoDictionary_;
  std::vector<std::string> tempPingYinArray_;
  std::shared_ptr<Shared> shared_;
};
