/*
 * Builds the tour stops that need more than a storyboard name and prepares the tour around them. A
 * stop pairs a name with a function that makes its screen, so building the list opens nothing; the
 * trader, address and module entry are looked up when that function runs. Some stops also carry an
 * arranging step that leaves the screen as a tap or a filled-in form would. The order of the list
 * matters: the form and query stops use module state that the entry stops before them set up.
 * Visits can change the shared trader store, so its state is saved beforehand and can be put back.
 */
#include "app/TourStops.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageAdvertisementVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageTop5RankListVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageVC.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_HoldingDetailsQueryVC.h"
#include "QV_Quote/Controller/Quote_SearchViewController.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryScreens.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainOrderVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderCancelVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"

namespace app {

namespace {

using platform::ui::tour::Stop;
using Screen = std::shared_ptr<platform::ui::ViewController>;

// The current trader as the trade account manager hands it to a module,
// logged on to the trading server of the mode first (as before a jump).
struct TourTrader {
  // Read from the store again at each call, so a session renewed by an earlier step is what the
  // next call sees.
  static TradeManager_CurrentTraderInfoVO current() { return TradeManager_MemoryData::GetInstance()->currentTraderInfo(); }

  // The mode overwrites whatever tradeModelID the record arrived with, so one current trader can
  // serve the stops of several modules.
  static TraderVO trader(const char* mode) {
    TraderVO record = TradeManager_TradeServices::traderRecord(current());
    record.tradeModelID = std::string(mode);
    return record;
  }
  // An order record that carries only a trader: its own order fields keep the values they are
  // constructed with.
  static OneOrderVO order(const char* mode) {
    OneOrderVO record;
    // The cast to a reference assigns the TraderVO part of the record in place; a cast to the
    // plain type would fill a temporary copy and leave the record without its trader.
    static_cast<TraderVO&>(record) = trader(mode);
    return record;
  }
  // When the check gives no address the result is empty and the stop still calls its entry with
  // it, so a failed preparation does not by itself drop the stop. May renew the session, so call
  // it before trader() and order().
  static SharedText url(const char* mode) {
    if (auto address = TradeManager_TradeServices::prepareAndCheck(current(), std::string(mode))) return *address;
    return std::nullopt;
  }
};

// The bank module opens for a logged-on trader whose market has a bank
// server (the current trader's first), on that server.
struct TourBankTrader {
  TraderVO trader;
  // Empty when no candidate got an address for mode "6".
  SharedText url;

