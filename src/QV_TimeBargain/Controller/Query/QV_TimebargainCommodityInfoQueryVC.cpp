/*
 * Shows the trading terms of one commodity as a table of captions and values in three panels. The
 * view is built with empty values; once loaded, the screen picks a starting commodity and sends a
 * query, and the first row of an accepted reply fills the table. Three lists run in step: the
 * caption keys, the value names and the texts made by termsOf, so entry i of each stands for the
 * same term. A search replaces the commodity and queries again, and leaving the screen remembers
 * the commodity for the trader.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

// The terms' caption keys, in the order of valueNames().
const char* const kTbTermCaptions[] = {
    "termName",          "termID",          "termStatus",        "termSettleDate",     "termLastPrice",
    "termDownLim",       "termUpLim",       "termSpreadPrice",   "termTradeUnit",      "termSpreadQuantity",
    "termMarginAlg",     "termBuyMargin",   "termSellMargin",    "termTradeMode",      "termSettleWay",
    "termFeeAlg",        "termBuyFee",      "termSellFee",       "termBuyHistoryFee",  "termSellHistoryFee",
    "termBuyTodayFee",   "termSellTodayFee", "termBuyForceFee",  "termSellForceFee",   "termSettleFeeAlg",
    "termSettleBuyFee",  "termSettleSellFee"};

// The code arrives as text but is matched as a number against the table's keys. A code outside the
// table gives an empty string, so the term shows blank instead of a raw code: with the table of
// tbAlgorithm, "2" gives the by-quantity text and "3" gives nothing.
QString tbByCode(const velk::Text& code, std::initializer_list<std::pair<std::int64_t, const char*>> table) {
  const std::int64_t key = TradeKit_int64Of(code);
  for (const auto& [value, textKey] : table)
    if (value == key) return Timebargain_queryText(textKey);
  return {};
}

QString tbAlgorithm(const velk::Text& code) {
  return tbByCode(code, {{1, "CommodityInfo_byPercent"}, {2, "CommodityInfo_byQuantity"}});
}

}  // namespace

// The names are the keys under which the table stores its values, and their order is a contract:
// loadView pairs name i with caption key i, and sendRequest pairs it with text i of termsOf. A new
// term has to go into all three lists at the same place; 27 entries stand in each now.
const std::vector<std::string>& QV_TimebargainCommodityInfoQueryVC::valueNames() {
  static const std::vector<std::string> kNames = {
      "commodityName",       "commodityID",         "status",          "settleDate",       "lastPrice",
      "downLim",             "upLim",               "spreadPrice",     "tradeUnit",        "spreadQuantity",
      "marginAlgorithm",     "buyMargin",           "sellMargin",      "tradeMode",        "settleWay",
      "tradeFeeAlgorithm",   "buyTradeFee",         "sellTradeFee",    "buyHistoryTradeFee", "sellHistoryTradeFee",
      "buyTodayTradeFee",    "sellTodayTradeFee",   "buyForceTradeFee", "sellForceTradeFee", "settleFeeAlgorithm",
      "settleBuyFee",        "settleSellFee"};
  return kNames;
}

// Turns one reply record into display texts, in the order of valueNames(). The caller walks this
// result and indexes the names with the same counter, so a text added here without a name would
// read past the end of the names.
std::vector<QString> QV_TimebargainCommodityInfoQueryVC::termsOf(const Timebargain_CommodityQueryRepRecVO& c) {
  // Prices go through the kit's formatter with no algorithm, while the margins and fees below hand
  // over the algorithm code of their own group.
  const auto plain = [](const velk::Text& value) { return Timebargain_qs(TradeKit_algorithmText(value, std::nullopt)); };
  // The same amount can be a percentage or a sum per quantity, so it is formatted together with
  // the code that governs it: the margins with marginAlgorithm, the trade fees with
  // tradeFeeAlgorithm, the settlement fees with settleFeeAlgorithm.
  const auto under = [](const velk::Text& value, const velk::Text& algorithm) {
    return Timebargain_qs(TradeKit_algorithmText(value, algorithm));
  };
  // Fields shown unchanged; an absent one becomes an empty text.
  const auto asIs = [](const velk::Text& value) { return Timebargain_qs(value.value_or("")); };
  return {asIs(c.commodityName),
          asIs(c.commodityID),
          tbByCode(c.commodityStatus, {{0, "CommodityInfo_currentlyValid"}, {1, "CommodityInfo_historySettle"},
                                       {2, "CommodityInfo_suspendTrade"}}),
          asIs(c.settleDate),
          plain(c.lastPrice),
          plain(c.downLim),
          plain(c.upLim),
          plain(c.spreadPrice),
          asIs(c.tradeUnit),
          asIs(c.spreadQuantity),
          tbAlgorithm(c.marginAlgorithm),
          under(c.buyMargin, c.marginAlgorithm),
          under(c.sellMargin, c.marginAlgorithm),
          tbByCode(c.tradeMode, {{0, "CommodityInfo_standard"}, {1, "CommodityInfo_buyOnly"},
                                 {2, "CommodityInfo_sellOnly"}, {3, "CommodityInfo_buyOnly_CS"},
                                 {4, "CommodityInfo_sellOnly_CS"}}),
          tbByCode(c.settleWay, {{0, "CommodityInfo_unavailable"}, {1, "CommodityInfo_available"}}),
          tbAlgorithm(c.tradeFeeAlgorithm),
          under(c.buyTradeFee, c.tradeFeeAlgorithm),
          under(c.sellTradeFee, c.tradeFeeAlgorithm),
          under(c.buyHistoryTradeFee, c.tradeFeeAlgorithm),
          under(c.sellHistoryTradeFee, c.tradeFeeAlgorithm),
          under(c.buyTodayTradeFee, c.tradeFeeAlgorithm),
          under(c.sellTodayTradeFee, c.tradeFeeAlgorithm),
          under(c.buyForceTradeFee, c.tradeFeeAlgorithm),
          under(c.sellForceTradeFee, c.tradeFeeAlgorithm),
          tbAlgorithm(c.settleFeeAlgorithm),
          under(c.settleBuyFee, c.settleFeeAlgorithm),
          under(c.settleSellFee, c.settleFeeAlgorithm)};
}

QV_TimebargainCommodityInfoQueryVC::QV_TimebargainCommodityInfoQueryVC()
    : state_(Timebargain_MemoryData::current()) {}

// The search callback holds only a weak reference to this flag and tests its value before touching
// the screen. Writing false matters as well as releasing the pointer, since another holder could
// keep the flag itself in existence after the screen is gone.
QV_TimebargainCommodityInfoQueryVC::~QV_TimebargainCommodityInfoQueryVC() { *alive_ = false; }

void QV_TimebargainCommodityInfoQueryVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("timebargainCommodityInfo"));
  root->setBackgroundColor(QColor(255, 255, 255));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  std::vector<TradeKit_CaptionValueTable::Panel> panels(3);
  // Entries 0 to 9 go to the first panel, 10 to 14 to the second and 15 to 26 to the third, which
  // makes 10, 5 and 12 rows. Entry 12, sellMargin, therefore lands in the second panel. Inserting
  // a term earlier in the lists shifts these borders.
  for (std::size_t i = 0; i < valueNames().size(); ++i)
    panels[i < 15 ? (i < 10 ? 0 : 1) : 2].push_back({Timebargain_queryText(kTbTermCaptions[i]), valueNames()[i]});
  table_ = std::make_unique<TradeKit_CaptionValueTable>(root, panels, QColor(230, 230, 230));
  setView(root);
}

void QV_TimebargainCommodityInfoQueryVC::viewDidLoad() {
  QV_TimebargainBaseVC::viewDidLoad();
  setLogoTitle(Timebargain_queryText("Timebargain_CommodityInfo"));
  platform::ui::BarButtonItem search;
  search.title = Timebargain_queryText("querySearch");
  search.action = [this] { searchCommodityInfo(); };
  navigationItem().setRightBarButtonItem(search);
  if (state_) {
    // The kit chooses the starting commodity from the trader's ID, the listed IDs in their order
    // and a test for validity. The test accepts only status "0", the code termsOf words as
    // currently valid; an unknown commodity or an absent status fails it.
    const auto commodities = state_->commodities();
    std::vector<std::string> ids;
    ids.reserve(commodities->list.size());
    for (const auto& commodity : commodities->list) ids.push_back(commodity.commodityID.value_or(""));
    currentCommodityID_ =
        TradeKit_infoQueryCommodity(state_->session().traderID, ids, [&](const std::string& id) {
          const auto* found = commodities->find(id);
          return found && found->commodityStatus.value_or("") == "0";
        });
  }
  // Called even without module state, because sendRequest itself returns early in that case.
  sendRequest();
}

void QV_TimebargainCommodityInfoQueryVC::viewDidAppear(bool animated) {
  QV_TimebargainBaseVC::viewDidAppear(animated);
  TradeKit_GuideOverlay::showOnce(kGuideFlagKey, {Timebargain_queryText("commodityInfoGuide")},
                                  QStringLiteral("commodityInfoFirstLoadView"));
}

// Stored under the trader's ID, the same key viewDidLoad hands over when it picks the starting
// commodity, so traders sharing the device do not share the choice.
void QV_TimebargainCommodityInfoQueryVC::viewWillDisappear(bool animated) {
  QV_TimebargainBaseVC::viewWillDisappear(animated);
  if (state_) TradeKit_InfoQueryMemory::remember(state_->session().traderID, currentCommodityID_);
}

void QV_TimebargainCommodityInfoQueryVC::sendRequest() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TimebargainCommodityQueryRequsetVO>();
  request->commodityID = currentCommodityID_;
  TradeKit_sendQuery<QV_TimebargainCommodityQueryResponseVO>(
      QV_TimebargainTools::tool(), state_, request, alive_, "QV_TimebargainCommodityInfoQueryVC",
      [this](const TradeKit_Exchange<QV_TimebargainCommodityQueryResponseVO>& answer) {
        // Hidden before any test, so a refused or empty reply does not leave the indicator on
        // screen.
        hideActivityIndicatorView();
        if (!answer.accepted()) return;
        const auto rows = Timebargain_recsOf(*answer.reply);
        if (rows.empty()) return;  // the terms shown stay
        // Only the first row is used, since the table has room for a single commodity. Every value
        // is overwritten, so terms missing from the new record show blank and do not linger from
        // the previous commodity.
        const std::vector<QString> terms = termsOf(rows.front());
        for (std::size_t i = 0; i < terms.size(); ++i) table_->setValue(valueNames()[i], terms[i]);
      });
  showActivityIndicatorView();
}

void QV_TimebargainCommodityInfoQueryVC::searchCommodityInfo() {
  std::weak_ptr<bool> alive = alive_;
  Timebargain_presentCommoditySearch(*this, [this, alive](const std::optional<Timebargain_CommodityQueryRepRecVO>& pick) {
    // The search may end after this screen is destroyed, so the flag is checked before any member
    // is used. A search ended without a pick changes nothing and sends no query.
    const auto held = alive.lock();
    if (!held || !*held || !pick) return;
    currentCommodityID_ = pick->commodityID.value_or("");
    sendRequest();
  });
}
