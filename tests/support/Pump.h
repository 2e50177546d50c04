#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace testsupport {

// Runs the main queue (the Qt event loop) until `condition` holds or the
// deadline passes. Returns whether the condition held.
bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(5));

// Runs the main queue for the given time, whatever happens.
void pumpFor(std::chrono::milliseconds duration);

// Waits, without running the main queue, until `condition` holds or the
// deadline passes. Returns whether the condition held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

// The permission bits of a file, 0 when it cannot be read.
unsigned fileMode(const std::filesystem::path& file);

}  // namespace testsupport
