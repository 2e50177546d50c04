/*
 * Pins down which names count as secret and what remains of a text once its secrets are hidden.
 * The two name checks come first, because redaction is expected to hide the values under such
 * names. redactXml() is then run over a table of whole inputs and outputs, and over one envelope
 * cut at every length. describeField() is held to the same rule for a single name and value. The
 * functions are handed nothing but text, so the cases need no set-up.
 */
#include "HttpTrade/Log/Secrets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// isSecretKey() compares the whole name with its exact case. isSecretFieldName() must accept each
// of these tags too, and it is the wider check: "password" fails the first and passes the second.
TEST(Secrets, SecretKeysAreTheExactWireTags) {
  for (const char* key : {"PASSWORD", "OLD_PASSWORD", "NEW_PASSWORD", "OLDPASSWORD", "NEWPASSWORD",
                          "PWD", "A1", "A2", "OA1", "OA2", "PINSCODE", "SFSBM", "SESSIONID", "S_I",
                          "IC", "RANDOM_KEY", "ACCESSTOKEN", "CODE", "YZM", "VALIDATECODE",
                          "ACTIVECODE", "TOKEN", "ENCRYPTION", "VALIDATEENCRYPT", "P_P"}) {
    EXPECT_TRUE(velk::isSecretKey(key)) << key;
    EXPECT_TRUE(velk::isSecretFieldName(key)) << key;
  }
  // Near misses: lower case, a trailing blank, a neighbour of A1 and A2, the empty name and a
  // shortened one.
  for (const char* other : {"password", "PASSWORD ", "USER_ID", "RETCODE", "A3", "", "PASS"})
    EXPECT_FALSE(velk::isSecretKey(other)) << other;
}

TEST(Secrets, FieldNamesMatchAccessorSpellings) {
  for (const char* name : {"password", "oldPassword", "newPassword", "pinsCode", "sessionID",
                           "accessToken", "randomKey", "pwd", "code"})
    EXPECT_TRUE(velk::isSecretFieldName(name)) << name;
  // "passwordHint" and "commodityCode" contain secret names, so a search inside the name would
  // hide too much; the whole name has to match.
  for (const char* name : {"passwordHint", "retCode", "userId", "commodityCode", "MESSAGE"})
    EXPECT_FALSE(velk::isSecretFieldName(name)) << name;
}

