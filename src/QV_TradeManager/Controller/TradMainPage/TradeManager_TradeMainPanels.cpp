/*
 * Builds the button panels of a trading page and turns a tap into a pushed module screen. A tap
 * handler reads the button's tag, wraps the module call in a maker and hands it with a trade mode
 * to openModuleScreen, which checks the session on a global queue, then builds and pushes the
 * screen on the main queue. The panels differ in their button groups, mode and maker; locking,
 * session check and push are shared. The current trader comes from the shared store at tap time,
 * so one panel can serve successive accounts. The delegate must be set and alive when the screen
 * is ready, or nothing is pushed.
 */
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPanels.h"

#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "QV_TradeManager/Services/TradeManager_TradeModuleEntries.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace {

namespace dispatch = platform::dispatch;
using platform::ui::Button;

QString text(const char* key) { return TradeManager_TradeScreens::bundle().text(key); }

// A group with one row of buttons takes 26 + 44 = 70 points, so a group started at 6 hands 76 to
// the next one.
constexpr int kGroupTitleHeight = 26;
constexpr int kButtonRowHeight = 44;
constexpr int kColumns = 5;

}  // namespace

// ---- common ----

TradeManager_TradeMainPanel::TradeManager_TradeMainPanel(QWidget* parent) : platform::ui::View(parent) {
  setBackgroundColor(Qt::white);
}

// A panel that goes away stops its indicator first.
TradeManager_TradeMainPanel::~TradeManager_TradeMainPanel() { activityIndicatorViewStopAnimating(); }

// Returns the y just below the group, which callers pass as the top of the next group. The groups
// are laid out from the constructors, before the panel has its final size, so widths come from the
// screen and not from the panel. The tag ends up both on the button and in its object name, which
// is how buttonWithTag finds it again.
int TradeManager_TradeMainPanel::addGroup(int top, const QString& title, const QString& groupName,
                                          const std::vector<std::pair<int, QString>>& buttons,
                                          const std::function<void(Button&)>& action) {
  const int width = platform::ui::Screen::bounds().width() - 10;
  auto* caption = new platform::ui::Label(title, this);
  caption->setObjectName(groupName + "Title");
  caption->setFont(platform::ui::systemFont(14));
  caption->setTextColor(QColor(51, 51, 51));
  caption->setGeometry(12, top, width - 24, kGroupTitleHeight);
  int y = top + kGroupTitleHeight;
  // Narrow side margins and gaps: five titles of five characters fit a row
  // on a narrow phone at a readable size.
  const int margin = 6;
  // On a 320 point screen width is 310 and cell is (310 - 12) / 5 = 59. The fifth button then
  // starts at 6 + 4 * 59 = 242 and, being 56 wide, ends at 298, inside the panel.
  const int cell = (width - 2 * margin) / kColumns;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const int column = int(i % kColumns);
    // The i > 0 test keeps the first button on the first row; a sixth button (i = 5, column 0)
    // would open a second row 44 lower.
    if (i > 0 && column == 0) y += kButtonRowHeight;
    auto* button = new Button(buttons[i].second, this);
    button->setObjectName(groupName + "Button" + QString::number(buttons[i].first));
    button->setTag(buttons[i].first);
    button->setTitleFont(platform::ui::systemFont(13));
    button->setAdjustsFontSizeToFitWidth(true);  // five titles a row on the narrow phones too
    button->setGeometry(margin + column * cell, y + 4, cell - 3, kButtonRowHeight - 8);
    button->setBorderWidth(0.5);
    button->setBorderColor(QColor(223, 223, 223));
    button->setCornerRadius(3);
    button->addAction(action);
  }
  // y is the top of the last row, so its height is still to be added; an empty button list also
  // takes up one row.
  return y + kButtonRowHeight;
}

// Searches nested children too and returns nullptr when nothing matches. Without a group name the
// first button with the tag wins, so pass the name where a tag occurs twice: in the issue panel
// both a bill button and the single registration button carry tag 10.
Button* TradeManager_TradeMainPanel::buttonWithTag(int tag, const QString& groupName) const {
  for (Button* button : findChildren<Button*>()) {
    if (button->tag() != tag) continue;
    if (groupName.isEmpty() || button->objectName() == groupName + "Button" + QString::number(tag)) return button;
  }
  return nullptr;
}

