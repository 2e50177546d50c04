#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class ResponseVO;

// The return-message table: message templates by return code, shipped
// enciphered as HttpTradeBundle.bundle/encryption.txt (Base64 of DES-ECB-PKCS7
// of UTF-8 JSON {"code": "template", ...}; the key is the returnMessageKey
// setting). Replies that carry a code and no MESSAGE take their text from it.
class HttpTradeMemorydata {
 public:
  // Return code as the server writes RETCODE (e.g. "-1") -> template; a
  // template's "%s" slots take the reply's ARGS in order.
  using Table = std::map<std::string, std::string, std::less<>>;

  // The process's instance, reading the shipped resource file. The first
  // call loads the table.
  static HttpTradeMemorydata& getInstance();

  // An instance reading the table from `file` (tests, tools).
  explicit HttpTradeMemorydata(std::filesystem::path file);

  // The table, loaded first when it is absent; null when loading fails (the
  // file is missing, does not decipher with the key, or is not a JSON object
  // of texts). A failed load is tried again at the next call.
  std::shared_ptr<const Table> returnMessageInfoDic();
  // Replaces the table; null makes the next call load it again.
  void setReturnMessageInfoDic(std::shared_ptr<const Table> table);

  // Base64 text -> DES-ECB-PKCS7 with the first 8 bytes of `key` -> UTF-8
  // text; nothing when any step fails.
  static std::optional<std::string> decryptUseDES(std::string_view text, std::string_view key);
  // The inverse: prepares resource files in the form decryptUseDES reads.
  static std::optional<std::string> encryptUseDES(std::string_view plainText, std::string_view key);

  // Base64 decoding: characters with codes up to 32 are skipped between
  // groups of four; decoding stops at a group that is cut short and after a
  // "=" in the third or fourth place. Nothing for empty text or for a group
  // that holds a character outside the alphabet.
  static std::optional<std::string> decode(std::string_view text);
  // Standard Base64 with "=" padding and a blank after every 15th group of
  // four characters; nothing for empty bytes.
  static std::optional<std::string> encode(std::string_view bytes);
  // The Base64 value of a character: A-Z 0..25, a-z 26..51, 0-9 52..61,
  // "+" 62, "/" 63, "=" 0, anything else -1.
  static int char2Int(char c);

  // Gives the reply's RESULT a MESSAGE from the table when it has none (an
  // empty MESSAGE is kept): the template of the exact RETCODE text, its "%s"
  // slots filled in order with the "|"-separated arguments of
  // REP/RESULT/ARGS in `replyXml` (UTF-8). Missing arguments fill their
  // slots with ""; extra ones are ignored; without ARGS (or with an empty
  // one) the template is taken as it is. An unknown code leaves MESSAGE absent.
  static void fillAbsentMessage(ResponseVO& response, std::string_view replyXml);
  // The same with the table of `table`.
  static void fillAbsentMessage(ResponseVO& response, std::string_view replyXml, HttpTradeMemorydata& table);

  // The message made of `templateText` and the arguments text (as above).
  static std::string fillTemplate(std::string_view templateText, std::string_view args);

 private:
  std::shared_ptr<const Table> load() const;

  const std::filesystem::path file_;
  std::mutex mutex_;
  std::shared_ptr<const Table> table_;
};
