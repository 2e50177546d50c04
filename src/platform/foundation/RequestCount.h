#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The requests the process has sent, by kind (an XML request's name, a
// binary or feed request's type), counted when the request is handed to its
// channel, whatever the channel (the XML and binary exchanges, the
// quotation feed). The interaction check reads them to tell whether a click
// sent something other than what the screen polls for by itself. Any thread.
namespace platform {

void noteRequestSent(std::string_view kind);
// Every kind sent so far with its count.
std::map<std::string, std::uint64_t> requestsSent();

}  // namespace platform
