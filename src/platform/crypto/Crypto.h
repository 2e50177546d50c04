#pragma once

#include <optional>
#include <string>
#include <string_view>

// Ciphers and digests over nettle. Bytes travel in std::string.
namespace platform::crypto {

// DES in ECB mode with PKCS7 padding. The key is the first 8 bytes of `key`
// (a shorter key is refused). Decryption gives nothing on a bad length or
// bad padding.
std::optional<std::string> desEcbPkcs7Encrypt(std::string_view plain, std::string_view key);
std::optional<std::string> desEcbPkcs7Decrypt(std::string_view cipher, std::string_view key);

// MD5 of the bytes as 32 lower-case hex digits.
std::string md5Hex(std::string_view bytes);

// Standard Base64 with "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Strict Base64 decoding; blanks and line breaks are skipped; nothing on any
// other character outside the alphabet.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace platform::crypto
