#include "platform/ui/Bundle.h"

#include <QPixmapCache>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/ui/Images.h"

namespace platform::ui {

namespace fs = std::filesystem;

namespace {

// A bundle's texts and the faults of its tables.
struct Table {
  std::unordered_map<std::string, std::string> texts;
  std::vector<std::string> faults;
};

std::mutex gMutex;
std::map<fs::path, std::shared_ptr<const Table>> gTables;
// The keys asked for and missing, in the order first asked, and the same as a
// set so that each is recorded once.
std::vector<Bundle::MissingKey> gMissing;
std::set<std::pair<std::string, std::string>> gMissingSeen;

void addFault(Table& table, std::string fault) {
  qWarning("Bundle: %s", fault.c_str());
  table.faults.push_back(std::move(fault));
}

void readTableFile(const fs::path& file, Table& table) {
  std::string bytes;
  if (!paths::readFile(file, bytes)) return;
  const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
  // The parser keeps the last of two equal keys of an object; the keys of
  // the top-level object are counted as they are read, so that a key given
  // twice in one file is found too.
  std::vector<std::string> keys;
  const nlohmann::json::parser_callback_t seeKeys = [&keys](int depth, nlohmann::json::parse_event_t event,
                                                           nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string())
      keys.push_back(parsed.get<std::string>());
    return true;
  };
  nlohmann::json json = nlohmann::json::parse(bytes, seeKeys, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    addFault(table, name + " is not a JSON object of texts; its texts are missing");
    return;
  }
  std::set<std::string> inFile;
  for (const std::string& key : keys)
    if (!inFile.insert(key).second) addFault(table, name + ": \"" + key + "\" is defined twice in the file");
  for (auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      addFault(table, name + ": the value of \"" + key + "\" is not a text");
    } else if (!table.texts.emplace(key, value.get<std::string>()).second) {
      addFault(table, name + ": \"" + key + "\" is defined twice in the bundle; the first text stays");
    }
  }
}

// The bundle's texts: strings.json, then the tables of its screen groups
// (strings.<group>.json) in name order.
std::shared_ptr<const Table> readTable(const fs::path& folder) {
  auto table = std::make_shared<Table>();
  readTableFile(folder / "strings.json", *table);
  std::vector<fs::path> groups;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 13 && name.starts_with("strings.") && name.ends_with(".json")) groups.push_back(entry.path());
  }
  std::sort(groups.begin(), groups.end());
  for (const auto& file : groups) readTableFile(file, *table);
  return table;
}

std::shared_ptr<const Table> tableFor(const fs::path& folder) {
  std::lock_guard lock(gMutex);
  auto& slot = gTables[folder];
  if (!slot) slot = readTable(folder);
  return slot;
}

void recordMissing(const fs::path& folder, std::string_view key) {
  std::string bundle = folder.filename().string();
  std::lock_guard lock(gMutex);
  if (gMissingSeen.emplace(bundle, std::string(key)).second) gMissing.push_back({std::move(bundle), std::string(key)});
}

// A relative name that stays inside the bundle.
bool isInside(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute()) return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

}  // namespace

Bundle Bundle::main() { return Bundle(paths::bundle("Main.bundle")); }

Bundle Bundle::named(std::string_view folderName) { return Bundle(paths::bundle(folderName)); }

bool Bundle::exists() const {
  std::error_code ec;
  return fs::is_directory(folder_, ec);
}

std::optional<std::string> Bundle::localizedString(std::string_view key) const {
  const auto table = tableFor(folder_);
  auto it = table->texts.find(std::string(key));
  if (it == table->texts.end()) {
    recordMissing(folder_, key);
    return std::nullopt;
  }
  return it->second;
}

std::vector<std::string> Bundle::tableFaults() const { return tableFor(folder_)->faults; }

std::vector<Bundle::MissingKey> Bundle::takeMissingKeys() {
  std::lock_guard lock(gMutex);
  std::vector<MissingKey> taken;
  taken.swap(gMissing);
  gMissingSeen.clear();
  return taken;
}

QString Bundle::text(std::string_view key) const {
  const auto value = localizedString(key);
  const std::string& text = value ? *value : std::string(key);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name) const {
  const fs::path relative(name);
  if (!isInside(relative)) return std::nullopt;
  const fs::path file = folder_ / relative;
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) return file;
  // A picture drawn as SVG answers for its PNG or JPEG name (Image::fromFile renders it).
  if (file.extension() == ".png" || file.extension() == ".jpg") {
    fs::path drawing = file;
    drawing.replace_extension(".svg");
    if (fs::is_regular_file(drawing, ec)) return drawing;
  }
  return std::nullopt;
}

QPixmap Bundle::image(std::string_view name) const {
  std::string base(name);
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  for (const auto& [suffix, ratio] : {std::pair{"@2x.png", 2.0}, std::pair{".png", 1.0}}) {
    const auto file = pathForResource(base + suffix);
    // A drawing standing for the PNG name is rendered below, at its scale.
    if (!file || file->extension() == ".svg") continue;
    const QString key = QString::fromStdString(file->string());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
      pixmap = QPixmap::fromImage(Image::decodeFile(*file));
      if (pixmap.isNull()) continue;
      pixmap.setDevicePixelRatio(ratio);
      QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
  }
  if (const auto drawing = pathForResource(base + ".svg")) {
    const QString key = QString::fromStdString(drawing->string());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
      pixmap = Image::fromDrawing(*drawing).pixmap();
      if (pixmap.isNull()) return pixmap;
      QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
  }
  return QPixmap();
}

void Bundle::clearCache() {
  std::lock_guard lock(gMutex);
  gTables.clear();
  gMissing.clear();
  gMissingSeen.clear();
  QPixmapCache::clear();
}

}  // namespace platform::ui
