#include "HttpTrade/Record/EnvelopeXml.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "util/Exception/VelkExceptions.h"

namespace velk::envelope {

namespace {

// Records hold records only as far as their classes nest, except a row class
// that lists rows of its own class; this bounds the recursion such a class
// would let a reply drive.
constexpr int kMaxDepth = 200;

constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("&<>'\"")) t[c] = true;
  return t;
}();

// A node handle is one pointer. Reading it directly keeps the null tests of
// the reader's loops inline; the library's own tests are out-of-line calls.
struct NodeAccess : pugi::xml_node {
  static bool isNull(const pugi::xml_node& node) { return node.*(&NodeAccess::_root) == nullptr; }
};
bool isNull(const pugi::xml_node& node) { return NodeAccess::isNull(node); }

bool isText(pugi::xml_node node) {
  const auto type = node.type();
  return type == pugi::node_pcdata || type == pugi::node_cdata;
}

void setText(Text& field, const char* value, std::size_t size) {
  if (field)
    field->assign(value, size);
  else
    field.emplace(value, size);
}

// An element without children holds its text, if any, itself.
void assignText(Text& field, pugi::xml_node element) {
  if (isNull(element.first_child())) {
    const char* value = element.value();
    setText(field, value, std::strlen(value));
  } else {
    field = elementText(element);
  }
}

// Rows of one list mostly list the same elements in the same order. A hint
// remembers, per child position, the name seen there in the previous row and
// the fields it matched, so a row costs one name comparison per element.
struct Hint {
  std::string_view name;
  std::span<const FieldTable::Match> matches;
};
using Hints = std::vector<Hint>;

bool sameName(const char* name, std::string_view expected) {
  for (const char c : expected)
    if (*name++ != c) return false;  // also stops at the end of a shorter name
  return *name == '\0';
}

void fillRecordAt(VelkRecord& record, pugi::xml_node element, int depth, Hints* hints);

// The list step: a row for `first` and for every element after it in the
// same parent, whatever its name, appended behind rows already there.
void fillList(VelkRecord& holder, const FieldInfo& field, pugi::xml_node first, int depth) {
  std::size_t count = 0;
  for (pugi::xml_node n = first; !isNull(n); n = n.next_sibling())
    if (n.type() == pugi::node_element) ++count;
  field.reserveRows(holder, count);
  Hints hints;
  for (pugi::xml_node n = first; !isNull(n); n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    fillRecordAt(*field.appendRow(holder), n, depth + 1, &hints);
  }
}

void fillField(VelkRecord& record, const FieldInfo& field, pugi::xml_node child, int depth) {
  switch (field.kind) {
    case FieldKind::Text:
      assignText(field.text(record), child);
      break;
    case FieldKind::Record:
      fillRecordAt(*field.record(record, true), child, depth + 1, nullptr);
      break;
    case FieldKind::List:
      fillList(record, field, child, depth);
      break;
  }
}

// The field step in one pass over the children, in document order. Each field
// takes the first child bearing its tag; an alias field takes the first child
// bearing its short tag until a child bearing its full tag turns up. Fields
// are independent of each other, so this fills exactly what looking up each
// field's first matching child in declaration order would.
void fillRecordAt(VelkRecord& record, pugi::xml_node element, int depth, Hints* hints) {
  if (depth > kMaxDepth) throw ParseXmlException(" setValue error ", " records nest too deep ");
  const FieldTable& table = record.fieldTable();
  const std::size_t n = table.fields.size();
  if (n == 0) return;

  // Per field: 0 not filled, 1 filled from its short tag, 2 from its own tag.
  enum : std::uint8_t { kEmpty = 0, kByShortTag = 1, kByTag = 2 };
  std::array<std::uint8_t, 128> local;
  std::vector<std::uint8_t> heap;
  std::uint8_t* state = local.data();
  if (n > local.size()) {
    heap.resize(n);
    state = heap.data();
  }
  std::fill_n(state, n, kEmpty);

  std::size_t position = 0;
  // Only elements have names (the parse options keep no comments or
  // processing instructions), so text children match no field.
  for (pugi::xml_node child = element.first_child(); !isNull(child); child = child.next_sibling()) {
    const char* name = child.name();
    std::span<const FieldTable::Match> matches;
    if (!hints) {
      matches = table.matchesOf(name);
    } else if (position < hints->size() && sameName(name, (*hints)[position].name)) {
      matches = (*hints)[position++].matches;
    } else {
      const std::string_view fullName(name);
      matches = table.matchesOf(fullName);
      if (position < hints->size())
        (*hints)[position] = {fullName, matches};
      else
        hints->push_back({fullName, matches});
      ++position;
    }
    for (const FieldTable::Match& m : matches) {
      const std::uint8_t by = m.viaAlias ? kByShortTag : kByTag;
      if (state[m.field] >= by) continue;
      state[m.field] = by;
      fillField(record, table.fields[m.field], child, depth);
    }
  }
}

}  // namespace

