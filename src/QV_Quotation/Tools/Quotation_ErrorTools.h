#pragma once

#include <cstdint>
#include <string>

class ResponseVO;
class VelkError;

// The module's error alerts: the application's "promptInfo" alert with the
// given text and one "confirmButtonTitile" button that only closes it. The
// reply, the code and the error are accepted for the callers' convenience and
// change nothing.
class Quotation_ErrorTools {
 public:
  static void processErrorResponse(const ResponseVO* response, std::int64_t errorCode, const std::string& errorMsg);
  static void processNSError(const VelkError* error, const std::string& errorMsg);
};
