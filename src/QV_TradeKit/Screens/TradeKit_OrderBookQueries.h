#pragma once

// What the query screens of an order-book module (time-bargain, turn-date)
// are bound by. A module names itself once, in a traits struct derived from
// TradeKit_OrderBookQueryTraits:
//
//   struct Timebargain_QueryTraits
//       : TradeKit_OrderBookQueryTraits<Timebargain_QueryTraits, Timebargain_Module, Timebargain_MemoryData,
//                                       QV_TimebargainSelectItemsUtil, "QV_Timebargain", "timebargain",
//                                       "Timebargain_"> {
//     static TradeKit_ScreenModule screenModule() { return Timebargain_screenModule(); }
//     static constexpr const char* kConditionRefreshNotification = Timebargain_Module::kConditionOrderNotification;
//   };
//
// and the kit's query screens (TradeKit_QueryOrderOf, TradeKit_QueryConditionOf,
// TradeKit_QueryTradeOf, TradeKit_QueryHoldingsOf, and through
// TradeKit_OrderBookFirmInfoTraits / TradeKit_OrderBookCommodityInfoTraits
// the funds and commodity terms) take from it their list screen, filter, row
// texts, cell, records, requests and names. A screen's names come from the
// three prefixes: its class and storyboard name ("QV_Timebargain" +
// "TradeQueryVC"), its root view's ("timebargain" + "TradeQuery") and its
// title's text key ("Timebargain_" + "TradeQuery"). What the two modules do
// differently is a member the derived traits set (each with the
// time-bargain's value as the default):
//   kFilterRowHeight  the drop-down's row height (0: the kit's 33; turn-date 30)
//   kTurnFees         trade rows show the swap fee, the funds the turn figures
//   kHoldingAges      holdings by commodity are per age (today's, earlier):
//                     an age filter, the age on each row, the closing buttons
//                     named by it, the age handed to the order screen
//   kCloseSellRgb, kCloseBuyRgb  the holdings' closing buttons
// Main thread.

#include <QColor>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryCell.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookOptionLists.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookTools.h"
#include "QV_TradeKit/Tools/TradeKit_QueryRows.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Storyboard.h"

// A name as a template argument: TradeKit_NameText{"QV_Timebargain"}.
template <std::size_t N>
struct TradeKit_NameText {
  char text[N]{};
  constexpr TradeKit_NameText() = default;
  constexpr TradeKit_NameText(const char (&name)[N]) {  // NOLINT: made from a literal on purpose
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

// `Head` followed by `Tail`, kept for the program's run (`.text`).
template <TradeKit_NameText Head, TradeKit_NameText Tail>
inline constexpr auto TradeKit_joinedName = [] {
  TradeKit_NameText<sizeof(Head.text) + sizeof(Tail.text) - 1> joined;
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < sizeof(Head.text); ++i) joined.text[at++] = Head.text[i];
  for (std::size_t i = 0; i < sizeof(Tail.text); ++i) joined.text[at++] = Tail.text[i];
  return joined;
}();

// The rows of a list reply (resultList.recs), or none.
template <class Reply>
auto TradeKit_recsOf(const Reply& reply) {
  using Rows = std::remove_cvref_t<decltype(*reply.resultList->recs)>;
  if (!reply.resultList || !reply.resultList->recs) return Rows{};
  return *reply.resultList->recs;
}

// The drop-down filter of an order-book list: "all" first, then the
// module's sides (1 buy, 2 sell) or the entries of its extra list
// `extraList` (turn-date's holding ages: 1 today, 2 earlier), `width` wide
// with rows `rowHeight` high (0: the drop-down's own). Without the module's
// lists every row passes.
class TradeKit_OrderBookFilter : public TradeKit_SideFilter {
 public:
  TradeKit_OrderBookFilter(TradeKit_OrderBookOptionLists& lists, double rowHeight, const char* extraList = nullptr,
                           double width = 80);
  bool passesNumber(std::int64_t key) const { return passesKey(TradeKit_SelectKey{key}); }
};

// The live module's commodity names and option texts (empty lists when none is open).
template <class State, class Lists>
struct TradeKit_OrderBookRowTexts : TradeKit_RowTexts {
  static TradeKit_OrderBookRowTexts current() {
    TradeKit_OrderBookRowTexts texts;
    const auto state = State::current();
    decltype(state->commodities()) commodities;
    if (state) commodities = state->commodities();
    texts.commodityName = namesOf(commodities);
    TradeKit_OrderBookOptionLists& lists = Lists::lists();
    texts.orderTypes = lists.getOrderTypeSelectItems().value_or(TradeKit_SelectItems{});
    texts.orderStates = lists.getOrderStateSelectItems().value_or(TradeKit_SelectItems{});
    texts.sides = lists.getBSFlagSelectItems().value_or(TradeKit_SelectItems{});
    texts.conditionStates = lists.getConditionOrderStateSelectItems().value_or(TradeKit_SelectItems{});
    return texts;
  }
};

// A list screen of the module's query menu, on the module's live state
// (`state_`); its rows are `folded` high, `unfolded` when unfolded (toggleRow).
template <class Q>
class TradeKit_OrderBookQueryListVC : public TradeKit_QueryListVC {
 public:
  TradeKit_OrderBookQueryListVC(std::shared_ptr<platform::Clock> clock, std::string rootName, std::string tableName,
                                bool pagesOlder = false, double folded = 122, double unfolded = 122)
      : TradeKit_QueryListVC(Q::screenModule(), std::move(clock), std::move(rootName), std::move(tableName),
                             pagesOlder),
        state_(Q::State::current()),
        folded_(folded),
        unfolded_(unfolded) {}

  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return expandedRows().isLong(path.section) ? unfolded_ : folded_;
  }

