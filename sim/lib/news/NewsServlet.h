#pragma once

// The loopback operator's news and notice server (the servlet at the "getsa"
// address IS): the news modes, headlines, advertisements, news of every mode
// and notices of the demo markets, paged by id with gaps, the notice types,
// the markets that have notices, the push settings and the server's name;
// and, under the detail address DS, the pages and pictures they link to.
//
// Paging: "getnews" and "getnotice" with COUNT "0" answer the items numbered
// above ID (the newest pageSize of them when ID is "0"), newest first; a
// COUNT of "-n" answers at most n items numbered below ID. "getmode" and
// "gettype" sent with the list's update time answer no rows.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class LoopbackServer;
class Servlet;

struct NewsDemo {
  // Where the DS pages are served (the server's base address; pages and
  // pictures lie below detailPath).
  std::string webBaseURL = "http://127.0.0.1";
  std::string detailPath = "/detail/";

  std::string modesUptime = "2024-03-01 08:00:00";
  std::vector<std::pair<std::string, std::string>> modes = {
      {"1", "要闻"}, {"2", "市场"}, {"3", "行业"}, {"4", "观点"}};
  std::string typesUptime = "2024-03-01 08:00:00";
  std::vector<std::pair<std::string, std::string>> noticeTypes = {
      {"1", "交易公告"}, {"2", "市场动态"}, {"3", "规则通知"}};
  // Markets with notices: "-1" (the platform's own) and the demo markets.
  std::vector<std::pair<std::string, std::string>> noticeMarkets = {
      {"-1", "Marvolen"}, {"1001", "华东商品现货市场"}, {"1002", "南方农产品交易中心"}};
  std::string supportedMarkets = "1001,1002";  // MLIST
  std::string serverName = "演示资讯服务器";

  // News of mode i (0-based) are numbered (i + 1) * 1000 + n for n in
  // 1..newsPerMode, every seventh n missing; notices of a market are
  // numbered 1..noticesPerMarket, every ninth missing.
  std::int64_t newsPerMode = 60;
  std::int64_t noticesPerMarket = 40;
  std::size_t pageSize = 20;  // the most a COUNT "0" page holds

  // "getad" answers by TYPE: a JSON array of advertisements. Types not listed
  // get an empty array; "2" and "5" are filled by makeNewsDemo().
  std::map<std::string, std::string> advertisements;
};

// The demo with its advertisements for `webBaseURL`.
NewsDemo makeNewsDemo(const std::string& webBaseURL);

// Answers "getmode", "gettop", "getnews", "getnotice", "getsname",
// "supportnoticemarket", "getnoticeset", "gettype", "getad" and "adstat".
void installNewsServletDefaults(Servlet& servlet, const NewsDemo& demo);
// Serves every detail page and picture the news servlet's answers name.
void installNewsDetailPages(LoopbackServer& server, const NewsDemo& demo);

// The ids served (tests): the news IDs of mode `modeIndex`, the notice
// numbers of a market, highest first.
std::vector<std::int64_t> newsDemoNewsIDs(const NewsDemo& demo, std::size_t modeIndex);
std::vector<std::int64_t> newsDemoNoticeNumbers(const NewsDemo& demo);

}  // namespace sim
