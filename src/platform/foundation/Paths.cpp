#include "platform/foundation/Paths.h"

#include "platform/foundation/NumberText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace platform::app {
namespace {

struct Metadata {
  std::mutex mutex;
  std::string bundleIdentifier = "com.sarvolen.velk";
  std::string shortVersion = "3.0.0";
};

Metadata& metadata() {
  static Metadata instance;
  return instance;
}

}  // namespace

std::string bundleIdentifier() {
  auto& m = metadata();
  std::lock_guard lock(m.mutex);
  return m.bundleIdentifier;
}

std::string shortVersion() {
  auto& m = metadata();
  std::lock_guard lock(m.mutex);
  return m.shortVersion;
}

void setBundleIdentifier(std::string id) {
  auto& m = metadata();
  std::lock_guard lock(m.mutex);
  m.bundleIdentifier = std::move(id);
}

void setShortVersion(std::string version) {
  auto& m = metadata();
  std::lock_guard lock(m.mutex);
  m.shortVersion = std::move(version);
}

std::string executableName() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.filename().empty()) return exe.filename().string();
  if (QCoreApplication::instance()) {
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty()) return name.toStdString();
  }
  return "velk";
}

}  // namespace platform::app

namespace platform::paths {
namespace {

struct RootState {
  std::mutex mutex;
  std::optional<fs::path> root;  // set by setRoot()
};

RootState& rootState() {
  static RootState instance;
  return instance;
}

std::optional<fs::path> overriddenRoot() {
  auto& state = rootState();
  std::lock_guard lock(state.mutex);
  return state.root;
}

// The app's own folder of a standard location. Without an application name
// Qt gives the shared folder itself, so the bundle identifier is appended.
fs::path standardFolder(QStandardPaths::StandardLocation appLocation,
                        QStandardPaths::StandardLocation genericLocation) {
  QString folder;
  if (!QCoreApplication::applicationName().isEmpty()) {
    folder = QStandardPaths::writableLocation(appLocation);
  } else {
    const QString generic = QStandardPaths::writableLocation(genericLocation);
    if (!generic.isEmpty()) folder = generic + '/' + QString::fromStdString(app::bundleIdentifier());
  }
  if (folder.isEmpty()) {
    // No home folder at all: keep the files beside the working folder rather
    // than in a folder shared with other users.
    std::error_code ec;
    return fs::current_path(ec) / ("." + app::bundleIdentifier());
  }
  return fs::path(folder.toStdString());
}

fs::path dataRoot() {
  if (auto root = overriddenRoot()) return *root;
  return standardFolder(QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation);
}

fs::path cacheRoot() {
  if (auto root = overriddenRoot()) return *root;
  return standardFolder(QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation);
}

fs::path configRoot() {
  if (auto root = overriddenRoot()) return *root / "config";
  return standardFolder(QStandardPaths::AppConfigLocation, QStandardPaths::GenericConfigLocation);
}

// Creates one of the app's own folders and keeps it private to the user.
fs::path privateFolder(const fs::path& dir) {
  ensureDirectory(dir);
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) != 0700) {
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

bool isDirectory(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec);
}

// Makes a new file named `stem` and six random letters or digits (mode 0600;
// never an existing file or a link) open for writing; its path in `made`.
// Plain open(2) rather than mkostemp: ThreadSanitizer follows descriptors
// that open makes, and one it did not see made looks, once its number is
// used again, like a race between the threads that used that number.
int createUniqueFile(const std::string& stem, std::string& made) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = stem;
    for (int i = 0; i < 6; ++i) made.push_back(kLetters[::arc4random_uniform(sizeof kLetters - 1)]);
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void setRoot(const fs::path& root) {
  auto& state = rootState();
  {
    std::lock_guard lock(state.mutex);
    if (root.empty()) {
      state.root.reset();
    } else {
      std::error_code ec;
      const fs::path absolute = fs::absolute(root, ec);
      state.root = ec ? root : absolute;
    }
  }
  if (!root.empty()) privateFolder(*overriddenRoot());
}

fs::path documents() { return privateFolder(dataRoot() / "Documents"); }

fs::path tmp() { return privateFolder(cacheRoot() / "tmp"); }

fs::path buffer() { return privateFolder(tmp() / "buffer"); }

fs::path logs() { return privateFolder(tmp() / "logs"); }

fs::path config() { return privateFolder(configRoot()); }

fs::path resources() {
  if (const char* env = std::getenv("VELK_RESOURCES"); env && *env) return fs::path(env);
  if (const char* source = std::getenv("VELK_SOURCE_DIR"); source && *source) {
    const fs::path candidate = fs::path(source) / "resources";
    if (isDirectory(candidate)) return candidate;
  }
  // Beside the executable, or in a parent folder up to the checkout (the
  // folder holding CMakePresets.json) when running from a build tree. Looked
  // up once: bundles are asked for hundreds of times at start-up.
  static const fs::path found = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path exeDir = ec ? fs::current_path(ec) : exe.parent_path();
    fs::path dir = exeDir;
    for (int level = 0; level < 8 && !dir.empty(); ++level) {
      if (isDirectory(dir / "resources")) return dir / "resources";
      if (fs::exists(dir / "CMakePresets.json", ec)) break;
      const fs::path parent = dir.parent_path();
      if (parent == dir) break;
      dir = parent;
    }
    return exeDir / "resources";
  }();
  return found;
}

