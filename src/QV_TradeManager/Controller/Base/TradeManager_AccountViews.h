#pragma once

// Pieces shared by the screens that list the user's trading accounts (the
// account switcher, the jump choosers, my funds) and by the trading home
// page: the dimmed panel with its closing tap, the head of an account row,
// the markets by ID, and the three figures of a funds summary. Main thread.

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"

namespace tm_records {
class TradeManager_BaseTraderInfoVO;
}

namespace TradeManager_AccountViews {

// A screen-sized root with the light grey background of the account screens.
QWidget* makeGreyRoot();

// The dimmed area over the whole root (tag 1000: its tap closes without a
// choice) and the white rounded panel above it, both children of `root`.
struct DimmedPanel {
  platform::ui::View* background = nullptr;
  platform::ui::View* panel = nullptr;
};
DimmedPanel makeDimmedPanel(QWidget* root, const char* backgroundName, const char* panelName);

// A tap recogniser on `view` that calls `close` for taps on the dimmed area only.
platform::ui::TapGestureRecognizer* closeOnBackgroundTap(QWidget* view, std::function<void()> close);

// The head of an account row: market logo, market name, trader ID (grey).
struct AccountHead {
  platform::ui::ImageView* logo = nullptr;
  platform::ui::Label* name = nullptr;
  platform::ui::Label* traderID = nullptr;
};
struct AccountHeadStyle {
  const char* logoName;
  const char* nameName;
  int nameFontSize;
  const char* traderIDName;
  int traderIDFontSize;
};
AccountHead makeAccountHead(QWidget* content, const AccountHeadStyle& style);

// The markets by ID (a later market of an ID replaces an earlier one) and the
// file server of their logos.
struct MarketIndex {
  std::map<std::string, MarketVO> byID;
  SharedText fileServer;

  MarketIndex() = default;
  MarketIndex(const std::vector<MarketVO>& markets, SharedText server);
  const MarketVO* find(const SharedText& marketID) const;
  // The market's name and logo (cleared first) for `marketID`, and `traderID`.
  void show(const AccountHead& head, const SharedText& marketID, const SharedText& traderID) const;
};

// Capital, profit and ratio of a funds summary, or "--" in each without one;
// profit and ratio take the colour of the profit (of 0 without one).
struct FundFigures {
  platform::ui::Label* capital = nullptr;
  platform::ui::Label* profit = nullptr;
  platform::ui::Label* ratio = nullptr;
};
void showFundFigures(const FundFigures& labels, bool has, double capital, double profit, const QString& ratioText);

}  // namespace TradeManager_AccountViews
