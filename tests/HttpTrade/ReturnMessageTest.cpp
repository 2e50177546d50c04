// The return-message table: filling absent messages, the Base64 and DES
// layers of the resource file, and loading the shipped file.
#include <gtest/gtest.h>

#include <thread>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/ReturnMessage/HttpTradeMemorydata.h"
#include "RecordFixtures.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Paths.h"

namespace {

using namespace fixtures;

// Exactly eight bytes, the length of a DES key.
const std::string kDefaultKey = "velk2026";

std::filesystem::path shippedFile() {
  return platform::paths::bundle("HttpTradeBundle.bundle") / "encryption.txt";
}

// An instance whose table is set by the test (its file does not exist).
HttpTradeMemorydata& tableOf(HttpTradeMemorydata::Table table) {
  // The instance is static, so the path is used on the first call alone. Later calls swap the
  // table in the same object, and a reference kept from an earlier call sees the new table.
  static HttpTradeMemorydata data(platform::paths::tmp() / "no-such-table.txt");
  data.setReturnMessageInfoDic(std::make_shared<const HttpTradeMemorydata::Table>(std::move(table)));
  return data;
}

// Wraps the given text in RESULT, so even an empty argument yields a reply whose RESULT exists;
// the loop below depends on that when it reads RESULT->MESSAGE.
std::string reply(const std::string& result) {
  return "<?xml version='1.0' encoding='GBK' standalone='yes'?><VTQS_MOBILE><REP name='query_rows'><RESULT>" +
         result + "</RESULT></REP></VTQS_MOBILE>";
}

TEST(ReturnMessage, FillsAnAbsentMessageFromTheTemplateOfItsCode) {
  HttpTradeMemorydata& data = tableOf({
      {"-1", "系统繁忙"},
      {"-2", "用户%s不存在"},
      {"-3", "价格须在%s至%s之间"},
      {"-4", "%s"},
      {"0", "成功"},
  });
  struct Case {
    std::string result;
    std::optional<std::string> message;
  };
  // For code -3 with 10|20|30 the first two arguments fill the slots and 30 is dropped. An empty
  // ARGS counts as none at all, so the template keeps its %s marks, whereas |20 does have a first
  // argument, which is empty.
  const Case cases[] = {
      {"<RETCODE>-1</RETCODE>", "系统繁忙"},
      {"<RETCODE>-1</RETCODE><ARGS>x</ARGS>", "系统繁忙"},
      {"<RETCODE>-2</RETCODE><ARGS>1001</ARGS>", "用户1001不存在"},
      {"<RETCODE>-3</RETCODE><ARGS>10|20|30</ARGS>", "价格须在10至20之间"},
      // Fewer arguments than slots: the missing ones are left empty.
      {"<RETCODE>-3</RETCODE><ARGS>10</ARGS>", "价格须在10至之间"},
      {"<RETCODE>-3</RETCODE><ARGS>|20</ARGS>", "价格须在至20之间"},
      {"<RETCODE>-3</RETCODE><ARGS></ARGS>", "价格须在%s至%s之间"},
      {"<RETCODE>-4</RETCODE>", "%s"},
      {"<RETCODE>-4</RETCODE><SERVER>ARGS</SERVER>", "%s"},  // "ARGS" in the text, no element
      {"<RETCODE>-4</RETCODE><ARGS>a&amp;b</ARGS>", "a&b"},
      {"<RETCODE>-4</RETCODE><MESSAGE></MESSAGE><ARGS>x</ARGS>", ""},  // an empty message is kept
      {"<RETCODE>-1</RETCODE><MESSAGE>服务器的话</MESSAGE>", "服务器的话"},
      {"<RETCODE>-99</RETCODE>", std::nullopt},  // unknown code
      {"<RETCODE> -1</RETCODE>", std::nullopt},  // looked up by its exact text
      {"", std::nullopt},                        // no RETCODE
  };
  for (const Case& c : cases) {
    const std::string xml = reply(c.result);
    RowsReqVO request;
    RowsRepVO response;
    response.setValueFromXmlStr(xml, &request);
    // The raw text is passed beside the parsed response because ARGS is not a field of the result
    // record and can be found only in the XML.
    HttpTradeMemorydata::fillAbsentMessage(response, xml, data);
    EXPECT_EQ(response.RESULT->MESSAGE, c.message) << c.result;
  }

  // A reply without RESULT, or with no table at all, is left alone.
  RowsRepVO bare;
  // The call must not create a RESULT just to hold a message.
  HttpTradeMemorydata::fillAbsentMessage(bare, reply(""), data);
  EXPECT_FALSE(bare.RESULT);
  HttpTradeMemorydata noTable(platform::paths::tmp() / "missing.txt");
  RowsRepVO response;
  // The code is set and the message is absent, so the missing table is the one thing that keeps
  // the message from being filled.
  response.RESULT.emplace().RETCODE = "-1";
  HttpTradeMemorydata::fillAbsentMessage(response, reply("<RETCODE>-1</RETCODE>"), noTable);
  EXPECT_FALSE(response.RESULT->MESSAGE);
}

// The text is not treated as a printf format: "%%s" is a plain percent sign followed by a slot and
// gives "%x". For "%s|%s" with "a||b" the arguments are a, an empty one and b, which gives "a|"
// and leaves b unused.
TEST(ReturnMessage, FillsTemplateSlotsInOrder) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"a%sb", "X", "aXb"},         {"%s%s", "1|2", "12"},     {"%s-%s-%s", "1|2", "1-2-"},
      {"no slot", "x", "no slot"},  {"%s", "", "%s"},          {"%s|%s", "a||b", "a|"},
      {"%", "x", "%"},              {"%%s", "x", "%x"},        {"", "x", ""},
  };
  for (const auto& [templ, args, message] : cases)
    EXPECT_EQ(HttpTradeMemorydata::fillTemplate(templ, args), message) << templ << " / " << args;
}

