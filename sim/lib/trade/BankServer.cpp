// The loopback bank transfer server. The rules are stated in BankServer.h.
#include "trade/BankServer.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>

#include "SimServer.h"
#include "platform/text/Regex.h"
#include "trade/TradingServers.h"

namespace sim {

namespace {

Reply bankSimRefuse(const std::string& name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

// Reads a decimal number that must fill the whole text. "12a" stops at the letter and gives
// nothing, as do an empty text, a leading space or plus sign, and a value beyond 64 bits. A minus
// sign is accepted, so callers that need digits alone check that first.
std::optional<std::int64_t> bankSimNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, value);
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

// The whole text has to match, so the patterns need no anchors.
bool bankSimMatches(const char* pattern, const std::string& text) { return platform::text::Regex(pattern).matchesWhole(text); }

// An amount above 0 with at most two decimals, in cents; nothing otherwise.
std::optional<std::int64_t> bankSimCents(const std::string& text) {
  // The pattern lets the point be absent or come first but wants a digit at the end: ".5" passes,
  // "5." does not. With at most 15 characters the result stays below 10^17, well inside 64 bits,
  // and the two bankSimNumber calls below cannot come back empty.
  if (text.size() > 15 || !bankSimMatches(R"([0-9]*\.?[0-9]{1,2})", text)) return std::nullopt;
  const auto point = text.find('.');
  const std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // Pads the fraction to two digits so that it counts cents: "12.5" gives 12 and "50", 1250 cents;
  // "7" gives 7 and "00", 700; ".05" has an empty whole part and gives 5.
  fraction.resize(2, '0');
  const std::int64_t cents = (whole.empty() ? 0 : *bankSimNumber(whole)) * 100 + *bankSimNumber(fraction);
  // "0.00" fits the pattern and is turned away here.
  if (cents <= 0) return std::nullopt;
  return cents;
}

// The sign is written apart from the digits, because -5 / 100 is 0 and would lose it: -5 gives
// "-0.05", 123456 gives "1234.56".
std::string bankSimMoney(std::int64_t cents) {
  char text[32];
  const int written = std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "",
                                    static_cast<long long>((cents < 0 ? -cents : cents) / 100),
                                    static_cast<long long>((cents < 0 ? -cents : cents) % 100));
  return std::string(text, std::size_t(written));
}

// Local date and time `daysAgo` days back from now.
std::string bankSimStamp(int daysAgo, const char* format) {
  const std::time_t when = std::time(nullptr) - std::time_t(daysAgo) * 86400;
  std::tm local{};
  // Fills the caller's own tm instead of the shared one that localtime returns, so threads do not
  // overwrite each other's result.
  localtime_r(&when, &local);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, format, &local));
}

// A real calendar day "yyyy-MM-dd" (counted here: mktime would touch the
// time zone that other threads read).
bool bankSimIsDate(const std::string& text) {
  if (!bankSimMatches(R"([0-9]{4}-[0-9]{2}-[0-9]{2})", text)) return false;
  // The pattern has fixed the digits' positions, so these three conversions cannot fail.
  const std::int64_t year = *bankSimNumber(text.substr(0, 4));
  const std::int64_t month = *bankSimNumber(text.substr(5, 2));
  const std::int64_t day = *bankSimNumber(text.substr(8, 2));
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Has to come before the table lookup, which month - 1 indexes.
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February gains a day in leap years: 2024-02-29 passes with 28 + 1, 2023-02-29 does not. 1900
  // is no leap year, 2000 is.
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// An element that is absent reads as an empty text, so the handlers refuse both cases by the same
// check.
std::string bankSimElement(const RecordedRequest& request, const char* tag) { return request.element(tag).value_or(""); }

}  // namespace

// The two flags of a bank say which passwords it asks for, and passwordRefusal reads "0" as asked:
// the first bank wants both, the last neither.
BankDemo::BankDemo()
    : banks{{"1", "工商银行", "0", "0", "1111"},
            {"2", "建设银行", "0", "1", "2222"},
            {"3", "农业银行", "1", "0", "3333"},
            {"4", "中国银行", "1", "1", "4444"}} {}

BankServers::BankServers(std::shared_ptr<const TradingServers> sessions, BankDemo demo)
    : sessions_(std::move(sessions)), demo_(std::move(demo)) {}

// The pointer leads into demo_.banks, which no function here changes after construction. That is
// why handlers can look up a bank before they take the mutex and go on using the pointer
// afterwards.
const BankDemoBank* BankServers::bank(const std::string& bankID) const {
  for (const auto& known : demo_.banks)
    if (known.bankID == bankID) return &known;
  return nullptr;
}

