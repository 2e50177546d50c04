/*
 * Serves a small demo shop: start and product pages, payment result pages and goods pictures, all
 * below kMallPath. A shared frame wraps each page body in the same head and styles. The shop pages
 * contain empty places and a script; once loaded, the script creates the links and moves each into
 * the place that bears its name, or into a box for the rest. The link targets are therefore split
 * between the script, which names them, and the install function, which must register a handler
 * for those the mall serves itself.
 */
#include "mall/MallPages.h"

#include <QColor>

#include "mall/MallServer.h"
#include "media/DemoPictures.h"

namespace sim {
namespace {

Reply mallHtml(const std::string& body) {
  Reply reply;
  reply.contentType = "text/html; charset=utf-8";
  // The body is inserted as it stands, so callers hand over finished HTML.
  reply.body = "<!doctype html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<style>body{font-family:sans-serif;margin:0;color:#333;background:#f4f4f4}"
               "a{display:block;padding:9px 12px;margin:6px 0;background:#f6f0ef;color:#c8231e;"
               "text-decoration:none;border-radius:6px;font-size:15px}"
               "h2{font-size:19px;margin:0;padding:12px;background:#c8231e;color:#fff}"
               ".tagline{margin:0;padding:0 12px 10px;background:#c8231e;color:#fde3e1;font-size:13px}"
               ".goods{padding:8px}.item{display:flex;background:#fff;border-radius:8px;margin:8px 0;padding:10px}"
               ".item img{width:84px;height:84px;border-radius:6px;margin-right:10px}"
               ".info{flex:1}.name{font-size:16px;margin:2px 0}.spec{font-size:12px;color:#888;margin:2px 0}"
               ".price{color:#c8231e;font-size:18px;margin:4px 0}"
               ".actions{display:flex;gap:8px}.actions a{margin:0;padding:6px 12px;font-size:14px}"
               ".actions a.pay{background:#1aad19;color:#fff}"
               ".note{font-size:12px;color:#999;padding:0 12px 12px}"
               "iframe{width:100%;height:90px;border:1px solid #ddd}</style>"
               "</head><body>" +
               body + "</body></html>";
  return reply;
}

// The link list, built from the page's origin by the page itself.
std::string mallLinksScript() {
  return std::string(R"JS(<script>
var mall = location.origin + ")JS") +
         kMallPath + R"JS(";
function payData(base, nonce) {
  var data = {successUrl: base + "/pay/success.html", failUrl: base + "/pay/fail.html", appId: "wxDEMOAPP",
              partnerid: "1900000109", prepayid: ")JS" +
         kMallPrepayID + R"JS(", timestamp: ")JS" + std::to_string(kMallTimeStamp) + R"JS(",
              package: ")JS" + kMallPackage + R"JS(", sign: ")JS" + kMallSign + R"JS("};
  if (nonce) data.noncestr = ")JS" + kMallNonce + R"JS(";
  return JSON.stringify(data);
}
var shareQuery = "?id=7&title=" + encodeURIComponent("云南普洱") + "&des=" + encodeURIComponent("古树茶饼") +
                 "&info=" + encodeURIComponent("357克") + "&img=/images/p7.png";
var links = [
  ["newtabHttp", "在浏览器中打开", "newtab:" + mall + "/outside.html"],
  ["newtabFile", "打开本地文件", "newtab:file:///etc/hostname"],
  ["share", "分享", "shopshare://share" + shareQuery],
  ["shareUpper", "分享商品（大写）", "SHOPSHARE://share?id=8&title=T8&des=D8&info=I8&img=/images/p8.png"],
  ["shareInPath", "商品列表", mall + "/site/shopshare/list.html"],
  ["payWx", "微信支付", "weixinpay://" + encodeURIComponent(payData(mall, true))],
  ["payWxHttps", "微信支付（https）", "weixinpay://" + encodeURIComponent(payData("https://pay.mall.invalid", true))],
  ["payWxTwice", "微信支付（两次编码）", "weixinpay://" + encodeURIComponent(encodeURIComponent(payData(mall, true)))],
  ["payWxNoNonce", "微信支付（无随机串）", "weixinpay://" + encodeURIComponent(payData(mall, false))],
  ["payWxNoData", "微信支付（无数据）", "weixinpay:"],
  ["alipay", "支付宝支付", mall + "/alipay/h5pay?order=)JS" + kMallAlipayOrder + R"JS("]
];
// A link with a place on the page (a product's share and pay buttons) goes
// there; the others are listed in the box.
var box = document.getElementById("links");
if (!box) {
  box = document.createElement("div");
  box.id = "links";
  document.body.appendChild(box);
}
links.forEach(function (l) {
  var a = document.createElement("a");
  a.id = l[0];
  a.textContent = l[1];
  a.href = l[2];
  var place = document.getElementById("place-" + l[0]);
  if (l[0] == "payWx") a.className = "pay";
  (place || box).appendChild(a);
});
function fire(id) { location.href = document.getElementById(id).href; }
</script>)JS";
}

// A shop page: the heading, the goods with their prices, share and pay
// buttons; the mall's other links (and the frame) are there for tests and
// not shown.
std::string mallStartBody(const std::string& heading) {
  const std::string mall = kMallPath;
  // `actions` is markup for the button row. The first item passes two empty spans whose ids are
  // "place-" plus a link id from the script; if the two no longer agree, the link lands in the
  // hidden box and the button disappears.
  const auto item = [&mall](const char* picture, const char* name, const char* spec, const char* price,
                            const std::string& actions) {
    return "<div class=\"item\"><img src=\"" + mall + "/images/" + picture + "\" alt=\"\"><div class=\"info\">"
           "<p class=\"name\">" + name + "</p><p class=\"spec\">" + spec + "</p><p class=\"price\">" + price +
           "</p><div class=\"actions\">" + actions + "</div></div></div>";
  };
  // The script has to follow the goods and the "links" box, because it looks them up as soon as it
  // is parsed. Placed earlier, it would find neither, make a visible box of its own and put all
  // links there.
  return "<h2 id=\"heading\">" + heading + "</h2><p class=\"tagline\">产地直供的现货好物</p><div class=\"goods\">" +
         item("p7.png", "云南普洱 古树茶饼", "357克 · 2019年春茶", "¥ 268.00",
              "<span id=\"place-share\"></span><span id=\"place-payWx\"></span>") +
         item("p8.png", "景德镇 青花瓷茶具", "一壶四杯 · 手绘", "¥ 1,280.00", "") +
         item("p9.png", "福建 白牡丹", "250克 · 礼盒", "¥ 198.00", "") +
         "</div><p class=\"note\">支付需要手机上的微信；桌面版没有支付客户端，点“微信支付”会告知无法支付。</p>"
         "<div id=\"links\" style=\"display:none\"></div>" +
         mallLinksScript() + "<iframe id=\"frame\" style=\"display:none\" src=\"" + mall +
         "/frame.html\"></iframe>";
}

Reply mallPicture(const char* mark, const QColor& colour) {
  Reply reply;
  reply.contentType = "image/png";
  // The picture is drawn anew for each request, so nothing is held between them.
  reply.body = demoLogoPng(mark, colour, 96);
  return reply;
}

}  // namespace