TEST(ReturnMessageBase64, MatchesTheStandardAlphabetAndSkipsBlanksBetweenGroups) {
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(HttpTradeMemorydata::char2Int(c), c - 'A');
  EXPECT_EQ(HttpTradeMemorydata::char2Int('a'), 26);
  EXPECT_EQ(HttpTradeMemorydata::char2Int('z'), 51);
  EXPECT_EQ(HttpTradeMemorydata::char2Int('0'), 52);
  EXPECT_EQ(HttpTradeMemorydata::char2Int('9'), 61);
  EXPECT_EQ(HttpTradeMemorydata::char2Int('+'), 62);
  EXPECT_EQ(HttpTradeMemorydata::char2Int('/'), 63);
  // The padding sign counts as 0, so it passes as a valid character, while one outside the
  // alphabet gives -1.
  EXPECT_EQ(HttpTradeMemorydata::char2Int('='), 0);
  // '\x80' is negative where char is signed, so it must be handled before a character serves as a
  // table index.
  for (char c : {'-', '_', ' ', '\n', '\0', '\x80'}) EXPECT_EQ(HttpTradeMemorydata::char2Int(c), -1);

  std::string bytes;
  // The input grows by one byte per round, so the lengths 0 to 199 cover the three padding cases
  // and the points where blanks are inserted.
  for (int n = 0; n < 200; ++n) {
    const auto encoded = HttpTradeMemorydata::encode(bytes);
    if (n == 0) {
      // Empty input gives no value in either direction, not an empty string.
      EXPECT_FALSE(encoded);
      EXPECT_FALSE(HttpTradeMemorydata::decode(""));
    } else {
      ASSERT_TRUE(encoded);
      std::string withoutBlanks = *encoded;
      // encode adds blanks that the platform's encoder does not, so they are removed before
      // comparing. Both forms must decode to the same bytes.
      std::erase(withoutBlanks, ' ');
      EXPECT_EQ(withoutBlanks, platform::crypto::base64Encode(bytes));
      EXPECT_EQ(HttpTradeMemorydata::decode(*encoded), bytes) << n;
      EXPECT_EQ(HttpTradeMemorydata::decode(withoutBlanks), bytes) << n;
    }
    bytes += static_cast<char>(n * 37 + 11);
  }

  // A blank after every 15th group of four.
  EXPECT_EQ(HttpTradeMemorydata::encode(std::string(45, 'x'))->size(), 61u);
  // The first 45 bytes fill 15 groups, or 60 characters, so the blank stands at index 60. With 91
  // bytes the second blank follows another 60 characters, at 60 + 1 + 60 = 121.
  EXPECT_EQ(HttpTradeMemorydata::encode(std::string(46, 'x'))->find(' '), 60u);
  EXPECT_EQ(HttpTradeMemorydata::encode(std::string(91, 'x'))->rfind(' '), 121u);

  const std::string text = platform::crypto::base64Encode("The table ships as Base64 text.");
  std::string broken;
  // Puts blanks, tabs or line breaks before the groups of four in turn, never inside one, since a
  // blank within a group is refused.
  for (std::size_t i = 0; i < text.size(); i += 4) broken += (i % 8 ? "\r\n" : " \t") + text.substr(i, 4);
  EXPECT_EQ(HttpTradeMemorydata::decode(broken), "The table ships as Base64 text.");

  EXPECT_EQ(HttpTradeMemorydata::decode("QUJD"), "ABC");
  EXPECT_EQ(HttpTradeMemorydata::decode("QUI=QUJD"), "AB") << "stops after padding";
  EXPECT_EQ(HttpTradeMemorydata::decode("QQ==QUJD"), "A");
  EXPECT_EQ(HttpTradeMemorydata::decode("QUJDQU"), "ABC") << "a short last group is dropped";
  // Blanks alone decode to an empty string, unlike an empty input, which gives no value.
  EXPECT_EQ(HttpTradeMemorydata::decode("   \n"), "");
  EXPECT_FALSE(HttpTradeMemorydata::decode("QU*D")) << "a character outside the alphabet";
  EXPECT_FALSE(HttpTradeMemorydata::decode("QU D")) << "a blank inside a group";
}

