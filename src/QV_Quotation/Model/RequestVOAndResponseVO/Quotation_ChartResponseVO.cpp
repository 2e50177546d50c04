/*
 * Decodes the minute, bill and K-line answers from the server's stream and renders some records as
 * log-style text. Each answer reads its header fields, then a count, and hands readList a callback
 * that reads one record. The reads follow the wire layout: each moves the stream on, so swapping
 * two lines would shift all the fields after them.
 */
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"

#include <cstdio>

using quotation_wire::readList;

namespace {

// printf-style text of plain numbers; C-locale digits either way.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, format, args...);
  if (n < 0) return {};
  // snprintf returns the length the full text would need, so this is capped at 511, the characters
  // that fit beside the terminator.
  return std::string(text, static_cast<std::size_t>(std::min<int>(n, sizeof text - 1)));
}

}  // namespace

void Quotation_MinData::read(DataInputStream& in) {
  tradeDate = in.readInt();
  tradeTime = in.readInt();
  curPrice = in.readFloat();
  totalAmount = in.readLong();
  averPrice = in.readFloat();
  reserveCount = in.readInt();
}

std::string Quotation_MinData::description() const {
  return formatted(
      "分钟数据对象[数据日期:%d,数据时间(hhmmss):%d,当前价:%f,平均价:%.2f,总成交量:%lld,"
      "订货量(持仓量):%d]",
      tradeDate, tradeTime, static_cast<double>(curPrice), static_cast<double>(averPrice),
      static_cast<long long>(totalAmount), reserveCount);
}

// Same text as the minute record above, but the time comes from this type's own field.
std::string Quotation_MinLineData::description() const {
  return formatted(
      "分钟数据对象[数据日期:%d,数据时间(hhmmss):%d,当前价:%f,平均价:%.2f,总成交量:%lld,"
      "订货量(持仓量):%d]",
      tradeDate, time, static_cast<double>(curPrice), static_cast<double>(averPrice),
      static_cast<long long>(totalAmount), reserveCount);
}

void Quotation_BillData::read(DataInputStream& in) {
  tradeDate = in.readInt();
  tradeTime = in.readInt();
  // Sent as a long but kept in 32 bits; it must still be read as a long, or the fields after it
  // would be misaligned.
  num = static_cast<std::int32_t>(in.readLong());
  reserveCount = in.readInt();
  buyPrice = in.readFloat();
  curPrice = in.readFloat();
  sellPrice = in.readFloat();
  totalAmount = in.readLong();
  totalMoney = in.readDouble();
  openAmount = in.readInt();
  closeAmount = in.readInt();
  balancePrice = in.readFloat();
  moreStr = in.readUTF();
}

void Quotation_KLineData::read(DataInputStream& in) {
  date = in.readLong();
  highPrice = in.readFloat();
  lowPrice = in.readFloat();
  openPrice = in.readFloat();
  closePrice = in.readFloat();
  totalAmount = in.readLong();
  totalMoney = in.readDouble();
  balancePrice = in.readFloat();
  reserveCount = in.readLong();
}

std::string Quotation_KLineData::description() const {
  // "%.f" prints no decimals, so an opening price of 12.7 shows as 13.
  return formatted("K对象[数据日期:%lld,开盘价:%.f]", static_cast<long long>(date),
                   static_cast<double>(openPrice));
}

void Quotation_MinDataResponseVO::readData(DataInputStream& in, const InputStream& source) {
  marketID = in.readUTF();
  commodityID = in.readUTF();
  readList(in, source, in.readInt(), Quotation_MinData::kMinWireBytes,
           Quotation_ListCaps::kMinDataPoints, minDataArray,
           [&](Quotation_MinData& point) { point.read(in); });
}

void Quotation_BillDataResponseVO::readData(DataInputStream& in, const InputStream& source) {
  marketID = in.readUTF();
  commodityID = in.readUTF();
  // Only the value 1 counts as true. receiveBillData extends the charts from the bills only when
  // this is set.
  isJoinCalculate = in.readByte() == 1;
  startNum = in.readLong();
  endNum = in.readLong();
  readList(in, source, in.readInt(), Quotation_BillData::kMinWireBytes, Quotation_ListCaps::kBills,
           billDataArray, [&](Quotation_BillData& bill) { bill.read(in); });
  // If the stream ended early inside the list, the trailing text is not read and moreStr stays as
  // it was.
  if (in.truncated()) return;
  moreStr = in.readUTF();
}

void Quotation_KLineResponseVO::readData(DataInputStream& in, const InputStream& source) {
  commodityInfo.marketID = in.readUTF();
  commodityInfo.commodityID = in.readUTF();
  preFileNO = in.readShort();
  // Decides in receiveKLine which of the commodity's bar lists these bars go to.
  kLineType = in.readInt();
  readList(in, source, in.readInt(), Quotation_KLineData::kMinWireBytes,
           Quotation_ListCaps::kKLineBars, kLineDataArray,
           [&](Quotation_KLineData& bar) { bar.read(in); });
}
