#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/KeyedArchive.h"

// Records handed between modules: the start records with which the frame
// opens the quotation module, the trade account manager and the news module;
// trader and order records with which the trade account manager opens a
// trading module; the funds summary a trading module returns; commodity and
// trade references between quotation and trading; the member and market
// records the frame caches.
//
// They are plain values with public members. Texts are optional strings, so an
// absent text differs from the empty one. Lists are held by value: a start
// record owns its lists, and a module that keeps one keeps its own copy, so no
// module can change another's list through a record. Only AllMemberInfoVO and
// MarketVO are kept in keyed archives; none of these records is written to
// the wire.

using SharedText = std::optional<std::string>;

// A colour with 8-bit components (alpha 255 is opaque).
struct RGBAColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  bool operator==(const RGBAColor&) const = default;
};

// A trade mode offered to the quotation module ("1" 投资品类, "3" 报价类, "4" 订单类).
struct TradeModel {
  SharedText tradeModelID;
  SharedText tradeModelName;
};

// A market as the frame describes it to the quotation module; the quotation
// module turns each into its own market record on start.
struct QuotationMarketInfo {
  SharedText marketID;
  SharedText marketName;
  SharedText marketLogo;
  SharedText hqi;  // the market's quotation mapping
};

// Start record of the quotation module.
struct QuotationStartVO {
  SharedText ip;             // quotation server address
  SharedText port;           // its TCP port, decimal text
  SharedText httpPort;       // its HTTP port, decimal text
  SharedText fileServerUrl;  // file server address
  std::vector<TradeModel> tradeModuleArray;              // trade modes whose quotations are shown
  std::vector<QuotationMarketInfo> allMarketInfoArray;   // one entry per market
  SharedText userID;
  SharedText pinsCode;
  SharedText sessionID;
  SharedText userName;
  SharedText quotationType;
  SharedText signalMarketID;  // single-market ID, "-1" for none
  RGBAColor navigationColor;  // colour of the module's navigation bars
  SharedText shareUrl;        // base address of shared pages
  SharedText fsUrl;           // base address of commodity F10 pages
  SharedText commentUrl;      // comment service address
  SharedText httpType;        // scheme of the quotation server's history files
  bool showF10 = false;       // whether F10 pages are offered
};

// A member firm, also kept in keyed archives under the "key..." keys.
class AllMemberInfoVO : public platform::Archivable {
 public:
  SharedText memberID;
  SharedText name;
  SharedText logo;
  SharedText status;
  SharedText sort;
  SharedText isShow;  // shown flag as text
  SharedText marketIDs;
  SharedText memeberLongName;
  SharedText shortName;
  SharedText barcodeUrl;
  SharedText publicityPicture;

  std::string archiveClassName() const override { return "AllMemberInfoVO"; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A market, also kept in keyed archives under the "key..." keys.
class MarketVO : public platform::Archivable {
 public:
  SharedText marketID;
  SharedText marketName;
  SharedText logo;
  SharedText marketURL;
  SharedText addUserURL;  // account-opening address
  SharedText status;
  SharedText sort;
  SharedText hqi;  // the market's quotation mapping
  SharedText isShow;

  std::string archiveClassName() const override { return "MarketVO"; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Start record of the trade account manager.
struct TradeManagerStartVO {
  std::vector<AllMemberInfoVO> allMemberInfoArray;
  std::vector<MarketVO> allMarketInfoArray;
  SharedText tarlo_tradewebURL;  // user-and-market servlet
  SharedText pelto_tradeURL;     // central web-service servlet
  SharedText fileServer;         // the web service's file server
  SharedText tarlo_fileServer;   // the user-and-market file server
  SharedText pinsCode;
  SharedText sessionID;
  SharedText userName;  // the user's ID
  SharedText MEMBERID;  // "-1" for none
  std::int32_t tradeManagerIndex = 0;  // index of the trade tab
};

// Start record of the news and notice module.
struct News_NoticeStartVO {
  SharedText sessionID;
  SharedText communicateURL;    // news and notice servlet
  SharedText qrCommunicateURL;  // economic-observer news servlet
  SharedText pinsCode;
  SharedText FileServerURL;     // user-and-market file server
  SharedText news_noticeIdentifier;
  SharedText News_NoticeFileServerURL;  // base address of detail pages and images
  std::vector<MarketVO> allMarketInfo;  // markets for notices
  SharedText usrName;                   // the user's ID
};

// A subscription target.
struct SubscribeVO {
  SharedText tradeModeID;
  SharedText marketID;
  SharedText commodityID;
};

// Quotation settings kept in step with the user's server-side settings.
struct QuotationSyncWithServerVO {
  SharedText style;
  SharedText refreshTime;
  SharedText myCommodity;
  SharedText selectMarket;
};

// A commodity to open in the quotation module.
struct CommodityVO {
  SharedText marketId;     // trading market
  SharedText hqMarketID;   // quotation market
  SharedText commodityID;
  SharedText tradeModeID;
  bool kLine = false;  // open the K-line chart instead of the minute chart
};

// A commodity to trade or quote.
struct TradeVO {
  SharedText tradeModeID;
  SharedText marketID;
  SharedText commodityID;
  std::uint64_t buyOrSell = 0;            // 0 buy, 1 sell
  std::uint64_t buyOrSellExitedFlag = 0;  // open or close flag; stays 0

  // A copy in which every absent text is the empty text.
  TradeVO copy() const;
};

// A trader logged on to one market.
struct TraderVO {
  SharedText marketID;
  SharedText marketName;
  SharedText traderID;
  SharedText sessionID;  // the trading session, decimal text
  SharedText tradeModelID;
};

// A trader with one commodity to open an order screen for.
struct OneOrderVO : TraderVO {
  SharedText commodityID;
  std::uint64_t buyOrSell = 0;            // 0 buy, 1 sell
  std::uint64_t buyOrSellExitedFlag = 0;  // stays 0
};

// A trader's funds summary.
struct FundVO {
  double realfunds = 0;
  double capital = 0;
  double holdfunds = 0;
  double floatPL = 0;
  double marketValue = 0;
};
