#pragma once

// The bank transfer module's requests on the market's trading servlet for
// trade mode "6", and their replies. Every field is text and every request
// starts with the trader (`U`) and the session (`S_I`, decimal text). A
// field left unset is written as an empty element. Passwords (`F_P`, `B_P`,
// `OLD_PASSWORD`, `NEW_PASSWORD`, `PWD`) travel as typed and show as "***"
// in every record's log line; so does a balance reply's bank account.

#include <string>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// `Family`ResultVO (RETCODE, MESSAGE) of a reply without further fields.
#define QV_BANK_PLAIN_RESULT(Result)             \
  class Result : public velk::VelkRecord {       \
   public:                                       \
    VELK_RESULT_RECORD(Result)                   \
  };

// ---- "balance_query": the balances of the trader's account with one bank ----

class Bank_BalanceQueryResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Bank_BalanceQueryResponseResultVO, (availableBalance, "A_B"), (canOutBalance, "C_O_B"),
                     (frozenBalance, "F_B"), (marketBalance, "M_B"), (bankBalance, "B_B"), (bankAccount, "B_A"))
  // The bank account shows as "***".
  std::string description() const override;
};
using QV_BankBalanceQueryResponseVO = TradeKit_ResultResponseVO<Bank_BalanceQueryResponseResultVO>;

// `F_P` and `B_P` carry only the passwords the bank asks for.
class QV_BankBalanceQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(QV_BankBalanceQueryRequestVO, (userID, "U"), (sessionID, "S_I"), (bankId, "B_I"),
              (firmPassword, "F_P"), (bankPassword, "B_P"))
  VELK_REQUEST("balance_query", QV_BankBalanceQueryResponseVO)
};

// ---- "change_funds_password" ----

QV_BANK_PLAIN_RESULT(Bank_ChangeFundsPasswordResponseResultVO)
using QV_BankChangeFundsPasswordResponseVO = TradeKit_ResultResponseVO<Bank_ChangeFundsPasswordResponseResultVO>;

// `OLD_PASSWORD`: the password in force (on the first set-up the `PWD` of
// "init_money_pwd").
class QV_BankChangeFundsPasswordRequestVO : public RequestVO {
 public:
  VELK_RECORD(QV_BankChangeFundsPasswordRequestVO, (userID, "U"), (sessionID, "S_I"),
              (fundsPassword_old, "OLD_PASSWORD"), (fundsPassword_new, "NEW_PASSWORD"))
  VELK_REQUEST("change_funds_password", QV_BankChangeFundsPasswordResponseVO)
};

// ---- "firm_banks_query": the banks of one kind of operation ----

// A bank the trader can use. The ask flags: "0" the password is asked for
// this bank, "1" it is not.
class Bank_BankInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Bank_BankInfo, (bankId, "BK_ID"), (bankName, "BK_N"), (askFirmPassword, "ASK_F_P"),
              (askBankPassword, "ASK_B_P"))
};

class RecordsFirmBanksQuerylList : public velk::VelkRecord {
 public:
  VELK_RECORD(RecordsFirmBanksQuerylList, (velk::List<Bank_BankInfo>, recordsFirmBanksQueryArray, "REC"))
};

QV_BANK_PLAIN_RESULT(Bank_FirmBanksQueryResponseResultVO)
using QV_BankFirmBanksQueryResponseVO =
    TradeKit_ListResponseVO<Bank_FirmBanksQueryResponseResultVO, RecordsFirmBanksQuerylList>;

// `TYPE`: "0" funds in, "1" funds out, "2" the balance query.
class QV_BankFirmBanksQueryRequestVO : public RequestVO {
 public:
  static constexpr const char* kTypeIn = "0";
  static constexpr const char* kTypeOut = "1";
  static constexpr const char* kTypeBalance = "2";
  VELK_RECORD(QV_BankFirmBanksQueryRequestVO, (userID, "U"), (sessionID, "S_I"), (type, "TYPE"))
  VELK_REQUEST("firm_banks_query", QV_BankFirmBanksQueryResponseVO)
};

