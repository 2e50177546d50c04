/*
 * Writes the two binary requests and reads their replies. Each request creates the response object
 * that matches it, and that object's readData checks type and return code, then parses through a
 * DataViewReader laid over the bytes still unread in the stream. quoteRowCount vets the row count
 * before the rows are allocated, and quoteFinish must come last, since it detects a short payload
 * and moves the stream past what was read. The fields carry no tags, so the order of reads and
 * writes is the wire format itself.
 */
#include "QV_Quote/Quotations/Quote_BinaryRecords.h"

#include "platform/foundation/NumberText.h"
#include "util/DataStream/DataStream.h"
#include "util/Exception/VelkExceptions.h"

namespace {

// The pointer belongs to the optional's string, so it is good only while that string is alive and
// unchanged.
const char* quoteTextOr(const std::optional<std::string>& text) { return text ? text->c_str() : "(null)"; }

// The payload of a reply, read in place from the reply's bytes.
DataViewReader quotePayloadOf(DataInputStream& in) {
  // The reader keeps a position of its own; `in` does not advance until quoteFinish skips the
  // bytes used.
  const auto bytes = in.unread();
  if (!bytes) throw CommunicateException("binary reply not held in memory");
  return DataViewReader(*bytes);
}

// The rows a reply announces, once it holds the bytes they need at the
// least: nothing is allocated by a count off the wire.
std::int32_t quoteRowCount(DataViewReader& in, std::int64_t minRowBytes, std::int64_t bytesAfterRows) {
  const std::int32_t count = in.readInt();
  // Tested before the count is looked at, as a number from a payload that ran out means nothing.
  if (in.truncated()) throw CommunicateException("binary reply cut short");
  // A negative count is treated as no rows, so the callers' cast to size_t cannot turn it into a
  // huge size.
  if (count <= 0) return 0;
  // Computed in 64 bits because a large count times the row size would overflow 32. With 24 bytes
  // a row and 1 after, 2 rows need at least 49 bytes, and 48 left throws.
  if (static_cast<std::int64_t>(count) * minRowBytes + bytesAfterRows > static_cast<std::int64_t>(in.left()))
    throw CommunicateException("binary reply shorter than its count");
  return count;
}

// Takes what `payload` read from `in`; a payload cut short fails the reply.
void quoteFinish(DataInputStream& in, const DataViewReader& payload) {
  // The single reads are not tested one by one, so this covers them all. It is still needed after
  // the count check, which assumes empty texts: longer ones can use up the payload before the last
  // row.
  if (payload.truncated()) throw CommunicateException("binary reply cut short");
  // Unread size less what the payload has left is what was consumed: 100 unread and 56 left skips
  // 44. This holds only if nothing else has read from `in` since the payload was taken.
  in.skip(in.unread()->size() - payload.left());
}

}  // namespace

// ---- type 16 ----

std::string BinaryCommodtityQuotaion::description() const {
  return platform::numtext::formatC(
      "<BinaryCommodtityQuotaion[commodtityID=%s,highPrice=%f,lowPrice=%f,curPrice=%f,buyPrice=%f,sellPrice=%f,"
      "time=%s]>",
      quoteTextOr(commodtityID), highPrice, lowPrice, curPrice, buyPrice, sellPrice, quoteTextOr(time));
}

std::unique_ptr<BinaryResponseVO> Quote_BinaryQuotationResquestVO::getResponseVO() const {
  return std::make_unique<Quote_BinaryQuotationResponseVO>();
}

void Quote_BinaryQuotationResquestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(userID);
  out.writeUTF(commodityID);
  out.writeLong(sessionID);
  out.writeUTF(agencyNO);
  out.writeUTF(agencyPWD);
  out.writeLong(updateTime);
}

std::string Quote_BinaryQuotationResquestVO::description() const {
  // The session ID and password are literal asterisks in the format and take no argument, so the
  // argument list is shorter than the field list. The cast to long long matches %lld on platforms
  // where int64_t is a plain long.
  return platform::numtext::formatC(
      "<Quote_BinaryQuotationResquestVO[_userID=%s,_sessionID=***,_commodityID=%s,_agencyNO=%s,_agencyPWD=***,"
      "_updateTime=%lld]>",
      quoteTextOr(userID), quoteTextOr(commodityID), quoteTextOr(agencyNO), static_cast<long long>(updateTime));
}

