/*
 * Builds a one-line text of a record, such as "Name{price:10.1,id:A,". The constructor writes the
 * class name and the opening brace; each field() overload turns its value into text and hands it
 * to raw(), which appends the pair to text_. Pairs appear in call order, and each call returns the
 * object so that calls can be chained.
 */
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RecordText.h"

#include <charconv>

#include "platform/foundation/NumberText.h"

Quotation_RecordText::Quotation_RecordText(std::string_view className) : text_(std::string(className) + "{") {}

Quotation_RecordText& Quotation_RecordText::raw(std::string_view name, const std::string& value) {
  // The comma follows each pair, the last one too. Values are not escaped, so a comma or colon
  // inside one looks like a separator.
  text_.append(name).append(":").append(value).append(",");
  return *this;
}

std::string Quotation_RecordText::integer(std::int64_t value) { return platform::numtext::integerText(value); }

// Two texts a and b give "(a, b)"; an empty list gives "()".
std::string Quotation_RecordText::joined(const std::vector<std::string>& texts) {
  std::string out = "(";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += texts[i];
  }
  return out + ")";
}

Quotation_RecordText& Quotation_RecordText::field(std::string_view name, float value) {
  // The float's own shortest digits (10.1, not 10.100000381...).
  char buffer[64];
  // The float overload is what keeps the digits short; widening the value to double first would
  // bring out the extra ones. The text is not terminated, so the string is built from the pointer
  // pair.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return raw(name, ec == std::errc() ? std::string(buffer, end) : platform::numtext::shortestText(value));
}

Quotation_RecordText& Quotation_RecordText::field(std::string_view name, double value) {
  return raw(name, platform::numtext::shortestText(value));
}

Quotation_RecordText& Quotation_RecordText::field(std::string_view name, const std::optional<std::string>& value) {
  // An absent string and an empty one look the same here.
  return raw(name, value.value_or(std::string()));
}

Quotation_RecordText& Quotation_RecordText::field(std::string_view name, const Quotation_CommodityInfo& value) {
  // Unlike a plain optional string, an absent ID shows as "(null)" here, because description()
  // writes it.
  return raw(name, value.description());
}

Quotation_RecordText& Quotation_RecordText::field(std::string_view name,
                                                  const std::vector<Quotation_CommodityInfo>& items) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (const auto& item : items) texts.push_back(item.description());
  return raw(name, joined(texts));
}

Quotation_RecordText& Quotation_RecordText::field(std::string_view name,
                                                  const std::vector<std::optional<std::string>>& items) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  // An absent item keeps its place as an empty text: a, none, b gives "(a, , b)".
  for (const auto& item : items) texts.push_back(item.value_or(std::string()));
  return raw(name, joined(texts));
}

Quotation_RecordText& Quotation_RecordText::field(std::string_view name, const std::vector<std::int32_t>& items) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (const std::int32_t item : items) texts.push_back(integer(item));
  return raw(name, joined(texts));
}

Quotation_RecordText& Quotation_RecordText::record(std::string_view name, std::string_view itemClass) {
  // Names only the class of the nested items, as in "rows:<Item>,"; their contents and number are
  // not written.
  return raw(name, "<" + std::string(itemClass) + ">");
}
