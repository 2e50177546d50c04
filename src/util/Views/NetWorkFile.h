#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Images.h"

// Files fetched over HTTP once and read from the Documents folder after:
// pictures (logos, icons, advertisements, news pictures) and the compressed
// K-line history files of the quotation feed.
//
// Every download is synchronous on the caller's thread: call these from a
// background queue and come back to the main queue with the result. Any
// thread may call them; none touches a widget. Cached files never expire.
//
// Where files go (D = platform::paths::documents()):
//   pictures       D/<folder>/<md5 of the whole address><.ext of its last path component>
//                  (<folder> is "images" unless the caller names one, e.g. "ADImages")
//   history files  D/KlineHistory/<host+port>/<the address's path>
// so two addresses never share a file, and nothing taken from an address can
// name a file outside its folder: a path segment "." or ".." makes the address
// refused, other segments are escaped (platform::paths::safeFileComponent).
//
// A download is written to a temporary file in the target folder and renamed
// into place, so a cached file always holds exactly one whole body; readers of
// the same file wait for each other, so one address is fetched once.
class NetWorkFile {
 public:
  struct Settings {
    // Time allowed for one blocking fetch of a whole body.
    std::chrono::milliseconds timeout{60000};
    // A larger body fails the download (nothing is written).
    std::size_t maxFileBytes = 32u * 1024u * 1024u;
    // Extra CA certificates (PEM) for https addresses; empty: the system's.
    std::string caFile;
  };
  static Settings settings();
  static void setSettings(Settings settings);

  static constexpr std::string_view kDefaultImageDirectory = "images";
  static constexpr std::string_view kHistoryDirectory = "KlineHistory";

  // The picture for `url` from "images", downloaded first when missing. The
  // application image "Placeholder" after a failed download (an address that
  // names no cache file counts as one); a null image for an empty address or a
  // file that does not decode.
  static platform::ui::Image getImageWithUrl(const std::string& url);
  // The same in the folder `directory` of Documents; a null image after a
  // failed download.
  static platform::ui::Image getImageWithUrl(const std::string& url, const std::string& directory);
  // The cached picture only; never downloads.
  static platform::ui::Image getLocalImageWithURL(const std::string& url);
  static platform::ui::Image getLocalImageWithURL(const std::string& url, const std::string& directory);
  // The cached picture reduced to fill `bounds` at `pixelRatio`
  // (platform::ui::Image::fittedToFill), kept reduced for the next call
  // (platform::ui::Image::fromFileFittedToFill); never downloads.
  static platform::ui::Image getLocalImageFittedToFill(const std::string& url, const std::string& directory,
                                                       QSizeF bounds, double pixelRatio);

  // The history file's bytes, downloaded first when missing; nothing after a
  // failed download or for an empty or unusable address.
  static std::optional<std::string> getNetWorkCacheFileInputStream(const std::string& url);
  // Removes the history file kept for `url` (a damaged one), when it exists.
  static void deleteErrorZipWithUrl(const std::string& url);

  // Fetches `url` and writes its body to saveDirectory/saveFileName (folders
  // created 0700, the file 0600). True when the file was fetched and written.
  // An error reply (a status outside 200-299), an empty body, a body over the
  // size cap or a file name that is not one plain component gives false.
  // Throws platform::Exception named "createDirectory fail" (the reason being
  // the file system's error) when the folder cannot be created.
  static bool downloadFileWithUrl(const std::string& url, const std::filesystem::path& saveDirectory,
                                  const std::string& saveFileName);

  // The cache file of a picture address; nothing for an address that is not
  // http or https with a host, or a folder name that is not one plain component.
  // Callers that download themselves use these paths too.
  static std::optional<std::filesystem::path> imageCachePath(
      const std::string& url, std::string_view directory = kDefaultImageDirectory);
  // The cache file of a history address; nothing for an address that is not
  // http or https with a host, ends in no file name, or has a "." or ".."
  // path segment (also percent-encoded).
  static std::optional<std::filesystem::path> historyCachePath(const std::string& url);
};
