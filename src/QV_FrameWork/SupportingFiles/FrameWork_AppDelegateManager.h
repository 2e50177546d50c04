#pragma once

// Routes the URLs opened into the application by their scheme: back to the
// WeChat, Weibo and QQ clients, to the product's module deep links
// ("marvolen"), to the widget's quotation links (the bundle identifier) and
// to the Alipay payment return ("zfbmarvolen"). No state of its own.
//
// Values taken from a deep link are checked before use: an identifier must
// match [A-Za-z0-9_-]+ or the link is refused (nothing happens).

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class Framework_AppDelegate;
class WXApiManager;

inline constexpr const char* kAlipaySuccess = "kAlipaySuccess";  // object: the result dictionary (nlohmann::json*)
inline constexpr const char* kAlipayFail = "kAlipayFail";

// The third-party clients that take their own URLs back. Unset: the URL is
// not handled (answer false; no Alipay result).
struct FrameWork_ServiceClients {
  std::function<bool(const std::string& url, WXApiManager& delegate)> weChatHandleOpenURL;
  std::function<bool(const std::string& url)> weiboHandleOpenURL;
  std::function<bool(const std::string& url)> qqHandleOpenURL;
  // Processes a "safepay" return and calls back with the result dictionary.
  std::function<void(const std::string& url, std::function<void(const nlohmann::json& result)>)> alipayProcessOrder;
};

class FrameWork_AppDelegateManager {
 public:
  using QueryDictionary = std::map<std::string, std::string>;

  static void setServiceClients(FrameWork_ServiceClients clients);
  // Makes handleUrl the application delegate's URL router.
  static void install(Framework_AppDelegate& delegate);

  static bool application(Framework_AppDelegate& application, const std::string& url);
  // Main thread. False only for an empty URL.
  static bool handleUrl(const std::string& url);

  static bool moduleEnter(const std::string& url);
  static void webShopOperate(const QueryDictionary& query);
  // Answers at once; the rest runs once a user is logged on and the tab root exists.
  static bool quotationEnter(const std::string& url);
  static bool alipayOperateWith(const std::string& url);

  // "a=b&c=d": every piece split at every "="; only pieces of exactly two
  // parts count; a later key replaces an earlier one. Nothing is decoded.
  static QueryDictionary dictiontryWithParamstr(std::string_view text);
  // The widget link's form: the first two parts of each piece with a "=".
  static QueryDictionary widgetQuery(std::string_view text);
  // [A-Za-z0-9_-]+
  static bool isValidIdentifier(std::string_view value);

  // How often the widget link re-checks for a user and a tab root.
  static void setWaitInterval(std::chrono::milliseconds interval);
};
