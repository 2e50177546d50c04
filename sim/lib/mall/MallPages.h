#pragma once

// The web mall's pages of the loopback operator (MallServer), below the
// mall's address (the "ES" entry of "getsa": the mall server + kMallPath):
//   start page       kMallPath?index.php?controller=site&action=index&...
//   product page     kMallPath/site/products/id/<id>/...
//   shared product   kMallPath/site/share_product/id/<id>/module/webshop/operate/1
//   payment results  kMallPath/pay/success.html, pay/fail.html, pay/return.html
//   Alipay failure   kMallPath/upload/fail.html
//   product pictures kMallPath/images/p7.png, p8.png, p9.png
//   a link target    kMallPath/outside.html, kMallPath/site/shopshare/list.html
//   Alipay pay page  kMallPath/alipay/h5pay?order=<order>
//   iframe           kMallPath/frame.html
//
// The start and product pages are a small shop: three goods with their
// pictures and prices, the first with a share and a WeChat pay button. They
// also carry (in a box not shown, and in a hidden iframe) every other link
// the mall hands to the application, each an <a> whose id names it and that
// the page's fire(id) follows from JavaScript too:
//   newtabHttp, newtabFile, share, shareUpper, shareInPath, payWx,
//   payWxHttps, payWxTwice, payWxNoNonce, payWxNoData, alipay.
// Addresses in them are built from the page's own origin, so the same page
// asked for at "localhost" instead of "127.0.0.1" is a page of another host
// with the same links.

#include <string>

namespace sim {

class MallServer;

inline constexpr const char* kMallPath = "/mall/mallServlet";
// What the mall's pay links carry, for tests that look for them in logs.
inline constexpr const char* kMallPrepayID = "PREPAY-SECRET-1";
inline constexpr const char* kMallNonce = "NONCE-SECRET-1";
inline constexpr const char* kMallSign = "SIGN-SECRET-1";
inline constexpr const char* kMallPackage = "Sign=WXPay";
inline constexpr const char* kMallAlipayOrder = "ORDER-SECRET-9";
inline constexpr unsigned kMallTimeStamp = 1718000000u;

void installMallPages(MallServer& server);

}  // namespace sim
