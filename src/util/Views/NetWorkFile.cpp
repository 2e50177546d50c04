/*
 * Downloads files over HTTP into folders below Documents and serves later requests from disk. A
 * request that may download derives the cache path from the address, takes that path's PathLock,
 * lets ensureCached look for the file before downloading, and then reads it. Local picture lookups
 * use the same paths but neither lock nor download. Settings and the HTTP client are shared by all
 * threads under gClientMutex. Failures come back as a null or placeholder image, an empty optional
 * or false; a folder that cannot be created raises an exception, which ensureCached turns into
 * false.
 */
#include "util/Views/NetWorkFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Bundle.h"

namespace fs = std::filesystem;

namespace {

// --- Settings and the shared client ---------------------------------------------------------

std::mutex gClientMutex;
NetWorkFile::Settings gSettings;
// Null until the first download and again after setSettings. Guarded by gClientMutex, like
// gSettings.
std::shared_ptr<platform::net::HttpClient> gClient;

// Copies the settings under the same lock that picks the client, so a download's timeout and its
// client's options belong together. The returned shared_ptr keeps the client alive for a running
// download even if setSettings drops gClient meanwhile.
std::shared_ptr<platform::net::HttpClient> client(NetWorkFile::Settings& settingsOut) {
  std::lock_guard lock(gClientMutex);
  if (!gClient) {
    platform::net::HttpClientOptions options;
    options.caFile = gSettings.caFile;
    options.maxBodyBytes = gSettings.maxFileBytes;
    gClient = std::make_shared<platform::net::HttpClient>(options);
  }
  settingsOut = gSettings;
  return gClient;
}

// --- One writer per cache file --------------------------------------------------------------

// Readers of the same cache file take turns, so a file missing for two of
// them is fetched by the first and read from disk by the second.
class PathLock {
 public:
  // The registry keeps weak pointers only; the PathLocks holding or awaiting a path own its mutex.
  // The first one creates it, later ones find it. The mutex is not recursive, so a thread must not
  // lock a path it already holds.
  explicit PathLock(const fs::path& file) : key_(file.string()) {
    {
      std::lock_guard lock(registryMutex());
      auto& slot = registry()[key_];
      mutex_ = slot.lock();
      if (!mutex_) {
        mutex_ = std::make_shared<std::mutex>();
        slot = mutex_;
      }
    }
    // Waits outside the registry's lock; otherwise one slow download would hold up locks on every
    // other path.
    mutex_->lock();
  }
  ~PathLock() {
    mutex_->unlock();
    std::lock_guard lock(registryMutex());
    // Own reference goes first, or the entry could never look expired. A waiting PathLock already
    // shares the mutex, so the entry then survives for it and the last one to leave erases it.
    mutex_.reset();
    auto it = registry().find(key_);
    if (it != registry().end() && it->second.expired()) registry().erase(it);
  }
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;

 private:
  static std::mutex& registryMutex() {
    static std::mutex m;
    return m;
  }
  static std::map<std::string, std::weak_ptr<std::mutex>>& registry() {
    static std::map<std::string, std::weak_ptr<std::mutex>> r;
    return r;
  }
  // Compared as text: two spellings of one path would get two separate locks.
  std::string key_;
  std::shared_ptr<std::mutex> mutex_;
};

// --- Addresses ------------------------------------------------------------------------------

struct ParsedUrl {
  std::string host;
  int port = 0;
  std::vector<std::string> segments;  // the path's non-empty segments, percent-encoded
  std::string query;
};

// Normalises what the history path is built from: the host is lower-cased and a missing port
// filled in, so an https address without a port and one with 443 agree. Empty path segments are
// dropped: "/a//b/" gives "a" and "b".
std::optional<ParsedUrl> parseUrl(const std::string& url) {
  if (url.empty()) return std::nullopt;
  const QUrl u(QString::fromStdString(url), QUrl::TolerantMode);
  if (!u.isValid()) return std::nullopt;
  const QString scheme = u.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  ParsedUrl parsed;
  parsed.host = u.host(QUrl::FullyEncoded).toLower().toStdString();
  if (parsed.host.empty()) return std::nullopt;
  parsed.port = u.port(scheme == QLatin1String("https") ? 443 : 80);
  const QString path = u.path(QUrl::FullyEncoded);
  for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    parsed.segments.push_back(segment.toStdString());
  }
  if (u.hasQuery()) parsed.query = u.query(QUrl::FullyEncoded).toStdString();
  return parsed;
}

// A segment that names the folder itself or its parent, also when percent-encoded.
bool isDotSegment(const std::string& segment) {
  const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray::fromStdString(segment));
  return decoded == "." || decoded == ".." || segment == "." || segment == "..";
}

