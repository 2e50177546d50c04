#pragma once

#include <string>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Records/MemberCentreRecordBase.h"

// Requests of the main page: the items of its function area, the three issue
// commodity lists, the name of the serving front server, and the typed
// advertisement query. The function area and the server name go to the
// central web service, the commodity lists to the user-and-market service.

// ---- "hqmktpdz": the items of the main page's function area ----

// KEY is one of the main page's item keys; ZT "Y" shows the item, any other
// text takes it off the area.
class Framwork_GetFuncationAreaImageResponseRecVO
    : public membercentre::RowRecord<Framwork_GetFuncationAreaImageResponseRecVO> {
 public:
  VELK_RECORD(Framwork_GetFuncationAreaImageResponseRecVO, (modelName, "KEY"), (modelImgUrl, "VALUE"),
              (status, "ZT"))
  static const velk::Text& keyOf(const Framwork_GetFuncationAreaImageResponseRecVO& row) { return row.modelName; }
  // "<[modelName=...,modelImgUrl=...,status=...]>": this row's log form has
  // no class name.
  std::string description() const override;
};

class Framwork_GetFuncationAreaImageResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framwork_GetFuncationAreaImageResponseResultListVO,
              (velk::List<Framwork_GetFuncationAreaImageResponseRecVO>, recs, "REC"))
};

class Framwork_GetFuncationAreaImageResponseResultVO : public velk::VelkRecord {
 public:
  // UPTIME: the list's update time, which the main page does not read.
  VELK_RESULT_RECORD(Framwork_GetFuncationAreaImageResponseResultVO, (UPTIME))
  bool accepted() const { return membercentre::passesMessageTest(MESSAGE); }
  std::string description() const override;
};

class Framework_GetFuncationAreaImageResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_GetFuncationAreaImageResponseVO,
              (velk::Nested<Framwork_GetFuncationAreaImageResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framwork_GetFuncationAreaImageResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_GetFuncationAreaImageRequestVO : public RequestVO {
 public:
  // The main page never sets UPTIME, so it goes out as an empty element.
  VELK_RECORD(Framework_GetFuncationAreaImageRequestVO, (uptime, "UPTIME"))
  VELK_REQUEST("hqmktpdz", Framework_GetFuncationAreaImageResponseVO)
};

// ---- "zzsgsp": issue commodities now open for subscription ----

// Rows of the three commodity lists are equal when their market IDs are.
class Framework_SubscribingCommodityResponseRecVO
    : public membercentre::RowRecord<Framework_SubscribingCommodityResponseRecVO> {
 public:
  VELK_RECORD(Framework_SubscribingCommodityResponseRecVO, (marketID, "SCBH"), (commodityID, "SPDM"),
              (commodityName, "SPMC"), (price, "FXJ"), (quantity, "FXL"), (listingDate, "SCRQ"))
  static const velk::Text& keyOf(const Framework_SubscribingCommodityResponseRecVO& row) { return row.marketID; }
  std::string description() const override;
};

class Framework_SubscribingCommodityResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framework_SubscribingCommodityResponseResultListVO,
              (velk::List<Framework_SubscribingCommodityResponseRecVO>, recs, "REC"))
};

class Framework_SubscribingCommodityResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_SubscribingCommodityResponseResultVO)
  bool accepted() const { return membercentre::passesMessageTest(MESSAGE); }
  std::string description() const override;
};

class Framework_SubscribingCommodityResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_SubscribingCommodityResponseVO,
              (velk::Nested<Framework_SubscribingCommodityResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framework_SubscribingCommodityResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_SubscribingCommodityRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_SubscribingCommodityRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"))
  VELK_REQUEST("zzsgsp", Framework_SubscribingCommodityResponseVO)
};

// ---- "sssp": issue commodities already listed and trading ----

