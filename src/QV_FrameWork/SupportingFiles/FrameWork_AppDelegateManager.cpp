/*
 * Takes a URL opened into the application and sends it by scheme to a service client, a module
 * link, a widget link or the payment return. Client callbacks sit in one mutex-guarded slot and
 * are copied out before use. Widget links are checked at once, then queued on the main queue,
 * where they poll until the store has a logged-on user and a tab root. Web shop links act directly
 * when the main page is selected and otherwise leave a pending action in the store.
 */
#include "QV_FrameWork/SupportingFiles/FrameWork_AppDelegateManager.h"

#include <QByteArray>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/SupportingFiles/WXApiManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace {

// Guards the value behind clients(), which hands out a bare reference; hold this lock for as long
// as that reference is in use.
std::mutex clientsMutex;
FrameWork_ServiceClients& clients() {
  static FrameWork_ServiceClients value;
  return value;
}
// Returns a copy, so a client's callback runs without the lock and may itself call
// setServiceClients without a deadlock.
FrameWork_ServiceClients currentClients() {
  std::lock_guard lock(clientsMutex);
  return clients();
}

std::atomic<long long> waitIntervalMs{250};

// Keeps empty parts: "a&&b" split at '&' gives "a", "" and "b", and an empty text gives one empty
// part. The parts are views into `text`, so the caller's string must outlive them.
std::vector<std::string_view> splitQueryText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The scheme of an absolute URL, or "" when it has none.
std::string_view schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const auto scheme = url.substr(0, colon);
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // A scheme has to start with a letter, so "1a:b" has none, while "a1:b" gives "a1". Digits, '+',
  // '-' and '.' are accepted from the second character on.
  if (!alpha(scheme[0])) return {};
  for (char c : scheme)
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  return scheme;
}

