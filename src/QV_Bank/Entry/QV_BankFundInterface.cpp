/*
 * Opens the bank module's screens for a trader and ends its session. Both screen entries take the
 * same path: set-up checks the input and fills the shared module state, the first-password
 * exchange runs on that state's channel, and its result decides between no screen, the password
 * set-up screen and the one asked for. The order matters, because the exchange needs the state and
 * the screens must be registered before a storyboard can make them. Logging out disposes of the
 * state, the option lists and the tools.
 */
#include "QV_Bank/Entry/QV_BankFundInterface.h"

#include <set>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Bank/Controller/Bank/QV_BankFirmBalanceVC.h"
#include "QV_Bank/Controller/Bank/QV_BankFundsFlowVC.h"
#include "QV_Bank/Controller/Bank/QV_BankMainTraderVC.h"
#include "QV_Bank/Controller/Bank/QV_BankPasswordVC.h"
#include "QV_Bank/Controller/Bank/QV_BankTransferVC.h"
#include "QV_Bank/Controller/QV_BankLogonVC.h"
#include "QV_Bank/Records/QV_BankRecords.h"
#include "QV_Bank/State/QV_BankMemoryData.h"
#include "QV_Bank/Tools/QV_BankSelectItemsUtil.h"
#include "QV_Bank/Tools/QV_BankTools.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"
#include "QV_TradeKit/TradeKit_SetUp.h"
#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Storyboard.h"

namespace {

constexpr const char* kBankEntryName = "QV_BankFundInterface";

// A screen of the bank's storyboards, given to the main thread.
template <class Screen>
std::shared_ptr<Screen> bankScreen(const char* storyboard, const char* identifier) {
  // The result can be null, so callers test it before configuring the screen.
  auto screen = platform::ui::Storyboard(storyboard).instantiate<Screen>(identifier);
  if (screen) TradeKit_EntryStandInVC::moveToMainThread(*screen);
  return screen;
}

}  // namespace

// The number of titles is also the number of tabs that function keys are checked against. The
// identifiers below must keep the same order, as a title and its screen share an index.
const std::vector<std::string>& QV_BankFundInterface::tabTitles() {
  static const std::vector<std::string> titles = {"入金", "出金", "余额查询", "流水查询"};
  return titles;
}

const std::vector<std::string>& QV_BankFundInterface::tabIdentifiers() {
  static const std::vector<std::string> identifiers = {kInMoneyIdentifier, kOutMoneyIdentifier, kBalanceIdentifier,
                                                       kFundsFlowIdentifier};
  return identifiers;
}

// With four tabs, key 3 selects the last one, while 4 or -1 falls back to tab 0.
std::size_t QV_BankFundInterface::tabIndexForFunctionKey(std::int64_t functionKey) {
  return TradeKit_tabIn(functionKey, tabTitles().size());
}

std::optional<std::string> QV_BankFundInterface::setUpRefusal(const TraderVO& trader, const SharedText& url) {
  // Has to come first: the https check dereferences url and counts on a missing address having
  // been refused here.
  if (auto refused = TradeKit_SetUp::refusal(trader, url)) return refused;
  // Passwords travel to this address: only over TLS.
  if (!TradeKit_ValidatorRulesTool::checkIfURL(std::string_view(*url))) return "通讯地址必须是https地址";
  return std::nullopt;
}

bool QV_BankFundInterface::setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url,
                                                   std::shared_ptr<ProtocolTradeManagerCommunicate> bridge) {
  // Done before the check, so the screens are registered even when this set-up is refused.
  QV_Bank_registerScreens();
  if (const auto refused = setUpRefusal(trader, url)) {
    VLOG_INFO("%s set-up refused: %s", kLogName, refused->c_str());
    initDataException(*refused);
    return false;
  }
  const auto state = QV_BankMemoryData::GetInstance();
  // The dereferences rely on the refusal check above. Only the market name may be absent, and it
  // then becomes empty text.
  state->setTrader(*trader.marketID, trader.marketName.value_or(""), *trader.traderID,
                   platform::numtext::longLongValue(*trader.sessionID), *url, std::move(bridge));
  state->initData();  // the check above leaves nothing for it to refuse
  QV_BankSelectItemsUtil::initialize();
  return true;
}

