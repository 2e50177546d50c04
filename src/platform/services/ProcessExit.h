#pragma once

#include <cstdint>
#include <functional>

// Ending the application on purpose (after a fatal alert, a forced logout).
//
// exitApplication runs the registered flush hooks (the log facility's, for
// example), newest first, then calls the exit function. The default exit
// function flushes C stdio and ends the process at once with the code,
// without running static destructors: other threads may still be running,
// and anything that must reach the disk is written by a hook. Tests replace
// the exit function so the process goes on.
namespace platform {

using ExitHookToken = std::uint64_t;
using ExitFunction = std::function<void(int code)>;

// Registers a hook run by exitApplication. A hook that throws is skipped.
ExitHookToken addExitHook(std::function<void()> hook);
void removeExitHook(ExitHookToken token);

// Replaces the exit function and returns the previous one; an empty function
// restores the default.
ExitFunction setExitFunction(ExitFunction exitFunction);

// Runs the hooks, then the exit function. Does not return unless the exit
// function does. A call made from inside a hook returns at once: the exit
// already under way ends the process.
void exitApplication(int code);

}  // namespace platform