// Main thread only, as it touches widgets. Disabling the superview also disables the sibling
// panels in it, so a second module cannot be opened from there while the first is being prepared.
// The lock is applied even when there is no root view to show the indicator on.
void TradeManager_TradeMainPanel::activityIndicatorViewStartAnimating() {
  platform::ui::Window* window = platform::ui::Window::key();
  QWidget* host = window && window->rootViewController() ? window->rootViewController()->view() : nullptr;
  // The indicator is a child of the root view, not of this panel. If that view is deleted the
  // indicator goes with it, the QPointer turns null and the next start creates a new one.
  if (!activityIndicatorView_ && host) {
    activityIndicatorView_ = new platform::ui::ActivityIndicator(host, platform::ui::ActivityIndicator::Style::WhiteLarge);
    activityIndicatorView_->setColor(Qt::blue);
    activityIndicatorView_->setHidesWhenStopped(true);
  } else if (host && activityIndicatorView_->parentWidget() != host) {
    // The root view has been replaced since the last start, so the indicator moves to the new one.
    // Qt hides a widget on setParent, which is why show() below is needed each time.
    activityIndicatorView_->setParent(host);
  }
  if (activityIndicatorView_) {
    const QSize screen = platform::ui::Screen::bounds().size();
    const QSize size = activityIndicatorView_->sizeHint();
    // Centres by halves: on a 320 x 568 screen an indicator of 36 x 36 gets x = 160 - 18 = 142 and
    // y = 284 - 18 = 266.
    activityIndicatorView_->setGeometry(screen.width() / 2 - size.width() / 2, screen.height() / 2 - size.height() / 2,
                                        size.width(), size.height());
    activityIndicatorView_->show();
    activityIndicatorView_->raise();
    activityIndicatorView_->startAnimating();
  }
  setEnabled(false);
  if (parentWidget()) parentWidget()->setEnabled(false);
}

// Sets the enabled state outright and keeps no count, so it may be called without a matching
// start. The destructor relies on it: the indicator belongs to the root view and the superview
// stays behind, so without this call a deleted panel would leave one spinning and the other
// locked.
void TradeManager_TradeMainPanel::activityIndicatorViewStopAnimating() {
  if (activityIndicatorView_) activityIndicatorView_->stopAnimating();
  setEnabled(true);
  if (parentWidget()) parentWidget()->setEnabled(true);
}

bool TradeManager_TradeMainPanel::isActivityIndicatorAnimating() const {
  return activityIndicatorView_ && activityIndicatorView_->isAnimating();
}

// Each failure (no address, refused set-up, no screen from the maker) ends with the panel unlocked
// and nothing pushed. The maker and set-up run after the tap has returned, so they must capture
// values, not the sender or the panel.
void TradeManager_TradeMainPanel::openModuleScreen(std::string tradeMode, ScreenMaker make, bool lock,
                                                   bool billRecord, SessionSetUp setUp) {
  if (lock) activityIndicatorViewStartAnimating();
  // The panel may be deleted while the global queue works. The pointer is only carried through
  // that queue and is tested and used on the main queue, where widgets live.
  QPointer<TradeManager_TradeMainPanel> self(this);
  auto store = TradeManager_MemoryData::GetInstance();
  dispatch::globalQueue().async([self, store, tradeMode, make = std::move(make), billRecord, setUp = std::move(setUp)] {
    const TradeManager_CurrentTraderInfoVO before = store->currentTraderInfo();
    std::optional<std::string> address = TradeManager_TradeServices::prepareAndCheck(before, tradeMode);
    // The session as it stands after the check (a renewed one is handed over).
    const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
    TraderVO trader = TradeManager_TradeServices::traderRecord(current);
    // The bill screens get the model ID the trader entered with in place of the one traderRecord
    // filled in. This has to come before setUp and make, which both receive this record.
    if (billRecord) trader.tradeModelID = current.entranceModelID;
    // The module's loading requests block this queue, not the main thread.
    if (address && setUp && !setUp(trader, *address)) address.reset();
    dispatch::mainQueue().async([self, address, trader, make] {
      // With the panel gone there is nothing to unlock, since its destructor has already done so,
      // and no screen is built.
      if (!self) return;
      if (!address) {
        self->activityIndicatorViewStopAnimating();
        return;
      }
      // Module entries build screens: they run on the main thread.
      std::shared_ptr<platform::ui::ViewController> screen = make(trader, *address);
      self->activityIndicatorViewStopAnimating();
      auto page = self->delegate();
      // The delegate is held weakly; page keeps it alive for the push. If the home page has been
      // replaced meanwhile and released, the finished screen is dropped.
      if (screen && page && page->navigationController()) page->navigationController()->pushViewController(screen, true);
    });
  });
}

