/*
 * Turns a trader ID and password into one stored text under a protection password, and back. Both
 * directions derive their key through desKey, so they agree on it. The two methods that take a
 * binding go through decryptBindingText and then compare the recovered trader ID with the
 * account's own, which is how a wrong protection password is noticed even when deciphering
 * succeeds.
 */
#include "QV_TradeManager/Utils/DES/DES.h"

#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "platform/crypto/Crypto.h"
#include "platform/text/Gb18030.h"

namespace {

std::optional<std::string> desKey(const DES::Text& key) {
  // MD5 of an empty text is a regular digest, so without this test an empty password would yield a
  // usable key.
  if (!key || key->empty()) return std::nullopt;
  return DES::md5(*key);
}

}  // namespace

std::string DES::md5(std::string_view text) { return platform::crypto::md5Hex(text).substr(0, 8); }

DES::Text DES::encryptUseDES(std::string_view plainText, const Text& key) {
  const auto k = desKey(key);
  if (!k) return std::nullopt;
  auto cipher = platform::crypto::desEcbPkcs7Encrypt(plainText, *k);
  if (!cipher) return std::nullopt;
  return platform::crypto::base64Encode(*cipher);
}

DES::Text DES::decryptUseDES(std::string_view cipherText, const Text& key) {
  const auto k = desKey(key);
  if (!k) return std::nullopt;
  const auto bytes = platform::crypto::base64Decode(cipherText);
  // PKCS7 adds at least one byte, so even an empty plain text enciphers to a full 8-byte block;
  // zero bytes cannot be a cipher text.
  if (!bytes || bytes->empty()) return std::nullopt;
  auto plain = platform::crypto::desEcbPkcs7Decrypt(*bytes, *k);
  // A wrong key can leave valid padding by chance; the UTF-8 test can still turn such a result
  // down.
  if (!plain || !platform::text::isValidUtf8(*plain)) return std::nullopt;
  return plain;
}

DES::Text DES::bindingCipherText(std::string_view traderID, std::string_view password, const Text& key) {
  std::string plain;
  plain.reserve(traderID.size() + 1 + password.size());
  plain.append(traderID).append(",").append(password);
  return encryptUseDES(plain, key);
}

std::optional<DES::BindingPlainText> DES::splitBindingPlainText(std::string_view plainText) {
  const auto comma = plainText.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // "7,a,b" gives "7" and "a,b"; "7," gives an empty password, which still counts as a result.
  return BindingPlainText{std::string(plainText.substr(0, comma)), std::string(plainText.substr(comma + 1))};
}

std::optional<DES::BindingPlainText> DES::decryptBindingText(const Text& cipherText, const Text& key) {
  if (!cipherText) return std::nullopt;
  const auto plain = decryptUseDES(*cipherText, key);
  if (!plain) return std::nullopt;
  return splitBindingPlainText(*plain);
}

DES::Text DES::traderPasswordOfBinding(const TradeManager_BindingTraderInfoVO& binding, const Text& key) {
  auto parts = decryptBindingText(binding.traderPWD, key);
  if (!parts || parts->traderID != binding.traderID.value_or("")) return std::nullopt;
  return std::move(parts->password);
}

bool DES::isProtectionPasswordRight(const TradeManager_BindingTraderInfoVO& binding, const Text& key) {
  const auto parts = decryptBindingText(binding.traderPWD, key);
  return parts && parts->traderID == binding.traderID.value_or("");
}
