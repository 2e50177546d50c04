/*
 * Shows one commodity's terms as a table and queries them again whenever another commodity is
 * picked. Loading the view builds an empty table from the term list; once loaded, the screen
 * chooses its starting commodity and sends the first query. An accepted reply with rows is turned
 * into texts and written to the table by position, so the term list and termsOf() must keep the
 * same order. Replies and picks arrive later, and a shared liveness flag tells them whether the
 * screen is still there.
 */
#pragma once

// The commodity information query of an order-book module: the 27 terms of
// one commodity ("commodity_query") in three panels of caption / value
// rows. The commodity is the trader's remembered one (while listed in
// force), else the first listed; the search button chooses another, which
// is remembered when the screen goes. A reply without rows leaves the terms
// shown. `Traits` gives:
//   Base, State, Module (CommodityRow, CommodityQueryRequest/Reply), Tools
//   (the error tool), text(key) (the module's bundle text),
//   presentCommoditySearch(screen, finish), kIdentifier (also the query's
//   log name), kObjectName (the root view's), kTitleKey (the title's text).
// Main thread.

#include <QColor>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

// The base class depends on Traits, so its members must be reached through this-> or
// Traits::Base::; a bare name would not be looked up there.
template <class Traits>
class TradeKit_CommodityInfoQueryOf : public Traits::Base {
 public:
  using Row = typename Traits::Module::CommodityRow;
  using Request = typename Traits::Module::CommodityQueryRequest;
  using Reply = typename Traits::Module::CommodityQueryReply;

  static constexpr const char* kIdentifier = Traits::kIdentifier;
  static constexpr const char* kGuideFlagKey = "isFirstGotoCommodityInfoQuery";

  // The value labels' names, in the order of the 27 terms.
  static const std::vector<std::string>& valueNames() {
    // Built from kTerms on the first call and shared by all screens of the same Traits, so names
    // and captions can't fall out of step.
    static const std::vector<std::string> kNames = [] {
      std::vector<std::string> names;
      for (const auto& term : kTerms) names.emplace_back(term.name);
      return names;
    }();
    return kNames;
  }

  // The 27 texts of a commodity's terms.
  static std::vector<QString> termsOf(const Row& c) {
    // Prices go to the formatter without an algorithm, while margins and fees go with the code of
    // the algorithm they are charged by.
    const auto plain = [](const velk::Text& value) { return qs(TradeKit_algorithmText(value, std::nullopt)); };
    const auto under = [](const velk::Text& value, const velk::Text& algorithm) {
      return qs(TradeKit_algorithmText(value, algorithm));
    };
    const auto asIs = [](const velk::Text& value) { return qs(value.value_or("")); };
    // Position decides the label: entry 11, the buy margin, lands in the label named by
    // kTerms[11]. A term added or moved here must be added or moved at the same place in kTerms,
    // and the panel limits in loadView() checked.
    return {asIs(c.commodityName),
            asIs(c.commodityID),
            byCode(c.commodityStatus, {{0, "CommodityInfo_currentlyValid"}, {1, "CommodityInfo_historySettle"},
                                       {2, "CommodityInfo_suspendTrade"}}),
            asIs(c.settleDate),
            plain(c.lastPrice),
            plain(c.downLim),
            plain(c.upLim),
            plain(c.spreadPrice),
            asIs(c.tradeUnit),
            asIs(c.spreadQuantity),
            algorithm(c.marginAlgorithm),
            under(c.buyMargin, c.marginAlgorithm),
            under(c.sellMargin, c.marginAlgorithm),
            byCode(c.tradeMode, {{0, "CommodityInfo_standard"}, {1, "CommodityInfo_buyOnly"},
                                 {2, "CommodityInfo_sellOnly"}, {3, "CommodityInfo_buyOnly_CS"},
                                 {4, "CommodityInfo_sellOnly_CS"}}),
            byCode(c.settleWay, {{0, "CommodityInfo_unavailable"}, {1, "CommodityInfo_available"}}),
            algorithm(c.tradeFeeAlgorithm),
            under(c.buyTradeFee, c.tradeFeeAlgorithm),
            under(c.sellTradeFee, c.tradeFeeAlgorithm),
            under(c.buyHistoryTradeFee, c.tradeFeeAlgorithm),
            under(c.sellHistoryTradeFee, c.tradeFeeAlgorithm),
            under(c.buyTodayTradeFee, c.tradeFeeAlgorithm),
            under(c.sellTodayTradeFee, c.tradeFeeAlgorithm),
            under(c.buyForceTradeFee, c.tradeFeeAlgorithm),
            under(c.sellForceTradeFee, c.tradeFeeAlgorithm),
            algorithm(c.settleFeeAlgorithm),
            under(c.settleBuyFee, c.settleFeeAlgorithm),
            under(c.settleSellFee, c.settleFeeAlgorithm)};
  }