// One plain file-name component: what safeFileComponent leaves unchanged.
bool isPlainComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && platform::paths::safeFileComponent(name) == name;
}

// ".png" for ".../logo.png": a short alphanumeric extension of the last path segment, else "".
std::string extensionOf(const ParsedUrl& url) {
  if (url.segments.empty()) return {};
  const std::string& last = url.segments.back();
  const auto dot = last.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  const std::string ext = last.substr(dot + 1);
  if (ext.empty() || ext.size() > 8) return {};
  if (!std::all_of(ext.begin(), ext.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) return {};
  return "." + ext;
}

// --- Reading ----------------------------------------------------------------------------------

bool fileExists(const fs::path& file) {
  // The error_code form does not throw on a file system error; such a file counts as missing.
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

platform::ui::Image decodeImage(const fs::path& file) {
  std::string bytes;
  if (!platform::paths::readFile(file, bytes)) return {};
  QImage image = platform::ui::Image::decodeBytes(QByteArray::fromStdString(bytes));
  if (image.isNull()) return {};
  return platform::ui::Image(std::move(image), 1.0);
}

// Makes sure `file` is on disk: already there, or downloaded now. The
// caller holds the file's PathLock.
bool ensureCached(const std::string& url, const fs::path& file) {
  // Looked up under the caller's lock, so a thread that waited for another's download finds the
  // file here and skips its own.
  if (fileExists(file)) return true;
  try {
    return NetWorkFile::downloadFileWithUrl(url, file.parent_path(), file.filename().string());
  } catch (const platform::Exception& e) {
    PLATFORM_LOG_ERROR("%s: %s", e.name().c_str(), e.reason().c_str());
    return false;
  }
}

// The placeholder stands in for a failed download only. A cached file that does not decode gives a
// null image whatever `placeholderOnFailure` says.
platform::ui::Image fetchImage(const std::string& url, std::string_view directory, bool placeholderOnFailure) {
  if (url.empty()) return {};
  // An address that names no cache file (not http or https, no host) or a
  // folder name that is not plain fails like a download.
  const auto file = NetWorkFile::imageCachePath(url, directory);
  bool cached = false;
  if (file) {
    // Held for the fetch alone; decoding runs after release, so other readers of the picture need
    // not wait for it.
    PathLock lock(*file);
    cached = ensureCached(url, *file);
  }
  // `cached` is true only when `file` has a value, which makes the dereference valid.
  if (cached) return decodeImage(*file);
  PLATFORM_LOG_ERROR("###图片下载失败");
  if (!placeholderOnFailure) return {};
  return platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / "Placeholder");
}

// Takes no PathLock, so it never waits for a download in progress; until the finished file is
// renamed into place, the picture counts as missing.
platform::ui::Image localImage(const std::string& url, std::string_view directory) {
  const auto file = NetWorkFile::imageCachePath(url, directory);
  if (!file || !fileExists(*file)) return {};
  return decodeImage(*file);
}

}  // namespace

NetWorkFile::Settings NetWorkFile::settings() {
  std::lock_guard lock(gClientMutex);
  return gSettings;
}

void NetWorkFile::setSettings(Settings settings) {
  std::lock_guard lock(gClientMutex);
  gSettings = std::move(settings);
  gClient.reset();  // the next download makes a client with the new options
}

// The hash covers the whole address, query included: "logo.png?v=1" and "logo.png?v=2" get two
// files, both ending in ".png".
std::optional<fs::path> NetWorkFile::imageCachePath(const std::string& url, std::string_view directory) {
  if (!isPlainComponent(directory)) return std::nullopt;
  const auto parsed = parseUrl(url);
  if (!parsed) return std::nullopt;
  return platform::paths::documents() / std::string(directory) /
         (platform::crypto::md5Hex(url) + extensionOf(*parsed));
}

// Mirrors the address's path as folders: "/day/x.zip" becomes the host and port folder, then
// "day", then "x.zip". A query is joined to the last name, so the same path with another query
// gets its own file.
std::optional<fs::path> NetWorkFile::historyCachePath(const std::string& url) {
  const auto parsed = parseUrl(url);
  if (!parsed || parsed->segments.empty()) return std::nullopt;
  // One dot segment anywhere refuses the whole address, before any path is built.
  if (std::any_of(parsed->segments.begin(), parsed->segments.end(), isDotSegment)) return std::nullopt;
  fs::path file = platform::paths::documents() / std::string(kHistoryDirectory) /
                  platform::paths::joinedFileComponent({parsed->host, std::to_string(parsed->port)});
  for (std::size_t i = 0; i + 1 < parsed->segments.size(); ++i) {
    file /= platform::paths::safeFileComponent(parsed->segments[i]);
  }
  const std::string& last = parsed->segments.back();
  file /= parsed->query.empty() ? platform::paths::safeFileComponent(last)
                                : platform::paths::joinedFileComponent({last, parsed->query});
  return file;
}

