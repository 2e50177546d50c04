/*
 * Generates a deterministic set of demo news, notices and advertisements and serves both the lists
 * and the pages they point to. Titles, times and pictures are computed from an item's number, so
 * nothing is stored and the same number gives the same item in every answer.
 * installNewsServletDefaults() answers the list requests with relative links, and
 * installNewsDetailPages() registers the matching pages and pictures below detailPath. Both have
 * to be given the same demo, or links lead to pages that do not exist.
 */
#include "news/NewsServlet.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "SimServer.h"
#include "platform/foundation/NumberText.h"

namespace sim {
namespace {

const char* const kNewsDemoTitles[] = {
    "现货黄金早盘小幅走高", "白银市场成交量持续放大", "铜价回落 下游采购转暖", "农产品现货价格整体平稳",
    "交易所发布节前风险提示", "原油库存下降 带动能源板块", "上海 HUANGJIN 指数创新高", "市场 50% 仓位调整_解读",
};

// The result is one of 1.png to 6.png, the six pictures installNewsDetailPages() registers: 1039 %
// 6 + 1 gives "news/image/2.png".
std::string newsDemoPictureName(std::int64_t number) { return "news/image/" + std::to_string(number % 6 + 1) + ".png"; }

std::string newsDemoTime(std::int64_t number) {
  // Later numbers are newer; minutes spread them over a few days.
  const std::int64_t minutes = number % 100000;
  // The number is read as minutes since the start of the month: 1039 becomes "2024-03-01
  // 17:19:00". The day wraps after 28, so times rise with the numbers only below 28 * 1440 =
  // 40320.
  return platform::numtext::formatC("2024-03-%02lld %02lld:%02lld:00", static_cast<long long>(1 + minutes / 1440 % 28),
                                    static_cast<long long>(minutes / 60 % 24), static_cast<long long>(minutes % 60));
}

std::int64_t newsDemoCount(const std::string& text) { return platform::numtext::longLongValue(text); }

// The page of `ids` (highest first) that ID and COUNT ask for.
std::vector<std::int64_t> newsDemoPage(const std::vector<std::int64_t>& ids, std::int64_t anchor, std::int64_t count,
                                       std::size_t pageSize) {
  std::vector<std::int64_t> page;
  // A negative count asks for older items: up to -count ids below the anchor, nearest first. From
  // 1040, 1039, 1038, 1037, 1036 with anchor 1038 and count -2 the page is 1037, 1036. The page
  // size does not limit this direction, and an anchor of 0 finds nothing, since the ids are
  // positive.
  if (count < 0) {
    for (std::int64_t id : ids) {
      if (id >= anchor) continue;
      if (static_cast<std::int64_t>(page.size()) >= -count) break;
      page.push_back(id);
    }
    return page;
  }
  // Zero or a positive count asks for items newer than the anchor, limited by the page size and,
  // when positive, by the count as well. Zero means a full page.
  const std::size_t most = count > 0 ? std::min<std::size_t>(pageSize, static_cast<std::size_t>(count)) : pageSize;
  for (std::int64_t id : ids) {
    // Stopping at the first id that is not newer relies on the descending order of the list. The
    // page is filled from the newest end, so when more new items exist than fit, those closest to
    // the anchor are left out.
    if (id <= anchor) break;
    if (page.size() >= most) break;
    page.push_back(id);
  }
  return page;
}

QByteArray newsDemoPicture(int seed) {
  QImage image(240, 128, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 240, 128);
  // The factor 53 spreads neighbouring seeds over the colour circle, and the remainder keeps the
  // hue below 360: seed 1 runs from hue 53 to 113, seed 201 from 213 to 273.
  gradient.setColorAt(0, QColor::fromHsv((seed * 53) % 360, 120, 230));
  gradient.setColorAt(1, QColor::fromHsv((seed * 53 + 60) % 360, 160, 170));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 90));
  // The remainder applies to seed * 20 before 60 is added, so the centre lies between x = 60 and x
  // = 160 and the circle of radius 40 stays inside the 240-pixel width.
  painter.drawEllipse(QPointF(60 + seed * 20 % 120, 64), 40, 40);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

Reply newsDemoHtml(const std::string& title, const std::string& body) {
  Reply reply;
  reply.contentType = "text/html; charset=utf-8";
  reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body style=\"font-family:sans-serif;padding:12px\"><h2>" + title + "</h2><p>" + body +
               "</p></body></html>";
  return reply;
}

std::string newsTitleOf(std::int64_t id) {
  // The title goes round the table by id and the last three digits are appended: 1039 takes entry
  // 1039 % 8 = 7 and ends in "39". The list and the detail page both call this, so their titles
  // agree.
  return std::string(kNewsDemoTitles[static_cast<std::size_t>(id) % std::size(kNewsDemoTitles)]) + " " +
         std::to_string(id % 1000);
}

}  // namespace

