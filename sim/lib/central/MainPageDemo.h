#pragma once

// The loopback operator's main page: the function items (pictures below the
// file server MUS), the fast-track strip and investment entries (pictures
// below FILESERVER), the rankings of the quotation web server (with a market
// nobody knows and an issue row without a change figure), the three issue
// lists (twelve current subscriptions in one market), the advertisements of
// places "3" and "4" (pictures below DS), the markets that run a spot shop
// (type "1") and the markets' sign-up, shop, customer-service and activity
// pages with every picture they name.
//
//   auto markets = sim::mainPageDemoMarkets(web.baseURL());      // into UserMarketDemo::markets
//   sim::addMainPageAdvertisements(news, web.baseURL());         // before the news servlet is installed
//   sim::installMainPageDemo(web, userMarket, central, rankings, markets);

#include <string>
#include <vector>

#include "QV_FrameWork/Records/OrvaneMarketRecords.h"

namespace sim {

class LoopbackServer;
class Servlet;
struct NewsDemo;

// Paths of the pages the demo serves (below the server's base address).
inline constexpr const char* kMainPageCustomerServicePath = "/service/index.html";
inline constexpr const char* kMainPageActivityPath = "/activity/index.html";

// The demo markets of the user-and-market service with their shop and
// sign-up pages on `webBaseURL`, followed by three shop markets (type "1"),
// one of them without a sign-up address.
std::vector<Orvane_MarketResponseRecVO> mainPageDemoMarkets(const std::string& webBaseURL);

// Fills the advertisements of places "3" (main page) and "4" (issue and
// rankings pages); one main-page advertisement links to a telephone number.
void addMainPageAdvertisements(NewsDemo& news, const std::string& webBaseURL);

// Answers "hqmktpdz" on `central`; "gethyperchannel", "iinfo", "jjsgsp",
// "zzsgsp" and "sssp" on `userMarket`; "tzprank" and "ddrank" on
// `rankings`; and serves every page and picture named by them, by the
// markets and by the advertisements (GET requests of `web`).
void installMainPageDemo(LoopbackServer& web, Servlet& userMarket, Servlet& central, Servlet& rankings,
                         const std::vector<Orvane_MarketResponseRecVO>& markets);

}  // namespace sim
