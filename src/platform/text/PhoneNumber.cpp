/*
 * Checks text against one fixed pattern, compiled on first use and then kept.
 */
#include "platform/text/PhoneNumber.h"

#include "platform/text/Regex.h"

namespace platform::text {

bool isMobilePhoneNumber(std::string_view text) {
  static const Regex kPhone("^1\\d{10}$");
  return kPhone.matchesWhole(text);
}

}  // namespace platform::text