TEST(Secrets, RedactXmlTable) {
  struct Case {
    const char* in;
    const char* out;
  };
  // An empty element still becomes ***, while a self-closed one stays as it is. Three inputs put a
  // false end of the value inside it: in CDATA, in a nested element of the same name and in a
  // quoted attribute. Stopping at the first match would let "leak" through.
  const Case cases[] = {
      // ordinary envelopes
      {"<REQ><USER_ID>u1</USER_ID><PASSWORD>p@ss</PASSWORD></REQ>",
       "<REQ><USER_ID>u1</USER_ID><PASSWORD>***</PASSWORD></REQ>"},
      {"<?xml version=\"1.0\" encoding=\"GB18030\"?>\n<MEBS><REQ name=\"logon\">"
       "<USER_ID>u</USER_ID><PASSWORD>x</PASSWORD><RANDOM_KEY>k</RANDOM_KEY>"
       "<SESSIONID>-7</SESSIONID><RETCODE>0</RETCODE></REQ></MEBS>",
       "<?xml version=\"1.0\" encoding=\"GB18030\"?>\n<MEBS><REQ name=\"logon\">"
       "<USER_ID>u</USER_ID><PASSWORD>***</PASSWORD><RANDOM_KEY>***</RANDOM_KEY>"
       "<SESSIONID>***</SESSIONID><RETCODE>0</RETCODE></REQ></MEBS>"},
      {"<PASSWORD></PASSWORD>", "<PASSWORD>***</PASSWORD>"},
      {"<PASSWORD/><PWD />", "<PASSWORD/><PWD />"},
      {"<PWD>a&amp;b&lt;c&#x4E2D;</PWD>", "<PWD>***</PWD>"},
      {"<IC>x</IC >", "<IC>***</IC >"},
      {"<ns:ACCESSTOKEN>t</ns:ACCESSTOKEN>", "<ns:ACCESSTOKEN>***</ns:ACCESSTOKEN>"},
      {"<password>p</password>", "<password>***</password>"},
      // names that only look alike stay
      {"<PASSWORD_HINT>h</PASSWORD_HINT><COMMODITY_CODE>c</COMMODITY_CODE><A11>1</A11>",
       "<PASSWORD_HINT>h</PASSWORD_HINT><COMMODITY_CODE>c</COMMODITY_CODE><A11>1</A11>"},
      // attributes
      {"<REQ SESSIONID=\"abc\" MODE='1'/>", "<REQ SESSIONID=\"***\" MODE='1'/>"},
      {"<REQ S_I = 'abc'>v</REQ>", "<REQ S_I = '***'>v</REQ>"},
      // markup inside a secret value
      {"<CODE><![CDATA[</CODE>leak]]></CODE><X>1</X>", "<CODE>***</CODE><X>1</X>"},
      {"<A1><A1>x</A1>leak</A1><B>z</B>", "<A1>***</A1><B>z</B>"},
      {"<A2><X y=\"</A2>\"/>leak</A2>", "<A2>***</A2>"},
      {"<!-- <PASSWORD>note</PASSWORD> --><R/>", "<!-- <PASSWORD>note</PASSWORD> --><R/>"},
      // cut short: the rest is redacted
      {"<REQ><PINSCODE>1234", "<REQ><PINSCODE>***"},
      {"<REQ><PINSCODE>1234</PINS", "<REQ><PINSCODE>***"},
      {"<REQ><PINSCODE>1234</PINSCODE", "<REQ><PINSCODE>***"},
      {"<REQ S_I=\"abc", "<REQ S_I=\"***"},
      {"<RANDOM_KEY secret", "<RANDOM_KEY***"},
      // not XML at all
      {"", ""},
      {"<", "<"},
      {"a < b > c", "a < b > c"},
      {"</PASSWORD>x<<>>", "</PASSWORD>x<<>>"},
      {"密码 <USER_ID>张三</USER_ID>", "密码 <USER_ID>张三</USER_ID>"},
  };
  for (const auto& c : cases) EXPECT_EQ(velk::redactXml(c.in), c.out) << c.in;
}

TEST(Secrets, NoPrefixOfAnEnvelopeLeaksASecret) {
  // Every secret value starts with "Q7", which appears nowhere else.
  const std::string envelope =
      "<MEBS><REQ name=\"change_password\"><USER_ID>u1</USER_ID>"
      "<OLD_PASSWORD>Q7old</OLD_PASSWORD><NEW_PASSWORD>Q7new</NEW_PASSWORD>"
      "<OA1 note=\"x\">Q7oa</OA1><SFSBM>Q7sf</SFSBM><X SESSIONID='Q7sid'/><CODE>Q7c</CODE>"
      "</REQ></MEBS>";
  // The bound is inclusive, so the uncut envelope is tested as well as the empty text. Cuts fall
  // inside tag names, attributes, values and end tags, where the end of a secret has not been seen
  // yet.
  for (std::size_t cut = 0; cut <= envelope.size(); ++cut) {
    const std::string out = velk::redactXml(envelope.substr(0, cut));
    EXPECT_EQ(out.find("Q7"), std::string::npos) << out;
  }
}

TEST(Secrets, DescribeField) {
  EXPECT_EQ(velk::describeField("USER_ID", std::string("u1")), "USER_ID=u1");
  EXPECT_EQ(velk::describeField("NAME", std::string()), "NAME=");
  EXPECT_EQ(velk::describeField("PASSWORD", std::string("p")), "PASSWORD=***");
  EXPECT_EQ(velk::describeField("pinsCode", std::string("1234")), "pinsCode=***");
  // An absent value shows as (null) even under a secret name, which keeps it distinct from a
  // hidden one.
  EXPECT_EQ(velk::describeField("PASSWORD", std::nullopt), "PASSWORD=(null)");
  EXPECT_EQ(velk::describeField("USER_ID", std::nullopt), "USER_ID=(null)");
}

}  // namespace
