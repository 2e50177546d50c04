/*
 * Turns the server's byte stream into records, one frame at a time, and gives each record its log
 * text. readFrame() takes the type byte and passes it to getResponseVOByProtocolType(), which gets
 * an empty record from makeResponseVO(), lets it read its own body and turns every platform
 * exception or cut-short read into a frame status. A record leaves only with status Ok.
 * checkedCount() is the guard that list readers run before they allocate for a count off the wire.
 * The describe() methods are separate from reading and only build text.
 */
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RecordText.h"

// Applies three tests in turn: sign, cap, then bytes left. With 50 bytes left and items of at
// least 6 bytes, a count of 8 passes (48) and a count of 10 is refused (60).
std::size_t quotation_wire::checkedCount(std::int64_t count, std::size_t minItemBytes,
                                         std::size_t cap, const InputStream& source) {
  // Must come before the unsigned cast, which would turn -1 into 2^64 - 1.
  if (count <= 0) return 0;
  const auto n = static_cast<std::uint64_t>(count);
  // Tested before the multiplication below, so that the product is built only from a bounded
  // count.
  if (n > cap) throw Quotation_CountRefusedException("list count over its cap");
  // A negative value means that the source cannot tell what it still holds, as with a socket; then
  // the cap alone limits the count.
  const std::int64_t available = source.available();
  if (available >= 0 && n * minItemBytes > static_cast<std::uint64_t>(available))
    throw Quotation_CountRefusedException("list count beyond the bytes left");
  // Loses nothing, as n is at most cap, itself a std::size_t.
  return static_cast<std::size_t>(n);
}

// The one place that ties a type number to a class: a new response needs a case here or its frames
// end as UnknownType. Two classes with the same number would not compile, as case labels must
// differ. The record returned is still empty; readData() fills it.
std::unique_ptr<Quotation_ResponseVO> Quotation_ResponseVO::makeResponseVO(int protocolType) {
  switch (protocolType) {
    case Quotation_HeartResponseVO::kProtocolType:
      return std::make_unique<Quotation_HeartResponseVO>();
    case Quotation_MarketInfoResponseVO::kProtocolType:
      return std::make_unique<Quotation_MarketInfoResponseVO>();
    case Quotation_CommodityPropertyResponseVO::kProtocolType:
      return std::make_unique<Quotation_CommodityPropertyResponseVO>();
    case Quotation_QuoteResponseVO::kProtocolType:
      return std::make_unique<Quotation_QuoteResponseVO>();
    case Quotation_MinDataResponseVO::kProtocolType:
      return std::make_unique<Quotation_MinDataResponseVO>();
    case Quotation_BillDataResponseVO::kProtocolType:
      return std::make_unique<Quotation_BillDataResponseVO>();
    case Quotation_TradeSectionResponseVO::kProtocolType:
      return std::make_unique<Quotation_TradeSectionResponseVO>();
    case Quotation_DateTimeResponseVO::kProtocolType:
      return std::make_unique<Quotation_DateTimeResponseVO>();
    case Quotation_MinLineIntervalResponseVO::kProtocolType:
      return std::make_unique<Quotation_MinLineIntervalResponseVO>();
    case Quotation_ClearResponseVO::kProtocolType:
      return std::make_unique<Quotation_ClearResponseVO>();
    case Quotation_IndustryDictResponseVO::kProtocolType:
      return std::make_unique<Quotation_IndustryDictResponseVO>();
    case Quotation_RegionDictResponseVO::kProtocolType:
      return std::make_unique<Quotation_RegionDictResponseVO>();
    case Quotation_MyCommodityResponseVO::kProtocolType:
      return std::make_unique<Quotation_MyCommodityResponseVO>();
    case Quotation_KLineResponseVO::kProtocolType:
      return std::make_unique<Quotation_KLineResponseVO>();
    case Quotation_ServerNameResponseVO::kProtocolType:
      return std::make_unique<Quotation_ServerNameResponseVO>();
    case Quotation_SortResponseVO::kProtocolType:
      return std::make_unique<Quotation_SortResponseVO>();
    case Quotation_MarketSortResponseVO::kProtocolType:
      return std::make_unique<Quotation_MarketSortResponseVO>();
    default:
      // Null is the signal for UnknownType; it is not an exception, and the caller must test for
      // it.
      return nullptr;
  }
}

