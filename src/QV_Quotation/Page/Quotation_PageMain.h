#pragma once

// The base of the chart pages (minute line, K-line, bills): the page's
// rectangle in its painting view, the header zone it reports, its page and
// gesture delegates (the page itself), and its refresh thread.
//
// A page is made with create<Page>(rect), which builds it whole and only then
// starts its refresh thread, so the thread never meets a half-built page. The
// thread holds the page weakly; the page's thread ends with the page. Pages
// are held as shared_ptr and always destroyed on the main thread (a last
// reference dropped elsewhere hands the page to the main queue).
//
// Main thread, except where a member says otherwise.

#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/Page/Quotation_PageProtocol.h"

class Quotation_AskDataThread;
class Quotation_MemoryData;

class Quotation_PageMain : public Quotation_PageProtocol,
                           public Quotation_ChartPage,
                           public std::enable_shared_from_this<Quotation_PageMain> {
 public:
  // initWithRect: the page, its delegates set and its refresh thread running.
  template <class Page, class... Args>
  static std::shared_ptr<Page> create(const QRectF& rect, Args&&... args) {
    std::shared_ptr<Page> page(new Page(rect, std::forward<Args>(args)...), &Quotation_PageMain::release);
    page->startAfterInit();
    return page;
  }

  ~Quotation_PageMain() override;
  Quotation_PageMain(const Quotation_PageMain&) = delete;
  Quotation_PageMain& operator=(const Quotation_PageMain&) = delete;

  // Sends the set-page request with `page` through the store's send thread;
  // nothing without one. Any thread.
  void setCurrentPage(std::int64_t page);

  const QRectF& rect() const { return rect_; }
  void setRect(const QRectF& rect) { rect_ = rect; }
  // Called after setRect when the view was resized.
  virtual void reSetGraphSize() {}

  // The header zone (title and quote panel) reported by the last paint; an
  // empty rectangle until then.
  virtual QRectF scorllZoneRect() const { return scorllZoneRect_; }
  void setScorllZoneRect(const QRectF& zone) { scorllZoneRect_ = zone; }

  Quotation_PageProtocol* delegate() const { return delegate_; }
  Quotation_GestureProtocol* gestureDelegate() const { return gestureDelegate_; }

  // The overlay of the display pass: paintOther of the delegate, if any.
  void drawRect(platform::ui::Canvas& canvas);
  // refreshPage of the delegate.
  void refresh();

  // Starts a new refresh thread unless one is running.
  void resetThread() override;
  // Stops the refresh thread (it ends at once, also from a long sleep) and
  // forgets it.
  void threadClose() override;
  // dispose, clears the delegates, then threadClose.
  void destroy();
  Quotation_AskDataThread* askDataThread() const { return askDataThread_.get(); }

  // Has the hosting view redraw the overlay only (a cursor moved).
  void needPaint() const {
    if (overlayRequest_) overlayRequest_();
  }
  // Set by the hosting view.
  void setOverlayRequest(std::function<void()> request) { overlayRequest_ = std::move(request); }

  // The page code; answered by each page.
  unsigned currentPage() const override = 0;

  // The K-line cycle shown; the K-line page answers it.
  std::uint64_t kLineCycle() const override { return 0; }

  // The store the page was made for (null once it is gone). Any thread.
  std::shared_ptr<Quotation_MemoryData> store() const { return store_.lock(); }

 protected:
  explicit Quotation_PageMain(const QRectF& rect);

 private:
  void startAfterInit();
  // The deleter of every page: destroys it on the main thread.
  static void release(Quotation_PageMain* page);

  QRectF rect_;
  QRectF scorllZoneRect_;
  Quotation_PageProtocol* delegate_ = nullptr;
  Quotation_GestureProtocol* gestureDelegate_ = nullptr;
  std::unique_ptr<Quotation_AskDataThread> askDataThread_;
  std::weak_ptr<Quotation_MemoryData> store_;
  std::function<void()> overlayRequest_;
};
