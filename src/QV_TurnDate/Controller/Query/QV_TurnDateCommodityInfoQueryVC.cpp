/*
 * Shows the trading terms of one commodity as a table of captions and values. Loading the view
 * lays out the captions, then a start commodity is chosen and queried; the first row of the answer
 * is turned into display texts and written into the table by value name. A pick in the commodity
 * search replaces the current commodity and runs the same query again. Answers and picks arrive
 * later, so both are tied to a shared alive flag that the destructor clears.
 */
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

// The terms' caption keys, in the order of valueNames().
const char* const kTdTermCaptions[] = {
    "termName",          "termID",          "termStatus",        "termSettleDate",     "termLastPrice",
    "termDownLim",       "termUpLim",       "termSpreadPrice",   "termTradeUnit",      "termSpreadQuantity",
    "termMarginAlg",     "termBuyMargin",   "termSellMargin",    "termTradeMode",      "termSettleWay",
    "termFeeAlg",        "termBuyFee",      "termSellFee",       "termBuyHistoryFee",  "termSellHistoryFee",
    "termBuyTodayFee",   "termSellTodayFee", "termBuyForceFee",  "termSellForceFee",   "termSettleFeeAlg",
    "termSettleBuyFee",  "termSettleSellFee"};

QString tdByCode(const velk::Text& code, std::initializer_list<std::pair<std::int64_t, const char*>> table) {
  const std::int64_t key = TradeKit_int64Of(code);
  // The codes are compared as integers, and the first matching entry gives the text key.
  for (const auto& [value, textKey] : table)
    if (value == key) return QV_TurnDate_text(textKey);
  // A code outside the table gives an empty text, so the cell stays blank and shows no raw number.
  return {};
}

// Margin, trade fee and settlement fee share these codes: 1 reads as by percent, 2 as by quantity,
// anything else as blank.
QString tdAlgorithm(const velk::Text& code) {
  return tdByCode(code, {{1, "CommodityInfo_byPercent"}, {2, "CommodityInfo_byQuantity"}});
}

}  // namespace

const std::vector<std::string>& QV_TurnDateCommodityInfoQueryVC::valueNames() {
  // The names key the table cells and are matched by index with kTdTermCaptions and the result of
  // termsOf(). A term added or moved in one of the three must be changed likewise in the others.
  // Index 10, for example, is termMarginAlg, marginAlgorithm and the margin algorithm's text.
  static const std::vector<std::string> kNames = {
      "commodityName",       "commodityID",         "status",          "settleDate",       "lastPrice",
      "downLim",             "upLim",               "spreadPrice",     "tradeUnit",        "spreadQuantity",
      "marginAlgorithm",     "buyMargin",           "sellMargin",      "tradeMode",        "settleWay",
      "tradeFeeAlgorithm",   "buyTradeFee",         "sellTradeFee",    "buyHistoryTradeFee", "sellHistoryTradeFee",
      "buyTodayTradeFee",    "sellTodayTradeFee",   "buyForceTradeFee", "sellForceTradeFee", "settleFeeAlgorithm",
      "settleBuyFee",        "settleSellFee"};
  return kNames;
}

std::vector<QString> QV_TurnDateCommodityInfoQueryVC::termsOf(const QV_TurnDateCommodityQueryRepRecVO& c) {
  // Prices and limits have no algorithm of their own, so they are formatted without one.
  const auto plain = [](const velk::Text& value) { return QV_TurnDate_qs(TradeKit_algorithmText(value, std::nullopt)); };
  // Margins and fees are formatted together with the algorithm code of their group, because the
  // same number means something different by percent than by quantity.
  const auto under = [](const velk::Text& value, const velk::Text& algorithm) {
    return QV_TurnDate_qs(TradeKit_algorithmText(value, algorithm));
  };
  // Names, dates and quantities are shown as received; a missing value becomes an empty text.
  const auto asIs = [](const velk::Text& value) { return QV_TurnDate_qs(value.value_or("")); };
  return {asIs(c.commodityName),
          asIs(c.commodityID),
          tdByCode(c.commodityStatus, {{0, "CommodityInfo_currentlyValid"}, {1, "CommodityInfo_historySettle"},
                                       {2, "CommodityInfo_suspendTrade"}}),
          asIs(c.settleDate),
          plain(c.lastPrice),
          plain(c.downLim),
          plain(c.upLim),
          plain(c.spreadPrice),
          asIs(c.tradeUnit),
          asIs(c.spreadQuantity),
          tdAlgorithm(c.marginAlgorithm),
          under(c.buyMargin, c.marginAlgorithm),
          under(c.sellMargin, c.marginAlgorithm),
          tdByCode(c.tradeMode, {{0, "CommodityInfo_standard"}, {1, "CommodityInfo_buyOnly"},
                                 {2, "CommodityInfo_sellOnly"}, {3, "CommodityInfo_buyOnly_CS"},
                                 {4, "CommodityInfo_sellOnly_CS"}}),
          tdByCode(c.settleWay, {{0, "CommodityInfo_unavailable"}, {1, "CommodityInfo_available"}}),
          tdAlgorithm(c.tradeFeeAlgorithm),
          under(c.buyTradeFee, c.tradeFeeAlgorithm),
          under(c.sellTradeFee, c.tradeFeeAlgorithm),
          under(c.buyHistoryTradeFee, c.tradeFeeAlgorithm),
          under(c.sellHistoryTradeFee, c.tradeFeeAlgorithm),
          under(c.buyTodayTradeFee, c.tradeFeeAlgorithm),
          under(c.sellTodayTradeFee, c.tradeFeeAlgorithm),
          under(c.buyForceTradeFee, c.tradeFeeAlgorithm),
          under(c.sellForceTradeFee, c.tradeFeeAlgorithm),
          tdAlgorithm(c.settleFeeAlgorithm),
          under(c.settleBuyFee, c.settleFeeAlgorithm),
          under(c.settleSellFee, c.settleFeeAlgorithm)};
}

