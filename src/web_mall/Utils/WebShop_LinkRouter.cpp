/*
 * Turns the text of a followed link into a decision that the caller carries out; nothing here
 * opens, pays or loads. The router takes the scheme and the origin check first, then tries the
 * mall's own link forms, then asks the Alipay callback, and otherwise leaves the default decision
 * to load. Share and WeChat links are unpacked by helpers that percent-decode the text and split
 * it into pairs or parse it as JSON. Malformed input yields empty results rather than exceptions,
 * and no state is kept between calls.
 */
#include "web_mall/Utils/WebShop_LinkRouter.h"

#include <QByteArray>
#include <charconv>
#include <limits>

namespace webshop {
namespace {

std::string routerPercentDecoded(std::string_view text) {
  return QByteArray::fromPercentEncoding(QByteArray(text.data(), qsizetype(text.size()))).toStdString();
}

// Parses with exceptions turned off: bad text comes back as a discarded value, which is reported
// like a non-object as no result.
std::optional<nlohmann::json> routerJsonObject(const std::string& text) {
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

// Numbers and booleans are returned as their JSON text, so 17 and "17" both give "17". Null,
// arrays and objects count as missing.
std::optional<std::string> routerStringField(const nlohmann::json& data, const char* key) {
  const auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  return std::nullopt;
}

// The time stamp as the phone reads it: the leading decimal number, cut to 32 bits.
std::uint32_t routerTimeStamp(const std::string& text) {
  // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first. It
  // leaves value at 0 when no digits follow or the number overflows long long. "12.7" gives 12,
  // and "4294967297" wraps to 1 in the final cast.
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  long long value = 0;
  const char* first = text.data() + start;
  if (*first == '+') ++first;
  std::from_chars(first, text.data() + text.size(), value);
  return static_cast<std::uint32_t>(value);
}

// An empty mall host never matches. That covers an unset address and one written without a scheme,
// which QUrl reads as a path. Before the first page the shown host is empty, so the check fails
// then too.
bool routerOnMallHost(const LinkContext& context) {
  const QString mallHost = QUrl(QString::fromStdString(context.ombrixServerUrl)).host();
  return context.isMainFrame && !mallHost.isEmpty() &&
         context.shownPage.host().compare(mallHost, Qt::CaseInsensitive) == 0;
}

QString routerScheme(const QString& linkText) {
  const qsizetype colon = linkText.indexOf(QLatin1Char(':'));
  return colon <= 0 ? QString() : linkText.left(colon).toLower();
}

LinkDecision routerRefused() {
  LinkDecision refused;
  refused.kind = LinkDecision::Kind::Refuse;
  return refused;
}

}  // namespace

std::map<std::string, std::string> dictiontryWithParamstr(std::string_view text) {
  std::map<std::string, std::string> pairs;
  std::size_t begin = 0;
  // The bound includes text.size() so that a trailing "&" still ends on a valid, empty piece.
  // After the last piece begin becomes size + 1, which stops the loop.
  while (begin <= text.size()) {
    std::size_t end = text.find('&', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(begin, end - begin);
    const std::size_t equals = piece.find('=');
    // "a=" is kept with an empty value, while "a" and "a=1=2" are skipped.
    if (equals != std::string_view::npos && piece.find('=', equals + 1) == std::string_view::npos)
      pairs[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
    begin = end + 1;
  }
  return pairs;
}

std::map<std::string, std::string> shareQueryOf(const QString& linkText) {
  const std::string text = linkText.toStdString();
  const std::size_t mark = text.find('?');
  if (mark == std::string::npos) return {};
  std::string query = text.substr(mark + 1);
  // The fragment is cut before decoding, so an encoded "%23" inside a value stays part of that
  // value.
  if (const std::size_t fragment = query.find('#'); fragment != std::string::npos) query.resize(fragment);
  return dictiontryWithParamstr(routerPercentDecoded(query));
}

WeChatPayLink weChatPayLinkOf(const QString& linkText) {
  WeChatPayLink link;
  const std::string text = linkText.toStdString();
  const std::size_t slashes = text.find("//");
  if (slashes == std::string::npos) return link;
  const std::string once = routerPercentDecoded(std::string_view(text).substr(slashes + 2));
  std::optional<nlohmann::json> data = routerJsonObject(once);
  // With double encoding "%257B" is "%7B" after the first pass, which is not JSON, and "{" after
  // the second.
  if (!data) data = routerJsonObject(routerPercentDecoded(once));  // the mall may encode twice
  if (!data) return link;
  link.hasData = true;
  link.successUrl = routerStringField(*data, "successUrl");
  link.failUrl = routerStringField(*data, "failUrl");
  link.appId = routerStringField(*data, "appId").value_or("");
  // Without "noncestr" the link still counts as having data and keeps its result addresses, but
  // carries no request. Other missing fields become empty text, and a missing time stamp becomes
  // 0.
  if (const auto nonce = routerStringField(*data, "noncestr")) {
    platform::services::WeChatPayRequest request;
    request.partnerId = routerStringField(*data, "partnerid").value_or("");
    request.prepayId = routerStringField(*data, "prepayid").value_or("");
    request.nonceStr = *nonce;
    request.timeStamp = routerTimeStamp(routerStringField(*data, "timestamp").value_or(""));
    request.package = routerStringField(*data, "package").value_or("");
    request.sign = routerStringField(*data, "sign").value_or("");
    link.request = request;
  }
  return link;
}

std::optional<QUrl> newTabTarget(const QString& linkText) {
  QString rest = linkText;
  rest.remove(QStringLiteral("newtab:"));
  // Strict mode makes a malformed address invalid instead of repairing it, so it is turned down
  // below.
  const QUrl target(rest, QUrl::StrictMode);
  const QString scheme = target.scheme().toLower();
  if (!target.isValid() || target.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return std::nullopt;
  return target;
}

QUrl webAddressOf(const QString& text) { return QUrl(text.trimmed(), QUrl::TolerantMode); }

LinkDecision routeLink(const LinkContext& context) {
  LinkDecision decision;
  const QString& text = context.linkText;
  const QString scheme = routerScheme(text);
  const bool trusted = routerOnMallHost(context);
  if (text.startsWith(QLatin1String("newtab:"))) {
    if (!trusted) return routerRefused();
    const auto target = newTabTarget(text);
    if (!target) return routerRefused();  // opens nothing, the page stays
    decision.kind = LinkDecision::Kind::OpenOutside;
    decision.outsideUrl = *target;
    return decision;
  }
  if (scheme == QLatin1String("shopshare")) {
    if (!trusted) return routerRefused();
    decision.kind = LinkDecision::Kind::Share;
    decision.shareQuery = shareQueryOf(text);
    return decision;
  }
  if (scheme == QLatin1String("weixinpay")) {
    if (!trusted) return routerRefused();
    decision.kind = LinkDecision::Kind::WeChatPay;
    decision.weChatPay = weChatPayLinkOf(text);
    return decision;
  }
  if (context.alipayOrderOf) {
    // The callback is asked whatever page is shown, but an order it finds is acted on only after
    // the origin check. A link without an order falls through and loads normally.
    std::string order = context.alipayOrderOf(text.toStdString());
    if (!order.empty()) {
      if (!trusted) return routerRefused();
      decision.kind = LinkDecision::Kind::AlipayPay;
      decision.alipayOrder = std::move(order);
      return decision;
    }
  }
  return decision;
}

}  // namespace webshop