platform::ui::Image NetWorkFile::getImageWithUrl(const std::string& url) {
  return fetchImage(url, kDefaultImageDirectory, true);
}

// Returns a null image where the one-argument form gives the placeholder, so a caller can put its
// own picture there.
platform::ui::Image NetWorkFile::getImageWithUrl(const std::string& url, const std::string& directory) {
  return fetchImage(url, directory, false);
}

platform::ui::Image NetWorkFile::getLocalImageWithURL(const std::string& url) {
  return localImage(url, kDefaultImageDirectory);
}

platform::ui::Image NetWorkFile::getLocalImageWithURL(const std::string& url, const std::string& directory) {
  return localImage(url, directory);
}

platform::ui::Image NetWorkFile::getLocalImageFittedToFill(const std::string& url, const std::string& directory,
                                                           QSizeF bounds, double pixelRatio) {
  const auto file = NetWorkFile::imageCachePath(url, directory);
  if (!file || !fileExists(*file)) return {};
  return platform::ui::Image::fromFileFittedToFill(*file, bounds, pixelRatio);
}

std::optional<std::string> NetWorkFile::getNetWorkCacheFileInputStream(const std::string& url) {
  if (url.empty()) return std::nullopt;
  const auto file = historyCachePath(url);
  if (!file) {
    PLATFORM_LOG_ERROR("###文件下载失败 error:%s", "the address cannot name a cache file");
    return std::nullopt;
  }
  // Held through the read as well, so deleteErrorZipWithUrl, which takes the same lock, cannot
  // remove the file between the check and the read.
  PathLock lock(*file);
  if (!ensureCached(url, *file)) return std::nullopt;
  std::string bytes;
  if (!platform::paths::readFile(*file, bytes)) return std::nullopt;
  return bytes;
}

// With the file gone, the next getNetWorkCacheFileInputStream for this address downloads it again.
// A failed removal is ignored.
void NetWorkFile::deleteErrorZipWithUrl(const std::string& url) {
  const auto file = historyCachePath(url);
  if (!file) return;
  PathLock lock(*file);
  std::error_code ec;
  fs::remove(*file, ec);
}

// Fetches even when the target exists and takes no PathLock itself; ensureCached adds the lookup,
// and its callers the lock.
bool NetWorkFile::downloadFileWithUrl(const std::string& url, const fs::path& saveDirectory,
                                      const std::string& saveFileName) {
  // Keeps the target directly inside saveDirectory: a name with a slash could lead elsewhere, and
  // an absolute one would replace the folder when joined. A NUL would cut the name short in C file
  // calls.
  if (url.empty() || saveDirectory.empty() || saveFileName.empty() || saveFileName == "." ||
      saveFileName == ".." || saveFileName.find('/') != std::string::npos ||
      saveFileName.find('\0') != std::string::npos) {
    PLATFORM_LOG_ERROR("###文件下载失败 error:%s", "no address or no plain file name");
    return false;
  }

  Settings settings;
  const auto http = client(settings);
  const auto result = http->get(url, {}, settings.timeout, true);
  // Stays empty on success; the first check that fails fills it. A 404 gives "HTTP status 404", a
  // 200 without content "empty body". Nothing has touched the disk by then.
  std::string error;
  if (!result.ok) {
    error = result.errorText.empty() ? "error " + std::to_string(result.errorCode) : result.errorText;
  } else if (result.response.status < 200 || result.response.status > 299) {
    error = "HTTP status " + std::to_string(result.response.status);
  } else if (result.response.body.empty()) {
    error = "empty body";
  }
  if (!error.empty()) {
    PLATFORM_LOG_ERROR("###文件下载失败 error:%s", error.c_str());
    return false;
  }

  if (!platform::paths::ensureDirectory(saveDirectory)) {
    // ensureDirectory tells only that it failed, so the creation is tried again just to get the
    // system's error text. The exception is thrown even if this second try succeeds.
    std::error_code ec;
    fs::create_directories(saveDirectory, ec);
    throw platform::Exception("createDirectory fail",
                              ec ? ec.message() : "cannot create the folder " + saveDirectory.string());
  }
  if (!platform::paths::writeFileAtomically(saveDirectory / saveFileName, result.response.body)) {
    PLATFORM_LOG_ERROR("###文件下载失败 error:%s", "the file could not be written");
    return false;
  }
  return true;
}
