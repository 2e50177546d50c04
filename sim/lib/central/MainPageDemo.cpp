/*
 * Supplies the main page's demo content: record replies for the servlets, advertisement lists for
 * the news service, and the pictures and web pages that those replies point to. The replies carry
 * relative picture paths and absolute page addresses, and installMainPageDemo registers matching
 * GET paths on the web server. The ids and paths are written separately on both sides, so a change
 * to one has to be made to the other. The market list is built first by mainPageDemoMarkets and
 * then handed to the installer, which draws logos and pages from it. Pictures are drawn once at
 * installation, and requests only copy the finished bytes.
 */
#include "central/MainPageDemo.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "QV_FrameWork/Records/MainPageRecords.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "RecordReplies.h"
#include "SimServer.h"
#include "central/CentralDemoRows.h"
#include "central/UserMarketDefaults.h"
#include "news/NewsServlet.h"
#include "platform/foundation/NumberText.h"

namespace sim {
namespace {

// A PNG of `width` x `height` pixels: a gradient of `hue` with `text` on it.
std::string mainPageDemoPicture(int width, int height, int hue, const QString& text, bool rounded = false) {
  // A new QImage has undefined pixels, so it is cleared to transparent first. With `rounded` the
  // area outside the corner arcs stays outside the gradient shape, which is why the format needs
  // an alpha channel.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, width, height);
  // QColor::fromHsv accepts hues up to 359, so the modulo lets callers pass any non-negative
  // number. Investment entry 304 passes 304 * 37 = 11248, which becomes 88 here and 128 at the
  // other end of the gradient.
  gradient.setColorAt(0, QColor::fromHsv(hue % 360, 150, 235));
  gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 190, 190));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  if (rounded) painter.drawRoundedRect(QRectF(0, 0, width, height), width * 0.22, height * 0.22);
  else painter.drawRect(QRectF(0, 0, width, height));
  painter.setBrush(QColor(255, 255, 255, 60));
  painter.drawEllipse(QPointF(width * 0.82, height * 0.3), height * 0.55, height * 0.55);
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  // Rounded pictures carry one or two characters and get half the height, so an 88 pixel icon uses
  // 44. Wide banners use two fifths: 88 gives 35 after integer division. Ten pixels is the lower
  // limit.
  font.setPixelSize(std::max(10, rounded ? height / 2 : height * 2 / 5));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, text);
  // Painting has to be finished before the image is encoded below; the painter works on `image`
  // until then.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // The length is passed explicitly because PNG data contains zero bytes, and building the string
  // from the pointer alone would stop at the first one.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The handler owns the picture bytes, so it stays valid after the installer has returned. Each
// request gets its own copy of them in the reply.
Handler mainPageDemoPng(std::string body) {
  return [body = std::move(body)](const RecordedRequest&) {
    Reply reply;
    reply.contentType = "image/png";
    reply.body = body;
    return reply;
  };
}

// `title` fills both the title element and the heading. `body` is inserted as markup, so callers
// pass complete elements such as a paragraph. Both strings are captured by value because the
// handler runs after the caller's temporaries are gone.
Handler mainPageDemoHtml(const std::string& title, const std::string& body) {
  return [title, body](const RecordedRequest&) {
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                 "content=\"width=device-width\"><title>" +
                 title + "</title></head><body style=\"font-family:sans-serif;margin:0;padding:16px\"><h2>" + title +
                 "</h2>" + body + "</body></html>";
    return reply;
  };
}

// `key` serves both as the row's modelName and as the file name of its picture; `glyph` is the
// character drawn on that picture.
struct MainPageDemoItem {
  const char* key;
  const char* glyph;
};
// Both the function area reply and the picture loop of installMainPageDemo walk this table, so a
// new entry gets its row and its picture together.
constexpr MainPageDemoItem kMainPageDemoItems[] = {
    {"OPENACCOUNT", "开"}, {"TRADE", "交"}, {"MYFUND", "资"},  {"COMPREHENSIVERANK", "排"}, {"NEWS", "讯"},
    {"OMBRIXSHOP", "商"},  {"MALL", "现"},  {"INVEST", "投"},  {"ACTIVITY", "活"},          {"OBSERVE", "观"},
    {"NOTICE", "告"},
};

