#pragma once

// The cipher that protects the trader passwords of bound accounts.
//
// Key: the first 8 characters of the lower-case hex MD5 of the protection
// password, used as the 8 bytes of a single-DES key. ECB mode, PKCS7
// padding, the cipher text carried as standard Base64. A missing or empty
// key, a cipher text that is not Base64, bad padding (as a rule: the wrong
// key) or a plain text that is not UTF-8 all give nothing.
//
// A bound account's cipher text holds "<traderID>,<password>". The trader ID
// is everything before the first comma and the password everything after it,
// so a password may itself contain commas.

#include <optional>
#include <string>
#include <string_view>

#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class DES {
 public:
  using Text = std::optional<std::string>;

  // First 8 characters of the lower-case hex MD5 of the UTF-8 bytes.
  static std::string md5(std::string_view text);
  // Base64 of the cipher text, or nothing.
  static Text encryptUseDES(std::string_view plainText, const Text& key);
  // The plain text, or nothing.
  static Text decryptUseDES(std::string_view cipherText, const Text& key);

  // The binding cipher text of an account: encryptUseDES("<traderID>,<password>", key).
  static Text bindingCipherText(std::string_view traderID, std::string_view password, const Text& key);

  struct BindingPlainText {
    std::string traderID;  // before the first comma
    std::string password;  // after the first comma (may contain commas)
  };
  // Splits a deciphered binding text at its first comma; nothing without a comma.
  static std::optional<BindingPlainText> splitBindingPlainText(std::string_view plainText);
  // Deciphers and splits; nothing on any failure.
  static std::optional<BindingPlainText> decryptBindingText(const Text& cipherText, const Text& key);

  // The trader password of a bound account under the protection password:
  // nothing when the cipher fails, the text has no comma, or its trader ID
  // is not the account's (the protection password is wrong).
  static Text traderPasswordOfBinding(const TradeManager_BindingTraderInfoVO& binding, const Text& key);
  // Whether `key` is the protection password the account was bound under:
  // the deciphered text's part before the first comma is the account's trader ID.
  static bool isProtectionPasswordRight(const TradeManager_BindingTraderInfoVO& binding, const Text& key);
};
