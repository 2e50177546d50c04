/*
 * Turns reply envelopes into records and back, with the record's field table driving both
 * directions. Reading checks the text, the root, REP and its name in turn, then hands REP to the
 * envelope reader; writing wraps the fields that appendFields produces. The archive helpers walk
 * the same kind of table but touch text fields alone, and the return-code helpers interpret
 * RETCODE text once a reply is filled.
 */
#include "HttpTrade/Record/ResponseVO.h"

#include <cstring>

#include "HttpTrade/Record/EnvelopeXml.h"
#include "HttpTrade/Record/RequestVO.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/NumberText.h"
#include "platform/text/Gb18030.h"
#include "util/Exception/VelkExceptions.h"

namespace {

constexpr const char* kParseFailed = "ParseXmlException";

}  // namespace

void ResponseVO::setValueFromXmlStr(std::string_view xml, const RequestVO* request) {
  if (!request) throw IllegalArgumentException("requestVO is nil");
  if (!request->delegate) throw IllegalArgumentException("protocol name is nil");
  const std::string requestName = request->delegate->getProtocolName();

  // Must come before parsing: the parser is told the input is UTF-8 and transcodes nothing, so bad
  // bytes would otherwise land in the fields.
  if (!platform::text::isValidUtf8(xml))
    throw ParseXmlException(kParseFailed, "Incorrect Error Returned text is not UTF-8 cannot decode");
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = velk::envelope::parse(doc, xml);
  // Text without a document element passes here, so that the root test below reports it with its
  // own message.
  if (!parsed && parsed.status != pugi::status_no_document_element)
    throw ParseXmlException(kParseFailed, std::string("Incorrect Error Returned ") + parsed.description() +
                                              " at offset " + std::to_string(parsed.offset));
  const pugi::xml_node root = doc.document_element();
  if (!root) throw ParseXmlException(" rootXMLElement is nil ", " rootXMLElement is nil ");
  const pugi::xml_node rep = root.child("REP");
  if (!rep)
    throw ParseXmlException(kParseFailed,
                            std::string("Get REP Node Error Returned no element REP under ") + root.name());
  const pugi::xml_attribute name = rep.attribute("name");
  if (!name) throw ParseXmlException(kParseFailed, "Get name Attribute Error Returned no attribute name on REP");
  if (requestName != name.value())
    throw ParseXmlException("protocolName inconsistent ", "request protocolName is " + requestName +
                                                              " response protocolName is " + name.value());
  // Runs last, so a reply refused above leaves the record untouched. Nesting that is too deep
  // throws midway and leaves it partly filled. Rows are appended to those already present, so
  // start from an empty record.
  velk::envelope::fillRecord(*this, rep);
}

std::string ResponseVO::getXmlString(std::string_view protocolName) const {
  using namespace velk::envelope;
  constexpr std::string_view kOpen = "<REP name='";
  constexpr std::string_view kClose = "</REP></VTQS_MOBILE>";
  std::string xml;
  // Each 2 counts the characters around a name: < and > for the root, '> after the protocol name.
  // Sizes are taken before escaping, so entities can still make the string grow.
  xml.reserve(kDeclaration.size() + kRootName.size() + 2 + kOpen.size() + protocolName.size() + 2 +
              fieldsSize(*this, false) + kClose.size());
  xml += kDeclaration;
  xml += '<';
  xml += kRootName;
  xml += '>';
  xml += kOpen;
  appendEscaped(xml, protocolName);
  xml += "'>";
  appendFields(xml, *this, false);
  xml += kClose;
  return xml;
}

void ResponseVO::encodeWithCoder(platform::KeyedArchiver& coder, const velk::VelkRecord& record) {
  for (const velk::FieldInfo& field : record.fieldTable().fields)
    if (field.kind == velk::FieldKind::Text) coder.encodeString(std::string(field.tag), field.constText(record));
}

void ResponseVO::initWithCoder(const platform::KeyedUnarchiver& coder, velk::VelkRecord& record) {
  for (const velk::FieldInfo& field : record.fieldTable().fields)
    if (field.kind == velk::FieldKind::Text) field.text(record) = coder.decodeString(std::string(field.tag));
}

const velk::FieldTable& ResponseVO::fieldTable() const {
  // Never destroyed, like the tables of VELK_RECORD: a worker may still read a reply at exit.
  static const velk::FieldTable& table = *new velk::FieldTable{"ResponseVO", {}};
  return table;
}

namespace velk {

// An absent code and a real "0" both give 0; hasRetCode tells them apart.
std::int64_t retCodeOf(const Text& retcode) {
  return retcode ? platform::numtext::longLongValue(*retcode) : 0;
}

// For " -12x" the blank and the sign are dropped and '1' gives true; "+ 5" gives false, since
// blanks are skipped only before the sign.
bool hasRetCode(const Text& retcode) {
  if (!retcode) return false;
  std::string_view text = *retcode;
  while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
    text.remove_prefix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

}  // namespace velk