  // Tries the current trader, then the logged-on ones, and returns the first for which the check
  // yields an address. The current trader may also be in the snapshot; it is then merely checked a
  // second time.
  static TourBankTrader find() {
    auto store = TradeManager_MemoryData::GetInstance();
    // The candidates are gathered in a vector of their own first, so a check that renews a session
    // in the store does not change the list being walked.
    std::vector<TradeManager_CurrentTraderInfoVO> traders = {store->currentTraderInfo()};
    for (const auto& other : store->logonTradersSnapshot()) traders.push_back(other);
    for (const auto& candidate : traders) {
      const auto address = TradeManager_TradeServices::prepareAndCheck(candidate, "6");
      if (!address) continue;
      // The session as it stands after the check (a renewed one is handed over).
      const auto renewed = store->logonTraderForKey(candidate.getKey());
      // Falls back to the candidate as it was listed when the store holds nothing under its key.
      TraderVO record = TradeManager_TradeServices::traderRecord(renewed ? *renewed : candidate);
      record.tradeModelID = std::string("6");
      return {record, *address};
    }
    // No candidate passed: the stop gets the current trader with an empty address, so the bank
    // entry is still called.
    return {TourTrader::trader("6"), std::nullopt};
  }
};

// An order-book module's forms as a trader leaves them (the module state is
// the one its entries' stops set up): the condition form with its
// confirmation card up, a buy at the previous settlement price once the last
// price is under a lower one; the condition form with the keypad of its
// condition price up; the buy form with the keypad of its quantity up.
template <class Condition>
std::vector<Stop> orderBookFormStops(const QString& prefix, const std::string& board, const char* conditionIdentifier,
                                     const char* buyIdentifier) {
  // The board and the identifier are captured as copies because the returned function lives on in
  // the stop after this call and its arguments are gone. Each call of that function instantiates
  // another screen.
  const auto make = [board](const char* identifier) {
    return [board, id = std::string(identifier)]() -> Screen {
      return platform::ui::Storyboard(board).instantiateViewControllerWithIdentifier(id);
    };
  };
  Stop card{prefix + QStringLiteral("conditionCard"), make(conditionIdentifier)};
  card.arrange = [](platform::ui::ViewController& screen) {
    auto* form = dynamic_cast<Condition*>(&screen);
    // Without the instrument's info there is no reference price to fill in, so the form stays as
    // it opened and no card comes up.
    if (!form || !form->info()) return;
    // Two fixed decimals: a reference of 3250 becomes "3250.00", and the same text goes into the
    // price and the condition price.
    const QString price = QString::number(form->info()->reference, 'f', 2);
    form->priceTF()->setText(price);
    form->quantityTF()->setText(QStringLiteral("1"));
    form->conditionPriceTF()->setText(price);
    // Submitting comes last, once price, quantity and condition price are filled; it is the step
    // that brings up the confirmation card.
    form->submitBtnClicked();
  };
  Stop conditionKeypad{prefix + QStringLiteral("conditionKeypad"), make(conditionIdentifier)};
  // Making the field first responder is what opens its keypad. A screen of another class is left
  // untouched.
  conditionKeypad.arrange = [](platform::ui::ViewController& screen) {
    if (auto* form = dynamic_cast<Condition*>(&screen)) form->conditionPriceTF()->becomeFirstResponder();
  };
  Stop orderKeypad{prefix + QStringLiteral("orderKeypad"), make(buyIdentifier)};
  orderKeypad.arrange = [](platform::ui::ViewController& screen) {
    // The cast goes to the order form class both modules share, not to Condition: this stop is
    // made from the buy identifier, and one arranging step serves both modules.
    auto* form = dynamic_cast<TradeKit_OrderBookOrderVC*>(&screen);
    if (!form) return;
    // A user reaches the field once the first-use guide is tapped through
    // (the form's other stops show the guide, which stays to be seen there).
    if (QWidget* window = form->view()->window())
      for (auto* guide : window->findChildren<TradeKit_GuideOverlay*>()) guide->hide();
    form->quantityTF()->becomeFirstResponder();
  };
  return {std::move(card), std::move(conditionKeypad), std::move(orderKeypad)};
}

}  // namespace

// The stops outlive this call, so their lambdas capture by value; a capture by reference of the
// helpers below would dangle by the time the tour makes a screen.
std::vector<Stop> moduleEntryStops() {
  using Make = std::function<Screen(const TraderVO&, const OneOrderVO&, const SharedText&)>;
  // The address first: preparing it may renew the trader's session.
  auto stop = [](const char* name, const char* mode, Make make) {
    // The name is converted at once, but mode is kept as a bare pointer until the stop runs: pass
    // a string literal or something else that lives as long as the stops.
    return Stop{QString::fromLatin1(name), [mode, make = std::move(make)] {
                  // A statement of its own, not an argument of the call below: C++ leaves the
                  // order of argument evaluation open, and the trader could then be read before
                  // its session is renewed.
                  const SharedText url = TourTrader::url(mode);
                  return make(TourTrader::trader(mode), TourTrader::order(mode), url);
                }};
  };
  // These helpers ask for the bridge or the module entry when a stop runs, not while the list is
  // being built.
  auto bridge = [] { return TradeManager_TradeServices::bridge(); };
  auto issue = [] { return IssueTrade::entry(); };
  auto quote = [] { return QuoteTrade::entry(); };
  auto timeBargain = [] { return Timebargain_TradeInterface::entry(); };
  auto turnDate = [] { return QV_TurnDate_TradeInterface::entry(); };
  auto bank = [] { return QV_BankFundInterface::entry(); };
  // The bank trader is searched anew on each visit, so a bank stop follows whatever the store
  // holds at that moment. Its name is a std::string because some bank names below are put together
  // with a number.
  auto bankStop = [](const std::string& name, std::function<Screen(const TourBankTrader&)> make) {
    return Stop{QString::fromStdString(name), [make = std::move(make)] { return make(TourBankTrader::find()); }};
  };
  // The quick-trade entries take the order record, the other trading entries the trader record;
  // the lambdas leave the one they do not need unnamed.
  std::vector<Stop> stops = {
      stop("IssueTrade/gotoMainTradeViewByTraderVO", "1",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             return issue()->gotoMainTradeViewByTraderVO(t, E_IssueFunctionKey_Buy, url, bridge());
           }),
      stop("IssueTrade/gotoIssueSubscribeViewByByTraderVO", "1",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             return issue()->gotoIssueSubscribeViewByByTraderVO(t, E_IssueFunctionKey_Subscribe, url, bridge());
           }),
      stop("IssueTrade/gotoBillManagementViewByByTraderVO", "1",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             return issue()->gotoBillManagementViewByByTraderVO(t, E_IssueFunctionKey_BillRegister, url, bridge());
           }),
      stop("IssueTrade/getQuickTradeViewByTradeVO", "1",
           [=](const TraderVO&, const OneOrderVO& o, const SharedText& url) {
             return issue()->getQuickTradeViewByTradeVO(o, url);
           }),
      stop("QuoteTrade/gotoMainTradeViewByTradeVO", "3",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             return quote()->gotoMainTradeViewByTradeVO(t, E_QuoteFunctionKey_MarketOpen, url, bridge());
           }),
      stop("QuoteTrade/getQuickTradeViewByTradeVO", "3",
           [=](const TraderVO&, const OneOrderVO& o, const SharedText& url) {
             return quote()->getQuickTradeViewByTradeVO(o, url);
           }),
      stop("Timebargain/gotoMainTradeViewByTraderVO", "4",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             // Key 0 only; the loop after this list adds the same container for keys 1 to 3.
             return timeBargain()->gotoMainTradeViewByTraderVO(t, url, 0, bridge());
           }),
      stop("Timebargain/gotoMainDelayTradeViewByTraderVO", "4",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             // Key 5 only; the loop after this list adds keys 6 and 7.
             return timeBargain()->gotoMainDelayTradeViewByTraderVO(t, url, 5);
           }),
      stop("Timebargain/getQuickTradeViewByTraderVO", "4",
           [=](const TraderVO&, const OneOrderVO& o, const SharedText& url) {
             return timeBargain()->getQuickTradeViewByTraderVO(o, url);
           }),
      stop("TurnDate/gotoMainTradeViewByTraderVO", "9",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             return turnDate()->gotoMainTradeViewByTraderVO(t, url, 0, bridge());
           }),
      stop("TurnDate/gotoMainDelayTradeViewByTraderVO", "9",
           [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
             return turnDate()->gotoMainDelayTradeViewByTraderVO(t, url, 5);
           }),
      stop("TurnDate/getQuickTradeViewByTraderVO", "9",
           [=](const TraderVO&, const OneOrderVO& o, const SharedText& url) {
             return turnDate()->getQuickTradeViewByTraderVO(o, url);
           }),
      bankStop("Bank/gotoFundsSafePasswordViewTraderVO", [=](const TourBankTrader& b) {
        return bank()->gotoFundsSafePasswordViewTraderVO(b.trader, b.url, bridge());
      }),
  };
  // Each other tab of the time-bargain containers: sell, cancel, condition
  // orders (keys 1 to 3); withdrawal and query of declarations (6, 7).
  for (const int key : {1, 2, 3, 6, 7}) {
    // Keys below 5 belong to the trade container, the others to the delay container: 3 opens
    // gotoMainTradeViewByTraderVO, 6 opens gotoMainDelayTradeViewByTraderVO.
    const bool trade = key < 5;
    Stop tab = stop(trade ? "Timebargain/gotoMainTradeViewByTraderVO" : "Timebargain/gotoMainDelayTradeViewByTraderVO",
                    "4", [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
                      return trade ? timeBargain()->gotoMainTradeViewByTraderVO(t, url, key, bridge())
                                   : timeBargain()->gotoMainDelayTradeViewByTraderVO(t, url, key);
                    });
    // The bare entry name is already taken by a stop in the list above, so the key is appended:
    // key 2 gives "Timebargain/gotoMainTradeViewByTraderVO/2".
    tab.name += QStringLiteral("/%1").arg(key);
    stops.push_back(std::move(tab));
  }
  // The turn-date trade container on its query tab (key 3).
  Stop turnDateQueries = stop("TurnDate/gotoMainTradeViewByTraderVO", "9",
                              [=](const TraderVO& t, const OneOrderVO&, const SharedText& url) {
                                // The key is fixed at 3 here, where the stop in the list uses 0;
                                // the suffix "/3" below keeps the two names apart.
                                return turnDate()->gotoMainTradeViewByTraderVO(t, url, 3, bridge());
                              });
  turnDateQueries.name += QStringLiteral("/3");
  stops.push_back(std::move(turnDateQueries));
  // Appended after the time-bargain entry stops because the forms read the state those leave in
  // the module; the condition card needs the reference price from it. The temporary vector lives
  // until the loop ends, so its stops can be moved out one by one.
  for (Stop& form : orderBookFormStops<QV_TimebargainConditionOrderVC>(
           QStringLiteral("Timebargain/forms/"), Timebargain_TradeInterface::kStoryboard,
           "QV_TimebargainConditionOrderVC", QV_TimeBargainMainTradeVC::kBuyIdentifier))
    stops.push_back(std::move(form));
  // The same three forms for the turn-date module, named "TurnDate/forms/conditionCard" and so on,
  // and likewise placed after that module's entry stops.
  for (Stop& form : orderBookFormStops<QV_TurnDateConditionOrderVC>(
           QStringLiteral("TurnDate/forms/"), QV_TurnDate_TradeInterface::kStoryboard, "QV_TurnDateConditionOrderVC",
           QV_TurnDateMainTradeVC::kBuyIdentifier))
    stops.push_back(std::move(form));
  // The quote module's holding details with its first row long and each
  // panel open in it, and its commodity search (the quote session of the
  // entries' stops above).
  for (const int panel : {Quote_HoldingDetailsQueryVC::kStopsPanel, Quote_HoldingDetailsQueryVC::kClosePanel})
    stops.push_back(Stop{QStringLiteral("Quote_HoldingDetailsQueryStoryboard/Quote_HoldingDetailsQueryVC/panel%1").arg(panel),
                         [panel]() -> Screen {
                           auto screen = std::make_shared<Quote_HoldingDetailsQueryVC>();
                           // The screen is handed to the callback as an argument and the lambda
                           // captures only the panel number. Capturing the shared pointer instead
                           // would let the screen hold a reference to itself.
                           screen->afterNextList([panel](Quote_HoldingDetailsQueryVC& shown) {
                             // Row 0 must exist for the two calls below; with an empty list the
                             // screen is shown as it is.
                             if (shown.dataArray().empty()) return;
                             // The row is made long first, since the panel opens inside the long
                             // row.
                             shown.changeLongCell(0);
                             shown.togglePanel(0, panel);
                           });
                           return screen;
                         }});
  Stop search{QStringLiteral("Quote_SearchViewController"), [] { return std::make_shared<Quote_SearchViewController>(); }};
  // Set right here because markPresentedStops() has no entry for this name.
  search.presented = platform::ui::ModalPresentationStyle::FullScreen;
  stops.push_back(std::move(search));
  // The quote queries as a tap leaves them (the module's state is the one
  // its entry above set up): the drop-down open, a record unfolded, the
  // demo trader's bought 0201 with its close panel.
  const auto query = [](const char* name, const char* board, const char* identifier,
                        std::function<void(platform::ui::ViewController&)> arrange) {
    // The three names are captured as pointers, so they have to be literals or constants that
    // outlive the stops.
    return Stop{QString::fromLatin1(name), [=] {
                  auto screen = platform::ui::Storyboard(board).instantiate<platform::ui::ViewController>(identifier);
                  // A storyboard that yields no screen makes the stop return null, and nothing is
                  // arranged.
                  if (screen) {
                    // The arranging step runs while the screen is being made, before the tour
                    // shows it, so the view has to be loaded by hand first.
                    screen->loadViewIfNeeded();
                    arrange(*screen);
                  }
                  return screen;
                }};
  };
  using namespace quote_queries;
  // The drop-down opens once the screen is up (appearing closes it).
  stops.push_back(query("QuoteQueries/tradeDropDown", kTradeStoryboard, kTradeIdentifier, [](auto& s) {
    // A cast to a reference throws std::bad_cast when the storyboard gives another class, unlike
    // the pointer casts above, which skip the arranging.
    auto* trades = &dynamic_cast<Quote_TradeQueryVC&>(s);
    // A child of the view: when the view is destroyed the timer goes with it and cannot fire on a
    // screen that is gone.
    auto* opener = new QTimer(s.view());
    QObject::connect(opener, &QTimer::timeout, opener, [trades, opener] {
      // Not up yet: the repeating timer simply tries again at its next tick.
      if (!trades->view()->isVisible()) return;
      // toggle() would close a list that is already open, so it is called only on a hidden one.
      if (auto* list = trades->filter().setView(); list && list->isHidden()) trades->filter().toggle();
      // Ends the polling after the first tick that finds the view visible, whether or not there
      // was a list to open. Deletion is deferred because the timer is still emitting the signal
      // this lambda answers.
      opener->deleteLater();
    });
    // Polls every 50 ms: a view that becomes visible 120 ms after the start is passed over at 50
    // and 100 and gets its list at 150.
    opener->start(50);
  }));
  stops.push_back(query("QuoteQueries/tradeLongRow", kTradeStoryboard, kTradeIdentifier,
                        [](auto& s) { dynamic_cast<Quote_TradeQueryVC&>(s).toggleRow(0); }));
  stops.push_back(query("QuoteQueries/orderLongRow", kOrderStoryboard, kOrderIdentifier,
                        [](auto& s) { dynamic_cast<Quote_OrderQueryVC&>(s).toggleRow(0); }));
  stops.push_back(query("QuoteQueries/holdingClosePanel", kHoldingStoryboard, kHoldingIdentifier, [](auto& s) {
    // The holding is named by its commodity and side rather than by row number, so its place in
    // the list does not matter here.
    dynamic_cast<Quote_HoldingQueryVC&>(s).openPanelOf({"0201", true});
  }));
  // The turn-date queries as a tap leaves them (the module's state is the one
  // its entries above set up): the side drop-down open, a record unfolded,
  // the demo trader's earlier 0301 (holding 1) with its order panel open.
  const auto turnDateQuery = [](const char* name, std::function<Screen()> make) {
    return Stop{QStringLiteral("TurnDate/queries/") + QString::fromLatin1(name), std::move(make)};
  };
  stops.push_back(turnDateQuery("orderDropDown", [] {
    // Made directly instead of through query(), so this stop and the three after it load the view
    // themselves before they touch a filter or a row.
    auto screen = std::make_shared<QV_TurnDateOrderQueryVC>();
    screen->loadViewIfNeeded();
    // Opened at once, without the timer the quote module's drop-down needs.
    screen->sideFilter().toggle();
    return screen;
  }));
  stops.push_back(turnDateQuery("tradeLongRow", [] {
    auto screen = std::make_shared<QV_TurnDateTradeQueryVC>();
    screen->loadViewIfNeeded();
    screen->toggleRow(0);
    return screen;
  }));
  stops.push_back(turnDateQuery("holdingCollectLongRow", [] {
    auto screen = std::make_shared<QV_TurnDateHoldingCollectQueryVC>();
    screen->loadViewIfNeeded();
    screen->toggleRow(0);
    return screen;
  }));
  stops.push_back(turnDateQuery("holdingDetailPanel", [] {
    auto screen = std::make_shared<QV_TurnDateHoldingDetailVC>();
    screen->loadViewIfNeeded();
    // "1" is the holding's number, not a row index as in the toggleRow(0) calls above.
    screen->openPanelOf("1");
    return screen;
  }));
  // Gives four stops, "Bank/gotoMainViewByTraderVO/0" to "/3"; the key is copied into each lambda,
  // so the running counter does not affect stops already made.
  for (std::int64_t key = 0; key < 4; ++key)
    stops.push_back(bankStop("Bank/gotoMainViewByTraderVO/" + std::to_string(key), [=](const TourBankTrader& b) {
      return bank()->gotoMainViewByTraderVO(b.trader, b.url, key, bridge());
    }));
  // The main page as a user sees it past its guide, with its replies in: at
  // the banner, and scrolled to the rankings.
  const auto mainPage = [](const char* part, std::function<QWidget*(Framework_MainPageVC&)> area) {
    // Both parts open the same screen; they differ in the name and in the widget that `area` picks
    // for scrolling.
    Stop page{QStringLiteral("Framework_MainPageStoryboard/Framework_MainPageVC/") + QString::fromLatin1(part),
              [] {
                return platform::ui::Storyboard(mainpage::kMainPageStoryboard)
                    .instantiateViewControllerWithIdentifier(mainpage::kMainPageVC);
              }};
    page.arrange = [area = std::move(area)](platform::ui::ViewController& screen) {
      auto* main = dynamic_cast<Framework_MainPageVC*>(&screen);
      if (!main) return;
      // The guide is dismissed through its own click handler, as a user would do it, and before
      // the scrolling.
      if (main->introduceView()) main->introduceViewClick();
      QWidget* shown = area(*main);
      platform::ui::ScrollView* scroll = main->contentScroll();
      // The area can be null, for instance while the rankings have no loaded view; the page then
      // stays at its present scroll position.
      if (!shown || !scroll) return;
      // The widget's corner is translated into the content view's coordinates, which requires the
      // widget to lie somewhere inside that view. A 375 x 200 widget whose corner is at y 600 of
      // the content gives the rectangle (0, 600, 375, 200), however deeply it is nested.
      scroll->scrollRectToVisible(QRectF(shown->mapTo(scroll->contentView(), QPoint(0, 0)), shown->size()));
    };
    return page;
  };
  stops.push_back(mainPage("banner", [](Framework_MainPageVC& main) -> QWidget* { return main.mainAdVC(); }));
  stops.push_back(mainPage("rankings", [](Framework_MainPageVC& main) -> QWidget* {
    // viewIfLoaded() does not force the view into being, so asking for the area has no side effect
    // on the page; a null result just skips the scrolling.
    return main.top5RankListVC() ? main.top5RankListVC()->viewIfLoaded() : nullptr;
  }));
  return stops;
}

