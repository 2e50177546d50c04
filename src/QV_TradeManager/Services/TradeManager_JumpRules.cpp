/*
 * Decisions that work only on their arguments and their own fields, with no store, screen or
 * network behind them. filterCandidates returns indices into the caller's two lists, so those
 * lists must stay unchanged until the indices are resolved. Trade modes arrive as text: the module
 * choice compares them exactly, while the home page's layout reads them by their leading integer
 * and stacks panels and rows with one running y. The refresh countdown is a small state machine
 * that hands out one button state per tick until it settles on idle.
 */
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/foundation/NumberText.h"

std::vector<TradeManager_JumpRules::Candidate> TradeManager_JumpRules::filterCandidates(
    const std::vector<Account>& loggedOn, bool bindingUnlocked, const std::vector<Account>& bound,
    const SharedText& marketID, const std::function<void(const std::string&)>& log) {
  std::vector<Candidate> result;
  std::set<std::string> loggedOnKeys;
  for (std::size_t i = 0; i < loggedOn.size(); ++i) {
    if (!sameText(loggedOn[i].marketID, marketID)) continue;
    result.push_back({true, i});
    loggedOnKeys.insert(loggedOn[i].key);
  }
  // Bound accounts stay out while binding is locked.
  if (!bindingUnlocked) return result;
  // Fixed before the loop because result grows as bound accounts are added. With no logged-on
  // match there are no keys to compare, and bound accounts of other markets are then passed over
  // without a log line.
  const bool noneLoggedOn = result.empty();
  for (std::size_t i = 0; i < bound.size(); ++i) {
    if (noneLoggedOn) {
      if (sameText(bound[i].marketID, marketID)) result.push_back({false, i});
      continue;
    }
    // Example for market M1: logged on M1+7, bound M1+7, M1+9 and M2+7 give {true,0} and
    // {false,1}; the first bound one is already connected and the third is in another market.
    if (loggedOnKeys.count(bound[i].key)) {
      if (log) log("绑定账号已经连接到服务器，不需要存放");
    } else if (sameText(bound[i].marketID, marketID)) {
      result.push_back({false, i});
    } else if (log) {
      log("账号与市场不匹配");
    }
  }
  return result;
}

bool TradeManager_JumpRules::rewriteTradeMode(const SharedText& entranceTradeModelID, TradeVO& trade) {
  if (entranceTradeModelID == std::optional<std::string>("8") && trade.tradeModeID == std::optional<std::string>("1")) {
    trade.tradeModeID = "8";
    return true;
  }
  return false;
}

TradeManager_TradeModule TradeManager_JumpRules::moduleForTradeMode(const SharedText& tradeModeID) {
  if (!tradeModeID) return TradeManager_TradeModule::None;
  const std::string& mode = *tradeModeID;
  if (mode == "1" || mode == "8") return TradeManager_TradeModule::Issue;
  if (mode == "3") return TradeManager_TradeModule::Quote;
  if (mode == "4") return TradeManager_TradeModule::TimeBargain;
  if (mode == "9") return TradeManager_TradeModule::TurnDate;
  if (mode == "6") return TradeManager_TradeModule::Bank;
  return TradeManager_TradeModule::None;
}

unsigned TradeManager_JumpRules::issueFunctionKeyForTag(std::int64_t tag) {
  if (tag >= 0 && tag <= 7) return static_cast<unsigned>(tag);
  if (tag >= 10 && tag <= 13) return static_cast<unsigned>(tag - 2);
  return 0;
}

unsigned TradeManager_JumpRules::quoteFunctionKeyForTag(std::int64_t tag) {
  return tag >= 0 && tag <= 4 ? static_cast<unsigned>(tag) : 0u;
}

int TradeManager_HomeLayout::panelHeight(TradeManager_PanelKind panel) {
  switch (panel) {
    case TradeManager_PanelKind::Issue: return 260;
    case TradeManager_PanelKind::Quote: return 100;
    case TradeManager_PanelKind::TimeBargain: return 180;
    case TradeManager_PanelKind::Bank: return 160;
    case TradeManager_PanelKind::TurnDate: return 180;
  }
  return 0;
}

std::optional<TradeManager_PanelKind> TradeManager_HomeLayout::panelForTradeMode(const SharedText& tradeModeID) {
  // Only the exact text "8" is mapped to 1; anything else goes through intValue, so "3x" still
  // finds the quote panel although moduleForTradeMode gives None for it.
  const std::string text = tradeModeID.value_or(std::string());
  const int mode = text == "8" ? 1 : platform::numtext::intValue(text);
  switch (mode) {
    case 1: return TradeManager_PanelKind::Issue;
    case 3: return TradeManager_PanelKind::Quote;
    case 4: return TradeManager_PanelKind::TimeBargain;
    case 6: return TradeManager_PanelKind::Bank;
    case 9: return TradeManager_PanelKind::TurnDate;
    default: return std::nullopt;
  }
}

TradeManager_HomeLayout TradeManager_HomeLayout::make(const std::vector<SharedText>& tradeModeIDs, int screenWidth) {
  TradeManager_HomeLayout layout;
  int y = kFirstY;
  for (const SharedText& mode : tradeModeIDs) {
    const auto panel = panelForTradeMode(mode);
    // A mode without a panel takes no space and leaves no gap.
    if (!panel) continue;
    const int height = panelHeight(*panel);
    layout.panels.push_back({*panel, {kPanelX, y, screenWidth - 2 * kPanelX, height}});
    y += height + kGap;
  }
  // Example with width 320 and modes "1", "3": panels at y 140 and 410, each 310 wide, this row at
  // 520, log-off at 575, content height 635.
  layout.changePasswordRow = {0, y, screenWidth, kChangePasswordHeight};
  y += kChangePasswordHeight + kGap;
  layout.logOffRow = {0, y, screenWidth, kLogOffHeight};
  layout.contentHeight = y + kLogOffHeight + kGap;
  return layout;
}

int TradeManager_RefreshCountdown::remainingAt(double lastRefresh, double now) {
  // A clock set back never stretches the wait beyond one period.
  const double elapsed = std::max(0.0, now - lastRefresh);
  // 12.9 seconds elapsed leave 48, and 75 leave -15, which tick treats as over. The cap at 1e9
  // keeps the conversion to int within range.
  return kPeriodSeconds - static_cast<int>(std::min(std::trunc(elapsed), 1e9));
}

TradeManager_RefreshCountdown::ButtonState TradeManager_RefreshCountdown::idle() {
  return {true, kIdleWidth, "同步"};
}

TradeManager_RefreshCountdown::ButtonState TradeManager_RefreshCountdown::counting(int remaining) {
  return {false, kCountingWidth, platform::numtext::formatC("剩余:%.2d秒", remaining)};
}

TradeManager_RefreshCountdown::ButtonState TradeManager_RefreshCountdown::tick() {
  // Started at 2, the calls give "02", "01", then idle; finished_ turns true only with that idle
  // state. A start below 1 is over at the first tick.
  if (finished_ || remaining_ < 1) {
    finished_ = true;
    return idle();
  }
  ButtonState state = counting(remaining_);
  --remaining_;
  return state;
}