void installMallPages(MallServer& server) {
  const std::string mall = kMallPath;
  server.onGet(mall, [](const RecordedRequest&) { return mallHtml(mallStartBody("商城首页")); });
  // The frame's page is the script alone. It finds no "links" box there, so it creates one, and
  // all links are listed in it.
  server.onGet(mall + "/frame.html", [](const RecordedRequest&) { return mallHtml(mallLinksScript()); });
  server.onGetUnder(mall + "/site/products/id", [mall](const RecordedRequest& request) {
    // Cuts off the fixed part with its closing slash and keeps the text up to the next slash:
    // "/site/products/id/7/x" below the mall leaves "7/x" and then "7". Without a further slash,
    // find returns npos and the whole rest is the ID.
    const std::string rest = request.path.substr(mall.size() + std::string("/site/products/id/").size());
    const std::string id = rest.substr(0, rest.find('/'));
    return mallHtml(mallStartBody("商品 " + id));
  });
  // The ID in the path is not read; each shared product shows the same page.
  server.onGetUnder(mall + "/site/share_product/id", [](const RecordedRequest&) {
    return mallHtml("<h2 id=\"heading\">商品分享页</h2><p>云南普洱 古树茶饼</p>");
  });
  // The success, fail, outside, list and h5pay paths are also written out in mallLinksScript, so a
  // renamed path has to be changed in both places.
  for (const auto& [path, heading] : std::initializer_list<std::pair<std::string, std::string>>{
           {"/pay/success.html", "支付成功"},
           {"/pay/fail.html", "支付失败"},
           {"/pay/return.html", "支付结果"},
           {"/upload/fail.html", "支付未完成"},
           {"/outside.html", "外部页面"},
           {"/site/shopshare/list.html", "商品列表"},
           {"/alipay/h5pay", "支付宝"}}) {
    const std::string body = "<h2 id=\"heading\">" + heading + "</h2>";
    // The body is copied into the handler, since the local string is gone after each turn of the
    // loop.
    server.onGet(mall + path, [body](const RecordedRequest&) { return mallHtml(body); });
  }
  // The file names are those that mallStartBody puts into its img tags; an item with a new picture
  // needs its own handler here.
  server.onGet(mall + "/images/p7.png", [](const RecordedRequest&) { return mallPicture("茶", QColor(120, 86, 40)); });
  server.onGet(mall + "/images/p8.png", [](const RecordedRequest&) { return mallPicture("瓷", QColor(40, 86, 160)); });
  server.onGet(mall + "/images/p9.png", [](const RecordedRequest&) { return mallPicture("茶", QColor(40, 120, 86)); });
}

}  // namespace sim
