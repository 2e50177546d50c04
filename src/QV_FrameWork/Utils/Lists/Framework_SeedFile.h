#pragma once

#include <string>

namespace framework_lists {

// The text of a seed reply file of the application's bundle (Main.bundle).
// Throws platform::Exception "NSInvalidArgumentException" when it is missing
// or unreadable.
std::string readSeedFile(const std::string& fileName);

}  // namespace framework_lists
