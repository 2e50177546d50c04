#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpTrade/Record/ResponseVO.h"
#include "platform/foundation/KeyedArchive.h"

// A module's buffer files: the day's lists of one trader, kept as keyed
// archives in the buffer folder that the trading modules share.
//
// A file is named by the module's prefix, the trade mode, market, trader,
// the kind of list and the trade day, each part escaped (server text cannot
// leave the folder) and joined by "+", which no escaped part holds: market
// "1" with trader "23" and market "12" with trader "3" name two files. Only
// plain date text names a day ("20240102", "2024-01-02"). A module finds,
// deletes and wipes only names of its own prefix.

// Whose lists a file holds.
struct TradeKit_BufferOwner {
  std::string tradeModeID;
  std::string marketID;
  std::string traderID;
};

class TradeKit_BufferFiles {
 public:
  // Lists with fewer rows are not written (a file written earlier stays).
  static constexpr std::size_t kMinRowsWritten = 6;

  // `folder` empty: the shared buffer folder (platform::paths::buffer(),
  // read at each use).
  explicit TradeKit_BufferFiles(std::string prefix, std::filesystem::path folder = {});

  // Whether `day` is plain date text: eight digits, or yyyy-MM-dd.
  static bool isPlainDay(std::string_view day);
  // A settings key of `owner`: `base`, "+", then the escaped trade mode,
  // market and trader joined by "+".
  static std::string ownerKey(std::string_view base, const TradeKit_BufferOwner& owner);
  // A list's update time kept under the setting `key` of `owner`; 0 when
  // none is kept or the list holds no row (`held` false).
  static std::int64_t savedUpdateTime(const char* key, const TradeKit_BufferOwner& owner, bool held = true);

  std::filesystem::path folder() const;
  const std::string& prefix() const { return prefix_; }
  // The file of `owner`'s list `kind` on `day`; nothing when the day is not
  // plain date text.
  std::optional<std::filesystem::path> fileOf(const TradeKit_BufferOwner& owner, std::string_view kind,
                                              std::string_view day) const;
  // The same for a day that may be unknown (then nothing).
  std::optional<std::filesystem::path> dayFileOf(const TradeKit_BufferOwner& owner, std::string_view kind,
                                                 const std::optional<std::string>& day) const {
    if (!day) return std::nullopt;
    return fileOf(owner, kind, std::string_view(*day));
  }
  // Deletes the module's files of every day but `day` (any trader). A
  // missing folder is fine. Returns how many went.
  std::size_t deleteOtherDays(std::string_view day) const;
  // Deletes the module's files except those of the kinds in `keep`.
  std::size_t wipe(std::initializer_list<std::string_view> keep) const;

 private:
  struct Parts {
    std::string kind;
    std::string day;
  };
  // The kind and day of a file name of this module, or nothing.
  std::optional<Parts> partsOf(const std::string& fileName) const;
  template <class Doomed>
  std::size_t removeOwn(Doomed doomed) const;

  std::string prefix_;
  std::filesystem::path folder_;
};

// How one kind of list is kept in a keyed archive: the row count under
// `countKey` and row i under `entryKey` followed by i (from 0), each row an
// archived object of its record class holding its text fields under their
// tags. `archiveClass` names the root object of the file.
struct TradeKit_ListFormat {
  const char* archiveClass;
  const char* countKey;
  const char* entryKey;
};

// The untyped part of TradeKit_ListFile.
class TradeKit_ListArchive : public platform::Archivable {
 public:
  explicit TradeKit_ListArchive(TradeKit_ListFormat format) : format_(format) {}

  std::vector<std::unique_ptr<platform::Archivable>> items;

