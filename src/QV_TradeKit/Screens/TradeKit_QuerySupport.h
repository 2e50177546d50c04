#pragma once

// What a trading module's query screens share: one request sent off the main
// thread with its refusal or failure shown, the observation of the module's
// notifications that make a list reload, the buy/sell filter of the order
// and trade lists, and the few cell helpers their rows use. Main thread but
// for the exchange itself.

#include <QColor>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class ViewController;
}

// Sends `request` for `state` on a global queue. On the main queue, while
// `alive` holds: a transport failure is logged under `who` and shown by
// `errors`, a refusal goes to `errors`, then `done` gets the answer whatever
// it was (a screen hides its busy indicator there). Nothing runs once the
// state has ended before the reply. `errors` lives as long as the process;
// `accepts`: return codes taken as an answer besides 0.
template <class Reply, class State>
void TradeKit_sendQuery(const TradeKit_ErrorTool& errors, const std::shared_ptr<State>& state,
                        std::shared_ptr<const RequestVO> request, std::weak_ptr<bool> alive, std::string who,
                        std::function<void(const TradeKit_Exchange<Reply>&)> done, TradeKit_Accepts accepts = {}) {
  if (!state) return;
  const TradeKit_ErrorTool* tool = &errors;
  platform::dispatch::globalQueue().async([tool, state, request = std::move(request), alive, who = std::move(who),
                                           done = std::move(done), accepts = std::move(accepts)] {
    auto answer = state->template send<Reply>(request, accepts);
    if (answer.outcome == TradeKit_Outcome::Failed) VLOG_ERROR("%s occur error=%s", who.c_str(), answer.message.c_str());
    platform::dispatch::mainQueue().async([tool, state, alive, answer = std::move(answer), done] {
      const auto held = alive.lock();
      if (!held || !*held) return;
      if (answer.outcome == TradeKit_Outcome::Failed) tool->processNSError(answer.message);
      if (answer.outcome == TradeKit_Outcome::Refused) tool->processErrorResponse(state, answer.code, answer.message);
      if (done) done(answer);
    });
  });
}

// Observes the notifications `names` (posted on any thread): each sets
// `rule`'s flag, logs "<name>状态变化通知<the notification>" (or
// "<logHead><the notification>" when `logHead` is given), and when `reload`
// is given schedules it on the main queue while `alive` holds. The tokens end
// the observation.
std::vector<platform::ObserverToken> TradeKit_observeForRefresh(std::initializer_list<const char*> names,
                                                                TradeKit_RefreshRule& rule, std::weak_ptr<bool> alive,
                                                                std::function<void()> reload,
                                                                const char* logHead = nullptr);

// The buy/sell filter of a list screen: the module's "all", "buy", "sell"
// in a drop-down opened by a funnel button of the navigation bar, whose
// title is the chosen option without spaces. Choosing filters the cached
// list again; it never asks the server. `lists` (the module's option lists)
// outlives the filter.
class TradeKit_SideFilter {
 public:
  static constexpr const char* kButtonName = "sideFilterButton";

  explicit TradeKit_SideFilter(TradeKit_OptionLists& lists);
  // Over any option list: `options` gives "all" first, then the sides;
  // `isAll` tells the "all" key.
  TradeKit_SideFilter(std::function<TradeKit_SelectItems()> options,
                      std::function<bool(const TradeKit_SelectKey&)> isAll);
  // Puts the button into `screen`'s navigation bar and the hidden drop-down
  // into `root`; `changed` runs after every choice.
  void install(platform::ui::ViewController& screen, QWidget* root, std::function<void()> changed);
  // The drop-down's width (80 when not set; it stands 5 from the right edge)
  // and row height (TradeKit_DropDownView::kRowHeight); before install().
  void setListLook(double width, double rowHeight) {
    listWidth_ = width;
    rowHeight_ = rowHeight;
  }
  // Whether a row of that side passes the chosen option.
  bool passes(bool isBuy) const;
  // Whether a row whose side has the option key `side` passes.
  bool passesKey(const TradeKit_SelectKey& side) const;
  // The side key a row needs to pass; none under "all" (read once per list).
  std::optional<TradeKit_SelectKey> requiredKey() const;
  const TradeKit_SelectItemVO& selected() const { return selected_; }
  QString buttonTitle() const;
  // The drop-down's row `row` was chosen.
  void choose(int row);
  void toggle();
  void hide();
  TradeKit_DropDownView* setView() const { return setView_; }

 private:
  TradeKit_SelectItems options() const;

  std::function<TradeKit_SelectItems()> options_;
  std::function<bool(const TradeKit_SelectKey&)> isAll_;
  TradeKit_SelectItemVO selected_;
  TradeKit_DropDownView* setView_ = nullptr;
  platform::ui::Button* button_ = nullptr;
  std::function<void()> changed_;
  double listWidth_ = 80;
  double rowHeight_ = 0;
};

// A list screen's view: a root of the screen's size in `background` holding
// one table, whose data source and delegate `screen` is. The screen sets the
// view (setView(root)) and the table's row height.
struct TradeKit_ListView {
  platform::ui::View* root = nullptr;
  platform::ui::TableView* table = nullptr;
};
template <class Screen>
TradeKit_ListView TradeKit_makeListView(Screen& screen, const char* rootName, const char* tableName,
                                        const QColor& background = QColor(248, 247, 247));
TradeKit_ListView TradeKit_makeListView(platform::ui::TableViewDataSource* source, platform::ui::TableViewDelegate* delegate,
                                        const char* rootName, const char* tableName, const QColor& background);
template <class Screen>
TradeKit_ListView TradeKit_makeListView(Screen& screen, const char* rootName, const char* tableName,
                                        const QColor& background) {
  return TradeKit_makeListView(&screen, &screen, rootName, tableName, background);
}

// Opens the quotation chart of `commodityID` of the session's market in trade
// mode `tradeModeID` through the trade account manager's bridge, pushed on
// `screen`'s navigation stack without the tab bar. Nothing without a bridge.
void TradeKit_openQuotation(platform::ui::ViewController& screen, const TradeKit_ModuleState& state,
                            const char* tradeModeID, const std::string& commodityID);

// Colour of a profit or loss by its sign.
QColor TradeKit_signColor(double value, const QColor& below, const QColor& above, const QColor& zero);

// A cell's labels, found by object name: made once per cell, set per row.
platform::ui::Label* TradeKit_cellLabel(platform::ui::TableViewCell* cell, const char* name, const QRect& frame,
                                        int pixelSize = 14, const QColor& colour = QColor(51, 51, 51));
void TradeKit_setCellText(platform::ui::TableViewCell* cell, const char* name, const QString& text,
                          std::optional<QColor> colour = std::nullopt);
// The round side marker of an order or trade row: red for a buy, blue for a
// sell (named "redcircle.png"/"bluecircle.png" in its property "imageName"),
// holding the side's word `text` (none when empty).
void TradeKit_setSideMarker(platform::ui::TableViewCell* cell, bool isBuy, const QString& text = {});
// A row's outlined button (a quotation button): `title` and its border in
// `colour`, rounded; its tag is the row, set per row; `tapped` gets the tag.
platform::ui::Button* TradeKit_rowButton(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                                         std::function<void(int)> tapped, const QColor& colour = QColor(41, 112, 214));
// The time of day of "yyyy-MM-dd HH:mm:ss" (the second word), or the text itself.
QString TradeKit_timeOfDay(const std::string& text);
