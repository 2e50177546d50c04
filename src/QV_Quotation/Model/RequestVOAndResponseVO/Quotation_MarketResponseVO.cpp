/*
 * Fills market, commodity, trade section and dictionary records from the feed's byte stream. The
 * fields are read by position alone, so the order of the read calls is the wire format, and moving
 * one gives a wrong meaning to the values after it. Lists go through readList, which gets the
 * count just read, the smallest size of one element, a cap, the target vector and a lambda that
 * reads one element. Some readers test truncated() after a list and stop, which leaves the later
 * fields at the values they had.
 */
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"

#include <charconv>
#include <string_view>

using quotation_wire::readList;

namespace {

void appendInt(std::string& out, std::int64_t value) {
  // The longest 64-bit value, the minimum with its sign, takes 20 characters, so the conversion
  // always fits. to_chars writes no terminator, hence the append by pointer range.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

void Quotation_MarketInfo::read(DataInputStream& in) {
  marketID = in.readUTF();
  marketName = in.readUTF();
  marketType = in.readInt();
  commodityNum = in.readInt();
}

void Quotation_CommodityProperty::read(DataInputStream& in, const InputStream& source) {
  commodityID = in.readUTF();  // the commodity comes before its market
  marketID = in.readUTF();
  unit = in.readFloat();
  commodityName = in.readUTF();
  status = in.readInt();
  industry = in.readUTF();
  region = in.readUTF();
  // An element takes at least 2 bytes, the length prefix of an empty string.
  readList(in, source, in.readInt(), 2, Quotation_ListCaps::kPinyins, pinyinArray,
           [&](std::optional<std::string>& text) { text = in.readUTF(); });
  // A stream cut inside the pinyin list ends the record here; the section numbers and minFloat
  // keep the values they had.
  if (in.truncated()) return;
  readList(in, source, in.readInt(), 4, Quotation_ListCaps::kTradeSectionNumbers, tradeSecNoArray,
           [&](std::int32_t& number) { number = in.readInt(); });
  minFloat = in.readFloat();
}

std::int64_t Quotation_CommodityProperty::getPrecision() const {
  // Index commodities get their two decimals whatever minFloat holds.
  if (status == 2 || status == 3) return 2;
  // Written as a negation because each comparison with NaN is false; a plain >= 1 would let NaN
  // through.
  if (!(minFloat < 1)) return 0;  // also NaN
  char text[512];
  // Six fixed decimals round away the noise of a float32 widened to double: 0.05 arrives as about
  // 0.0500000007 and is written "0.050000". The decimals "050000" then lose their trailing zeros,
  // "05" remains and the result is 2. A step of 0 or one below half a millionth leaves no decimals
  // and gives 0.
  const auto result =
      std::to_chars(text, text + sizeof text, minFloat, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return 0;
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  const auto point = written.find('.');
  if (point == std::string_view::npos) return 0;
  std::string_view decimals = written.substr(point + 1);
  while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);
  return static_cast<std::int64_t>(decimals.size());
}

void Quotation_TradeSection::read(DataInputStream& in) {
  orderID = in.readInt();
  beginDate = in.readInt();
  beginTime = in.readInt();
  endDate = in.readInt();
  endTime = in.readInt();
  tradeDate = in.readInt();
  status = in.readInt();
}

// Numbers are written without padding, so a beginTime of 0930 shows as 930.
std::string Quotation_TradeSection::description() const {
  std::string text = "交易节编号orderID:";
  appendInt(text, orderID);
  text += ",开始日期beginDate:";
  appendInt(text, beginDate);
  text += ",开始时间beginTime:";
  appendInt(text, beginTime);
  text += ",结束日期endDate:";
  appendInt(text, endDate);
  text += ", 结束时间endTime:";
  appendInt(text, endTime);
  text += ",交易日tradeDate:";
  appendInt(text, tradeDate);
  text += ",状态：(1：正常； 0：无效)status;";
  appendInt(text, status);
  return text;
}

void Quotation_MarketInfoResponseVO::readData(DataInputStream& in, const InputStream& source) {
  // The interval comes after the markets on the wire, so it can only be read once the whole list
  // has been consumed.
  readList(in, source, in.readInt(), Quotation_MarketInfo::kMinWireBytes,
           Quotation_ListCaps::kMarkets, marketInfoArray,
           [&](Quotation_MarketInfo& market) { market.read(in); });
  if (in.truncated()) return;
  timeInterval = in.readInt();
}

void Quotation_CommodityPropertyResponseVO::readData(DataInputStream& in,
                                                     const InputStream& source) {
  date = in.readInt();
  time = in.readInt();
  // Properties vary in length and hold lists of their own, so source is handed on to each. The
  // minimum size is that of a record with empty strings and empty lists.
  readList(in, source, in.readInt(), Quotation_CommodityProperty::kMinWireBytes,
           Quotation_ListCaps::kCommodityProperties, commodityPropertyArray,
           [&](Quotation_CommodityProperty& property) { property.read(in, source); });
}

void Quotation_TradeSectionResponseVO::readData(DataInputStream& in, const InputStream& source) {
  marketID = in.readUTF();
  readList(in, source, in.readInt(), Quotation_TradeSection::kMinWireBytes,
           Quotation_ListCaps::kTradeSections, tradeSetionArray,
           [&](Quotation_TradeSection& section) { section.read(in); });
}

void Quotation_DateTimeResponseVO::readData(DataInputStream& in, const InputStream&) {
  marketID = in.readUTF();
  date = in.readInt();
  time = in.readInt();
}

void Quotation_MinLineIntervalResponseVO::readData(DataInputStream& in, const InputStream&) {
  timeInterval = in.readInt();
}

void Quotation_ClearResponseVO::readData(DataInputStream& in, const InputStream&) {
  marketID = in.readUTF();
}

void Quotation_IndustryDictResponseVO::readData(DataInputStream& in, const InputStream& source) {
  readList(in, source, in.readInt(), Quotation_IndustryDict::kMinWireBytes,
           Quotation_ListCaps::kDictEntries, industryDictArray, [&](Quotation_IndustryDict& entry) {
             entry.industryCode = in.readUTF();
             entry.industryName = in.readUTF();
           });
}

void Quotation_RegionDictResponseVO::readData(DataInputStream& in, const InputStream& source) {
  readList(in, source, in.readInt(), Quotation_RegionDict::kMinWireBytes,
           Quotation_ListCaps::kDictEntries, regionDictArray, [&](Quotation_RegionDict& entry) {
             entry.regionCode = in.readUTF();
             entry.regionName = in.readUTF();
           });
}

void Quotation_ServerNameResponseVO::readData(DataInputStream& in, const InputStream&) {
  serverName = in.readUTF();
}