// The type byte must already be off the source, since reading starts at the first body byte.
Quotation_Frame Quotation_ResponseVO::getResponseVOByProtocolType(int protocolType,
                                                                  InputStream& source) {
  Quotation_Frame frame;
  frame.protocolType = protocolType;
  // Made before any read, so an unknown type leaves the body untouched in the source.
  std::unique_ptr<Quotation_ResponseVO> record = makeResponseVO(protocolType);
  if (!record) {
    VLOG_WARN("%d Is Invalid Data!", protocolType);
    frame.status = Quotation_FrameStatus::UnknownType;
    return frame;
  }
  DataInputStream in(source);
  try {
    // Both arguments stand for the same bytes: `in` decodes them, while `source` is there to be
    // asked how many are left.
    record->readData(in, source);
  } catch (const Quotation_CountRefusedException&) {
    // This handler has to stand before the one for platform::Exception, its base class; the other
    // way round a refused count would be reported as ReadFailed.
    frame.status = Quotation_FrameStatus::CountRefused;
    return frame;
  } catch (const platform::Exception&) {
    // The socket source throws when the peer closed, a receive failed or the
    // receive time-out ran out.
    frame.status = Quotation_FrameStatus::ReadFailed;
    return frame;
  }
  // A memory source that runs short sets this flag instead of throwing, so readData() can return
  // normally with a half-filled record. Without this test that record would go out as Ok.
  if (in.truncated()) {
    frame.status = Quotation_FrameStatus::ReadFailed;
    return frame;
  }
  frame.status = Quotation_FrameStatus::Ok;
  // Ownership passes to the frame only here; on the earlier returns the unique_ptr destroys the
  // record and `response` stays null.
  frame.response = std::move(record);
  return frame;
}

// Failure is judged by position: an exception while waiting for the type byte gives End, which is
// not fatal, while the same exception inside a body gives ReadFailed, which is.
Quotation_Frame Quotation_ResponseVO::readFrame(InputStream& source) {
  unsigned char type = 0;
  if (source.atHandSize() > 0) {
    // The cast keeps types of 128 and up positive: where char is signed, byte 0xC8 would otherwise
    // arrive as -56 instead of 200.
    type = static_cast<unsigned char>(*source.atHand());
    // The byte was only looked at so far; left in place, it would be read again as the start of
    // the body.
    source.consume(1);
  } else {
    try {
      // The default frame has status End and protocolType -1, so no field needs setting.
      if (source.getBytes(&type, 1) != 1) return {};
    } catch (const platform::Exception&) {
      return {};
    }
  }
  return getResponseVOByProtocolType(type, source);
}

// ---- log texts ----

std::string Quotation_ResponseVO::description() const {
  // Each call also writes a debug log line, so calling this twice logs the record twice.
  std::string text = describe();
  // The text goes in as an argument and not as the format, so a percent sign in a server's text
  // stays plain.
  VELK_LOG(::VelkLogFlagDebug, "@@@@@@@@@@@@@@返回包:%s", text.c_str());
  return text;
}

std::string Quotation_HeartResponseVO::describe() const {
  return Quotation_RecordText("Quotation_HeartResponseVO").text();
}

// records() writes a class name per item, so two markets show as
// "marketInfoArray:(<Quotation_MarketInfo>, <Quotation_MarketInfo>),": the log tells how many
// came, not what they hold.
std::string Quotation_MarketInfoResponseVO::describe() const {
  return Quotation_RecordText("Quotation_MarketInfoResponseVO")
      .field("timeInterval", timeInterval)
      .records("marketInfoArray", marketInfoArray, "Quotation_MarketInfo")
      .text();
}

// Each further item adds 31 characters, so a table of 1000 properties makes a line of about
// 31,000.
std::string Quotation_CommodityPropertyResponseVO::describe() const {
  return Quotation_RecordText("Quotation_CommodityPropertyResponseVO")
      .field("date", date)
      .field("time", time)
      .records("commodityPropertyArray", commodityPropertyArray, "Quotation_CommodityProperty")
      .text();
}

// The sections go through field() and not records(), so their contents are logged and not just a
// class name.
std::string Quotation_TradeSectionResponseVO::describe() const {
  return Quotation_RecordText("Quotation_TradeSectionResponseVO")
      .field("marketID", marketID)
      .field("tradeSetionArray", tradeSetionArray)
      .text();
}