// The caller must hold mutex_, since a first call for a market and trader inserts the account and
// advances nextRecord_. Queries create accounts too, so a trader nobody has touched already shows
// the demo balances and history. The key joins the two IDs, as in "5/0001".
BankServers::Account& BankServers::accountLocked(const std::string& marketID, const std::string& traderID) {
  auto [found, made] = accounts_.try_emplace(marketID + "/" + traderID);
  Account& account = found->second;
  if (!made) return account;
  account.fundsPassword = demo_.initialFundsPassword;
  account.marketCents = demo_.marketCents;
  account.frozenCents = demo_.frozenCents;
  // Gives an entry to each demo bank, which balance relies on when it reads with at().
  for (const auto& known : demo_.banks) account.bankCents[known.bankID] = demo_.bankCents;
  // The last nine days: every type, and the states 0, 1, 2 and 7.
  const struct {
    int daysAgo;
    int type;
    int status;
    const char* bankID;
    std::int64_t cents;
    const char* note;
  } seeds[] = {
      {9, 0, 0, "1", 500000, "bank_in 柜台转入"}, {8, 1, 0, "2", 200000, "market_out"},
      {7, 2, 0, "1", 500, "手续费"},              {6, 3, 1, "3", 10000, "调账"},
      {5, 4, 2, "1", 30000, "market_in"},        {4, 5, 7, "4", 15000, "冲正"},
  };
  for (const auto& seed : seeds) {
    Transfer transfer;
    // The counter is shared by all accounts, so record numbers are unique across the server but
    // may have gaps within one account. Number 7 gives the market number "M100007".
    transfer.recordNumber = nextRecord_++;
    transfer.marketNumber = "M" + std::to_string(100000 + transfer.recordNumber);
    transfer.bankID = seed.bankID;
    transfer.type = seed.type;
    transfer.status = seed.status;
    transfer.cents = seed.cents;
    transfer.note = seed.note;
    // Only the day is computed; the time is literal text in the format. The seeds run from the
    // oldest day to the newest and later transfers are appended, so the list stays in order of
    // time. Seeding a record leaves the balances as set above.
    transfer.date = bankSimStamp(seed.daysAgo, "%Y-%m-%d 10:30:00");
    account.transfers.push_back(std::move(transfer));
  }
  return account;
}

// The handlers, with the server's lock where they touch an account.
struct BankServerRequests {
  // Shared ownership keeps the server alive as long as a handler that holds a copy of this struct.
  std::shared_ptr<BankServers> server;
  std::string marketID;

  // The refusal of a request whose session is not live.
  std::optional<Reply> sessionRefusal(const RecordedRequest& request) const {
    const auto session = bankSimNumber(bankSimElement(request, "S_I"));
    const std::string trader = bankSimElement(request, "U");
    // The market is the one the servlet was installed for, not one the request names. An S_I that
    // is no number leaves session empty, and the order of the conditions keeps it from being
    // dereferenced.
    if (!trader.empty() && session && server->sessions_->acceptsSession(marketID, trader, *session)) return std::nullopt;
    return bankSimRefuse(request.name, bank_codes::kLostSession, "会话已失效，请重新登录");
  }
  // The checks of the passwords `bank` asks for; `bankPasswordToo` for funds in and balances.
  static std::optional<Reply> passwordRefusal(const RecordedRequest& request, const BankDemoBank& bank,
                                              const BankServers::Account& account, bool bankPasswordToo) {
    // Checked ahead of the bank password, so when both are wrong the client hears about the funds
    // password. The caller holds the mutex, as the account's password can change.
    if (bank.askFundsPassword == "0" && bankSimElement(request, "F_P") != account.fundsPassword)
      return bankSimRefuse(request.name, bank_codes::kWrongFundsPassword, "资金密码错误");
    if (bankPasswordToo && bank.askBankPassword == "0" && bankSimElement(request, "B_P") != bank.bankPassword)
      return bankSimRefuse(request.name, bank_codes::kWrongBankPassword, "银行密码错误");
    return std::nullopt;
  }
  // Closes the connection of a change when the switch is on (the change applied).
  Reply answerOrDrop(Reply reply) const {
    // Called with the mutex held and after the change is made, so the client loses the answer
    // although the change stands. The switch works once, for the next change on any account;
    // refusals return before this point and leave it set.
    if (!server->dropNext_) return reply;
    server->dropNext_ = false;
    return Reply::dropped();
  }

  Reply initMoneyPwd(const RecordedRequest& request) const {
    if (auto refused = sessionRefusal(request)) return *refused;
    std::lock_guard lock(server->mutex_);
    const auto& account = server->accountLocked(marketID, bankSimElement(request, "U"));
    Envelope reply = Envelope::ok(request.name);
    // The initial password is handed out until the first change, whether by request or by
    // setFundsPassword; after that HAS_P is "0" and no PWD goes out.
    if (account.passwordChanged) return reply.field("HAS_P", "0").reply();
    return reply.field("HAS_P", "1").field("PWD", account.fundsPassword).reply();
  }

