/*
 * Turns plain text into web, mail and telephone links, and carries out the log-out that ends at
 * the welcome screen. The link builders check and encode their input and answer nothing when it is
 * unusable; opening is a separate step, so a caller tests the optional first and then passes the
 * URL to openExternalURL.
 */
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"

#include <QByteArray>

#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/Framework_DestoryManager.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/Window.h"

namespace usercenter {

QString text(std::string_view key) {
  return QString::fromStdString(platform::ui::Bundle::main().localizedString(key).value_or(""));
}

platform::ui::Window* targetWindow(const platform::ui::ViewController* screen) {
  if (auto* delegate = Framework_AppDelegate::shared()) return &delegate->window();
  if (screen && screen->window()) return screen->window();
  return platform::ui::Window::key();
}

void endSessionAndReturnToWelcome(const platform::ui::ViewController* screen) {
  // Chosen before the logout: the screen may lose its window with the tab root.
  platform::ui::Window* window = targetWindow(screen);
  // The root is replaced last, once the session and the remembered logon are gone. From here on
  // `screen` is not read, as it may not outlast the change of root.
  Framework_DestoryManager::Destory();
  Framework_NSUserDefaultsTools::setActiveCode(std::nullopt);
  framework_account::showWelcomeAsRoot(window);
}

// ---- links ----

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool openExternalURL(const QUrl& url) { return platform::ui::UrlOpener::open(url); }

void setExternalURLOpener(std::function<bool(const QUrl&)> opener) {
  platform::ui::UrlOpener::setOpener(std::move(opener));
}

std::optional<QUrl> websiteURL(std::string_view site) {
  if (!startsWithNoCase(site, "http://") && !startsWithNoCase(site, "https://")) return std::nullopt;
  const QUrl url(QString::fromUtf8(site.data(), static_cast<qsizetype>(site.size())), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return url;
}

std::optional<QUrl> mailtoURL(std::string_view address) {
  const auto at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string_view::npos)
    return std::nullopt;
  const QByteArray encoded =
      QUrl::toPercentEncoding(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), "@");
  QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(encoded), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

std::optional<QUrl> telURL(std::string_view number) {
  // "+86 (10) 12#" keeps "+86(10)12#" and goes out as "tel:+86(10)12%23", while "+-" has no digit
  // and gives nothing.
  std::string kept;
  bool digit = false;
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      digit = true;
      kept.push_back(c);
    } else if (c == '+' || c == '-' || c == '*' || c == '#' || c == '(' || c == ')' || c == '.') {
      kept.push_back(c);
    }
  }
  if (!digit) return std::nullopt;
  // "#" would start a fragment: it goes out encoded.
  const QByteArray encoded = QUrl::toPercentEncoding(QString::fromLatin1(kept.c_str()), "+-*().");
  return QUrl(QStringLiteral("tel:") + QString::fromLatin1(encoded), QUrl::StrictMode);
}

}  // namespace usercenter