// ---- issue ----

TradeManager_TradeMainIssueView::TradeManager_TradeMainIssueView(QWidget* parent) : TradeManager_TradeMainPanel(parent) {
  setObjectName("issueView");
  int y = 6;
  y = addGroup(y, text("trade_issueTradeGroup"), "issueTrade",
               {{0, text("trade_buy")}, {1, text("trade_sell")}, {2, text("trade_cancelOrder")},
                {3, text("trade_holding")}, {4, text("trade_query")}},
               [this](Button& b) { IssueTradeButtonClick(b); });
  y = addGroup(y, text("trade_issueSubscribeGroup"), "issueSubscribe",
               {{5, text("trade_subscribe")}, {6, text("trade_placement")}, {7, text("trade_query")}},
               [this](Button& b) { IssueissueButtonClick(b); });
  const int billTop = y;
  addGroup(billTop, text("trade_issueBillGroup"), "issueBill",
           {{10, text("trade_register")}, {11, text("trade_transfer")}, {12, text("trade_billQuery")},
            {13, text("trade_feeQuery")}},
           [this](Button& b) { IssueBillButtonClick(b); });
  // Must follow the addGroup call that creates these buttons. showBillButtons later hides and
  // shows them as one set.
  for (int tag = 10; tag <= 13; ++tag) billViews_.push_back(buttonWithTag(tag, "issueBill"));

  // The single registration entry shown when the market delivers on the web.
  const int width = platform::ui::Screen::bounds().width() - 10;
  // It carries tag 10 like the registration button it stands in for, so IssueBillButtonClick
  // derives the same function key from either. With billTop at 6 + 70 + 70 = 146 it lies at 172,
  // on the row of the four bill buttons; the two sets must therefore never be shown together.
  onlyZhuCeButton_ = new Button(this, Button::Type::Custom);
  onlyZhuCeButton_->setObjectName("onlyZhuCeButton");
  onlyZhuCeButton_->setTag(10);
  onlyZhuCeButton_->setGeometry(0, billTop + kGroupTitleHeight, width, kButtonRowHeight);
  onlyZhuCeButton_->addAction([this](Button& b) { IssueBillButtonClick(b); });
  onlyZhuCeLabel_ = new platform::ui::Label(text("trade_billManagement"), this);
  onlyZhuCeLabel_->setObjectName("onlyZhuCeLabel");
  onlyZhuCeLabel_->setGeometry(12, billTop + kGroupTitleHeight, width - 60, kButtonRowHeight);
  // The label lies over the button, so it lets taps through to it.
  onlyZhuCeLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  rightImage_ = new platform::ui::ImageView(this);
  rightImage_->setObjectName("rightImage");
  rightImage_->setGeometry(width - 30, billTop + kGroupTitleHeight + 14, 10, 16);
  rightImage_->setImage(platform::ui::Image::fromFile(TradeManager_TradeScreens::bundle().path() / "t_right_arrow.png"));
  onlyZhuCeButton_->hide();
  onlyZhuCeLabel_->hide();
  rightImage_->hide();
}

std::string TradeManager_TradeMainIssueView::issueTradeMode() {
  auto store = TradeManager_MemoryData::GetInstance();
  // A trader without an entrance mode compares unequal to "8" and so gets "1".
  return store->currentTraderInfo().entranceTradeModelID == std::optional<std::string>("8") ? "8" : "1";
}

void TradeManager_TradeMainIssueView::IssueTradeButtonClick(Button& sender) {
  // The key is worked out now and captured by value, because the maker runs later, when the sender
  // may no longer exist.
  const unsigned key = TradeManager_JumpRules::issueFunctionKeyForTag(sender.tag());
  openModuleScreen(issueTradeMode(), [key](const TraderVO& trader, const std::string& address) {
    return TradeManager_TradeModuleEntries::issueMainTrade(trader, key, address);
  });
}

void TradeManager_TradeMainIssueView::IssueissueButtonClick(Button& sender) {
  const unsigned key = TradeManager_JumpRules::issueFunctionKeyForTag(sender.tag());
  openModuleScreen(issueTradeMode(), [key](const TraderVO& trader, const std::string& address) {
    return TradeManager_TradeModuleEntries::issueSubscribe(trader, key, address);
  });
}

