/*
 * Writes each quotation request as a wire frame and as a log text. frameBytes() and sendRequest()
 * take the same path: type byte first, then the record's own writeData(), then one flush that
 * hands the collected bytes to a sink. The order and width of the calls in a writeData() are the
 * wire layout itself, so swapping two of them changes what the server reads. The description()
 * methods only feed the log; their labels are plain literals and their order need not match the
 * wire.
 */
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RecordText.h"
#include "util/DataStream/DataStream.h"
#include "util/Exception/VelkExceptions.h"

namespace {

// Market before commodity, as two counted texts: "A" and "B12" take 3 + 5 = 8 bytes. The quote,
// minute-line, bill, commodity-list and K-line bodies share this layout, so a change here alters
// all five.
void writeKey(DataOutputStream& out, const Quotation_CommodityInfo& key) {
  out.writeUTF(key.marketID);
  out.writeUTF(key.commodityID);
}

// Keeps the frame that a sink would have received.
class FrameSink final : public OutputStream {
 public:
  // Replaces what was held instead of appending, so it relies on the whole frame arriving in one
  // write.
  bool write(std::string_view block) override {
    bytes.assign(block);
    return true;
  }
  std::string bytes;
};

}  // namespace

std::string Quotation_RequestVO::frameBytes() const {
  // A refused field throws out of writeData() past this method; the half-built frame then goes
  // away with these locals.
  FrameSink sink;
  DataOutputStream out(sink);
  out.writeByte(getProtocolType());
  writeData(out);
  out.flush();
  // A member of a local is not moved implicitly on return; without std::move the frame would be
  // copied.
  return std::move(sink.bytes);
}

// The result does not tell a record that could not be written from a sink that failed; both give
// false.
bool Quotation_RequestVO::sendRequest(OutputStream& sink) const {
  DataOutputStream out(sink);
  out.writeByte(getProtocolType());
  try {
    writeData(out);
  } catch (const platform::Exception&) {
    return false;  // nothing was handed to the sink
  }
  // Reached only with a complete body, which is what keeps partial frames off the wire.
  return out.flush();
}

// With market "A", no commodity and zero date and time the body is 3 + 2 + 4 + 4 = 13 bytes; the
// absent text still sends its two count bytes.
void Quotation_CommodityPropertyRequestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(marketID);
  out.writeUTF(commodityID);
  out.writeInt(date);
  out.writeInt(time);
}

void Quotation_QuoteRequestVO::writeData(DataOutputStream& out) const {
  writeKey(out, commodityInfo);
  // A text here, not the 32-bit number that other requests use for their time.
  out.writeUTF(time);
}

void Quotation_MinDataRequestVO::writeData(DataOutputStream& out) const {
  // Tested before anything is written, and before the size is narrowed: one byte cannot hold 256,
  // and a wrong count would make the reader take key bytes for the date.
  if (commodityArray.size() > kMaxCommodities)
    throw IllegalArgumentException("more than 255 commodities in one minute-line request");
  out.writeByte(oneOrManyType);
  // Sent for an empty list too, as 0, unlike the commodity-list request below, which then writes
  // nothing.
  out.writeByte(static_cast<int>(commodityArray.size()));
  for (const auto& key : commodityArray) writeKey(out, key);
  out.writeInt(date);
  out.writeInt(time);
}

void Quotation_BillDataRequestVO::writeData(DataOutputStream& out) const {
  writeKey(out, commodityInfo);
  out.writeByte(isJoinCalculate ? 1 : 0);
  // Both bounds go as 64 bits, so the marker -1 is eight 0xFF bytes.
  out.writeLong(startNum);
  out.writeLong(endNum);
  out.writeUTF(moreStr);
}

void Quotation_TradeSectionRequestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(marketID);
}

void Quotation_DateTimeRequestVO::writeData(DataOutputStream& out) const { out.writeUTF(marketID); }

void Quotation_SetPageRequestVO::writeData(DataOutputStream& out) const {
  // curPage is unsigned, so a page of -100 is held as 2^64 - 100; the cast brings back -100, whose
  // low 32 bits go out as FF FF FF 9C.
  out.writeInt(static_cast<std::int64_t>(curPage));
}

void Quotation_MyCommodityRequestVO::writeData(DataOutputStream& out) const {
  // The frame is then the type byte 19 alone.
  if (commodityArray.empty()) return;
  // The count field is a signed 32-bit number, so larger sizes are refused before the cast.
  if (commodityArray.size() > static_cast<std::size_t>(INT32_MAX))
    throw IllegalArgumentException("too many commodities in one request");
  out.writeInt(static_cast<std::int64_t>(commodityArray.size()));
  for (const auto& key : commodityArray) writeKey(out, key);
}

