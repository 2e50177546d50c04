/*
 * Supplies message texts for replies that carry only a return code. The template table is read
 * from an enciphered file on first use, by way of Base64 decoding, DES decryption and JSON
 * parsing, and is then shared under a mutex as an immutable map. When a reply lacks its message,
 * the code selects a template and the arguments found in the reply's XML fill its slots. Encoding
 * and encryption run the same path backwards to produce such a file.
 */
#include "HttpTrade/ReturnMessage/HttpTradeMemorydata.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/Record/EnvelopeXml.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Paths.h"
#include "platform/text/Gb18030.h"

namespace {

constexpr std::string_view kSlot = "%s";
constexpr std::size_t kGroupsPerBlank = 15;

}  // namespace

HttpTradeMemorydata& HttpTradeMemorydata::getInstance() {
  static HttpTradeMemorydata instance(platform::paths::bundle("HttpTradeBundle.bundle") / "encryption.txt");
  // The static initialiser runs once per process, so only the first call loads here; if that
  // fails, the next returnMessageInfoDic() call tries again.
  static const bool loaded [[maybe_unused]] = (instance.returnMessageInfoDic(), true);
  return instance;
}

HttpTradeMemorydata::HttpTradeMemorydata(std::filesystem::path file) : file_(std::move(file)) {}

std::shared_ptr<const HttpTradeMemorydata::Table> HttpTradeMemorydata::returnMessageInfoDic() {
  // Loading under the lock: two queues never load or store at the same time.
  std::lock_guard lock(mutex_);
  // A failed load leaves the pointer null, which is what makes a later call retry. Callers get
  // their own shared_ptr, so a table they hold outlives its replacement.
  if (!table_) table_ = load();
  return table_;
}

void HttpTradeMemorydata::setReturnMessageInfoDic(std::shared_ptr<const Table> table) {
  std::lock_guard lock(mutex_);
  table_ = std::move(table);
}

std::shared_ptr<const HttpTradeMemorydata::Table> HttpTradeMemorydata::load() const {
  std::string text;
  if (!platform::paths::readFile(file_, text)) return nullptr;
  // The key is read at load time, so a changed setting has no effect on a table already loaded.
  const std::optional<std::string> plain = decryptUseDES(text, HttpTradeSettings::current().returnMessageKey);
  if (!plain || plain->empty()) return nullptr;
  // Without exceptions, malformed text gives a discarded value, which is not an object and so
  // fails the next check.
  const nlohmann::json json = nlohmann::json::parse(*plain, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return nullptr;
  auto table = std::make_shared<Table>();
  // Entries whose value is not a string are skipped without rejecting the rest of the table.
  for (const auto& [code, message] : json.items())
    if (message.is_string()) table->emplace(code, message.get<std::string>());
  return table;
}

std::optional<std::string> HttpTradeMemorydata::decryptUseDES(std::string_view text, std::string_view key) {
  const std::optional<std::string> cipher = decode(text);
  if (!cipher) return std::nullopt;
  std::optional<std::string> plain = platform::crypto::desEcbPkcs7Decrypt(*cipher, key);
  // A wrong key can still leave valid padding by chance, so the result must also be UTF-8 before
  // it counts as deciphered.
  if (!plain || !platform::text::isValidUtf8(*plain)) return std::nullopt;
  return plain;
}

std::optional<std::string> HttpTradeMemorydata::encryptUseDES(std::string_view plainText, std::string_view key) {
  const std::optional<std::string> cipher = platform::crypto::desEcbPkcs7Encrypt(plainText, key);
  if (!cipher) return std::nullopt;
  return encode(*cipher);
}

std::optional<std::string> HttpTradeMemorydata::decode(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::size_t i = 0;
  while (i < text.size()) {
    // The cast keeps bytes above 127 from comparing as negative and being skipped as blanks. The
    // test runs only at the start of a group, so a blank inside one fails in char2Int and rejects
    // the whole text.
    if (static_cast<unsigned char>(text[i]) <= 32) {
      ++i;
      continue;
    }
    // One to three leftover characters are dropped and the bytes so far are kept: "QUJDRA" decodes
    // to "ABC".
    if (text.size() - i < 4) break;
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int value = char2Int(text[i + k]);
      if (value < 0) return std::nullopt;
      bits = (bits << 6) | static_cast<std::uint32_t>(value);
    }
    // Four 6-bit values make 24 bits, taken out from the top byte down. "QUI=" gives 16, 20, 8, 0,
    // or 0x414200, and stops after two bytes with "AB".
    bytes += static_cast<char>(bits >> 16);
    if (text[i + 2] == '=') break;
    bytes += static_cast<char>((bits >> 8) & 0xff);
    if (text[i + 3] == '=') break;
    bytes += static_cast<char>(bits & 0xff);
    i += 4;
  }
  return bytes;
}

