// The bank records on the wire and in the log, the option lists, the stored
// bank names and the remembered bank of each trader.
#include <gtest/gtest.h>

#include <string>

#include "QV_Bank/Records/QV_BankRecords.h"
#include "QV_Bank/Tools/QV_BankNSUserDefaultsTools.h"
#include "QV_Bank/Tools/QV_BankSelectItemsUtil.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Wraps the body in the reply envelope and parses it with the request at hand. The REP name comes
// from the request, so a test names the protocol once, through the request type it passes.
template <class Reply, class Request>
Reply bankReply(const std::string& body, const Request& request) {
  Reply reply;
  reply.setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                               request.getProtocolName() + "'>" + body + "</REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

// The REQ element of a request as written.
std::string reqOf(const RequestVO& request) {
  // Cuts the text from "<REQ" to the end of "</REQ>"; the 6 is the length of that closing tag.
  // When either mark is missing the whole text comes back, so a failed comparison prints what was
  // really written.
  const std::string xml = request.getXmlString();
  const auto from = xml.find("<REQ");
  const auto to = xml.find("</REQ>");
  return from == std::string::npos || to == std::string::npos ? xml : xml.substr(from, to + 6 - from);
}

TEST(BankRecords, RequestsWriteTheirElementsInOrderUnsetOnesEmpty) {
  // The whole element is compared as one string, so a moved, missing or extra element fails the
  // test. bankPassword is left unset here and must still go out as an empty B_P in last place.
  QV_BankInOutFundsRequestVO out;
  out.userID = "100200001";
  out.sessionID = "77";
  out.type = QV_BankInOutFundsRequestVO::kTypeOut;
  out.bankId = "3";
  out.money = "12.5";
  out.firmPassword = "abc123";
  EXPECT_EQ(reqOf(out),
            "<REQ name='in_out_funds'><U>100200001</U><S_I>77</S_I><TYPE>1</TYPE><B_I>3</B_I><M>12.5</M>"
            "<F_P>abc123</F_P><B_P></B_P></REQ>");

  // A bank that asks for neither password: both elements go out empty.
  QV_BankBalanceQueryRequestVO balance;
  balance.userID = "T";
  balance.sessionID = "1";
  balance.bankId = "2";
  EXPECT_EQ(reqOf(balance),
            "<REQ name='balance_query'><U>T</U><S_I>1</S_I><B_I>2</B_I><F_P></F_P><B_P></B_P></REQ>");

  // The requests are temporaries, so each row keeps its own std::string of the text. They are
  // default constructed: every element must appear, in order, with nothing in it.
  const struct {
    std::string written;
    const char* expected;
  } cases[] = {
      {reqOf(QV_BankFirmBanksQueryRequestVO{}), "<REQ name='firm_banks_query'><U></U><S_I></S_I><TYPE></TYPE></REQ>"},
      {reqOf(QV_BankFirmMoneyQueryRequestVO{}), "<REQ name='firm_money_query'><U></U><S_I></S_I><B_I></B_I></REQ>"},
      {reqOf(QV_BankFundsRecordsRequestVO{}),
       "<REQ name='funds_records'><U></U><S_I></S_I><START_DATE></START_DATE><END_DATE></END_DATE></REQ>"},
      {reqOf(QV_BankChangeFundsPasswordRequestVO{}),
       "<REQ name='change_funds_password'><U></U><S_I></S_I><OLD_PASSWORD></OLD_PASSWORD>"
       "<NEW_PASSWORD></NEW_PASSWORD></REQ>"},
      {reqOf(QV_BankVerifyMoneyPwdRequestVO{}), "<REQ name='init_money_pwd'><U></U><S_I></S_I></REQ>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(BankRecords, NoSecretInALogLine) {
  // Every secret below is a different text, so a failure tells which field reached the log. The
  // trader ID is set as well, to show that masking does not take away what a log reader needs.
  QV_BankInOutFundsRequestVO transfer;
  transfer.userID = "100200001";
  transfer.sessionID = "770001";
  transfer.firmPassword = "funds9876";
  transfer.bankPassword = "bank5432";
  QV_BankChangeFundsPasswordRequestVO change;
  change.sessionID = "770001";
  change.fundsPassword_old = "old7777";
  change.fundsPassword_new = "new8888";
  QV_BankVerifyMoneyPwdRequestVO ask;
  // Secrets also come back in replies, here an initial password and a bank account number. Their
  // result objects have a description of their own, which must hide these values too.
  const auto verify = bankReply<QV_BankVerifyMoneyPwdResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><HAS_P>1</HAS_P><PWD>init5555</PWD></RESULT>", ask);
  QV_BankBalanceQueryRequestVO balanceAsk;
  const auto balance = bankReply<QV_BankBalanceQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><A_B>100.00</A_B><B_A>6222020200112233</B_A></RESULT>", balanceAsk);
  // Joining the four descriptions lets one search per secret cover two requests and two results. A
  // new record that carries a password has to be added here to be covered.
  const std::string lines = transfer.description() + change.description() + verify.result->description() +
                            balance.result->description();
  for (const char* secret : {"770001", "funds9876", "bank5432", "old7777", "new8888", "init5555", "6222020200112233"})
    EXPECT_EQ(lines.find(secret), std::string::npos) << secret << " in " << lines;
  EXPECT_NE(lines.find("100200001"), std::string::npos) << "the trader stays readable";
  EXPECT_NE(lines.find("100.00"), std::string::npos) << "balances stay readable";
  // Hiding belongs to description() alone. If it changed the field itself, the server would
  // receive a masked password, so the written request is checked for the real one.
  EXPECT_EQ(reqOf(transfer).find("funds9876") != std::string::npos, true) << "the wire carries it as typed";
}

TEST(BankRecords, RepliesReadRowsInOrderAndTheirResult) {
  QV_BankFirmBanksQueryRequestVO ask;
  const auto banks = bankReply<QV_BankFirmBanksQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST>"
      "<REC><BK_ID>1</BK_ID><BK_N>甲银行</BK_N><ASK_F_P>0</ASK_F_P><ASK_B_P>0</ASK_B_P></REC>"
      "<REC><BK_ID>2</BK_ID><BK_N>乙银行</BK_N><ASK_F_P>1</ASK_F_P><ASK_B_P>0</ASK_B_P></REC>"
      "<REC><BK_ID>3</BK_ID><BK_N>丙银行</BK_N><ASK_F_P>1</ASK_F_P><ASK_B_P>1</ASK_B_P></REC></RESULTLIST>",
      ask);
  // Both the list and its array may be unset, so both are tested before the dereference. The
  // assertion ends the test here instead of letting it read through a null pointer.
  ASSERT_TRUE(banks.resultList && banks.resultList->recordsFirmBanksQueryArray);
  const auto& rows = *banks.resultList->recordsFirmBanksQueryArray;
  ASSERT_EQ(rows.size(), 3u);
  // Index 1 is the second REC, which shows that rows keep the order of the reply. The flags are
  // kept as text, hence the comparison with "1".
  EXPECT_EQ(rows[1].bankName, "乙银行");
  EXPECT_EQ(rows[2].askBankPassword, "1");
  // A refusal carries a negative code and no RESULTLIST. Code that reads the rows must be ready
  // for a missing list or a list without its array; either one satisfies the check below.
  const auto none = bankReply<QV_BankFirmBanksQueryResponseVO>("<RESULT><RETCODE>-101</RETCODE></RESULT>", ask);
  EXPECT_EQ(none.result->retCode(), -101);
  EXPECT_FALSE(none.resultList && none.resultList->recordsFirmBanksQueryArray);
  QV_BankVerifyMoneyPwdRequestVO verify;
  // The flag is compared exactly. "1" asks for a password and "0" does not, and " 1" with a
  // leading space does not either, so the text is not trimmed or turned into a number first.
  for (const auto& [hasP, must] : std::vector<std::pair<const char*, bool>>{{"1", true}, {"0", false}, {" 1", false}}) {
    const auto reply = bankReply<QV_BankVerifyMoneyPwdResponseVO>(
        std::string("<RESULT><RETCODE>0</RETCODE><HAS_P>") + hasP + "</HAS_P></RESULT>", verify);
    EXPECT_EQ(reply.result->mustSetPassword(), must) << hasP;
  }
}

class BankTools : public ::testing::Test {
 protected:
  // The standard defaults are shared, so what an earlier test stored would still be there. The
  // remembered banks are emptied and the bank names of the three market IDs used below are
  // removed. A test with another market ID must add it to this list.
  void SetUp() override {
    QV_BankSelectItemsUtil::initialize();
    QV_BankNSUserDefaultsTools::cleanUp();
    for (const char* market : {"1002", "9999", "lastBankInfoAndTradeID"})
      defaults->remove(std::string(QV_BankSelectItemsUtil::kBanksKeyPrefix) + market);
  }
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::standard();
};

TEST_F(BankTools, TransferTypesAndStatesNameTheFlowsCodes) {
  const auto states = QV_BankSelectItemsUtil::getTransferStatus();
  const auto types = QV_BankSelectItemsUtil::getTransferType();
  // Codes 3 and 13 must give the same text, while 0 and 1 must differ. A code without an entry,
  // such as 7 among the states or 6 among the types, gives an empty string, and so does an empty
  // list.
  const std::string shared = QV_BankSelectItemsUtil::getSelectItemsValue(states, 3);
  EXPECT_FALSE(shared.empty());
  EXPECT_EQ(QV_BankSelectItemsUtil::getSelectItemsValue(states, 13), shared);
  EXPECT_EQ(QV_BankSelectItemsUtil::getSelectItemsValue(states, 7), "");
  EXPECT_NE(QV_BankSelectItemsUtil::getSelectItemsValue(states, 0), QV_BankSelectItemsUtil::getSelectItemsValue(states, 1));
  EXPECT_EQ(QV_BankSelectItemsUtil::getSelectItemsValue(types, 2), "手续费");
  EXPECT_EQ(QV_BankSelectItemsUtil::getSelectItemsValue(types, 6), "");
  EXPECT_EQ(QV_BankSelectItemsUtil::getSelectItemsValue({}, 0), "");
  // The entry for all types goes in front, which is why index 0 is checked and the size is seven.
  // Its key is -1000, apart from the type codes looked up above.
  const auto withAll = QV_BankSelectItemsUtil::addAllItemWithSelctItems(types);
  ASSERT_EQ(withAll.size(), 7u);
  EXPECT_EQ(withAll[0].key, TradeKit_SelectKey(std::int64_t(-1000)));
  EXPECT_EQ(withAll[0].displayText, "全部");
  // dispose() drops the key of the all entry and initialize() builds it again. The second
  // initialize() also leaves the lists ready for whatever runs next in the same process.
  QV_BankSelectItemsUtil::dispose();
  EXPECT_FALSE(QV_BankSelectItemsUtil::getAllItemKey()) << "no all entry until the next entry builds it";
  QV_BankSelectItemsUtil::initialize();
  EXPECT_TRUE(QV_BankSelectItemsUtil::getAllItemKey());
}

TEST_F(BankTools, StoredBankNamesMergeByIDAndStayApartFromOtherSettings) {
  // The second call replaces the name of bank 3 and leaves bank 1 alone, so {1: A, 3: C} becomes
  // {1: A, 3: B}. The empty third call must not wipe what is stored.
  QV_BankSelectItemsUtil::setAllBanks({{"1", "A"}, {"3", "C"}}, "1002");
  QV_BankSelectItemsUtil::setAllBanks({{"3", "B"}}, "1002");
  QV_BankSelectItemsUtil::setAllBanks({}, "1002");
  EXPECT_EQ(QV_BankSelectItemsUtil::getAllBanksWithkey("1002"),
            (QV_BankSelectItemsUtil::BankNames{{"1", "A"}, {"3", "B"}}));
  EXPECT_TRUE(QV_BankSelectItemsUtil::getAllBanksWithkey("9999").empty());

  // A market whose ID is the name of another setting leaves that setting be.
  QV_BankNSUserDefaultsTools::rememberBank("100200001", "甲银行");
  // Without the key prefix this market ID would be the very key of the remembered banks, and the
  // names would overwrite them. Both values are read back to show that they live side by side.
  QV_BankSelectItemsUtil::setAllBanks({{"1", "X"}}, "lastBankInfoAndTradeID");
  EXPECT_EQ(QV_BankNSUserDefaultsTools::lastBankName("100200001"), "甲银行");
  EXPECT_EQ(QV_BankSelectItemsUtil::getAllBanksWithkey("lastBankInfoAndTradeID").at("1"), "X");
}

TEST_F(BankTools, OneRememberedBankPerTraderTheNewestLast) {
  EXPECT_EQ(QV_BankNSUserDefaultsTools::lastBankName("A"), std::nullopt);
  // Trader A is stored, then B, then A again with another bank. The second store for A must
  // replace the first and leave the entry of B untouched.
  QV_BankNSUserDefaultsTools::rememberBank("A", "甲银行");
  QV_BankNSUserDefaultsTools::rememberBank("B", "乙银行");
  QV_BankNSUserDefaultsTools::rememberBank("A", "丙银行");
  EXPECT_EQ(QV_BankNSUserDefaultsTools::lastBankName("A"), "丙银行");
  EXPECT_EQ(QV_BankNSUserDefaultsTools::lastBankName("B"), "乙银行");
  EXPECT_EQ(QV_BankNSUserDefaultsTools::lastBankName("C"), std::nullopt);
  // Three stores leave two entries, because the older one of A is gone. The new one stands at the
  // end, behind B, so the last entry belongs to the trader who chose most recently.
  const auto entries = QV_BankNSUserDefaultsTools::lastBankInfoAndTradeID();
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ(entries->back().at(QV_BankNSUserDefaultsTools::kTraderKey), "A");
}

}  // namespace