  std::string archiveClassName() const override { return format_.archiveClass; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;

  // Registers the format's root class (once per class name).
  static void registerFormat(TradeKit_ListFormat format);
  // The items of an archive, or nothing (and `error`) when it does not read
  // back whole or is of another format.
  static std::optional<std::vector<std::unique_ptr<platform::Archivable>>> parse(TradeKit_ListFormat format,
                                                                                 std::string_view bytes,
                                                                                 std::string* error);
  // The items of `file`: nothing when it is missing; a file that does not
  // read back is deleted and logged, and gives nothing.
  static std::optional<std::vector<std::unique_ptr<platform::Archivable>>> read(TradeKit_ListFormat format,
                                                                                const std::filesystem::path& file);
  // Writes atomically (folders made 0700); false, logged, on failure.
  static bool write(TradeKit_ListFormat format, const std::filesystem::path& file,
                    std::vector<std::unique_ptr<platform::Archivable>> items);

 private:
  TradeKit_ListFormat format_;
};

// A row record kept in a list archive under its class name.
template <class Row>
class TradeKit_ArchivedRow : public platform::Archivable {
 public:
  TradeKit_ArchivedRow() = default;
  explicit TradeKit_ArchivedRow(Row value) : row(std::move(value)) {}
  Row row;

  std::string archiveClassName() const override { return Row::staticFieldTable().className; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override { ResponseVO::encodeWithCoder(coder, row); }
  void initWithCoder(platform::KeyedUnarchiver& coder) override { ResponseVO::initWithCoder(coder, row); }

  // Registers the row class, once.
  static void registerClass() {
    static const bool registered = [] {
      platform::ArchiveRegistry::registerClass(Row::staticFieldTable().className,
                                               [] { return std::make_unique<TradeKit_ArchivedRow>(); });
      return true;
    }();
    (void)registered;
  }
};

// What saving a day's list did.
enum class TradeKit_Saved { Written, TooShort, Failed };

// One kind of list file of rows `Row`:
//
//   const TradeKit_ListFile<Issue_OrderInfo> orders({"Issue_OrderBuffer", "orderCount", "orderInfo"});
//   orders.write(file, rows);
//   std::optional<std::vector<Issue_OrderInfo>> back = orders.read(file);
template <class Row>
class TradeKit_ListFile {
 public:
  explicit TradeKit_ListFile(TradeKit_ListFormat format) : format_(format) {
    TradeKit_ListArchive::registerFormat(format_);
    TradeKit_ArchivedRow<Row>::registerClass();
  }

  TradeKit_ListFormat format() const { return format_; }

  // Nothing when the file is missing or does not read back (then deleted and logged).
  std::optional<std::vector<Row>> read(const std::filesystem::path& file) const {
    auto items = TradeKit_ListArchive::read(format_, file);
    if (!items) return std::nullopt;
    return rowsOf(std::move(*items));
  }
  // The rows of archive bytes; nothing when they do not read back whole.
  std::optional<std::vector<Row>> parse(std::string_view bytes, std::string* error = nullptr) const {
    auto items = TradeKit_ListArchive::parse(format_, bytes, error);
    if (!items) return std::nullopt;
    return rowsOf(std::move(*items));
  }
  // `rows`: any range of rows (a vector, a cache snapshot).
  template <class Range>
  bool write(const std::filesystem::path& file, const Range& rows) const {
    std::vector<std::unique_ptr<platform::Archivable>> items;
    items.reserve(rows.size());
    for (const Row& row : rows) items.push_back(std::make_unique<TradeKit_ArchivedRow<Row>>(row));
    return TradeKit_ListArchive::write(format_, file, std::move(items));
  }
  // Writes a day's list, only when it holds at least kMinRowsWritten rows.
  template <class Range>
  TradeKit_Saved save(const std::filesystem::path& file, const Range& rows) const {
    if (rows.size() < TradeKit_BufferFiles::kMinRowsWritten) return TradeKit_Saved::TooShort;
    return write(file, rows) ? TradeKit_Saved::Written : TradeKit_Saved::Failed;
  }

 private:
  // Rows of another class (a file of another kind) are left out.
  static std::vector<Row> rowsOf(std::vector<std::unique_ptr<platform::Archivable>> items) {
    std::vector<Row> rows;
    rows.reserve(items.size());
    for (auto& item : items)
      if (auto* typed = dynamic_cast<TradeKit_ArchivedRow<Row>*>(item.get())) rows.push_back(std::move(typed->row));
    return rows;
  }

  TradeKit_ListFormat format_;
};
