#pragma once

#include <cstdint>

// How many requests the process has sent, over every channel (the XML and
// binary exchanges, the quotation feed), counted when the request is handed
// to its channel. The interaction check reads it to tell whether a click sent
// something. Any thread.
namespace platform {

void noteRequestSent();
std::uint64_t requestsSent();

}  // namespace platform