std::string_view queryOf(std::string_view url) {
  const auto at = url.find('?');
  return at == std::string_view::npos ? std::string_view{} : url.substr(at + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::shared_ptr<Framework_MainTabBarVC> newTabRoot() {
  return std::dynamic_pointer_cast<Framework_MainTabBarVC>(
      platform::ui::Storyboard(framework_storyboards::kMainTabBar).instantiateInitialViewController());
}

// Goes through the root's own item handler with a temporary item that carries just the tag,
// instead of setting the selected index directly.
void selectTab(Framework_MainTabBarVC& root, int tag) {
  platform::ui::TabBarItem item;
  item.tag = tag;
  root.tabBardidSelectItem(item);
}

// Widget link with a commodity: a new tab root, the quotation tab, and the
// commodity's detail screen pushed on it.
void openCommodity(const FrameWork_AppDelegateManager::QueryDictionary& query) {
  auto* window = platform::ui::Window::key();
  auto root = newTabRoot();
  if (!window || !root) return;
  window->setRootViewController(root);
  // The view is loaded before a tab is selected and before the tab list is read further down, so
  // that both work on a root that has been set up.
  root->loadViewIfNeeded();
  selectTab(*root, Framework_MainTabBarVC::kQuotationIndex);

  CommodityVO commodity;
  // A key the link did not carry becomes a default SharedText; quotationEnter refuses malformed
  // values but lets missing ones through.
  auto field = [&](const char* key) -> SharedText {
    const auto it = query.find(key);
    return it == query.end() ? SharedText{} : SharedText{it->second};
  };
  commodity.hqMarketID = field("hqMarketID");
  commodity.commodityID = field("commodityID");
  commodity.tradeModeID = field("tradeID");

  auto store = Framework_MemoryData::currentInstance();
  auto bridge = store ? store->quotationCommunicate() : nullptr;
  auto detail = bridge ? bridge->getTime_KLineView(commodity) : nullptr;
  // The new tab root is already on screen here, so a missing bridge or detail screen leaves the
  // user on the quotation tab without an error.
  if (!detail) return;
  detail->setHidesBottomBarWhenPushed(true);
  const auto& tabs = root->viewControllers();
  if (tabs.size() <= std::size_t(Framework_MainTabBarVC::kQuotationIndex)) return;
  if (auto* nav = dynamic_cast<platform::ui::NavigationController*>(tabs[Framework_MainTabBarVC::kQuotationIndex].get()))
    nav->pushViewController(detail, true);
}

// Widget link without a query: the tab named by the resource specifier.
void openTab(const std::string& resource) {
  auto* window = platform::ui::Window::key();
  auto store = Framework_MemoryData::currentInstance();
  // The registered tab root is reused when it is of this class, which keeps its state; a null
  // pointer or another class makes the cast null, and a new root is made.
  auto root = std::dynamic_pointer_cast<Framework_MainTabBarVC>(store ? store->mainTabBarController() : nullptr);
  if (!root) root = newTabRoot();
  if (!window || !root) return;
  // The words are looked for anywhere in the text, and "quotation" wins when both occur.
  // "//optional" gives tag 2, and a text with neither word gives 0.
  const int tag = resource.find("quotation") != std::string::npos  ? 1
                  : resource.find("optional") != std::string::npos ? 2
                                                                   : 0;
  root->setQuotationType(resource);
  // A root that is already the window's root is not set again; the quotation type is handed over
  // before the view loads.
  if (window->rootViewController() != root) window->setRootViewController(root);
  root->loadViewIfNeeded();
  selectTab(*root, tag);
}

// Looks through currentInstance(), which may be null, so that polling copes with a store that does
// not exist yet.
bool sessionReady() {
  auto store = Framework_MemoryData::currentInstance();
  return store && store->logonUserInfo() && store->mainTabBarController();
}

// Re-checks on the main queue at the wait interval (no thread is held while waiting).
void whenSessionReady(std::function<void()> work) {
  // When the session is ready the work runs inside this call. Otherwise it moves into a timer that
  // calls back here, so one pending link holds one timer at a time, and the polling goes on until
  // the session is ready.
  if (sessionReady()) {
    work();
    return;
  }
  platform::dispatch::after(std::chrono::milliseconds(waitIntervalMs.load()),
                            [work = std::move(work)]() mutable { whenSessionReady(std::move(work)); });
}

}  // namespace

void FrameWork_AppDelegateManager::setServiceClients(FrameWork_ServiceClients value) {
  std::lock_guard lock(clientsMutex);
  clients() = std::move(value);
}

void FrameWork_AppDelegateManager::install(Framework_AppDelegate& delegate) {
  delegate.setURLRouter([](const std::string& url) { return handleUrl(url); });
}

void FrameWork_AppDelegateManager::setWaitInterval(std::chrono::milliseconds interval) {
  // Zero and negative intervals become 1 ms, so the re-check timer is never set with no delay.
  waitIntervalMs = interval.count() > 0 ? interval.count() : 1;
}

bool FrameWork_AppDelegateManager::application(Framework_AppDelegate&, const std::string& url) {
  return handleUrl(url);
}

bool FrameWork_AppDelegateManager::handleUrl(const std::string& url) {
  if (url.empty()) return false;
  const std::string scheme(schemeOf(url));
  const auto settings = Framework_StartupSettings::current();
  const auto services = currentClients();
  // Leaves before the comparisons, so an application ID that is configured as an empty text cannot
  // match a URL without a scheme.
  if (scheme.empty()) return true;
  // In the three client branches an unset callback makes the && answer false without calling it.
  if (scheme == settings.weChatAppID)
    return services.weChatHandleOpenURL && services.weChatHandleOpenURL(url, WXApiManager::sharedManager());
  if (scheme == "wb" + settings.weiboAppKey) return services.weiboHandleOpenURL && services.weiboHandleOpenURL(url);
  if (scheme == "tencent" + settings.qqAppID) return services.qqHandleOpenURL && services.qqHandleOpenURL(url);
  if (scheme == "marvolen") return moduleEnter(url);
  // URL schemes are case-insensitive and may arrive in lower case, while a bundle identifier can
  // hold capitals; an exact comparison would miss those links.
  if (equalsIgnoringCase(scheme, platform::app::bundleIdentifier())) return quotationEnter(url);
  if (scheme == "zfbmarvolen") return alipayOperateWith(url);
  return true;
}

FrameWork_AppDelegateManager::QueryDictionary FrameWork_AppDelegateManager::dictiontryWithParamstr(
    std::string_view text) {
  QueryDictionary result;
  for (auto piece : splitQueryText(text, '&')) {
    const auto parts = splitQueryText(piece, '=');
    // "id=5" is kept and "id=" gives an empty value, but "id=5=6" has three parts and is dropped.
    // widgetQuery would keep that last one as "5".
    if (parts.size() == 2) result[std::string(parts[0])] = std::string(parts[1]);
  }
  return result;
}

FrameWork_AppDelegateManager::QueryDictionary FrameWork_AppDelegateManager::widgetQuery(std::string_view text) {
  QueryDictionary result;
  for (auto piece : splitQueryText(text, '&')) {
    const auto parts = splitQueryText(piece, '=');
    if (parts.size() >= 2) result[std::string(parts[0])] = std::string(parts[1]);
  }
  return result;
}

// An empty value is refused too, so a link with "id=" fails just like one with a forbidden
// character.
bool FrameWork_AppDelegateManager::isValidIdentifier(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool FrameWork_AppDelegateManager::moduleEnter(const std::string& url) {
  const auto query = dictiontryWithParamstr(queryOf(url));
  const auto module = query.find("module");
  if (module != query.end() && module->second == "webshop") webShopOperate(query);
  return true;
}

void FrameWork_AppDelegateManager::webShopOperate(const QueryDictionary& query) {
  const auto operate = query.find("operate");
  // Anything but operate "1" is ignored without a message; a bad product id is refused before the
  // store is touched.
  if (operate == query.end() || operate->second != "1") return;
  const auto idIt = query.find("id");
  if (idIt == query.end() || !isValidIdentifier(idIt->second)) {
    std::fprintf(stderr, "webShopOperate: refused a product id that is missing or malformed\n");
    return;
  }
  const std::string& id = idIt->second;
  auto store = Framework_MemoryData::currentInstance();
  if (!store) return;
  const nlohmann::json pending = {{"name", "webShop"}, {"info", {{"ID", id}}}};
  auto tabs = store->mainTabBarController();
  // Without a tab root there is nowhere to show the product, so the request is left in the store
  // as a pending action.
  if (!tabs) {
    store->setMoreActionDic(pending);
    return;
  }
  if (tabs->selectedIndex() != Framework_MainTabBarVC::kMainPageIndex) {
    // The pending action is stored before the tab changes, so it is already in place for whatever
    // the switch to the main page sets off.
    store->setMoreActionDic(pending);
    tabs->setSelectedIndex(Framework_MainTabBarVC::kMainPageIndex);
    return;
  }
  const WebShop_StartVO start = mainpage::webShopProductStartVO(*store, id);
  auto mall = Framework_ModuleEntries::webShop()->getWebShopVCWithStartVO(start);
  if (!mall) return;
  mall->setHidesBottomBarWhenPushed(true);
  auto* nav = dynamic_cast<platform::ui::NavigationController*>(tabs->selectedViewController());
  if (!nav || nav->childViewControllers().empty()) return;
  // Replaces the whole stack by its root and the shop screen, so repeated links do not pile shop
  // screens on top of each other.
  nav->setViewControllers({nav->childViewControllers().front(), mall}, false);
}

bool FrameWork_AppDelegateManager::quotationEnter(const std::string& url) {
  const auto question = url.find('?');
  if (question != std::string::npos) {
    auto query = widgetQuery(std::string_view(url).substr(question + 1));
    // The values are checked before anything is queued. A refused link still answers true: it was
    // recognised, there is just nothing to open.
    for (const char* key : {"hqMarketID", "commodityID", "tradeID"}) {
      const auto it = query.find(key);
      if (it != query.end() && !isValidIdentifier(it->second)) {
        std::fprintf(stderr, "quotationEnter: refused a malformed %s\n", key);
        return true;
      }
    }
    platform::dispatch::mainQueue().async([query = std::move(query)] {
      whenSessionReady([query] { openCommodity(query); });
    });
  } else {
    std::string resource = url.substr(schemeOf(url).size() + 1);
    platform::dispatch::mainQueue().async([resource = std::move(resource)] {
      whenSessionReady([resource] { openTab(resource); });
    });
  }
  return true;
}

bool FrameWork_AppDelegateManager::alipayOperateWith(const std::string& url) {
  // A return with another host is answered as handled, without calling the payment client.
  if (QUrl(QString::fromStdString(url)).host() != "safepay") return true;
  const auto services = currentClients();
  if (!services.alipayProcessOrder) return true;
  services.alipayProcessOrder(url, [](const nlohmann::json& result) {
    std::fprintf(stderr, "result = %s\n", result.dump().c_str());
    // find() is asked of an object only; for other JSON types the end iterator stands in, and the
    // is_object() test below keeps it from being read.
    const auto code = result.is_object() ? result.find("resultCode") : result.end();
    const bool success = result.is_object() && code != result.end() &&
                         ((code->is_string() && code->get<std::string>() == "9000") ||
                          (code->is_number_integer() && code->get<long long>() == 9000));
    if (success) {
      // Observers get a pointer to the callback's argument, so they must copy what they want to
      // keep after the notification.
      platform::NotificationCenter::defaultCenter().post(kAlipaySuccess, &result);
    } else {
      platform::NotificationCenter::defaultCenter().post(kAlipayFail);
    }
  });
  return true;
}
