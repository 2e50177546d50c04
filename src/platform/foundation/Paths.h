#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

// App-private folders and application metadata.
//
// Every folder lives under one root: by default the app's folders in the
// user's data folder (Documents), cache folder (tmp, buffer, logs) and config
// folder (user defaults) as Qt's standard paths give them; a test points the whole root at a temporary folder with setRoot().
// Folders are created 0700 and files written through this layer 0600. The
// system's own temporary folder is never used.
namespace platform::paths {

// Puts Documents, tmp and its children and the config folder under `root`
// (created 0700). An empty path returns to the standard locations.
void setRoot(const std::filesystem::path& root);

std::filesystem::path documents();  // <data>/Documents
std::filesystem::path tmp();        // <cache>/tmp
std::filesystem::path buffer();     // <cache>/tmp/buffer (module caches)
std::filesystem::path logs();       // <cache>/tmp/logs (daily log files)
std::filesystem::path config();     // <config>: the user-defaults files
// Each getter above creates its folder (0700) when it is missing.

// Folder of the shipped resource bundles (resources/ of the checkout or the
// folder beside the executable; the VELK_RESOURCES environment variable wins).
std::filesystem::path resources();
std::filesystem::path bundle(std::string_view bundleName);  // resources()/bundleName

// Creates `dir` and missing parents with mode 0700. Returns false on failure.
bool ensureDirectory(const std::filesystem::path& dir);

// Writes `bytes` to `file` atomically (temporary file in the same folder,
// fsync, rename) with mode 0600; missing folders are created 0700. Returns
// false and leaves the old file on failure.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Reads a whole file; false when it cannot be read.
bool readFile(const std::filesystem::path& file, std::string& out);

// Turns outside text (server or user input) into one safe file-name
// component: it cannot name a parent folder or leave its folder. Letters,
// digits, "_-.@=" and well-formed UTF-8 stay as they are; every other byte
// (and a leading dot) becomes %XX; empty text becomes "%empty"; a result
// longer than 200 bytes is cut and ends in "~" and 128 bits of its SHA-256.
// Two different texts give two different components.
std::string safeFileComponent(std::string_view text);

// Escapes each part with safeFileComponent and joins them with "+", which
// never appears inside an escaped part, so ("a+b","c") and ("a","b+c") differ.
std::string joinedFileComponent(std::initializer_list<std::string_view> parts);

}  // namespace platform::paths

namespace platform::app {

std::string bundleIdentifier();  // "com.sarvolen.velk" unless set
std::string shortVersion();      // "3.0.0" unless set
std::string executableName();
void setBundleIdentifier(std::string id);
void setShortVersion(std::string version);

}  // namespace platform::app
