/*
 * Builds the ordered list of paths to try for a module, without testing whether a file exists at
 * them.
 */
#include "platform/foundation/Modules.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::vector<std::string> moduleCandidates(const char* environmentVariable, const char* builtPath,
                                          std::string_view fileName) {
  std::vector<std::string> candidates;
  // An empty variable counts as unset.
  if (const char* env = environmentVariable ? std::getenv(environmentVariable) : nullptr; env && *env) {
    candidates.emplace_back(env);
    return candidates;
  }
  if (builtPath && *builtPath) candidates.emplace_back(builtPath);
  std::error_code error;
  // If the link cannot be read, the error code keeps this from throwing and the candidate is left
  // out.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) candidates.push_back((exe.parent_path() / fileName).string());
  return candidates;
}

}  // namespace platform
