#pragma once

#include <optional>
#include <string>
#include <string_view>

// GB18030 text over ICU converters. Our strings are UTF-8 everywhere else.
namespace platform::text {

// UTF-8 to GB18030 bytes; nothing when the input is not valid UTF-8.
std::optional<std::string> utf8ToGb18030(std::string_view utf8);
// GB18030 bytes to UTF-8; nothing when the bytes are not valid GB18030.
std::optional<std::string> gb18030ToUtf8(std::string_view gb);

// Loads ICU's GB18030 table now (the first conversion otherwise does). Any
// thread.
void loadGb18030Table();

// Whether the bytes are valid UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace platform::text
