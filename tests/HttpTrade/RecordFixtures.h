#pragma once

// Record classes shaped like the system's replies: a result record with a
// nested info record holding its own list, a RESULTLIST holder of REC rows,
// and rows with an alias field.
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

namespace fixtures {

class RowRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(RowRecVO, (CODE), (NAME), (setCode, "L_SET_velk_alias"))
};

class RowResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(RowResultListVO, (velk::List<RowRecVO>, REC, "REC"))
};

class InfoVO : public velk::VelkRecord {
 public:
  VELK_RECORD(InfoVO, (ID), (velk::List<RowRecVO>, BS, "BS"))
};

class RowsResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(RowsResponseResultVO, (SERVER), (velk::Nested<InfoVO>, INFO, "INFO"))
};

class RowsRepVO : public ResponseVO {
 public:
  VELK_RECORD(RowsRepVO, (velk::Nested<RowsResponseResultVO>, RESULT, "RESULT"),
              (velk::Nested<RowResultListVO>, RESULTLIST, "RESULTLIST"))
};

class RowsReqVO : public RequestVO {
 public:
  VELK_RECORD(RowsReqVO, (userID, "U"))
  VELK_REQUEST("query_rows", RowsRepVO)
};

}  // namespace fixtures
