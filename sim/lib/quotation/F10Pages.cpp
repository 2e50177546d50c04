/*
 * Turns each commodity's record into a fixed HTML profile and registers it with the loopback
 * server under its own path. All pages are built during installation, so a request only copies
 * finished text into a reply. Changes to a commodity after that do not reach its page.
 */
#include "quotation/F10Pages.h"

#include "SimServer.h"

namespace sim {

namespace {

std::string f10PageHtml(const quotation::DemoCommodity& commodity) {
  const std::string name = commodity.name + "(" + commodity.commodityID + ")";
  // The cast makes the unit print as a whole number, without decimals.
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + name +
         "</title><style>body{margin:0;padding:8px;font-size:14px;color:#333}"
         "h1{font-size:16px;margin:0 0 8px}td{padding:4px 8px 4px 0}</style></head><body>"
         "<h1>" + name + " 简况</h1><table>"
         "<tr><td>商品代码</td><td>" + commodity.commodityID + "</td></tr>"
         "<tr><td>所属行业</td><td>" + commodity.industry + "</td></tr>"
         "<tr><td>产地</td><td>" + commodity.region + "</td></tr>"
         "<tr><td>交易单位</td><td>" + std::to_string(static_cast<int>(commodity.unit)) + "</td></tr>"
         "</table><p>本页为演示内容，仅供测试使用。</p>"
         "<p><a href='https://example.com/elsewhere'>外部链接</a></p></body></html>";
}

}  // namespace

// Joins the parts as they are, so fsPath must end with a slash: "/f10/", "01" and "A1" give
// "/f10/commodity/F10/01/A1/detial.html".
std::string f10PagePath(const std::string& fsPath, const std::string& marketID, const std::string& commodityID) {
  return fsPath + "commodity/F10/" + marketID + "/" + commodityID + "/detial.html";
}

void installF10Pages(LoopbackServer& server, const std::vector<quotation::DemoCommodity>& commodities,
                     const F10PageOptions& options) {
  for (const auto& commodity : commodities) {
    const std::string key = commodity.marketID + "|" + commodity.commodityID;
    // Checked before the slow case, so a commodity named in both options gets no handler at all.
    if (key == options.missing) continue;
    const bool slow = key == options.slow;
    server.onGet(f10PagePath(options.fsPath, commodity.marketID, commodity.commodityID),
                 [html = f10PageHtml(commodity), slow, delay = options.slowDelay](const RecordedRequest&) {
                   Reply reply;
                   reply.contentType = "text/html; charset=utf-8";
                   reply.body = html;
                   if (slow) reply.delay = delay;
                   return reply;
                 });
  }
}

}  // namespace sim
