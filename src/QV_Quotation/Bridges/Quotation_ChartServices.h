#pragma once

// What the feed uses of the quotation charts and screens, as small interfaces
// the charts and screens implement when they land. The feed never touches a
// widget from its own threads: everything here is called on the main thread.

#include <atomic>
#include <cstdint>
#include <memory>

#include "QV_Quotation/Page/Quotation_RHColor.h"

namespace platform::ui {
class Button;
}  // namespace platform::ui

// Codes of the chart pages, as bits so that a set of them fits one number.
// The same numbers go to the server in the set-page request.
namespace Quotation_PageCode {
inline constexpr unsigned kMinLine = 1;
inline constexpr unsigned kKLine = 2;
inline constexpr unsigned kBill = 4;
}  // namespace Quotation_PageCode

// One chart page of the detail screen as the feed sees it (Quotation_PageMain
// implements it). Main thread only.
class Quotation_ChartPage {
 public:
  virtual ~Quotation_ChartPage() = default;
  // One of the Quotation_PageCode values.
  virtual unsigned currentPage() const = 0;
  // Stops the page's refresh thread and forgets it.
  virtual void threadClose() = 0;
  // Starts a new refresh thread when none runs; it asks for the page's data again.
  virtual void resetThread() = 0;
  // The K-line cycle shown; meaningful on the K-line page only.
  virtual std::uint64_t kLineCycle() const { return 0; }
};

// The painting view of the detail screen as the feed sees it
// (Quotation_PaintMainView implements it). Main thread only.
class Quotation_ChartView {
 public:
  virtual ~Quotation_ChartView() = default;
  // Paints the current page off-screen now (the caller is on the main thread).
  virtual void repaint() = 0;
  // The page shown, or null.
  virtual Quotation_ChartPage* mainGraph() = 0;
};

// The commodity detail screen as the feed and the charts see it. Main thread only.
class Quotation_CommodityDetailScreen {
 public:
  virtual ~Quotation_CommodityDetailScreen() = default;
  // The painting view of the current chart page, or null.
  virtual Quotation_ChartView* getCurMainView() = 0;
  // A bid or ask row of the quote panel was tapped: `sender`'s tag is 1000
  // plus the ask level, or 2000 plus the bid level. The screen posts the
  // level's price; a screen without order hand-over ignores the tap.
  virtual void sellBtnClick(platform::ui::Button& /*sender*/) {}
  virtual void buyBtnClick(platform::ui::Button& /*sender*/) {}
};

// The quote-list and my-commodity containers: trade-mode tabs.
class Quotation_TradeModeContainer {
 public:
  virtual ~Quotation_TradeModeContainer() = default;
  // Selects the tab of that index when the container first loads.
  virtual void setIndex(std::int64_t index) = 0;
  // Switches an already loaded container to that tab.
  virtual void changeTradeMode(std::int64_t index) = 0;
};

// Names of the notifications the feed posts, on the main thread, with no object.
namespace quotation_notifications {
inline constexpr const char* kSocketConnect = "Quotation_SocketConnect";
inline constexpr const char* kPageShouldReload = "Quotation_PageShouldReload";
inline constexpr const char* kMyCommodityPageShouldReload = "Quotation_MyCommodityPageShouldReload";
inline constexpr const char* kEditMyCommodityPageShouldReload = "Quotation_EditMyCommodityPageShouldReload";
inline constexpr const char* kMarketSortShouldReload = "Quotation_MarketSortShouldReload";
// The confirmed connection closed: quotes stop until the next "Quotation_SocketConnect".
// Also posted when the feed stalls on an open connection: requests go
// unanswered for longer than the feed's stall limit.
inline constexpr const char* kSocketDisconnect = "Quotation_SocketDisconnect";
// A stalled feed answers again on the same connection: quotes are current
// again without a reconnection.
inline constexpr const char* kFeedResumed = "Quotation_FeedResumed";
// The user information of "Quotation_PageShouldReload": the sort answer it
// announces (shared_ptr<const Quotation_SortResponseVO>), so that every
// answer reaches the list once, in order.
inline constexpr const char* kSortResponseKey = "sortResponseVO";
// The user information of "Quotation_MarketSortShouldReload": the ranking
// answer it announces (shared_ptr<const Quotation_MarketSortResponseVO>), so
// that an answer of one group followed at once by one of the other reaches
// the ranking screen too.
inline constexpr const char* kMarketSortResponseKey = "marketSortDataResponseVO";
}  // namespace quotation_notifications
