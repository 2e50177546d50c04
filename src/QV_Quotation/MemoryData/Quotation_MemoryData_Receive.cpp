// The receive side of the store: each complete answer of the quotation server
// is merged into the caches here, on the receive thread, and the screens are
// told on the main thread.

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/Tools/Quotation_FeedMerge.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"

namespace notices = quotation_notifications;

namespace {

// Puts the separator between parts only, so an empty list gives an empty text and a single part
// comes back unchanged. receiveMarketInfo uses it to rebuild the hqi text it split at ';'.
std::string join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Lets the merge functions take a plain list where nothing is stored yet. The result is a
// reference: the static empty list outlives the call, but a stored list lives only as long as some
// shared pointer holds it, so use the result before replacing that pointer.
template <class T>
const std::vector<T>& orEmpty(const std::shared_ptr<const std::vector<T>>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

// Wraps a finished list as shared and const. The receivers publish a change by swapping in a new
// list, so a reader holding the earlier pointer keeps an unchanged one.
template <class T>
std::shared_ptr<const std::vector<T>> shared(std::vector<T> list) {
  return std::make_shared<const std::vector<T>>(std::move(list));
}

// Page codes are combined as bits here, so one repaintDetailChart call can name several pages.
constexpr unsigned kChartPages = Quotation_PageCode::kMinLine | Quotation_PageCode::kKLine;
constexpr unsigned kAnyPage = Quotation_PageCode::kMinLine | Quotation_PageCode::kKLine | Quotation_PageCode::kBill;

}  // namespace

// Picks the receiver by protocol type; each case label must match the class passed to as<>, since
// the receivers dereference that pointer directly. A null answer, or one that arrives after
// disposal, is dropped.
void Quotation_MemoryData::processResponseVO(const std::shared_ptr<const Quotation_ResponseVO>& response) {
  if (!response || isDisposed()) return;
  const Quotation_ResponseVO& r = *response;
  switch (r.getProtocolType()) {
    case Quotation_MarketInfoResponseVO::kProtocolType:
      receiveMarketInfo(*r.as<Quotation_MarketInfoResponseVO>());
      break;
    case Quotation_CommodityPropertyResponseVO::kProtocolType:
      receiveCommodityProperty(*r.as<Quotation_CommodityPropertyResponseVO>());
      break;
    case Quotation_QuoteResponseVO::kProtocolType:
      receiveQuote(*r.as<Quotation_QuoteResponseVO>());
      break;
    case Quotation_MinDataResponseVO::kProtocolType:
      receiveMinLineData(*r.as<Quotation_MinDataResponseVO>());
      break;
    case Quotation_BillDataResponseVO::kProtocolType:
      receiveBillData(*r.as<Quotation_BillDataResponseVO>());
      break;
    case Quotation_TradeSectionResponseVO::kProtocolType:
      receiveTradeSection(*r.as<Quotation_TradeSectionResponseVO>());
      break;
    case Quotation_DateTimeResponseVO::kProtocolType:
      receiveDateTime(*r.as<Quotation_DateTimeResponseVO>());
      break;
    case Quotation_MinLineIntervalResponseVO::kProtocolType: {
      // The minute-line axis cuts every minute into 60 / interval points:
      // only an interval that divides the minute can be used.
      const std::int32_t seconds = r.as<Quotation_MinLineIntervalResponseVO>()->timeInterval;
      // The lower bound is tested first, which keeps a zero interval from reaching the modulo. For
      // example 15 is accepted and gives 4 points a minute, while 7 is refused because 60 % 7
      // leaves 4.
      if (seconds >= 1 && seconds <= 60 && 60 % seconds == 0) setMinlineInterval(seconds);
      else VLOG_WARN("minute-line interval %d refused, %d kept", seconds, minlineInterval());
      break;
    }
    case Quotation_ClearResponseVO::kProtocolType:
      receiveClear(*r.as<Quotation_ClearResponseVO>());
      break;
    case Quotation_MyCommodityResponseVO::kProtocolType:
      receiveMyCommodity(*r.as<Quotation_MyCommodityResponseVO>());
      break;
    case Quotation_KLineResponseVO::kProtocolType:
      receiveKLine(*r.as<Quotation_KLineResponseVO>());
      break;
    case Quotation_ServerNameResponseVO::kProtocolType: {
      // The lock covers the name's assignment and ends with the braces of this case.
      std::lock_guard lock(mutex_);
      serverName_ = r.as<Quotation_ServerNameResponseVO>()->serverName;
      break;
    }
    case Quotation_SortResponseVO::kProtocolType:
      // This pointer shares ownership with the response but points at the derived class. The page
      // info and the notice can therefore hold the answer after this call without copying it.
      receiveSortData(std::shared_ptr<const Quotation_SortResponseVO>(
          response, r.as<Quotation_SortResponseVO>()));
      break;
    case Quotation_MarketSortResponseVO::kProtocolType:
      receiveMarketSort(std::shared_ptr<const Quotation_MarketSortResponseVO>(
          response, r.as<Quotation_MarketSortResponseVO>()));
      break;
    default:
      break;  // the heartbeat and the dictionaries: nothing to keep
  }
}

// An empty market table marks the first answer: records are created, the configured markets are
// sorted into issue, quote and time-bargain lists, and the display lists are adjusted. A filled
// table means only the records are refreshed. Both paths end by reporting the connection.
void Quotation_MemoryData::receiveMarketInfo(const Quotation_MarketInfoResponseVO& answer) {
  // Writes only these three fields, so a refresh after a reconnection leaves a record's clock,
  // trade sections and property stamp as they were.
  const auto fill = [](Quotation_MarketData& record, const Quotation_MarketInfo& info) {
    record.marketName = info.marketName;
    record.marketType = static_cast<std::uint64_t>(info.marketType);
    record.commodityNum = info.commodityNum;
  };
  if (!caches_.marketDataTable()->empty()) {
    // A reconnection: refresh the market records, leave the lists alone.
    for (const Quotation_MarketInfo& info : answer.marketInfoArray)
      caches_.updateMarket(info.marketID.value_or(""), [&](Quotation_MarketData& r) { fill(r, info); });
  } else {
    Quotation_MarketLists lists = *marketLists();
    std::set<std::string> legal;
    for (const Quotation_MarketInfo& info : answer.marketInfoArray) {
      const std::string id = info.marketID.value_or("");
      caches_.updateMarket(id, [&](Quotation_MarketData& r) {
        r = Quotation_MarketData{};
        r.marketID = id;
        fill(r, info);
      });
      // A market is legal when the server names it and the configured set holds it too; one side
      // alone is not enough.
      if (lists.hqMarketIDSet.count(id) != 0) legal.insert(id);
    }
    // Taken after the loop above, because the mode lookup below needs the market types this answer
    // has just filled in.
    const auto market = caches_.marketDataTable();
    std::vector<std::string> issue, quote, timebargain;
    std::vector<std::size_t> legalRecords;  // positions in hqMarketInfoArray, once per matching entry
    for (std::size_t i = 0; i < lists.hqMarketInfoArray.size(); ++i) {
      Quotation_MarketInformation& record = lists.hqMarketInfoArray[i];
      // Saves the configured text before the loop rewrites hqi; a record without hqi gets an empty
      // backup as well.
      record.backupsHqi = record.hqi;
      if (!record.hqi) continue;
      std::vector<std::string> entries = platform::numtext::components(*record.hqi, ';');
      // Entries have the form mode|market and are taken by reference so that a mode can be
      // corrected in place. With both markets legal and 13 of server type 3, "4|12;x|13" puts 12
      // in timebargain and 13 in quote, and is joined again as "4|12;3|13".
      for (std::string& entry : entries) {
        const auto parts = platform::numtext::components(entry, '|');
        // Skipped entries stay in the list, so the join below writes them back unchanged.
        if (parts.size() != 2 || legal.count(parts[1]) == 0) continue;
        const std::string& mode = parts[0];
        const std::string& q = parts[1];
        legalRecords.push_back(i);
        if (mode == "4") {
          timebargain.push_back(q);
        } else if (mode == "3") {
          quote.push_back(q);
        } else if (mode == "1") {
          issue.push_back(q);
        } else {
          // An unknown mode takes the one the server's market type implies.
          const auto it = market->find(q);
          // Server types and trade modes are numbered differently: type 3 becomes mode 3, type 2
          // mode 1 and type 1 mode 4. With another type the entry keeps its text and joins none of
          // the three lists, though its record already counts as legal.
          const std::uint64_t type = it == market->end() ? 0 : it->second->marketType;
          if (type == 3) {
            quote.push_back(q);
            entry = "3|" + q;
          } else if (type == 2) {
            issue.push_back(q);
            entry = "1|" + q;
          } else if (type == 1) {
            timebargain.push_back(q);
            entry = "4|" + q;
          }
        }
      }
      record.hqi = join(entries, ';');
    }
    lists.allLegalMarketArray.clear();
    // Copied only now, when hqi has its final text; a copy made at the match would miss later
    // corrections. A record with two matching entries appears twice.
    for (std::size_t i : legalRecords) lists.allLegalMarketArray.push_back(lists.hqMarketInfoArray[i]);
    lists.issueMarket = issue;
    lists.quoteMarket = quote;
    lists.timebargainMarket = timebargain;
    setMarketLists(std::move(lists));

    // The index market goes first in the issue display list, once per user.
    std::vector<std::string> issueDisplay = Quotation_StoreSettings::displayMarket("1");
    if (contains(issue, "99992") && !Quotation_StoreSettings::getIndexFlag()) {
      // The flag is set even when the market was already in the list, so later runs no longer
      // insert it.
      if (!contains(issueDisplay, "99992")) issueDisplay.insert(issueDisplay.begin(), "99992");
      Quotation_StoreSettings::setIndexFlag(true);
    }
    modifySandboxMarketWithAllMarket(issue, issueDisplay, "1");
    modifySandboxMarketWithAllMarket(quote, Quotation_StoreSettings::displayMarket("3"), "3");
    modifySandboxMarketWithAllMarket(timebargain, Quotation_StoreSettings::displayMarket("4"), "4");
  }
  // Set before the notice is posted, so whoever handles the notice finds the connection already
  // marked.
  setConnectSuccessful(true);
  postOnMain(notices::kSocketConnect);
}

// Takes the display list by value because it is filtered in place. With allMarket {A, B, C} and a
// display list {C, X}, X is dropped; a signalMarketID of "-1" stores {C}, in the user's own order,
// and another value stores {A, B, C} whatever the user had chosen.
void Quotation_MemoryData::modifySandboxMarketWithAllMarket(const std::vector<std::string>& allMarket,
                                                            std::vector<std::string> displayMarket,
                                                            const std::string& tradeModeID) {
  std::erase_if(displayMarket, [&](const std::string& id) { return !contains(allMarket, id); });
  const bool singleMarketOff = startData()->signalMarketID == "-1";
  Quotation_StoreSettings::setDisplayMarket(tradeModeID, singleMarketOff ? displayMarket : allMarket);
}

void Quotation_MemoryData::receiveCommodityProperty(const Quotation_CommodityPropertyResponseVO& answer) {
  // An empty answer leaves the market's old stamp in place, and there would be no first record to
  // read the market from. That first record's market stands for the whole answer below.
  if (answer.commodityPropertyArray.empty()) return;
  caches_.mergeProperties(answer.commodityPropertyArray);
  // The answer's stamp goes with the next request of the market, so the
  // periodic code-table request asks only for what changed since.
  caches_.updateMarket(answer.commodityPropertyArray.front().marketID.value_or(""),
                       [&](Quotation_MarketData& r) {
                         r.preGetCommodityPropertyDate = answer.date;
                         r.preGetCommodityPropertyTime = answer.time;
                       });
  postOnMain(notices::kMyCommodityPageShouldReload);
  postOnMain(notices::kEditMyCommodityPageShouldReload);
  repaintDetailChart(kChartPages);
}

// The new quote replaces the stored one as a whole; fields are not merged. It is dropped only when
// both IDs are missing.
void Quotation_MemoryData::receiveQuote(const Quotation_QuoteResponseVO& answer) {
  const Quotation_Quote& q = answer.quote;
  if (!q.marketID && !q.commodityID) return;
  // Kept in a local because updateCommodity receives a raw pointer to it, which must stay valid
  // for the whole call; null means no commodity is in view.
  const auto cur = curCommodityInfo();
  caches_.updateCommodity(
      Quotation_CommodityInfo(q.marketID, q.commodityID),
      [&](Quotation_CommodityData& d) {
        d.quote = std::make_shared<const Quotation_Quote>(q);
        return true;
      },
      true, cur ? &*cur : nullptr);
  repaintDetailChart(kChartPages);
}

// Combines the market's trade sections with the commodity's own property. Either may be missing:
// an unknown market counts as having no sections, and an unknown property is passed on as null.
std::vector<Quotation_TradeSection> Quotation_MemoryData::sectionsOf(const Quotation_CommodityInfo& key) const {
  const auto market = caches_.marketData(key.marketID.value_or(""));
  const auto property = caches_.commodityProperty(key);
  static const std::vector<Quotation_TradeSection> none;
  return Quotation_CommonTools::GetTimeRange(market ? market->tradeSectionArray : none, property.get());
}

// Sections and interval are collected first, then the new points are merged with the stored line
// and the commodity's current quote. Points for a commodity that is not in view are stored too,
// but cause no repaint.
void Quotation_MemoryData::receiveMinLineData(const Quotation_MinDataResponseVO& answer) {
  if (answer.minDataArray.empty()) return;
  const Quotation_CommodityInfo key(answer.marketID, answer.commodityID);
  const auto sections = sectionsOf(key);
  const std::int32_t interval = minlineInterval();
  const auto cur = curCommodityInfo();
  caches_.updateCommodity(
      key,
      [&](Quotation_CommodityData& d) {
        d.minLineArray = shared(Quotation_FeedMerge::mergeMinData(orEmpty(d.minLineArray), answer.minDataArray,
                                                                  sections, interval, d.quote.get()));
        return true;
      },
      true, cur ? &*cur : nullptr);
  if (cur == key) repaintDetailChart(kChartPages);
}

// Bills are merged into the bill list first; then, for the commodity in view, the chart on screen
// is extended from the same bills, and finally the market clock is moved on. The chart list to
// extend depends on the open page.
void Quotation_MemoryData::receiveBillData(const Quotation_BillDataResponseVO& answer) {
  // Bills feed the open detail screen only; without one they are dropped.
  if (answer.billDataArray.empty() || !hasCommodityDetailVC()) return;
  const Quotation_CommodityInfo key(answer.marketID, answer.commodityID);
  const std::string marketID = answer.marketID.value_or("");
  const unsigned page = detailPage();
  const std::uint64_t cycle = detailKLineCycle();
  const auto cur = curCommodityInfo();
  // Charts are built from bills only if the answer asks for it and belongs to the commodity in
  // view; otherwise just the bill list changes.
  const bool derive = answer.isJoinCalculate && cur == key;
  const auto market = caches_.marketData(marketID);
  const auto sections = derive ? sectionsOf(key) : std::vector<Quotation_TradeSection>{};
  const std::int32_t interval = minlineInterval();

  caches_.updateCommodity(
      key,
      [&](Quotation_CommodityData& d) {
        // Copied before the merge, since afterwards the end of the list may already be one of the
        // new bills. It stays unset when no bill was stored.
        std::optional<Quotation_BillData> lastBill;
        if (d.billDataArray && !d.billDataArray->empty()) lastBill = d.billDataArray->back();
        d.billDataArray = Quotation_BillList::merged(d.billDataArray, answer.billDataArray);
        // Created even when nothing is derived; the minute-line branch below dereferences this
        // pointer and relies on it being set.
        if (!d.minLineArray) d.minLineArray = shared(std::vector<Quotation_MinLineData>{});
        if (!derive) return true;
        // On the K-line page, cycles 4 to 7 extend min5KLine, the same list that receiveKLine
        // fills for type 5. Other cycles leave the bars alone.
        if (page == Quotation_PageCode::kKLine && cycle >= 4 && cycle <= 7) {
          Quotation_FeedMerge::Min5Context context;
          context.sections = sections;
          // Missing records fall back to neutral values: 0 for the clock and yesterday's balance
          // price, 1 for the unit.
          context.marketDate = market ? market->date : 0;
          context.marketTime = market ? market->time : 0;
          context.yesterBalancePrice = d.quote ? d.quote->yesterBalancePrice : 0;
          context.lastBill = lastBill;
          const auto property = caches_.commodityProperty(key);
          context.unit = property ? property->unit : 1;
          d.min5KLine = shared(
              Quotation_FeedMerge::makeMin5KLineByBill(orEmpty(d.min5KLine), answer.billDataArray, context));
        } else if (page == Quotation_PageCode::kMinLine) {
          d.minLineArray = shared(Quotation_FeedMerge::makeMinLineDataByBill(
              *d.minLineArray, answer.billDataArray, sections, interval));
        }
        return true;
      },
      true, cur ? &*cur : nullptr);

  if (market) {
    // The clock is worked out from the record read at the start, and written back only if the
    // bills changed it, which spares the cache a needless update.
    const Quotation_FeedMerge::MarketClock before{market->date, market->time};
    const auto after = Quotation_FeedMerge::advanceMarketClock(before, answer.billDataArray);
    if (!(after == before))
      caches_.updateMarket(marketID, [&](Quotation_MarketData& r) {
        r.date = after.date;
        r.time = after.time;
      });
  }
  repaintDetailChart(kAnyPage);
}

// Replaces the sections of one market. They feed sectionsOf, so a chart of that market may need a
// different time axis and is repainted, whichever of its commodities is shown.
void Quotation_MemoryData::receiveTradeSection(const Quotation_TradeSectionResponseVO& answer) {
  const std::string marketID = answer.marketID.value_or("");
  caches_.updateMarket(marketID, [&](Quotation_MarketData& r) { r.tradeSectionArray = answer.tradeSetionArray; });
  if (curMarketID() == marketID) repaintDetailChart(kChartPages);
}

// Sets the clock outright, replacing whatever receiveBillData had advanced it to.
void Quotation_MemoryData::receiveDateTime(const Quotation_DateTimeResponseVO& answer) {
  caches_.updateMarket(answer.marketID.value_or(""), [&](Quotation_MarketData& r) {
    r.date = answer.date;
    r.time = answer.time;
  });
}

// Commodity data and trade sections go for all markets, whichever one the answer names. Its market
// ID only decides whether the open detail chart is restarted.
void Quotation_MemoryData::receiveClear(const Quotation_ClearResponseVO& answer) {
  caches_.clearCommodityData();
  // Only the sections are emptied; the records stay, so a later market answer still finds a filled
  // table and refreshes it.
  caches_.updateEveryMarket([](Quotation_MarketData& r) { r.tradeSectionArray.clear(); });
  const auto cur = curCommodityInfo();
  if (!cur || !cur->marketID) return;  // no commodity in view: nothing to ask for again
  setCurMarketID(*cur->marketID);
  if (answer.marketID != cur->marketID || !hasCommodityDetailVC()) return;
  // The detail chart's refresh thread starts again a second later with fresh
  // requests; the receive thread does not wait for it.
  platform::dispatch::mainQueue().async([weak = weak_from_this()] {
    // The store may be gone or disposed by the time the main queue gets here, so it is held weakly
    // and checked again.
    const auto store = weak.lock();
    if (!store || store->isDisposed()) return;
    const auto screen = store->commodityDetailVC();
    Quotation_ChartView* view = screen ? screen->getCurMainView() : nullptr;
    Quotation_ChartPage* graph = view ? view->mainGraph() : nullptr;
    if (!graph) return;
    graph->threadClose();
    platform::dispatch::after(std::chrono::seconds(1), [weak, screenWeak = std::weak_ptr(screen)] {
      const auto again = weak.lock();
      const auto shown = screenWeak.lock();
      // A second has passed: restart only if the same screen is still the open one. Its main view
      // is fetched anew below, as it may have changed meanwhile.
      if (!again || again->isDisposed() || !shown || again->commodityDetailVC() != shown) return;
      if (Quotation_ChartView* v = shown->getCurMainView())
        if (Quotation_ChartPage* g = v->mainGraph()) g->resetThread();
    });
  });
}

// The new list replaces the old one whole. An empty answer changes nothing, so it cannot be used
// to clear the list.
void Quotation_MemoryData::receiveMyCommodity(const Quotation_MyCommodityResponseVO& answer) {
  if (answer.myCommodityArray.empty()) return;
  caches_.updatePageInfo([&](Quotation_PageInfo& info) { info.myCommodityDataArray = shared(answer.myCommodityArray); });
  postOnMain(notices::kMyCommodityPageShouldReload);
}

// The type selects the list to merge into: 0 for day, 5 for five-minute and 2 for month bars.
// Other types store no bars.
void Quotation_MemoryData::receiveKLine(const Quotation_KLineResponseVO& answer) {
  const Quotation_CommodityInfo& key = answer.commodityInfo;
  const auto cur = curCommodityInfo();
  caches_.updateCommodity(
      key,
      [&](Quotation_CommodityData& d) {
        const auto& bars = answer.kLineDataArray;
        switch (answer.kLineType) {
          case 0:
            d.dayKLine = shared(Quotation_CommonTools::CopyKLineData(bars, orEmpty(d.dayKLine)));
            // Zero means no file number is kept yet, so the first non-zero one stays: after 12, an
            // answer carrying 11 leaves 12 in place. The five-minute number follows the same rule,
            // and month bars keep none.
            if (d.preDayKLineFileNo == 0) d.preDayKLineFileNo = answer.preFileNO;
            break;
          case 5:
            d.min5KLine = shared(Quotation_CommonTools::CopyKLineData(bars, orEmpty(d.min5KLine)));
            if (d.preMin5KLineFileNo == 0) d.preMin5KLineFileNo = answer.preFileNO;
            break;
          case 2:
            d.monthKLine = shared(Quotation_CommonTools::CopyKLineData(bars, orEmpty(d.monthKLine)));
            break;
          default:
            break;
        }
        return true;
      },
      true, cur ? &*cur : nullptr);
  if (cur == key) repaintDetailChart(Quotation_PageCode::kKLine);
}

void Quotation_MemoryData::receiveSortData(const std::shared_ptr<const Quotation_SortResponseVO>& answer) {
  const std::string cur = curMarketID();
  // The first entry's market stands for the whole answer; one for a market the user has left is
  // dropped, as is any answer while no market is current.
  if (answer->sortArray.empty() || cur.empty() || answer->sortArray.front().marketID != cur) return;
  caches_.updatePageInfo([&](Quotation_PageInfo& info) { info.sortResponseVO = answer; });
  // The answer travels with its notice: a burst of answers reaches the list
  // whole and in order, where the kept one would only be the last.
  postOnMain(notices::kPageShouldReload, {{notices::kSortResponseKey, answer}});
}

// Unlike receiveSortData, this does not compare the answer with the current market; only an empty
// one is dropped.
void Quotation_MemoryData::receiveMarketSort(const std::shared_ptr<const Quotation_MarketSortResponseVO>& answer) {
  if (answer->marketSortArray.empty()) return;
  caches_.updatePageInfo([&](Quotation_PageInfo& info) { info.marketSortDataResponseVO = answer; });
  postOnMain(notices::kMarketSortShouldReload, {{notices::kMarketSortResponseKey, answer}});
}
