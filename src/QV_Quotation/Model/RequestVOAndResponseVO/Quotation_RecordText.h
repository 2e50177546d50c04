#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

// The log text of a quotation frame record: the class name, "{", then
// "<field>:<value>," for each field the record declares, then "}". An absent
// text is written as the empty one; numbers in the C locale; a list as
// "(item, item)" of its items' own texts, or "<Class>" per item for records
// that have none.
class Quotation_RecordText {
 public:
  explicit Quotation_RecordText(std::string_view className);

  template <std::integral T>
  Quotation_RecordText& field(std::string_view name, T value) {
    return raw(name, integer(static_cast<std::int64_t>(value)));
  }
  Quotation_RecordText& field(std::string_view name, float value);
  Quotation_RecordText& field(std::string_view name, double value);
  Quotation_RecordText& field(std::string_view name, const std::optional<std::string>& value);
  Quotation_RecordText& field(std::string_view name, const Quotation_CommodityInfo& value);
  Quotation_RecordText& field(std::string_view name, const std::vector<Quotation_CommodityInfo>& items);
  Quotation_RecordText& field(std::string_view name, const std::vector<std::optional<std::string>>& items);
  Quotation_RecordText& field(std::string_view name, const std::vector<std::int32_t>& items);
  // Items with a description() of their own.
  template <class T>
    requires requires(const T& item) { { item.description() } -> std::convertible_to<std::string>; }
  Quotation_RecordText& field(std::string_view name, const std::vector<T>& items) {
    std::vector<std::string> texts;
    texts.reserve(items.size());
    for (const T& item : items) texts.push_back(item.description());
    return raw(name, joined(texts));
  }
  // A nested record, or a list of records, without a text of its own.
  Quotation_RecordText& record(std::string_view name, std::string_view itemClass);
  template <class T>
  Quotation_RecordText& records(std::string_view name, const std::vector<T>& items, std::string_view itemClass) {
    return raw(name, joined(std::vector<std::string>(items.size(), "<" + std::string(itemClass) + ">")));
  }

  std::string text() const { return text_ + "}"; }

 private:
  Quotation_RecordText& raw(std::string_view name, const std::string& value);
  static std::string integer(std::int64_t value);
  static std::string joined(const std::vector<std::string>& texts);

  std::string text_;
};
