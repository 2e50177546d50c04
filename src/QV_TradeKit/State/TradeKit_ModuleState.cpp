/*
 * Keeps the trader's session, its channel and its bridge as one set under a single mutex, so a
 * snapshot never mixes two sessions. Sends take their own reference to the channel under that lock
 * and run the exchange without it. The two ways of ending the state compete for one atomic flag,
 * and the winner alone goes on to the shared last step. The last broadcast ID lives in the user
 * defaults, under a key built from the owner.
 */
#include "QV_TradeKit/State/TradeKit_ModuleState.h"

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "platform/foundation/UserDefaults.h"

void TradeKit_ModuleState::setSession(TradeKit_TraderSession session,
                                      std::weak_ptr<ProtocolTradeManagerCommunicate> bridge) {
  // Built before `session` is moved from, since it reads the URL, and before any member changes: a
  // throw here leaves the earlier session whole.
  auto channel = std::make_shared<HttpTrade>(std::optional<std::string>(session.communicateURL));
  std::lock_guard lock(mutex_);
  session_ = std::move(session);
  channel_ = std::move(channel);
  bridge_ = std::move(bridge);
}

TradeKit_TraderSession TradeKit_ModuleState::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

TradeKit_ModuleState::SessionSnapshot TradeKit_ModuleState::sessionSnapshot() const {
  std::lock_guard lock(mutex_);
  return {session_, channel_, bridge_};
}

void TradeKit_ModuleState::restoreSession(SessionSnapshot snapshot) {
  std::lock_guard lock(mutex_);
  session_ = std::move(snapshot.session);
  channel_ = std::move(snapshot.channel);
  bridge_ = std::move(snapshot.bridge);
}

std::string TradeKit_ModuleState::sessionText() const { return TradeKit_decimal(session().sessionID); }

TradeKit_BufferOwner TradeKit_ModuleState::owner() const {
  // One copy serves all three fields, so they cannot come from different sessions.
  const TradeKit_TraderSession s = session();
  return {s.tradeModeID, s.marketID, s.traderID};
}

std::shared_ptr<ProtocolTradeManagerCommunicate> TradeKit_ModuleState::tradeManagerCommunicate() const {
  std::lock_guard lock(mutex_);
  return bridge_.lock();
}

std::shared_ptr<HttpTrade> TradeKit_ModuleState::channel() const {
  std::lock_guard lock(mutex_);
  return channel_;
}

TradeKit_Answer TradeKit_ModuleState::sendAndSort(std::shared_ptr<const RequestVO> request,
                                                  const TradeKit_Accepts& accepts) const {
  // This reference keeps the channel alive if setSession() replaces it during the exchange.
  const auto link = channel();
  if (isDisposed() || !link) return {};
  TradeKit_Answer answer = TradeKit_sendAndSort(*link, std::move(request), accepts);
  if (isDisposed()) return {};  // the reply came after the module ended
  return answer;
}

void TradeKit_ModuleState::dispose() {
  // exchange() returns the earlier value: the first caller gets false and goes on, a later one
  // gets true and leaves.
  if (disposed_.exchange(true)) return;
  finish();
}

void TradeKit_ModuleState::leaveTrading(const std::string& message) {
  if (disposed_.exchange(true)) return;
  // Holds the instance through the bridge call, which may release other references. The flag is
  // already set, so a dispose() made from that call returns at once.
  const auto keep = weak_from_this().lock();
  VLOG_INFO("trading session ended: %s", message.c_str());
  if (const auto bridge = tradeManagerCommunicate()) bridge->exitTradeManagerwithTradeError(message);
  finish();
}

void TradeKit_ModuleState::finish() {
  const auto keep = weak_from_this().lock();  // alive until the end of this call
  willDispose();
  forgetInstance();
}

void TradeKit_TradeDayState::saveLastBroadcastID(const char* key, const TradeKit_BufferOwner& owner) const {
  const auto defaults = platform::UserDefaults::standard();
  const std::string ownerKey = TradeKit_BufferFiles::ownerKey(key, owner);
  // Removing the setting keeps a later load from reading back an outdated ID.
  if (const auto id = lastBroadcastID())
    defaults->setString(ownerKey, *id);
  else
    defaults->remove(ownerKey);
}

std::optional<std::string> TradeKit_TradeDayState::savedLastBroadcastID(const char* key,
                                                                         const TradeKit_BufferOwner& owner) {
  return platform::UserDefaults::standard()->getString(TradeKit_BufferFiles::ownerKey(key, owner));
}
