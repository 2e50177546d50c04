#pragma once
// JSON text as the platform's files store it.

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Compact JSON text. Text that is not UTF-8 cannot be written as JSON; its bad
// bytes become U+FFFD instead of failing the write.
inline std::string dumpJsonText(const nlohmann::json& json) {
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
