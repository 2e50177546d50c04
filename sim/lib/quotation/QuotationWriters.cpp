/*
 * Turns an answer record into the bytes of a quotation frame. The two entry points, frame and
 * body, each build a stream of their own and pass the record to writeBody, which picks a branch by
 * protocol type and calls a small writer for each list element. The writers keep no state and send
 * no field names, so the order and width of the calls are the format: swap two calls or change a
 * width, and a reader misreads what follows. A change here therefore has to go together with the
 * matching reader.
 */
#include "quotation/QuotationWriters.h"

#include <stdexcept>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "util/DataStream/DataStream.h"

namespace sim::quotation {

namespace {

using Out = DataOutputStream;

// An empty list still sends its count, 0, and then no elements, so a reader can go straight on to
// the next field.
void writeCount(Out& out, std::size_t count) { out.writeInt(static_cast<std::int64_t>(count)); }

void writeMarket(Out& out, const Quotation_MarketInfo& market) {
  out.writeUTF(market.marketID);
  out.writeUTF(market.marketName);
  out.writeInt(market.marketType);
  out.writeInt(market.commodityNum);
}

void writeProperty(Out& out, const Quotation_CommodityProperty& property) {
  out.writeUTF(property.commodityID);  // the commodity comes before its market
  out.writeUTF(property.marketID);
  out.writeFloat(property.unit);
  out.writeUTF(property.commodityName);
  out.writeInt(property.status);
  out.writeUTF(property.industry);
  out.writeUTF(property.region);
  // Two lists follow, each behind its own count, and minFloat comes after both. With two pinyin
  // strings and no section numbers the bytes are 2, the two strings, 0, then minFloat, so a reader
  // reaches minFloat only by walking both lists.
  writeCount(out, property.pinyinArray.size());
  for (const auto& pinyin : property.pinyinArray) out.writeUTF(pinyin);
  writeCount(out, property.tradeSecNoArray.size());
  for (const std::int32_t number : property.tradeSecNoArray) out.writeInt(number);
  // Converted to float before it goes out, so a value such as 0.01 arrives as the nearest
  // single-precision number.
  out.writeFloat(static_cast<float>(property.minFloat));
}

void writeSection(Out& out, const Quotation_TradeSection& section) {
  out.writeInt(section.orderID);
  out.writeInt(section.beginDate);
  out.writeInt(section.beginTime);
  out.writeInt(section.endDate);
  out.writeInt(section.endTime);
  out.writeInt(section.tradeDate);
  out.writeInt(section.status);
}

// Here the market comes before the commodity, the reverse of writeProperty. Many neighbouring
// fields are floats, so two swapped lines would still compile and give a frame of the same length
// with wrong prices in it.
void writeQuote(Out& out, const Quotation_Quote& quote) {
  out.writeUTF(quote.marketID);
  out.writeUTF(quote.commodityID);
  out.writeInt(quote.tradeDate);
  out.writeInt(quote.tradeTime);
  out.writeFloat(quote.closePrice);
  out.writeFloat(quote.openPrice);
  out.writeFloat(quote.highPrice);
  out.writeFloat(quote.lowPrice);
  out.writeFloat(quote.curPrice);
  out.writeLong(quote.totalAmount);
  out.writeDouble(quote.totalMoney);
  out.writeInt(quote.curAmount);
  out.writeFloat(quote.consignRate);
  out.writeFloat(quote.amountRate);
  out.writeFloat(quote.balancePrice);
  out.writeInt(quote.reserveCount);
  out.writeFloat(quote.yesterBalancePrice);
  out.writeInt(quote.reserveChange);
  out.writeInt(quote.inAmount);
  out.writeInt(quote.outAmount);
  // One count serves both sides of the book: each level carries its buy price and amount and then
  // its sell price and amount. moreStr follows the last level, also when there are none.
  writeCount(out, quote.bsArray.size());
  for (const auto& level : quote.bsArray) {
    out.writeFloat(level.buyPrice);
    out.writeInt(level.buyAmount);
    out.writeFloat(level.sellPrice);
    out.writeInt(level.sellAmount);
  }
  out.writeUTF(quote.moreStr);
}

// A quote-list row and a sorted row share their fields; the member types say
// whether the volumes and the open interest go out as 32 or 64 bits.
template <class Integer>
void writeInteger(Out& out, Integer value) {
  // The choice falls at compile time on the member's type, not on its value: 5 held in a 64-bit
  // member still goes out as a long. Changing a member's type in the record therefore changes the
  // frame.
  if constexpr (sizeof(Integer) == 8)
    out.writeLong(value);
  else
    out.writeInt(value);
}

// The current amount, the open interest and the buy and sell amounts go through writeInteger,
// while totalAmount is a long for both row types. There is a single buy and sell level without a
// count, and both amounts come before both prices, unlike the price and amount pairs in
// writeQuote.
template <class Row>
void writeQuoteRow(Out& out, const Row& row) {
  out.writeUTF(row.marketID);
  out.writeUTF(row.commodityID);
  out.writeFloat(row.yesterBalancePrice);
  out.writeFloat(row.closePrice);
  out.writeFloat(row.openPrice);
  out.writeFloat(row.highPrice);
  out.writeFloat(row.lowPrice);
  out.writeFloat(row.curPrice);
  out.writeLong(row.totalAmount);
  out.writeDouble(row.totalMoney);
  writeInteger(out, row.curAmount);
  out.writeFloat(row.consignRate);
  out.writeFloat(row.amountRate);
  out.writeFloat(row.balancePrice);
  writeInteger(out, row.reserveCount);
  writeInteger(out, row.buyAmount);
  writeInteger(out, row.sellAmount);
  out.writeFloat(row.buyPrice);
  out.writeFloat(row.sellPrice);
  out.writeUTF(row.moreStr);
}

void writeMyCommodity(Out& out, const Quotation_MyCommodityQuote& row) { writeQuoteRow(out, row); }

void writeSortRow(Out& out, const Quotation_Sort& row) { writeQuoteRow(out, row); }

void writeMarketSortRow(Out& out, const Quotation_MarketSort& row) {
  out.writeUTF(row.marketID);
  out.writeUTF(row.commodityID);
  out.writeUTF(row.commodotyName);
  out.writeFloat(row.curPrice);
  // One byte here, where writeProperty sends its status as an int.
  out.writeByte(row.status);
  out.writeFloat(row.value);
}

// A point names neither market nor commodity; writeBody sends these once, ahead of the list.
void writeMinData(Out& out, const Quotation_MinData& point) {
  out.writeInt(point.tradeDate);
  out.writeInt(point.tradeTime);
  out.writeFloat(point.curPrice);
  out.writeLong(point.totalAmount);
  out.writeFloat(point.averPrice);
  out.writeInt(point.reserveCount);
}

void writeBill(Out& out, const Quotation_BillData& bill) {
  out.writeInt(bill.tradeDate);
  out.writeInt(bill.tradeTime);
  out.writeLong(bill.num);
  out.writeInt(bill.reserveCount);
  out.writeFloat(bill.buyPrice);
  out.writeFloat(bill.curPrice);
  out.writeFloat(bill.sellPrice);
  out.writeLong(bill.totalAmount);
  out.writeDouble(bill.totalMoney);
  out.writeInt(bill.openAmount);
  out.writeInt(bill.closeAmount);
  out.writeFloat(bill.balancePrice);
  out.writeUTF(bill.moreStr);
}

// The prices go high, low, open, close, not in the customary order starting with open. The date
// and reserveCount are longs here, while writeMinData and writeBill send reserveCount as an int.
void writeBar(Out& out, const Quotation_KLineData& bar) {
  out.writeLong(bar.date);
  out.writeFloat(bar.highPrice);
  out.writeFloat(bar.lowPrice);
  out.writeFloat(bar.openPrice);
  out.writeFloat(bar.closePrice);
  out.writeLong(bar.totalAmount);
  out.writeDouble(bar.totalMoney);
  out.writeFloat(bar.balancePrice);
  out.writeLong(bar.reserveCount);
}

// Each branch relies on its case label having settled the record's class before as<> is
// dereferenced, so a new record type needs its own kProtocolType and a case here.
void writeBody(Out& out, const Quotation_ResponseVO& response) {
  switch (response.getProtocolType()) {
    // A heartbeat has an empty body, so its whole frame is the type byte.
    case Quotation_HeartResponseVO::kProtocolType:
      return;
    case Quotation_MarketInfoResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_MarketInfoResponseVO>();
      writeCount(out, r.marketInfoArray.size());
      for (const auto& market : r.marketInfoArray) writeMarket(out, market);
      // Sent after the markets, so a reader has to take the whole list before it gets here.
      out.writeInt(r.timeInterval);
      return;
    }
    case Quotation_CommodityPropertyResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_CommodityPropertyResponseVO>();
      out.writeInt(r.date);
      out.writeInt(r.time);
      writeCount(out, r.commodityPropertyArray.size());
      for (const auto& property : r.commodityPropertyArray) writeProperty(out, property);
      return;
    }
    case Quotation_QuoteResponseVO::kProtocolType:
      writeQuote(out, response.as<Quotation_QuoteResponseVO>()->quote);
      return;
    case Quotation_MinDataResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_MinDataResponseVO>();
      out.writeUTF(r.marketID);
      out.writeUTF(r.commodityID);
      writeCount(out, r.minDataArray.size());
      for (const auto& point : r.minDataArray) writeMinData(out, point);
      return;
    }
    case Quotation_BillDataResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_BillDataResponseVO>();
      out.writeUTF(r.marketID);
      out.writeUTF(r.commodityID);
      out.writeByte(r.isJoinCalculate ? 1 : 0);
      // Both numbers are sent as the record holds them; the count below comes from the list itself
      // and is not derived from them.
      out.writeLong(r.startNum);
      out.writeLong(r.endNum);
      writeCount(out, r.billDataArray.size());
      for (const auto& bill : r.billDataArray) writeBill(out, bill);
      // The answer's own moreStr, besides the one that writeBill sends with each bill.
      out.writeUTF(r.moreStr);
      return;
    }
    case Quotation_TradeSectionResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_TradeSectionResponseVO>();
      out.writeUTF(r.marketID);
      writeCount(out, r.tradeSetionArray.size());
      for (const auto& section : r.tradeSetionArray) writeSection(out, section);
      return;
    }
    case Quotation_DateTimeResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_DateTimeResponseVO>();
      out.writeUTF(r.marketID);
      out.writeInt(r.date);
      out.writeInt(r.time);
      return;
    }
    case Quotation_MinLineIntervalResponseVO::kProtocolType:
      out.writeInt(response.as<Quotation_MinLineIntervalResponseVO>()->timeInterval);
      return;
    case Quotation_ClearResponseVO::kProtocolType:
      out.writeUTF(response.as<Quotation_ClearResponseVO>()->marketID);
      return;
    case Quotation_IndustryDictResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_IndustryDictResponseVO>();
      writeCount(out, r.industryDictArray.size());
      for (const auto& entry : r.industryDictArray) {
        out.writeUTF(entry.industryCode);
        out.writeUTF(entry.industryName);
      }
      return;
    }
    case Quotation_RegionDictResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_RegionDictResponseVO>();
      writeCount(out, r.regionDictArray.size());
      for (const auto& entry : r.regionDictArray) {
        out.writeUTF(entry.regionCode);
        out.writeUTF(entry.regionName);
      }
      return;
    }
    case Quotation_MyCommodityResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_MyCommodityResponseVO>();
      writeCount(out, r.myCommodityArray.size());
      for (const auto& row : r.myCommodityArray) writeMyCommodity(out, row);
      return;
    }
    case Quotation_KLineResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_KLineResponseVO>();
      out.writeUTF(r.commodityInfo.marketID);
      out.writeUTF(r.commodityInfo.commodityID);
      out.writeShort(r.preFileNO);
      out.writeInt(r.kLineType);
      writeCount(out, r.kLineDataArray.size());
      for (const auto& bar : r.kLineDataArray) writeBar(out, bar);
      return;
    }
    case Quotation_ServerNameResponseVO::kProtocolType:
      out.writeUTF(response.as<Quotation_ServerNameResponseVO>()->serverName);
      return;
    case Quotation_SortResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_SortResponseVO>();
      out.writeUTF(r.marketID);
      out.writeInt(r.typeID);
      out.writeByte(r.flag);
      out.writeByte(r.sortType);
      out.writeByte(r.sequenceType);
      out.writeInt(r.startNum);
      out.writeInt(r.endNum);
      // The record's own total, independent of the rows sent: totalNum 300 with 20 rows goes out
      // as 300, then the count 20, then the 20 rows. The trade totals, date and time come after
      // the rows.
      out.writeInt(r.totalNum);
      // The client reads as many rows as this says.
      out.writeInt(static_cast<std::int64_t>(r.sortArray.size()));
      for (const auto& row : r.sortArray) writeSortRow(out, row);
      out.writeDouble(r.totalTradeMoney);
      out.writeLong(r.totalAmount);
      out.writeLong(r.storageNum);
      out.writeInt(r.date);
      out.writeInt(r.time);
      return;
    }
    case Quotation_MarketSortResponseVO::kProtocolType: {
      const auto& r = *response.as<Quotation_MarketSortResponseVO>();
      out.writeInt(r.tradeMode);
      // Not the list's count, which follows separately: num 10 with 4 rows sends 10, then 4, then
      // the rows.
      out.writeInt(r.num);
      writeCount(out, r.marketSortArray.size());
      for (const auto& row : r.marketSortArray) writeMarketSortRow(out, row);
      return;
    }
    default:
      // The exception leaves through body or frame, whose stream is local, so the caller gets no
      // partial frame.
      throw std::invalid_argument("no writer for quotation answer type " +
                                  std::to_string(response.getProtocolType()));
  }
}

}  // namespace

// The sink is declared before the stream built on it and so is destroyed after it; keep that
// order.
std::string body(const Quotation_ResponseVO& response) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  writeBody(out, response);
  return out.buffer();
}

std::string frame(const Quotation_ResponseVO& response) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  // The same value drives the switch in writeBody, so the byte and the body behind it agree, and
  // frame equals this byte followed by what body returns.
  out.writeByte(response.getProtocolType());
  writeBody(out, response);
  return out.buffer();
}

}  // namespace sim::quotation
