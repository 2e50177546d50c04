#pragma once

// What the mall page does with a link its page follows: a pure function of
// the link, the frame it comes from, the page shown and the mall's address.
//
//   order | link                                   | decision
//   1     | text begins with "newtab:"             | OpenOutside (the rest, http(s) with a host only)
//   2     | scheme "shopshare" (any case)          | Share (the query's parameters)
//   3     | scheme "weixinpay" (any case)          | WeChatPay (its data)
//   4     | the Alipay client finds an order in it | AlipayPay
//   5     | otherwise                              | Load
//
// Rows 1 to 4 act only for a main-frame navigation while the page shown is
// on the host of the mall's address: from an iframe or a page of another
// host they are refused (the page stays, nothing happens).

#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/PaymentClients.h"

namespace webshop {

// The data of a "weixinpay" link.
struct WeChatPayLink {
  bool hasData = false;  // the link carried a JSON object
  std::optional<std::string> successUrl;
  std::optional<std::string> failUrl;
  std::string appId;
  // Set when the data hold "noncestr": the request to send.
  std::optional<platform::services::WeChatPayRequest> request;
};

struct LinkDecision {
  enum class Kind { Load, Refuse, OpenOutside, Share, WeChatPay, AlipayPay };
  Kind kind = Kind::Load;
  QUrl outsideUrl;                                // OpenOutside
  std::map<std::string, std::string> shareQuery;  // Share
  WeChatPayLink weChatPay;                        // WeChatPay
  std::string alipayOrder;                        // AlipayPay
  // Whether the web view goes on to load the link. A "weixinpay" link is
  // never loaded, with or without a request: the engine has nothing to show
  // for it but an error page in place of the mall's.
  bool loads() const { return kind == Kind::Load; }
};

struct LinkContext {
  QString linkText;  // the link's address text, fully encoded
  bool isMainFrame = true;
  QUrl shownPage;  // the page the view shows (empty before the first)
  std::string ombrixServerUrl;
  // The Alipay client's order of an address (empty: none); may be unset.
  std::function<std::string(const std::string& address)> alipayOrderOf;
};

LinkDecision routeLink(const LinkContext& context);

// "a=1&b=2" to its pairs: pieces of exactly two parts around "=" (a later
// key replaces an earlier one); other pieces are skipped.
std::map<std::string, std::string> dictiontryWithParamstr(std::string_view text);
// The parameters of a "shopshare" link: its query, percent-decoded once.
std::map<std::string, std::string> shareQueryOf(const QString& linkText);
// The data of a "weixinpay" link: the text after the first "//",
// percent-decoded once and parsed as a JSON object; decoded a second time
// when that does not parse.
WeChatPayLink weChatPayLinkOf(const QString& linkText);
// The address of a "newtab:" link: the text without every "newtab:", when it
// is http or https with a host.
std::optional<QUrl> newTabTarget(const QString& linkText);
// The address initWeb loads: read tolerantly, so escapes already there stay
// and only characters an address cannot hold (blanks, non-ASCII) are escaped.
QUrl webAddressOf(const QString& text);

}  // namespace webshop
