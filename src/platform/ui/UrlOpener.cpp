/*
 * Hands an address to a replaceable opener kept in one process-wide slot behind a mutex, or to
 * QDesktopServices while that slot is empty, and reads the network settings address from the
 * environment.
 */
#include "platform/ui/UrlOpener.h"

#include <QDesktopServices>
#include <cstdlib>
#include <mutex>

namespace platform::ui {

namespace {

std::mutex& urlOpenerMutex() {
  static std::mutex mutex;
  return mutex;
}

UrlOpener::Opener& urlOpenerSlot() {
  static UrlOpener::Opener opener;
  return opener;
}

}  // namespace

bool UrlOpener::open(const QUrl& url) {
  // The opener is copied under the lock and called after its release, so an opener may itself call
  // setOpener() without a deadlock.
  Opener opener;
  {
    std::lock_guard lock(urlOpenerMutex());
    opener = urlOpenerSlot();
  }
  if (opener) return opener(url);
  return QDesktopServices::openUrl(url);
}

void UrlOpener::setOpener(Opener opener) {
  std::lock_guard lock(urlOpenerMutex());
  urlOpenerSlot() = std::move(opener);
}

UrlOpener::Opener UrlOpener::opener() {
  std::lock_guard lock(urlOpenerMutex());
  return urlOpenerSlot();
}

std::optional<QUrl> UrlOpener::networkSettingsURL() {
  const char* setting = std::getenv("VELK_NETWORK_SETTINGS_URL");
  if (!setting || !*setting) return std::nullopt;
  const QUrl url(QString::fromUtf8(setting), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
  return url;
}

}  // namespace platform::ui
