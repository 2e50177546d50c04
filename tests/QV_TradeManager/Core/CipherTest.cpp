/*
 * Pins down the cipher that stores a bound account's password, from fixed vectors up to complete
 * binding records. The enciphered text is the trader ID, a comma and the password, with the
 * protection password as key. Reading back yields a password only if the text deciphers, has a
 * comma and starts with the record's own trader ID; otherwise the result is nullopt.
 */
#include <gtest/gtest.h>

#include <string>

#include "QV_TradeManager/Utils/DES/DES.h"

namespace {

// The trader ID goes both into the record and into the cipher text, and the two must agree when
// the password is read back.
TradeManager_BindingTraderInfoVO bound(const std::string& traderID, const std::string& password,
                                       const std::string& protection) {
  TradeManager_BindingTraderInfoVO record;
  record.marketID = "M1";
  record.traderID = traderID;
  record.traderPWD = DES::bindingCipherText(traderID, password, protection);
  return record;
}

TEST(TradeManagerCipher, KnownAnswers) {
  // The helper returns only the first eight hex digits of the MD5 digest, not all 32.
  EXPECT_EQ(DES::md5("123456"), "e10adc39");
  EXPECT_EQ(DES::encryptUseDES("T001,pw", std::string("123456")), "N72vItwyRtA=");
  // This text is exactly 8 bytes, one DES block, yet it gives 16 bytes of cipher because padding
  // is always added. The 7-byte text above fits in one padded block.
  EXPECT_EQ(DES::encryptUseDES("T0001,pw", std::string("123456")), "ueaJsiiojG+Y6alNOZwZDw==");
  EXPECT_EQ(DES::decryptUseDES("ueaJsiiojG+Y6alNOZwZDw==", std::string("123456")), "T0001,pw");
}

TEST(TradeManagerCipher, FailuresGiveNothing) {
  const auto cipher = *DES::encryptUseDES("T0001,pw", std::string("123456"));
  // Wrong protection password: nothing, or at least never the account's password.
  for (const char* wrong : {"654321", "123457", "000000", "abcdef"}) {
    const auto plain = DES::decryptUseDES(cipher, std::string(wrong));
    EXPECT_NE(plain, "T0001,pw") << wrong;
  }
  // A missing and an empty protection password are treated alike: both give nothing.
  EXPECT_EQ(DES::decryptUseDES(cipher, std::nullopt), std::nullopt);
  EXPECT_EQ(DES::decryptUseDES(cipher, std::string()), std::nullopt);
  EXPECT_EQ(DES::encryptUseDES("T1,pw", std::nullopt), std::nullopt);
  EXPECT_EQ(DES::decryptUseDES("not base64 ***", std::string("123456")), std::nullopt);
  EXPECT_EQ(DES::decryptUseDES("", std::string("123456")), std::nullopt);
  EXPECT_EQ(DES::decryptUseDES("AAAA", std::string("123456")), std::nullopt);  // 3 bytes: not a DES block
}

TEST(TradeManagerCipher, BoundPasswordReadBack) {
  // The password is everything after the first comma, so one with commas survives.
  for (const std::string password : {"pw", "a,b", ",", ",,x,", "", "密码,1"}) {
    const auto record = bound("T0001", password, "123456");
    EXPECT_TRUE(DES::isProtectionPasswordRight(record, std::string("123456"))) << password;
    EXPECT_EQ(DES::traderPasswordOfBinding(record, std::string("123456")), password);
  }
  const auto record = bound("T0001", "secret", "123456");
  EXPECT_FALSE(DES::isProtectionPasswordRight(record, std::string("654321")));
  EXPECT_EQ(DES::traderPasswordOfBinding(record, std::string("654321")), std::nullopt);
  EXPECT_EQ(DES::traderPasswordOfBinding(record, std::nullopt), std::nullopt);

  // A cipher text of another account (its trader ID differs) is refused, not
  // taken as this account's password.
  auto other = record;
  other.traderID = "T0002";
  EXPECT_FALSE(DES::isProtectionPasswordRight(other, std::string("123456")));
  EXPECT_EQ(DES::traderPasswordOfBinding(other, std::string("123456")), std::nullopt);

  // Deciphered text without a comma: nothing, never an empty password.
  TradeManager_BindingTraderInfoVO noComma;
  noComma.traderID = "T0001";
  noComma.traderPWD = DES::encryptUseDES("T0001", std::string("123456"));
  EXPECT_EQ(DES::traderPasswordOfBinding(noComma, std::string("123456")), std::nullopt);
}

TEST(TradeManagerCipher, LongTextRoundTrips) {
  // The prefix adds three bytes, so even the shortest text is 1026 bytes. Anything cut at 1024
  // bytes would fail the comparison.
  for (std::size_t length : {1023u, 1024u, 5000u}) {
    const std::string plain = "T1," + std::string(length, 'x');
    const auto cipher = DES::encryptUseDES(plain, std::string("123456"));
    ASSERT_TRUE(cipher) << length;
    EXPECT_EQ(DES::decryptUseDES(*cipher, std::string("123456")), plain) << length;
  }
}

}  // namespace
