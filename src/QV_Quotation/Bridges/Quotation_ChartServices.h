#pragma once

// What the feed uses of the quotation charts and screens, as small interfaces
// the charts and screens implement when they land. The feed never touches a
// widget from its own threads: everything here is called on the main thread.

#include <atomic>
#include <cstdint>
#include <memory>

#include "QV_Quotation/Page/Quotation_RHColor.h"

// Kinds of chart page, as bits so that a set of them fits one number.
enum Quotation_PageKind : unsigned {
  Quotation_PageMinLine = 1,
  Quotation_PageKLine = 2,
  Quotation_PageBill = 4,
};

// One chart page of the detail screen. Main thread only.
class Quotation_PageMain {
 public:
  virtual ~Quotation_PageMain() = default;
  // Quotation_PageMinLine, Quotation_PageKLine or Quotation_PageBill.
  virtual unsigned currentPage() const = 0;
  // Stops the page's refresh thread and forgets it.
  virtual void threadClose() = 0;
  // Starts a new refresh thread when none runs; it asks for the page's data again.
  virtual void resetThread() = 0;
  // The K-line cycle shown; meaningful on the K-line page only.
  virtual std::uint64_t kLineCycle() const { return 0; }
};

// The drawing view of the detail screen. Main thread only.
class Quotation_PaintMainView {
 public:
  virtual ~Quotation_PaintMainView() = default;
  // Redraws the current page now (the caller is on the main thread already).
  virtual void repaint() = 0;
  virtual Quotation_PageMain* mainGraph() = 0;
};

// The commodity detail screen as the feed sees it. Main thread only.
class Quotation_CommodityDetailScreen {
 public:
  virtual ~Quotation_CommodityDetailScreen() = default;
  // The main chart view of the current page kind, or null.
  virtual Quotation_PaintMainView* getCurMainView() = 0;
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
inline constexpr const char* kSocketDisconnect = "Quotation_SocketDisconnect";
// The user information of "Quotation_PageShouldReload": the sort answer it
// announces (shared_ptr<const Quotation_SortResponseVO>), so that every
// answer reaches the list once, in order.
inline constexpr const char* kSortResponseKey = "sortResponseVO";
}  // namespace quotation_notifications
