#pragma once

// What the client's log file gained since a mark, and how often a text
// stands in it. Header only.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HttpTrade/Log/VelkLog.h"

namespace testsupport {

class LogMark {
 public:
  LogMark() : from_(size()) {}
  // The log written since the mark.
  std::string since() const {
    VelkLog::flush();
    std::ifstream in(VelkLog::fileLogger().filePath());
    in.seekg(static_cast<std::streamoff>(from_));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // How often `part` stands in what was written since the mark.
  std::size_t count(const std::string& part) const {
    const std::string text = since();
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
    return found;
  }

 private:
  static std::size_t size() {
    VelkLog::flush();
    std::error_code error;
    const auto bytes = std::filesystem::file_size(VelkLog::fileLogger().filePath(), error);
    return error ? 0 : static_cast<std::size_t>(bytes);
  }
  std::size_t from_;
};

}  // namespace testsupport
