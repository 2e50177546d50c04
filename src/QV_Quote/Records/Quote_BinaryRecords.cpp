/*
 * Writes two binary requests, a quotation query and a system time poll, and parses their replies.
 * A request names its reply class through getResponseVO(), and that reply's readData() then takes
 * the body apart. Fields carry no names on the wire, so the order of the write and read calls is
 * the format itself. Both parsers check the type and return code first, pass the row count through
 * one shared size check, and publish their rows only once the whole body has been read.
 */
#include "QV_Quote/Records/Quote_BinaryRecords.h"

#include "platform/foundation/NumberText.h"
#include "util/DataStream/DataStream.h"
#include "util/Exception/VelkExceptions.h"

namespace {

// The pointer belongs to the caller's string and lasts only as long as that string stays
// unchanged. An unset text shows as "(null)", an empty one as nothing.
const char* quoteTextOr(const std::optional<std::string>& text) { return text ? text->c_str() : "(null)"; }

// The rows a reply announces, once it holds the bytes they need at the
// least: nothing is allocated by a count off the wire.
std::int32_t quoteRowCount(DataInputStream& in, std::int64_t minRowBytes, std::int64_t bytesAfterRows) {
  const std::int32_t count = in.readInt();
  if (in.truncated()) throw CommunicateException("binary reply cut short");
  if (count <= 0) return 0;
  // Widened to 64 bits before multiplying, so a huge count cannot wrap. With rows of at least 40
  // bytes and 1 byte after them, a count of 3 needs 121 bytes, and 120 left is refused. A count of
  // 0 or less has already returned, without this test.
  const std::int64_t left = in.available();
  if (left >= 0 && static_cast<std::int64_t>(count) * minRowBytes + bytesAfterRows > left)
    throw CommunicateException("binary reply shorter than its count");
  return count;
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

// The reply's parser has no part in this order: moving or dropping a write here shifts all the
// fields behind it for the receiver.
void Quote_BinaryQuotationResquestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(userID);
  out.writeUTF(commodityID);
  out.writeLong(sessionID);
  out.writeUTF(agencyNO);
  out.writeUTF(agencyPWD);
  out.writeLong(updateTime);
}

// The session ID and password are fixed asterisks in the format, with no argument passed; the
// arguments must match the remaining placeholders in order.
std::string Quote_BinaryQuotationResquestVO::description() const {
  return platform::numtext::formatC(
      "<Quote_BinaryQuotationResquestVO[_userID=%s,_sessionID=***,_commodityID=%s,_agencyNO=%s,_agencyPWD=***,"
      "_updateTime=%lld]>",
      quoteTextOr(userID), quoteTextOr(commodityID), quoteTextOr(agencyNO), static_cast<long long>(updateTime));
}

void Quote_BinaryQuotationResponseVO::readData(DataInputStream& in) {
  if (protocolType != kProtocolType) throw CommunicateException("unexpected binary reply type");
  if (retCode != 0) return;  // a refusal carries its message only
  updateTime = in.readLong();
  const std::int32_t count = quoteRowCount(in, kMinQuotationBytes, 0);
  std::vector<BinaryCommodtityQuotaion> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    BinaryCommodtityQuotaion& row = rows.emplace_back();
    row.commodtityID = in.readUTF();
    row.highPrice = in.readDouble();
    row.lowPrice = in.readDouble();
    row.curPrice = in.readDouble();
    row.buyPrice = in.readDouble();
    row.sellPrice = in.readDouble();
    row.time = in.readUTF();
  }
  // The minimum size check cannot foresee longer texts, so rows may still run out of bytes. The
  // loop leaves that to this one test, and a failure keeps the previous array, though updateTime
  // has already been overwritten.
  if (in.truncated()) throw CommunicateException("binary reply cut short");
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
  nowTime = in.readUTF();
  nowDate = in.readUTF();
  microsecond = in.readLong();
  lastBroadcastID = in.readLong();
  // The cast makes the byte unsigned: 0xFF becomes 255, not -1.
  hasTrade = static_cast<std::uint8_t>(in.readByte());
  tradecount = in.readLong();
  tradeDay = in.readUTF();
  // The status byte follows the trades.
  const std::int32_t count = quoteRowCount(in, kMinTradeBytes, 1);
  std::vector<Quote_BinaryTradeInfo> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    Quote_BinaryTradeInfo& row = rows.emplace_back();
    row.orderNum = in.readLong();
    row.commodtityID = in.readUTF();
    row.tradeQty = in.readLong();
    row.orderType = in.readShort();
    row.BSFlag = in.readShort();
    row.tradeType = in.readShort();
  }
  // Read even when there are no trades. With a count of 0 the size check is skipped, so only the
  // truncation test below notices that this byte is missing.
  systemSatus = static_cast<std::uint8_t>(in.readByte());
  if (in.truncated()) throw CommunicateException("binary reply cut short");
  tradeArray = std::move(rows);
}
