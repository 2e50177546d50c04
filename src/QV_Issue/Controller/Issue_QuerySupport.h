#pragma once

// What the issue module's query screens share: one request sent off the main
// thread with its refusal or failure shown, the buy/sell filter of the order
// and trade lists, and the few cell helpers their rows use. Main thread but
// for the exchange itself.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <initializer_list>
#include <string>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_FormatColItemInfoTool.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "QV_Issue/Tools/Issue_SetViewTool.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class ViewController;
}

// Sends `request` for `state` on a global queue. On the main queue, while
// `alive` holds: a transport failure is logged under `who` and shown, a
// refusal goes to the error tool, then `done` gets the answer whatever it was
// (a screen hides its busy indicator there). Nothing runs once the state has
// ended before the reply.
template <class Reply>
void Issue_sendQuery(const std::shared_ptr<Issue_MemoryData>& state, std::shared_ptr<const RequestVO> request,
                     std::weak_ptr<bool> alive, std::string who,
                     std::function<void(const TradeKit_Exchange<Reply>&)> done) {
  if (!state) return;
  platform::dispatch::globalQueue().async([state, request = std::move(request), alive, who = std::move(who),
                                           done = std::move(done)] {
    auto answer = state->send<Reply>(request);
    if (answer.outcome == TradeKit_Outcome::Failed) VLOG_ERROR("%s occur error=%s", who.c_str(), answer.message.c_str());
    platform::dispatch::mainQueue().async([state, alive, answer = std::move(answer), done] {
      const auto held = alive.lock();
      if (!held || !*held) return;
      if (answer.outcome == TradeKit_Outcome::Failed) Issue_ProcessErrorTool::processNSError(answer.message);
      if (answer.outcome == TradeKit_Outcome::Refused)
        Issue_ProcessErrorTool::processErrorResponse(state, answer.code, answer.message);
      if (done) done(answer);
    });
  });
}

// Observes the notifications `names` (posted on any thread): each sets
// `rule`'s flag, logs, and when `reload` is given schedules it on the main
// queue while `alive` holds. The tokens end the observation.
std::vector<platform::ObserverToken> Issue_observeForRefresh(std::initializer_list<const char*> names,
                                                             TradeKit_RefreshRule& rule, std::weak_ptr<bool> alive,
                                                             std::function<void()> reload);

// The buy/sell filter of a list screen: "all", "buy", "sell" in a drop-down
// opened by a funnel button of the navigation bar, whose title is the chosen
// option without spaces. Choosing filters the cached list again; it never
// asks the server.
class Issue_SideFilter {
 public:
  static constexpr const char* kButtonName = "sideFilterButton";

  Issue_SideFilter();
  // Puts the button into `screen`'s navigation bar and the hidden drop-down
  // into `root`; `changed` runs after every choice.
  void install(platform::ui::ViewController& screen, QWidget* root, std::function<void()> changed);
  // Whether a row of that side passes the chosen option.
  bool passes(bool isBuy) const;
  const Issue_SelectItemVO& selected() const { return selected_; }
  QString buttonTitle() const;
  // The drop-down's row `row` was chosen.
  void choose(int row);
  void toggle();
  void hide();
  Issue_SetViewTool* setView() const { return setView_; }

 private:
  static Issue_SelectItems options();

  Issue_SelectItemVO selected_;
  Issue_SetViewTool* setView_ = nullptr;
  platform::ui::Button* button_ = nullptr;
  std::function<void()> changed_;
};

// Called with the commodity chosen on the search screen, or with nothing
// when the user closes it without a pick.
using Issue_CommodityFinishBlock = std::function<void(std::optional<Issue_CommodityQueryInfo>)>;

// Presents the module's search screen full screen over `screen`, handing it
// `finish`.
void Issue_presentCommoditySearch(platform::ui::ViewController& screen, Issue_CommodityFinishBlock finish);

// Colour of a profit or loss by its sign.
QColor Issue_signColor(double value, const QColor& below, const QColor& above, const QColor& zero);

// A cell's labels, found by object name: made once per cell, set per row.
platform::ui::Label* Issue_cellLabel(platform::ui::TableViewCell* cell, const char* name, const QRect& frame,
                                     int pixelSize = 14, const QColor& colour = QColor(51, 51, 51));
void Issue_setCellText(platform::ui::TableViewCell* cell, const char* name, const QString& text,
                       std::optional<QColor> colour = std::nullopt);
// The round side marker of an order or trade row: red for a buy, blue for a
// sell (named "redcircle.png"/"bluecircle.png" in its property "imageName").
void Issue_setSideMarker(platform::ui::TableViewCell* cell, bool isBuy);

// The module bundle's text of `key`.
QString Issue_queryText(const char* key);
// Formats through the module's cell formatter.
QString Issue_formatted(const Issue_CellValue& value, std::int64_t formatType);
// The time of day of "yyyy-MM-dd HH:mm:ss" (the second word), or the text itself.
QString Issue_timeOfDay(const std::string& text);
