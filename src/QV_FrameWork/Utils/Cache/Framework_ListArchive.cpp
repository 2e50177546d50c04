/*
 * Saves and loads lists of archivable objects, with one C++ class serving several archive class
 * names. Each name is registered with a factory that already carries its Kind, so a decoded root
 * knows its count key before initWithCoder runs. Reading then checks that the file holds the kind
 * the caller asked for.
 */
#include "QV_FrameWork/Utils/Cache/Framework_ListArchive.h"

#include <cstring>

#include "platform/foundation/Paths.h"

namespace {

// The variable exists for its initialiser, which registers the kinds during static initialisation.
[[maybe_unused]] const bool registered = [] {
  for (const Framework_ListArchive::Kind kind :
       {Framework_ListArchive::kMembers, Framework_ListArchive::kMarkets, Framework_ListArchive::kZMarkets,
        Framework_ListArchive::kHistoryTraders, Framework_ListArchive::kBindingTraders}) {
    platform::ArchiveRegistry::registerClass(kind.className,
                                             [kind] { return std::make_unique<Framework_ListArchive>(kind); });
  }
  return true;
}();

std::string itemKey(std::int64_t index) { return "rec" + std::to_string(index); }

}  // namespace

void Framework_ListArchive::encodeWithCoder(platform::KeyedArchiver& coder) const {
  coder.encodeInt64(kind_.countKey, static_cast<std::int64_t>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i)
    coder.encodeObject(itemKey(static_cast<std::int64_t>(i)), items[i].get());
}

void Framework_ListArchive::initWithCoder(platform::KeyedUnarchiver& coder) {
  // The count was written as a 64-bit number and is read as a 32-bit one; a
  // count above the items held stops at the first missing item.
  const auto count = static_cast<std::int32_t>(coder.decodeInt64(kind_.countKey));
  // A zero or negative count gives an empty list. With count 3 but only rec0 and rec2 present,
  // just rec0 is loaded.
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<platform::Archivable> item = coder.decodeObject(itemKey(i));
    if (!item) break;
    items.push_back(std::move(item));
  }
}

std::optional<std::vector<std::shared_ptr<platform::Archivable>>> Framework_ListArchive::read(
    Kind kind, const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (error) *error = "no file";
    return std::nullopt;
  }
  std::string why;
  std::unique_ptr<platform::Archivable> root = platform::KeyedUnarchiver::unarchiveFromFile(file, &why);
  auto* list = dynamic_cast<Framework_ListArchive*>(root.get());
  // The cast alone can't tell a member list from a market list, as both are this class, so the
  // names are compared too, by text and not by pointer.
  if (!list || std::strcmp(list->kind_.className, kind.className) != 0) {
    if (error) *error = root ? "unexpected class " + root->archiveClassName() : why;
    return std::nullopt;
  }
  return std::move(list->items);
}

bool Framework_ListArchive::write(Kind kind, const std::filesystem::path& file,
                                  const std::vector<std::shared_ptr<platform::Archivable>>& items) {
  if (!platform::paths::ensureDirectory(file.parent_path())) return false;
  Framework_ListArchive root(kind);
  // Copies the pointers only; the records stay shared with the caller.
  root.items = items;
  return platform::KeyedArchiver::archiveToFile(root, file);
}