void TradeManager_TradeMainIssueView::IssueBillButtonClick(Button& sender) {
  const unsigned key = TradeManager_JumpRules::issueFunctionKeyForTag(sender.tag());
  // The two flags at the end are lock and billRecord; the second makes openModuleScreen put the
  // entrance model ID into the trader record.
  openModuleScreen(
      issueTradeMode(),
      [key](const TraderVO& trader, const std::string& address) {
        return TradeManager_TradeModuleEntries::issueBill(trader, key, address);
      },
      true, true);
}

// Call it on the main thread each time the panel is shown for an account. The web address is asked
// for on a global queue, so the choice between the two button sets arrives later.
void TradeManager_TradeMainIssueView::TradeManager_TradeMainIssueViewViewShow() {
  // Numbers the requests so that a late answer for an earlier account is ignored: after two calls
  // the counter is 2, and the answer carrying 1 fails the comparison below.
  const int generation = ++showGeneration_;
  // The panel is used again for every account: it starts from its four bill
  // buttons, whatever the market shown before had, until the answer comes.
  showBillButtons(true);
  QPointer<TradeManager_TradeMainIssueView> self(this);
  auto store = TradeManager_MemoryData::GetInstance();
  dispatch::globalQueue().async([self, store, generation] {
    const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
    // Uses the snapshot taken above instead of issueTradeMode(), which would read the store again;
    // mode, address and trader record thus belong to the same trader.
    const std::string mode = current.entranceTradeModelID == std::optional<std::string>("8") ? "8" : "1";
    std::optional<std::string> web;
    auto it = current.tradeServerDic.find(mode);
    // Without an address for the mode the module is not asked, web stays empty and the four
    // buttons remain.
    if (it != current.tradeServerDic.end() && !it->second.empty())
      web = TradeManager_TradeModuleEntries::issueBillManagementWebURL(TradeManager_TradeServices::traderRecord(current),
                                                                       it->second);
    dispatch::mainQueue().async([self, generation, onTheWeb = web.has_value()] {
      if (!self || generation != self->showGeneration_) return;
      self->showBillButtons(!onTheWeb);
    });
  });
}

// Switches both sets in one place so that exactly one of them is visible; they share the same area
// of the panel.
void TradeManager_TradeMainIssueView::showBillButtons(bool shown) {
  for (const auto& view : billViews_)
    if (view) view->setVisible(shown);
  // addGroup does not hand out its caption, so it is found by the name given there: the group name
  // followed by "Title".
  for (auto* label : findChildren<platform::ui::Label*>())
    if (label->objectName() == "issueBillTitle") label->setVisible(shown);
  onlyZhuCeLabel_->setVisible(!shown);
  onlyZhuCeButton_->setVisible(!shown);
  rightImage_->setVisible(!shown);
  if (!shown) onlyZhuCeLabel_->raise();
}

bool TradeManager_TradeMainIssueView::showsOnlyRegistration() const {
  // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
  // the page around it is not on screen, although the web entry had been chosen.
  return onlyZhuCeButton_ && !onlyZhuCeButton_->isHidden();
}

// ---- quote ----

TradeManager_TradeMainQuoteView::TradeManager_TradeMainQuoteView(QWidget* parent) : TradeManager_TradeMainPanel(parent) {
  setObjectName("quoteView");
  addGroup(6, text("trade_quotePanel"), "quote",
           {{0, text("trade_marketOpen")}, {1, text("trade_limitOpen")}, {2, text("trade_closePosition")},
            {3, text("trade_cancelOrder")}, {4, text("trade_query")}},
           [this](Button& b) { quoteMainbuttonClick(b); });
}

// Quote screens use the fixed mode "3", whatever mode the trader entered through; only the issue
// panel looks at the entrance mode.
void TradeManager_TradeMainQuoteView::quoteMainbuttonClick(Button& sender) {
  const unsigned key = TradeManager_JumpRules::quoteFunctionKeyForTag(sender.tag());
  openModuleScreen("3", [key](const TraderVO& trader, const std::string& address) {
    return TradeManager_TradeModuleEntries::quoteMainTrade(trader, key, address);
  });
}

// ---- time-bargain and turn-date: a trading group and a delivery group ----

TradeManager_TradeMainDeliveryPanel::TradeManager_TradeMainDeliveryPanel(QWidget* parent, const Module& module)
    : TradeManager_TradeMainPanel(parent), module_(module) {
  // The subclasses pass a temporary Module, so module_ is a copy; taps read it long after the
  // constructor has returned.
  setObjectName(module.objectName);
  int y = addGroup(6, text(module.titleKey), module.groupName, module.tradeButtons,
                   [this](Button& b) { mainButtonClick(b); });
  // The delivery tags 5 to 7 must stay apart from those of the trading group, as both are function
  // keys of the same container and buttonWithTag may be called without a group name.
  addGroup(y, text("trade_deliveryGroup"), QString(module.groupName) + "Delivery",
           {{5, text("trade_deliveryDeclare")}, {6, text("trade_deliveryCancel")}, {7, text("trade_deliveryQuery")}},
           [this](Button& b) { fanXingSenGouButtonClick(b); });
}