// The state is taken once, here, and may be null; the methods that use it test it first.
QV_TurnDateCommodityInfoQueryVC::QV_TurnDateCommodityInfoQueryVC()
    : state_(QV_TurnDate_MemoryData::current()) {}

// Clearing the flag tells callbacks still holding it that the screen is gone and that their
// captured this must not be used.
QV_TurnDateCommodityInfoQueryVC::~QV_TurnDateCommodityInfoQueryVC() { *alive_ = false; }

void QV_TurnDateCommodityInfoQueryVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("turnDateCommodityInfo"));
  root->setBackgroundColor(QColor(255, 255, 255));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  std::vector<TradeKit_CaptionValueTable::Panel> panels(3);
  // Indexes 0 to 9 go to the first panel, 10 to 14 to the second (margin, trade mode, settle way)
  // and 15 to 26 to the third (fees), giving 10, 5 and 12 rows. Inserting a term shifts these
  // limits.
  for (std::size_t i = 0; i < valueNames().size(); ++i)
    panels[i < 15 ? (i < 10 ? 0 : 1) : 2].push_back({QV_TurnDate_text(kTdTermCaptions[i]), valueNames()[i]});
  table_ = std::make_unique<TradeKit_CaptionValueTable>(root, panels, QColor(230, 230, 230));
  setView(root);
}

void QV_TurnDateCommodityInfoQueryVC::viewDidLoad() {
  QV_TurnDateBaseVC::viewDidLoad();
  setLogoTitle(QV_TurnDate_text("QV_TurnDateCommodityInfo"));
  platform::ui::BarButtonItem search;
  search.title = QV_TurnDate_text("querySearch");
  search.action = [this] { searchCommodityInfo(); };
  navigationItem().setRightBarButtonItem(search);
  if (state_) {
    const auto commodities = state_->commodities();
    std::vector<std::string> ids;
    ids.reserve(commodities->list.size());
    for (const auto& commodity : commodities->list) ids.push_back(commodity.commodityID.value_or(""));
    // The start commodity is chosen from the trader's ID, the loaded commodity IDs and the test
    // below. It has to be settled before sendRequest(), which reads currentCommodityID_.
    currentCommodityID_ =
        TradeKit_infoQueryCommodity(state_->session().traderID, ids, [&](const std::string& id) {
          // An ID that is no longer in the list fails the test, as does a missing status. Only the
          // text "0" passes, the code termsOf() shows as currently valid.
          const auto* found = commodities->find(id);
          return found && found->commodityStatus.value_or("") == "0";
        });
  }
  sendRequest();
}

void QV_TurnDateCommodityInfoQueryVC::viewDidAppear(bool animated) {
  QV_TurnDateBaseVC::viewDidAppear(animated);
  TradeKit_GuideOverlay::showOnce(kGuideFlagKey, {QV_TurnDate_text("commodityInfoGuide")},
                                  QStringLiteral("commodityInfoFirstLoadView"));
}

void QV_TurnDateCommodityInfoQueryVC::viewWillDisappear(bool animated) {
  QV_TurnDateBaseVC::viewWillDisappear(animated);
  // Saved under the same trader ID that viewDidLoad() uses to choose the start commodity, so the
  // memory is kept per trader.
  if (state_) TradeKit_InfoQueryMemory::remember(state_->session().traderID, currentCommodityID_);
}

// Without a state there is no session to ask for, so nothing is sent and the table keeps its
// captions only.
void QV_TurnDateCommodityInfoQueryVC::sendRequest() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TurnDateCommodityQueryRequsetVO>();
  request->commodityID = currentCommodityID_;
  // The alive flag goes along with the request because the answer handler captures this and may
  // run after the screen has closed.
  TradeKit_sendQuery<QV_TurnDateCommodityQueryResponseVO>(
      QV_TurnDateTools::tool(), state_, request, alive_, "QV_TurnDateCommodityInfoQueryVC",
      [this](const TradeKit_Exchange<QV_TurnDateCommodityQueryResponseVO>& answer) {
        // Hidden before the checks, so a refused or empty answer does not leave the indicator
        // running.
        hideActivityIndicatorView();
        if (!answer.accepted()) return;
        const auto rows = QV_TurnDate_recsOf(*answer.reply);
        if (rows.empty()) return;  // the terms shown stay
        // Only the first row is shown, as the request names a single commodity.
        const std::vector<QString> terms = termsOf(rows.front());
        for (std::size_t i = 0; i < terms.size(); ++i) table_->setValue(valueNames()[i], terms[i]);
      });
  showActivityIndicatorView();
}

void QV_TurnDateCommodityInfoQueryVC::searchCommodityInfo() {
  // The search callback holds the flag weakly, so an open search does not prolong the flag's life.
  std::weak_ptr<bool> alive = alive_;
  QV_TurnDate_presentCommoditySearch(*this, [this, alive](const std::optional<QV_TurnDateCommodityQueryRepRecVO>& pick) {
    const auto held = alive.lock();
    // The callback stops if the flag is gone or cleared, or if the search ended without a pick;
    // the current commodity and its terms then remain.
    if (!held || !*held || !pick) return;
    // Set before sending, since the request takes its commodity from this field; it is also what
    // viewWillDisappear() remembers.
    currentCommodityID_ = pick->commodityID.value_or("");
    sendRequest();
  });
}