pugi::xml_parse_result parse(pugi::xml_document& doc, std::string_view utf8) {
  return doc.load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8);
}

std::string elementText(pugi::xml_node element) {
  std::string text = element.value();
  // Document-order walk below `element` without recursion; an element's
  // value is the character data it begins with.
  pugi::xml_node node = element.first_child();
  while (node) {
    if (isText(node) || node.type() == pugi::node_element) text += node.value();
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (!node.next_sibling()) {
      node = node.parent();
      if (node == element) return text;
    }
    node = node.next_sibling();
  }
  return text;
}

void appendEscaped(std::string& out, std::string_view value) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (!kEscaped[static_cast<unsigned char>(c)]) continue;
    out.append(value.data() + start, i - start);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      default: out += "&quot;"; break;
    }
    start = i + 1;
  }
  out.append(value.data() + start, value.size() - start);
}

namespace {

void appendOpen(std::string& out, std::string_view name) {
  out += '<';
  out += name;
  out += '>';
}

void appendClose(std::string& out, std::string_view name) {
  out += "</";
  out += name;
  out += '>';
}

}  // namespace

void appendFields(std::string& out, const VelkRecord& record, bool absentAsEmpty) {
  for (const FieldInfo& field : record.fieldTable().fields) {
    switch (field.kind) {
      case FieldKind::Text: {
        const Text& value = field.constText(record);
        if (!value && !absentAsEmpty) break;
        appendOpen(out, field.wireTag);
        if (value) appendEscaped(out, *value);
        appendClose(out, field.wireTag);
        break;
      }
      case FieldKind::Record:
        if (const VelkRecord* nested = field.constRecord(record)) {
          appendOpen(out, field.wireTag);
          appendFields(out, *nested, absentAsEmpty);
          appendClose(out, field.wireTag);
        }
        break;
      case FieldKind::List: {
        const std::ptrdiff_t rows = field.rowCount(record);
        for (std::ptrdiff_t r = 0; r < rows; ++r) {
          appendOpen(out, field.wireTag);
          appendFields(out, *field.row(record, static_cast<std::size_t>(r)), absentAsEmpty);
          appendClose(out, field.wireTag);
        }
        break;
      }
    }
  }
}

std::size_t fieldsSize(const VelkRecord& record, bool absentAsEmpty) {
  std::size_t size = 0;
  for (const FieldInfo& field : record.fieldTable().fields) {
    const std::size_t tags = 2 * field.wireTag.size() + 5;
    switch (field.kind) {
      case FieldKind::Text:
        if (const Text& value = field.constText(record))
          size += tags + value->size();
        else if (absentAsEmpty)
          size += tags;
        break;
      case FieldKind::Record:
        if (const VelkRecord* nested = field.constRecord(record)) size += tags + fieldsSize(*nested, absentAsEmpty);
        break;
      case FieldKind::List: {
        const std::ptrdiff_t rows = field.rowCount(record);
        for (std::ptrdiff_t r = 0; r < rows; ++r)
          size += tags + fieldsSize(*field.row(record, static_cast<std::size_t>(r)), absentAsEmpty);
        break;
      }
    }
  }
  return size;
}

void fillRecord(VelkRecord& record, pugi::xml_node element) { fillRecordAt(record, element, 0, nullptr); }

}  // namespace velk::envelope
