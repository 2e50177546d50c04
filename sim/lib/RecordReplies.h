#pragma once
// Success replies built from the client's own reply records.

#include <cstdint>
#include <string>
#include <utility>

#include "HttpTrade/Record/ResponseVO.h"
#include "SimServer.h"

namespace sim {

// A RESULT record saying success: RETCODE "0" and an empty MESSAGE.
template <class Result>
Result okResult() {
  Result result;
  result.RETCODE = "0";
  result.MESSAGE = "";
  return result;
}

// A handler answering `name` with a reply holding only a success RESULT.
template <class ReplyRecord>
Handler plainSuccess(std::string name) {
  return [name = std::move(name)](const RecordedRequest&) {
    ReplyRecord reply;
    reply.result.emplace(okResult<typename decltype(reply.result)::value_type>());
    return Reply::xml(reply.getXmlString(name));
  };
}

// A reply record with its RESULT made and RETCODE and MESSAGE set.
template <class Rep>
Rep replyWithCode(std::string code, std::string message = "") {
  Rep reply;
  auto& result = reply.result.emplace();
  result.RETCODE = std::move(code);
  result.MESSAGE = std::move(message);
  return reply;
}
template <class Rep>
Rep replyWithCode(std::int64_t code, std::string message = "") {
  return replyWithCode<Rep>(std::to_string(code), std::move(message));
}

// The XML reply of a filled reply record.
inline Reply send(const ResponseVO& reply, const char* name) { return Reply::xml(reply.getXmlString(name)); }

}  // namespace sim