fs::path bundle(std::string_view bundleName) { return resources() / fs::path(bundleName); }

bool ensureDirectory(const fs::path& dir) {
  if (dir.empty()) return false;
  if (isDirectory(dir)) return true;
  // Create each missing level with 0700 (create_directories would use 0777 & ~umask).
  fs::path current;
  for (const auto& part : dir) {
    current /= part;
    if (isDirectory(current)) continue;
    if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return isDirectory(dir);
}

bool writeFileAtomically(const fs::path& file, std::string_view bytes) {
  if (file.empty() || file.filename().empty()) return false;
  const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!ensureDirectory(parent)) return false;

  const std::string name = file.filename().string();
  std::string tmpl;
  const int fd =
      createUniqueFile((parent / ((name.size() > 200 ? std::string(".velk") : "." + name) + ".tmp-")).string(), tmpl);
  if (fd < 0) return false;

  bool ok = ::fchmod(fd, 0600) == 0;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmpl.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dirFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool readFile(const fs::path& file, std::string& out) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string result;
  result.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    result.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out = std::move(result);
  return true;
}

namespace {

constexpr std::size_t kMaxComponent = 200;  // well under NAME_MAX (255)
constexpr std::size_t kKeptBeforeHash = 120;

bool keptAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == '@' || c == '=';
}

std::string sha256Hex(std::string_view text, int hexDigits) {
  const QByteArray digest = QCryptographicHash::hash(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                     QCryptographicHash::Sha256);
  return digest.toHex().left(hexDigits).toStdString();
}

// Cuts an escaped component at a character or escape boundary and adds a hash
// of `original`, so long texts stay unique and fit in a file name.
std::string capLength(std::string escaped, std::string_view original) {
  if (escaped.size() <= kMaxComponent) return escaped;
  std::size_t cut = 0;
  std::size_t i = 0;
  while (i < escaped.size()) {
    std::size_t step = 1;
    const auto c = static_cast<unsigned char>(escaped[i]);
    if (c == '%') {
      step = 3;
    } else if (c >= 0x80) {
      step = numtext::utf8CharLength(escaped, i);
      if (step == 0) step = 1;
    }
    if (i + step > kKeptBeforeHash) break;
    i += step;
    cut = i;
  }
  escaped.resize(cut);
  return escaped + "~" + sha256Hex(original, 32);
}

std::string escapeComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (text.empty()) return "%empty";
  std::string out;
  out.reserve(text.size());
  const auto escapeByte = [&](unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i == 0 && c == '.') {
      escapeByte(c);  // no "." / ".." and no hidden files
      ++i;
    } else if (keptAscii(c)) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t len = c >= 0x80 ? numtext::utf8CharLength(text, i) : 0; len > 0) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      escapeByte(c);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string safeFileComponent(std::string_view text) { return capLength(escapeComponent(text), text); }

std::string joinedFileComponent(std::initializer_list<std::string_view> parts) {
  std::string joined;
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) joined += '+';
    first = false;
    joined += escapeComponent(part);
  }
  if (joined.empty()) return escapeComponent({});
  const std::string whole = joined;
  return capLength(std::move(joined), whole);
}

}  // namespace platform::paths
