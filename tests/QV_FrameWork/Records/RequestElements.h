#pragma once
// The REQ element of a request envelope, written and expected, for the
// record tests that compare a request's exact elements.

#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Record/RequestVO.h"

namespace recordtest {

using Elements = std::vector<std::pair<std::string, std::string>>;

// The exact REQ element that `name` with these children must be written as.
inline std::string reqElement(const std::string& name, const Elements& elements) {
  std::string out = "<REQ name='" + name + "'>";
  for (const auto& [tag, value] : elements) out += "<" + tag + ">" + value + "</" + tag + ">";
  return out + "</REQ>";
}

// The REQ element of a request's envelope as written.
inline std::string writtenReq(const RequestVO& request) {
  const std::string xml = request.getXmlString();
  const auto from = xml.find("<REQ");
  const auto to = xml.find("</REQ>");
  return from == std::string::npos || to == std::string::npos ? xml : xml.substr(from, to + 6 - from);
}

}  // namespace recordtest
