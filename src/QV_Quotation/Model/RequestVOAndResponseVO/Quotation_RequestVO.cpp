#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"

#include "util/DataStream/DataStream.h"
#include "util/Exception/VelkExceptions.h"

namespace {

void writeKey(DataOutputStream& out, const Quotation_CommodityInfo& key) {
  out.writeUTF(key.marketID);
  out.writeUTF(key.commodityID);
}

// Keeps the frame that a sink would have received.
class FrameSink final : public OutputStream {
 public:
  bool write(std::string_view block) override {
    bytes.assign(block);
    return true;
  }
  std::string bytes;
};

}  // namespace

std::string Quotation_RequestVO::frameBytes() const {
  FrameSink sink;
  DataOutputStream out(sink);
  out.writeByte(getProtocolType());
  writeData(out);
  out.flush();
  return std::move(sink.bytes);
}

bool Quotation_RequestVO::sendRequest(OutputStream& sink) const {
  DataOutputStream out(sink);
  out.writeByte(getProtocolType());
  try {
    writeData(out);
  } catch (const platform::Exception&) {
    return false;  // nothing was handed to the sink
  }
  return out.flush();
}

void Quotation_CommodityPropertyRequestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(marketID);
  out.writeUTF(commodityID);
  out.writeInt(date);
  out.writeInt(time);
}

void Quotation_QuoteRequestVO::writeData(DataOutputStream& out) const {
  writeKey(out, commodityInfo);
  out.writeUTF(time);
}

void Quotation_MinDataRequestVO::writeData(DataOutputStream& out) const {
  if (commodityArray.size() > kMaxCommodities)
    throw IllegalArgumentException("more than 255 commodities in one minute-line request");
  out.writeByte(oneOrManyType);
  out.writeByte(static_cast<int>(commodityArray.size()));
  for (const auto& key : commodityArray) writeKey(out, key);
  out.writeInt(date);
  out.writeInt(time);
}

void Quotation_BillDataRequestVO::writeData(DataOutputStream& out) const {
  writeKey(out, commodityInfo);
  out.writeByte(isJoinCalculate ? 1 : 0);
  out.writeLong(startNum);
  out.writeLong(endNum);
  out.writeUTF(moreStr);
}

void Quotation_TradeSectionRequestVO::writeData(DataOutputStream& out) const {
  out.writeUTF(marketID);
}

void Quotation_DateTimeRequestVO::writeData(DataOutputStream& out) const { out.writeUTF(marketID); }

void Quotation_SetPageRequestVO::writeData(DataOutputStream& out) const {
  out.writeInt(static_cast<std::int64_t>(curPage));
}

void Quotation_MyCommodityRequestVO::writeData(DataOutputStream& out) const {
  if (commodityArray.empty()) return;
  if (commodityArray.size() > static_cast<std::size_t>(INT32_MAX))
    throw IllegalArgumentException("too many commodities in one request");
  out.writeInt(static_cast<std::int64_t>(commodityArray.size()));
  for (const auto& key : commodityArray) writeKey(out, key);
}

void Quotation_KLineRequestVO::writeData(DataOutputStream& out) const {
  writeKey(out, commodityInfo);
  out.writeInt(kLintType);
  out.writeLong(startTime);
}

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
  out.writeInt(tradeMode);
  out.writeInt(num);
}