void Quotation_KLineRequestVO::writeData(DataOutputStream& out) const {
  writeKey(out, commodityInfo);
  out.writeInt(kLintType);
  // 64 bits, after a 32-bit kind: the key is followed by 12 bytes.
  out.writeLong(startTime);
}

// Widths are mixed: after the market text come 4 + 1 + 1 + 4 * 4 = 22 bytes.
void Quotation_SortRequestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(marketID);
  out.writeInt(typeID);
  out.writeByte(sortType);
  out.writeByte(sequenceType);
  out.writeInt(startNum);
  out.writeInt(endNum);
  out.writeInt(date);
  out.writeInt(time);
}

void Quotation_MarketSortRequestVO::writeData(DataOutputStream& out) const {
  // The mode goes first although the record declares num first; both are 32 bits, so a swap would
  // go unnoticed by length.
  out.writeInt(tradeMode);
  out.writeInt(num);
}

// ---- log texts ----

std::string Quotation_HeartRequestVO::description() const {
  return Quotation_RecordText("Quotation_HeartRequestVO").text();
}

// With no field set this gives
// "Quotation_CommodityPropertyRequestVO{marketID:,commodityID:,date:0,time:0,}": the last comma
// stays, and an absent text looks the same as an empty one.
std::string Quotation_CommodityPropertyRequestVO::description() const {
  return Quotation_RecordText("Quotation_CommodityPropertyRequestVO")
      .field("marketID", marketID)
      .field("commodityID", commodityID)
      .field("date", date)
      .field("time", time)
      .text();
}

std::string Quotation_QuoteRequestVO::description() const {
  return Quotation_RecordText("Quotation_QuoteRequestVO")
      .field("commodityInfo", commodityInfo)
      .field("time", time)
      .text();
}

// oneOrManyType is a std::uint8_t but passes through the integral overload, so it shows as a
// number and not as a character.
std::string Quotation_MinDataRequestVO::description() const {
  return Quotation_RecordText("Quotation_MinDataRequestVO")
      .field("oneOrManyType", oneOrManyType)
      .field("commodityArray", commodityArray)
      .field("date", date)
      .field("time", time)
      .text();
}

// The flag is logged as 1 or 0, since bool also takes the integral overload.
std::string Quotation_BillDataRequestVO::description() const {
  return Quotation_RecordText("Quotation_BillDataRequestVO")
      .field("commodityInfo", commodityInfo)
      .field("isJoinCalculate", isJoinCalculate)
      .field("startNum", startNum)
      .field("endNum", endNum)
      .field("moreStr", moreStr)
      .text();
}

std::string Quotation_TradeSectionRequestVO::description() const {
  return Quotation_RecordText("Quotation_TradeSectionRequestVO").field("marketID", marketID).text();
}

std::string Quotation_DateTimeRequestVO::description() const {
  return Quotation_RecordText("Quotation_DateTimeRequestVO").field("marketID", marketID).text();
}

std::string Quotation_MinLineIntervalRequestVO::description() const {
  return Quotation_RecordText("Quotation_MinLineIntervalRequestVO").text();
}

std::string Quotation_IndustryDictRequestVO::description() const {
  return Quotation_RecordText("Quotation_IndustryDictRequestVO").text();
}

std::string Quotation_RegionDictRequestVO::description() const {
  return Quotation_RecordText("Quotation_RegionDictRequestVO").text();
}

// Read as signed, so a page of -100 shows as -100 and not as 18446744073709551516.
std::string Quotation_SetPageRequestVO::description() const {
  return Quotation_RecordText("Quotation_SetPageRequestVO").field("curPage", static_cast<std::int64_t>(curPage)).text();
}

std::string Quotation_MyCommodityRequestVO::description() const {
  return Quotation_RecordText("Quotation_MyCommodityRequestVO").field("commodityArray", commodityArray).text();
}

std::string Quotation_KLineRequestVO::description() const {
  return Quotation_RecordText("Quotation_KLineRequestVO")
      .field("commodityInfo", commodityInfo)
      .field("kLintType", kLintType)
      .field("startTime", startTime)
      .text();
}

std::string Quotation_ServerNameRequestVO::description() const {
  return Quotation_RecordText("Quotation_ServerNameRequestVO").text();
}

std::string Quotation_SortRequestVO::description() const {
  return Quotation_RecordText("Quotation_SortRequestVO")
      .field("marketID", marketID)
      .field("typeID", typeID)
      .field("sortType", sortType)
      .field("sequenceType", sequenceType)
      .field("startNum", startNum)
      .field("endNum", endNum)
      .field("date", date)
      .field("time", time)
      .text();
}

// The log has num before tradeMode, the reverse of the wire order.
std::string Quotation_MarketSortRequestVO::description() const {
  return Quotation_RecordText("Quotation_MarketSortRequestVO").field("num", num).field("tradeMode", tradeMode).text();
}