TEST(ReturnMessageCipher, RoundTripsAndRefusesAWrongKey) {
  const std::string plain = R"({"-1":"系统繁忙，请稍后再试","-2":"用户%s不存在"})";
  const auto cipher = HttpTradeMemorydata::encryptUseDES(plain, kDefaultKey);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(HttpTradeMemorydata::decryptUseDES(*cipher, kDefaultKey), plain);
  // The longer key starts with the same eight bytes, and the rest is ignored.
  EXPECT_EQ(HttpTradeMemorydata::decryptUseDES(*cipher, kDefaultKey + "-only-8-bytes-count"), plain);
  EXPECT_FALSE(HttpTradeMemorydata::decryptUseDES(*cipher, "abcd1234"));
  EXPECT_FALSE(HttpTradeMemorydata::decryptUseDES(*cipher, "velk")) << "a short key is refused";
  // A shortened cipher text gives no value instead of a partly decoded one.
  EXPECT_FALSE(HttpTradeMemorydata::decryptUseDES(cipher->substr(0, cipher->size() - 5), kDefaultKey));
  EXPECT_FALSE(HttpTradeMemorydata::decryptUseDES("", kDefaultKey));
  EXPECT_FALSE(HttpTradeMemorydata::encryptUseDES(plain, "short"));
}

