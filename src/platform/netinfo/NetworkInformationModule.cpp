// The network information module: Qt's network information backend behind
// the seam of platform/services/NetworkInformationModule.h, loaded by
// Reachability when its notifier starts.

#include "platform/services/NetworkInformationModule.h"

#include <QNetworkInformation>
#include <QObject>

namespace {

namespace netinfo = platform::services::netinfo;

// Reachability is decided first and the medium only afterwards, so a cellular link that is down
// still counts as not reachable. Local, Site and Online are treated alike. Whatever the backend
// does not name as cellular, such as a wired link or an unsupported transport feature, is reported
// as WiFi.
int statusOf(const QNetworkInformation& info) {
  switch (info.reachability()) {
    case QNetworkInformation::Reachability::Unknown:
      return netinfo::kUnknown;
    case QNetworkInformation::Reachability::Disconnected:
      return netinfo::kNotReachable;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
      break;
  }
  if (info.supports(QNetworkInformation::Feature::TransportMedium) &&
      info.transportMedium() == QNetworkInformation::TransportMedium::Cellular) {
    return netinfo::kReachableViaWWAN;
  }
  return netinfo::kReachableViaWiFi;
}

}  // namespace

extern "C" Q_DECL_EXPORT int velk_netinfo_start(netinfo::StatusChanged changed) {
  if (!changed || !QNetworkInformation::loadDefaultBackend()) return netinfo::kNoBackend;
  QNetworkInformation* info = QNetworkInformation::instance();
  if (!info) return netinfo::kNoBackend;
  // Both signals recompute the full status, so the receiver may be told the same value twice in a
  // row.
  const auto report = [info, changed] { changed(statusOf(*info)); };
  QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, report);
  QObject::connect(info, &QNetworkInformation::transportMediumChanged, info, report);
  // The starting status goes back as the return value; the call-back is for changes after the
  // connections above.
  return statusOf(*info);
}
