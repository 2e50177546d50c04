/*
 * Keeps each secret in a small JSON file that holds the service, the account and the secret in
 * Base64. set() builds the record and writes it atomically; get() reads it back and gives out the
 * secret only after the record has parsed, matched the requested key and decoded. The three
 * operations take one process-wide mutex around their file access, so separate Keychain objects on
 * the same folder do not interleave. Encoding and parsing stay outside that lock.
 */
#include "platform/services/Keychain.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <mutex>
#include <system_error>

#include "platform/foundation/Paths.h"

namespace platform::services {
namespace {

// One lock for every keychain folder: items are tiny and rarely touched.
std::mutex& fileMutex() {
  static std::mutex m;
  return m;
}

QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

Keychain Keychain::standard() { return Keychain(paths::config() / "keychain"); }

Keychain::Keychain(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path Keychain::itemFile(std::string_view service, std::string_view account) const {
  return folder_ / (paths::joinedFileComponent({service, account}) + ".item");
}

std::optional<std::string> Keychain::get(std::string_view service, std::string_view account) const {
  std::string bytes;
  {
    std::lock_guard lock(fileMutex());
    if (!paths::readFile(itemFile(service, account), bytes)) return std::nullopt;
  }
  QJsonParseError error{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
  // A damaged record is reported like a missing one, so callers cannot tell the two apart.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject item = doc.object();
  // The type of "data" is tested because toString() gives an empty string for a missing or
  // non-text value, which would pass for an empty secret.
  if (item.value("service").toString() != qstr(service) ||
      item.value("account").toString() != qstr(account) || !item.value("data").isString()) {
    return std::nullopt;
  }
  // Strict decoding rejects the item on a bad character; the default mode would skip it and return
  // altered bytes.
  const auto decoded = QByteArray::fromBase64Encoding(item.value("data").toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return (*decoded).toStdString();
}

bool Keychain::set(std::string_view service, std::string_view account,
                   std::string_view secret) const {
  // Converting invalid UTF-8 puts replacement characters in the record, so it would no longer hold
  // the key as given. The secret needs no such check, since Base64 carries arbitrary bytes: "abc"
  // is stored as "YWJj".
  if (!QByteArrayView(service).isValidUtf8() || !QByteArrayView(account).isValidUtf8()) return false;
  QJsonObject item;
  item.insert("service", qstr(service));
  item.insert("account", qstr(account));
  item.insert("data", QString::fromLatin1(
                          QByteArray(secret.data(), static_cast<qsizetype>(secret.size())).toBase64()));
  const QByteArray json = QJsonDocument(item).toJson(QJsonDocument::Compact);
  std::lock_guard lock(fileMutex());
  // The folder is made on writing, so reading from a fresh keychain creates nothing.
  if (!paths::ensureDirectory(folder_)) return false;
  return paths::writeFileAtomically(itemFile(service, account),
                                    std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
}

bool Keychain::remove(std::string_view service, std::string_view account) const {
  std::lock_guard lock(fileMutex());
  std::error_code ec;
  std::filesystem::remove(itemFile(service, account), ec);
  // Removing a file that does not exist sets no error, so deleting an absent item also answers
  // true.
  return !ec;
}

}  // namespace platform::services
