/*
 * Reads the return code out of any reply through its RESULT record and builds the family's success
 * rules on that number. The plain rules accept a missing code as 0, while the confirmed ones also
 * demand that a code is there.
 */
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"

namespace orvane {

bool hasRetCode(const velk::Text& retcode) { return velk::hasRetCode(retcode); }

velk::Text retCodeText(const ResponseVO& reply) {
  const velk::VelkRecord* result = reply.resultRecord();
  if (!result) return std::nullopt;
  const velk::Text* retcode = result->textField("RETCODE");
  return retcode ? *retcode : std::nullopt;
}

std::int64_t retCodeOf(const ResponseVO& reply) { return velk::retCodeOf(retCodeText(reply)); }

bool hasRetCode(const ResponseVO& reply) { return hasRetCode(retCodeText(reply)); }

bool isZeroCode(const ResponseVO& reply) { return retCodeOf(reply) == 0; }

bool isNonNegativeCode(const ResponseVO& reply) { return retCodeOf(reply) >= 0; }

// The presence test must stay: without it, a RETCODE that is absent would read as 0 and pass.
bool isConfirmedZeroCode(const ResponseVO& reply) { return hasRetCode(reply) && retCodeOf(reply) == 0; }

bool isConfirmedNonNegativeCode(const ResponseVO& reply) { return hasRetCode(reply) && retCodeOf(reply) >= 0; }

namespace detail {

std::string hideLeadingRetCode(std::string description, std::string_view className, std::int64_t code) {
  std::string head = "<";
  head += className;
  head += "[retCode=";
  // Marks where the digits start: for class A and code 57 the head is "<A[retCode=57", and the two
  // characters from offset 11 are replaced.
  const std::size_t numberAt = head.size();
  head += std::to_string(code);
  if (description.starts_with(head))
    description.replace(numberAt, head.size() - numberAt, velk::kRedacted);
  return description;
}

}  // namespace detail
}  // namespace orvane