std::optional<std::string> HttpTradeMemorydata::encode(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const std::string plain = platform::crypto::base64Encode(bytes);
  constexpr std::size_t kLine = kGroupsPerBlank * 4;
  std::string text;
  text.reserve(plain.size() + plain.size() / kLine);
  for (std::size_t at = 0; at < plain.size(); at += kLine) {
    text.append(plain, at, kLine);
    // A full last line gets its blank too: 120 characters become 122, with blanks after the 60th
    // and the 120th. decode skips these because they fall between groups.
    if (at + kLine <= plain.size()) text += ' ';
  }
  return text;
}

int HttpTradeMemorydata::char2Int(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 0;
  return -1;
}

std::string HttpTradeMemorydata::fillTemplate(std::string_view templateText, std::string_view args) {
  // Empty arguments leave the "%s" marks standing in the text, whereas "|" counts as two empty
  // arguments and blanks out the first two slots.
  if (args.empty()) return std::string(templateText);
  std::vector<std::string_view> arguments;
  // Empty parts count as arguments, so "a||b" gives "a", "" and "b", and a trailing bar adds an
  // empty last one.
  for (std::size_t start = 0;;) {
    const std::size_t bar = args.find('|', start);
    arguments.push_back(args.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::string message;
  std::size_t next = 0;  // next argument
  std::size_t start = 0;
  // The search moves on through the template only, so a "%s" inside an argument is not filled
  // again. "%s of %s" with "3|5" becomes "3 of 5".
  for (std::size_t slot; (slot = templateText.find(kSlot, start)) != std::string_view::npos;
       start = slot + kSlot.size()) {
    message.append(templateText.substr(start, slot - start));
    // A slot without its argument is left empty.
    if (next < arguments.size()) message.append(arguments[next]);
    ++next;
  }
  message.append(templateText.substr(start));
  return message;
}

void HttpTradeMemorydata::fillAbsentMessage(ResponseVO& response, std::string_view replyXml) {
  fillAbsentMessage(response, replyXml, getInstance());
}

void HttpTradeMemorydata::fillAbsentMessage(ResponseVO& response, std::string_view replyXml,
                                            HttpTradeMemorydata& table) {
  velk::VelkRecord* result = response.resultRecord();
  if (!result) return;
  velk::Text* message = result->textField("MESSAGE");
  if (!message || message->has_value()) return;
  const velk::Text* retcode = result->textField("RETCODE");
  if (!retcode || !retcode->has_value()) return;
  // This shared_ptr must live to the end of the function: templateText refers into the table,
  // which another thread may replace meanwhile.
  const std::shared_ptr<const Table> templates = table.returnMessageInfoDic();
  if (!templates) return;
  const auto found = templates->find(**retcode);
  if (found == templates->end()) return;
  const std::string& templateText = found->second;

  std::string args;
  // The reply is parsed only when the template has a slot and the raw text mentions ARGS, which
  // spares most of the work for plain templates. If parsing fails, args stays empty and the
  // template is used unchanged.
  if (templateText.find(kSlot) != std::string::npos && replyXml.find("ARGS") != std::string_view::npos) {
    pugi::xml_document doc;
    if (velk::envelope::parse(doc, replyXml))
      args = velk::envelope::elementText(doc.document_element().child("REP").child("RESULT").child("ARGS"));
  }
  *message = fillTemplate(templateText, args);
}
