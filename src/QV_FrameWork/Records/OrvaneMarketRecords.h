#pragma once

// Market, address and trade-server records of the user-and-market service:
// "getsa", "zquotationserverinfo", "ztrademodelinfo", "tradeserverinfo",
// "zallmarket", "marketlogoninfo" and "encryptstr", with their rows.
// Requests write an empty element for every field left unset.

#include <string>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "platform/foundation/KeyedArchive.h"

// ---- rows ----

// A quotation server ("zquotationserverinfo").
class QuotationServerInfo : public velk::VelkRecord {
 public:
  // Ports are decimal texts; SCHEME (the URL scheme of the HTTP port) may be empty.
  VELK_RECORD(QuotationServerInfo, (IP, "IP"), (name, "NAME"), (socketPort, "SOCKETPORT"), (httpPort, "HTTPPORT"),
              (httpType, "SCHEME"))
};

class QuotationServerInfoList : public velk::VelkRecord {
 public:
  VELK_RECORD(QuotationServerInfoList, (velk::List<QuotationServerInfo>, quotationServerInfoModeArray, "REC"))
};

// A trade mode ("ztrademodelinfo"). TRADEMODELID: "1" and "8" issue, "3"
// quote, "4" time-bargain, "9" turn-date, "6" bank funds.
class ZTradeModel : public velk::VelkRecord {
 public:
  VELK_RECORD(ZTradeModel, (trademodeID, "TRADEMODELID"), (name, "NAME"), (icoURL, "ICOURL"),
              (moduleID, "MODULEID"))
};

class ZTradeModelList : public velk::VelkRecord {
 public:
  VELK_RECORD(ZTradeModelList, (velk::List<ZTradeModel>, tradeModelArray, "REC"))
};

// A trading server of one market and trade mode ("tradeserverinfo").
class ZTradeServerInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(ZTradeServerInfo, (tradeName, "TRADENAME"), (tradeUrl, "TRADEURL"))
};

class ZTradeServerInfoList : public velk::VelkRecord {
 public:
  VELK_RECORD(ZTradeServerInfoList, (velk::List<ZTradeServerInfo>, tradeServerInfoArray, "REC"))
};

// A market ("zallmarket"), kept by the frame in its market list and caches.
class Orvane_MarketResponseRecVO : public velk::VelkRecord, public platform::Archivable {
 public:
  // ST "1": active. ISSHOW "Y": shown. SORT: integer sort key. TRADEMODEL:
  // trade-mode identifiers separated by ";". LOGO: path under the file server.
  VELK_RECORD(Orvane_MarketResponseRecVO, (marketID, "ID"), (marketName, "NAME"), (logo, "LOGO"),
              (marketURL, "MURL"), (addUserURL, "AURL"), (status, "ST"), (sort, "SORT"), (hqi, "HQI"),
              (isShow, "ISSHOW"), (type, "TYPE"), (tradeType, "TRADETYPE"), (tradeModel, "TRADEMODEL"))

  // A copy in which every absent text becomes the empty text, except HQI and
  // ISSHOW, which stay as they are. (The C++ copy constructor is exact.)
  Orvane_MarketResponseRecVO copy() const;

  // Rows are equal when they are the same row, or when both have a market ID
  // and the IDs are equal; a row without a market ID equals no other row.
  // Other fields are not compared: a newer row replaces its market by this.
  friend bool operator==(const Orvane_MarketResponseRecVO& a, const Orvane_MarketResponseRecVO& b) {
    return &a == &b || (a.marketID && b.marketID && *a.marketID == *b.marketID);
  }

  // Keyed archive: every text field under its wire tag.
  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class Orvane_MarketResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Orvane_MarketResponseResultListVO, (velk::List<Orvane_MarketResponseRecVO>, RECs, "REC"))
};

// ---- "getsa": the addresses of the other servers ----

class Orvane_GetFileServerResponseResultVO : public velk::VelkRecord {
 public:
  // Read by element name, so the order of the reply's elements does not matter.
  VELK_RESULT_RECORD(Orvane_GetFileServerResponseResultVO, (fileServer, "FILESERVER"), (detailUrl, "DS"),
                     (news_notice_tradeWebUrl, "IS"), (hq_tradeWebUrl, "HS"), (customerService_webUrl, "CS"),
                     (fsUrl, "FS"), (zfileServer, "MUS"), (pelto_economicObserver_detailUrl, "MDS"),
                     (pelto_economicObserver_tradeWebUrl, "MIS"), (shareUel, "QR"), (roadShowFileServer, "RA"),
                     (roadShowUrl, "RTS"), (roadShowShareUrl, "RS"), (ombrixServerUrl, "ES"))
};

class Orvane_GetFileServerResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_GetFileServerResponseVO, (velk::Nested<Orvane_GetFileServerResponseResultVO>, result, "RESULT"))
};

class Orvane_GetFileServetRequestVO : public RequestVO {
 public:
  // TYPE: the kind of addresses; the frame sends "2".
  VELK_RECORD(Orvane_GetFileServetRequestVO, (httpType, "TYPE"))
  VELK_REQUEST("getsa", Orvane_GetFileServerResponseVO)
};

// ---- "zquotationserverinfo": the quotation servers ----

class Orvane_QuotationServerInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_QuotationServerInfoResponseResultVO)
};

