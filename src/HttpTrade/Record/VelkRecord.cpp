/*
 * Builds the lookup index of a record class's field table and uses it for access to single fields
 * by tag and for the log line of a record. The constructor turns the field list into entries
 * sorted by name, and a lookup by tag goes through them to a field number. The accessor functions
 * stored under that number then reach the member inside the record. Lookups only read the table,
 * which does not change once constructed.
 */
#include "HttpTrade/Record/VelkRecord.h"
#include "HttpTrade/Record/RecordDescription.h"

#include "HttpTrade/Log/Secrets.h"
#include "HttpTrade/Record/ResponseVO.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace velk {

FieldTable::FieldTable(const char* name, std::vector<FieldInfo> tableFields)
    : className(name), fields(std::move(tableFields)) {
  // Match holds the field number in 32 bits, so a larger list is refused before the loop counter
  // could wrap.
  if (fields.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("too many fields in a record class");
  // A field adds at most two entries, its tag and its shortened name.
  index_.reserve(fields.size() * 2);
  for (std::uint32_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& f = fields[i];
    index_.push_back({f.tag, i, false});
    // Only text fields fall back to the shortened name when reading.
    if (f.isAlias && f.kind == FieldKind::Text) index_.push_back({f.wireTag, i, true});
  }
  // Stability keeps declaration order among equal names, which matchesOf promises. With
  // "L_SET_velk_alias" as field 0 and "L_SET" as field 1, the name "L_SET" yields field 0 via
  // alias, then field 1.
  std::stable_sort(index_.begin(), index_.end(),
                   [](const Match& a, const Match& b) { return a.name < b.name; });
}

std::span<const FieldTable::Match> FieldTable::matchesOf(std::string_view name) const {
  auto first = std::lower_bound(index_.begin(), index_.end(), name,
                                [](const Match& m, std::string_view n) { return m.name < n; });
  auto last = first;
  while (last != index_.end() && last->name == name) ++last;
  return {first, last};
}

int FieldTable::indexOfTag(std::string_view name) const {
  int found = -1;
  // Alias entries are skipped, so "L_SET" does not find a field tagged "L_SET_velk_alias"; that
  // one needs its full tag.
  for (const Match& m : matchesOf(name))
    if (!m.viaAlias && (found < 0 || static_cast<int>(m.field) < found)) found = static_cast<int>(m.field);
  return found;
}

Text* VelkRecord::textField(std::string_view tag) {
  const FieldTable& table = fieldTable();
  const int i = table.indexOfTag(tag);
  // The kind is tested first because makeField leaves the text accessors null for records and
  // lists.
  if (i < 0 || table.fields[i].kind != FieldKind::Text) return nullptr;
  return &table.fields[i].text(*this);
}

const Text* VelkRecord::textField(std::string_view tag) const {
  const FieldTable& table = fieldTable();
  const int i = table.indexOfTag(tag);
  if (i < 0 || table.fields[i].kind != FieldKind::Text) return nullptr;
  return &table.fields[i].constText(*this);
}

VelkRecord* VelkRecord::recordField(std::string_view tag, bool create) {
  const FieldTable& table = fieldTable();
  const int i = table.indexOfTag(tag);
  if (i < 0 || table.fields[i].kind != FieldKind::Record) return nullptr;
  return table.fields[i].record(*this, create);
}

const VelkRecord* VelkRecord::recordField(std::string_view tag) const {
  const FieldTable& table = fieldTable();
  const int i = table.indexOfTag(tag);
  if (i < 0 || table.fields[i].kind != FieldKind::Record) return nullptr;
  return table.fields[i].constRecord(*this);
}

}  // namespace velk

namespace velk {

std::string VelkRecord::description() const { return describeRecord(*this, {}); }

std::string describeRecord(const VelkRecord& record, const std::function<bool(std::string_view)>& hidden) {
  const FieldTable& table = record.fieldTable();
  std::string out = "<";
  out += table.className;
  out += '[';
  bool first = true;
  for (const FieldInfo& field : table.fields) {
    if (field.kind != FieldKind::Text) continue;
    if (!first) out += ',';
    first = false;
    const Text& value = field.constText(record);
    if (field.tag == "RETCODE") {
      out += "retCode=" + std::to_string(retCodeOf(value));
      continue;
    }
    // An empty hidden function tests false and is not called, which is how description() can pass
    // {}.
    const bool secret =
        isSecretKey(field.tag) || isSecretFieldName(field.accessor) || (hidden && hidden(field.accessor));
    // Only a member itself named MESSAGE is relabelled; one declared as (note, "MESSAGE") keeps
    // the label "note".
    const std::string_view label = field.tag == "MESSAGE" && field.accessor == "MESSAGE"
                                       ? std::string_view("retMessage")
                                       : field.accessor;
    // An absent secret is passed on as absent, so the log still tells a missing value from a
    // masked one.
    out += describeField(label, secret && value ? Text(std::string(kRedacted)) : value);
  }
  out += "]>";
  return out;
}

}  // namespace velk
