/*
 * Shows one observer news item as a web page and shares it. The owner sets the url and the item
 * before the view loads, since viewDidLoad reads the url once. The share button opens a panel that
 * reports the chosen channel to shareButtnClickWithType, which gathers the texts on the main
 * thread, gets the picture on a global queue and returns to the main queue to send it.
 */
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDetilVC.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Storyboard.h"
#include "util/Views/NetWorkFile.h"

void Framework_EconomicObserverDetilVC::viewDidLoad() {
  Framework_MainPageWebPage::viewDidLoad();
  setNavigationItemTitle(membercenter::text("memberNews"));
  navigationItem().setRightBarButtonItem(
      platform::ui::BarButtonItem{QStringLiteral("分享"), {}, [this] { navigationBar(); }});
  if (!url_.empty()) loadAddress(QUrl(QString::fromStdString(url_).trimmed()));
}

void Framework_EconomicObserverDetilVC::navigationBar() {
  // The panel is made on the first tap and then reused, so its delegate is set only once. If the
  // storyboard cannot supply it the pointer stays null, and the next tap tries again.
  if (!shareController_) {
    shareController_ = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                           .instantiate<SharePanelViewController>(membercenter::kMemberShareVC);
    if (!shareController_) return;
    shareController_->setShareDelegate(std::dynamic_pointer_cast<shareDelegate>(shared_from_this()));
  }
  shareController_->presentOver(*this);
}

// Returns the placeholder both for an item without a picture address and for a fetch that fails,
// so sharing goes ahead either way.
QImage Framework_EconomicObserverDetilVC::economicImage(const std::string& detailURL,
                                                        const std::optional<std::string>& imageAddress) {
  const QImage placeholder = membercenter::bundleImage(membercenter::kEconomicStandIn).qimage();
  if (!imageAddress || imageAddress->empty()) return placeholder;
  const std::string address = QString::fromStdString(detailURL + *imageAddress).trimmed().toStdString();
  const platform::ui::Image picture =
      NetWorkFile::getImageWithUrl(address, std::string(NetWorkFile::kDefaultImageDirectory));
  if (picture.isNull()) {
    VLOG_INFO("###图片下载失败");
    return placeholder;
  }
  return picture.qimage();
}

void Framework_EconomicObserverDetilVC::shareButtnClickWithType(int type) {
  membercenter::ShareContent content;
  content.url = url_;
  content.title = econmicObj_.title.value_or("");
  content.description = econmicObj_.introduce.value_or("");
  const std::string detailURL = Framework_MemoryData::GetInstance()->quenda_detailURL().value_or("");
  const std::optional<std::string> imageAddress = econmicObj_.imageAddress;
  // The picture may have to be fetched: off the main thread, then sent on it.
  std::weak_ptr<ViewController> weakSelf = shared_from_this();
  // The worker gets copies and calls only a static method, so it does not touch the screen's
  // members while the main thread may change them.
  platform::dispatch::globalQueue().async([content, detailURL, imageAddress, type, weakSelf]() mutable {
    content.picture = economicImage(detailURL, imageAddress);
    platform::dispatch::mainQueue().async([content = std::move(content), type, weakSelf] {
      // If the screen was closed during the fetch, the share is dropped.
      if (const auto self = weakSelf.lock()) membercenter::shareToChannel(type, content, self.get());
    });
  });
}