  Reply changeFundsPassword(const RecordedRequest& request) const {
    if (auto refused = sessionRefusal(request)) return *refused;
    std::lock_guard lock(server->mutex_);
    auto& account = server->accountLocked(marketID, bankSimElement(request, "U"));
    // The old password is compared before the new one is examined, so a wrong old password wins
    // over a malformed new one.
    if (bankSimElement(request, "OLD_PASSWORD") != account.fundsPassword)
      return bankSimRefuse(request.name, bank_codes::kWrongFundsPassword, "原资金密码错误");
    const std::string next = bankSimElement(request, "NEW_PASSWORD");
    if (!bankSimMatches("[a-zA-Z0-9]{6,32}", next))
      return bankSimRefuse(request.name, bank_codes::kBadNewPassword, "新密码须为6到32位字母或数字");
    account.fundsPassword = next;
    account.passwordChanged = true;
    return answerOrDrop(Envelope::ok(request.name, "资金密码修改成功").reply());
  }

  Reply firmBanks(const RecordedRequest& request) const {
    if (auto refused = sessionRefusal(request)) return *refused;
    const std::string type = bankSimElement(request, "TYPE");
    if (type != "0" && type != "1" && type != "2") return bankSimRefuse(request.name, bank_codes::kBadField, "类型错误");
    Envelope reply = Envelope::ok(request.name);
    // Reads demo_ alone and touches no account, hence no lock.
    for (const auto& known : server->demo_.banks)
      reply.row({{"BK_ID", known.bankID},
                 {"BK_N", known.name},
                 {"ASK_F_P", known.askFundsPassword},
                 {"ASK_B_P", known.askBankPassword}});
    return reply.list().reply();
  }

  Reply firmMoney(const RecordedRequest& request) const {
    if (auto refused = sessionRefusal(request)) return *refused;
    if (!server->bank(bankSimElement(request, "B_I"))) return bankSimRefuse(request.name, bank_codes::kNoSuchBank, "没有该银行");
    std::lock_guard lock(server->mutex_);
    const auto& account = server->accountLocked(marketID, bankSimElement(request, "U"));
    // What may leave is the market balance less the frozen part: 1000000 cents with 25000 frozen
    // gives "9750.00".
    return Envelope::ok(request.name).field("OUT_M", bankSimMoney(account.marketCents - account.frozenCents)).reply();
  }

  Reply balance(const RecordedRequest& request) const {
    if (auto refused = sessionRefusal(request)) return *refused;
    const BankDemoBank* known = server->bank(bankSimElement(request, "B_I"));
    if (!known) return bankSimRefuse(request.name, bank_codes::kNoSuchBank, "没有该银行");
    const std::string trader = bankSimElement(request, "U");
    std::lock_guard lock(server->mutex_);
    const auto& account = server->accountLocked(marketID, trader);
    // Asks for the bank password as well, and comes before any figure is put in the reply.
    if (auto refused = passwordRefusal(request, *known, account, true)) return *refused;
    const std::string free = bankSimMoney(account.marketCents - account.frozenCents);
    return Envelope::ok(request.name)
        .field("A_B", free)
        .field("C_O_B", free)
        .field("F_B", bankSimMoney(account.frozenCents))
        .field("M_B", bankSimMoney(account.marketCents))
        .field("B_B", bankSimMoney(account.bankCents.at(known->bankID)))
        .field("B_A", "622202" + marketID + trader + known->bankID)
        .reply();
  }

  Reply inOutFunds(const RecordedRequest& request) const {
    if (auto refused = sessionRefusal(request)) return *refused;
    const std::string type = bankSimElement(request, "TYPE");
    if (type != "0" && type != "1") return bankSimRefuse(request.name, bank_codes::kBadField, "转账类型错误");
    const BankDemoBank* known = server->bank(bankSimElement(request, "B_I"));
    if (!known) return bankSimRefuse(request.name, bank_codes::kNoSuchBank, "没有该银行");
    const auto cents = bankSimCents(bankSimElement(request, "M"));
    if (!cents) return bankSimRefuse(request.name, bank_codes::kBadField, "金额格式错误");
    // Type "0" moves money from the bank to the market, "1" the other way.
    const bool in = type == "0";
    std::lock_guard lock(server->mutex_);
    auto& account = server->accountLocked(marketID, bankSimElement(request, "U"));
    // Passing the direction means that the bank password is looked at for funds in but not for
    // funds out.
    if (auto refused = passwordRefusal(request, *known, account, in)) return *refused;
    // A reference into the account, so the update below changes the stored balance.
    std::int64_t& bankMoney = account.bankCents[known->bankID];
    // Funds in are limited by the bank balance, funds out by the market balance less the frozen
    // part: with 100000 and 20000 frozen, 80000 may go out and 80001 is refused. This is the last
    // refusal, and nothing has been changed before it.
    if (in ? bankMoney < *cents : account.marketCents - account.frozenCents < *cents)
      return bankSimRefuse(request.name, bank_codes::kShortFunds, in ? "银行余额不足" : "可出金额不足");
    // The same amount leaves one side and enters the other, so the sum of the two balances stays
    // the same.
    bankMoney += in ? -*cents : *cents;
    account.marketCents += in ? *cents : -*cents;
    BankServers::Transfer transfer;
    transfer.recordNumber = server->nextRecord_++;
    transfer.marketNumber = "M" + std::to_string(100000 + transfer.recordNumber);
    transfer.bankID = known->bankID;
    transfer.type = in ? 0 : 1;
    transfer.cents = *cents;
    transfer.note = in ? "market_in" : "market_out";
    transfer.date = bankSimStamp(0, "%Y-%m-%d %H:%M:%S");
    account.transfers.push_back(std::move(transfer));
    return answerOrDrop(Envelope::ok(request.name, in ? "入金成功" : "出金成功").reply());
  }