class Orvane_QuotationServerInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_QuotationServerInfoResponseVO,
              (velk::Nested<Orvane_QuotationServerInfoResponseResultVO>, result, "RESULT"),
              (velk::Nested<QuotationServerInfoList>, resultList, "RESULTLIST"))
};

class Orvane_QuotationServerInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_QuotationServerInfoRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"),
              (httpType, "TYPE"))
  VELK_REQUEST("zquotationserverinfo", Orvane_QuotationServerInfoResponseVO)
};

// ---- "ztrademodelinfo": the trade modes of all markets or of one ----

class Orvane_ZGetTradeModelInfosResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ZGetTradeModelInfosResponseResultVO)
};

class Orvane_ZGetTradeModelInfosResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ZGetTradeModelInfosResponseVO,
              (velk::Nested<Orvane_ZGetTradeModelInfosResponseResultVO>, result, "RESULT"),
              (velk::Nested<ZTradeModelList>, resultList, "RESULTLIST"))
};

class Orvane_ZGetTradeModelInfoRequstVO : public RequestVO {
 public:
  // MARKETID empty: all markets.
  VELK_RECORD(Orvane_ZGetTradeModelInfoRequstVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"),
              (marketID, "MARKETID"))
  VELK_REQUEST("ztrademodelinfo", Orvane_ZGetTradeModelInfosResponseVO)
};

// ---- "tradeserverinfo": the trading servers of one market and trade mode ----

class Orvane_ZTradeServerInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ZTradeServerInfoResponseResultVO)
};

class Orvane_ZTradeServerInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ZTradeServerInfoResponseVO,
              (velk::Nested<Orvane_ZTradeServerInfoResponseResultVO>, result, "RESULT"),
              (velk::Nested<ZTradeServerInfoList>, resultList, "RESULTLIST"))
};

class Orvane_ZTradeServerInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_ZTradeServerInfoRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"),
              (marketID, "MARKETID"), (tradeModelID, "TRADEMODELID"), (httpType, "TYPE"))
  VELK_REQUEST("tradeserverinfo", Orvane_ZTradeServerInfoResponseVO)
};

// ---- "zallmarket": the markets changed since a time ----

class Orvane_MarketResponseResultVO : public velk::VelkRecord {
 public:
  // UPTIME: the update time of this list, sent back with the next request.
  VELK_RESULT_RECORD(Orvane_MarketResponseResultVO, (uptime, "UPTIME"))
};

class Orvane_MarketResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_MarketResponseVO, (velk::Nested<Orvane_MarketResponseResultVO>, result, "RESULT"),
              (velk::Nested<Orvane_MarketResponseResultListVO>, resultList, "RESULTLIST"))
};

class Orvane_MarketRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_MarketRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"), (marketID, "MARKETID"),
              (uptime, "UPTIME"))
  VELK_REQUEST("zallmarket", Orvane_MarketResponseVO)
};

// ---- "marketlogoninfo": a trader has logged on at a market ----

class Orvane_MarketLogonInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_MarketLogonInfoResponseResultVO)
};

class Orvane_MarketLogonInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_MarketLogonInfoResponseVO,
              (velk::Nested<Orvane_MarketLogonInfoResponseResultVO>, result, "RESULT"))
};

class Orvane_MarketLogonInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_MarketLogonInfoRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"),
              (marketID, "MARKETID"), (traderID, "TRADERID"))
  VELK_REQUEST("marketlogoninfo", Orvane_MarketLogonInfoResponseVO)
};

// ---- "encryptstr": the encrypted strings of a trader logon ----

class Orvane_GetEncryptStrResponseResultVO : public velk::VelkRecord {
 public:
  // ENCRYPTION goes with the trader logon at the market's trading server;
  // VALIDATEENCRYPT with the follow-up request after it.
  VELK_RESULT_RECORD(Orvane_GetEncryptStrResponseResultVO, (logonEncryption, "ENCRYPTION"),
                     (checkoutEncryption, "VALIDATEENCRYPT"))
  // Hides both strings: they log a trader on.
  std::string description() const override;
};

class Orvane_GetEncryptStrResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_GetEncryptStrResponseVO, (velk::Nested<Orvane_GetEncryptStrResponseResultVO>, result, "RESULT"))
};

class Orvane_GetEncryptStrRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_GetEncryptStrRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"),
              (memberID, "MEMBERID"), (marketID, "MARKETID"), (traderID, "TRADERID"), (password, "PASSWORD"))
  VELK_REQUEST("encryptstr", Orvane_GetEncryptStrResponseVO)
};

// ---- success rules ----
namespace orvane {

// "getsa", "zquotationserverinfo": answered exactly on code 0.
bool succeeded(const Orvane_GetFileServerResponseVO& reply);
bool succeeded(const Orvane_QuotationServerInfoResponseVO& reply);
// "ztrademodelinfo", "tradeserverinfo", "zallmarket", "marketlogoninfo",
// "encryptstr": answered on code 0 or more; a negative code is a refusal.
bool succeeded(const Orvane_ZGetTradeModelInfosResponseVO& reply);
bool succeeded(const Orvane_ZTradeServerInfoResponseVO& reply);
bool succeeded(const Orvane_MarketResponseVO& reply);
bool succeeded(const Orvane_MarketLogonInfoResponseVO& reply);
bool succeeded(const Orvane_GetEncryptStrResponseVO& reply);

}  // namespace orvane
