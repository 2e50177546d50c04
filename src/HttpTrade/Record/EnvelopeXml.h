#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "HttpTrade/Record/VelkRecord.h"

// Pieces shared by the envelope writer, the envelope reader and the
// return-message filling. Internal to HttpTrade.
namespace velk::envelope {

inline constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='GBK' standalone='yes'?>";
inline constexpr std::string_view kRootName = "VTQS_MOBILE";

// Entities expanded, CDATA kept, and the blanks of an element that holds
// nothing but blanks kept as its text; blanks between elements are dropped.
// Character data that an element begins with is kept in the element itself
// (its value) rather than in a child node: a field element is one node.
inline constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Parses UTF-8 text as it is: the declared encoding is not looked at and
// nothing is transcoded (the channel has already decoded the bytes).
pugi::xml_parse_result parse(pugi::xml_document& doc, std::string_view utf8);

// The text of an element: its character data and CDATA content, those of
// nested elements included, in document order; empty when it has none.
// Character data kept in an element (kParseOptions) counts as its first.
std::string elementText(pugi::xml_node element);

// Appends `value` with & < > ' " written as entities.
void appendEscaped(std::string& out, std::string_view value);

// Appends one element per field of `record`'s own class, in declaration order,
// named by the field's wire tag. A nested record is written as an element
// holding its fields, a list as one element per row named by the list's tag.
// An absent text field is written as an empty element when `absentAsEmpty`,
// else left out; absent records and lists are left out.
void appendFields(std::string& out, const VelkRecord& record, bool absentAsEmpty);

// Bytes that appendFields will write at least (the size before escaping).
std::size_t fieldsSize(const VelkRecord& record, bool absentAsEmpty);

// Fills `record`'s own fields from the children of `element` (the reader's
// field step). Throws ParseXmlException when records nest deeper than the
// reader allows.
void fillRecord(VelkRecord& record, pugi::xml_node element);

}  // namespace velk::envelope
