#include "HttpTrade/Record/RequestVO.h"

#include "HttpTrade/Record/EnvelopeXml.h"
#include "util/Exception/VelkExceptions.h"

// The request envelope: declaration, VTQS_MOBILE, REQ named by the request,
// then one element per field in declaration order, with no blanks or line
// breaks between elements. Values are escaped, so no value can add elements.
std::string RequestVO::getXmlString() const {
  if (!delegate) throw IllegalArgumentException("delegate is nil ");
  const std::string name = delegate->getProtocolName();
  if (name.empty()) throw IllegalArgumentException("protocol name is nil");

  using namespace velk::envelope;
  constexpr std::string_view kOpen = "<REQ name='";
  constexpr std::string_view kClose = "</REQ></VTQS_MOBILE>";
  std::string xml;
  xml.reserve(kDeclaration.size() + kRootName.size() + 2 + kOpen.size() + name.size() + 2 +
              fieldsSize(*this, true) + kClose.size());
  xml += kDeclaration;
  xml += '<';
  xml += kRootName;
  xml += '>';
  xml += kOpen;
  appendEscaped(xml, name);
  xml += "'>";
  appendFields(xml, *this, true);
  xml += kClose;
  return xml;
}