// Marks every item "Y", ACTIVITY included. The picture path is relative: "/function/TRADE.png" in
// the row is served as "/memberfiles/function/TRADE.png".
Reply mainPageDemoFunctionArea(const RecordedRequest&) {
  Framework_GetFuncationAreaImageResponseVO reply;
  reply.result.emplace(okResult<Framwork_GetFuncationAreaImageResponseResultVO>()).UPTIME =
      "2024-03-01 08:00:00";
  auto& rows = reply.resultList.emplace().recs.emplace();
  for (const MainPageDemoItem& item : kMainPageDemoItems) {
    auto& row = rows.emplace_back();
    row.modelName = item.key;
    row.modelImgUrl = std::string("/function/") + item.key + ".png";  // below MUS
    row.status = "Y";
  }
  return Reply::xml(reply.getXmlString("hqmktpdz"));
}

// Row 2 names the picture "hyperchannel/2.png", served as "/files/hyperchannel/2.png", and the
// page `base` + "/channel/2.html". The loop bound has to match the one in installMainPageDemo, or
// a row would name a page and picture that the installer does not register.
Reply mainPageDemoHyperchannel(const RecordedRequest&, const std::string& base) {
  Orvane_GethyperchannelResponseVO reply;
  reply.result = okResult<Orvane_GethyperchannelResult>();
  auto& rows = reply.resultList.emplace().kstdArray.emplace();
  for (int i = 1; i <= 3; ++i) {
    Orvane_GethyperchannelResultListRec row;
    row.imageURL = "hyperchannel/" + std::to_string(i) + ".png";  // below FILESERVER
    row.jumpURL = base + "/channel/" + std::to_string(i) + ".html";
    rows.push_back(std::move(row));
  }
  return Reply::xml(reply.getXmlString("gethyperchannel"));
}

Reply mainPageDemoInvest(const RecordedRequest&, const std::string& base) {
  Orvane_InvestResponseVO reply;
  reply.result = okResult<Orvane_InvestResponseVOResultVO>();
  reply.result->uptime = "2024-03-01 09:00:00";
  auto& rows = reply.resultList.emplace().REC.emplace();
  struct Entry {
    const char *id, *name, *sort;
  };
  // The sort values deliberately differ from the row order: ascending, they give 302, 303, 301,
  // 304, so a reader that ignores `sort` shows a visibly different list. The ids must stay within
  // the 301 to 304 range the installer serves.
  for (const Entry& entry : {Entry{"301", "贵金属投资指南", "3"}, Entry{"302", "现货行情周报", "1"},
                             Entry{"303", "农产品市场观察", "2"}, Entry{"304", "艺术品鉴赏", "4"}}) {
    Orvane_InvestResponseRecVO row;
    row.marketID = entry.id;
    row.marketName = entry.name;
    row.marketLogo = std::string("/invest/") + entry.id + ".png";  // below FILESERVER
    row.marketURL = base + "/invest/" + entry.id + ".html";
    row.status = "1";
    row.sort = entry.sort;
    rows.push_back(std::move(row));
  }
  return Reply::xml(reply.getXmlString("iinfo"));
}

Reply mainPageDemoIssueRanking(const RecordedRequest& request) {
  // The sixth row names a market nobody knows: the top five never asks for
  // it and the full list drops it.
  static const IssueRankDemo demos[] = {
      {"1001", "1250000.00", "0.0523", "123456789", "1200", "交易中", "Y", "0101"},  // 白银 of the quotation feed
      {"2001", "980000.50", "0.0311", "2105000.00", "860", "交易中", "Y", "600201"},
      {"1002", "760000.00", "0", "99000.00", "410", "节间休息", "Y", "600301"},
      {"2002", "540000.00", "0", "0.00", "0", "交易结束", "N", ""},
      {"2003", "420000.00", "-0.05", "45800.00", "230", "交易中", "Y", "600501"},
      {"9999", "310000.00", "-0.0214", "12600.00", "75", "交易中", "Y", "600601"},
  };
  // The request is passed on with the table, so the selection and layout of rows are left to the
  // shared helper. The table itself is written with its second column falling, from 1250000.00 to
  // 310000.00.
  return issueRankingReply(demos, request);
}

Reply mainPageDemoOrderRanking(const RecordedRequest& request) {
  // The unknown market "9999" stands fourth here, among the first five rows, whereas in the issue
  // ranking it comes last. The second column falls from 5400 to 140.
  static const OrderRankDemo demos[] = {
      {"1001", "5400", "2160000.00", "12000", "交易中"}, {"1002", "3100", "930000.00", "8800", "交易中"},
      {"2001", "1800", "540000.00", "6100", "节间休息"}, {"9999", "950", "190000.00", "4000", "交易中"},
      {"2003", "620", "93000.00", "2500", "交易结束"},   {"2002", "140", "14000.00", "900", "交易中"},
  };
  return orderRankingReply(demos, request);
}