 protected:
  // What a list does on loading: the title of `titleKey`, the drop-down
  // `filter` when there is one (a choice lists again with `relist`), the
  // reload on the notifications `names`, the rows as they stand, the query.
  void loadList(const char* titleKey, TradeKit_SideFilter* filter, std::initializer_list<const char*> names,
                const std::function<void()>& relist) {
    setLogoTitle(Q::text(titleKey));
    filter_ = filter;
    if (filter_) filter_->install(*this, view(), relist);
    observe(names);
    relist();
    query();
  }
  // The drop-down closes when the list shows again.
  void viewWillAppear(bool animated) override {
    TradeKit_QueryListVC::viewWillAppear(animated);
    if (filter_) filter_->hide();
  }

  std::shared_ptr<typename Q::State> state_;

 private:
  double folded_;
  double unfolded_;
  TradeKit_SideFilter* filter_ = nullptr;
};

// A query row over the module's texts (TradeKit_QueryCell).
template <class Module>
class TradeKit_OrderBookQueryCell : public TradeKit_QueryCell {
 public:
  TradeKit_OrderBookQueryCell(platform::ui::TableView& table, const char* identifier,
                              const std::function<void(TradeKit_QueryCell&)>& build)
      : TradeKit_QueryCell(table, Module::kBundleName, identifier, build) {}
};

// The binding of a module's query screens (see the top of this file).
// `Derived` gives screenModule() and kConditionRefreshNotification, and may
// set the members that differ.
template <class Derived, class ModuleT, class StateT, class ListsT, TradeKit_NameText ScreenPrefix,
          TradeKit_NameText ViewPrefix, TradeKit_NameText TextPrefix>
struct TradeKit_OrderBookQueryTraits {
  using Module = ModuleT;
  using State = StateT;
  using Lists = ListsT;
  using Tools = TradeKit_OrderBookTools<Module, State>;
  using ListVC = TradeKit_OrderBookQueryListVC<Derived>;
  using Texts = TradeKit_OrderBookRowTexts<State, Lists>;
  using Cell = TradeKit_OrderBookQueryCell<Module>;
  using Row = typename Module::CommodityRow;
  using SearchFinish = std::function<void(const std::optional<Row>&)>;
  using OrderRecord = typename Module::OrderRow;
  using OrderQueryRequest = typename Module::OrderQueryRequest;
  using OrderQueryReply = typename Module::OrderQueryReply;
  using ConditionQueryRequest = typename Module::ConditionOrderQueryRequest;
  using ConditionQueryReply = typename Module::ConditionOrderQueryReply;

  // A screen's class and storyboard name, root view name and title key.
  template <TradeKit_NameText Tail>
  static constexpr const char* screenName = TradeKit_joinedName<ScreenPrefix, Tail>.text;
  template <TradeKit_NameText Tail>
  static constexpr const char* viewName = TradeKit_joinedName<ViewPrefix, Tail>.text;
  template <TradeKit_NameText Tail>
  static constexpr const char* titleKey = TradeKit_joinedName<TextPrefix, Tail>.text;

