#pragma once

#include <QPixmap>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// A resource bundle: a folder under paths::resources() holding strings.json
// (one JSON object, key -> text) and images (name.png, name@2x.png).
//
// Missing strings: localizedString() says so (nullopt); text() answers the
// key itself, as the phone's string lookup does. A module whose texts default
// to "" writes localizedString(key).value_or(""). Either way the key asked
// for is recorded (takeMissingKeys), so that a check can name every text a
// screen asked for and did not get.
//
// A bundle's texts are strings.json and its screen groups' tables
// (strings.<group>.json); one key belongs to one of them. A key given twice
// (in one file or in two), a value that is no text or a file that is no JSON
// object of texts is a fault of the bundle's tables (tableFaults): the first
// text of a key stays, and a warning names the fault when the tables are read.
class Bundle {
 public:
  // The application's own bundle: resources/Main.bundle.
  static Bundle main();
  // A module bundle by folder name, e.g. "QV_IssueBundle.bundle".
  static Bundle named(std::string_view folderName);
  explicit Bundle(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& path() const { return folder_; }
  bool exists() const;

  std::optional<std::string> localizedString(std::string_view key) const;
  // The text for `key`, or the key itself when the table lacks it.
  QString text(std::string_view key) const;

  // An image by name, with or without ".png", possibly in a subfolder
  // ("icons/close"). name@2x.png is preferred and shown at half its pixel
  // size, then name.png, then the drawing name.svg rendered at two pixels per
  // point; a null pixmap when none exists. Main thread only.
  QPixmap image(std::string_view name) const;
  // The file of a resource, when it exists inside the bundle. A ".png" or
  // ".jpg" name with no such file but a drawing "name.svg" gives the drawing.
  std::optional<std::filesystem::path> pathForResource(std::string_view name) const;

  // The faults of this bundle's string tables, one line each, naming the
  // file and the key; empty when they are sound.
  std::vector<std::string> tableFaults() const;

  // A key asked for that no table of its bundle holds.
  struct MissingKey {
    std::string bundle;  // the bundle's folder name, e.g. "QV_QuoteBundle.bundle"
    std::string key;
    bool operator==(const MissingKey&) const = default;
  };
  // The keys asked for and missing since the last call, each once, in the
  // order first asked; the record starts empty again. Any thread.
  static std::vector<MissingKey> takeMissingKeys();

  // Forgets the string tables read so far (tests that rewrite a bundle) and
  // the missing keys recorded.
  static void clearCache();

 private:
  std::filesystem::path folder_;
};

}  // namespace platform::ui
