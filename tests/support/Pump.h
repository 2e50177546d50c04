#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Runs the main queue (the Qt event loop) until `condition` holds or the
// deadline passes. Returns whether the condition held.
bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(5));

// Runs the main queue for the given time, whatever happens.
void pumpFor(std::chrono::milliseconds duration);

}  // namespace testsupport
