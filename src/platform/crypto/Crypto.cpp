#include "platform/crypto/Crypto.h"

#include <nettle/base64.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <array>
#include <cstdint>

namespace platform::crypto {
namespace {

const std::uint8_t* bytesOf(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

std::uint8_t* bytesOf(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// The key schedule for the first 8 bytes of `key`. Parity bits are ignored
// and weak keys are accepted: the keys here are ASCII text, and nettle sets
// the schedule even when it reports a weak key.
bool setKey(des_ctx& ctx, std::string_view key) {
  if (key.size() < DES_KEY_SIZE) return false;
  (void)des_set_key(&ctx, bytesOf(key));
  return true;
}

}  // namespace

std::optional<std::string> desEcbPkcs7Encrypt(std::string_view plain, std::string_view key) {
  des_ctx ctx;
  if (!setKey(ctx, key)) return std::nullopt;
  const std::size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;  // 1..8
  std::string block(plain);
  block.append(pad, static_cast<char>(pad));
  std::string out(block.size(), '\0');
  // ECB: every block is enciphered on its own, which des_encrypt does over
  // a whole multiple of the block size.
  des_encrypt(&ctx, block.size(), bytesOf(out), bytesOf(std::string_view(block)));
  return out;
}

std::optional<std::string> desEcbPkcs7Decrypt(std::string_view cipher, std::string_view key) {
  if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) return std::nullopt;
  des_ctx ctx;
  if (!setKey(ctx, key)) return std::nullopt;
  std::string out(cipher.size(), '\0');
  des_decrypt(&ctx, cipher.size(), bytesOf(out), bytesOf(cipher));
  const auto pad = static_cast<unsigned char>(out.back());
  if (pad == 0 || pad > DES_BLOCK_SIZE) return std::nullopt;
  for (std::size_t i = out.size() - pad; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
  }
  out.resize(out.size() - pad);
  return out;
}

std::string md5Hex(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), bytesOf(bytes));
  std::array<std::uint8_t, MD5_DIGEST_SIZE> digest{};
  md5_digest(&ctx, digest.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (std::uint8_t b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0x0f]);
  }
  return hex;
}

std::string base64Encode(std::string_view bytes) {
  base64_encode_ctx ctx;
  base64_encode_init(&ctx);
  std::string out(BASE64_ENCODE_LENGTH(bytes.size()) + BASE64_ENCODE_FINAL_LENGTH, '\0');
  char* dst = out.data();
  std::size_t done = base64_encode_update(&ctx, dst, bytes.size(), bytesOf(bytes));
  done += base64_encode_final(&ctx, dst + done);
  out.resize(done);
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // nettle skips blanks and line breaks, refuses any other character outside
  // the alphabet, and its final step refuses input that stops mid-group.
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
  std::size_t length = out.size();
  if (!base64_decode_update(&ctx, &length, bytesOf(out), text.size(), text.data())) {
    return std::nullopt;
  }
  if (!base64_decode_final(&ctx)) return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace platform::crypto
