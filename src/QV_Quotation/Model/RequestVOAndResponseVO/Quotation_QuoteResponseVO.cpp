/*
 * Decodes the answers that carry prices and turns a quote's packed date and time into an instant.
 * Each read() or readData() takes fields strictly in wire order, and lists pass through readList
 * with a minimum element size and a cap. List rows and sorted rows share one template,
 * readQuoteRow, in which the type of a row's member decides how many bytes are taken from the
 * stream. Changing such a member's type therefore changes the wire format that is read.
 */
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

#include <ctime>

using quotation_wire::readList;

std::optional<std::chrono::system_clock::time_point> Quotation_Quote::time() const {
  using namespace std::chrono;
  // Division and remainder of a negative number would give negative parts, which the unsigned
  // month and day cannot hold.
  if (tradeDate < 0 || tradeTime < 0) return std::nullopt;
  // The digits are split by position: 20240315 gives year 2024, month 3 and day 15, and a time of
  // 93005 gives 9:30:05. A date of 0 has month 0 and fails the ok() test below.
  const year_month_day ymd{year{tradeDate / 10000},
                           month{static_cast<unsigned>(tradeDate / 100 % 100)},
                           std::chrono::day{static_cast<unsigned>(tradeDate % 100)}};
  const int hour = tradeTime / 10000;
  const int minute = tradeTime / 100 % 100;
  const int second = tradeTime % 100;
  // Must come before mktime, which normalizes out-of-range parts instead of refusing them:
  // February 30 would quietly become a day in March.
  if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0.
  tm.tm_year = tradeDate / 10000 - 1900;
  tm.tm_mon = tradeDate / 100 % 100 - 1;
  tm.tm_mday = tradeDate % 100;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets the library work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&tm);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return system_clock::from_time_t(seconds);
}

void Quotation_Quote::read(DataInputStream& in, const InputStream& source) {
  in.readUTF(marketID);
  in.readUTF(commodityID);
  tradeDate = in.readInt();
  tradeTime = in.readInt();
  closePrice = in.readFloat();
  openPrice = in.readFloat();
  highPrice = in.readFloat();
  lowPrice = in.readFloat();
  curPrice = in.readFloat();
  totalAmount = in.readLong();
  totalMoney = in.readDouble();
  curAmount = in.readInt();
  consignRate = in.readFloat();
  amountRate = in.readFloat();
  balancePrice = in.readFloat();
  reserveCount = in.readInt();
  yesterBalancePrice = in.readFloat();
  reserveChange = in.readInt();
  inAmount = in.readInt();
  outAmount = in.readInt();
  // The levels stand between the numbers and moreStr; each takes exactly 16 bytes.
  readList(in, source, in.readInt(), Quotation_BSPriceAmount::kMinWireBytes,
           Quotation_ListCaps::kQuoteLevels, bsArray, [&](Quotation_BSPriceAmount& level) {
             level.buyPrice = in.readFloat();
             level.buyAmount = in.readInt();
             level.sellPrice = in.readFloat();
             level.sellAmount = in.readInt();
           });
  // After a cut level list moreStr is not read and keeps its earlier value.
  if (in.truncated()) return;
  in.readUTF(moreStr);
}

namespace {

// A quote-list row and a sorted row carry the same fields in the same order;
// only the width of the volumes and the open interest differs (the row's
// member types say which).
template <class Integer>
Integer readInteger(DataInputStream& in) {
  // The width has to match the wire: taking 4 bytes for an 8-byte field would misplace all the
  // fields after it.
  if constexpr (sizeof(Integer) == 8)
    return in.readLong();
  else
    return in.readInt();
}

// The order differs from Quotation_Quote::read: yesterBalancePrice comes first, and both amounts
// precede both prices. With empty strings a Quotation_MyCommodityQuote takes 82 bytes and a
// Quotation_Sort 98; the 16 extra bytes are the four integers read through readInteger, 4 more
// each.
template <class Row>
void readQuoteRow(Row& row, DataInputStream& in) {
  in.readUTF(row.marketID);
  in.readUTF(row.commodityID);
  row.yesterBalancePrice = in.readFloat();
  row.closePrice = in.readFloat();
  row.openPrice = in.readFloat();
  row.highPrice = in.readFloat();
  row.lowPrice = in.readFloat();
  row.curPrice = in.readFloat();
  row.totalAmount = in.readLong();
  row.totalMoney = in.readDouble();
  // decltype of a plain member access is the member's declared type, without a reference, so it
  // can be passed on as the integer type.
  row.curAmount = readInteger<decltype(row.curAmount)>(in);
  row.consignRate = in.readFloat();
  row.amountRate = in.readFloat();
  row.balancePrice = in.readFloat();
  row.reserveCount = readInteger<decltype(row.reserveCount)>(in);
  row.buyAmount = readInteger<decltype(row.buyAmount)>(in);
  row.sellAmount = readInteger<decltype(row.sellAmount)>(in);
  row.buyPrice = in.readFloat();
  row.sellPrice = in.readFloat();
  in.readUTF(row.moreStr);
}

}  // namespace

void Quotation_MyCommodityQuote::read(DataInputStream& in) { readQuoteRow(*this, in); }

void Quotation_Sort::read(DataInputStream& in) { readQuoteRow(*this, in); }

void Quotation_MarketSort::read(DataInputStream& in) {
  in.readUTF(marketID);
  in.readUTF(commodityID);
  in.readUTF(commodotyName);
  curPrice = in.readFloat();
  // The cast keeps the byte in the range 0 to 255, so values above 127 do not turn negative.
  status = static_cast<std::uint8_t>(in.readByte());
  value = in.readFloat();
}

void Quotation_QuoteResponseVO::readData(DataInputStream& in, const InputStream& source) {
  quote.read(in, source);
}

void Quotation_MyCommodityResponseVO::readData(DataInputStream& in, const InputStream& source) {
  readList(in, source, in.readInt(), Quotation_MyCommodityQuote::kMinWireBytes,
           Quotation_ListCaps::kMyCommodities, myCommodityArray,
           [&](Quotation_MyCommodityQuote& row) { row.read(in); });
}

void Quotation_SortResponseVO::readData(DataInputStream& in, const InputStream& source) {
  in.readUTF(marketID);
  typeID = in.readInt();
  flag = static_cast<std::uint8_t>(in.readByte());
  sortType = static_cast<std::uint8_t>(in.readByte());
  sequenceType = static_cast<std::uint8_t>(in.readByte());
  startNum = in.readInt();
  endNum = in.readInt();
  totalNum = in.readInt();
  returnNum = in.readInt();
  // returnNum is the row count itself; no second count precedes the rows, and startNum and endNum
  // play no part in reading them.
  readList(in, source, returnNum, Quotation_Sort::kMinWireBytes, Quotation_ListCaps::kSortRows,
           sortArray, [&](Quotation_Sort& row) { row.read(in); });
  // Without this stop the totals would be read from a stream that has already run short; they keep
  // their earlier values instead.
  if (in.truncated()) return;
  totalTradeMoney = in.readDouble();
  totalAmount = in.readLong();
  storageNum = in.readLong();
  date = in.readInt();
  time = in.readInt();
}

void Quotation_MarketSortResponseVO::readData(DataInputStream& in, const InputStream& source) {
  tradeMode = in.readInt();
  // num is only stored. The number of rows is the separate integer read next.
  num = in.readInt();
  readList(in, source, in.readInt(), Quotation_MarketSort::kMinWireBytes,
           Quotation_ListCaps::kMarketSortRows, marketSortArray,
           [&](Quotation_MarketSort& row) { row.read(in); });
}
