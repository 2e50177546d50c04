#pragma once

// What the quotation tab's root (Quotation_MultiQuoteVC) and the
// my-commodity tab's root (Quotation_MyCommodityVC) share: the trade-mode
// switch in the navigation bar (a title when the module has one trade mode),
// one list `Page` per trade mode, made from its storyboard on first use and
// kept, shown as the child that fills the content view, the notice over it
// while the quotation connection is down, and the server's page. Main
// thread.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Storyboard.h"

template <class Page>
class Quotation_TradeModeTabsVC : public Quotation_BaseVC, public Quotation_TradeModeContainer {
 public:
  static constexpr const char* kIssuePage = "IssuePage";
  static constexpr const char* kQuotePage = "QuotePage";
  static constexpr const char* kTimebargainPage = "TimebargainPage";

  ~Quotation_TradeModeTabsVC() override {
    observers_.clear();
    for (auto& [key, list] : pageVCDic_)
      if (list) list->threadClose();
  }

  // ---- trade modes ----
  // The trade-mode position to open at when the view loads.
  void setIndex(std::int64_t index) override { index_ = index; }
  std::int64_t index() const { return index_; }
  std::int64_t currentSegmentIndex() const { return currentSegmentIndex_; }
  const std::vector<std::string>& tradeModeIDArray() const { return tradeModeIDArray_; }
  platform::ui::SegmentedControl* tradeModeSegmentedControl() const { return segments_; }

  Page* pageVC() const { return pageVC_.get(); }
  // The list kept for a page key ("IssuePage", ...), or null.
  Page* pageFor(const std::string& key) const {
    const auto it = pageVCDic_.find(key);
    return it == pageVCDic_.end() ? nullptr : it->second.get();
  }

  // Tells the server which page is shown (Quotation_SetPageRequestVO).
  void setCurrentPage(std::int64_t page) {
    const auto store = Quotation_MemoryData::current();
    if (!store || !store->feed()) return;
    auto request = std::make_shared<Quotation_SetPageRequestVO>();
    request->curPage = static_cast<std::uint64_t>(page);
    store->askForData(std::move(request));
  }

 protected:
  // The trade-mode switch from position `first`, or the title of `titleKey`.
  void makeTradeModeSwitch(std::int64_t first, const char* titleKey) {
    auto choice = Quotation_ScreenTools::makeTradeModeChoice(first, std::nullopt,
                                                             [this](std::int64_t index) { changeTradeMode(index); });
    tradeModeIDArray_ = std::move(choice.tradeModeIDs);
    segments_ = choice.segments;
    if (segments_)
      navigationItem().setTitleView(segments_);
    else
      setLogoTitle(bundleText(titleKey));
    currentSegmentIndex_ = 0;
  }
  // Takes the trade mode at `index` (0 when beyond the modes) and shows it on
  // the switch; false while the view is not loaded (the position is kept for
  // it) or without a trade mode.
  bool selectTradeMode(std::int64_t index) {
    if (!isViewLoaded()) {
      index_ = index;  // shown when the view loads
      return false;
    }
    const auto count = static_cast<std::int64_t>(tradeModeIDArray_.size());
    currentSegmentIndex_ = index < 0 || index >= count ? 0 : index;
    if (segments_ && count > 0) segments_->setSelectedSegmentIndex(static_cast<int>(currentSegmentIndex_));
    return count > 0;
  }
  // The list kept under `key`, made from `storyboard`'s `identifier` on first use.
  std::shared_ptr<Page> keptPage(const char* key, const char* storyboard, const char* identifier) {
    auto& slot = pageVCDic_[key];
    if (!slot) slot = platform::ui::Storyboard(storyboard).template instantiate<Page>(identifier);
    return slot;
  }
  // The list before leaves (its refresh thread closed when `closeThread`)
  // and the list on show fills `content`.
  void showPage(QWidget* content, bool closeThread) {
    if (lastPageVC_) {
      if (closeThread) lastPageVC_->threadClose();
      lastPageVC_->removeFromParentViewController();
    }
    lastPageVC_ = pageVC_;
    if (pageVC_) addChildView(pageVC_, content, content->rect());
  }
  // The list on show takes the size of its content view.
  void fitPage(QSize size) {
    if (lastPageVC_ && lastPageVC_->isViewLoaded()) lastPageVC_->view()->setGeometry(0, 0, size.width(), size.height());
  }
  // The list shows the notice while the quotation connection is down (at
  // once when it is down now).
  void watchFeed() {
    auto& center = platform::NotificationCenter::defaultCenter();
    namespace notes = quotation_notifications;
    observers_.push_back(center.addObserver(notes::kSocketDisconnect, [this](const platform::Notification&) {
      if (pageVC_) pageVC_->feedInterrupted();
    }));
    observers_.push_back(center.addObserver(notes::kFeedResumed, [this](const platform::Notification&) {
      if (pageVC_) pageVC_->feedRestored();
    }));
    const auto store = Quotation_MemoryData::current();
    if (store && store->isFeedInterrupted() && pageVC_) pageVC_->feedInterrupted();
  }

  std::int64_t currentSegmentIndex_ = 0;
  std::int64_t index_ = 0;
  std::vector<std::string> tradeModeIDArray_;
  std::shared_ptr<Page> pageVC_;
  std::shared_ptr<Page> lastPageVC_;
  std::map<std::string, std::shared_ptr<Page>> pageVCDic_;
  platform::ui::SegmentedControl* segments_ = nullptr;
  std::vector<platform::ObserverToken> observers_;
};

// Registers a tab's root `Container` in `storyboard` under the storyboard's
// name, and `Navigation` holding it as the storyboard's initial screen,
// named `navigationName`.
template <class Container, class Navigation>
void Quotation_registerTabRoot(const char* storyboard, const char* navigationName) {
  using platform::ui::Storyboard;
  Storyboard::registerScreen(storyboard, storyboard, [] { return std::make_shared<Container>(); });
  Storyboard::registerScreen(storyboard, navigationName, [storyboard] {
    return std::make_shared<Navigation>(Storyboard(storyboard).instantiateViewControllerWithIdentifier(storyboard));
  });
  Storyboard::setInitialScreen(storyboard, navigationName);
}
