/*
 * Ties a page's working life to its refresh thread and its delegate pointers. Construction only
 * records the rectangle and the current store; startAfterInit then sets the delegates and starts
 * the thread. From there drawRect and refresh reach the page through delegate_, so once destroy
 * has cleared it both do nothing.
 */
#include "QV_Quotation/Page/Quotation_PageMain.h"

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Thread/Quotation_AskDataThread.h"
#include "platform/foundation/Dispatch.h"

void Quotation_PaintContext::addRowButton(const Quotation_RowButton& button) {
  // A tag occurs at most once: a button with a known tag replaces the earlier entry in place and
  // keeps its position, and a new tag goes to the end.
  for (Quotation_RowButton& known : buttons_) {
    if (known.tag == button.tag) {
      known = button;
      return;
    }
  }
  buttons_.push_back(button);
}

Quotation_PageMain::Quotation_PageMain(const QRectF& rect) : rect_(rect), store_(Quotation_MemoryData::current()) {}

Quotation_PageMain::~Quotation_PageMain() { threadClose(); }

void Quotation_PageMain::startAfterInit() {
  // This can't move into the constructor: there the dynamic_cast would not yet see the derived
  // page, and weak_from_this() in resetThread would be empty.
  delegate_ = this;
  gestureDelegate_ = dynamic_cast<Quotation_GestureProtocol*>(this);
  resetThread();
}

void Quotation_PageMain::release(Quotation_PageMain* page) {
  if (platform::dispatch::isMainThread()) {
    delete page;
    return;
  }
  platform::dispatch::mainQueue().async([page] { delete page; });
}

void Quotation_PageMain::setCurrentPage(std::int64_t page) {
  const auto shared = store();
  if (!shared) return;
  auto request = std::make_shared<Quotation_SetPageRequestVO>();
  request->curPage = static_cast<std::uint64_t>(page);
  shared->askForData(std::move(request));
}

void Quotation_PageMain::drawRect(platform::ui::Canvas& canvas) {
  if (delegate_) delegate_->paintOther(canvas);
}

void Quotation_PageMain::refresh() {
  if (delegate_) delegate_->refreshPage();
}

void Quotation_PageMain::resetThread() {
  if (askDataThread_ && askDataThread_->isExecuting()) return;
  askDataThread_.reset();  // a finished thread: joined at once
  askDataThread_ = std::make_unique<Quotation_AskDataThread>(weak_from_this());
  askDataThread_->start();
}

void Quotation_PageMain::threadClose() {
  if (!askDataThread_) return;
  askDataThread_->pleaseStop();
  askDataThread_.reset();
}

void Quotation_PageMain::destroy() {
  dispose();
  delegate_ = nullptr;
  gestureDelegate_ = nullptr;
  threadClose();
}
