#pragma once

// Helpers shared by the records of the user-and-market service (the classes
// named Orvane_* and their rows). The records themselves are declared with the
// record macros; this header adds the return-code checks their success rules
// are built from and a description that hides further secret fields.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "HttpTrade/Log/Secrets.h"
#include "HttpTrade/Record/ResponseVO.h"

namespace orvane {

// The servlet path of the user-and-market service.
inline constexpr std::string_view kServletPath = "/orvane/communicateServlet";

// Whether a RETCODE text holds a return code: present, and a number after
// optional blanks and sign. An absent element, an empty one or "abc" does not.
bool hasRetCode(const velk::Text& retcode);

// The RETCODE text of a reply's RESULT record; absent when the reply has no
// RESULT or the RESULT no RETCODE.
velk::Text retCodeText(const ResponseVO& reply);
// The return code of a reply: the leading number of RETCODE, 0 when absent.
std::int64_t retCodeOf(const ResponseVO& reply);
bool hasRetCode(const ResponseVO& reply);

// The return-code rules of the family.
// Code 0 (an absent code reads as 0).
bool isZeroCode(const ResponseVO& reply);
// Code 0 or more (an absent code reads as 0).
bool isNonNegativeCode(const ResponseVO& reply);
// For requests that change something: RETCODE present and 0. A reply without
// a code is a protocol error, never a success.
bool isConfirmedZeroCode(const ResponseVO& reply);
// RETCODE present and 0 or more.
bool isConfirmedNonNegativeCode(const ResponseVO& reply);

namespace detail {
// Replaces the return code at the head of a base description ("<Class[retCode=N")
// with the redaction mark.
std::string hideLeadingRetCode(std::string description, std::string_view className, std::int64_t code);
}  // namespace detail

// The base description of `record` (see velk::VelkRecord::description) with the
// text fields tagged `hiddenTags` shown as "***" when present, and the return
// code shown as "***" when `hideRetCode` is set (for codes that carry a session ID).
template <class Record>
std::string describeHiding(const Record& record, std::initializer_list<std::string_view> hiddenTags,
                           bool hideRetCode = false) {
  Record copy = record;
  for (std::string_view tag : hiddenTags)
    if (velk::Text* field = copy.textField(tag); field && *field) *field = std::string(velk::kRedacted);
  std::string text = copy.velk::VelkRecord::description();
  if (!hideRetCode) return text;
  const velk::Text* retcode = record.textField("RETCODE");
  return detail::hideLeadingRetCode(std::move(text), record.className(),
                                    retcode ? velk::retCodeOf(*retcode) : 0);
}

}  // namespace orvane
