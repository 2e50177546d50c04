#pragma once

#include <string_view>

namespace platform::text {

// A mobile number: the whole text matches "^1\d{10}$" (eleven digits, the
// first 1), nothing trimmed.
bool isMobilePhoneNumber(std::string_view text);

}  // namespace platform::text