// Answers in one of three ways: ended means open nothing, a screen means show that one first, and
// neither means go on to the screen asked for. Hence a failed exchange returns {}, which reports
// the problem but does not block the entry.
QV_BankFundInterface::FirstPasswordCheck QV_BankFundInterface::gotoFirstSetPasswordWithTrader(
    const TraderVO& trader) {
  const auto state = QV_BankMemoryData::current();
  // Without a state there is no channel to ask on, so the session counts as gone.
  if (!state) return {true, nullptr};
  auto request = std::make_shared<QV_BankVerifyMoneyPwdRequestVO>();
  request->userID = trader.traderID;
  request->sessionID = trader.sessionID;
  // Off the main thread: a caller there keeps painting while it waits.
  const auto answer = state->send<QV_BankVerifyMoneyPwdResponseVO>(request);
  switch (answer.outcome) {
    // A dropped answer is treated like an ended session, without an alert.
    case TradeKit_Outcome::Dropped: return {true, nullptr};
    case TradeKit_Outcome::Failed:
      VLOG_ERROR("%s occur error=%s", kBankEntryName, answer.message.c_str());
      QV_BankTools::processNSError(answer.message);
      return {};
    case TradeKit_Outcome::Refused:
      VLOG_ERROR("%s occur error=%s", kBankEntryName, answer.message.c_str());
      // On the main thread the refusal is handled before the entry returns. From another thread it
      // is handed over for later with a weak pointer, so the waiting work does not keep the module
      // state alive.
      if (platform::dispatch::isMainThread())
        QV_BankTools::processErrorResponse(state, answer.code, answer.message);
      else
        QV_BankTools::tool().processErrorResponseLater(std::weak_ptr<TradeKit_ModuleState>(state), answer.code,
                                                       answer.message);
      // Only a session-ending code stops the entry; after other refusals the requested screen
      // still opens.
      return {QV_BankTools::endsSession(answer.code), nullptr};
    case TradeKit_Outcome::Accepted: break;
  }
  const auto& result = answer.reply->result;
  // An accepted reply without a result counts as no password to set.
  if (!result || !result->mustSetPassword()) return {};
  auto screen = bankScreen<QV_BankFirstSetFundsPasswordVC>(kFirstSetIdentifier, kFirstSetIdentifier);
  // The screen gets the password from the reply, or empty text when the reply has none.
  if (screen) screen->setOldpassword(result->password.value_or(""));
  return {false, screen};
}

std::shared_ptr<platform::ui::ViewController> QV_BankFundInterface::gotoMainViewByTraderVO(
    const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!setMemoryDataByTraderVO(trader, url, std::move(tradeManageCommunicate))) return nullptr;
  auto check = gotoFirstSetPasswordWithTrader(trader);
  // Must be tested apart from the screen: an ended session and a plain go-ahead both come with a
  // null setUpScreen, and only this flag tells them apart.
  if (check.ended) return nullptr;
  if (check.setUpScreen) return check.setUpScreen;
  auto main = bankScreen<QV_BankMainTraderVC>(kStoryboard, kMainIdentifier);
  if (main) main->setSelectWithFunctionKey(tabIndexForFunctionKey(functionKey));
  return main;
}

std::shared_ptr<platform::ui::ViewController> QV_BankFundInterface::gotoFundsSafePasswordViewTraderVO(
    const TraderVO& trader, const SharedText& url,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!setMemoryDataByTraderVO(trader, url, std::move(tradeManageCommunicate))) return nullptr;
  auto check = gotoFirstSetPasswordWithTrader(trader);
  if (check.ended) return nullptr;
  if (check.setUpScreen) return check.setUpScreen;
  return bankScreen<QV_BankFundsPasswordVC>(kFundsPasswordIdentifier, kFundsPasswordIdentifier);
}

// Uses the same rule as the first-password check, so the manager and the module agree on which
// codes end a session.
bool QV_BankFundInterface::isLogonAgainWithRetCode(std::int64_t retCode) { return QV_BankTools::endsSession(retCode); }

void QV_BankFundInterface::logout() {
  // There may be no state, for instance when logging out before a set-up; the lists and tools are
  // disposed of all the same.
  if (const auto state = QV_BankMemoryData::current()) state->dispose();
  QV_BankSelectItemsUtil::dispose();
  QV_BankTools::dispose();
}

void QV_BankFundInterface::initDataException(const std::string& reason) {
  TradeKit_SetUp{kBundleName, kLogName, QV_BankTools::kKeyPrefix}.showSetUpAlert(reason, {}, {});
}

void QV_Bank_registerScreens() {
  using platform::ui::Storyboard;
  using Entry = QV_BankFundInterface;
  const auto registered = Storyboard::registeredScreens();
  // Taken once before the additions, which is enough because the pairs added below all differ. A
  // pair registered earlier keeps its screen, so repeated calls at each set-up add nothing twice.
  const std::set<std::pair<std::string, std::string>> taken(registered.begin(), registered.end());
  const auto add = [&](const char* storyboard, const char* identifier, auto make) {
    if (!taken.count({storyboard, identifier})) Storyboard::registerScreen(storyboard, identifier, make);
  };
  add(Entry::kStoryboard, Entry::kMainIdentifier, [] { return std::make_shared<QV_BankMainTraderVC>(); });
  add(Entry::kStoryboard, Entry::kInMoneyIdentifier, [] { return std::make_shared<QV_BankInMoneyVC>(); });
  add(Entry::kStoryboard, Entry::kOutMoneyIdentifier, [] { return std::make_shared<QV_BankOutMoneyVC>(); });
  add(Entry::kStoryboard, Entry::kBalanceIdentifier, [] { return std::make_shared<QV_BankFirmBalanceVC>(); });
  add(Entry::kStoryboard, Entry::kFundsFlowIdentifier, [] { return std::make_shared<QV_BankFundsFlowVC>(); });
  add(Entry::kFundsPasswordIdentifier, Entry::kFundsPasswordIdentifier,
      [] { return std::make_shared<QV_BankFundsPasswordVC>(); });
  add(Entry::kFirstSetIdentifier, Entry::kFirstSetIdentifier,
      [] { return std::make_shared<QV_BankFirstSetFundsPasswordVC>(); });
  // Read on each call: switching the setting on takes effect at the next set-up, while switching
  // it off does not remove a screen already registered.
  if (bank_developer::enabled())
    add(bank_developer::kStoryboard, bank_developer::kStoryboard, [] { return std::make_shared<QV_BankLogonVC>(); });
}