// Goes by the beginning of the name alone, with case and underscore counting:
// "Quote_SearchViewController" matches, while "QuoteTrade/...", "QuoteQueries/..." and
// "Quotation_SearchVC/..." do not.
bool isTradingModuleScreen(const QString& stopName) {
  return stopName.startsWith(QLatin1String("Issue_")) || stopName.startsWith(QLatin1String("QV_Issue/")) ||
         stopName.startsWith(QLatin1String("Quote_"));
}

// Changes the stops in place. A stop whose name is not in the table keeps the presentation it came
// with, such as the full-screen style given to the quote search above.
void markPresentedStops(std::vector<Stop>& stops) {
  using platform::ui::ModalBackground;
  using platform::ui::ModalPresentationStyle;
  struct Presented {
    const char* name;
    ModalPresentationStyle style;
    ModalBackground background;
  };
  // Names are compared whole, as storyboard/identifier. After renaming either part, change the
  // entry too, or the stop quietly loses its presentation.
  static constexpr Presented kPresented[] = {
      {"Framework_MemberCenterStoryboard/Framework_MemberSetGradingVC", ModalPresentationStyle::OverCurrentContext,
       ModalBackground::Dimmed},
      {"Framework_UserCenterStoryboard/Framework_HQRefreshTimeVC", ModalPresentationStyle::OverCurrentContext,
       ModalBackground::Clear},
      {"Quotation_SearchVC/Quotation_SearchVC", ModalPresentationStyle::FullScreen, ModalBackground::Clear},
      {"QV_TurnDateSearchVC/QV_TurnDateSearchVC", ModalPresentationStyle::FullScreen, ModalBackground::Clear},
      {"TradeManager_BindingStoryboard/TradeManager_BindingPWKeyboardVC", ModalPresentationStyle::OverCurrentContext,
       ModalBackground::Clear},
      {"TradeManager_LogonStoryboard/TradeManager_SelectedMarketVC", ModalPresentationStyle::FullScreen,
       ModalBackground::Clear},
      {"TradeManager_MainPageStoryboard/TradeManager_ChangeTraderVC", ModalPresentationStyle::OverCurrentContext,
       ModalBackground::Dimmed},
      {"TradeManager_TraderFilterStoryboard/TradeManager_MemberTradeFilterVC",
       ModalPresentationStyle::OverCurrentContext, ModalBackground::Clear},
      {"TradeManager_TraderFilterStoryboard/TradeManager_QuotationAndSubscribeTraderFilterVC",
       ModalPresentationStyle::OverCurrentContext, ModalBackground::Clear},
  };
  // The names in the table differ, so at most one entry applies to a stop and the inner loop needs
  // no break; were a name entered twice, the later entry would win.
  for (Stop& stop : stops)
    for (const Presented& p : kPresented)
      if (stop.name == QLatin1String(p.name)) {
        stop.presented = p.style;
        stop.background = p.background;
      }
}

// Takes the state as it is at construction, so create it before the first stop runs: preparing an
// address may already renew a session.
TourState::TourState() {
  const auto store = TradeManager_MemoryData::GetInstance();
  trader_ = store->currentTraderInfo();
  logonTraders_ = store->logonTradersWithServerDic();
  bindingPassword_ = store->bindingPassword();
}

// Changes nothing in the saved state, so it can be called more than once, for example between
// parts of a tour.
void TourState::restore() const {
  const auto store = TradeManager_MemoryData::GetInstance();
  store->setCurrentTraderInfo(trader_);
  // Emptied before the saved traders go back in: with A and B saved and C logged on during the
  // tour, writing back A and B alone would leave C in the store.
  store->removeAllLogonTraders();
  for (const auto& [key, trader] : logonTraders_) store->setLogonTraderForKey(key, trader);
  store->setBindingPassword(bindingPassword_);
}

}  // namespace app
