// The mall's link router as a pure function: the order of its tests, the
// host and frame it trusts, and the parsing of share queries, pay data,
// "newtab:" targets and the addresses initWeb loads.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "web_mall/Utils/WebShop_LinkRouter.h"

namespace {

using webshop::LinkDecision;
using Kind = webshop::LinkDecision::Kind;

constexpr const char* kRouterMall = "http://127.0.0.1:8080/mall/mallServlet";

// Builds the router's whole input. The defaults describe the case in which special links act, the
// main frame showing the mall's own page, so a test changes only the condition it is about.
webshop::LinkContext routerContext(const QString& link, bool mainFrame = true,
                                   const QString& shown = QStringLiteral("http://127.0.0.1:8080/mall/mallServlet")) {
  webshop::LinkContext context;
  context.linkText = link;
  context.isMainFrame = mainFrame;
  context.shownPage = QUrl(shown);
  context.ombrixServerUrl = kRouterMall;
  // Stands in for the payment client's reading of an order address. The searched text is 20
  // characters long, so for "/alipay/h5pay?order=O-1" the part after it is "O-1"; an empty result
  // means the link is no Alipay order.
  context.alipayOrderOf = [](const std::string& address) {
    const auto at = address.find("/alipay/h5pay?order=");
    return at == std::string::npos ? std::string() : address.substr(at + 20);
  };
  return context;
}

// Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing.
QString routerPayLink(const std::string& json) {
  return QStringLiteral("weixinpay://") + QString::fromLatin1(QByteArray::fromStdString(json).toPercentEncoding());
}

const std::string kRouterPayJson =
    R"({"successUrl":"https://pay.example/ok?a=1","failUrl":"https://pay.example/no","partnerid":"P","prepayid":"PP",)"
    R"("noncestr":"N","timestamp":"1718000000","package":"Sign=WXPay","sign":"S","appId":"A"})";

// The context is the same for all cases, so the link's text alone decides. Schemes match in any
// letter case and without slashes, while "shopshare" inside a path is an ordinary page.
TEST(WebShopLinkRouter, EachKindOfLinkGetsItsDecision) {
  struct Case {
    QString link;
    Kind kind;
    bool loads;
  };
  // A pay link with no data, or with an empty object ("%7B%7D" is "{}"), still counts as a WeChat
  // payment and does not load. The screen can then drop the result pages it kept.
  const Case cases[] = {
      {QStringLiteral("newtab:http://example.org/a?b=1"), Kind::OpenOutside, false},
      {QStringLiteral("SHOPSHARE://share?id=7"), Kind::Share, false},
      {QStringLiteral("shopshare:?id=7"), Kind::Share, false},
      {QStringLiteral("http://127.0.0.1:8080/mall/mallServlet/site/shopshare/list.html"), Kind::Load, true},
      {routerPayLink(kRouterPayJson), Kind::WeChatPay, false},
      {QStringLiteral("weixinpay:"), Kind::WeChatPay, false},
      {QStringLiteral("WeiXinPay://%7B%7D"), Kind::WeChatPay, false},
      {QStringLiteral("http://127.0.0.1:8080/mall/mallServlet/alipay/h5pay?order=O-1"), Kind::AlipayPay, false},
      {QStringLiteral("http://127.0.0.1:8080/mall/mallServlet/site/products/id/7"), Kind::Load, true},
      {QStringLiteral("https://elsewhere.example/page"), Kind::Load, true},
  };
  for (const Case& c : cases) {
    const LinkDecision decision = webshop::routeLink(routerContext(c.link));
    EXPECT_EQ(decision.kind, c.kind) << c.link.toStdString();
    EXPECT_EQ(decision.loads(), c.loads) << c.link.toStdString();
  }
  const LinkDecision outside = webshop::routeLink(routerContext(QStringLiteral("newtab:http://example.org/a?b=1")));
  EXPECT_EQ(outside.outsideUrl, QUrl(QStringLiteral("http://example.org/a?b=1")));
  const LinkDecision alipay =
      webshop::routeLink(routerContext(QStringLiteral("http://127.0.0.1:8080/mall/mallServlet/alipay/h5pay?order=O-1")));
  EXPECT_EQ(alipay.alipayOrder, "O-1");
}

// Each link is first shown to act with the default context. A refusal after that can only come
// from the one thing changed, the frame or the host of the shown page.
TEST(WebShopLinkRouter, SpecialLinksActOnlyFromTheMallHostsMainFrame) {
  const QString special[] = {QStringLiteral("newtab:http://example.org/"), QStringLiteral("shopshare://s?id=1"),
                             routerPayLink(kRouterPayJson),
                             QStringLiteral("http://127.0.0.1:8080/mall/mallServlet/alipay/h5pay?order=O-1")};
  for (const QString& link : special) {
    EXPECT_NE(webshop::routeLink(routerContext(link)).kind, Kind::Refuse) << link.toStdString();
    EXPECT_EQ(webshop::routeLink(routerContext(link, false)).kind, Kind::Refuse) << "iframe: " << link.toStdString();
    // The first address differs from the mall's in its host name only, with the same port and
    // path, so the name itself is what counts. The empty one stands for no page shown yet.
    for (const char* shown : {"http://localhost:8080/mall/mallServlet", "https://evil.example/mall", ""})
      EXPECT_EQ(webshop::routeLink(routerContext(link, true, QString::fromLatin1(shown))).kind, Kind::Refuse)
          << shown << ": " << link.toStdString();
  }
  // Ordinary pages load from anywhere.
  EXPECT_EQ(webshop::routeLink(routerContext(QStringLiteral("https://a.example/"), false, QString())).kind, Kind::Load);
}

TEST(WebShopLinkRouter, NewTabOpensOnlyWebAddressesWithAHost) {
  struct Case {
    const char* link;
    const char* opened;  // empty: nothing
  };
  for (const Case& c : {Case{"newtab:https://a.example/x", "https://a.example/x"},
                        Case{"newtab:newtab:http://a.example/", "http://a.example/"},
                        Case{"newtab:file:///etc/passwd", ""}, Case{"newtab:javascript:alert(1)", ""},
                        Case{"newtab:http:///nohost", ""}, Case{"newtab:", ""}, Case{"newtab:tel:123", ""}}) {
    const auto target = webshop::newTabTarget(QString::fromLatin1(c.link));
    EXPECT_EQ(target ? target->toString().toStdString() : std::string(), c.opened) << c.link;
    // A target that cannot be opened is refused even from the mall's main frame; it does not fall
    // through to loading in the page.
    if (!*c.opened) {
      EXPECT_EQ(webshop::routeLink(routerContext(QString::fromLatin1(c.link))).kind, Kind::Refuse) << c.link;
    }
  }
}

TEST(WebShopLinkRouter, ShareQueriesKeepOnlyPiecesOfTwoParts) {
  using Pairs = std::map<std::string, std::string>;
  // Pieces are split at "&", then at "=". "c=3=4" has three parts and "d" one, so both are
  // dropped; "=e" has an empty name and "f=" an empty value, and both stay. The later "a=5"
  // replaces "a=1".
  EXPECT_EQ(webshop::dictiontryWithParamstr("a=1&b=2&c=3=4&d&=e&a=5&f="),
            (Pairs{{"a", "5"}, {"b", "2"}, {"", "e"}, {"f", ""}}));
  EXPECT_EQ(webshop::dictiontryWithParamstr(""), Pairs{});
  // Values are percent-decoded after the query is cut out, as the last pair shows. A link without
  // "?" gives no pairs.
  const Pairs shared = webshop::shareQueryOf(QStringLiteral(
      "shopshare://share?id=7&title=T&des=D&info=I&img=/a.png&x=%E4%BA%91%E5%8D%97"));
  EXPECT_EQ(shared, (Pairs{{"id", "7"}, {"title", "T"}, {"des", "D"}, {"info", "I"}, {"img", "/a.png"}, {"x", "云南"}}));
  EXPECT_EQ(webshop::shareQueryOf(QStringLiteral("shopshare://share")), Pairs{});
}

TEST(WebShopLinkRouter, PayDataSurviveAddressesAndDoubleEncoding) {
  const QByteArray once = QByteArray::fromStdString(kRouterPayJson).toPercentEncoding();
  struct Case {
    const char* what;
    QString link;
    bool pays;
  };
  // Encoding twice turns each "%" into "%25", so one decoding leaves text that is still encoded,
  // while the raw form needs none. The success address holds "://" and "?a=1", which must not be
  // taken for parts of the link itself.
  const Case cases[] = {
      {"encoded once", QStringLiteral("weixinpay://") + QString::fromLatin1(once), true},
      {"encoded twice", QStringLiteral("weixinpay://") + QString::fromLatin1(once.toPercentEncoding()), true},
      {"raw", QStringLiteral("weixinpay://") + QString::fromStdString(kRouterPayJson), true},
  };
  for (const Case& c : cases) {
    const webshop::WeChatPayLink link = webshop::weChatPayLinkOf(c.link);
    ASSERT_TRUE(link.hasData) << c.what;
    ASSERT_TRUE(link.request) << c.what;
    EXPECT_EQ(link.successUrl, "https://pay.example/ok?a=1") << c.what;
    EXPECT_EQ(link.failUrl, "https://pay.example/no") << c.what;
    EXPECT_EQ(link.request->timeStamp, 1718000000u) << c.what;
    EXPECT_EQ(link.request->partnerId, "P");
    EXPECT_EQ(link.request->prepayId, "PP");
    EXPECT_EQ(link.request->nonceStr, "N");
    EXPECT_EQ(link.request->package, "Sign=WXPay");
    EXPECT_EQ(link.request->sign, "S");
  }
  // Having data and having a request are separate results: without "noncestr" no payment can be
  // sent, yet the result addresses are still read.
  const auto noNonce = webshop::weChatPayLinkOf(routerPayLink(R"({"successUrl":"s","failUrl":"f","timestamp":"1"})"));
  EXPECT_TRUE(noNonce.hasData);
  EXPECT_FALSE(noNonce.request);
  EXPECT_EQ(noNonce.successUrl, "s");
  // "%7Bbroken" decodes to "{broken", which is no JSON, and "%5B1%5D" to "[1]", which is JSON but
  // no object. Both count as no data, and the address stays null.
  for (const char* empty : {"weixinpay:", "weixinpay://", "weixinpay://%7Bbroken", "weixinpay://%5B1%5D"}) {
    const auto link = webshop::weChatPayLinkOf(QString::fromLatin1(empty));
    EXPECT_FALSE(link.hasData) << empty;
    EXPECT_FALSE(link.request) << empty;
    EXPECT_FALSE(link.successUrl) << empty;
  }
  struct Stamp {
    const char* text;
    std::uint32_t value;
  };
  // Leading blanks are skipped and reading stops at the first character that is no digit, so " 7x"
  // gives 7; without digits the value is 0. 4294967297 is 2^32 + 1 and wraps to 1 in 32 bits. None
  // of these prevents the request.
  for (const Stamp& s : {Stamp{"42", 42}, Stamp{" 7x", 7}, Stamp{"", 0}, Stamp{"abc", 0}, Stamp{"4294967297", 1}}) {
    // The text goes into the JSON unescaped, so a new case must not hold quotes or backslashes.
    const auto link = webshop::weChatPayLinkOf(
        routerPayLink(std::string(R"({"noncestr":"n","timestamp":")") + s.text + "\"}"));
    ASSERT_TRUE(link.request) << s.text;
    EXPECT_EQ(link.request->timeStamp, s.value) << s.text;
  }
}

TEST(WebShopLinkRouter, InitWebEscapesOnlyWhatAnAddressCannotHold) {
  struct Case {
    const char* given;
    const char* loaded;
  };
  // What is already encoded stays, so "%20" does not become "%2520". Blanks inside and non-ASCII
  // characters are encoded, blanks around the address are cut off, and the final "%" becomes "%25"
  // because no two hex digits follow it.
  for (const Case& c : {Case{"http://h/a%20b?q=%E4%BA%91&r=1", "http://h/a%20b?q=%E4%BA%91&r=1"},
                        Case{"http://h/a b?q=云", "http://h/a%20b?q=%E4%BA%91"},
                        Case{" http://h/p?x=100% ", "http://h/p?x=100%25"},
                        Case{"http://h/?u=https://x/y", "http://h/?u=https://x/y"}})
    EXPECT_EQ(webshop::webAddressOf(QString::fromUtf8(c.given)).toEncoded().toStdString(), c.loaded) << c.given;
}

}  // namespace