Reply mainPageDemoUpcoming(const RecordedRequest&) {
  // Four rows share the date 2024-04-08 and the last one carries the earlier 2024-04-02, so row
  // order is not date order. The second dates also repeat, and prices differ in their number of
  // decimals ("1234.5" and "6.80").
  static const UpcomingIssueDemo demos[] = {
      {"1001", "600110", "云南普洱", "75.00", "300000", "500000", "2024-04-08", "2024-04-15"},
      {"1001", "600111", "西湖龙井", "1234.5", "100000", "160000", "2024-04-08", "2024-04-16"},
      {"2001", "700210", "苏绣屏风", "560.00", "20000", "30000", "2024-04-08", "2024-04-18"},
      {"1001", "600112", "大红袍", "98.00", "80000", "90000", "2024-04-08", "2024-04-18"},
      {"1002", "800301", "东北大米", "6.80", "500000", "800000", "2024-04-02", "2024-04-10"},
  };
  return upcomingIssuesReply(demos);
}

Reply mainPageDemoSubscribing(const RecordedRequest&) {
  Framework_SubscribingCommodityResponseVO reply;
  reply.result.emplace(okResult<Framework_SubscribingCommodityResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  // The loop below indexes this array, so it needs at least as many names as the loop has turns.
  const char* teas[] = {"福建白茶", "武夷岩茶", "安溪铁观音", "祁门红茶", "黄山毛峰", "君山银针",
                        "六安瓜片", "信阳毛尖", "都匀毛尖", "碧螺春",   "白毫银针", "正山小种"};
  // Twelve commodities of one market: rows past the tenth are told apart
  // by their section and row, not by section x 10 + row.
  for (int i = 0; i < 12; ++i) {
    // Every value follows from `i`: the last turn, 11, gives code 600212, price 80 + 71.5 =
    // "151.50", quantity 155000 and date 2024-04-21. The day is 10 + i, so the date stays a real
    // April day only up to i = 20.
    auto& row = rows.emplace_back();
    row.marketID = "1001";
    row.commodityID = std::to_string(600201 + i);
    row.commodityName = teas[i];
    row.price = platform::numtext::formatC("%.2f", 80.0 + i * 6.5);
    row.quantity = std::to_string(100000 + i * 5000);
    row.listingDate = platform::numtext::formatC("2024-04-%02d", 10 + i);
  }
  // One row of a second market follows the twelve. Adding it may move the vector's storage, so
  // references to earlier rows must not be used after this point.
  auto& other = rows.emplace_back();
  other.marketID = "2001";
  other.commodityID = "700301";
  other.commodityName = "景德镇青花瓷";
  other.price = "1280.00";
  other.quantity = "5000";
  other.listingDate = "2024-04-22";
  return Reply::xml(reply.getXmlString("zzsgsp"));
}

Reply mainPageDemoTraded(const RecordedRequest&) {
  Framework_TradedCommoditiesResponseVO reply;
  reply.result.emplace(okResult<Framework_TradedCommoditiesResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  struct Item {
    const char *market, *code, *name, *issue, *settle, *limits, *rise, *listing;
  };
  // The three rows cover a rise, a row with an empty settlement price and a fall. Here `rise` has
  // no percent sign, unlike the same field in MainPageDefaults.cpp, and the issue price "2500" has
  // no decimals.
  for (const Item& item : {Item{"1001", "600088", "安溪铁观音", "60.00", "96.80", "5", "61.33", "2024-02-01"},
                           Item{"2001", "700150", "宜兴紫砂壶", "2500", "", "0", "0", "2024-02-18"},
                           Item{"1001", "600089", "凤凰单丛", "88.00", "85.20", "0", "-3", "2024-02-20"}}) {
    auto& row = rows.emplace_back();
    row.marketID = item.market;
    row.commodityID = item.code;
    row.commodityName = item.name;
    row.issuePrice = item.issue;
    row.yestodayBlancePrice = item.settle;
    row.limitCount = item.limits;
    row.uprange = item.rise;
    row.listingDate = item.listing;
  }
  return Reply::xml(reply.getXmlString("sssp"));
}

}  // namespace

// Takes its own copy of demoMarkets and points the addresses at the demo web server, then appends
// the shops. Market 2002, for example, gets `webBaseURL` + "/shop/2002/index.html" and
// "/market/2002/open.html", the paths installMainPageDemo derives again from the same id.
std::vector<Orvane_MarketResponseRecVO> mainPageDemoMarkets(const std::string& webBaseURL) {
  std::vector<Orvane_MarketResponseRecVO> markets = demoMarkets();
  for (auto& market : markets) {
    const std::string id = market.marketID.value_or("");
    market.marketURL = webBaseURL + "/shop/" + id + "/index.html";
    market.addUserURL = webBaseURL + "/market/" + id + "/open.html";
  }
  struct Shop {
    const char *id, *name, *sort;
    bool signUp;
  };
  for (const Shop& shop : {Shop{"2001", "景德镇陶瓷现货商城", "3", true}, Shop{"2002", "云南普洱茶现货中心", "4", true},
                           Shop{"2003", "福建白茶交易中心", "5", false}}) {
    Orvane_MarketResponseRecVO market;
    market.marketID = shop.id;
    market.marketName = shop.name;
    // The logo path starts with a slash because the installer puts "/files" and "/memberfiles"
    // directly in front of it.
    market.logo = std::string("/images/market") + shop.id + ".png";
    market.marketURL = webBaseURL + "/shop/" + shop.id + "/index.html";
    // Shop 2003 gets an empty address rather than one leading nowhere. The installer still serves
    // a sign-up page for it, since it registers one for each market in the list.
    market.addUserURL = shop.signUp ? webBaseURL + "/market/" + shop.id + "/open.html" : std::string();
    market.status = "1";
    market.sort = shop.sort;
    market.isShow = "Y";
    market.type = "1";
    market.tradeType = "1";
    market.tradeModel = "";
    markets.push_back(std::move(market));
  }
  return markets;
}

// Builds two JSON arrays and stores their text under the places "3" and "4", replacing what was
// there. Main-page ids run from 301 to 303 and issue-page ids from 401 to 402; the installer lists
// the same five when it serves pictures and pages.
void addMainPageAdvertisements(NewsDemo& news, const std::string& webBaseURL) {
  nlohmann::json mainPage = nlohmann::json::array();
  const char* mainTitles[] = {"春季新品发售", "开户有礼", "客服热线"};
  for (int i = 1; i <= 3; ++i) {
    const std::string id = std::to_string(300 + i);
    // The third entry dials a telephone number instead of opening a page. The picture path ends in
    // a newline, unlike those of place "4", so a reader has to strip it before the path matches
    // "/detail/ad/main/301.png".
    mainPage.push_back({{"id", id},
                        {"index", std::to_string(i)},
                        {"ijurl", i == 3 ? std::string("tel:4008001234") : webBaseURL + "/ad/main/" + id + ".html"},
                        {"imgurl", "ad/main/" + id + ".png\n"},
                        {"title", mainTitles[i - 1]},
                        {"time", "5"},
                        {"mid", ""}});
  }
  nlohmann::json issuePages = nlohmann::json::array();
  for (int i = 1; i <= 2; ++i) {
    const std::string id = std::to_string(400 + i);
    issuePages.push_back({{"id", id},
                          {"index", std::to_string(i)},
                          {"ijurl", webBaseURL + "/ad/main/" + id + ".html"},
                          {"imgurl", "ad/main/" + id + ".png"},
                          {"title", "新品推荐 " + std::to_string(i)},
                          {"time", "5"},
                          {"mid", ""}});
  }
  news.advertisements["3"] = mainPage.dump();
  news.advertisements["4"] = issuePages.dump();
}

void installMainPageDemo(LoopbackServer& web, Servlet& userMarket, Servlet& central, Servlet& rankings,
                         const std::vector<Orvane_MarketResponseRecVO>& markets) {
  // The handlers below capture this address by value, because they run after this function has
  // returned and its locals are gone. The lambdas also adapt the two-argument reply functions to
  // the single request argument a handler receives.
  const std::string base = web.baseURL();
  central.on("hqmktpdz", mainPageDemoFunctionArea);
  userMarket.on("gethyperchannel",
                 [base](const RecordedRequest& request) { return mainPageDemoHyperchannel(request, base); });
  userMarket.on("iinfo", [base](const RecordedRequest& request) { return mainPageDemoInvest(request, base); });
  userMarket.on("jjsgsp", mainPageDemoUpcoming);
  userMarket.on("zzsgsp", mainPageDemoSubscribing);
  userMarket.on("sssp", mainPageDemoTraded);
  rankings.on("tzprank", mainPageDemoIssueRanking);
  rankings.on("ddrank", mainPageDemoOrderRanking);

  // Pictures: function items below MUS, the strip and investment logos
  // below FILESERVER, market logos below both, advertisements below DS.
  int hue = 0;
  // Steps of 33 over eleven items give hues 0 to 330, so no two icons share a colour.
  for (const MainPageDemoItem& item : kMainPageDemoItems) {
    web.onGet(std::string("/memberfiles/function/") + item.key + ".png",
              mainPageDemoPng(mainPageDemoPicture(88, 88, hue, QString::fromUtf8(item.glyph), true)));
    hue += 33;
  }
  for (int i = 1; i <= 3; ++i) {
    web.onGet("/files/hyperchannel/" + std::to_string(i) + ".png",
              mainPageDemoPng(mainPageDemoPicture(750, 88, 20 + i * 70, QStringLiteral("快捷通道 %1 · 现货精选").arg(i))));
    web.onGet("/channel/" + std::to_string(i) + ".html",
              mainPageDemoHtml("快捷通道 " + std::to_string(i), "<p>现货精选推荐页面。</p>"));
  }
  // These are the ids listed in mainPageDemoInvest; an entry added there needs this range
  // extended.
  for (int id = 301; id <= 304; ++id) {
    web.onGet("/files/invest/" + std::to_string(id) + ".png",
              mainPageDemoPng(mainPageDemoPicture(120, 120, id * 37, QStringLiteral("资讯"), true)));
    web.onGet("/invest/" + std::to_string(id) + ".html",
              mainPageDemoHtml("投资资讯 " + std::to_string(id), "<p>本期投资资讯为演示内容。</p>"));
  }
  // `markets` should be the list from mainPageDemoMarkets, so that the paths registered here equal
  // the addresses the client receives.
  for (const auto& market : markets) {
    const std::string id = market.marketID.value_or("");
    const std::string name = market.marketName.value_or(id);
    // The id must start with a number, since std::stoi throws on empty or non-numeric text and a
    // market without an id yields empty text above. The logo shows the first two characters of the
    // name and is drawn once for both paths.
    const std::string logo = mainPageDemoPicture(120, 120, std::stoi(id) * 13, QString::fromStdString(name).left(2), true);
    web.onGet("/files" + market.logo.value_or(""), mainPageDemoPng(logo));
    web.onGet("/memberfiles" + market.logo.value_or(""), mainPageDemoPng(logo));
    web.onGet("/shop/" + id + "/index.html",
              mainPageDemoHtml(name + "商城", "<p>欢迎光临" + name + "。</p><p><a href=\"goods.html\">查看商品</a></p>"));
    web.onGet("/shop/" + id + "/goods.html", mainPageDemoHtml(name + "商品", "<p>演示商品列表。</p>"));
    web.onGet("/market/" + id + "/open.html",
              mainPageDemoHtml(name + "在线开户", "<p>请按页面提示填写开户资料。本页为演示内容。</p>"));
  }
  // Ids below 400 belong to the main page and get 718 x 208 pictures; the others get 750 x 225.
  // The number in the label is the id less its base, so 302 shows 2 and 402 also shows 2. A page
  // is registered for 303 as well, although its advertisement links to a telephone number.
  for (int id : {301, 302, 303, 401, 402}) {
    web.onGet("/detail/ad/main/" + std::to_string(id) + ".png",
              mainPageDemoPng(id < 400 ? mainPageDemoPicture(718, 208, id * 29, QStringLiteral("精彩推荐 %1").arg(id - 300))
                                       : mainPageDemoPicture(750, 225, id * 29, QStringLiteral("新品申购 %1").arg(id - 400))));
    web.onGet("/ad/main/" + std::to_string(id) + ".html",
              mainPageDemoHtml("推广 " + std::to_string(id), "<p>演示推广页面。</p>"));
  }
  // Both paths come from constants in the header, so code that builds links to these pages can use
  // the same values.
  web.onGet(kMainPageCustomerServicePath,
            mainPageDemoHtml("客户服务", "<p>客服热线：400-800-1234</p><p>服务时间：交易日 8:30-17:30</p>"));
  web.onGet(kMainPageActivityPath, mainPageDemoHtml("精彩活动", "<p>新用户开户即送交易手续费优惠券。</p>"));
}

}  // namespace sim
