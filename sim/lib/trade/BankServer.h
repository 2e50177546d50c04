#pragma once

// The bank transfer server of the loopback operator (trade mode "6"), on the
// market's trading servlet "/trade/<market>/6" beside the logon requests of
// TradingServers. operator-sim serves it for market 1002 over TLS, and
// "tradeserverinfo" names its https address. It keeps per market and trader
// the funds password, the market account, the balance at each bank and the
// transfers, and answers "init_money_pwd", "change_funds_password",
// "firm_banks_query", "firm_money_query", "balance_query", "in_out_funds"
// and "funds_records".
//
// Rules, checked before anything changes, refused with a code and a MESSAGE:
// - every request: a live session the market handed out to U (else -103);
// - "init_money_pwd": HAS_P "1" with the initial funds password as PWD until
//   the trader changed it, then HAS_P "0" and no PWD;
// - "change_funds_password": OLD_PASSWORD the password in force
//   (kWrongFundsPassword); NEW_PASSWORD 6 to 32 letters or digits
//   (kBadNewPassword);
// - "firm_banks_query": TYPE "0" (in), "1" (out) or "2" (balance)
//   (kBadField); every type lists the four demo banks, one for each pair of
//   ask flags ASK_F_P / ASK_B_P ("0" asks): 0/0, 0/1, 1/0, 1/1;
// - "firm_money_query": B_I a bank (kNoSuchBank); OUT_M the market account's
//   free funds, two decimals;
// - "balance_query": B_I a bank (kNoSuchBank); the passwords the bank asks
//   for (kWrongFundsPassword, kWrongBankPassword); A_B and C_O_B the free
//   funds, F_B frozen, M_B the market account, B_B the bank balance, B_A the
//   bank account;
// - "in_out_funds": TYPE "0" or "1" (kBadField); B_I a bank (kNoSuchBank); M
//   an amount above 0 with at most two decimals (kBadField); the passwords the
//   bank asks for (funds in: F_P and B_P, funds out: F_P); the money there
//   (funds in: the bank balance, funds out: the free funds; kShortFunds).
//   The money moves and a transfer is recorded: today, state "0", NOTE
//   "market_in" or "market_out";
// - "funds_records": START_DATE and END_DATE "yyyy-MM-dd" (kBadField); the
//   transfers dated from the one to the other, both included, oldest first.
//   Each trader starts with six transfers of the last nine days, of the types
//   0 to 5 and the states 0, 1, 2 and 7.
// dropNextChange() makes the next "in_out_funds" or "change_funds_password"
// apply, then close its connection without a reply.
//
//   auto trading = std::make_shared<sim::TradingServers>();
//   auto bank = std::make_shared<sim::BankServers>(trading);
//   bank->install(server.servlet("/trade/1002/6"), "1002");

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Servlet;
class TradingServers;

namespace bank_codes {
inline constexpr std::int64_t kLostSession = -103;        // not a session the market handed out
inline constexpr std::int64_t kBadField = -4;             // an element is missing or not of its form
inline constexpr std::int64_t kNoSuchBank = -60;          // not one of the demo banks
inline constexpr std::int64_t kWrongFundsPassword = -61;  // F_P or OLD_PASSWORD is not the funds password
inline constexpr std::int64_t kWrongBankPassword = -62;   // B_P is not the bank's password
inline constexpr std::int64_t kShortFunds = -63;          // not that much money where it is to come from
inline constexpr std::int64_t kBadNewPassword = -64;      // NEW_PASSWORD breaks the password rule
}  // namespace bank_codes

// One bank the traders can use.
struct BankDemoBank {
  std::string bankID;
  std::string name;
  std::string askFundsPassword;  // "0" asks
  std::string askBankPassword;   // "0" asks
  std::string bankPassword;      // every trader's password at this bank
};

struct BankDemo {
  // "1" 工商银行 (both asked), "2" 建设银行 (funds only), "3" 农业银行 (bank
  // only), "4" 中国银行 (neither); bank passwords "1111" to "4444".
  std::vector<BankDemoBank> banks;
  // The funds password every trader starts with (HAS_P "1" until changed).
  std::string initialFundsPassword = "888888";
  // In cents: the market account and each bank balance a trader starts with.
  std::int64_t marketCents = 10000000;
  std::int64_t bankCents = 5000000;
  std::int64_t frozenCents = 12000;
  BankDemo();
};

class BankServers : public std::enable_shared_from_this<BankServers> {
 public:
  // One transfer as "funds_records" lists it.
  struct Transfer {
    std::int64_t recordNumber = 0;
    std::string marketNumber;
    std::string bankID;
    int type = 0;    // C_T
    int status = 0;  // ST
    std::int64_t cents = 0;
    std::string note;
    std::string date;  // "yyyy-MM-dd HH:mm:ss"
  };

  // `sessions` decides which sessions are live.
  explicit BankServers(std::shared_ptr<const TradingServers> sessions, BankDemo demo = {});

  // Installs the bank requests on the servlet of `marketID`.
  void install(Servlet& servlet, const std::string& marketID);

  // Test and demo hooks.
  // The next "in_out_funds" or "change_funds_password" is applied, then its
  // connection closed without a reply.
  void dropNextChange();
  std::string fundsPassword(const std::string& marketID, const std::string& traderID);
  // Sets the trader's funds password as a change would (HAS_P "0" from then on).
  void setFundsPassword(const std::string& marketID, const std::string& traderID, std::string password);
  std::int64_t marketCents(const std::string& marketID, const std::string& traderID);
  std::int64_t bankCents(const std::string& marketID, const std::string& traderID, const std::string& bankID);
  std::vector<Transfer> transfers(const std::string& marketID, const std::string& traderID);

 private:
  struct Account {
    std::string fundsPassword;
    bool passwordChanged = false;
    std::int64_t marketCents = 0;
    std::int64_t frozenCents = 0;
    std::map<std::string, std::int64_t> bankCents;
    std::vector<Transfer> transfers;
  };
  Account& accountLocked(const std::string& marketID, const std::string& traderID);
  const BankDemoBank* bank(const std::string& bankID) const;

  const std::shared_ptr<const TradingServers> sessions_;
  const BankDemo demo_;
  std::mutex mutex_;
  std::map<std::string, Account> accounts_;  // by market and trader
  std::int64_t nextRecord_ = 1;
  bool dropNext_ = false;

  friend struct BankServerRequests;
};

}  // namespace sim
