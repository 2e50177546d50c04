#pragma once

// The news search history: "searchHistory.plist" in the Documents folder, an
// XML property list holding an array of strings, most recent first, at most
// three entries, each once. Written atomically (a failed write leaves the
// previous file). Main thread.

#include <filesystem>
#include <string>
#include <vector>

namespace News_SearchHistory {

inline constexpr std::size_t kMaxEntries = 3;
inline constexpr const char* kFileName = "searchHistory.plist";

// <Documents>/searchHistory.plist
std::filesystem::path defaultPath();

// The entries of the file; empty when it is missing or does not read.
std::vector<std::string> read(const std::filesystem::path& path);
// Writes `entries` atomically; false when the file could not be written.
bool write(const std::filesystem::path& path, const std::vector<std::string>& entries);

// Puts `keyword` at the front (an equal entry moves there) and keeps the first three.
void record(std::vector<std::string>& entries, const std::string& keyword);
// Reads the file, records `keyword` and writes it back; the new history.
std::vector<std::string> recordInFile(const std::filesystem::path& path, const std::string& keyword);

}  // namespace News_SearchHistory
