#pragma once

// One observer news item as a web page, shared through the member pages'
// share panel. A page that does not load shows "请您稍后刷新重试！". Main
// thread, except the fetch of a picture that is not cached yet.

#include <QImage>
#include <memory>
#include <string>

#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "QV_FrameWork/Records/MemberCentreRecords.h"
#include "util/Views/SharePanel.h"

class Framework_EconomicObserverDetilVC final : public Framework_MainPageWebPage, public shareDelegate {
  Q_OBJECT

 public:
  void setUrl(std::string url) { url_ = std::move(url); }
  const std::string& url() const { return url_; }
  void setEconmicObj(Framework_MemberImportNewsResponseRecVO item) { econmicObj_ = std::move(item); }
  const Framework_MemberImportNewsResponseRecVO& econmicObj() const { return econmicObj_; }

  void navigationBar();
  void shareButtnClickWithType(int type) override;
  const std::shared_ptr<SharePanelViewController>& shareController() const { return shareController_; }
  // The item's picture: the cached one, else fetched into "images"; the
  // application's placeholder when there is none. Blocks for the fetch.
  static QImage economicImage(const std::string& detailURL, const std::optional<std::string>& imageAddress);

 protected:
  void viewDidLoad() override;

 private:
  std::string url_;
  Framework_MemberImportNewsResponseRecVO econmicObj_;
  std::shared_ptr<SharePanelViewController> shareController_;
};
