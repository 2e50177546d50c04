#include "mall/MallPages.h"

#include <QColor>

#include "mall/MallServer.h"
#include "media/DemoPictures.h"

namespace sim {
namespace {

Reply mallHtml(const std::string& body) {
  Reply reply;
  reply.contentType = "text/html; charset=utf-8";
  reply.body = "<!doctype html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<style>body{font-family:sans-serif;margin:12px;color:#333}"
               "a{display:block;padding:9px 12px;margin:6px 0;background:#f6f0ef;color:#c8231e;"
               "text-decoration:none;border-radius:6px;font-size:15px}"
               "h2{font-size:19px;margin:6px 0 10px}iframe{width:100%;height:90px;border:1px solid #ddd}</style>"
               "</head><body>" +
               body + "</body></html>";
  return reply;
}

// The link list, built from the page's origin by the page itself.
std::string mallLinksScript() {
  return std::string(R"JS(<div id="links"></div><script>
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
  ["share", "分享商品", "shopshare://share" + shareQuery],
  ["shareUpper", "分享商品（大写）", "SHOPSHARE://share?id=8&title=T8&des=D8&info=I8&img=/images/p8.png"],
  ["shareInPath", "商品列表", mall + "/site/shopshare/list.html"],
  ["payWx", "微信支付", "weixinpay://" + encodeURIComponent(payData(mall, true))],
  ["payWxHttps", "微信支付（https）", "weixinpay://" + encodeURIComponent(payData("https://pay.mall.invalid", true))],
  ["payWxTwice", "微信支付（两次编码）", "weixinpay://" + encodeURIComponent(encodeURIComponent(payData(mall, true)))],
  ["payWxNoNonce", "微信支付（无随机串）", "weixinpay://" + encodeURIComponent(payData(mall, false))],
  ["payWxNoData", "微信支付（无数据）", "weixinpay:"],
  ["alipay", "支付宝支付", mall + "/alipay/h5pay?order=)JS" + kMallAlipayOrder + R"JS("]
];
var box = document.getElementById("links");
links.forEach(function (l) {
  var a = document.createElement("a");
  a.id = l[0];
  a.textContent = l[1];
  a.href = l[2];
  box.appendChild(a);
});
function fire(id) { location.href = document.getElementById(id).href; }
</script>)JS";
}

std::string mallStartBody(const std::string& heading) {
  return "<h2 id=\"heading\">" + heading + "</h2>" + mallLinksScript() + "<iframe id=\"frame\" src=\"" +
         std::string(kMallPath) + "/frame.html\"></iframe>";
}

Reply mallPicture(const char* mark, const QColor& colour) {
  Reply reply;
  reply.contentType = "image/png";
  reply.body = demoLogoPng(mark, colour, 96);
  return reply;
}

}  // namespace

void installMallPages(MallServer& server) {
  const std::string mall = kMallPath;
  server.onGet(mall, [](const RecordedRequest&) { return mallHtml(mallStartBody("商城首页")); });
  server.onGet(mall + "/frame.html", [](const RecordedRequest&) { return mallHtml(mallLinksScript()); });
  server.onGetUnder(mall + "/site/products/id", [mall](const RecordedRequest& request) {
    const std::string rest = request.path.substr(mall.size() + std::string("/site/products/id/").size());
    const std::string id = rest.substr(0, rest.find('/'));
    return mallHtml(mallStartBody("商品 " + id));
  });
  server.onGetUnder(mall + "/site/share_product/id", [](const RecordedRequest&) {
    return mallHtml("<h2 id=\"heading\">商品分享页</h2><p>云南普洱 古树茶饼</p>");
  });
  for (const auto& [path, heading] : std::initializer_list<std::pair<std::string, std::string>>{
           {"/pay/success.html", "支付成功"},
           {"/pay/fail.html", "支付失败"},
           {"/pay/return.html", "支付结果"},
           {"/upload/fail.html", "支付未完成"},
           {"/outside.html", "外部页面"},
           {"/site/shopshare/list.html", "商品列表"},
           {"/alipay/h5pay", "支付宝"}}) {
    const std::string body = "<h2 id=\"heading\">" + heading + "</h2>";
    server.onGet(mall + path, [body](const RecordedRequest&) { return mallHtml(body); });
  }
  server.onGet(mall + "/images/p7.png", [](const RecordedRequest&) { return mallPicture("茶", QColor(120, 86, 40)); });
  server.onGet(mall + "/images/p8.png", [](const RecordedRequest&) { return mallPicture("品", QColor(40, 120, 86)); });
}

}  // namespace sim
