#pragma once

// Shapes shared by the issue module's bill, delivery and subscription record
// families (header only).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "HttpTrade/Record/RecordDescription.h"
#include "HttpTrade/Record/RequestVO.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// The parts of a ","-joined list, in order, without empty ones unless
// `keepEmpty` (then "1,,2," has four parts); none for an empty text.
inline std::vector<std::string> Issue_splitList(const velk::Text& text, bool keepEmpty = false) {
  std::vector<std::string> parts;
  if (!text || text->empty()) return parts;
  std::string_view rest = *text;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    if (keepEmpty || !part.empty()) parts.emplace_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return parts;
}

// A record's log line with the personal data of a delivery (the labels
// given: names, identity card, phone, address) shown as "***", beside the
// secrets every description hides.
inline std::string Issue_describePrivate(const velk::VelkRecord& record,
                                         std::initializer_list<std::string_view> privateLabels) {
  return velk::describeRecord(record, [privateLabels](std::string_view label) {
    for (std::string_view hidden : privateLabels)
      if (label == hidden) return true;
    return false;
  });
}

// `Family`ResultVO (RETCODE, MESSAGE) and `Family`ResponseVO.
#define ISSUE_PLAIN_RESULT(Family)                                          \
  class Family##ResultVO : public velk::VelkRecord {                        \
   public:                                                                  \
    VELK_RESULT_RECORD(Family##ResultVO)                                    \
  };                                                                        \
  using Family##ResponseVO = TradeKit_ResultResponseVO<Family##ResultVO>;

// A list family: the result `Result` (RETCODE, MESSAGE, TTLREC), the list
// holder `Family`ResultList with its rows `Row` under `array`, and
// `Family`ResponseVO.
#define ISSUE_LIST_FAMILY(Family, Result, Row, array)                               \
  class Result : public velk::VelkRecord {                                          \
   public:                                                                          \
    TRADEKIT_LIST_RESULT_RECORD(Result)                                             \
  };                                                                                \
  class Family##ResultList : public velk::VelkRecord {                              \
   public:                                                                          \
    VELK_RECORD(Family##ResultList, (velk::List<Row>, array, "REC"))                \
  };                                                                                \
  using Family##ResponseVO = TradeKit_ListResponseVO<Result, Family##ResultList>;

// A request naming the trader, one bill under `billTag`, and the session.
#define ISSUE_BILL_REQUEST(Class, name, Reply, billTag)                            \
  class Class : public RequestVO {                                                 \
   public:                                                                         \
    VELK_RECORD(Class, (userID, "U"), (billID, billTag), (sessionID, "S_I"))       \
    VELK_REQUEST(name, Reply)                                                      \
  };
