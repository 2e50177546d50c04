#pragma once

// The records the quotation store keeps. All are plain values: the store
// publishes them as shared_ptr<const T> and replaces them whole on a merge,
// so a reader holding one always sees a consistent record.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_BillList.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "platform/foundation/VelkThread.h"

// A market as the frame hands it in, with its quotation mapping `hqi`
// ("<trade mode>|<quotation market>;..."). `backupsHqi` keeps the text given
// at start once the server's market list has rewritten `hqi`.
struct Quotation_MarketInformation {
  std::optional<std::string> marketID;
  std::optional<std::string> marketName;
  std::optional<std::string> marketLogo;
  std::optional<std::string> hqi;
  std::optional<std::string> backupsHqi;
  std::optional<std::string> quotationID;
  std::optional<std::string> tradeModelID;
  bool isSelected = false;
};

// The market lists of the module, published together.
struct Quotation_MarketLists {
  std::vector<Quotation_MarketInformation> hqMarketInfoArray;
  std::set<std::string> hqMarketIDSet;  // every quotation market named at start
  std::vector<std::string> issueMarket;        // trade mode 1
  std::vector<std::string> quoteMarket;        // trade mode 3
  std::vector<std::string> timebargainMarket;  // trade mode 4
  std::vector<Quotation_MarketInformation> allLegalMarketArray;
};

// One quotation market as the server describes it.
struct Quotation_MarketData {
  std::string marketID;
  std::optional<std::string> marketName;
  std::uint64_t marketType = 0;  // 1 time bargain, 2 issue, 3 quote
  std::int32_t commodityNum = 0;
  std::int32_t date = 0;  // yyyyMMdd
  std::int32_t time = 0;  // HHmmss
  // Stamp of the last commodity-property answer; sent with the next property
  // request so that the server answers only what changed since.
  std::int32_t preGetCommodityPropertyDate = 0;
  std::int32_t preGetCommodityPropertyTime = 0;
  std::vector<Quotation_TradeSection> tradeSectionArray;
};

// Everything cached for one commodity. The series are shared immutable
// lists: a merge that changes one builds a new list and swaps it in, so a copy
// of the record is cheap and never changes under its reader.
struct Quotation_CommodityData {
  template <class T>
  using List = std::shared_ptr<const std::vector<T>>;

  Quotation_CommodityInfo commodityInfo;
  std::shared_ptr<const Quotation_Quote> quote;
  List<Quotation_MinLineData> minLineArray;  // one point per minute-line position
  std::shared_ptr<const Quotation_BillList> billDataArray;  // ordered by num
  List<Quotation_KLineData> dayKLine;
  List<Quotation_KLineData> monthKLine;
  List<Quotation_KLineData> min5KLine;
  std::int16_t preDayKLineFileNo = 0;
  std::int16_t preMin5KLineFileNo = 0;
  // Stamped on every merge; the table evicts the stalest entry beyond its bound.
  std::optional<platform::Clock::TimePoint> lastUpdateTime;
  std::uint64_t updateSequence = 0;  // orders merges with equal stamps
};

// The last answers of the list screens.
struct Quotation_PageInfo {
  std::shared_ptr<const Quotation_SortResponseVO> sortResponseVO;
  std::shared_ptr<const std::vector<Quotation_MyCommodityQuote>> myCommodityDataArray;
  std::shared_ptr<const Quotation_MarketSortResponseVO> marketSortDataResponseVO;
};

// A picker row of the K-line page.
struct Quotation_SelectItem {
  Quotation_SelectItem(std::int64_t k, std::string text) : key(k), displayText(std::move(text)) {}
  std::int64_t key = 0;
  std::string displayText;
};
