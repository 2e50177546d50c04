#pragma once

// A reply record read from the REP body of a trading servlet's envelope, as
// the channel reads it for the request `Request`. Header only.

#include <string>

namespace testsupport {

template <class Reply, class Request>
Reply readReply(const std::string& body) {
  Request request;
  Reply reply;
  reply.setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                               request.getProtocolName() + "'>" + body + "</REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

}  // namespace testsupport