  Reply fundsRecords(const RecordedRequest& request) const {
    if (auto refused = sessionRefusal(request)) return *refused;
    const std::string start = bankSimElement(request, "START_DATE");
    const std::string end = bankSimElement(request, "END_DATE");
    if (!bankSimIsDate(start) || !bankSimIsDate(end)) return bankSimRefuse(request.name, bank_codes::kBadField, "日期格式错误");
    std::lock_guard lock(server->mutex_);
    const auto& account = server->accountLocked(marketID, bankSimElement(request, "U"));
    Envelope reply = Envelope::ok(request.name);
    for (const auto& transfer : account.transfers) {
      const std::string day = transfer.date.substr(0, 10);
      // Comparing texts works because both sides are zero-padded yyyy-MM-dd, so alphabetical order
      // is date order. Both end days are included, and a start after the end gives an answer
      // without rows.
      if (day < start || day > end) continue;
      reply.row({{"R_NU", std::to_string(transfer.recordNumber)},
                 {"M_NU", transfer.marketNumber},
                 {"T_B", transfer.bankID},
                 {"C_T", std::to_string(transfer.type)},
                 {"MO", bankSimMoney(transfer.cents)},
                 {"ST", std::to_string(transfer.status)},
                 {"NOTE", transfer.note},
                 {"DA", transfer.date}});
    }
    return reply.list().reply();
  }
};

void BankServers::install(Servlet& servlet, const std::string& marketID) {
  // shared_from_this needs a server already owned by a shared_ptr and throws otherwise. Each
  // handler below copies this struct and with it the market's ID, so one server can be installed
  // on a servlet per market and keep all accounts together.
  const BankServerRequests requests{shared_from_this(), marketID};
  servlet.on("init_money_pwd", [requests](const RecordedRequest& r) { return requests.initMoneyPwd(r); });
  servlet.on("change_funds_password", [requests](const RecordedRequest& r) { return requests.changeFundsPassword(r); });
  servlet.on("firm_banks_query", [requests](const RecordedRequest& r) { return requests.firmBanks(r); });
  servlet.on("firm_money_query", [requests](const RecordedRequest& r) { return requests.firmMoney(r); });
  servlet.on("balance_query", [requests](const RecordedRequest& r) { return requests.balance(r); });
  servlet.on("in_out_funds", [requests](const RecordedRequest& r) { return requests.inOutFunds(r); });
  servlet.on("funds_records", [requests](const RecordedRequest& r) { return requests.fundsRecords(r); });
}

// Stays set until a password change or transfer succeeds.
void BankServers::dropNextChange() {
  std::lock_guard lock(mutex_);
  dropNext_ = true;
}

std::string BankServers::fundsPassword(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  return accountLocked(marketID, traderID).fundsPassword;
}

void BankServers::setFundsPassword(const std::string& marketID, const std::string& traderID, std::string password) {
  std::lock_guard lock(mutex_);
  auto& account = accountLocked(marketID, traderID);
  // Stored as given, without the length and character check that changeFundsPassword makes.
  account.fundsPassword = std::move(password);
  account.passwordChanged = true;
}

std::int64_t BankServers::marketCents(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  return accountLocked(marketID, traderID).marketCents;
}

std::int64_t BankServers::bankCents(const std::string& marketID, const std::string& traderID,
                                    const std::string& bankID) {
  std::lock_guard lock(mutex_);
  // An unknown bank ID gives 0 and leaves a zero entry in the account.
  return accountLocked(marketID, traderID).bankCents[bankID];
}

// Returns a copy taken under the lock, so transfers made later do not appear in it.
std::vector<BankServers::Transfer> BankServers::transfers(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  return accountLocked(marketID, traderID).transfers;
}

}  // namespace sim
