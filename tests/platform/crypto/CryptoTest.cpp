#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Crypto.h"

namespace crypto = platform::crypto;
using namespace std::string_literals;

namespace {

// The session key is the first 8 hex digits of MD5("123456").
const std::string kKey = crypto::md5Hex("123456").substr(0, 8);

TEST(Md5, KnownDigests) {
  EXPECT_EQ(crypto::md5Hex("123456"), "e10adc3949ba59abbe56e057f20f883e");
  EXPECT_EQ(crypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  // Embedded zero bytes are hashed, not taken as the end of the text.
  EXPECT_EQ(crypto::md5Hex("a\0b"s), "70350f6027bce3713f6b76473084309b");
  EXPECT_EQ(kKey, "e10adc39");
}

TEST(DesEcbPkcs7, KnownAnswers) {
  struct Case {
    std::string plain;
    std::string cipherBase64;
  };
  const Case cases[] = {
      {"T001,pw", "N72vItwyRtA="},                // 7 bytes: one block, one pad byte
      {"T0001,pw", "ueaJsiiojG+Y6alNOZwZDw=="},   // 8 bytes: a whole block of padding
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    auto cipher = crypto::desEcbPkcs7Encrypt(c.plain, kKey);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(crypto::base64Encode(*cipher), c.cipherBase64);
    auto raw = crypto::base64Decode(c.cipherBase64);
    ASSERT_TRUE(raw);
    EXPECT_EQ(crypto::desEcbPkcs7Decrypt(*raw, kKey), c.plain);
  }
}

TEST(DesEcbPkcs7, RoundTripsAnyLengthAndUsesOnlyFirstEightKeyBytes) {
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 16u, 100u}) {
    std::string plain(n, '\0');
    for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<char>(i * 37 + 1);
    auto cipher = crypto::desEcbPkcs7Encrypt(plain, kKey);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), (n / 8 + 1) * 8);
    EXPECT_EQ(crypto::desEcbPkcs7Decrypt(*cipher, kKey), plain);
    EXPECT_EQ(crypto::desEcbPkcs7Encrypt(plain, kKey + "tail"), cipher);
  }
}

TEST(DesEcbPkcs7, RefusesShortKeysBadLengthsAndBadPadding) {
  EXPECT_FALSE(crypto::desEcbPkcs7Encrypt("x", "1234567"));
  EXPECT_FALSE(crypto::desEcbPkcs7Decrypt(std::string(8, 'a'), "1234567"));

  auto cipher = *crypto::desEcbPkcs7Encrypt("T001,pw", kKey);
  EXPECT_FALSE(crypto::desEcbPkcs7Decrypt("", kKey));
  EXPECT_FALSE(crypto::desEcbPkcs7Decrypt(cipher.substr(0, 7), kKey));
  EXPECT_FALSE(crypto::desEcbPkcs7Decrypt(cipher + "x", kKey));

  // Blocks whose last byte decrypts to 0, to more than 8, or whose padding
  // bytes disagree are refused rather than cut at a guessed length.
  auto encryptRaw = [&](std::string block) {
    // Encrypting 8 bytes gives their block followed by a full padding block.
    return crypto::desEcbPkcs7Encrypt(block, kKey)->substr(0, 8);
  };
  EXPECT_FALSE(crypto::desEcbPkcs7Decrypt(encryptRaw("abcdefg\0"s), kKey));
  EXPECT_FALSE(crypto::desEcbPkcs7Decrypt(encryptRaw("abcdefg\x09"), kKey));
  EXPECT_FALSE(crypto::desEcbPkcs7Decrypt(encryptRaw("abcdef\x01\x02"), kKey));
  EXPECT_EQ(crypto::desEcbPkcs7Decrypt(encryptRaw("abcdef\x02\x02"), kKey), "abcdef");

  // The wrong key almost never yields valid padding; when it does the text differs.
  auto wrong = crypto::desEcbPkcs7Decrypt(cipher, "00000000");
  EXPECT_NE(wrong, std::optional<std::string>("T001,pw"));
}

TEST(Base64, EncodesAndDecodesStandardVectors) {
  struct Case {
    std::string plain, encoded;
  };
  const Case cases[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
                        {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}, {"\xff\xfe\x00"s, "//4A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(crypto::base64Encode(c.plain), c.encoded);
    EXPECT_EQ(crypto::base64Decode(c.encoded), c.plain);
  }
}

TEST(Base64, DecodeSkipsBlanksAndRefusesOtherCharacters) {
  EXPECT_EQ(crypto::base64Decode(" Zm9v\r\nYmFy\n"), "foobar");
  EXPECT_EQ(crypto::base64Decode("Zm9v\tYg==\n"), "foob");
  for (const char* bad : {"Zm9v!mFy", "Zm9v-mFy", "Zm9v_w==", "Zm9vYg=", "Zm9vY", "Zg==Zg==",
                          "Z===", "=Zm9"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(crypto::base64Decode(bad));
  }
}

}  // namespace