// ---- "firm_money_query": the amount that can be taken out to one bank ----

class Bank_FirmMoneyQueryResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Bank_FirmMoneyQueryResponseResultVO, (outMoney, "OUT_M"))
};
using QV_BankFirmMoneyQueryResponseVO = TradeKit_ResultResponseVO<Bank_FirmMoneyQueryResponseResultVO>;

class QV_BankFirmMoneyQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(QV_BankFirmMoneyQueryRequestVO, (userID, "U"), (sessionID, "S_I"), (bankID, "B_I"))
  VELK_REQUEST("firm_money_query", QV_BankFirmMoneyQueryResponseVO)
};

// ---- "funds_records": the transfers between two dates ----

// One transfer: `C_T` a key of the transfer types, `ST` of the transfer
// states (decimal text), `T_B` the bank's ID.
class FundsRecord : public velk::VelkRecord {
 public:
  VELK_RECORD(FundsRecord, (recordNumber, "R_NU"), (marketNumber, "M_NU"), (transferBank, "T_B"), (type, "C_T"),
              (money, "MO"), (status, "ST"), (note, "NOTE"), (date, "DA"))
};

class FundsRecordsList : public velk::VelkRecord {
 public:
  VELK_RECORD(FundsRecordsList, (velk::List<FundsRecord>, fundsRecordsQueryArray, "REC"))
};

QV_BANK_PLAIN_RESULT(Bank_FundsRecordsResponseResultVO)
using QV_BankFundsRecordsResponseVO = TradeKit_ListResponseVO<Bank_FundsRecordsResponseResultVO, FundsRecordsList>;

// Both dates "yyyy-MM-dd", inclusive.
class QV_BankFundsRecordsRequestVO : public RequestVO {
 public:
  VELK_RECORD(QV_BankFundsRecordsRequestVO, (userID, "U"), (sessionID, "S_I"), (startDate, "START_DATE"),
              (endDate, "END_DATE"))
  VELK_REQUEST("funds_records", QV_BankFundsRecordsResponseVO)
};

// ---- "in_out_funds": moves money ----

QV_BANK_PLAIN_RESULT(Bank_InOutFundsResponseResultVO)
using QV_BankInOutFundsResponseVO = TradeKit_ResultResponseVO<Bank_InOutFundsResponseResultVO>;

// `TYPE` "0" funds in (bank to market), "1" funds out; `M` the amount as
// typed; `B_P` is never set for funds out.
class QV_BankInOutFundsRequestVO : public RequestVO {
 public:
  static constexpr const char* kTypeIn = "0";
  static constexpr const char* kTypeOut = "1";
  VELK_RECORD(QV_BankInOutFundsRequestVO, (userID, "U"), (sessionID, "S_I"), (type, "TYPE"), (bankId, "B_I"),
              (money, "M"), (firmPassword, "F_P"), (bankPassword, "B_P"))
  VELK_REQUEST("in_out_funds", QV_BankInOutFundsResponseVO)
};

// ---- "init_money_pwd": whether a first funds password must be set ----

// `HAS_P` exactly "1": the set-up screen first; `PWD` the funds password in
// force, which that screen sends as `OLD_PASSWORD`.
class Bank_VerifyMoneyPwdResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Bank_VerifyMoneyPwdResponseResultVO, (hasPwd, "HAS_P"), (password, "PWD"))
  bool mustSetPassword() const { return hasPwd == "1"; }
};
using QV_BankVerifyMoneyPwdResponseVO = TradeKit_ResultResponseVO<Bank_VerifyMoneyPwdResponseResultVO>;
using QV_BankVerifyMoneyPwdRequestVO = TradeKit_TraderRequestVO<"init_money_pwd", QV_BankVerifyMoneyPwdResponseVO>;

#undef QV_BANK_PLAIN_RESULT
