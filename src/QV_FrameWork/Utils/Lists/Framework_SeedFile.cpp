/*
 * Reads a bundled reply file whole and turns a failed read into an exception, which the list
 * uploaders catch to skip their update.
 */
#include "QV_FrameWork/Utils/Lists/Framework_SeedFile.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/Paths.h"

namespace framework_lists {

std::string readSeedFile(const std::string& fileName) {
  std::string text;
  if (!platform::paths::readFile(platform::paths::bundle("Main.bundle") / fileName, text))
    throw platform::Exception("NSInvalidArgumentException", "resource not readable: " + fileName);
  return text;
}

}  // namespace framework_lists
