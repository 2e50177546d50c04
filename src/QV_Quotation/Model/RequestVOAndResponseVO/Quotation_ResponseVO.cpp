#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

std::size_t quotation_wire::checkedCount(std::int64_t count, std::size_t minItemBytes,
                                         std::size_t cap, const InputStream& source) {
  if (count <= 0) return 0;
  const auto n = static_cast<std::uint64_t>(count);
  if (n > cap) throw Quotation_CountRefusedException("list count over its cap");
  const std::int64_t available = source.available();
  if (available >= 0 && n * minItemBytes > static_cast<std::uint64_t>(available))
    throw Quotation_CountRefusedException("list count beyond the bytes left");
  return static_cast<std::size_t>(n);
}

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
      return nullptr;
  }
}

Quotation_Frame Quotation_ResponseVO::getResponseVOByProtocolType(int protocolType,
                                                                  InputStream& source) {
  Quotation_Frame frame;
  frame.protocolType = protocolType;
  std::unique_ptr<Quotation_ResponseVO> record = makeResponseVO(protocolType);
  if (!record) {
    VLOG_WARN("%d Is Invalid Data!", protocolType);
    frame.status = Quotation_FrameStatus::UnknownType;
    return frame;
  }
  DataInputStream in(source);
  try {
    record->readData(in, source);
  } catch (const Quotation_CountRefusedException&) {
    frame.status = Quotation_FrameStatus::CountRefused;
    return frame;
  } catch (const platform::Exception&) {
    // The socket source throws when the peer closed, a receive failed or the
    // receive time-out ran out.
    frame.status = Quotation_FrameStatus::ReadFailed;
    return frame;
  }
  if (in.truncated()) {
    frame.status = Quotation_FrameStatus::ReadFailed;
    return frame;
  }
  frame.status = Quotation_FrameStatus::Ok;
  frame.response = std::move(record);
  return frame;
}

Quotation_Frame Quotation_ResponseVO::readFrame(InputStream& source) {
  unsigned char type = 0;
  try {
    if (source.getBytes(&type, 1) != 1) return {};
  } catch (const platform::Exception&) {
    return {};
  }
  return getResponseVOByProtocolType(type, source);
}
