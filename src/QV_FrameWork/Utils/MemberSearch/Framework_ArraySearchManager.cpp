/*
 * Filters members by the text of a search bar. The constructor builds one text per member and
 * publishes texts and members together as a snapshot; a search takes the current snapshot, matches
 * on the serial queue and hands its hits to the main queue. What queued work needs sits in a
 * shared block that the closures hold, so they can outlive the manager without touching it. A
 * generation counter, raised per search, decides whether a result is still delivered.
 */
#include "QV_FrameWork/Utils/MemberSearch/Framework_ArraySearchManager.h"

#include <mutex>

#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"

namespace {

// Empty parts are kept: "a||b" split at "|" gives three parts, and an empty text gives one empty
// part. The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

}  // namespace

// What a search reads: immutable once published, so a background search and
// the main thread never share anything mutable.
struct Framework_ArraySearchManager::Shared {
  // texts[i] belongs to members[i], so a match position serves directly as a member index.
  struct Snapshot {
    std::vector<QString> texts;
    std::vector<AllMemberInfoVO> members;
  };

  std::shared_ptr<platform::dispatch::Queue> queue = platform::dispatch::makeSerialQueue("velk.memberSearch");
  // Number of the newest search; a search whose own number differs is stale.
  std::atomic<std::uint64_t> generation{0};
  std::atomic<bool> alive{true};
  SearchFinishBlock block;  // called on the main queue only
  // Guards the snapshot pointer only; the snapshot itself is const once published.
  std::mutex mutex;
  std::shared_ptr<const Snapshot> snapshot;
};

Framework_ArraySearchManager::Framework_ArraySearchManager(std::vector<AllMemberInfoVO> allInfoArray,
                                                           platform::ui::SearchBar* searchBar,
                                                           SearchFinishBlock searchFinishBlock,
                                                           std::optional<MarketNames> marketNames)
    : allInfoArray_(std::move(allInfoArray)),
      searchBar_(searchBar),
      allMarketInfoDictionary_(std::move(marketNames)),
      shared_(std::make_shared<Shared>()) {
  shared_->block = std::move(searchFinishBlock);
  if (searchBar_) searchBar_->setDelegate(this);
  initTempPinYinArray();
}

Framework_ArraySearchManager::~Framework_ArraySearchManager() {
  shared_->alive = false;
  // Cleared only while the bar still points here, since another delegate may have taken it over.
  if (searchBar_ && searchBar_->delegate() == this) searchBar_->setDelegate(nullptr);
}

const Framework_ArraySearchManager::MarketNames& Framework_ArraySearchManager::allMarketInfoDictionary() {
  if (!allMarketInfoDictionary_) {
    MarketNames names;
    // Hold the snapshot: a temporary in the range would die before the loop.
    const auto markets = Framework_MemoryData::GetInstance()->allMarketInfoArray();
    // Markets without an ID are skipped, a missing name becomes empty text, and a later entry
    // replaces an earlier one with the same ID.
    for (const Orvane_MarketResponseRecVO& market : *markets)
      if (market.marketID) names[*market.marketID] = market.marketName.value_or("");
    allMarketInfoDictionary_ = std::move(names);
  }
  return *allMarketInfoDictionary_;
}

std::string Framework_ArraySearchManager::searchTextOf(AllMemberInfoVO& member, const MarketNames& marketNames) {
  std::vector<std::string> names;
  std::vector<std::string> codes;
  if (member.marketIDs) {
    std::string& ids = *member.marketIDs;
    const std::size_t first = ids.find_first_not_of(';');
    // ";;01|77;02|88;" becomes "01|77;02|88", and a text of semicolons alone becomes empty. This
    // must come before the split, whose views point into `ids`.
    ids = first == std::string::npos ? std::string() : ids.substr(first, ids.find_last_not_of(';') - first + 1);
    for (std::string_view item : split(ids, ';')) {
      const std::vector<std::string_view> parts = split(item, '|');
      // A code counts even when its market has no known name. If only "01" is known, as "North",
      // the IDs "01|77;02|88" and the name "Acme" give "North77;88Acme".
      if (parts.size() != 2) continue;
      codes.emplace_back(parts[1]);
      if (const auto it = marketNames.find(std::string(parts[0])); it != marketNames.end()) names.push_back(it->second);
    }
  }
  return joined(names, ",") + joined(codes, ";") + member.name.value_or("");
}

void Framework_ArraySearchManager::initTempPinYinArray() {
  const MarketNames& names = allMarketInfoDictionary();
  auto snapshot = std::make_shared<Shared::Snapshot>();
  tempPingYinArray_.clear();
  for (AllMemberInfoVO& member : allInfoArray_) {
    tempPingYinArray_.push_back(searchTextOf(member, names));
    snapshot->texts.push_back(QString::fromStdString(tempPingYinArray_.back()));
  }
  // Copied after the loop because searchTextOf trims the market IDs in place; results then carry
  // the trimmed form.
  snapshot->members = allInfoArray_;
  std::lock_guard lock(shared_->mutex);
  shared_->snapshot = std::move(snapshot);
}

std::vector<std::string> Framework_ArraySearchManager::searchTexts() const { return tempPingYinArray_; }

std::vector<std::size_t> Framework_ArraySearchManager::matchingPositions(const std::vector<QString>& texts,
                                                                         const QString& needle) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i].contains(needle, Qt::CaseInsensitive)) positions.push_back(i);
  return positions;
}

void Framework_ArraySearchManager::searchWithText(const std::string& text) {
  std::shared_ptr<const Shared::Snapshot> snapshot;
  {
    std::lock_guard lock(shared_->mutex);
    snapshot = shared_->snapshot;
  }
  // Raised when the search is requested, not when it runs, so searches still waiting in the queue
  // become stale at once.
  const std::uint64_t generation = ++shared_->generation;
  std::shared_ptr<Shared> shared = shared_;
  shared->queue->async([shared, snapshot, generation, needle = QString::fromStdString(text)] {
    // Overtaken by a newer search before it began: nothing to do.
    if (shared->generation != generation || !snapshot) return;
    std::vector<AllMemberInfoVO> found;
    if (needle.isEmpty()) {
      found = snapshot->members;
    } else {
      // Matches are taken by position, so members with equal texts are all found.
      for (std::size_t i : matchingPositions(snapshot->texts, needle)) found.push_back(snapshot->members[i]);
    }
    platform::dispatch::mainQueue().async([shared, generation, found = std::move(found)]() mutable {
      // Checked again here because a newer search may have started, or the manager been destroyed,
      // while this one was matching.
      if (!shared->alive || shared->generation != generation || !shared->block) return;
      shared->block(std::move(found));
    });
  });
}

bool Framework_ArraySearchManager::searchBarShouldBeginEditing(platform::ui::SearchBar& bar) {
  const QString text = bar.text();
  // Returning to a bar that still holds text repeats its search; an empty bar starts none.
  if (!text.isEmpty()) searchWithText(text.toStdString());
  return true;
}

void Framework_ArraySearchManager::searchBarTextDidEndEditing(platform::ui::SearchBar& bar) {
  searchBarShouldEndEditing(bar);
}

bool Framework_ArraySearchManager::searchBarShouldEndEditing(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(false);
  return true;
}

void Framework_ArraySearchManager::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  searchWithText(text.toStdString());
}
