#pragma once

#include <string>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"

// The server side of the quotation frames: writes an answer record as the
// server sends it, one type byte and then the body, field for field in the
// order the client's readers take them. Lists go with their own size as the
// count.
namespace sim::quotation {

// The whole frame of `response`. Throws std::invalid_argument for a record
// type without a writer (there is none among the client's answers).
std::string frame(const Quotation_ResponseVO& response);

// Only the body (no type byte).
std::string body(const Quotation_ResponseVO& response);

}  // namespace sim::quotation