TEST(ReturnMessageTable, LoadsTheShippedFileWithTheDefaultKeyOnly) {
  // The checks below rely on the default key being in force, so a setting left over from another
  // test stops this one here.
  ASSERT_EQ(HttpTradeSettings::current().returnMessageKey, kDefaultKey);
  HttpTradeMemorydata shipped(shippedFile());
  const auto table = shipped.returnMessageInfoDic();
  ASSERT_TRUE(table) << shippedFile();
  EXPECT_GE(table->size(), 10u);
  ASSERT_TRUE(table->contains("-1"));
  // Comparing shared pointers compares addresses, so a second load with equal content would fail.
  EXPECT_EQ(shipped.returnMessageInfoDic(), table) << "loaded once";
  bool hasSlot = false;
  for (const auto& [code, message] : *table) hasSlot |= message.find("%s") != std::string::npos;
  EXPECT_TRUE(hasSlot);

  EXPECT_TRUE(HttpTradeMemorydata::getInstance().returnMessageInfoDic());

  HttpTradeSettings settings = HttpTradeSettings::current();
  settings.returnMessageKey = "abcd1234";
  // The settings are process-wide, so the reset below must follow or later loads would use the
  // wrong key. A copy is changed to keep the other settings as they are.
  HttpTradeSettings::set(settings);
  // A new instance is needed, because the first one already holds its table and would not read the
  // file again.
  HttpTradeMemorydata wrongKey(shippedFile());
  EXPECT_FALSE(wrongKey.returnMessageInfoDic());
  HttpTradeSettings::reset();
  // The same object succeeds once the settings are reset, so the key is read at load time and not
  // when the object is built.
  EXPECT_TRUE(wrongKey.returnMessageInfoDic()) << "a failed load is tried again";
}

TEST(ReturnMessageTable, RetriesAFailedLoadAndRefusesWhatIsNoTableOfTexts) {
  const auto file = platform::paths::tmp() / "encryption-retry.txt";
  std::filesystem::remove(file);
  HttpTradeMemorydata data(file);
  EXPECT_FALSE(data.returnMessageInfoDic()) << "missing file";

  for (const char* plain : {"[1,2]", "not json", "\"text\"", ""}) {
    // The empty entry stands for a file that is not encrypted at all; the others decrypt properly
    // but hold no table of texts.
    if (*plain)
      ASSERT_TRUE(platform::paths::writeFileAtomically(file, *HttpTradeMemorydata::encryptUseDES(plain, kDefaultKey)));
    else
      ASSERT_TRUE(platform::paths::writeFileAtomically(file, "garbage*"));
    // The same object is asked each time, so an earlier failure must not be remembered.
    EXPECT_FALSE(data.returnMessageInfoDic()) << plain;
  }

  ASSERT_TRUE(platform::paths::writeFileAtomically(
      file, *HttpTradeMemorydata::encryptUseDES(R"({"-5":"满%s","-6":7})", kDefaultKey)));
  const auto table = data.returnMessageInfoDic();
  ASSERT_TRUE(table);
  // The number under -6 is dropped without spoiling the load, and -5 is kept.
  EXPECT_EQ(*table, (HttpTradeMemorydata::Table{{"-5", "满%s"}})) << "values that are no text are left out";

  // Setting null discards the loaded table, so the next call goes back to the file, which is then
  // gone.
  data.setReturnMessageInfoDic(nullptr);
  std::filesystem::remove(file);
  EXPECT_FALSE(data.returnMessageInfoDic());
}

TEST(ReturnMessageTable, ConcurrentFirstCallsShareOneTable) {
  HttpTradeMemorydata data(shippedFile());
  // Each thread writes to its own element and the vector is not resized meanwhile, so the results
  // need no lock. They are read after the joins.
  std::vector<std::shared_ptr<const HttpTradeMemorydata::Table>> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = data.returnMessageInfoDic(); });
  for (auto& t : threads) t.join();
  ASSERT_TRUE(seen[0]);
  // Equal pointers show that no thread was handed a table of its own, even when the first calls
  // overlap.
  for (const auto& table : seen) EXPECT_EQ(table, seen[0]);
}

}  // namespace