void Quote_BinaryQuotationResponseVO::readData(DataInputStream& in) {
  if (protocolType != kProtocolType) throw CommunicateException("unexpected binary reply type");
  // The update time and rows keep their earlier values on this path, so a caller has to look at
  // retCode before using them.
  if (retCode != 0) return;  // a refusal carries its message only
  DataViewReader payload = quotePayloadOf(in);
  // Time and rows are held in locals and stored only after quoteFinish accepts the payload, so a
  // reply that throws midway leaves both members as they were.
  const std::int64_t time = payload.readLong();
  const std::int32_t count = quoteRowCount(payload, kMinQuotationBytes, 0);
  std::vector<BinaryCommodtityQuotaion> rows(static_cast<std::size_t>(count));
  for (BinaryCommodtityQuotaion& row : rows) {
    payload.readUTF(row.commodtityID);
    row.highPrice = payload.readDouble();
    row.lowPrice = payload.readDouble();
    row.curPrice = payload.readDouble();
    row.buyPrice = payload.readDouble();
    row.sellPrice = payload.readDouble();
    payload.readUTF(row.time);
  }
  quoteFinish(in, payload);
  updateTime = time;
  commodityQuotaionArray = std::move(rows);
}

// ---- type 17 ----

std::string Quote_BinaryTradeInfo::description() const {
  return platform::numtext::formatC(
      "<Quote_BinaryTradeInfo[orderNum=%lld,commodtityID=%s,tradeQty=%lld,orderType=%d,BSFlag=%d,tradeType=%d]>",
      static_cast<long long>(orderNum), quoteTextOr(commodtityID), static_cast<long long>(tradeQty), orderType,
      BSFlag, tradeType);
}

std::unique_ptr<BinaryResponseVO> Quote_BinarySysTimeRequestVO::getResponseVO() const {
  return std::make_unique<Quote_BinarySysTimeResponseVO>();
}

void Quote_BinarySysTimeRequestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(userID);
  // Three 64-bit numbers in a row: swapping any two would keep the length right and go unnoticed
  // here, yet send the wrong values.
  out.writeLong(lastBroadcastID);
  out.writeLong(tradeCount);
  out.writeLong(sessionID);
  out.writeByte(isLongNow);
  out.writeUTF(proxyUserID);
  out.writeUTF(proxyUserPhonePassword);
}

std::string Quote_BinarySysTimeRequestVO::description() const {
  return platform::numtext::formatC(
      "<Quote_BinarySysTimeRequestVO[_userID=%s,_sessionID=***,_lastBroadcastID=%lld,_tradeCount=%lld,"
      "_isLongNow=%d,_proxyUserID=%s,_proxyUserPhonePassword=***]>",
      quoteTextOr(userID), static_cast<long long>(lastBroadcastID), static_cast<long long>(tradeCount), isLongNow,
      quoteTextOr(proxyUserID));
}

void Quote_BinarySysTimeResponseVO::readData(DataInputStream& in) {
  if (protocolType != kProtocolType) throw CommunicateException("unexpected binary reply type");
  if (retCode != 0) return;  // a refusal carries its message only
  DataViewReader payload = quotePayloadOf(in);
  nowTime = payload.readUTF();
  nowDate = payload.readUTF();
  microsecond = payload.readLong();
  lastBroadcastID = payload.readLong();
  // The cast keeps the byte in 0 to 255, so 0xFF is stored as 255 and not -1.
  hasTrade = static_cast<std::uint8_t>(payload.readByte());
  tradecount = payload.readLong();
  tradeDay = payload.readUTF();
  // The status byte follows the trades.
  const std::int32_t count = quoteRowCount(payload, kMinTradeBytes, 1);
  std::vector<Quote_BinaryTradeInfo> rows(static_cast<std::size_t>(count));
  for (Quote_BinaryTradeInfo& row : rows) {
    row.orderNum = payload.readLong();
    payload.readUTF(row.commodtityID);
    row.tradeQty = payload.readLong();
    row.orderType = payload.readShort();
    row.BSFlag = payload.readShort();
    row.tradeType = payload.readShort();
  }
  systemSatus = static_cast<std::uint8_t>(payload.readByte());
  quoteFinish(in, payload);
  // Replaced only once quoteFinish has passed, so a list cut short never reaches tradeArray.
  tradeArray = std::move(rows);
}