NewsDemo makeNewsDemo(const std::string& webBaseURL) {
  NewsDemo demo;
  demo.webBaseURL = webBaseURL;
  nlohmann::json carousel = nlohmann::json::array();
  for (int i = 0; i < static_cast<int>(demo.modes.size()); ++i) {
    // One carousel entry per mode, with ids counting from 201. installNewsDetailPages() registers
    // advertisement pictures and pages from a fixed list of ids, so a fifth mode would need 205
    // added there.
    const std::string id = std::to_string(201 + i);
    carousel.push_back({{"id", id},
                        {"index", std::to_string(i + 1)},
                        {"ijurl", webBaseURL + "/ad/" + id + ".html"},
                        {"imgurl", "ad/" + id + ".png"},
                        {"title", "精选推荐 " + std::to_string(i + 1)},
                        {"time", "5"},
                        {"mid", demo.modes[static_cast<std::size_t>(i)].first}});
  }
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 3; ++i) {
    const std::string id = std::to_string(501 + i);
    list.push_back({{"id", id},
                    {"index", std::to_string(3 + i * 4)},
                    {"ijurl", webBaseURL + "/ad/" + id + ".html"},
                    {"imgurl", "ad/" + id + ".png"},
                    {"title", "合作推广 " + std::to_string(i + 1)},
                    {"time", "5"},
                    {"mid", "1"}});
  }
  // The keys are the TYPE values that "getad" looks up. The lists are stored as finished JSON
  // text, because the answer carries them in a single field.
  demo.advertisements["2"] = carousel.dump();
  demo.advertisements["5"] = list.dump();
  return demo;
}

std::vector<std::int64_t> newsDemoNewsIDs(const NewsDemo& demo, std::size_t modeIndex) {
  std::vector<std::int64_t> ids;
  // Each mode has its own block of a thousand: the first starts at 1001, the second at 2001. The
  // blocks stay apart as long as newsPerMode is below 1000.
  const auto base = static_cast<std::int64_t>(modeIndex + 1) * 1000;
  for (std::int64_t n = demo.newsPerMode; n >= 1; --n)
    if (n % 7 != 0) ids.push_back(base + n);
  return ids;
}

std::vector<std::int64_t> newsDemoNoticeNumbers(const NewsDemo& demo) {
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = demo.noticesPerMarket; n >= 1; --n)
    if (n % 9 != 0) numbers.push_back(n);
  return numbers;
}

void installNewsServletDefaults(Servlet& servlet, const NewsDemo& demo) {
  // The handlers capture the demo by value, so they do not depend on the caller's object and do
  // not see later changes to it.
  servlet.on("getmode", [demo](const RecordedRequest& request) {
    Envelope reply = Envelope::ok("getmode").field("UPTIME", demo.modesUptime);
    reply.list();
    // A client that sends the current UPTIME gets no rows, as its copy is up to date. A missing or
    // different value gets the full list.
    if (request.element("UPTIME") != demo.modesUptime)
      for (const auto& [id, name] : demo.modes) reply.row(Fields{{"NAME", name}, {"ID", id}});
    return reply.reply();
  });

  servlet.on("gettop", [demo](const RecordedRequest&) {
    Envelope reply = Envelope::ok("gettop");
    for (std::size_t i = 0; i < demo.modes.size() && i < 3; ++i) {
      // The first id is the mode's newest item. front() needs a list that is not empty, so
      // newsPerMode must be at least 1.
      const std::int64_t id = newsDemoNewsIDs(demo, i).front();
      reply.row(Fields{{"ID", std::to_string(id)},
                       {"T", "头条：" + newsTitleOf(id)},
                       {"JJ", "今日要点速览"},
                       {"IURL", newsDemoPictureName(id)},
                       {"DURL", "news/" + std::to_string(id) + ".html"},
                       {"MID", demo.modes[i].first}});
    }
    return reply.reply();
  });

  servlet.on("getnews", [demo](const RecordedRequest& request) {
    const std::string mode = request.element("MID").value_or("");
    Envelope reply = Envelope::ok("getnews").field("MID", mode);
    reply.list();
    for (std::size_t i = 0; i < demo.modes.size(); ++i) {
      // A mode that matches none of the demo's leaves the reply successful but without rows.
      if (demo.modes[i].first != mode) continue;
      // A missing ID and COUNT both count as 0, which gives the newest page.
      const auto page = newsDemoPage(newsDemoNewsIDs(demo, i), newsDemoCount(request.element("ID").value_or("0")),
                                     newsDemoCount(request.element("COUNT").value_or("0")), demo.pageSize);
      // Items whose id is a multiple of 5 are sent without a picture name, so lists hold rows both
      // with and without a picture.
      for (std::int64_t id : page)
        reply.row(Fields{{"NEWSID", std::to_string(id)},
                         {"TITLE", newsTitleOf(id)},
                         {"JJ", "据市场消息，" + newsTitleOf(id) + "，业内人士认为短期走势仍需观察。"},
                         {"IURL", id % 5 == 0 ? std::string() : newsDemoPictureName(id)},
                         {"CT", newsDemoTime(id)},
                         {"DURL", "news/" + std::to_string(id) + ".html"}});
    }
    return reply.reply();
  });

  servlet.on("getnotice", [demo](const RecordedRequest& request) {
    const std::string market = request.element("MARKETID").value_or("");
    Envelope reply = Envelope::ok("getnotice");
    reply.list();
    for (const auto& [id, name] : demo.noticeMarkets) {
      if (id != market) continue;
      // Paging compares the request's ID with the plain notice number, the value sent back as
      // NUMBER; a row's own ID is that number plus 50000.
      const auto page = newsDemoPage(newsDemoNoticeNumbers(demo), newsDemoCount(request.element("ID").value_or("0")),
                                     newsDemoCount(request.element("COUNT").value_or("0")), demo.pageSize);
      for (std::int64_t number : page) {
        // The types take turns by number, which needs at least one entry in noticeTypes, since the
        // remainder divides by its size.
        const auto& type = demo.noticeTypes[static_cast<std::size_t>(number) % demo.noticeTypes.size()];
        reply.row(Fields{{"ID", std::to_string(50000 + number)},
                         {"TITLE", name + type.second + " 第" + std::to_string(number) + "号"},
                         {"TIME", newsDemoTime(number * 37)},
                         {"URL", "notice/" + id + "/" + std::to_string(number) + ".html"},
                         {"TYPE", type.first},
                         {"MTID", id},
                         {"MTN", name},
                         {"NUMBER", std::to_string(number)}});
      }
    }
    return reply.reply();
  });

  servlet.on("getsname", [demo](const RecordedRequest&) {
    return Envelope::ok("getsname").field("SERVER", demo.serverName).reply();
  });
  servlet.on("supportnoticemarket", [demo](const RecordedRequest&) {
    return Envelope::ok("supportnoticemarket").field("MLIST", demo.supportedMarkets).reply();
  });
  servlet.on("getnoticeset", [](const RecordedRequest&) { return Envelope::ok("getnoticeset").reply(); });

  servlet.on("gettype", [demo](const RecordedRequest& request) {
    Envelope reply = Envelope::ok("gettype").field("UPTIME", demo.typesUptime);
    reply.list();
    // As with "getmode", a matching UPTIME brings an empty list.
    if (request.element("UPTIME") != demo.typesUptime)
      for (const auto& [id, name] : demo.noticeTypes) reply.row(Fields{{"NAME", name}, {"TYPE", id}});
    return reply.reply();
  });

  servlet.on("getad", [demo](const RecordedRequest& request) {
    const auto found = demo.advertisements.find(request.element("TYPE").value_or(""));
    // A TYPE without advertisements is answered successfully with an empty JSON array, so the
    // client still gets text it can parse.
    return Envelope::ok("getad").field("JSON", found == demo.advertisements.end() ? "[]" : found->second).reply();
  });
  servlet.on("adstat", [](const RecordedRequest&) { return Envelope::ok("adstat").reply(); });
}

