#pragma once

// The columns of the quote lists: each has a key, a caption from the module
// bundle, a design width and the server's sort code (-1: not sortable). The
// lists look a column up by its key when a title is tapped and send its code
// in the sort request; sort code 10 belongs to no column and is sent while no
// column is chosen.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Quotation_MultiQuoteItemInfo {
 public:
  using Table = std::map<std::string, Quotation_MultiQuoteItemInfo, std::less<>>;

  // The code sent while no sort column is chosen.
  static constexpr std::uint8_t kNoColumnSortCode = 10;

  Quotation_MultiQuoteItemInfo(std::string name, std::int32_t width, std::int32_t sortID)
      : name_(std::move(name)), width_(width), sortID_(sortID) {}

  const std::string& name() const { return name_; }
  std::int32_t width() const { return width_; }
  std::int32_t sortID() const { return sortID_; }
  bool isSortable() const { return sortID_ >= 0; }

  // The 22 columns, captions read from the module bundle now.
  static Table getHTItemInfo();
  // Column keys of each trade mode's rows, in order; "Name" is the fixed left
  // part of a row, the others scroll sideways.
  static std::vector<std::string> getAllIssueMultiQuoteItem();        // 20 columns
  static std::vector<std::string> getAllQuoteMultiQuoteItem();        // 10 columns
  static std::vector<std::string> getAllTimebargainMultiQuoteItem();  // 19 columns

  // The sort code of `key` in `table`: the column's code, or 10 when the key
  // is empty or has no column.
  static std::uint8_t sortCodeOf(const Table& table, const std::string& key);

 private:
  std::string name_;
  std::int32_t width_;
  std::int32_t sortID_;
};