  static constexpr const char* kOrderRootName = viewName<"OrderQuery">;
  static constexpr const char* kOrderQueryName = screenName<"OrderQueryVC">;
  static constexpr const char* kOrderTitleKey = titleKey<"OrderQuery">;
  static constexpr const char* kConditionRootName = viewName<"ConditionOrderQuery">;
  static constexpr const char* kConditionQueryName = screenName<"ConditionOrderQueryVC">;
  static constexpr const char* kConditionTitleKey = titleKey<"ConditionOrderQuery">;

  static constexpr double kFilterRowHeight = 0;
  static constexpr bool kTurnFees = false;
  static constexpr bool kHoldingAges = false;
  static constexpr QRgb kCloseSellRgb = 0x2970d6;
  static constexpr QRgb kCloseBuyRgb = 0xe93038;

  // The filter of a list: sides, or (`byAge`) the holding ages.
  class Filter : public TradeKit_OrderBookFilter {
   public:
    explicit Filter(bool byAge = false)
        : TradeKit_OrderBookFilter(Lists::lists(), Derived::kFilterRowHeight, byAge ? ageList() : nullptr,
                                   byAge ? 100 : 80) {}

   private:
    static const char* ageList() {
      if constexpr (Derived::kHoldingAges)
        return Lists::kSelectTypeList;
      else
        return nullptr;
    }
  };

  // The module bundle's text of `key`.
  static QString text(const char* key) { return platform::ui::Bundle::named(Module::kBundleName).text(key); }
  template <class Reply>
  static auto recsOf(const Reply& reply) {
    return TradeKit_recsOf(reply);
  }

  // Opens the quotation of `commodityID` through the trade manager's bridge,
  // pushed on `screen`'s navigation stack without the bottom bar.
  static void openQuotation(platform::ui::ViewController& screen, const std::string& commodityID) {
    if (const auto state = State::current()) TradeKit_openQuotation(screen, *state, Module::kTradeModeID, commodityID);
  }

  // Presents the module's commodity search (its commodities and recent
  // choices, as the order screens present it) full screen over `screen`;
  // `finish` gets the commodity chosen, or nothing when it closed without one.
  static void presentCommoditySearch(platform::ui::ViewController& screen, SearchFinish finish) {
    using Search = TradeKit_RecordSearchViewController<Row>;
    auto search = std::make_shared<Search>(Derived::screenModule(), QString::fromLatin1(Module::kSearchLayout),
                                           TradeKit_orderBookShelf<State>());
    search->setSearchFinishBlock([finish = std::move(finish)](const std::optional<Row>& pick) {
      if (finish) finish(pick);
    });
    search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    screen.presentViewController(std::move(search), true);
  }
};

// The funds query's binding (TradeKit_FirmInfoQueryOf): "firm_info" of the
// module, the turn figures where the module turns.
template <class Q, class BaseVC>
struct TradeKit_OrderBookFirmInfoTraits : Q {
  using Base = BaseVC;
  using Request = typename Q::Module::FirmInfoRequest;
  using Reply = typename Q::Module::FirmInfoReply;
  static constexpr const char* kIdentifier = Q::template screenName<"FirmInfoQueryVC">;
  static constexpr const char* kObjectName = Q::template viewName<"FirmInfo">;
  static constexpr const char* kTitleKey = Q::template titleKey<"FirmInfo">;
  static constexpr bool kTurnFigures = Q::kTurnFees;
};

// The commodity terms' binding (TradeKit_CommodityInfoQueryOf).
template <class Q, class BaseVC>
struct TradeKit_OrderBookCommodityInfoTraits : Q {
  using Base = BaseVC;
  static constexpr const char* kIdentifier = Q::template screenName<"CommodityInfoQueryVC">;
  static constexpr const char* kObjectName = Q::template viewName<"CommodityInfo">;
  static constexpr const char* kTitleKey = Q::template titleKey<"CommodityInfo">;
};

// Registers the query menu `Menu` in `storyboard` and each of `Screens` in
// the storyboard of its kIdentifier. Main thread; more calls change nothing.
template <class Menu, class... Screens>
void TradeKit_registerOrderBookQueries(const std::string& storyboard) {
  using platform::ui::Storyboard;
  const auto registered = Storyboard::registeredScreens();
  const std::pair<std::string, std::string> menu(storyboard, Menu::kIdentifier);
  if (std::find(registered.begin(), registered.end(), menu) != registered.end()) return;
  Storyboard::registerScreen(menu.first, menu.second, [] { return std::make_shared<Menu>(); });
  (Storyboard::registerScreen(Screens::kIdentifier, Screens::kIdentifier, [] { return std::make_shared<Screens>(); }),
   ...);
}
