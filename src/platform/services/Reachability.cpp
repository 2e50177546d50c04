#include "platform/services/Reachability.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform::services {
namespace {

std::optional<NetworkStatus> statusFromEnvironment() {
  const char* env = std::getenv("VELK_NETWORK_STATUS");
  if (!env) return std::nullopt;
  if (std::strcmp(env, "none") == 0) return NetworkStatus::NotReachable;
  if (std::strcmp(env, "wifi") == 0) return NetworkStatus::ReachableViaWiFi;
  if (std::strcmp(env, "wwan") == 0) return NetworkStatus::ReachableViaWWAN;
  return std::nullopt;
}

// Interfaces do not say whether they are cellular, so any running one counts
// as a local network.
NetworkStatus statusFromInterfaces() {
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning) &&
        !(flags & QNetworkInterface::IsLoopBack) && !iface.addressEntries().isEmpty()) {
      return NetworkStatus::ReachableViaWiFi;
    }
  }
  return NetworkStatus::NotReachable;
}

// The backend's view; nothing while it cannot tell.
std::optional<NetworkStatus> statusFromBackend(const QNetworkInformation& info) {
  switch (info.reachability()) {
    case QNetworkInformation::Reachability::Unknown:
      return std::nullopt;
    case QNetworkInformation::Reachability::Disconnected:
      return NetworkStatus::NotReachable;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
      break;
  }
  if (info.supports(QNetworkInformation::Feature::TransportMedium) &&
      info.transportMedium() == QNetworkInformation::TransportMedium::Cellular) {
    return NetworkStatus::ReachableViaWWAN;
  }
  return NetworkStatus::ReachableViaWiFi;
}

struct State {
  std::mutex mutex;
  std::optional<NetworkStatus> override;
  // Set by the backend's signals once the notifier runs; read by any thread.
  bool notifierStarted = false;
  bool backendLoaded = false;
  std::optional<NetworkStatus> backendStatus;
  // The status last told to observers, to tell only real changes.
  std::optional<NetworkStatus> lastNotified;
  std::map<Reachability::Token, Reachability::Observer> observers;
  Reachability::Token nextToken = 1;
};

State& reachabilityState() {
  static State instance;
  return instance;
}

// The status with the state's lock held.
NetworkStatus statusLocked(State& s) {
  if (s.override) return *s.override;
  if (auto env = statusFromEnvironment()) return *env;
  if (s.backendStatus) return *s.backendStatus;
  return statusFromInterfaces();
}

// Tells the observers when the status differs from the last one told.
void notifyIfChanged() {
  auto& s = reachabilityState();
  std::vector<Reachability::Observer> observers;
  NetworkStatus now;
  {
    std::lock_guard lock(s.mutex);
    now = statusLocked(s);
    if (s.lastNotified == now) return;
    s.lastNotified = now;
    observers.reserve(s.observers.size());
    for (const auto& [token, observer] : s.observers) observers.push_back(observer);
  }
  for (const auto& observer : observers) observer(now);
}

void onBackendChange(const QNetworkInformation& info) {
  {
    auto& s = reachabilityState();
    std::lock_guard lock(s.mutex);
    s.backendStatus = statusFromBackend(info);
  }
  notifyIfChanged();
}

}  // namespace

NetworkStatus Reachability::currentStatus() {
  auto& s = reachabilityState();
  std::lock_guard lock(s.mutex);
  return statusLocked(s);
}

bool Reachability::startNotifier() {
  auto& s = reachabilityState();
  {
    std::lock_guard lock(s.mutex);
    if (s.notifierStarted) return s.backendLoaded;
    if (!QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
      return false;
    }
    s.notifierStarted = true;
    // A status forced by the environment (loopback demos, tests) needs no
    // system backend, and loading one starts Qt's D-Bus thread.
    if (statusFromEnvironment()) {
      s.lastNotified = statusLocked(s);
      return false;
    }
  }
  QNetworkInformation* info = nullptr;
  if (QNetworkInformation::loadDefaultBackend()) info = QNetworkInformation::instance();
  {
    std::lock_guard lock(s.mutex);
    s.backendLoaded = info != nullptr;
    if (info) s.backendStatus = statusFromBackend(*info);
    s.lastNotified = statusLocked(s);
  }
  if (!info) return false;
  QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                   [info] { onBackendChange(*info); });
  QObject::connect(info, &QNetworkInformation::transportMediumChanged, info,
                   [info] { onBackendChange(*info); });
  return true;
}

void Reachability::setOverride(std::optional<NetworkStatus> status) {
  {
    auto& s = reachabilityState();
    std::lock_guard lock(s.mutex);
    if (!s.lastNotified) s.lastNotified = statusLocked(s);
    s.override = status;
  }
  notifyIfChanged();
}

Reachability::Token Reachability::addObserver(Observer observer) {
  auto& s = reachabilityState();
  std::lock_guard lock(s.mutex);
  const Token token = s.nextToken++;
  if (observer) s.observers.emplace(token, std::move(observer));
  // Changes are measured from the status the first observer saw.
  if (!s.lastNotified) s.lastNotified = statusLocked(s);
  return token;
}

void Reachability::removeObserver(Token token) {
  auto& s = reachabilityState();
  std::lock_guard lock(s.mutex);
  s.observers.erase(token);
}

}  // namespace platform::services
