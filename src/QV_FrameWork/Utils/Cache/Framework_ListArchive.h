#pragma once

// Root object of a list archive: the number of items under a count key of the
// archive's own and the items, in order, under "rec%d" from 0, each with its
// class. One registered root class per kind of file, so a reader knows the
// count key from the class name alone.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeManager/Services/TradeManager_TraderArchives.h"
#include "platform/foundation/KeyedArchive.h"

class Framework_ListArchive : public platform::Archivable {
 public:
  struct Kind {
    const char* className;
    const char* countKey;
  };
  static constexpr Kind kMembers{"Framework_MemberListArchive", "memberCount_new"};
  static constexpr Kind kMarkets{"Framework_MarketListArchive", "marketCount"};
  static constexpr Kind kZMarkets{"Framework_ZMarketListArchive", "zmarketCount_new"};
  // The trade account manager's trader list files, in its layout.
  static constexpr Kind kHistoryTraders{TradeManager_TraderArchives::kHistoryArchiveClass,
                                        TradeManager_TraderArchives::kHistoryCountKey};
  static constexpr Kind kBindingTraders{TradeManager_TraderArchives::kBindingArchiveClass,
                                        TradeManager_TraderArchives::kBindingCountKey};

  explicit Framework_ListArchive(Kind kind) : kind_(kind) {}

  std::vector<std::shared_ptr<platform::Archivable>> items;

  std::string archiveClassName() const override { return kind_.className; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;

  // The items of `file`; nothing when it is missing, unreadable, of another
  // kind or names a class the registry does not know. `error` gets the reason.
  static std::optional<std::vector<std::shared_ptr<platform::Archivable>>> read(Kind kind,
                                                                                const std::filesystem::path& file,
                                                                                std::string* error = nullptr);
  // Replaces `file` atomically (folders made when missing). False on failure,
  // the old file left as it was.
  static bool write(Kind kind, const std::filesystem::path& file,
                    const std::vector<std::shared_ptr<platform::Archivable>>& items);

 private:
  Kind kind_;
};

// The record items of a list that are of class T, as values, in order.
template <class T>
std::vector<T> Framework_itemsOfClass(const std::vector<std::shared_ptr<platform::Archivable>>& items) {
  std::vector<T> out;
  out.reserve(items.size());
  for (const auto& item : items)
    if (const auto* typed = dynamic_cast<const T*>(item.get())) out.push_back(*typed);
  return out;
}