void TradeManager_TradeMainDeliveryPanel::mainButtonClick(Button& sender) { openContainer(sender.tag(), false); }

void TradeManager_TradeMainDeliveryPanel::fanXingSenGouButtonClick(Button& sender) { openContainer(sender.tag(), true); }

// The tag goes to the module unchanged as function key; the delivery flag goes to both steps, so
// that set-up and container open the same side of the module.
void TradeManager_TradeMainDeliveryPanel::openContainer(std::int64_t functionKey, bool delivery) {
  // Copied out of module_ so that the lambdas do not hold the panel: the set-up runs on the global
  // queue and the panel may be gone by then.
  const auto setUp = module_.setUp;
  const auto container = module_.container;
  openModuleScreen(
      module_.tradeMode,
      [functionKey, delivery, container](const TraderVO&, const std::string&) { return container(functionKey, delivery); },
      true, false,
      [delivery, setUp](const TraderVO& trader, const std::string& address) { return setUp(trader, address, delivery); });
}

// Tag 3 is the condition order here and tag 4 the query, whereas in the turn-date panel tag 3 is
// the query. The tags are therefore valid only together with their own module's container
// function.
TradeManager_TradeMainTimeBargainView::TradeManager_TradeMainTimeBargainView(QWidget* parent)
    : TradeManager_TradeMainDeliveryPanel(
          parent, {"4", "timeBargainView", "trade_timeBargainPanel", "timeBargain",
                   {{0, text("trade_buy")}, {1, text("trade_sell")}, {2, text("trade_cancelOrder")},
                    {3, text("trade_conditionOrder")}, {4, text("trade_query")}},
                   &TradeManager_TradeModuleEntries::timeBargainSetUp,
                   &TradeManager_TradeModuleEntries::timeBargainContainer}) {}

// Only four trading buttons, so tag 4 stays unused and the delivery group still begins at 5, as in
// the time-bargain panel.
TradeManager_TradeMainTurndateView::TradeManager_TradeMainTurndateView(QWidget* parent)
    : TradeManager_TradeMainDeliveryPanel(
          parent, {"9", "turnDateView", "trade_turnDatePanel", "turnDate",
                   {{0, text("trade_buy")}, {1, text("trade_sell")}, {2, text("trade_cancelOrder")},
                    {3, text("trade_query")}},
                   &TradeManager_TradeModuleEntries::turnDateSetUp,
                   &TradeManager_TradeModuleEntries::turnDateContainer}) {}

// ---- bank ----

TradeManager_TradeMainBankView::TradeManager_TradeMainBankView(QWidget* parent) : TradeManager_TradeMainPanel(parent) {
  setObjectName("bankView");
  int y = addGroup(6, text("trade_bankPanel"), "bank",
                   {{0, text("trade_fundsIn")}, {1, text("trade_fundsOut")}, {2, text("trade_balance")},
                    {3, text("trade_fundsFlow")}},
                   [this](Button& b) { bankButtonClick(b); });
  // The empty title still takes its 26 points: the group starts at 76 and its button at 76 + 26 +
  // 4 = 106, which leaves a gap below the first row.
  addGroup(y, QString(), "bankPassword", {{4, text("trade_fundsPassword")}},
           [this](Button& b) { changPasswordButtonClick(b); });
}

void TradeManager_TradeMainBankView::bankButtonClick(Button& sender) {
  // The tag itself is the key for the bank module; no jump rule translates it, so renumbering
  // these buttons changes which screen opens.
  const int key = sender.tag();
  openModuleScreen("6", [key](const TraderVO& trader, const std::string& address) {
    return TradeManager_TradeModuleEntries::bankMain(trader, key, address);
  });
}

void TradeManager_TradeMainBankView::changPasswordButtonClick(Button&) {
  // The funds-password action locks nothing; it still unlocks when it gives up.
  openModuleScreen(
      "6",
      [](const TraderVO& trader, const std::string& address) {
        return TradeManager_TradeModuleEntries::bankFundsPassword(trader, address);
      },
      false);
}
