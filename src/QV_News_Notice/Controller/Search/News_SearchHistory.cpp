/*
 * Keeps the keyword list by parsing the whole file into a vector, changing that vector and writing
 * it back whole. No state is held between calls, so the file is what links one screen's searches
 * to another's. Failures come back as an empty list or false.
 */
#include "QV_News_Notice/Controller/Search/News_SearchHistory.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

#include "platform/foundation/Paths.h"

namespace News_SearchHistory {

std::filesystem::path defaultPath() { return platform::paths::documents() / kFileName; }

std::vector<std::string> read(const std::filesystem::path& path) {
  std::vector<std::string> entries;
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return entries;
  QXmlStreamReader xml(&file);
  int depth = 0;  // array nesting: only strings of the top array count
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"array") {
        ++depth;
      } else if (xml.name() == u"string" && depth == 1) {
        // Consumes the closing string tag too; a child element inside the string raises a parse
        // error.
        entries.push_back(xml.readElementText().toStdString());
      }
    } else if (xml.isEndElement() && xml.name() == u"array") {
      --depth;
    }
  }
  // A file cut off halfway yields no entries rather than its first few.
  if (xml.hasError()) entries.clear();
  return entries;
}

bool write(const std::filesystem::path& path, const std::vector<std::string>& entries) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeDTD(QStringLiteral(
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
  xml.writeStartElement(QStringLiteral("plist"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("array"));
  for (const auto& entry : entries) xml.writeTextElement(QStringLiteral("string"), QString::fromStdString(entry));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  // Without commit the QSaveFile is discarded and the old file stays.
  return !xml.hasError() && file.commit();
}

// Erasing first keeps a repeat from pushing out another entry: b recorded into a, b, c gives b, a,
// c, while a new d gives d, a, b. The keyword must not refer to an element of entries, since
// erasing moves them.
void record(std::vector<std::string>& entries, const std::string& keyword) {
  entries.erase(std::remove(entries.begin(), entries.end(), keyword), entries.end());
  entries.insert(entries.begin(), keyword);
  if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
}

std::vector<std::string> recordInFile(const std::filesystem::path& path, const std::string& keyword) {
  auto entries = read(path);
  record(entries, keyword);
  write(path, entries);
  return entries;
}

}  // namespace News_SearchHistory
