#pragma once

#include <string>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "platform/foundation/KeyedArchive.h"

// Records of the user-and-market service used by the main page and the funds
// summary: investment information ("iinfo"), the issue and order rankings
// ("tzprank", "ddrank", served by the quotation web service), the fast-track
// entries ("gethyperchannel"), the user's asset entries ("wdzc") and the bond
// information ("getbondinfo", which nothing sends).
//
// Rows of "iinfo", "tzprank" and "ddrank" are archivable (every text field under
// its tag); their copy is the plain value copy (absent stays absent), and they
// have no equality: two rows with the same fields are still two rows.

// ---- "iinfo" -------------------------------------------------------------

class Orvane_InvestResponseRecVO : public velk::VelkRecord, public platform::Archivable {
 public:
  VELK_RECORD(Orvane_InvestResponseRecVO, (marketID, "LID"), (marketName, "NAME"), (marketLogo, "LOGO"),
              (marketURL, "URL"), (status, "ST"), (sort, "SORT"))
  // Archived under the class name, every text field under its wire tag.
  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class Orvane_InvestResponseVOResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Orvane_InvestResponseVOResultListVO, (velk::List<Orvane_InvestResponseRecVO>, REC, "REC"))
};

class Orvane_InvestResponseVOResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_InvestResponseVOResultVO, (uptime, "UPTIME"))
  const velk::Text& message() const { return MESSAGE; }
  // Logged in the platform's default form (class and address only).
  std::string description() const override;
};

class Orvane_InvestResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_InvestResponseVO, (velk::Nested<Orvane_InvestResponseVOResultVO>, result, "RESULT"),
              (velk::Nested<Orvane_InvestResponseVOResultListVO>, resultList, "RESULTLIST"))
  // Code 0: the rows are the entries; any other code is a refusal.
  bool isSuccess() const;
};

class Orvane_InvestRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_InvestRequestVO, (pindCode, "PINSCODE"), (sessionID, "SESSIONID"), (marketID, "MARKETID"),
              (uptime, "UPTIME"))
  VELK_REQUEST("iinfo", Orvane_InvestResponseVO)
};

// ---- "tzprank" -------------------------------------------------------------

class Orvane_ChartsIssueResponseRecVO : public velk::VelkRecord, public platform::Archivable {
 public:
  VELK_RECORD(Orvane_ChartsIssueResponseRecVO, (marketID, "MID"), (marketValue, "V"), (increase, "U"),
              (tradeMoney, "M"), (tradeQuantity, "Q"), (status, "S"), (newsIncrease, "UN"), (commodyID, "I"))
  // Archived under the class name, every text field under its wire tag.
  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class Orvane_ChartsIssueResponseVOResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Orvane_ChartsIssueResponseVOResultListVO, (velk::List<Orvane_ChartsIssueResponseRecVO>, recs, "REC"))
};

class Orvane_ChartsIssueResponseVOResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ChartsIssueResponseVOResultVO)
  std::string description() const override;
};

class Orvane_ChartsIssueResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ChartsIssueResponseVO, (velk::Nested<Orvane_ChartsIssueResponseVOResultVO>, result, "RESULT"),
              (velk::Nested<Orvane_ChartsIssueResponseVOResultListVO>, resultList, "RESULTLIST"))
  // Code 0: the rows follow; any other code is a refusal.
  bool isSuccess() const;
};

// `count`: "-1" for every row, "5" for the top five.
class Orvane_ChartsIssueRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_ChartsIssueRequestVO, (count, "N"))
  VELK_REQUEST("tzprank", Orvane_ChartsIssueResponseVO)
};

// ---- "ddrank" --------------------------------------------------------------
// Same tags as "tzprank" with other meanings: U is the traded quantity and Q
// the ordered quantity here.

class Orvane_ChartsTimebargainResponseRecVO : public velk::VelkRecord, public platform::Archivable {
 public:
  VELK_RECORD(Orvane_ChartsTimebargainResponseRecVO, (marketID, "MID"), (tradeQuantity, "U"), (tradeMoney, "M"),
              (holdQuantity, "Q"), (status, "S"))
  // Archived under the class name, every text field under its wire tag.
  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class Orvane_ChartsTimebargainResponseVOResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Orvane_ChartsTimebargainResponseVOResultListVO,
              (velk::List<Orvane_ChartsTimebargainResponseRecVO>, recs, "REC"))
};

class Orvane_ChartsTimebargainResponseVOResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ChartsTimebargainResponseVOResultVO)
  std::string description() const override;
};

class Orvane_ChartsTimebargainResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ChartsTimebargainResponseVO,
              (velk::Nested<Orvane_ChartsTimebargainResponseVOResultVO>, result, "RESULT"),
              (velk::Nested<Orvane_ChartsTimebargainResponseVOResultListVO>, resultList, "RESULTLIST"))
  // Code 0: the rows follow; any other code is a refusal.
  bool isSuccess() const;
};

class Orvane_ChartsTimebargainRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_ChartsTimebargainRequestVO, (count, "N"))
  VELK_REQUEST("ddrank", Orvane_ChartsTimebargainResponseVO)
};

// ---- "gethyperchannel" -----------------------------------------------------

class Orvane_GethyperchannelResultListRec : public velk::VelkRecord {
 public:
  VELK_RECORD(Orvane_GethyperchannelResultListRec, (imageURL, "IURL"), (jumpURL, "JURL"))
};

class Orvane_GethyperchannelResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Orvane_GethyperchannelResultList, (velk::List<Orvane_GethyperchannelResultListRec>, kstdArray, "REC"))
};

class Orvane_GethyperchannelResult : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_GethyperchannelResult)
  const velk::Text& message() const { return MESSAGE; }
};

class Orvane_GethyperchannelResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_GethyperchannelResponseVO, (velk::Nested<Orvane_GethyperchannelResult>, result, "RESULT"),
              (velk::Nested<Orvane_GethyperchannelResultList>, resultList, "RESULTLIST"))
  // Code 0 or more: the rows are shown; a negative code shows nothing.
  bool isSuccess() const;
};

// No fields: the REQ element is empty.
class Orvane_GethyperchannelRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_GethyperchannelRequestVO)
  VELK_REQUEST("gethyperchannel", Orvane_GethyperchannelResponseVO)
};

// ---- "wdzc" ----------------------------------------------------------------

// `jymsID`: the trade mode ("1", "8", "3", "4" or "9"); `zjcID`: its funds pool.
class myAssetsList : public velk::VelkRecord {
 public:
  VELK_RECORD(myAssetsList, (number, "BH"), (marketID, "SCBH"), (jymsID, "JYMSBH"), (zjcID, "ZJCBH"))
};

class Orvane_ZMyAssetsResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Orvane_ZMyAssetsResponseResultListVO, (velk::List<myAssetsList>, list, "REC"))
};

class Orvane_ZMyAssetsResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ZMyAssetsResponseResultVO)
};

class Orvane_ZMyAssetsResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ZMyAssetsResponseVO, (velk::Nested<Orvane_ZMyAssetsResponseResultVO>, result, "RESULT"),
              (velk::Nested<Orvane_ZMyAssetsResponseResultListVO>, resultList, "RESULTLIST"))
  // Code 0 or more: the rows are the user's asset entries; a negative code leaves none.
  bool isSuccess() const;
};

// The pins code goes under SFSBM and the market under SCBH.
class Orvane_ZMyAssetsRequsetVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_ZMyAssetsRequsetVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (marketID, "SCBH"))
  VELK_REQUEST("wdzc", Orvane_ZMyAssetsResponseVO)
};

// ---- "getbondinfo" ---------------------------------------------------------

class Orvane_GetbondinfoResponseVOResult : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_GetbondinfoResponseVOResult, (name, "NAME"), (imageURL, "IURL"), (jumpURL, "JURL"),
                     (status, "ST"))
  const velk::Text& message() const { return MESSAGE; }
};

class Orvane_GetbondinfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_GetbondinfoResponseVO, (velk::Nested<Orvane_GetbondinfoResponseVOResult>, result, "RESULT"))
};

// No fields: the REQ element is empty.
class Orvane_GetbondinfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_GetbondinfoRequestVO)
  VELK_REQUEST("getbondinfo", Orvane_GetbondinfoResponseVO)
};