class Framework_TradedCommoditiesResponseRecVO
    : public membercentre::RowRecord<Framework_TradedCommoditiesResponseRecVO> {
 public:
  VELK_RECORD(Framework_TradedCommoditiesResponseRecVO, (marketID, "SCBH"), (commodityID, "SPDM"),
              (commodityName, "SPMC"), (issuePrice, "FXJ"), (yestodayBlancePrice, "ZJJ"), (limitCount, "LXZT"),
              (uprange, "ZF"), (listingDate, "SCRQ"))
  static const velk::Text& keyOf(const Framework_TradedCommoditiesResponseRecVO& row) { return row.marketID; }
  std::string description() const override;
};

class Framework_TradedCommoditiesResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framework_TradedCommoditiesResponseResultListVO,
              (velk::List<Framework_TradedCommoditiesResponseRecVO>, recs, "REC"))
};

class Framework_TradedCommoditiesResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_TradedCommoditiesResponseResultVO)
  bool accepted() const { return membercentre::passesMessageTest(MESSAGE); }
  std::string description() const override;
};

class Framework_TradedCommoditiesResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_TradedCommoditiesResponseVO,
              (velk::Nested<Framework_TradedCommoditiesResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framework_TradedCommoditiesResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_TradedCommoditiesRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_TradedCommoditiesRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"))
  VELK_REQUEST("sssp", Framework_TradedCommoditiesResponseVO)
};

// ---- "jjsgsp": issue commodities whose subscription is coming ----

class Framework_WillSubscribeCommodityResponseRecVO
    : public membercentre::RowRecord<Framework_WillSubscribeCommodityResponseRecVO> {
 public:
  VELK_RECORD(Framework_WillSubscribeCommodityResponseRecVO, (marketID, "SCBH"), (commodityID, "SPDM"),
              (commodityName, "SPMC"), (issuePrice, "FXJ"), (issueQTY, "KSGSL"), (storageQTY, "RKSL"),
              (issueDate, "SGRQ"), (listingDate, "SCRQ"))
  static const velk::Text& keyOf(const Framework_WillSubscribeCommodityResponseRecVO& row) { return row.marketID; }
  std::string description() const override;
};

class Framework_WillSubscribeCommodityResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framework_WillSubscribeCommodityResponseResultListVO,
              (velk::List<Framework_WillSubscribeCommodityResponseRecVO>, recs, "REC"))
};

class Framework_WillSubscribeCommodityResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_WillSubscribeCommodityResponseResultVO)
  bool accepted() const { return membercentre::passesMessageTest(MESSAGE); }
  std::string description() const override;
};

class Framework_WillSubscribeCommodityResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_WillSubscribeCommodityResponseVO,
              (velk::Nested<Framework_WillSubscribeCommodityResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framework_WillSubscribeCommodityResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_WillSubscribeCommodityRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_WillSubscribeCommodityRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"))
  VELK_REQUEST("jjsgsp", Framework_WillSubscribeCommodityResponseVO)
};

// ---- "hqqzjmc": the name of the front server that serves the user ----

class Framework_GetCurrentQZJNameResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_GetCurrentQZJNameResponseResultVO, (serverName, "QZJMC"))
  bool accepted() const { return retCode() == 0; }
};

class Framework_GetCurrentQZJNameResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_GetCurrentQZJNameResponseVO,
              (velk::Nested<Framework_GetCurrentQZJNameResponseResultVO>, result, "RESULT"))
};

class Framework_GetCurrentQZJNameRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_GetCurrentQZJNameRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"))
  VELK_REQUEST("hqqzjmc", Framework_GetCurrentQZJNameResponseVO)
};

// ---- "cxgg": advertisements of one type (JSON text) ----

class Framework_QueryAdvertisementResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_QueryAdvertisementResponseResultVO, (jsonStr, "JSON"))
};

class Framework_QueryAdvertisementResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_QueryAdvertisementResponseVO,
              (velk::Nested<Framework_QueryAdvertisementResponseResultVO>, result, "RESULT"))
};

class Framework_QueryAdvertisementRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_QueryAdvertisementRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (adType, "LX"))
  VELK_REQUEST("cxgg", Framework_QueryAdvertisementResponseVO)
};
