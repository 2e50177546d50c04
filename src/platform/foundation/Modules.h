#pragma once

// Modules of this build that the client loads when first needed (the web
// engine, the system's network information), so that a launch that never
// needs them does not map their libraries.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where a module is looked for: the file named by `environmentVariable`
// alone when it is set (a path that does not load then leaves the client
// without the module); otherwise `builtPath`, where the build made it (may
// be null), then `fileName` beside the executable.
std::vector<std::string> moduleCandidates(const char* environmentVariable, const char* builtPath,
                                          std::string_view fileName);

}  // namespace platform
