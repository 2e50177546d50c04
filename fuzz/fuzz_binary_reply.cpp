// Binary reply bodies off the wire, read as the transport reads them: each
// reply record class of the client, made empty, fills itself through
// readByData (the reply header, then its own payload reader). A reply read
// whole writes back to the bytes it was read from, and its rows never
// outnumber what the body could hold.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "HttpTrade/Binary/BinaryResponseVO.h"
#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "util/DataStream/DataStream.h"

namespace {

// Texts that were not UTF-8 are read as absent and write back as empty:
// such a reply is not compared with its bytes.
bool allRead(std::initializer_list<const std::optional<std::string>*> texts) {
  for (const auto* text : texts)
    if (!*text) return false;
  return true;
}

bool writeHeader(const BinaryResponseVO& reply, DataOutputStream& out) {
  if (!reply.retMessage) return false;
  out.writeShort(reply.protocolType);
  out.writeLong(reply.retCode);
  out.writeUTF(reply.retMessage);
  return true;
}

bool writeQuotations(const Quote_BinaryQuotationResponseVO& reply, std::size_t size, DataOutputStream& out) {
  const auto& rows = reply.commodityQuotaionArray;
  if (rows.size() * Quote_BinaryQuotationResponseVO::kMinQuotationBytes > size) __builtin_trap();
  if (reply.retCode != 0) return true;  // a refusal carries its message only
  out.writeLong(reply.updateTime);
  if (rows.empty()) return true;  // a count of 0 or less reads as none
  out.writeInt(static_cast<std::int64_t>(rows.size()));
  for (const BinaryCommodtityQuotaion& row : rows) {
    if (!allRead({&row.commodtityID, &row.time})) return false;
    out.writeUTF(row.commodtityID);
    for (double price : {row.highPrice, row.lowPrice, row.curPrice, row.buyPrice, row.sellPrice})
      out.writeDouble(price);
    out.writeUTF(row.time);
  }
  return true;
}

bool writeSysTime(const Quote_BinarySysTimeResponseVO& reply, std::size_t size, DataOutputStream& out) {
  const auto& rows = reply.tradeArray;
  if (rows.size() * Quote_BinarySysTimeResponseVO::kMinTradeBytes > size) __builtin_trap();
  if (reply.retCode != 0) return true;
  if (!allRead({&reply.nowTime, &reply.nowDate, &reply.tradeDay})) return false;
  out.writeUTF(reply.nowTime);
  out.writeUTF(reply.nowDate);
  out.writeLong(reply.microsecond);
  out.writeLong(reply.lastBroadcastID);
  out.writeByte(reply.hasTrade);
  out.writeLong(reply.tradecount);
  out.writeUTF(reply.tradeDay);
  if (rows.empty()) return true;  // a count of 0 or less reads as none
  out.writeInt(static_cast<std::int64_t>(rows.size()));
  for (const Quote_BinaryTradeInfo& row : rows) {
    if (!row.commodtityID) return false;
    out.writeLong(row.orderNum);
    out.writeUTF(row.commodtityID);
    out.writeLong(row.tradeQty);
    out.writeShort(row.orderType);
    out.writeShort(row.BSFlag);
    out.writeShort(row.tradeType);
  }
  out.writeByte(reply.systemSatus);
  return true;
}

// Reads `body` into a fresh `Reply`; when it reads whole, writes the record
// back (header, then `writePayload`) and traps unless that gives the bytes
// the body starts with.
template <class Reply, class WritePayload>
void readAndWriteBack(std::string_view body, WritePayload writePayload) {
  Reply reply;
  if (!reply.readByData(body)) return;
  // A complete read took a whole header: type, return code and message count.
  if (body.size() < 12) __builtin_trap();
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  if (!writeHeader(reply, out) || !writePayload(reply, body.size(), out)) return;
  if (body.substr(0, out.buffer().size()) != out.buffer()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  readAndWriteBack<BinaryResponseVO>(body, [](const BinaryResponseVO&, std::size_t, DataOutputStream&) { return true; });
  readAndWriteBack<Quote_BinaryQuotationResponseVO>(body, writeQuotations);
  readAndWriteBack<Quote_BinarySysTimeResponseVO>(body, writeSysTime);
  return 0;
}
