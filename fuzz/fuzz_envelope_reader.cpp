// Reply envelopes from the network: the reader, then the return-message
// filling over the same text, then the reply writer on what was read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "HttpTrade/ReturnMessage/HttpTradeMemorydata.h"
#include "platform/foundation/Exception.h"

namespace {

// A row can hold rows of its own kind under SUB, so an input can nest them several levels deep and
// take the reader and writer through recursion.
class FuzzRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(FuzzRecVO, (CODE), (NAME), (setCode, "L_SET_velk_alias"), (velk::List<FuzzRecVO>, SUB, "SUB"))
};

class FuzzResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(FuzzResultListVO, (velk::List<FuzzRecVO>, REC, "REC"))
};

class FuzzInfoVO : public velk::VelkRecord {
 public:
  VELK_RECORD(FuzzInfoVO, (ID), (velk::List<FuzzRecVO>, BS, "BS"))
};

class FuzzResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(FuzzResultVO, (SERVER), (velk::Nested<FuzzInfoVO>, INFO, "INFO"))
};

class FuzzRepVO : public ResponseVO {
 public:
  VELK_RECORD(FuzzRepVO, (velk::Nested<FuzzResultVO>, RESULT, "RESULT"),
              (velk::Nested<FuzzResultListVO>, RESULTLIST, "RESULTLIST"))
};

class FuzzReqVO : public RequestVO {
 public:
  VELK_RECORD(FuzzReqVO, (U))
  VELK_REQUEST("query_rows", FuzzRepVO)
};

// The table is built on the first call and kept for the whole process: the static pointer still
// reaches it at exit, and later inputs reuse it. Its messages hold from zero to two %s places, so
// filling meets texts with differing numbers of arguments.
HttpTradeMemorydata& table() {
  static HttpTradeMemorydata* data = [] {
    auto* d = new HttpTradeMemorydata("/nonexistent/encryption.txt");
    d->setReturnMessageInfoDic(std::make_shared<const HttpTradeMemorydata::Table>(HttpTradeMemorydata::Table{
        {"0", "成功"}, {"-1", "%s"}, {"-2", "用户%s不存在"}, {"-3", "价格须在%s至%s之间"}}));
    return d;
  }();
  return *data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The result is dropped; the call runs on the raw text even when the record reader below refuses
  // it.
  HttpTradeMemorydata::decode(text);

  const FuzzReqVO request;
  FuzzRepVO reply;
  try {
    reply.setValueFromXmlStr(text, &request);
  } catch (const platform::Exception&) {
    // A refused envelope ends the run here, because there is no complete reply to fill or write.
    return 0;
  }
  HttpTradeMemorydata::fillAbsentMessage(reply, text, table());
  const std::string written = reply.getXmlString(request.getProtocolName());
  FuzzRepVO again;
  // The second read is not compared with the first, and a refusal is accepted too.
  try {
    again.setValueFromXmlStr(written, &request);
  } catch (const platform::Exception&) {
    // Character references can make text that is not UTF-8 (a lone surrogate).
  }
  return 0;
}