void installNewsDetailPages(LoopbackServer& server, const NewsDemo& demo) {
  // The relative names sent in DURL, URL, IURL and "imgurl" are appended to this path as they are,
  // so detailPath has to end in a slash, and a change to a name's form there has to be repeated
  // here.
  const std::string base = demo.detailPath;
  for (std::size_t i = 0; i < demo.modes.size(); ++i) {
    for (std::int64_t id : newsDemoNewsIDs(demo, i)) {
      const std::string title = newsTitleOf(id);
      // One handler is registered for each id, which means the ids left out of the lists have no
      // page here either.
      server.onGet(base + "news/" + std::to_string(id) + ".html", [title](const RecordedRequest&) {
        return newsDemoHtml(title, "据市场消息，" + title + "。本文为演示内容，仅供测试使用。");
      });
    }
  }
  for (const auto& [id, name] : demo.noticeMarkets) {
    for (std::int64_t number : newsDemoNoticeNumbers(demo)) {
      const std::string title = name + " 公告 第" + std::to_string(number) + "号";
      server.onGet(base + "notice/" + id + "/" + std::to_string(number) + ".html", [title](const RecordedRequest&) {
        return newsDemoHtml(title, "现将有关事项公告如下。本文为演示内容，仅供测试使用。");
      });
    }
  }
  // Draws the picture when it is called, during installation, and returns a handler that owns the
  // encoded bytes; each request only copies them.
  auto picture = [](int seed) {
    const QByteArray bytes = newsDemoPicture(seed);
    return [body = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))](const RecordedRequest&) {
      Reply reply;
      reply.contentType = "image/png";
      reply.body = body;
      return reply;
    };
  };
  for (int k = 1; k <= 6; ++k) server.onGet(base + "news/image/" + std::to_string(k) + ".png", picture(k));
  for (int id : {201, 202, 203, 204, 501, 502, 503}) {
    server.onGet(base + "ad/" + std::to_string(id) + ".png", picture(id));
    // The page is registered at the root instead of below detailPath, because "ijurl" is built as
    // webBaseURL + "/ad/...", while the picture's "imgurl" is relative.
    server.onGet("/ad/" + std::to_string(id) + ".html", [id](const RecordedRequest&) {
      return newsDemoHtml("推广 " + std::to_string(id), "演示推广页面。");
    });
  }
}

}  // namespace sim