std::string Quotation_DateTimeResponseVO::describe() const {
  return Quotation_RecordText("Quotation_DateTimeResponseVO")
      .field("marketID", marketID)
      .field("date", date)
      .field("time", time)
      .text();
}

std::string Quotation_MinLineIntervalResponseVO::describe() const {
  return Quotation_RecordText("Quotation_MinLineIntervalResponseVO").field("timeInterval", timeInterval).text();
}

std::string Quotation_ClearResponseVO::describe() const {
  return Quotation_RecordText("Quotation_ClearResponseVO").field("marketID", marketID).text();
}

std::string Quotation_IndustryDictResponseVO::describe() const {
  return Quotation_RecordText("Quotation_IndustryDictResponseVO")
      .records("industryDictArray", industryDictArray, "Quotation_IndustryDict")
      .text();
}

std::string Quotation_RegionDictResponseVO::describe() const {
  return Quotation_RecordText("Quotation_RegionDictResponseVO")
      .records("regionDictArray", regionDictArray, "Quotation_RegionDict")
      .text();
}

std::string Quotation_ServerNameResponseVO::describe() const {
  return Quotation_RecordText("Quotation_ServerNameResponseVO").field("serverName", serverName).text();
}

// Names the class of the quote only; none of its figures reach the log.
std::string Quotation_QuoteResponseVO::describe() const {
  return Quotation_RecordText("Quotation_QuoteResponseVO").record("quote", "Quotation_Quote").text();
}

std::string Quotation_MyCommodityResponseVO::describe() const {
  return Quotation_RecordText("Quotation_MyCommodityResponseVO")
      .records("myCommodityArray", myCommodityArray, "Quotation_MyCommodityQuote")
      .text();
}

// The rows show as class names in the middle of the text, so the totals, date and time come after
// a list that may be long.
std::string Quotation_SortResponseVO::describe() const {
  return Quotation_RecordText("Quotation_SortResponseVO")
      .field("marketID", marketID)
      .field("typeID", typeID)
      .field("flag", flag)
      .field("sortType", sortType)
      .field("sequenceType", sequenceType)
      .field("startNum", startNum)
      .field("endNum", endNum)
      .field("totalNum", totalNum)
      .field("returnNum", returnNum)
      .records("sortArray", sortArray, "Quotation_Sort")
      .field("totalTradeMoney", totalTradeMoney)
      .field("totalAmount", totalAmount)
      .field("storageNum", storageNum)
      .field("date", date)
      .field("time", time)
      .text();
}

std::string Quotation_MarketSortResponseVO::describe() const {
  return Quotation_RecordText("Quotation_MarketSortResponseVO")
      .field("num", num)
      .records("marketSortArray", marketSortArray, "Quotation_MarketSort")
      .field("tradeMode", tradeMode)
      .text();
}

// The points are written out through field(), so this text grows with their contents as well as
// their number.
std::string Quotation_MinDataResponseVO::describe() const {
  return Quotation_RecordText("Quotation_MinDataResponseVO")
      .field("marketID", marketID)
      .field("commodityID", commodityID)
      .field("type", type)
      .field("date", date)
      .field("time", time)
      .field("minDataArray", minDataArray)
      .text();
}

// Unlike the minute-line and K-line lists, the bills appear as class names only.
std::string Quotation_BillDataResponseVO::describe() const {
  return Quotation_RecordText("Quotation_BillDataResponseVO")
      .field("marketID", marketID)
      .field("commodityID", commodityID)
      .field("isJoinCalculate", isJoinCalculate)
      .field("startNum", startNum)
      .field("endNum", endNum)
      .field("moreStr", moreStr)
      .records("billDataArray", billDataArray, "Quotation_BillData")
      .text();
}

// Writes out the key and the bars themselves; an item type passed to field() needs a description()
// or an overload of its own, or this does not compile.
std::string Quotation_KLineResponseVO::describe() const {
  return Quotation_RecordText("Quotation_KLineResponseVO")
      .field("commodityInfo", commodityInfo)
      .field("kLineType", kLineType)
      .field("preFileNO", preFileNO)
      .field("kLineDataArray", kLineDataArray)
      .text();
}