  // The state is taken once, here. If there is none, the screen still opens, but it sends no query
  // and remembers no commodity.
  TradeKit_CommodityInfoQueryOf() : state_(Traits::State::current()) {}
  // Cleared before the members and the base go, so a callback that still reaches the flag during
  // teardown sees false.
  ~TradeKit_CommodityInfoQueryOf() override { *alive_ = false; }

  const std::string& currentCommodityID() const { return currentCommodityID_; }
  // There is no table before loadView(), and the answer is then empty text.
  QString value(const std::string& name) const { return table_ ? table_->value(name) : QString(); }

  void sendRequest() {
    // Leaves before the indicator is shown, as no reply would come to hide it.
    if (!state_) return;
    auto request = state_->template newRequest<Request>();
    request->commodityID = currentCommodityID_;
    TradeKit_sendQuery<Reply>(Traits::Tools::tool(), state_, request, alive_, Traits::kIdentifier,
                              [this](const TradeKit_Exchange<Reply>& answer) {
                                // Hidden before any of the early returns below, so a refused or
                                // empty reply frees the screen too.
                                this->hideActivityIndicatorView();
                                if (!answer.accepted()) return;
                                const auto& list = answer.reply->resultList;
                                // The list, its rows and the first row can each be absent; all
                                // three are checked before front() is called.
                                if (!list || !list->recs || list->recs->empty()) return;  // the terms shown stay
                                // Only the first record is shown, whatever else the reply holds.
                                const std::vector<QString> terms = termsOf(list->recs->front());
                                for (std::size_t i = 0; i < terms.size(); ++i)
                                  table_->setValue(valueNames()[i], terms[i]);
                              });
    this->showActivityIndicatorView();
  }

  void searchCommodityInfo() {
    // The search can finish after this screen has gone. A weak reference lets the callback find
    // that out without keeping the flag alive.
    std::weak_ptr<bool> alive = alive_;
    Traits::presentCommoditySearch(*this, [this, alive](const std::optional<Row>& pick) {
      const auto held = alive.lock();
      if (!held || !*held || !pick) return;
      // Set before the query is answered, so this is the commodity asked for. If the query fails,
      // the table still shows the previous one, yet the new one is what gets remembered.
      currentCommodityID_ = pick->commodityID.value_or("");
      sendRequest();
    });
  }

 protected:
  void loadView() override {
    auto* root = new platform::ui::View;
    root->setObjectName(QString::fromLatin1(Traits::kObjectName));
    root->setBackgroundColor(QColor(255, 255, 255));
    root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
    std::vector<TradeKit_CaptionValueTable::Panel> panels(3);
    // Rows 0 to 9 go to the first panel, 10 to 14 to the second and 15 to 26 to the third: the
    // sell margin, row 12, is below 15 but not below 10, so it goes to the second.
    for (std::size_t i = 0; i < valueNames().size(); ++i)
      panels[i < 15 ? (i < 10 ? 0 : 1) : 2].push_back({Traits::text(kTerms[i].caption), valueNames()[i]});
    // Must exist before the first query goes out, because the reply writes straight into it;
    // viewDidLoad() sends that query only after this method has run.
    table_ = std::make_unique<TradeKit_CaptionValueTable>(root, panels, QColor(230, 230, 230));
    this->setView(root);
  }

  void viewDidLoad() override {
    Traits::Base::viewDidLoad();
    this->setLogoTitle(Traits::text(Traits::kTitleKey));
    platform::ui::BarButtonItem search;
    search.title = Traits::text("querySearch");
    search.action = [this] { searchCommodityInfo(); };
    this->navigationItem().setRightBarButtonItem(search);
    if (state_) {
      // Kept in a local so that the list of codes and the status lookup below read the same set of
      // commodities.
      const auto commodities = state_->commodities();
      std::vector<std::string> ids;
      ids.reserve(commodities->list.size());
      for (const auto& commodity : commodities->list) ids.push_back(commodity.commodityID.value_or(""));
      currentCommodityID_ =
          TradeKit_infoQueryCommodity(state_->session().traderID, ids, [&](const std::string& id) {
            const auto* found = commodities->find(id);
            // In force means the text is exactly "0", the code termsOf() shows as currently valid.
            // An unset status, or a commodity no longer listed, fails the test.
            return found && found->commodityStatus.value_or("") == "0";
          });
    }
    // Comes last because it asks for the commodity chosen above; without a state it does nothing.
    sendRequest();
  }

  void viewDidAppear(bool animated) override {
    Traits::Base::viewDidAppear(animated);
    TradeKit_GuideOverlay::showOnce(kGuideFlagKey, {Traits::text("commodityInfoGuide")},
                                    QStringLiteral("commodityInfoFirstLoadView"));
  }

  void viewWillDisappear(bool animated) override {
    Traits::Base::viewWillDisappear(animated);
    // Stored under the trader's ID, which viewDidLoad() passes again to look the commodity up.
    if (state_) TradeKit_InfoQueryMemory::remember(state_->session().traderID, currentCommodityID_);
  }

 private:
  // Each term's caption key and value label, in the order of termsOf().
  struct Term {
    // A key into the module's bundle, not the caption itself.
    const char* caption;
    // The name the table files the value under, and the one value() expects.
    const char* name;
  };
  static constexpr Term kTerms[] = {
      {"termName", "commodityName"},           {"termID", "commodityID"},
      {"termStatus", "status"},                {"termSettleDate", "settleDate"},
      {"termLastPrice", "lastPrice"},          {"termDownLim", "downLim"},
      {"termUpLim", "upLim"},                  {"termSpreadPrice", "spreadPrice"},
      {"termTradeUnit", "tradeUnit"},          {"termSpreadQuantity", "spreadQuantity"},
      {"termMarginAlg", "marginAlgorithm"},    {"termBuyMargin", "buyMargin"},
      {"termSellMargin", "sellMargin"},        {"termTradeMode", "tradeMode"},
      {"termSettleWay", "settleWay"},          {"termFeeAlg", "tradeFeeAlgorithm"},
      {"termBuyFee", "buyTradeFee"},           {"termSellFee", "sellTradeFee"},
      {"termBuyHistoryFee", "buyHistoryTradeFee"}, {"termSellHistoryFee", "sellHistoryTradeFee"},
      {"termBuyTodayFee", "buyTodayTradeFee"}, {"termSellTodayFee", "sellTodayTradeFee"},
      {"termBuyForceFee", "buyForceTradeFee"}, {"termSellForceFee", "sellForceTradeFee"},
      {"termSettleFeeAlg", "settleFeeAlgorithm"}, {"termSettleBuyFee", "settleBuyFee"},
      {"termSettleSellFee", "settleSellFee"}};

  static QString qs(const std::string& text) { return QString::fromStdString(text); }

  // The text of a code; an absent (or empty) code, or one outside the table, shows nothing.
  static QString byCode(const velk::Text& code, std::initializer_list<std::pair<std::int64_t, const char*>> table) {
    // Tested apart because empty text would read as 0, which is a real code: an empty status would
    // otherwise show as currently valid.
    if (!code || code->empty()) return {};
    // Codes are matched as numbers, so a status of "2" shows the suspended text, and "7" matches
    // no entry and shows nothing.
    const std::int64_t key = TradeKit_int64Of(code);
    for (const auto& [value, textKey] : table)
      if (value == key) return Traits::text(textKey);
    return {};
  }

  static QString algorithm(const velk::Text& code) {
    // Margin, trade fee and settlement fee share these two codes; 0 is not one of them and shows
    // nothing.
    return byCode(code, {{1, "CommodityInfo_byPercent"}, {2, "CommodityInfo_byQuantity"}});
  }

  // Shared ownership keeps the state usable for as long as the screen exists.
  std::shared_ptr<typename Traits::State> state_;
  std::string currentCommodityID_;
  std::unique_ptr<TradeKit_CaptionValueTable> table_;
  // Callbacks hold this weakly and must find it both present and true before they touch the
  // screen.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
